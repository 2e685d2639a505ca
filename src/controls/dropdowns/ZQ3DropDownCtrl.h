#pragma once

#include "ModifierGlyph.h"
#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/widgets/LabelProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ORBLabelComponent;
class PickerWindow;
struct PickerCategoryItem;
class RectTextButton;
class SkinManager;

/** The box part of a device drop-down's skin record. */
struct DropDownWidgetProps
{
    /** Relative to the control. */
    juce::Rectangle<float> bounds;
    bool drawArrow = false;
    juce::Font font;
    float fontSize = 18.0f;
};

/** The skin record of a device drop-down. The label images belong to the skin manager. */
struct ZQ3DropDownCtrlProps
{
    juce::Rectangle<int> bounds;
    DropDownWidgetProps dropdown;
    LabelProps label;
    LabelProps labelImage;
    ModifierGlyph modifier;
    /** One entry per "LabelImage" element, in document order; null for an empty path. */
    std::vector<const juce::Drawable*> labelImages;
};

/** The device's control for list parameters: a box showing the current value's label, with
    a name label, a picture per value and the modifier glyph. Activating the box opens the
    value labels as a popup menu, in the shared picker when the list is long (or Shift is
    held), or after makeEditable() an in-place edit box. A choice is only requested: it
    becomes the pending value and event 4 is sent; the box follows when the device reports
    the value (updateFromDevice).

    The picker is not owned. While it is open for this control the control is its listener;
    a control deleted while its list is open closes the list and detaches first, so no
    result of the picker ever reaches a deleted control. */
class ZQ3DropDownCtrl : public juce::Component,
                        public juce::Button::Listener,
                        public juce::Label::Listener,
                        public juce::ChangeListener,
                        public ORBEffectParam_Impl
{
public:
    /** Lists of at least this many entries open in the picker. */
    static constexpr int pickerThreshold = 40;

    ZQ3DropDownCtrl();
    ~ZQ3DropDownCtrl() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;
    bool followsValueList() const override { return true; }
    /** Closes the list when it is open in the picker for this control. */
    void closePopup() override;

    void setProps (const ZQ3DropDownCtrlProps& newProps) { props = newProps; }
    const ZQ3DropDownCtrlProps& getProps() const noexcept { return props; }

    /** Rebuilds the box over the record's box bounds (keeping its text). */
    void rebuildBox();
    RectTextButton* getBox() const noexcept { return box.get(); }

    /** Opens the list (a popup menu or the picker), or in edit mode the edit box with the
        box's text. */
    void showList();
    /** Closes the picker when it is open for this control and takes the focus back; false
        when it was not open for this control. */
    bool closeList();

    /** The picker that shows long lists; null shows every list as a popup menu. Replacing
        it closes a list open in the old one. */
    void setPicker (PickerWindow* newPicker) override;
    PickerWindow* getPicker() const noexcept;
    /** Whether the picker currently shows this control's list. */
    bool isPickerOpen() const;

    /** The Quick Jump entries for a list of `count` entries: a text and the index of the
        first entry of each category. */
    static std::vector<PickerCategoryItem> categoryJumps (int count);

    void makeEditable();
    bool isEditable() const noexcept { return editMode != 0; }
    ORBLabelComponent* getEditBox() const noexcept { return editBox.get(); }

    /** Shows the first value whose label equals `text` exactly; no event. */
    void selectItemByText (const juce::String& text);

    juce::String getDisplayedText() const;
    void setDisplayText (const juce::String& text);
    void setTextColour (juce::Colour colour);

    juce::int16 getPendingValue() const noexcept { return pendingValue; }
    void setPendingValueAndNotify (juce::int16 value);

    void setFilterMode (juce::uint8 mode, int index) noexcept
    {
        filterMode = mode;
        filterIndex = index;
    }
    juce::uint8 getFilterMode() const noexcept { return filterMode; }
    int getFilterIndex() const noexcept { return filterIndex; }

    void setNumbered (bool shouldBeNumbered);
    bool isNumbered() const noexcept { return numbered; }

    void setLabelProps (const LabelProps& labelProps);
    void setLabelImageProps (const LabelProps& labelProps);
    void setLabelImageDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement);
    ORBLabelComponent* getLabelImageLabel() const noexcept { return labelImageLabel.get(); }

    /** Copies the glyph; at x = y = 0 it is centred on the box's bottom edge. */
    void setModifierGlyph (const ModifierGlyph& glyph);
    const ModifierGlyph& getModifierGlyph() const noexcept { return modifierGlyph; }

    /** Gives the control and the box this size and rebuilds the box. */
    void setDropdownSize (int width, int height);

    void selectNextItem();
    void selectPreviousItem();

    // ORBEffectParam
    void setValue (juce::int16 value) override;
    juce::String getText() override { return editedText; }
    double getFloatValue() override { return editedText.getDoubleValue(); }
    void updateFromDevice (int value, int position, const juce::String& text) override;
    juce::Component* getNameLabel() override;
    void modifierEnabledChanged() override { repaint(); }
    void modifierAttachedChanged() override { repaint(); }
    void valueChanged() override;
    void nameChanged() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    // juce::ChangeListener: the picker's results
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    void showPopup (const juce::Array<ValueLabel>& labels, juce::int16 current);
    void showPicker (const juce::Array<ValueLabel>& labels, juce::int16 current);
    /** Closes the list when it is open for this control and stops listening to the picker. */
    void detachFromPicker();
    int currentPosition();

    ZQ3DropDownCtrlProps props;
    ModifierGlyph modifierGlyph;
    juce::int16 pendingValue = 0;
    juce::String editedText;
    /** Clears pickerOpen when the picker is hidden by anyone, so that a later opening for
        another caller is never taken for this control's list. */
    struct PickerWatch : juce::ComponentListener
    {
        explicit PickerWatch (ZQ3DropDownCtrl& c)
            : owner (c)
        {
        }
        void componentVisibilityChanged (juce::Component& component) override;
        void componentBeingDeleted (juce::Component& component) override;
        ZQ3DropDownCtrl& owner;
    };

    juce::Component::SafePointer<PickerWindow> picker;
    PickerWatch pickerWatch{*this};
    bool pickerOpen = false;
    juce::uint8 filterMode = 0;
    int filterIndex = 0;
    int editMode = 0;
    bool numbered = false;
    std::unique_ptr<RectTextButton> box;
    std::unique_ptr<ORBLabelComponent> nameLabel;
    std::unique_ptr<ORBLabelComponent> labelImageLabel;
    std::unique_ptr<ORBLabelComponent> editBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3DropDownCtrl)
};

/** Resets the record, then reads a device drop-down widget; nothing more without a skin or
    an element. */
void readZQ3DropDownCtrlProps (const SkinManager* skin, const juce::XmlElement* element, ZQ3DropDownCtrlProps& props);

/** A new control built from the record; the caller owns it. */
std::unique_ptr<ZQ3DropDownCtrl> createZQ3DropDownCtrl (const ZQ3DropDownCtrlProps& props);
