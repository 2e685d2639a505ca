/*
 * Packs a name and a body into one fixed-size image of 16-bit words and recovers them from it. On
 * the way in, the code tree and the body pass through one bit writer, the fields are filled in,
 * and the CRC is taken last because it covers them all. On the way out, marker, CRC and lengths
 * are checked before the bit reader touches the stream, which holds the tree first and the coded
 * body right behind it. Words are stored low byte first.
 */
#include "sim/SimPresetImage.h"

#include <algorithm>

namespace SimPresetImage
{
namespace
{
constexpr size_t nameStart = 8, nameBytes = 32;

struct BitWriter
{
    SimWire::Bytes& out;
    size_t bit = 0;

    // Appends the low count bits of value, highest first. A zero byte is added whenever bit enters
    // a new one, so only the 1 bits need setting.
    void put (int value, int count)
    {
        for (int i = count - 1; i >= 0; --i, ++bit)
        {
            if (bit / 8 >= out.size())
                out.push_back (0);
            if ((value >> i) & 1)
                out[bit / 8] |= static_cast<std::uint8_t> (0x80 >> (bit % 8));
        }
    }
};

// A branch is a 0 bit and a leaf a 1 bit plus its byte, so the whole tree takes 255 + 256 * 9 =
// 2559 bits. The body then starts at the last bit of byte 319, and n body bytes make a stream of
// 320 + n bytes.
void writeFullTree (BitWriter& w, int depth, int prefix)
{
    if (depth == 8)
    {
        w.put (1, 1);
        w.put (prefix, 8);
        return;
    }
    w.put (0, 1);
    writeFullTree (w, depth + 1, prefix << 1);
    writeFullTree (w, depth + 1, (prefix << 1) | 1);
}

struct BitReader
{
    const std::uint8_t* data;
    size_t bits;
    size_t bit = 0;
    // Stays set once a read runs off the end, so callers can read several bits and check once.
    bool past = false;

    int get()
    {
        if (bit >= bits)
        {
            past = true;
            return 0;
        }
        const int v = (data[bit / 8] >> (7 - bit % 8)) & 1;
        ++bit;
        return v;
    }
};

struct Node
{
    int left = -1, right = -1, value = -1;
};

int readTree (BitReader& r, std::vector<Node>& nodes)
{
    // 511 nodes is a full tree of 256 leaves and 255 branches; the limit also bounds the
    // recursion.
    if (nodes.size() >= 511 || r.past)
        return -1;
    const int index = static_cast<int> (nodes.size());
    nodes.emplace_back();
    if (r.get() == 1)
    {
        int v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 1) | r.get();
        nodes[static_cast<size_t> (index)].value = v;
        return r.past ? -1 : index;
    }
    const int left = readTree (r, nodes);
    const int right = left < 0 ? -1 : readTree (r, nodes);
    if (right < 0)
        return -1;
    // Looked up by index again because the recursive calls may have reallocated the vector.
    nodes[static_cast<size_t> (index)].left = left;
    nodes[static_cast<size_t> (index)].right = right;
    return index;
}

std::uint16_t wordOf (const SimWire::Bytes& bytes, size_t at)
{
    return static_cast<std::uint16_t> (bytes[at] | (bytes[at + 1] << 8));
}

void setWord (SimWire::Bytes& bytes, size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t> (value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t> (value >> 8);
}

std::uint16_t crcOfImage (const SimWire::Bytes& image)
{
    auto copy = image;
    setWord (copy, 4, 0);
    return crc16 (wordOf (image, 2), copy.data(), copy.size());
}
} // namespace

std::uint16_t crc16 (std::uint16_t seed, const std::uint8_t* data, size_t size)
{
    auto crc = seed;
    for (size_t i = 0; i < size; ++i)
    {
        crc = static_cast<std::uint16_t> (crc ^ (data[i] << 8));
        for (int b = 0; b < 8; ++b)
            crc = static_cast<std::uint16_t> ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::vector<std::uint16_t> wrap (const juce::String& name, const SimWire::Bytes& body)
{
    SimWire::Bytes stream;
    BitWriter writer{stream};
    writeFullTree (writer, 0, 0);
    for (auto b : body)
        writer.put (b, 8);
    if (body.size() > 0xFFFF || bodyStart + stream.size() > imageBytes)
        return {};

    SimWire::Bytes image (imageBytes, 0);
    setWord (image, 0, formatWord);
    setWord (image, 2, marker);
    SimWire::Bytes text;
    SimWire::putText (text, name, nameBytes - 1, 0);
    std::copy (text.begin(), text.end(), image.begin() + nameStart);
    setWord (image, 72, static_cast<std::uint16_t> (body.size()));
    setWord (image, 74, static_cast<std::uint16_t> (stream.size()));
    std::copy (stream.begin(), stream.end(), image.begin() + bodyStart);
    setWord (image, 4, crcOfImage (image));

    std::vector<std::uint16_t> words (imageWords);
    for (size_t i = 0; i < imageWords; ++i)
        words[i] = wordOf (image, 2 * i);
    return words;
}

bool isBlank (const std::vector<std::uint16_t>& words)
{
    return words.size() == imageWords &&
           std::all_of (words.begin(), words.end(), [] (std::uint16_t w) { return w == 0xFFFF; });
}

bool unwrap (const std::vector<std::uint16_t>& words, juce::String& name, SimWire::Bytes& body)
{
    if (words.size() != imageWords || words[1] != marker)
        return false;
    SimWire::Bytes image (imageBytes);
    for (size_t i = 0; i < imageWords; ++i)
        setWord (image, 2 * i, words[i]);
    if (crcOfImage (image) != words[2])
        return false;

    // Words 36 and 37 are the lengths that wrap puts at bytes 72 and 74.
    const size_t bodyLength = words[36], streamLength = words[37];
    if (bodyStart + streamLength > imageBytes || streamLength == 0)
        return false;

    BitReader reader{image.data() + bodyStart, streamLength * 8};
    std::vector<Node> nodes;
    // The root is the first node added, so success is index 0 and not merely a non-negative
    // result.
    if (readTree (reader, nodes) != 0)
        return false;
    body.assign (bodyLength, 0);
    for (auto& b : body)
    {
        size_t n = 0;
        // Past the end get returns 0, so the walk keeps going left and still ends at a leaf; the
        // check below then rejects the result.
        while (nodes[n].value < 0)
            n = static_cast<size_t> (reader.get() == 0 ? nodes[n].left : nodes[n].right);
        if (reader.past)
            return false;
        b = static_cast<std::uint8_t> (nodes[n].value);
    }
    name = SimWire::getText (image, nameStart, nameBytes - 1);
    return true;
}
} // namespace SimPresetImage
