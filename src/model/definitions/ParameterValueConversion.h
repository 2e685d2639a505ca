#pragma once

#include "ParameterDefinition.h"

#include <utility>

/** How device values, displayed values and typed entries turn into each other, by the
    value type of a parameter's definition. A missing definition (nullptr) is allowed
    everywhere. */
class ParameterValueConversion
{
public:
    /** A typed entry as it goes to the device: `normalised` entries are sent as a
        position from 0 to 1, the others as the value itself. */
    struct DeviceEntry
    {
        float value = 0.0f;
        bool normalised = false;
    };

    /** The integer value of float `x` that the device reported: types 1 and 2 map x
        from minimum to maximum and round halves away from zero, 10 to 12 truncate x,
        13 is 1 from 0.5 up; every other type, a missing definition and a non-finite
        x give 0. Results beyond the int range are held at its ends. */
    static juce::int32 intValueFromDeviceValue (const ParameterDefinition* definition, float x);

    /** What a value typed by the user sends: type 5 is entered on a 0 to 10 scale and
        sent normalised (clamped to 0..1); the others are divided by the display scale
        (unchanged when it is 0); without a definition the entry goes unchanged. False,
        leaving `entry` alone, for a non-finite entry or result. */
    static bool deviceEntryFromTyped (const ParameterDefinition* definition, double typed, DeviceEntry& entry);

    /** A device value as displayed: times the display scale. */
    static double displayedValue (const ParameterDefinition& definition, double deviceValue);

    /** The displayed range: minimum and maximum times the display scale (0 to 0
        without a definition). */
    static std::pair<double, double> displayedRange (const ParameterDefinition* definition);
};
