/*
 * Converts between values and the device's message bytes, without keeping any state. Two codings
 * are in use: numbers are cut into septets with the lowest first, while command data is packed as
 * one bit stream with the highest bit first. encodeCommand joins both and passes the result to
 * `frame`, which adds the envelope and checksum; decodeCommand checks the envelope first and then
 * undoes the steps. The integer and float helpers work on the unpacked data bytes.
 */
#include "sim/SimWire.h"

#include <cstring>

namespace SimWire
{
namespace
{
// XOR of the first `count` bytes, starting at F0, cut to seven bits because a data byte inside a
// SysEx message must stay below 0x80.
std::uint8_t checksumOf (const Bytes& bytes, size_t count)
{
    std::uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum ^= bytes[i];
    return sum & 0x7F;
}
} // namespace

// Masks each payload byte to seven bits, so larger values must be split with putSeptets or
// packBits beforehand.
Bytes frame (std::uint8_t function, const Bytes& payload, std::uint8_t model)
{
    Bytes out{
        0xF0, 0x00, 0x5E, 0x21, static_cast<std::uint8_t> (model & 0x7F), static_cast<std::uint8_t> (function & 0x7F)};
    for (auto b : payload)
        out.push_back (b & 0x7F);
    out.push_back (checksumOf (out, out.size()));
    out.push_back (0xF7);
    return out;
}

bool isValidMakerMessage (const Bytes& m)
{
    // The size test comes first because the indexes here and `size() - 2` below rely on it; eight
    // bytes is a frame with an empty payload.
    if (m.size() < 8 || m[0] != 0xF0 || m[1] != 0x00 || m[2] != 0x5E || m[3] != 0x21 || m.back() != 0xF7)
        return false;
    return checksumOf (m, m.size() - 2) == m[m.size() - 2];
}

void putSeptets (Bytes& out, std::uint32_t value, int count)
{
    // 300 in two septets is 44, 2, since 300 = 2 x 128 + 44. Bits beyond `count` septets are
    // dropped.
    for (int i = 0; i < count; ++i)
        out.push_back (static_cast<std::uint8_t> ((static_cast<std::uint64_t> (value) >> (7 * i)) & 0x7F));
}

std::uint32_t getSeptets (const Bytes& m, size_t offset, int count)
{
    if (offset + static_cast<size_t> (count) > m.size())
        return 0;
    // 64 bits wide because five septets carry 35 bits; the cast at the end keeps the low 32.
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v |= static_cast<std::uint64_t> (m[offset + static_cast<size_t> (i)] & 0x7F) << (7 * i);
    return static_cast<std::uint32_t> (v);
}

Bytes packBits (const Bytes& data)
{
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (auto byte : data)
    {
        acc = (acc << 8) | byte;
        bits += 8;
        while (bits >= 7)
        {
            bits -= 7;
            out.push_back (static_cast<std::uint8_t> ((acc >> bits) & 0x7F));
        }
    }
    // Left-over bits fill the top of a last septet, with zeros below: the single byte FF becomes
    // 7F 40.
    if (bits > 0)
        out.push_back (static_cast<std::uint8_t> ((acc << (7 - bits)) & 0x7F));
    return out;
}

// Stops at `byteCount`, which drops the fill bits that packBits added: 7F 40 with a count of 1
// gives FF again. Too few septets give a shorter result.
Bytes unpackBits (const std::uint8_t* septets, size_t septetCount, size_t byteCount)
{
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < septetCount && out.size() < byteCount; ++i)
    {
        acc = (acc << 7) | (septets[i] & 0x7F);
        bits += 7;
        if (bits >= 8)
        {
            bits -= 8;
            out.push_back (static_cast<std::uint8_t> ((acc >> bits) & 0xFF));
        }
    }
    return out;
}

Bytes encodeCommand (const Command& c, std::uint8_t model)
{
    Bytes payload;
    // The fifth field is the length before packing, which decodeCommand needs to find the real end
    // of the data. The mask turns a negative field such as -1 into 0x3FFF.
    for (auto field : {c.effectId, c.parameterId, c.action, c.status, static_cast<int> (c.data.size())})
        putSeptets (payload, static_cast<std::uint32_t> (field) & 0x3FFF, 2);
    const auto packed = packBits (c.data);
    payload.insert (payload.end(), packed.begin(), packed.end());
    return frame (0x01, payload, model);
}

bool decodeCommand (const Bytes& m, Command& c)
{
    if (!isValidMakerMessage (m) || m[5] != 0x01 || m.size() < 18)
        return false;
    const auto length = getSeptets (m, 14, 2);
    // Rounds up to whole septets: 4 bytes are 32 bits, so (32 + 6) / 7 = 5. The 18 below is six
    // leading bytes, five two-septet fields, checksum and F7.
    const size_t septetsNeeded = (8 * static_cast<size_t> (length) + 6) / 7;
    const size_t septetsHeld = m.size() - 18;
    if (length > 1024 || septetsNeeded > septetsHeld)
        return false;

    // Written only after the checks above, so a refused message leaves `c` unchanged.
    c.effectId = static_cast<int> (getSeptets (m, 6, 2));
    c.parameterId = static_cast<int> (getSeptets (m, 8, 2));
    c.action = static_cast<int> (getSeptets (m, 10, 2));
    c.status = static_cast<int> (getSeptets (m, 12, 2));
    c.data = unpackBits (m.data() + 16, septetsNeeded, length);
    return c.data.size() == length;
}

// Lowest byte first, by shifts, so the result does not depend on the host's byte order.
void putInt32 (Bytes& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t> (value);
    for (int i = 0; i < 4; ++i)
        out.push_back (static_cast<std::uint8_t> (u >> (8 * i)));
}

void putFloat (Bytes& out, float value)
{
    std::uint32_t u;
    std::memcpy (&u, &value, 4);
    putInt32 (out, static_cast<std::int32_t> (u));
}

// Gives 0 when fewer than four bytes remain, which getFloat in turn returns as 0.0.
std::int32_t getInt32 (const Bytes& data, size_t offset)
{
    if (offset + 4 > data.size())
        return 0;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t> (data[offset + static_cast<size_t> (i)]) << (8 * i);
    return static_cast<std::int32_t> (u);
}

float getFloat (const Bytes& data, size_t offset)
{
    const auto u = static_cast<std::uint32_t> (getInt32 (data, offset));
    float f;
    std::memcpy (&f, &u, 4);
    return f;
}

// Longer text is cut at `width` with no terminator, so readers must know the width.
void putText (Bytes& out, const juce::String& text, size_t width, std::uint8_t pad)
{
    const auto utf8 = text.toStdString();
    for (size_t i = 0; i < width; ++i)
        out.push_back (i < utf8.size() ? static_cast<std::uint8_t> (utf8[i] & 0x7F) : pad);
}

juce::String getText (const Bytes& data, size_t offset, size_t width)
{
    juce::String text;
    for (size_t i = 0; i < width && offset + i < data.size(); ++i)
    {
        const auto b = data[offset + i];
        if (b == 0)
            break;
        text += (b >= 0x80) ? ' ' : static_cast<char> (b);
    }
    return text.trim();
}

Bytes toBytes (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    return Bytes (raw, raw + message.getRawDataSize());
}

juce::MidiMessage toMessage (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), static_cast<int> (bytes.size()));
}
} // namespace SimWire
