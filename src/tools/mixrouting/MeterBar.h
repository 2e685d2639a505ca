#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One horizontal level meter of the mix page: its place in panel coordinates, its three
    colours and the level last received. A plain value. */
class MeterBar
{
public:
    /** Levels from this one up draw in the clip colour. */
    static constexpr float clipLevel = 0.95f;

    juce::Rectangle<int> getBounds() const noexcept { return {x, y, width, height}; }
    void setBounds (juce::Rectangle<int> r) noexcept;

    /** A level that is not a number counts as 0; then it is clamped to 0..1. */
    static float sanitiseLevel (float level) noexcept;

    /** The width of the lit part for a level: the bar's width times the level, rounded. */
    int litWidth (float level) const noexcept;

    /** Fills the bar in its off colour, then its lit part in the on colour, or in the clip
        colour from clipLevel up; every colour drawn at `opacity`. */
    void draw (juce::Graphics& g, float level, float opacity) const;

    int x = 0, y = 0, width = 0, height = 0;
    juce::uint32 colourOn = 0, colourOff = 0, colourClip = 0;
    float level = 0.0f;
};
