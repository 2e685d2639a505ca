#include "MeterBar.h"

#include <cmath>

void MeterBar::setBounds (juce::Rectangle<int> r) noexcept
{
    x = r.getX();
    y = r.getY();
    width = r.getWidth();
    height = r.getHeight();
}

float MeterBar::sanitiseLevel (float value) noexcept
{
    // A NaN passes through a clamp and would reach the width.
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

int MeterBar::litWidth (float value) const noexcept
{
    return static_cast<int> (std::floor (static_cast<double> (width) * sanitiseLevel (value) + 0.5));
}

void MeterBar::draw (juce::Graphics& g, float value, float opacity) const
{
    const auto faded = [opacity] (juce::uint32 argb) { return juce::Colour (argb).withMultipliedAlpha (opacity); };

    g.setColour (faded (colourOff));
    g.fillRect (getBounds());

    const auto lit = sanitiseLevel (value);
    g.setColour (faded (lit < clipLevel ? colourOn : colourClip));
    g.fillRect (x, y, litWidth (lit), height);
}
