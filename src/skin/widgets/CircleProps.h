#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A filled disc or rounded rectangle that an owner paints (indicator dots, meter
    backgrounds). deltaX and deltaY are carried for the owner; painting ignores them. */
struct CircleProps
{
    juce::uint32 fillColour = 0;
    float radius = 0.0f;
    juce::Rectangle<float> bounds;
    float deltaX = 0.0f;
    float deltaY = 0.0f;
};

/** Reads the element's attributes; without an element `out` is left as it was. */
void readCircleProps (const juce::XmlElement* element, CircleProps& out);

/** An ellipse when the radius reaches the height, a rounded rectangle for another
    non-zero radius, else a plain rectangle. */
void paintCircle (juce::Graphics& g, const CircleProps& props);
