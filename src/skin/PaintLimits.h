#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** Whether a skin rectangle, with a stroke width or corner size as `extra`, can be painted:
    finite and within 100000 px of the origin. Curves far beyond any screen (a huge outline's
    too) are flattened into millions of segments before the clip cuts them, so the widgets and
    controls draw nothing for such a skin value. */
inline bool isWithinPaintLimits (juce::Rectangle<float> r, float extra = 0.0f)
{
    constexpr float limit = 100000.0f;
    const auto sane = [] (float v) { return std::isfinite (v) && std::abs (v) <= limit; };
    return sane (r.getX()) && sane (r.getY()) && sane (r.getWidth()) && sane (r.getHeight()) && sane (extra);
}

/** An opacity from the skin or a caller held in 0..1; one that is not finite draws fully. */
inline float clampOpacity (float v) { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 1.0f; }
