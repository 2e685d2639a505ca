/*
 * Draws the image slider with a modifier glyph on top and builds such a fader from a SliderProps
 * record. createV3SliderComponent copies the record's geometry, pictures, readout, label and
 * indicator settings into a new component; the glyph it passes is kept by the component and shown
 * by paint while a modifier is attached.
 */
#include "V3SliderComponent.h"

V3SliderComponent::V3SliderComponent() = default;

V3SliderComponent::~V3SliderComponent() = default;

void V3SliderComponent::setModifierGlyph (const ModifierGlyph& glyph)
{
    modifierGlyph = glyph;
    repaint();
}

void V3SliderComponent::paint (juce::Graphics& g)
{
    // The base paints first so that the glyph ends up above the fader's own drawing.
    ORBSliderComponent::paint (g);

    if (hasModifier())
        paintModifierGlyph (g, modifierGlyph, isModifierEnabled());
}

std::unique_ptr<V3SliderComponent> createV3SliderComponent (const SliderProps& props, const juce::String& name)
{
    // An unfilled record is refused before a component is made.
    if (!props.valid)
        return nullptr;

    auto slider = std::make_unique<V3SliderComponent>();
    slider->setBounds (props.bounds);
    slider->setSlotAndThumb (props.imageSlot.get(), props.slotRect, props.imageFader.get(), props.faderRect,
                             props.vertical);
    slider->setTravel (props.faderTravelMin, props.faderTravelMax);
    slider->createReadout (props.fieldRect, props.fieldFont, props.fieldFontSize, props.fieldFontColour,
                           props.fieldTextJustify, props.fieldTextRect, props.fieldMinHorzScaling);
    slider->setReadoutBackground (props.fieldColour);
    slider->setReadoutTextColours (props.fieldFontColour, props.fieldFontColour);
    slider->setBackgroundImage (props.background, props.backgroundRect);
    slider->setLabelStyle (props.labelTextRect, props.labelTextJustify, &props.labelFont, props.labelFontColour,
                           props.labelFontSize);
    // Naming the base picks the parameter's setName over the one from juce::Component.
    slider->ORBEffectParam::setName (name);
    slider->setWantsKeyboardFocus (true);
    slider->setModifierGlyph (props.modifier);
    slider->setIndicator (props.indicatorType, props.indicatorRect, props.indicatorRadius, props.indicatorColour,
                          props.indicatorDisabledAlpha, props.indicatorCenter);
    return slider;
}
