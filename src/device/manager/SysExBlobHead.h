#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The first message of a blob of SysEx messages, up to its F7, when its function byte is
    `functionId`; false when the blob is shorter or has no end byte. */
inline bool readLeadingSysEx (const juce::MemoryBlock& blob, int functionId, juce::MidiMessage& message)
{
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = blob.getSize();
    if (size <= 5 || bytes[5] != functionId)
        return false;

    size_t end = 0;
    while (end < size && bytes[end] != 0xF7)
        ++end;
    if (end == size)
        return false;

    // Copy-assigned from a named message: moving into an existing one can leak its storage.
    const juce::MidiMessage first (bytes, static_cast<int> (end + 1));
    message = first;
    return true;
}
