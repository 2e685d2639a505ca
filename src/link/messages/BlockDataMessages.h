#pragma once

#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"

struct BlockDataHeader
{
    juce::uint16 blockId = 0;
    juce::uint16 valueCount = 0;
    juce::uint8 flags = 0; // older generation only
    juce::uint8 flag0 = 0, flag1 = 0, flag2 = 0;
    juce::uint8 flagRest = 0; // (flags & 8) | (flags >> 4)
};

/** One block's data as read from the device or a file. */
struct BlockData
{
    juce::uint16 blockId = 0;
    juce::Array<juce::int32> values; // each holds one 16-bit value
    juce::uint8 flag0 = 0, flag1 = 0, flag2 = 0, flagRest = 0;
};

/** One 0x75 message. */
struct BlockDataValues
{
    juce::int32 count = 0;
    juce::Array<juce::uint16> values;
};

namespace BlockDataFunction
{
constexpr int request = 0x1F;
constexpr int header = 0x74;
constexpr int values = 0x75;
constexpr int end = 0x76;
} // namespace BlockDataFunction

/** Writes the 0x1F request for the record's block and expects 3 replies (the matcher recounts). */
bool buildBlockDataRequest (SysExTransaction& transaction, const BlockData& block, int modelId = getCurrentModelId());

/** Reads a completed 0x1F request: header, values, end. True when every reply fits and the
    header's value count equals the values collected; the record keeps what was read. */
bool readBlockDataReplies (const SysExTransaction& transaction, BlockData& block);

bool buildBlockDataHeader (juce::MidiMessage& message, const BlockDataHeader& header,
                           int modelId = getCurrentModelId());

/** Clears the header first; a third-generation message leaves the flags 0. */
bool parseBlockDataHeader (const juce::MidiMessage& message, BlockDataHeader& header);

/** Exactly 2 + 3 x count payload bytes; values beyond the array go as 0. False for a count
    that the two-septet field cannot carry. */
bool buildBlockDataValues (juce::MidiMessage& message, const BlockDataValues& values,
                           int modelId = getCurrentModelId());

/** Empties the array, then reads the values; the count is limited to what the generation's
    message holds, and values beyond the message read 0. */
bool parseBlockDataValues (const juce::MidiMessage& message, BlockDataValues& values);

bool buildBlockDataEnd (juce::MidiMessage& message, int modelId = getCurrentModelId());
bool isBlockDataEnd (const juce::MidiMessage& message);

/** Reads a stored message sequence (a library file or collected data). Messages of any of
    the maker's models are read, each by its own generation; a message with a wrong
    checksum or of another function makes the result false. */
bool parseBlockDataBlob (const juce::MemoryBlock& blob, BlockData& block);
