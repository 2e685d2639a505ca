#pragma once

#include "device/comm/ParameterMessage.h"
#include "link/messages/DeviceCommand.h"

class ParameterDefinition;

/** The arithmetic of the parameter editor's edit and reply paths, kept apart so that it
    can be checked without a page: typed values, note names and the analyzer's levels. */
struct EditorValueScaling
{
    /** The value type of a parameter set on a 0 to 10 scale ('P'). */
    static constexpr int zeroToTenType = 5;

    /** The message for a value typed in display units: a 0 to 10 parameter goes
        normalised and clamped to 0..1, any other divided by its definition's divisor (the
        value itself for a divisor of 0 or no definition). */
    static ParameterMessage typedValueMessage (juce::uint16 blockId, juce::uint16 parameterId, float typed,
                                               const ParameterDefinition* definition);

    /** The position of a note name in C, C#, D ... B; -1 for any other text. */
    static int noteIndex (const juce::String& text);

    /** The analyzer's lowest and highest level in dB. */
    static constexpr float analyzerFloorDb = -110.0f;
    static constexpr float analyzerCeilingDb = 10.0f;

    /** How many analyzer points to draw: 32 << (the resolution setting's low 5 bits),
        reckoned in 64 bits and never more than the points that arrived. */
    static int analyzerPointCount (juce::int32 resolutionSetting, int pointsArrived) noexcept;

    /** A linear power as 0..1 over -110..+10 dB; a point that is 0, negative or not a
        finite number is the floor. */
    static float analyzerLevel (float point) noexcept;
};
