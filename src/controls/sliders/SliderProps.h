#pragma once

#include "controls/dropdowns/ModifierGlyph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The skin record of one fader type of the third generation. */
struct SliderProps
{
    /** False until a reader has filled the record; an invalid record builds no fader. */
    bool valid = false;

    juce::Rectangle<int> bounds;
    int controlWidth = 0, controlHeight = 0;
    juce::Image background;
    juce::Rectangle<int> backgroundRect;
    std::shared_ptr<juce::Drawable> imageSlot;
    juce::Rectangle<int> slotRect;
    std::shared_ptr<juce::Drawable> imageFader;
    juce::Rectangle<int> faderRect;
    int faderTravelMin = 0, faderTravelMax = 0;
    bool vertical = false;
    juce::Rectangle<int> fieldRect;
    juce::Colour fieldColour{0x00000000};
    juce::Font fieldFont{14.0f};
    float fieldFontSize = 0.0f;
    juce::Justification fieldTextJustify{0};
    juce::Colour fieldFontColour{0x00000000};
    float fieldMinHorzScaling = 1.0f;
    juce::Rectangle<int> fieldTextRect;
    juce::Font labelFont{14.0f};
    juce::Colour labelFontColour{0x00000000};
    float labelFontSize = 0.0f;
    juce::Justification labelTextJustify{0};
    juce::Rectangle<int> labelTextRect;
    juce::Rectangle<float> indicatorRect;
    juce::Colour indicatorColour{0xFF000000};
    float indicatorRadius = 1.0f;
    /** ORBSliderComponent::IndicatorMode. */
    int indicatorType = 2;
    float indicatorCenter = 0.5f;
    /** Fixed: no attribute sets it. */
    float indicatorDisabledAlpha = 0.6f;
    ModifierGlyph modifier;
};

/** The indicator mode of an "indicatorType" word: "vertical" 0, "vertical_inv" 1,
    "horizontal" 2, "horizontal_inv" 3, "h_center_out" 4, "v_center_out" 5; anything else 2. */
int indicatorModeFromText (const juce::String& text);

/** Overwrites the record with what the fader template `element` gives. Without a skin or an
    element the record is left as it is. */
void readSliderProps (const SkinManager* skin, const juce::XmlElement* element, SliderProps& props);
