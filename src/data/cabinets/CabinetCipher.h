#pragma once

#include "model/settings/GlobalConfiguration.h"

#include <juce_core/juce_core.h>

#include <array>

/** The block cipher of high-resolution cabinet data, ".ir" samples and 0x67 cab images:
    XTEA with 32 cycles on pairs of little-endian words, the first word taking the first
    half. The key moves on by one in every word after each block, so block b is processed
    with k0 + b .. k3 + b; an odd last word is left as it is. */
class CabinetCipher
{
public:
    using Key = std::array<juce::uint32, 4>;

    /** The settings key holding the base key as 32 hexadecimal digits. */
    static constexpr const char* settingKey = SettingKeys::cabCipherKey;

    /** The built-in base key. */
    static Key getBuiltInKey() noexcept;

    /** The base key written as 32 hexadecimal digits (the setting's default). */
    static juce::String keyToText (const Key& key);

    /** The key of a setting's value; the built-in key when the text is not exactly 32
        hexadecimal digits. */
    static Key keyFromText (const juce::String& text) noexcept;

    /** One block of plain XTEA. */
    static void encipherBlock (juce::uint32& v0, juce::uint32& v1, const Key& key) noexcept;
    static void decipherBlock (juce::uint32& v0, juce::uint32& v1, const Key& key) noexcept;

    /** floor(count / 2) blocks from words[0], the key moving on after each. */
    static void encipherWords (juce::uint32* words, size_t count, const Key& key = getBuiltInKey()) noexcept;
    static void decipherWords (juce::uint32* words, size_t count, const Key& key = getBuiltInKey()) noexcept;
};

/** Deciphers floor(count / 2) blocks from the first word with the built-in key. */
void decipherWords (juce::uint32* words, size_t count);
