// The Huffman code of preset bodies, both ways, on a 64 KiB body shaped like a preset's:
// parameter words from a few common values, runs of zeros.

#include "data/presets/HuffmanCodec.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int bodyBytes = 64 * 1024;

// Produces the same body on each call thanks to the fixed seed, so encoding and decoding are
// measured on equal data.
std::vector<juce::uint8> presetLikeBody()
{
    std::mt19937 random (35);
    std::vector<juce::uint8> body;
    while (body.size() < static_cast<size_t> (bodyBytes))
    {
        // About one word in four is anything from 0 to 10000. The others are one of eight
        // multiples of 1250, from 0 to 8750, which gives the code frequent symbols to shorten.
        const auto word = static_cast<juce::uint16> (random() % 4 == 0 ? random() % 10001 : (random() % 8) * 1250);
        body.push_back (static_cast<juce::uint8> (word & 0xFF));
        body.push_back (static_cast<juce::uint8> (word >> 8));
        // About one word in five is followed by 0 to 11 zero bytes. A run of odd length moves the
        // later words to odd offsets.
        if (random() % 5 == 0)
            body.resize (body.size() + random() % 12, 0);
    }
    // The last pass can overshoot by up to 13 bytes, so the body is cut to the exact size.
    body.resize (static_cast<size_t> (bodyBytes));
    return body;
}
} // namespace

static void BM_HuffmanEncode (benchmark::State& state)
{
    const auto body = presetLikeBody();
    std::vector<juce::uint8> stream (body.size() * 2 + 512);
    for (auto _ : state)
    {
        const int n = huffmanEncode (body.data(), stream.data(), bodyBytes, static_cast<int> (stream.size()));
        benchmark::DoNotOptimize (n);
        if (n <= 0)
            state.SkipWithError ("encoding failed");
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * bodyBytes);
}
BENCHMARK (BM_HuffmanEncode);

static void BM_HuffmanDecode (benchmark::State& state)
{
    const auto body = presetLikeBody();
    std::vector<juce::uint8> stream (body.size() * 2 + 512);
    // Encoded once, outside the timed loop, so that only decoding is measured.
    const int n = huffmanEncode (body.data(), stream.data(), bodyBytes, static_cast<int> (stream.size()));
    std::vector<juce::uint8> out (body.size());
    for (auto _ : state)
    {
        const bool ok = huffmanDecode (stream.data(), n, out.data(), n, bodyBytes);
        benchmark::DoNotOptimize (out.data());
        if (!ok)
            state.SkipWithError ("decoding failed");
    }
    // Compares the output of the last pass with the original, after timing has ended.
    if (out != body)
        state.SkipWithError ("decoded body differs");
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * bodyBytes);
    // Encoded size over body size: 0.5 would mean the stream takes half the space.
    state.counters["ratio"] = static_cast<double> (n) / bodyBytes;
}
BENCHMARK (BM_HuffmanDecode);
