#pragma once

#include "link/messages/PresetDumpMessages.h"

struct CabDumpHeader
{
    juce::uint32 number = 0;
    juce::uint32 wordCount = 0;
};

/** A cabinet as read from the device. */
struct CabDumpData
{
    juce::int32 number = 0;
    juce::MemoryBlock words; // 32-bit words
};

struct CabImageHeader
{
    juce::uint32 bank = 0;      // 7 bits used
    juce::uint32 slot = 0;      // 14 bits
    juce::uint32 wordCount = 0; // 21 bits
};

struct CabImageData
{
    juce::int32 bank = 0;
    juce::int32 slot = 0;
    juce::MemoryBlock words; // 32-bit words
};

namespace CabinetFunction
{
constexpr int request = 0x19;
constexpr int imageRequest = 0x1A;
constexpr int clear = 0x1B;
constexpr int otherRequest = 0x40;
constexpr int imageHeader = 0x5A;
constexpr int imageData = 0x5B;
constexpr int imageFooter = 0x5C;
constexpr int header67 = 0x67;
constexpr int data68 = 0x68;
constexpr int footer69 = 0x69;
constexpr int header = 0x7A;
constexpr int data = 0x7B;
constexpr int footer = 0x7C;
} // namespace CabinetFunction

/** 10 for models 16-18, 66 for every other model. */
int cabDumpReplyCount (int modelId = getCurrentModelId());

bool buildCabRequest (SysExTransaction& transaction, juce::uint32 number, int modelId = getCurrentModelId());

/** Reads a completed 0x19 (or 0x40) request. Status replies are skipped. True when there is one
    header and one footer, the words collected are the header's count and XOR to the check value. */
bool readCabDumpReplies (const SysExTransaction& transaction, CabDumpData& cab);

bool buildCabDumpHeader (juce::MidiMessage& message, const CabDumpHeader& header, int modelId = getCurrentModelId());
bool parseCabDumpHeader (const juce::MidiMessage& message, CabDumpHeader& header);

/** Full generation size; false for a chunk longer than the generation's message holds. */
bool buildCabDumpData (juce::MidiMessage& message, const WordChunk& chunk, int modelId = getCurrentModelId());
bool parseCabDumpData (const juce::MidiMessage& message, WordChunk& chunk);
bool buildCabDumpFooter (juce::MidiMessage& message, juce::uint32 value, int modelId = getCurrentModelId());
bool parseCabDumpFooter (const juce::MidiMessage& message, juce::uint32& value);

bool buildCabImageRequest (SysExTransaction& transaction, int bank, int slot, int modelId = getCurrentModelId());

/** Reads a completed 0x1A (or 0x40) request in the 0x5A/0x5B/0x5C format, as the cabinet reader. */
bool readCabImageReplies (const SysExTransaction& transaction, CabImageData& image);

bool buildCabImageHeader (juce::MidiMessage& message, const CabImageHeader& header, int modelId = getCurrentModelId());
bool parseCabImageHeader (const juce::MidiMessage& message, CabImageHeader& header);

/** Exactly 2 + 5 x (byteLength / 4) payload bytes; false for more words than the count field carries. */
bool buildCabImageData (juce::MidiMessage& message, const void* words, size_t byteLength,
                        int modelId = getCurrentModelId());

/** The count is limited to the words wholly inside the message. */
bool parseCabImageData (const juce::MidiMessage& message, WordChunk& chunk);
bool buildCabImageFooter (juce::MidiMessage& message, juce::uint32 value, int modelId = getCurrentModelId());
bool parseCabImageFooter (const juce::MidiMessage& message, juce::uint32& value);

/** The 0x67 format (parse only). The header's first value goes to `bank` (older models only). */
bool parseImageHeader67 (const juce::MidiMessage& message, CabImageHeader& header);
bool parseImageData68 (const juce::MidiMessage& message, WordChunk& chunk);
bool parseImageFooter69 (const juce::MidiMessage& message, juce::uint32& value);

bool buildClearCabRequest (juce::MidiMessage& message, int bank, int slot, int modelId = getCurrentModelId());
