#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** SHA-256 fed piece by piece, so that a download is hashed as it arrives instead of
    being held whole (the toolkit's hasher wants all the bytes at once). */
class StreamingSha256
{
public:
    StreamingSha256();

    void add (const void* data, size_t size);

    /** The digest as lower-case hex; ends the hashing (add nothing after it). */
    juce::String finishToHex();

private:
    void compress (const std::uint8_t* block);

    std::array<std::uint32_t, 8> state;
    std::array<std::uint8_t, 64> pending{};
    size_t pendingBytes = 0;
    std::uint64_t totalBytes = 0;
};
