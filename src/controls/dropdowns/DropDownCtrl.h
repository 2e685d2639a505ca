#pragma once

#include "ModifierGlyph.h"
#include "ORBPaintedDropDown.h"

#include <vector>

/** The skin record of a DropDownCtrl. The label images belong to the skin manager. */
struct DropDownCtrlProps
{
    juce::Rectangle<int> bounds;
    FieldBoxProps field;
    FieldBoxProps fieldDisabled;
    ModifierGlyph modifier;
    LabelProps label;
    LabelProps valueLabel;
    LabelProps imageLabel;
    /** One entry per "LabelImage" element, in skin order; null for an empty image. */
    std::vector<const juce::Drawable*> labelImages;
    juce::String accessibilityLabel;
};

/** A painted drop-down with a third label that shows a picture chosen by the selected
    item's id, and the modifier glyph. */
class DropDownCtrl : public ORBPaintedDropDown
{
public:
    DropDownCtrl() = default;
    ~DropDownCtrl() override;

    void setProps (const DropDownCtrlProps& newProps) { props = newProps; }
    const DropDownCtrlProps& getProps() const noexcept { return props; }

    void setupImageLabel (const LabelProps& labelProps);
    void setImageLabelDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement);
    ORBLabelComponent* getImageLabel() const noexcept { return imageLabel.get(); }

    /** Copies the glyph; at x = y = 0 it is centred on the field box's bottom edge. */
    void setModifierGlyph (const ModifierGlyph& glyph);
    const ModifierGlyph& getModifierGlyph() const noexcept { return modifierGlyph; }

    // ORBEffectParam
    void modifierEnabledChanged() override { repaint(); }
    void modifierAttachedChanged() override { repaint(); }
    void valueChanged() override;

    // juce::Component
    void paint (juce::Graphics& g) override;

private:
    DropDownCtrlProps props;
    ModifierGlyph modifierGlyph;
    std::unique_ptr<ORBLabelComponent> imageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDownCtrl)
};

/** Resets the record, then reads a drop-down control widget; nothing more without a skin or
    an element. */
void readDropDownCtrlProps (const SkinManager* skin, const juce::XmlElement* element, DropDownCtrlProps& props);

/** A new control built from the record; the caller owns it. */
std::unique_ptr<DropDownCtrl> createDropDownCtrl (const DropDownCtrlProps& props);
