/*
 * Maps a travel fraction to 16 bits, either as a whole step of the parameter's range or as a
 * scaled position.
 */
#include "TravelMapping.h"

#include <cmath>

juce::int16 mapTravelToValue (const ORBEffectParam& param, float f)
{
    const double p = std::isfinite (f) ? juce::jlimit (0.0, 1.0, static_cast<double> (f)) : 0.0;
    const double lo = param.getRangeMin();
    const double hi = param.getRangeMax();

    if (param.getDisplayType() == 1 && (lo != 0.0 || hi != 0.0) && std::isfinite (lo) && std::isfinite (hi))
    {
        const double v = std::round (lo + (hi - lo) * p);
        const double held = juce::jlimit (juce::jmin (lo, hi), juce::jmax (lo, hi), v);
        return static_cast<juce::int16> (juce::jlimit (-32768.0, 32767.0, held));
    }

    // Products of 32768 and more come out negative: f = 1 gives 65534, stored as -2, which is
    // 65534 again when read as unsigned.
    return static_cast<juce::int16> (static_cast<int> (p * 65534.0));
}
