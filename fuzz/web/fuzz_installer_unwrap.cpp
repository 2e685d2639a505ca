// Arbitrary bytes as a wrapped installer under a fixed test key: unwrapping either fails
// and leaves the bytes as they were, or keeps everything after the wrapped head unchanged.

#include "FuzzSupport.h"
#include "updates/InstallerFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1 << 18))
        return 0;
    // A small fixed key: exponent 3 over the prime 1000003, enough to drive every step.
    static const juce::String key ("3,f4243");
    juce::MemoryBlock block (data, size);
    const auto before = block;
    if (!unwrapInstaller (key, block))
    {
        if (block != before)
            __builtin_trap();
        return 0;
    }
    const std::size_t head = (std::size_t (data[4]) << 24) | (std::size_t (data[5]) << 16) |
                             (std::size_t (data[6]) << 8) | std::size_t (data[7]);
    const std::size_t rest = size - 12 - head;
    if (block.getSize() < rest ||
        std::memcmp (static_cast<const char*> (block.getData()) + block.getSize() - rest, data + 12 + head, rest) != 0)
        __builtin_trap();
    return 0;
}
