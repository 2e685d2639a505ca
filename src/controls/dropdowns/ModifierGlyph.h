#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The mark a control paints while a modifier is attached to its parameter: an ellipse,
    filled or outlined, in an on look while the modifier is enabled and an off look while
    it is disabled. A plain record; controls hold a copy. */
class ModifierGlyph
{
public:
    virtual ~ModifierGlyph() = default;

    juce::Colour onColour{0x00000000};
    bool onFill = false;
    float onLineThickness = 0.0f;
    juce::Colour offColour{0x00000000};
    bool offFill = false;
    float offLineThickness = 0.0f;
    /** In the owning control's coordinates. */
    juce::Rectangle<float> bounds;
};

/** Reads a "modifier" widget: "bounds" (only when not empty), "onFill", "onColor",
    "onLineThickness", "offFill", "offColor", "offLineThickness". Nothing without an element. */
void readModifierGlyph (const juce::XmlElement* element, ModifierGlyph& glyph);

void paintModifierGlyph (juce::Graphics& g, const ModifierGlyph& glyph, bool on);

/** A glyph the skin placed at (0, 0) goes centred on the bottom edge of the control's box. */
void placeModifierGlyphOnBox (ModifierGlyph& glyph, juce::Rectangle<float> box);
