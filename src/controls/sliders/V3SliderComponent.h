#pragma once

#include "ORBSliderComponent.h"
#include "SliderProps.h"
#include "controls/dropdowns/ModifierGlyph.h"

/** The fader of the effect pages: the image slider with the modifier glyph. */
class V3SliderComponent : public ORBSliderComponent
{
public:
    V3SliderComponent();
    ~V3SliderComponent() override;

    void setModifierGlyph (const ModifierGlyph& glyph);
    const ModifierGlyph& getModifierGlyph() const noexcept { return modifierGlyph; }

    void paint (juce::Graphics& g) override;

private:
    ModifierGlyph modifierGlyph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V3SliderComponent)
};

/** A fader from its skin record, named `name`; null when the record is not valid. */
std::unique_ptr<V3SliderComponent> createV3SliderComponent (const SliderProps& props, const juce::String& name);
