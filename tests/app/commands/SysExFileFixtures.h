/*
 * Builds byte images of .syx files for tests that need input without a device. Each builder wraps
 * small generated payloads in frames from linktest for a given model number, and blockOf or
 * writeFile turns the bytes into a memory block or a file on disk.
 */
#pragma once

// .syx file images of every kind, framed by the link tests' own generators, and a helper
// that writes one into a folder.

#include "link/DumpFixtures.h"

namespace filetest
{
using linktest::Bytes;

// The words depend only on the seed: seed 1 gives 131, 138, 145 and so on, seed 2 starts at 262.
// The mask keeps each within 15 bits.
inline std::vector<juce::uint16> presetWords (int seed)
{
    std::vector<juce::uint16> words (40);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<juce::uint16> ((seed * 131 + (int)i * 7) & 0x7FFF);
    return words;
}

inline Bytes presetFile (int model, int seed = 1)
{
    return linktest::joined (linktest::makePresetDump (presetWords (seed), model, 1, 2));
}

inline Bytes presetBankFile (int model, int count)
{
    Bytes all;
    for (int i = 0; i < count; ++i)
    {
        // Seed i + 1 gives neighbouring presets different contents, while their numbers run from 0
        // in bank 0.
        const auto one = linktest::joined (linktest::makePresetDump (presetWords (i + 1), model, 0, i));
        all.insert (all.end(), one.begin(), one.end());
    }
    return all;
}

inline Bytes cabFile (int model, juce::uint32 number = 1)
{
    return linktest::joined (linktest::makeCabDump (std::vector<juce::uint32> (8, 0x11), number, model));
}

inline Bytes systemFile (int model)
{
    return linktest::concat ({linktest::frame (static_cast<juce::uint8> (model), 0x61, {0, 1, 0}),
                              linktest::frame (static_cast<juce::uint8> (model), 0x62)});
}

inline Bytes firmwareFile (int model)
{
    const auto m = static_cast<juce::uint8> (model);
    return linktest::concat (
        {linktest::frame (m, 0x7D, {1}), linktest::frame (m, 0x7E, {1}), linktest::frame (m, 0x7F, {2})});
}

inline juce::MemoryBlock blockOf (const Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }

inline juce::File writeFile (const juce::File& file, const Bytes& bytes)
{
    file.getParentDirectory().createDirectory();
    if (bytes.empty())
    {
        file.deleteFile(); // replaceWithData would only delete it
        file.create();
    }
    else
        file.replaceWithData (bytes.data(), bytes.size());
    return file;
}
} // namespace filetest
