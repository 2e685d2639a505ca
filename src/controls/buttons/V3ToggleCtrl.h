#pragma once

#include "ORBDrawableButton.h"
#include "controls/dropdowns/ModifierGlyph.h"
#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/LabelProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class ORBLabelComponent;

/** The skin record of one toggle template. */
struct V3ToggleCtrlProps
{
    juce::Rectangle<int> bounds;
    DrawableButtonProps svgButton;
    LabelProps label;
    ModifierGlyph modifier;
};

/** Resets the record, then reads the template's "bounds" (when not empty) and its children
    "svgButton", "label" and "modifier". */
void readV3ToggleCtrlProps (const SkinManager* skin, const juce::XmlElement* element, V3ToggleCtrlProps& props);

/** The on/off switch of the effect pages: a drawable toggle button worked by the left
    button, a name label and the modifier glyph. Reports through its binding: 1 focus or
    label click, 2 switched (read getToggleState), 3 modifier menu, 9 label double click, 13
    context menu. The device's value switches it without an event. Message thread only. */
class V3ToggleCtrl : public juce::Component,
                     public juce::Button::Listener,
                     public ORBEffectParam_Impl,
                     public ORBResizableComponent
{
public:
    V3ToggleCtrl();
    ~V3ToggleCtrl() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;

    void setupSvgButton (const DrawableButtonProps& props);
    void setupLabel (const LabelProps& props);
    void setModifierGlyph (const ModifierGlyph& glyph);
    const ModifierGlyph& getModifierGlyph() const noexcept { return modifierGlyph; }

    bool getToggleState() const;
    void setToggleState (bool on);
    void updateAccessibilityTitle();

    ORBDrawableButton* getSvgButton() const noexcept { return svgButton.get(); }
    ORBLabelComponent* getLabel() const noexcept { return label.get(); }

    // ORBEffectParam
    void updateFromDevice (int value, int position, const juce::String& text) override;
    juce::Component* getNameLabel() override;
    void modifierEnabledChanged() override { repaint(); }
    void modifierAttachedChanged() override { repaint(); }
    void textEntryEnabledChanged() override;
    void nameChanged() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void buttonClicked (juce::Button* button) override;
    void rescale (bool apply) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    ModifierGlyph modifierGlyph;
    std::unique_ptr<ORBDrawableButton> svgButton;
    std::unique_ptr<ORBLabelComponent> label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V3ToggleCtrl)
};

std::unique_ptr<V3ToggleCtrl> createV3ToggleCtrl (const V3ToggleCtrlProps& props);
