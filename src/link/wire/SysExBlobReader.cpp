/*
 * Cuts a run of bytes into SysEx messages that begin with a chosen header pattern. The filter sets
 * how much of the header must match; one search finds the next start and another finds where that
 * message ends. The reader copies its data and walks it with a read position, so setData comes
 * before readNextMessage, while forEachMessage runs the same two searches directly on the caller's
 * bytes and keeps no state.
 */
#include "link/wire/SysExBlobReader.h"

#include "link/wire/SysExFraming.h"

#include <cstring>

bool SysExBlobReader::setData (const void* source, size_t size, int modelFilter)
{
    if (source == nullptr)
        return false;

    // Positions are 32-bit; a larger blob is not a file this system reads.
    if (size > 0xFFFFFFF0u)
        return false;

    // The header writer makes six bytes and the block is then trimmed to the part that must match.
    // The function byte is always cut off, and so is the meaningless model byte that the two
    // wildcard filters would give.
    headerPattern.reset();
    writeSysExHeader (headerPattern, 0, modelFilter);
    headerPattern.setSize (patternLengthOf (modelFilter));

    data.replaceAll (source, size);
    messageCount = countMessages();
    readPosition = 0;
    return true;
}

// Counts header patterns, not finished messages, so one that is cut short counts too. The search
// resumes right after a matched pattern.
juce::uint32 SysExBlobReader::countMessages() const noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto* pattern = static_cast<const juce::uint8*> (headerPattern.getData());
    const size_t patternLength = headerPattern.getSize();
    const size_t size = data.getSize();
    if (patternLength == 0 || bytes == nullptr)
        return 0;

    // A header that ends exactly at the end of the data is not counted.
    juce::uint32 count = 0;
    size_t position = 0;
    while (position + patternLength < size)
    {
        // The loop condition keeps this length above zero, and the last candidate still leaves one
        // byte after the pattern.
        const auto* start = static_cast<const juce::uint8*> (
            std::memchr (bytes + position, pattern[0], size - patternLength - position));
        if (start == nullptr)
            break;

        position = static_cast<size_t> (start - bytes);
        if (std::memcmp (start, pattern, patternLength) == 0)
        {
            ++count;
            position += patternLength;
        }
        else
        {
            ++position;
        }
    }
    return count;
}

size_t SysExBlobReader::patternLengthOf (int modelFilter) noexcept
{
    // One byte is F0 alone, four add the maker bytes, and five add the model.
    return modelFilter == anyMessage ? 1 : (modelFilter == anyMakerModel ? 4 : 5);
}

juce::int64 SysExBlobReader::findHeaderIn (const juce::uint8* bytes, size_t size, const juce::uint8* pattern,
                                           size_t patternLength, size_t from) noexcept
{
    if (bytes == nullptr || patternLength == 0)
        return -1;

    // Only positions where the whole pattern fits are candidates.
    while (from + patternLength <= size)
    {
        // The length is the number of starts still possible: 10 bytes, a pattern of 5 and from = 2
        // leave 4 candidates, positions 2 to 5.
        const auto* start =
            static_cast<const juce::uint8*> (std::memchr (bytes + from, pattern[0], size - patternLength + 1 - from));
        if (start == nullptr)
            return -1;

        if (std::memcmp (start, pattern, patternLength) == 0)
            return start - bytes;
        from = static_cast<size_t> (start - bytes) + 1;
    }
    return -1;
}

juce::int64 SysExBlobReader::findHeader (size_t from) const noexcept
{
    return findHeaderIn (static_cast<const juce::uint8*> (data.getData()), data.getSize(),
                         static_cast<const juce::uint8*> (headerPattern.getData()), headerPattern.getSize(), from);
}

// Returns the index of the message's last byte, not one past it. With the body at 6, an F7 at 12
// gives 12, an F0 at 12 with no F7 before it gives 11, and neither gives size - 1. The size must
// not be 0; both callers rule that out first.
size_t SysExBlobReader::messageEndIn (const juce::uint8* bytes, size_t size, size_t bodyStart) noexcept
{
    // The message ends at its own first F7. A start byte before it means this message was
    // cut short: never run on into the next one, whatever its model.
    size_t end = size - 1;
    if (bodyStart < size)
    {
        const auto* terminator =
            static_cast<const juce::uint8*> (std::memchr (bytes + bodyStart, 0xF7, size - bodyStart));
        const size_t limit = terminator != nullptr ? static_cast<size_t> (terminator - bytes) : size;
        const auto* nextStart =
            static_cast<const juce::uint8*> (std::memchr (bytes + bodyStart, 0xF0, limit - bodyStart));

        if (nextStart != nullptr)
            end = static_cast<size_t> (nextStart - bytes) - 1;
        else if (terminator != nullptr)
            end = limit;
    }
    return end;
}

bool SysExBlobReader::readNextMessage (juce::MemoryBlock& out)
{
    const size_t size = data.getSize();
    if (size == 0 || readPosition >= size)
        return false;

    const auto start = findHeader (readPosition);
    if (start < 0)
    {
        // Parking the position at the end makes later calls stop at the first test instead of
        // searching again.
        readPosition = static_cast<juce::uint32> (size);
        return false;
    }

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const size_t end = messageEndIn (bytes, size, static_cast<size_t> (start) + headerPattern.getSize());
    out.append (bytes + start, end + 1 - static_cast<size_t> (start));

    // Skip the junk up to the next accepted header now, so that after the last message the
    // read position is the end of the data.
    const auto next = findHeader (end + 1);
    readPosition = static_cast<juce::uint32> (next < 0 ? size : static_cast<size_t> (next));
    return true;
}

// The pointer given to visit points into the source, so it is good just as long as the source is.
// A null, empty or oversized source gives no visits.
void SysExBlobReader::forEachMessage (const void* source, size_t size, int modelFilter,
                                      const std::function<void (const juce::uint8*, size_t)>& visit)
{
    // The limits and the pattern of setData.
    if (source == nullptr || size == 0 || size > 0xFFFFFFF0u)
        return;
    juce::MemoryBlock pattern;
    writeSysExHeader (pattern, 0, modelFilter);
    const auto patternLength = patternLengthOf (modelFilter);
    const auto* p = static_cast<const juce::uint8*> (pattern.getData());
    const auto* bytes = static_cast<const juce::uint8*> (source);

    // The end is never before the last pattern byte, so each search starts further on and the loop
    // finishes.
    for (auto start = findHeaderIn (bytes, size, p, patternLength, 0); start >= 0;)
    {
        const size_t end = messageEndIn (bytes, size, static_cast<size_t> (start) + patternLength);
        visit (bytes + start, end + 1 - static_cast<size_t> (start));
        start = findHeaderIn (bytes, size, p, patternLength, end + 1);
    }
}
