/*
 * Rebuilds the words of a dump from a request's replies and accepts them when order, size and XOR
 * all agree. Each reply is offered to the header, data and footer parsers in turn; data bytes go
 * into the caller's block while a running XOR is kept. The final verdict falls after the last
 * reply, so on false the block may hold part of a dump.
 */
#include "link/wire/DumpWords.h"

#include <cstring>

namespace
{
juce::uint32 xorOfChunk (const WordChunk& chunk, int bytesPerWord)
{
    juce::uint32 sum = 0;
    const auto* bytes = static_cast<const juce::uint8*> (chunk.words.getData());
    const auto available = chunk.words.getSize() / static_cast<size_t> (bytesPerWord);
    // The smaller of the words present and the announced count bounds the loop, and a negative
    // count reads as zero: 10 bytes at 2 per word with a count of 7 give 5 words.
    for (size_t k = 0; k < juce::jmin (available, static_cast<size_t> (juce::jmax (0, chunk.count))); ++k)
    {
        juce::uint32 w = 0;
        std::memcpy (&w, bytes + k * static_cast<size_t> (bytesPerWord), static_cast<size_t> (bytesPerWord));
        sum ^= w;
    }
    return sum;
}
} // namespace

namespace DumpWords
{
bool readWordDump (const SysExTransaction& transaction, std::initializer_list<int> requestFunctions,
                   const DumpParsers& parsers, juce::MemoryBlock& words)
{
    if (!isCompleteRequest (transaction, requestFunctions))
        return false;

    bool haveHeader = false, haveFooter = false;
    juce::uint32 announced = 0, check = 0, sum = 0;
    const int replies = transaction.getNumReplies();
    for (int i = 0; i < replies; ++i)
    {
        juce::MidiMessage reply;
        if (!transaction.getReply (i, reply))
            return false;
        if (parsers.skipStatusReplies && isSysExFunction (reply, 0x64, 8))
            continue;
        if (haveFooter)
            return false;

        WordChunk chunk;
        juce::uint32 count = 0;
        if (parsers.header (reply, count))
        {
            if (haveHeader)
                return false;
            haveHeader = true;
            announced = count;
            words.reset();
        }
        else if (parsers.data (reply, chunk))
        {
            if (!haveHeader || (parsers.wordsInside && chunk.count > parsers.wordsInside (reply)))
                return false;
            words.append (chunk.words.getData(), chunk.words.getSize());
            sum ^= xorOfChunk (chunk, parsers.bytesPerWord);
        }
        else if (parsers.footer (reply, check))
        {
            haveFooter = true;
        }
        else
        {
            return false;
        }
    }

    // Multiplied in 64 bits: 0x80000000 words of 2 bytes would wrap to 0 in 32 bits and match an
    // empty dump.
    const auto expectedBytes = static_cast<juce::uint64> (announced) * static_cast<juce::uint64> (parsers.bytesPerWord);
    return haveHeader && haveFooter && words.getSize() == expectedBytes && check == sum;
}
} // namespace DumpWords
