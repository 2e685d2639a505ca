/*
 * Decodes a byte buffer into a fixed array of floats, leaving the slots after the last whole point
 * at zero.
 */
#include "CurvePoints.h"

#include <cmath>
#include <cstring>

CurvePoints CurvePoints::read (const juce::uint8* data, int size) noexcept
{
    CurvePoints result;

    if (data == nullptr || size <= 0)
        return result;

    result.count = juce::jmin (maxPoints, size / bytesPerPoint);

    for (int i = 0; i < result.count; ++i)
    {
        const auto* p = data + i * bytesPerPoint;
        // Building the value from single bytes gives the same result on any host byte order and
        // needs no alignment of `data`.
        const juce::uint32 bits = static_cast<juce::uint32> (p[0]) | (static_cast<juce::uint32> (p[1]) << 8) |
                                  (static_cast<juce::uint32> (p[2]) << 16) | (static_cast<juce::uint32> (p[3]) << 24);
        float value = 0.0f;
        std::memcpy (&value, &bits, sizeof (value));
        result.points[static_cast<size_t> (i)] = std::isfinite (value) ? value : 0.0f;
    }

    return result;
}
