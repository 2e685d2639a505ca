/*
 * Converts between device numbers, integer values, typed entries and displayed numbers without
 * keeping any state. The definition's value type picks the rule, and its minimum, maximum and
 * display scale supply the numbers. Arithmetic runs in double and is range-checked before it is
 * narrowed.
 */
#include "ParameterValueConversion.h"

#include <cmath>
#include <limits>

namespace
{
// The limit comes before the cast because converting a double outside the int range is undefined
// in C++.
juce::int32 truncateToInt (double v)
{
    constexpr auto lo = static_cast<double> (std::numeric_limits<juce::int32>::min());
    constexpr auto hi = static_cast<double> (std::numeric_limits<juce::int32>::max());
    return static_cast<juce::int32> (std::trunc (juce::jlimit (lo, hi, v)));
}
} // namespace

juce::int32 ParameterValueConversion::intValueFromDeviceValue (const ParameterDefinition* definition, float x)
{
    if (definition == nullptr || !std::isfinite (x))
        return 0;

    switch (definition->getValueType())
    {
        case 1:
        case 2:
        {
            const double lo = definition->minimum;
            const double v = lo + (static_cast<double> (definition->maximum) - lo) * x;
            // Adding half away from zero before truncation does the rounding: with a range of 0 to
            // 10, x = 0.25 gives 2.5, then 3.0, so 3; -2.5 gives -3.
            return truncateToInt (v > 0.0 ? v + 0.5 : v - 0.5);
        }
        case 10:
        case 11:
        case 12:
            return truncateToInt (x);
        case 13:
            return x >= 0.5f ? 1 : 0;
        default:
            return 0;
    }
}

bool ParameterValueConversion::deviceEntryFromTyped (const ParameterDefinition* definition, double typed,
                                                     DeviceEntry& entry)
{
    if (!std::isfinite (typed))
        return false;

    DeviceEntry result;
    if (definition != nullptr && definition->getValueType() == 5)
    {
        // 7.5 becomes 0.75, and 12 is held at 1.0.
        result.value = static_cast<float> (juce::jlimit (0.0, 1.0, typed / 10.0));
        result.normalised = true;
    }
    else
    {
        const double scale = definition != nullptr ? definition->displayScale : 0.0f;
        const double v = scale != 0.0 ? typed / scale : typed;
        // Division by a small scale can leave the float range, so this is checked before
        // narrowing.
        if (!std::isfinite (v) || std::abs (v) > std::numeric_limits<float>::max())
            return false;
        result.value = static_cast<float> (v);
    }

    entry = result;
    return true;
}

double ParameterValueConversion::displayedValue (const ParameterDefinition& definition, double deviceValue)
{
    return deviceValue * definition.displayScale;
}

std::pair<double, double> ParameterValueConversion::displayedRange (const ParameterDefinition* definition)
{
    if (definition == nullptr)
        return {0.0, 0.0};
    return {displayedValue (*definition, definition->minimum), displayedValue (*definition, definition->maximum)};
}
