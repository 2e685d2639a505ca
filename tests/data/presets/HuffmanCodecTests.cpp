// The preset bodies' Huffman code: the exact streams of the tie-breaks, round trips, and
// hostile streams that must fail without reading past what they were given.

#include "data/presets/HuffmanCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

Bytes encode (const Bytes& input, int capacity = -1, juce::uint8 fill = 0)
{
    Bytes out (static_cast<size_t> (capacity < 0 ? input.size() * 2 + 400 : capacity), fill);
    const int written =
        huffmanEncode (input.data(), out.data(), static_cast<int> (input.size()), static_cast<int> (out.size()));
    if (written < 0)
        return {};
    out.resize (static_cast<size_t> (written));
    return out;
}

/** A body like a preset's: runs of parameter words, many zeros, a few distinct values. */
Bytes presetLikeBody (size_t size, unsigned seed)
{
    std::mt19937 random (seed);
    Bytes body;
    while (body.size() < size)
    {
        const auto word = static_cast<juce::uint16> (random() % 4 == 0 ? random() % 10001 : (random() % 8) * 1250);
        body.push_back (static_cast<juce::uint8> (word & 0xFF));
        body.push_back (static_cast<juce::uint8> (word >> 8));
        if (random() % 5 == 0)
            body.insert (body.end(), random() % 12, 0);
    }
    body.resize (size);
    return body;
}

/** The bits of a stream as written by hand, most significant first. */
Bytes fromBits (const std::string& bits)
{
    Bytes out ((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            out[i / 8] |= static_cast<juce::uint8> (0x80 >> (i % 8));
    return out;
}

std::string leaf (int value)
{
    std::string s (9, '1');
    for (int i = 0; i < 8; ++i)
        s[static_cast<size_t> (1 + i)] = ((value >> (7 - i)) & 1) ? '1' : '0';
    return s;
}

/** Bit strings joined in order. */
std::string join (std::initializer_list<std::string> parts)
{
    std::string all;
    for (const auto& p : parts)
        all.append (p);
    return all;
}
} // namespace

TEST (HuffmanCodec, LaterNodesWinTiesSoAbcHasAKnownStream)
{
    const Bytes input{'a', 'b', 'c'};
    Bytes out (16, 0);
    ASSERT_EQ (huffmanEncode (input.data(), out.data(), 3, 16), 5);
    EXPECT_EQ (Bytes (out.begin(), out.begin() + 5), (Bytes{0x58, 0x56, 0x3B, 0x13, 0x80}));
    EXPECT_EQ (out[5], 0); // nothing written past the stream

    // The same tree and codes written by hand: root {a, {c, b}}, a = 0, c = 10, b = 11.
    const auto byHand = fromBits (join ({"0", leaf ('a'), "0", leaf ('c'), leaf ('b'), "0", "11", "10"}));
    EXPECT_EQ (Bytes (out.begin(), out.begin() + 5), byHand);

    Bytes decoded (3);
    ASSERT_TRUE (huffmanDecode (out.data(), 5, decoded.data(), 5, 3));
    EXPECT_EQ (decoded, input);
}

TEST (HuffmanCodec, OneByteValueIsATreeOfOneLeafAndZeroBits)
{
    const Bytes input (1000, 0x42);
    Bytes out (200, 0xFF);
    ASSERT_EQ (huffmanEncode (input.data(), out.data(), 1000, 200), 127);
    EXPECT_EQ (out[0], 0xA1); // 1 01000010: the leaf
    EXPECT_EQ (out[1], 0x00);
    for (int i = 2; i < 126; ++i)
        ASSERT_EQ (out[static_cast<size_t> (i)], 0) << i;
    EXPECT_EQ (out[126], 0x7F); // only its first bit is the stream's; the rest is left alone
    EXPECT_EQ (out[127], 0xFF);

    // Any count decodes from the leaf alone, even past the stream's length.
    for (int count : {1, 1000, 5000})
    {
        Bytes decoded (static_cast<size_t> (count), 0);
        ASSERT_TRUE (huffmanDecode (out.data(), 2, decoded.data(), 2, count)) << count;
        EXPECT_EQ (decoded, Bytes (static_cast<size_t> (count), 0x42));
    }
}

TEST (HuffmanCodec, EncoderWritesEachBitItOwnsAndNoMore)
{
    // Over a buffer of ones, the result is the same stream: every bit is set or cleared.
    const Bytes input{'a', 'b', 'c'};
    auto ones = encode (input, 16, 0xFF);
    ASSERT_EQ (ones.size(), 5u);
    EXPECT_EQ (ones[4], 0x80 | 0x3F); // two stream bits, six left as they were
    ones[4] &= 0xC0;
    EXPECT_EQ (ones, (Bytes{0x58, 0x56, 0x3B, 0x13, 0x80}));
}

TEST (HuffmanCodec, EncoderRefusesAStreamThatDoesNotFit)
{
    const Bytes input{'a', 'b', 'c'};
    Bytes out (5, 0x11);
    EXPECT_EQ (huffmanEncode (input.data(), out.data(), 3, 4), -1);
    EXPECT_EQ (out, Bytes (5, 0x11)); // nothing written
    EXPECT_EQ (huffmanEncode (input.data(), out.data(), 3, 5), 5);
    EXPECT_EQ (huffmanEncode (input.data(), out.data(), 0, 0), 0);
    EXPECT_EQ (huffmanEncode (nullptr, out.data(), 3, 5), -1);
}

TEST (HuffmanCodec, FlagZeroLeavesTheOutputAlone)
{
    const auto stream = encode ({'x', 'y'});
    Bytes out (4, 0x5A);
    EXPECT_TRUE (huffmanDecode (stream.data(), static_cast<int> (stream.size()), out.data(), 0, 4));
    EXPECT_EQ (out, Bytes (4, 0x5A));

    std::vector<juce::uint32> symbols (model3SymbolCount, 7);
    EXPECT_TRUE (decodeModel3Stream (nullptr, 0, symbols.data(), 0));
    EXPECT_EQ (symbols.front(), 7u);
}

TEST (HuffmanCodec, RandomInputsRoundTrip)
{
    std::mt19937 random (35);
    for (const size_t size : {1u, 2u, 3u, 17u, 256u, 1000u, 8192u, 65536u})
        for (int kind = 0; kind < 3; ++kind)
        {
            SCOPED_TRACE (testing::Message() << size << " kind " << kind);
            Bytes input (size);
            if (kind == 2)
                input = presetLikeBody (size, static_cast<unsigned> (size));
            else
                for (auto& b : input)
                    b = static_cast<juce::uint8> (kind == 0 ? random() : random() % 3);

            const auto stream = encode (input);
            ASSERT_FALSE (stream.empty());
            Bytes decoded (size, 0);
            ASSERT_TRUE (huffmanDecode (stream.data(), static_cast<int> (stream.size()), decoded.data(),
                                        static_cast<int> (stream.size()), static_cast<int> (size)));
            EXPECT_EQ (decoded, input);
        }
}

TEST (HuffmanCodec, SkewedFrequenciesMakeDeepCodesThatStillRoundTrip)
{
    // Fibonacci counts give the deepest tree a count allows.
    Bytes input;
    int a = 1, b = 1;
    for (int v = 0; v < 22; ++v)
    {
        input.insert (input.end(), static_cast<size_t> (a), static_cast<juce::uint8> (v));
        const int next = a + b;
        a = b;
        b = next;
    }
    const auto stream = encode (input);
    ASSERT_FALSE (stream.empty());
    Bytes decoded (input.size());
    ASSERT_TRUE (huffmanDecode (stream.data(), static_cast<int> (stream.size()), decoded.data(),
                                static_cast<int> (stream.size()), static_cast<int> (input.size())));
    EXPECT_EQ (decoded, input);
}

TEST (HuffmanCodec, HostileStreamsFailInsideTheirLength)
{
    // Each stream is copied into a buffer of exactly its length, so a read past it is
    // caught by the address sanitizer.
    const auto good = encode (presetLikeBody (4000, 3));
    struct Case
    {
        const char* what;
        Bytes stream;
        int count;
    };
    const Case cases[] = {
        {"all zero bits: inner nodes without end", Bytes (600, 0), 10},
        {"all one bits: a leaf, then nothing else read", Bytes (2, 0xFF), 10},
        {"tree cut short", fromBits (join ({"0", leaf (1), "0", leaf (2)})), 1},
        {"codes cut short", Bytes (good.begin(), good.begin() + static_cast<long> (good.size() / 2)), 4000},
        {"one byte", Bytes{0x00}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* exact = new juce::uint8[c.stream.size()];
        std::copy (c.stream.begin(), c.stream.end(), exact);
        Bytes out (static_cast<size_t> (c.count));
        const bool ok = huffmanDecode (exact, static_cast<int> (c.stream.size()), out.data(),
                                       static_cast<int> (c.stream.size()), c.count);
        delete[] exact;
        if (c.stream == Bytes (2, 0xFF))
        {
            EXPECT_TRUE (ok);
            EXPECT_EQ (out, Bytes (static_cast<size_t> (c.count), 0xFF));
        }
        else
        {
            EXPECT_FALSE (ok);
        }
    }
}

TEST (HuffmanCodec, TreesOfMoreThan511NodesFail)
{
    // 256 leaves of one value each make a legal tree of 511 nodes; one node more cannot be.
    std::string legal;
    for (int i = 0; i < 255; ++i)
        legal.append ("0").append (leaf (i));
    legal.append (leaf (255));
    const auto tooBig = join ({"0", legal, leaf (0)});                     // 512 nodes
    Bytes legalStream = fromBits (join ({legal, std::string (255, '1')})); // the code of 255
    Bytes out (1);
    EXPECT_TRUE (huffmanDecode (legalStream.data(), static_cast<int> (legalStream.size()), out.data(), 1, 1));
    EXPECT_EQ (out[0], 255);

    Bytes big = fromBits (join ({tooBig, std::string (300, '1')}));
    EXPECT_FALSE (huffmanDecode (big.data(), static_cast<int> (big.size()), out.data(), 1, 1));

    std::vector<juce::uint32> entries (big.begin(), big.end());
    std::vector<juce::uint32> symbols (model3SymbolCount);
    EXPECT_FALSE (decodeModel3Stream (entries.data(), static_cast<int> (entries.size()), symbols.data(), 1));
}

TEST (HuffmanCodec, Model3StreamsReadZerosPastTheirEndAndAlwaysFinish)
{
    // A tree {7, 9}: code 0 is 7 and code 1 is 9. Codes "1 1 0" are stored, then nothing:
    // the rest read as zero bits, so every later symbol is 7.
    const auto bits = join ({"0", leaf (7), leaf (9), "110"});
    const auto bytes = fromBits (bits);
    std::vector<juce::uint32> stream (bytes.begin(), bytes.end());
    stream.back() |= 0x100; // only the low 8 bits of an entry count
    std::vector<juce::uint32> symbols (model3SymbolCount, 0xEE);
    ASSERT_TRUE (decodeModel3Stream (stream.data(), static_cast<int> (stream.size()), symbols.data(), 1));
    EXPECT_EQ (symbols[0], 9u);
    EXPECT_EQ (symbols[1], 9u);
    EXPECT_EQ (symbols[2], 7u);
    for (size_t i = 3; i < symbols.size(); ++i)
        ASSERT_EQ (symbols[i], 7u) << i;

    // Every stored bit zero: the tree never ends, so the stream is refused.
    std::vector<juce::uint32> zeros (64, 0);
    EXPECT_FALSE (decodeModel3Stream (zeros.data(), static_cast<int> (zeros.size()), symbols.data(), 1));
}
