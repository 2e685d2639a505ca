#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What the simulated ZQ3 offers: its blocks and the definitions of their parameters.
    Generated from the block and effect-type vocabulary, so that the ids, channel counts
    and parameter counts agree with the editor's catalogue. */
namespace SimContent
{
struct Block
{
    int id = 0;
    int effectType = 0;
    juce::String name;
    int channels = 1;
    int parameterCount = 0;
};

struct Parameter
{
    int valueType = 0; // 1, 2 continuous; 5 normalised; 10-12 stepped; 13 switch
    int subtype = 0;
    float minimum = 0, maximum = 1, displayScale = 1;
    std::uint16_t flags = 0; // bit 0: accepts a modifier; bit 2: has value strings
    float defaultValue = 0;  // as reported: a position 0..1 for continuous types, else the value
    juce::StringArray valueStrings;

    bool isContinuous() const noexcept { return valueType == 1 || valueType == 2 || valueType == 5; }
};

/** Every block the device offers, in id order (shunts included). */
const std::vector<Block>& blocks();

/** The block of that id, or null when the device does not offer it. */
const Block* findBlock (int blockId);

/** The definition of a parameter of a block; null for a parameter the block does not have. */
const Parameter* findParameter (int blockId, int parameterId);

/** Blocks that may sit in a preset's four effect slots. */
const std::vector<int>& slotCandidates();

/** The 40-byte record the device sends for a definition query. */
std::vector<std::uint8_t> definitionRecord (int parameterId, const Parameter& parameter);

/** How the device shows a value: the value string, the scaled number or the integer. */
juce::String displayText (const Parameter& parameter, float reported);

constexpr int numPresets = 104;
constexpr int numUserCabinets = 256;
constexpr int numScratchpads = 2;
} // namespace SimContent
