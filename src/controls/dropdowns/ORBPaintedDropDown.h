#pragma once

#include "controls/ChildSlots.h"
#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/LabelProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORBLabelComponent;
class SkinManager;

/** One entry of a painted drop-down's list. */
struct PaintedDropDownItem
{
    juce::String prefix;
    juce::String text;
    juce::uint8 flag = 0;
    juce::int32 id = 0;
    /** Not owned: subclasses that set it own the drawable. */
    const juce::Drawable* image = nullptr;
};

/** The skin record of a painted drop-down. */
struct PaintedDropDownProps
{
    juce::Rectangle<int> bounds;
    juce::String toolTip;
    juce::String accessibilityLabel;
    FieldBoxProps field;
    FieldBoxProps fieldDisabled;
    LabelProps label;
    LabelProps valueLabel;
};

/** The general drop-down field: a painted field box with a value label showing the selected
    item and an optional name label. A click on the value label opens the list as a popup
    menu, Up and Down walk it; in free-entry mode the value label is an editable number.
    The control never changes its own selection on a user action: it records the requested
    item (or the typed number), reports event 4, and the owner confirms with setSelectedId. */
class ORBPaintedDropDown : public juce::Component,
                           public juce::Label::Listener,
                           public juce::SettableTooltipClient,
                           public juce::Timer,
                           public ORBEffectParam_Impl,
                           public ORBResizableComponent
{
public:
    ORBPaintedDropDown();
    ~ORBPaintedDropDown() override;

    /** False (and an empty list) when texts and ids differ in count. An index to select
        that is out of range (other than -1) selects the first item. */
    bool setItems (const juce::StringArray& prefixes, const juce::StringArray& texts, const juce::Array<int>& ids,
                   const juce::Array<juce::uint8>& itemFlags, int indexToSelect);
    /** Ids 0..n-1, prefixes "01  ".. (numbers padded to the digits of n), the first selected. */
    void setNumberedItems (const juce::StringArray& texts);
    void clearItems();

    int getNumItems() const noexcept { return items.size(); }
    const PaintedDropDownItem* getItem (int index) const noexcept { return items[index]; }

    bool setSelectedIndex (int index);
    bool setSelectedId (juce::uint16 id);
    void setSelectedText (const juce::String& text);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getRequestedIndex() const noexcept { return requestedIndex; }

    /** The requested value: the entered number in free-entry mode, else the id of the
        requested item (0 when none). */
    int getSelectedId() const;

    void setDisplayText (const juce::String& text);
    const juce::String& getDisplayText() const noexcept { return displayText; }
    void setEnteredValue (const juce::String& text, bool notifyOwner);
    int getEnteredValue() const noexcept { return enteredValue; }
    void requestIndex (int index);

    void stepToNextItem();
    void stepToPreviousItem();

    void enableFreeEntry();
    bool isFreeEntry() const noexcept { return freeEntry; }
    /** Typing into the value label is limited to 4 characters out of `allowed`. */
    void setEntryRestrictions (const juce::String& allowed);

    void setFieldBox (const FieldBoxProps& props, bool enabledState);

    void createValueLabel (const LabelProps& props);
    void createNameLabel (const LabelProps& props);
    ORBLabelComponent* getValueLabel() const noexcept { return valueLabel.get(); }

    virtual void showPopup();
    void showPopupOrEditor();

    void setTooltip (const juce::String& text) override;

    // ORBEffectParam
    juce::String getSelectedItemText() override;
    juce::int16 getValue() override;
    double getFloatValue() override { return getSelectedId(); }
    void updateFromDevice (int value, int position, const juce::String& text) override;
    juce::Component* getNameLabel() override;
    void nameChanged() override;

    // ORBResizableComponent
    void rescale (bool apply) override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void enablementChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;

    // juce::Timer
    void timerCallback() override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

    /** Replaces `slot` by a label built from `props`, whose mouse the drop-down hears. */
    void replaceLabel (std::unique_ptr<ORBLabelComponent>& slot, const LabelProps& props)
    {
        replaceChildLabel (*this, slot, props, this);
    }
    /** The field box that paint draws now. */
    const FieldBoxProps& currentFieldBox() const;

    juce::OwnedArray<PaintedDropDownItem> items;
    std::unique_ptr<ORBLabelComponent> nameLabel;
    std::unique_ptr<ORBLabelComponent> valueLabel;

private:
    static bool hasPositiveSize (const FieldBoxProps& box) noexcept;
    static bool isFrom (const juce::MouseEvent& e, const juce::Component* c) noexcept;

    int selectedIndex = -1;
    int requestedIndex = -1;
    bool freeEntry = false;
    int enteredValue = -1;
    juce::String displayText;
    bool entryRestricted = false;
    juce::String allowedEntryCharacters;
    FieldBoxProps fieldBox;
    FieldBoxProps disabledFieldBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBPaintedDropDown)
};

/** Resets the record, then reads a drop-down widget; nothing more without a skin or an element. */
void readPaintedDropDownProps (const SkinManager* skin, const juce::XmlElement* element, PaintedDropDownProps& props);

/** A new drop-down built from the record; the caller owns it. */
std::unique_ptr<ORBPaintedDropDown> createPaintedDropDown (const PaintedDropDownProps& props);

/** The leading decimal number of a text (an optional sign, then digits); 0 when it has none. */
int leadingDecimalNumber (const juce::String& text);
