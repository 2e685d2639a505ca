#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** The value of one parameter as last received from the device, copied whole. */
struct ParameterValueInfo
{
    juce::int16 effectId = 0; // block id
    juce::int16 parameterId = 0;
    juce::String text;       // the value as display text
    float floatValue = 0.0f; // as the device reported it
    juce::int32 intValue = 0;
};

/** The last values of one block, per channel. */
struct BlockValueSet
{
    static constexpr int numChannels = 4;

    juce::int16 blockId = 0;
    std::array<std::vector<ParameterValueInfo>, numChannels> channels;
};
