#pragma once

// Preset dumps and third-generation images written by hand for the preset tests (and the
// fuzz seeds): the framing and the CRC here are the tests' own, not the code under test's.

#include "data/presets/HuffmanCodec.h"

#include <juce_core/juce_core.h>

#include <array>
#include <random>
#include <vector>

namespace presettest
{
using Bytes = std::vector<juce::uint8>;
using Words = std::vector<juce::uint16>;

/** A correctly framed maker message. */
inline Bytes frame (int model, int function, const Bytes& payload = {})
{
    Bytes m{0xF0, 0x00, 0x5E, 0x21, static_cast<juce::uint8> (model), static_cast<juce::uint8> (function)};
    m.reserve (payload.size() + 8);
    for (auto b : payload)
        m.push_back (b);
    juce::uint8 sum = 0;
    for (auto b : m)
        sum ^= b;
    m.push_back (static_cast<juce::uint8> (sum & 0x7F));
    m.push_back (0xF7);
    return m;
}

inline void putSeptets (Bytes& out, juce::uint32 value, int count)
{
    for (int i = 0; i < count; ++i)
        out.push_back (static_cast<juce::uint8> ((value >> (7 * i)) & 0x7F));
}

inline bool gen3 (int model) { return model >= 16; }

inline Bytes dumpHeader (int model, int bank, int slot, juce::uint32 wordCount)
{
    Bytes p{static_cast<juce::uint8> (bank), static_cast<juce::uint8> (slot)};
    putSeptets (p, wordCount, gen3 (model) ? 3 : 2);
    return frame (model, 0x77, p);
}

/** One data message announcing `announced` words (by default the words given), with the
    generation's whole word area. */
inline Bytes dumpData (int model, const Words& words, int announced = -1)
{
    Bytes p;
    putSeptets (p, static_cast<juce::uint32> (announced < 0 ? (int)words.size() : announced), 2);
    for (auto w : words)
        putSeptets (p, w, 3);
    p.resize (2 + (gen3 (model) ? 3072u : 192u), 0);
    return frame (model, 0x78, p);
}

inline Bytes dumpFooter (int model, juce::uint32 value)
{
    Bytes p;
    putSeptets (p, value, 3);
    return frame (model, 0x79, p);
}

inline juce::uint16 xorOf (const Words& words)
{
    juce::uint16 x = 0;
    for (auto w : words)
        x ^= w;
    return x;
}

/** Header, data messages of 64 or 1024 words, footer. */
inline std::vector<Bytes> dumpMessages (int model, int bank, int slot, const Words& words)
{
    std::vector<Bytes> out{dumpHeader (model, bank, slot, static_cast<juce::uint32> (words.size()))};
    const size_t chunk = gen3 (model) ? 1024 : 64;
    for (size_t start = 0; start < words.size(); start += chunk)
        out.push_back (dumpData (
            model, Words (words.begin() + (long)start, words.begin() + (long)std::min (words.size(), start + chunk))));
    out.push_back (dumpFooter (model, xorOf (words)));
    return out;
}

inline Bytes concat (const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

inline juce::MemoryBlock filled (size_t size, juce::uint8 value)
{
    juce::MemoryBlock image (size);
    image.fillWith (value);
    return image;
}

inline juce::MemoryBlock blockOf (const Bytes& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); }

inline juce::MemoryBlock blockOf (const std::vector<Bytes>& messages)
{
    juce::MemoryBlock all;
    for (const auto& m : messages)
        all.append (m.data(), m.size());
    return all;
}

/** The messages of a blob, each ending at its F7; a tail without one is dropped. */
inline std::vector<Bytes> splitMessages (const juce::MemoryBlock& blob)
{
    std::vector<Bytes> out;
    const auto* b = static_cast<const juce::uint8*> (blob.getData());
    size_t start = 0;
    for (size_t i = 0; i < blob.getSize(); ++i)
        if (b[i] == 0xF7)
        {
            out.emplace_back (b + start, b + i + 1);
            start = i + 1;
        }
    return out;
}

inline juce::MemoryBlock imageOf (const Words& words)
{
    juce::MemoryBlock image;
    for (auto w : words)
    {
        const juce::uint8 b[2] = {static_cast<juce::uint8> (w & 0xFF), static_cast<juce::uint8> (w >> 8)};
        image.append (b, 2);
    }
    return image;
}

inline Words wordsOf (const juce::MemoryBlock& image)
{
    Words out (image.getSize() / 2);
    const auto* b = static_cast<const juce::uint8*> (image.getData());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<juce::uint16> (b[2 * i] | (b[2 * i + 1] << 8));
    return out;
}

inline Words randomWords (size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    Words out (count);
    for (auto& w : out)
        w = static_cast<juce::uint16> (random());
    return out;
}

//==============================================================================
inline size_t gen3ImageSize (int model)
{
    return model == 16 ? 0x8000u : (model == 17 || model == 18) ? 0x4000u : 8192u;
}

/** CRC-16, polynomial 0x1021, bit by bit. */
inline juce::uint16 crcBitwise (juce::uint16 crc, const juce::uint8* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        crc = static_cast<juce::uint16> (crc ^ (data[i] << 8));
        for (int b = 0; b < 8; ++b)
            crc = static_cast<juce::uint16> ((crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1));
    }
    return crc;
}

inline void putLE (juce::MemoryBlock& image, size_t at, juce::uint16 value)
{
    auto* b = static_cast<juce::uint8*> (image.getData());
    b[at] = static_cast<juce::uint8> (value & 0xFF);
    b[at + 1] = static_cast<juce::uint8> (value >> 8);
}

/** Writes word 2 as the CRC of the model's image with word 2 taken as 0. */
inline void sealGen3Image (juce::MemoryBlock& image)
{
    putLE (image, 4, 0);
    const auto* b = static_cast<const juce::uint8*> (image.getData());
    putLE (image, 4, crcBitwise (static_cast<juce::uint16> (b[2] | (b[3] << 8)), b, image.getSize()));
}

/** A valid image: format word, marker, CRC, name, lengths and the compressed body. */
inline juce::MemoryBlock gen3Image (int model, const juce::String& name, const Bytes& body,
                                    juce::uint16 format = 0x0102)
{
    juce::MemoryBlock image (gen3ImageSize (model), true);
    putLE (image, 0, format);
    putLE (image, 2, 0xAA55);
    auto* b = static_cast<juce::uint8*> (image.getData());
    const auto text = name.toStdString();
    for (size_t i = 0; i < text.size() && i < 32; ++i)
        b[8 + i] = static_cast<juce::uint8> (text[i]);
    putLE (image, 72, static_cast<juce::uint16> (body.size()));
    const int n = huffmanEncode (body.data(), b + 76, (int)body.size(), (int)image.getSize() - 76);
    putLE (image, 74, static_cast<juce::uint16> (n < 0 ? 0 : n));
    sealGen3Image (image);
    return image;
}

inline void putWord (Bytes& body, juce::uint16 w)
{
    body.push_back (static_cast<juce::uint8> (w & 0xFF));
    body.push_back (static_cast<juce::uint8> (w >> 8));
}

/** Body of models 16 to 18: value, 128 words, the grid, one record, the end word. */
inline Bytes gridBody (const std::vector<std::pair<juce::uint16, juce::uint16>>& cells)
{
    Bytes body{1, 2, 3, 4};
    for (int i = 0; i < 128; ++i)
        putWord (body, static_cast<juce::uint16> (i * 3));
    for (auto& c : cells)
    {
        putWord (body, c.first);
        putWord (body, c.second);
    }
    putWord (body, 58); // one record: id, 20 header values, 2 words per channel, 1 channel
    for (int i = 0; i < 20; ++i)
        putWord (body, 0);
    putWord (body, 2);
    putWord (body, 1);
    putWord (body, 100);
    putWord (body, 200);
    putWord (body, 0);
    return body;
}

/** Body of models 20 and 21: the preamble, a record of another block, the preset's own
    block (206) with the slot ids in its words 22 to 25, the end word. */
inline Bytes recordsBody (const std::array<juce::uint16, 4>& slotIds)
{
    Bytes body (324, 0x11);
    const auto record = [&body] (juce::uint16 id, int a, int b, const Words& values)
    {
        putWord (body, id);
        for (int i = 0; i < 4; ++i)
            putWord (body, 0);
        putWord (body, static_cast<juce::uint16> (a));
        putWord (body, static_cast<juce::uint16> (b));
        for (auto v : values)
            putWord (body, v);
    };
    record (58, 2, 3, {1, 2, 3, 4, 5, 6});
    Words global (19, 0);
    for (size_t i = 0; i < 4; ++i)
        global[15 + i] = slotIds[i];
    record (206, 1, 19, global);
    putWord (body, 0);
    return body;
}
} // namespace presettest
