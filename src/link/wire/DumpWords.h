#pragma once

#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"
#include "link/wire/SysExLayouts.h"

#include <functional>
#include <initializer_list>

#include <vector>

/** Helpers shared by the dump messages: words packed as septets in a payload, and the
    bounded reading of word areas from received messages. */
namespace DumpWords
{
/** Writes value as `septets` septets at payload[offset] (payload sized by the caller). */
inline void put (std::vector<juce::uint8>& payload, size_t offset, juce::uint32 value, int septets) noexcept
{
    for (int i = 0; i < septets && i < 5 && offset + static_cast<size_t> (i) < payload.size(); ++i)
        payload[offset + static_cast<size_t> (i)] = static_cast<juce::uint8> ((value >> (7 * i)) & 0x7F);
}

/** Field of a layout read from a message (0 when absent or beyond the end). */
inline juce::uint32 field (const juce::MidiMessage& message, const SysExFieldLayout* table, int fieldId) noexcept
{
    return readSeptetField (message, layoutFieldOffset (table, fieldId), layoutFieldSeptets (table, fieldId));
}

/** Most elements a layout's data area (field 1) holds. */
inline int capacity (const SysExFieldLayout* table, int septetsPerElement) noexcept
{
    return juce::jmax (0, layoutFieldSeptets (table, 1)) / septetsPerElement;
}

/** How many whole words of `septetsPerWord` septets lie in a message from byte `offset`
    up to its checksum and end byte. */
inline int wordsInside (const juce::MidiMessage& message, int offset, int septetsPerWord) noexcept
{
    if (septetsPerWord <= 0 || offset < 0)
        return 0;
    return juce::jmax (0, message.getRawDataSize() - 2 - offset) / septetsPerWord;
}

/** Frames a payload for the model and function into the message. */
inline bool frame (juce::MidiMessage& message, int functionId, const std::vector<juce::uint8>& payload, int modelId)
{
    buildSysExMessage (message, functionId, payload.empty() ? nullptr : payload.data(),
                       static_cast<juce::uint32> (payload.size()), modelId);
    return true;
}

/** Model byte of a message already known to be at least 6 bytes long. */
inline int modelOf (const juce::MidiMessage& message) noexcept { return message.getRawData()[4]; }

/** True when value is one of values. */
inline bool isOneOf (int value, std::initializer_list<int> values) noexcept
{
    for (int v : values)
        if (v == value)
            return true;
    return false;
}

/** True for a request of one of the functions that has all the replies it expected. */
inline bool isCompleteRequest (const SysExTransaction& t, std::initializer_list<int> functions)
{
    return isOneOf (t.getFunctionId(), functions) && t.getNumReplies() >= t.getExpectedReplyCount();
}

/** How the messages of one kind of dump are read. */
struct DumpParsers
{
    std::function<bool (const juce::MidiMessage&, juce::uint32& wordCount)> header;
    std::function<bool (const juce::MidiMessage&, WordChunk&)> data;
    std::function<bool (const juce::MidiMessage&, juce::uint32& check)> footer;
    /** The words a data message really holds. A data message announcing more is damaged,
        and so is its dump: its missing words would read as zeros. */
    std::function<int (const juce::MidiMessage&)> wordsInside;
    int bytesPerWord = 2;
    bool skipStatusReplies = false;
};

/** Reads a completed request's dump: one header, data, one footer, in that order. True only
    when every reply fits, the words collected are the header's count (a cut-short dump
    whose missing words XOR to 0 must still fail) and their XOR is the footer's value. */
bool readWordDump (const SysExTransaction& transaction, std::initializer_list<int> requestFunctions,
                   const DumpParsers& parsers, juce::MemoryBlock& words);
} // namespace DumpWords
