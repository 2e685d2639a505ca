#pragma once

#include <juce_graphics/juce_graphics.h>

/** The value field of a knob as the knob builds it: the readout's rectangle, look and hide
    flag (a hidden field exists but shows only while typing). */
struct KnobFieldProps
{
    juce::Rectangle<int> bounds;
    juce::Image backgroundImage;
    juce::Colour backgroundColour{0x00000000};
    juce::Font font{14.0f};
    float fontHeight = 0.0f;
    juce::Colour textColour{0x00000000};
    juce::Justification justification{0};
    float minHorizontalScale = 1.0f;
    juce::Rectangle<int> textRect;
    bool hide = false;
};
