/*
 * Converts between samples as doubles and the cabinet's words, which stay little-endian in memory
 * on every host. The builder writes name, resolution byte and float samples, and the readers go
 * the other way. Byte 31 is also the top byte of word 7, so the resolution byte decides how the
 * samples are read. Enciphering works on words already built and has to come last, since
 * enciphered samples no longer read as floats.
 */
#include "data/cabinets/CabinetWords.h"

#include <cmath>
#include <cstring>

namespace
{
juce::uint32 readWord (const juce::uint8* bytes) noexcept { return juce::ByteOrder::littleEndianInt (bytes); }

void writeWord (juce::uint8* bytes, juce::uint32 value) noexcept
{
    // Copying bytes rather than storing through a word pointer needs no alignment of the target.
    const auto little = juce::ByteOrder::swapIfBigEndian (value);
    std::memcpy (bytes, &little, 4);
}
} // namespace

bool buildCabWords (const double* samples, int sampleCount, juce::uint8 resolution, const juce::String& name,
                    int wordCount, juce::MemoryBlock& out)
{
    out.reset();
    if (samples == nullptr || sampleCount <= 0 || wordCount < cabNameWords)
        return false;

    // Zero-filled, so the words after the last sample are silence. Working in a local block keeps
    // `out` empty when a sample is refused.
    juce::MemoryBlock words (static_cast<size_t> (wordCount) * 4, true);
    auto* bytes = static_cast<juce::uint8*> (words.getData());

    auto c = name.getCharPointer();
    for (int i = 0; i < cabNameCharacters; ++i)
    {
        // Only the low byte of a character survives: U+0141 is written as 0x41, an 'A'.
        const auto ch = c.isEmpty() ? static_cast<juce::juce_wchar> (' ') : c.getAndAdvance();
        bytes[i] = static_cast<juce::uint8> (ch & 0xFF);
    }
    bytes[cabNameCharacters] = resolution;

    // A block of 2048 words has room for 2040 samples; further ones are dropped.
    const int count = juce::jmin (sampleCount, wordCount - cabNameWords);
    for (int i = 0; i < count; ++i)
    {
        const auto value = static_cast<float> (samples[i]);
        // Tested after narrowing, because a finite double such as 1e39 is beyond the range of a
        // 32-bit float.
        if (!std::isfinite (value))
            return false;
        juce::uint32 bits;
        std::memcpy (&bits, &value, 4);
        writeWord (bytes + (cabNameWords + i) * 4, bits);
    }

    out = std::move (words);
    return true;
}

juce::uint8 getCabResolutionByte (const juce::MemoryBlock& words) noexcept
{
    if (words.getSize() < static_cast<size_t> (cabNameBytes))
        return 0;
    return static_cast<const juce::uint8*> (words.getData())[cabNameCharacters];
}

bool cabWordsToSamples (const juce::MemoryBlock& words, std::vector<double>& samples)
{
    samples.clear();
    const auto wordCount = words.getSize() / 4;
    if (wordCount < static_cast<size_t> (cabNameWords))
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (words.getData());
    // The top bit of word 7 is the top bit of byte 31. The three values in CabResolution all have
    // it set and so mean floats.
    const bool floats = (readWord (bytes + 7 * 4) & 0x80000000u) != 0;
    samples.resize (wordCount - cabNameWords);
    bool finite = true;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto word = readWord (bytes + (cabNameWords + i) * 4);
        if (floats)
        {
            float value;
            std::memcpy (&value, &word, 4);
            finite = finite && std::isfinite (value);
            // A value that is not finite becomes 0 and the loop goes on, so the samples have their
            // full length even when the result is false.
            samples[i] = std::isfinite (value) ? static_cast<double> (value) : 0.0;
        }
        else
        {
            // 0x40000000 gives 0.5 and 0x80000000 gives -1.0.
            samples[i] = static_cast<double> (static_cast<juce::int32> (word)) / 2147483648.0;
        }
    }
    return finite;
}

bool floatWordsToSamples (const juce::uint32* words, size_t count, std::vector<double>& samples)
{
    samples.assign (count, 0.0);
    // The pointer of an empty vector may be null, so null with a count of 0 succeeds.
    if (words == nullptr)
        return count == 0;
    bool finite = true;
    for (size_t i = 0; i < count; ++i)
    {
        const auto word = juce::ByteOrder::swapIfBigEndian (words[i]);
        float value;
        std::memcpy (&value, &word, 4);
        finite = finite && std::isfinite (value);
        samples[i] = std::isfinite (value) ? static_cast<double> (value) : 0.0;
    }
    return finite;
}

bool encipherHighResCab (juce::MemoryBlock& words, const CabinetCipher::Key& key)
{
    if (words.getSize() < static_cast<size_t> (cabStandardWords) * 4)
        return false;
    auto* bytes = static_cast<juce::uint8*> (words.getData());
    // The resolution byte lies in the name words, outside the enciphered range, so it can be read
    // without the key.
    bytes[cabNameCharacters] = CabResolution::highResolution;
    // The key count starts at 0 with word 8. The 2040 words make 1020 whole blocks, and words past
    // 2047 stay plain.
    CabinetCipher::encipherWords (reinterpret_cast<juce::uint32*> (bytes) + cabNameWords,
                                  static_cast<size_t> (cabStandardWords - cabNameWords), key);
    return true;
}
