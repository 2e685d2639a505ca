#pragma once

#include <juce_core/juce_core.h>

/** Text from outside (files, the device, the network) is decoded here. JUCE's own UTF-8
    conversions trust their input, and a string holding a broken sequence can make later
    string operations read out of bounds; these decoders always return valid text. */
namespace TextDecoding
{
/** Decodes UTF-8, replacing every invalid or truncated sequence (and a NUL) with U+FFFD.
    A leading byte-order mark is dropped. */
juce::String fromUtf8Lossy (const void* data, size_t numBytes);

inline juce::String fromUtf8Lossy (const juce::MemoryBlock& block)
{
    return fromUtf8Lossy (block.getData(), block.getSize());
}

/** Text files larger than this are not read. */
constexpr juce::int64 maxTextFileBytes = 16 * 1024 * 1024;

/** Reads a whole regular file of at most maxTextFileBytes as UTF-8 text; false when it cannot
    be read. */
bool readTextFile (const juce::File& file, juce::String& text);
} // namespace TextDecoding
