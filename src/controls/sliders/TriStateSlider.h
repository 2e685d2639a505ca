#pragma once

#include "ORBSliderComponent.h"

#include <array>
#include <memory>

class ORBLabelComponent;
struct SliderProps;

/** The three-position fader: the image slider with a label at each of its three stops. A
    click on a label selects that label's value and reports it as a typed value (code 10,
    read getFloatValue); the thumb moves as the device reports the value back. While a
    modifier is attached the thumb shows the modifier's enabled or disabled picture. It
    paints only its background and the parameter's name. Message thread only. */
class TriStateSlider : public ORBSliderComponent
{
public:
    static constexpr int numPositions = 3;

    TriStateSlider();
    ~TriStateSlider() override;

    /** Replaces the label of stop `position` (0..2): `text` at `bounds` in `font` and
        `colour`, selecting `value`. */
    void setPositionLabel (int position, const juce::String& text, juce::int16 positionValue,
                           juce::Rectangle<int> bounds, const juce::Font& font, juce::Colour colour);
    ORBLabelComponent* getPositionLabel (int position) const;
    juce::int16 getPositionValue (int position) const;
    juce::int16 getSelectedValue() const noexcept { return selectedValue; }

    /** Copies of the thumb's pictures while a modifier is attached (either may be null). */
    void setModifierThumbPictures (const juce::Drawable* enabled, const juce::Drawable* disabled);

    // ORBEffectParam
    double getFloatValue() override { return selectedValue; }
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void rescale (bool apply) override;

private:
    void showModifierThumb();

    std::array<std::unique_ptr<ORBLabelComponent>, numPositions> labels;
    std::array<juce::int16, numPositions> values{};
    juce::int16 selectedValue = 0;
    std::unique_ptr<juce::Drawable> modifierEnabledThumb, modifierDisabledThumb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriStateSlider)
};

/** What one stop of a tri-state slider shows and selects. */
struct TriStatePosition
{
    juce::String text;
    juce::int16 value = 0;
};

/** A tri-state slider from a fader template's record: the slot as its background, the fader
    head as its thumb over the template's travel, the name where the template puts it, and
    the stops' labels beside the travel (to the right of a vertical one, under a horizontal
    one, the control growing to hold them) in the name's font; the modifier pictures are the
    thumb ringed in the modifier mark's on and off colours. Null when the record is not valid. */
std::unique_ptr<TriStateSlider>
createTriStateSlider (const SliderProps& props, const juce::String& name,
                      const std::array<TriStatePosition, TriStateSlider::numPositions>& positions);
