#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Hands out the SysEx messages of a blob (a .syx file or a dump built in memory) one at a
    time, keeping only those that match a model filter: 255 any SysEx message, 254 any
    message of the maker, any other value that model only. */
class SysExBlobReader
{
public:
    static constexpr int anyMessage = 255;
    static constexpr int anyMakerModel = 254;

    SysExBlobReader() = default;

    /** Copies the data and counts the accepted headers in it. False for a null pointer. */
    bool setData (const void* data, size_t size, int modelFilter);

    /** Appends the next accepted message to `out`. A message runs from its header to its
        own first F7; when another message starts or the data ends first, it is cut there.
        Bytes outside accepted messages are skipped. */
    bool readNextMessage (juce::MemoryBlock& out);

    /** Hands each accepted message of the caller's data to `visit` (its first byte and its
        length) as readNextMessage would, without copying anything. */
    static void forEachMessage (const void* data, size_t size, int modelFilter,
                                const std::function<void (const juce::uint8*, size_t)>& visit);

    /** Counts the header pattern in the data again, as loading does. */
    juce::uint32 countMessages() const noexcept;

    void rewind() noexcept { readPosition = 0; }

    juce::uint32 getReadPosition() const noexcept { return readPosition; }
    juce::uint32 getDataSize() const noexcept { return static_cast<juce::uint32> (data.getSize()); }
    juce::uint32 getMessageCount() const noexcept { return messageCount; }

private:
    juce::int64 findHeader (size_t from) const noexcept;
    static juce::int64 findHeaderIn (const juce::uint8* bytes, size_t size, const juce::uint8* pattern,
                                     size_t patternLength, size_t from) noexcept;
    static size_t messageEndIn (const juce::uint8* bytes, size_t size, size_t bodyStart) noexcept;
    static size_t patternLengthOf (int modelFilter) noexcept;

    juce::MemoryBlock headerPattern;
    juce::MemoryBlock data;
    juce::uint32 messageCount = 0;
    juce::uint32 readPosition = 0;

    JUCE_LEAK_DETECTOR (SysExBlobReader)
};
