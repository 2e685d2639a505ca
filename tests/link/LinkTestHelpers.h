/*
 * Converts between byte vectors, MIDI messages and memory blocks, and frames or joins messages
 * byte by byte, so that tests can state exact wire contents.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <vector>

namespace linktest
{
using Bytes = std::vector<juce::uint8>;

inline juce::MidiMessage toMessage (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), static_cast<int> (bytes.size()), 0.0);
}

inline Bytes toBytes (const juce::MidiMessage& m)
{
    return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
}

inline Bytes toBytes (const juce::MemoryBlock& b)
{
    const auto* p = static_cast<const juce::uint8*> (b.getData());
    return Bytes (p, p + b.getSize());
}

/** A correctly framed maker message, written by hand rather than by the writer under test. */
inline Bytes frame (juce::uint8 model, juce::uint8 function, const Bytes& payload = {})
{
    Bytes m{0xF0, 0x00, 0x5E, 0x21, model, function};
    m.insert (m.end(), payload.begin(), payload.end());
    // The check covers everything from 0xF0 up to the last payload byte, but not the closing 0xF7.
    // It is masked to 7 bits because SysEx data bytes must stay below 0x80. Model 5 with function
    // 0x62 and no payload sums to 0xE8, so 0x68 is sent.
    juce::uint8 sum = 0;
    for (auto b : m)
        sum ^= b;
    m.push_back (static_cast<juce::uint8> (sum & 0x7F));
    m.push_back (0xF7);
    return m;
}

inline Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}
} // namespace linktest
