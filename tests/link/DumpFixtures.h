/*
 * Builds complete preset and cabinet dumps as lists of raw messages, using the message builders
 * from link/messages. Both dump functions work in the same order: a header carrying the word
 * count, data messages of limited size, then a footer carrying the XOR of all words. A builder
 * that returns false is recorded as a failure of the running test, but the dump is still finished.
 * The list can be edited message by message and then flattened into one run of bytes.
 */
#pragma once

// Whole dumps as the device would send them, cut into the generation's message sizes.

#include "LinkTestHelpers.h"
#include "link/messages/CabinetDumpMessages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace linktest
{
// Kept as bytes: the framework's MidiMessage leaks on move assignment, which vector edits use.
using Messages = std::vector<Bytes>;

inline Bytes joined (const Messages& messages)
{
    Bytes all;
    for (const auto& m : messages)
        all.insert (all.end(), m.begin(), m.end());
    return all;
}

/** The words of a block, as numbers of type T. */
template <typename T>
std::vector<T> wordsOf (const juce::MemoryBlock& b)
{
    // The division drops trailing bytes that do not fill a whole T: 7 bytes read as 16-bit words
    // give 3 words, and the copy below takes only 6 bytes.
    std::vector<T> w (b.getSize() / sizeof (T));
    if (!w.empty())
        std::memcpy (w.data(), b.getData(), w.size() * sizeof (T));
    return w;
}

inline Messages makePresetDump (const std::vector<juce::uint16>& words, int model, int bank = 1, int slot = 2)
{
    // Counted in words, not bytes. For model 21, 1500 words become data messages of 1024 and 476,
    // so the dump has four messages. With no words, only header and footer remain and the check is
    // 0.
    const size_t perMessage = model >= 16 ? 1024 : 64;
    Messages out;
    juce::MidiMessage m;

    PresetDumpHeader header;
    header.bank = static_cast<juce::uint16> (bank);
    header.slot = static_cast<juce::uint16> (slot);
    // The count is cut to 16 bits, so it matches the data only up to 65535 words.
    header.wordCount = static_cast<juce::uint16> (words.size());
    EXPECT_TRUE (buildPresetDumpHeader (m, header, model));
    out.push_back (toBytes (m));

    juce::uint16 check = 0;
    for (size_t start = 0; start < words.size(); start += perMessage)
    {
        WordChunk chunk;
        chunk.count = static_cast<int> (std::min (perMessage, words.size() - start));
        chunk.words.append (words.data() + start, static_cast<size_t> (chunk.count) * 2);
        EXPECT_TRUE (buildPresetDumpData (m, chunk, model));
        out.push_back (toBytes (m));
    }
    for (auto w : words)
        check ^= w;
    EXPECT_TRUE (buildPresetDumpFooter (m, check, model));
    out.push_back (toBytes (m));
    return out;
}

inline Messages makeCabDump (const std::vector<juce::uint32>& words, juce::uint32 number, int model)
{
    // Cabinet words are 32 bits wide, hence the smaller counts here and the factor 4 below where
    // the preset dump uses 2.
    const size_t perMessage = model >= 16 ? 256 : 32;
    Messages out;
    juce::MidiMessage m;
    EXPECT_TRUE (buildCabDumpHeader (m, {number, static_cast<juce::uint32> (words.size())}, model));
    out.push_back (toBytes (m));

    juce::uint32 check = 0;
    for (size_t start = 0; start < words.size(); start += perMessage)
    {
        WordChunk chunk;
        chunk.count = static_cast<int> (std::min (perMessage, words.size() - start));
        chunk.words.append (words.data() + start, static_cast<size_t> (chunk.count) * 4);
        EXPECT_TRUE (buildCabDumpData (m, chunk, model));
        out.push_back (toBytes (m));
    }
    for (auto w : words)
        check ^= w;
    EXPECT_TRUE (buildCabDumpFooter (m, check, model));
    out.push_back (toBytes (m));
    return out;
}
} // namespace linktest
