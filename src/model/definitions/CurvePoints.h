#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The points of one graph curve as the device sends them in its 128-byte point array:
    32 little-endian floats. Shared by every view that draws a device curve. */
struct CurvePoints
{
    static constexpr int maxPoints = 32;
    static constexpr int bytesPerPoint = 4;

    std::array<float, maxPoints> points{};
    /** How many whole points arrived, 0 to 32. */
    int count = 0;

    /** Reads as many whole points as the bytes hold (never more than 32); a point that is
        not a finite number reads as 0. Null or a non-positive size gives no points. */
    static CurvePoints read (const juce::uint8* data, int size) noexcept;
};
