/*
 * Converts single values between display units and device or drawing units, without keeping any
 * state.
 */
#include "EditorValueScaling.h"

#include "model/definitions/ParameterDefinition.h"

#include <cmath>

ParameterMessage EditorValueScaling::typedValueMessage (juce::uint16 blockId, juce::uint16 parameterId, float typed,
                                                        const ParameterDefinition* definition)
{
    ParameterMessage message;
    message.effectId = static_cast<juce::int16> (blockId);
    message.parameterId = parameterId;
    message.action = DeviceAction::set;
    message.value = typed;

    if (definition == nullptr)
        return message;

    if (definition->getValueType() == zeroToTenType)
    {
        // A typed 7.5 is sent as 0.75, and 12 is limited to 1.
        message.action = DeviceAction::setNorm;
        message.value = juce::jmax (0.0f, juce::jmin (1.0f, typed / 10.0f));
    }
    else if (definition->displayScale != 0.0f && std::isfinite (definition->displayScale))
    {
        // With a scale of 100, a typed 50 is sent as 0.5.
        message.value = typed / definition->displayScale;
    }

    return message;
}

int EditorValueScaling::noteIndex (const juce::String& text)
{
    static const char* const notes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

    // The match is exact, so "c" and "Db" both give -1.
    for (int i = 0; i < 12; ++i)
        if (text == notes[i])
            return i;

    return -1;
}

int EditorValueScaling::analyzerPointCount (juce::int32 resolutionSetting, int pointsArrived) noexcept
{
    // A setting of 31 gives 2 to the power of 36, which would not fit in 32 bits.
    const juce::int64 wanted = juce::int64 (32) << (resolutionSetting & 31);
    return static_cast<int> (juce::jlimit<juce::int64> (0, juce::jmax (0, pointsArrived), wanted));
}

float EditorValueScaling::analyzerLevel (float point) noexcept
{
    // Stays at the floor for points that have no usable logarithm.
    float db = analyzerFloorDb;

    if (std::isfinite (point) && point > 0.0f)
        db = juce::jlimit (analyzerFloorDb, analyzerCeilingDb, 10.0f * std::log10 (point));

    // A power of 0.00001 is -50 dB, so (-50 + 110) / 120 gives 0.5.
    return (db - analyzerFloorDb) / (analyzerCeilingDb - analyzerFloorDb);
}
