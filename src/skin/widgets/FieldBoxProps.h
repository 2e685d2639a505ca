#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rounded field behind a group of controls: an optional fill, a gradient, an outline
    and two divider bars. A colour of 0 means that layer is not painted. Rectangles are in
    the owner's coordinates. A reset record is all zero. */
struct FieldBoxProps
{
    float radius = 0.0f;
    juce::uint32 fillColour = 0;
    bool gradientValid = false;
    bool gradientVertical = false;
    juce::uint32 gradientColour1 = 0;
    juce::uint32 gradientColour2 = 0;
    float gradientOffset1 = 0.0f;
    float gradientOffset2 = 0.0f;
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0;
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> divider1Bounds;
    juce::Rectangle<float> divider2Bounds;
    juce::uint32 dividerColour = 0;
    float dividerRadius = 0.0f;
};

/** Resets `out`, then reads the element's attributes (nothing more without an element). */
void readFieldBoxProps (const juce::XmlElement* element, FieldBoxProps& out);

/** Fill, gradient (offsets along x, or y when vertical, in the painted component's
    coordinates), outline, then the two dividers. */
void paintFieldBox (juce::Graphics& g, const FieldBoxProps& props);
