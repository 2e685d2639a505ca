#pragma once

#include "data/cabinets/CabinetCipher.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The words of a cabinet: 8 name words (byte 31 the resolution byte), then samples. */
namespace CabResolution
{
constexpr juce::uint8 standard = 0x80;
constexpr juce::uint8 highResolution = 0xA0;
constexpr juce::uint8 fullResolution = 0xB0;
} // namespace CabResolution

constexpr int cabNameWords = 8;
constexpr int cabNameBytes = 32;
constexpr int cabNameCharacters = 31; // byte 31 is the resolution byte
constexpr int cabStandardWords = 2048;
constexpr int cabFullResolutionWords = 65536;

/** Writes `wordCount` words into `out`: the name padded with blanks (its first 31
    characters, low 8 bits each), the resolution byte, then the samples as 32-bit floats
    as far as there are samples and room, zeros after them. False, leaving `out` empty,
    for no samples, fewer than 8 words or a sample that is not finite as a float. */
bool buildCabWords (const double* samples, int sampleCount, juce::uint8 resolution, const juce::String& name,
                    int wordCount, juce::MemoryBlock& out);

/** Byte 31 of the words, or 0 when they hold no whole name. */
juce::uint8 getCabResolutionByte (const juce::MemoryBlock& words) noexcept;

/** The samples after the name: 32-bit floats when word 7 has its top bit set, else signed
    fixed point (word / 2^31). False for fewer than 8 words or a float that is not finite. */
bool cabWordsToSamples (const juce::MemoryBlock& words, std::vector<double>& samples);

/** `count` 32-bit float words to doubles. False when one of them is not finite (the samples
    are written all the same). */
bool floatWordsToSamples (const juce::uint32* words, size_t count, std::vector<double>& samples);

/** Sets the resolution byte to 0xA0 and enciphers words 8..2047. False, changing nothing,
    for fewer than 2048 words. */
bool encipherHighResCab (juce::MemoryBlock& words, const CabinetCipher::Key& key = CabinetCipher::getBuiltInKey());
