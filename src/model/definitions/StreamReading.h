#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** Little-endian reads that report short reads, for files from outside. */
namespace StreamReading
{
inline bool readExact (juce::InputStream& in, void* dest, int numBytes)
{
    return numBytes >= 0 && in.read (dest, numBytes) == numBytes;
}

template <typename T>
bool readLittleEndian (juce::InputStream& in, T& value)
{
    juce::uint8 b[sizeof (T)];
    if (!readExact (in, b, (int)sizeof (T)))
        return false;

    juce::uint64 v = 0;
    for (size_t i = 0; i < sizeof (T); ++i)
        v |= static_cast<juce::uint64> (b[i]) << (8 * i);
    value = static_cast<T> (v);
    return true;
}

/** A float from outside; NaN and infinities are refused. */
inline bool readFiniteFloat (juce::InputStream& in, float& value)
{
    juce::uint32 bits = 0;
    if (!readLittleEndian (in, bits))
        return false;

    float f;
    std::memcpy (&f, &bits, sizeof (f));
    if (!std::isfinite (f))
        return false;
    value = f;
    return true;
}

/** True when `count` items of at least `minItemBytes` each can still follow in the
    stream (always true for a stream of unknown length). */
inline bool canHold (juce::InputStream& in, juce::int64 count, juce::int64 minItemBytes)
{
    const auto remaining = in.getNumBytesRemaining();
    return remaining < 0 || count * minItemBytes <= remaining;
}
} // namespace StreamReading
