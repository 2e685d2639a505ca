/*
 * Runs XTEA in place over word arrays, two words at a time, with a key derived from the block's
 * index, so a block can be processed without the ones before it. The base key is either fixed or
 * read from text. Both directions share the key derivation and the byte order handling and have to
 * stay mirror images of each other.
 */
#include "data/cabinets/CabinetCipher.h"

namespace
{
constexpr juce::uint32 delta = 0x9E3779B9u;
constexpr int cycles = 32;

CabinetCipher::Key keyForBlock (const CabinetCipher::Key& base, size_t block) noexcept
{
    // The sums wrap modulo 2^32. Block 3, for example, uses k0 + 3 to k3 + 3.
    const auto b = static_cast<juce::uint32> (block);
    return {base[0] + b, base[1] + b, base[2] + b, base[3] + b};
}
} // namespace

CabinetCipher::Key CabinetCipher::getBuiltInKey() noexcept
{
    return {0x5A3C9E17u, 0xC4D2816Bu, 0x0F7E3A95u, 0x8B61D4E2u};
}

juce::String CabinetCipher::keyToText (const Key& key)
{
    juce::String text;
    for (auto word : key)
        text << juce::String::toHexString (static_cast<juce::int64> (word)).paddedLeft ('0', 8).toUpperCase();
    return text;
}

CabinetCipher::Key CabinetCipher::keyFromText (const juce::String& text) noexcept
{
    const auto trimmed = text.trim();
    // With exactly 32 digits each of the four substrings below holds eight, the width keyToText
    // writes, so a key survives the way to text and back.
    if (trimmed.length() != 32 || !trimmed.containsOnly ("0123456789abcdefABCDEF"))
        return getBuiltInKey();

    Key key{};
    for (int i = 0; i < 4; ++i)
        key[static_cast<size_t> (i)] = static_cast<juce::uint32> (trimmed.substring (i * 8, i * 8 + 8).getHexValue64());
    return key;
}

void CabinetCipher::encipherBlock (juce::uint32& v0, juce::uint32& v1, const Key& key) noexcept
{
    juce::uint32 sum = 0;
    for (int i = 0; i < cycles; ++i)
    {
        // The first half is mixed with the sum before its step, the second half with the sum after
        // it; deciphering relies on this order.
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        sum += delta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    }
}

void CabinetCipher::decipherBlock (juce::uint32& v0, juce::uint32& v1, const Key& key) noexcept
{
    // Starts from the sum enciphering ends with, 32 * delta modulo 2^32 = 0xC6EF3720, and undoes
    // the steps last to first.
    juce::uint32 sum = delta * static_cast<juce::uint32> (cycles);
    for (int i = 0; i < cycles; ++i)
    {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
        sum -= delta;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    }
}

void CabinetCipher::encipherWords (juce::uint32* words, size_t count, const Key& key) noexcept
{
    if (words == nullptr)
        return;
    // A count of 5 gives blocks 0 and 1, which cover words 0 to 3.
    for (size_t b = 0; b < count / 2; ++b)
    {
        // The halves are little-endian in memory on every host, so a big-endian one swaps before
        // and after the cipher.
        auto v0 = juce::ByteOrder::swapIfBigEndian (words[2 * b]);
        auto v1 = juce::ByteOrder::swapIfBigEndian (words[2 * b + 1]);
        encipherBlock (v0, v1, keyForBlock (key, b));
        words[2 * b] = juce::ByteOrder::swapIfBigEndian (v0);
        words[2 * b + 1] = juce::ByteOrder::swapIfBigEndian (v1);
    }
}

void CabinetCipher::decipherWords (juce::uint32* words, size_t count, const Key& key) noexcept
{
    if (words == nullptr)
        return;
    for (size_t b = 0; b < count / 2; ++b)
    {
        auto v0 = juce::ByteOrder::swapIfBigEndian (words[2 * b]);
        auto v1 = juce::ByteOrder::swapIfBigEndian (words[2 * b + 1]);
        decipherBlock (v0, v1, keyForBlock (key, b));
        words[2 * b] = juce::ByteOrder::swapIfBigEndian (v0);
        words[2 * b + 1] = juce::ByteOrder::swapIfBigEndian (v1);
    }
}

void decipherWords (juce::uint32* words, size_t count) { CabinetCipher::decipherWords (words, count); }
