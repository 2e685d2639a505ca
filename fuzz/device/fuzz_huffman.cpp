// Arbitrary bytes as compressed streams for both decoders, and as input to the encoder,
// whose stream must decode to the same bytes.

#include "FuzzSupport.h"
#include "data/presets/HuffmanCodec.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const int length = static_cast<int> (size);

    // The first two bytes choose how many symbols to decode from the rest.
    if (size > 2)
    {
        const int count = data[0] | (data[1] << 8);
        const std::vector<juce::uint8> stream (data + 2, data + size); // exactly its length
        std::vector<juce::uint8> out (static_cast<size_t> (count));
        huffmanDecode (stream.data(), length - 2, out.data(), length - 2, count);
    }

    const std::vector<juce::uint32> entries (data, data + size);
    std::vector<juce::uint32> symbols (model3SymbolCount);
    decodeModel3Stream (entries.data(), length, symbols.data(), 1);
    for (auto s : symbols)
        if (s > 255)
            __builtin_trap();

    std::vector<juce::uint8> stream (2 * size + 400);
    const int n = huffmanEncode (data, stream.data(), length, static_cast<int> (stream.size()));
    if (size > 0 && n <= 0)
        __builtin_trap(); // twice the input and the largest tree always fit
    std::vector<juce::uint8> decoded (size);
    if (size > 0 && (!huffmanDecode (stream.data(), n, decoded.data(), n, length) ||
                     !std::equal (decoded.begin(), decoded.end(), data)))
        __builtin_trap();
    return 0;
}
