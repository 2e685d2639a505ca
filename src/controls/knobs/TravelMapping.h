#pragma once

#include "model/definitions/ORBEffectParam.h"

/** The 16-bit value that a knob or fader reports at the fraction `f` (clamped to 0..1) of
    its travel: for a stepped parameter (display type 1) with a range other than 0..0, the
    closest value of the range, min + round((max − min) × f), held within it; otherwise
    trunc(f × 65534). */
juce::int16 mapTravelToValue (const ORBEffectParam& param, float f);

/** The fraction of its travel at which a knob or fader shows a device position of 0..127; a
    position outside that (read as unsigned 16 bits) counts as 127. */
inline float devicePositionFraction (int position)
{
    const auto p = static_cast<juce::uint16> (position);
    return static_cast<float> (juce::jmin<int> (p, 127)) / 127.0f;
}
