#pragma once

#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"

#include <array>

struct PresetRequest
{
    juce::int32 bank = 0;
    juce::int32 slot = 0;
    juce::int32 third = 0;
};

struct PresetDumpHeader
{
    juce::uint16 bank = 0;
    juce::uint16 slot = 0;
    juce::uint16 wordCount = 0;
};

/** One dump data message's words: 16-bit for presets, 32-bit for cabinets. */
struct WordChunk
{
    juce::int32 count = 0;
    juce::MemoryBlock words;
};

/** A preset as read from the device. */
struct PresetDumpData
{
    juce::int32 bank = 0;
    juce::int32 slot = 0;
    juce::MemoryBlock words; // 16-bit words
};

namespace PresetDumpFunction
{
constexpr int request = 0x03;
constexpr int bundle = 0x46;
constexpr int header = 0x77;
constexpr int data = 0x78;
constexpr int footer = 0x79;
} // namespace PresetDumpFunction

/** Replies a preset request expects, by model: -1 for a model without preset dumps. */
int presetDumpReplyCount (int modelId = getCurrentModelId());

/** Writes the 0x03 request and sets the expected reply count. */
bool buildPresetRequest (SysExTransaction& transaction, const PresetRequest& request,
                         int modelId = getCurrentModelId());

/** Reads a completed 0x03 request: header, data, footer. True only when every reply is one
    of these, there is one header and one footer, the words collected are the header's word
    count and their XOR is the footer's check value. */
bool readPresetDumpReplies (const SysExTransaction& transaction, PresetDumpData& dump);

bool buildPresetDumpHeader (juce::MidiMessage& message, const PresetDumpHeader& header,
                            int modelId = getCurrentModelId());
bool parsePresetDumpHeader (const juce::MidiMessage& message, PresetDumpHeader& header);

/** Always the generation's full size; false (nothing built) for a chunk longer than the
    generation's message holds, so no data is dropped silently. */
bool buildPresetDumpData (juce::MidiMessage& message, const WordChunk& chunk, int modelId = getCurrentModelId());

/** Replaces the chunk's words. The count is limited to what the generation's message holds;
    words beyond the message read 0. */
bool parsePresetDumpData (const juce::MidiMessage& message, WordChunk& chunk);

bool buildPresetDumpFooter (juce::MidiMessage& message, juce::uint16 value, int modelId = getCurrentModelId());
bool parsePresetDumpFooter (const juce::MidiMessage& message, juce::uint16& value);

/** Sets the bank of a 0x77 header held in a block to 0x7F and rewrites its checksum; false
    for a block that is not a whole header of its generation. */
bool setPresetDumpHeaderBank (juce::MemoryBlock& dumpMessage);

/** bank = number >> 7, slot = number & 0x7F; false for a negative number. */
bool splitPresetNumber (int number, int& bank, int& slot);

bool parseBundleHeader (const juce::MidiMessage& message, std::array<juce::uint8, 2>& values);
bool buildBundleRequest (SysExTransaction& transaction, int modelId = getCurrentModelId());
