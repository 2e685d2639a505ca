#pragma once

#include "KnobProps.h"
#include "ORBRotaryKnob.h"
#include "controls/dropdowns/ModifierGlyph.h"

/** The knob of the effect pages: the rotary knob drawn from a background image, a body and
    a rotating pointer placed around one centre, with a track arc and a value arc around it
    (the track reaching 6° past the pointer's travel at each end) and the modifier glyph.
    The value arc starts at the left end (forward), the right end (reverse) or the top
    (bipolar) and is always painted opaque. */
class V3RotaryKnob : public ORBRotaryKnob
{
public:
    V3RotaryKnob();
    ~V3RotaryKnob() override;

    void setRotationRange (float degrees) override;
    void setPointerAngle (float radians) override;

    /** 1 reverse (from the right end), 2 bipolar (from the top), anything else forward. */
    void setArcDirection (int kind);
    void setArcColours (juce::Colour track, juce::Colour value);
    void setArc (juce::Rectangle<float> bounds, juce::Colour value, juce::Colour track, float width, int direction);
    void setModifierGlyph (const ModifierGlyph& glyph);
    /** Where the value arc starts, in radians (the factory's bipolar layout sets 0). */
    void setValueArcFrom (float radians);

    float getArcStart() const noexcept { return arcStart; }
    float getArcEnd() const noexcept { return arcEnd; }
    float getValueArcFrom() const noexcept { return valueArcFrom; }
    float getValueArcTo() const noexcept { return valueArcTo; }
    juce::Rectangle<float> getArcBounds() const noexcept { return arcBounds; }
    const ModifierGlyph& getModifierGlyph() const noexcept { return modifierGlyph; }

    void paint (juce::Graphics& g) override;

private:
    void paintArc (juce::Graphics& g, float from, float to, juce::Colour colour) const;

    ModifierGlyph modifierGlyph;
    juce::Rectangle<float> arcBounds;
    juce::Colour arcValueColour{0x00000000};
    juce::Colour arcTrackColour{0x00000000};
    float arcWidth = 0.0f;
    int arcDirection = KnobProps::forward;
    float arcStart = -2.4085543f;
    float arcEnd = 2.4085543f;
    float valueArcFrom = 0.0f;
    float valueArcTo = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V3RotaryKnob)
};

/** A knob from its skin record, named `name`; with `globalMix` it gets the Global Mix button
    switching `globalMixParameterId`. Null when the record is not valid. */
std::unique_ptr<V3RotaryKnob> createV3RotaryKnob (const KnobProps& props, const juce::String& name, bool globalMix,
                                                  juce::int16 globalMixParameterId);
