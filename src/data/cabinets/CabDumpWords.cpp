/*
 * Splits a cabinet dump blob into its SysEx messages, lets the caller's reader sort each one, and
 * gathers the data words while keeping a running XOR of them. The header's count and the footer's
 * XOR are compared with what has been gathered so far. The words reach the caller only after the
 * last message has passed, so a failure at any point leaves the output empty.
 */
#include "data/cabinets/CabDumpWords.h"

#include "link/wire/SysExBlobReader.h"
#include "link/wire/SysExFraming.h"

#include <cstring>
#include <vector>

bool collectCabDumpWords (const juce::MemoryBlock& blob, const CabDumpPieceReader& readPiece, juce::MemoryBlock& words)
{
    words.reset();
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // The size test stands first because byte 4 is read here and then handed to the blob reader; a
    // SysEx data byte has at most seven bits.
    if (blob.getSize() < 6 || !hasMakerHeader (bytes, blob.getSize()) || bytes[4] > 0x7F)
        return false;

    SysExBlobReader reader;
    if (!reader.setData (blob.getData(), blob.getSize(), bytes[4]))
        return false;

    bool haveHeader = false, haveFooter = false;
    juce::uint64 announced = 0;
    juce::uint32 sum = 0;
    juce::MemoryBlock collected;

    juce::MemoryBlock bytesOfMessage;
    while (reader.readNextMessage (bytesOfMessage))
    {
        // Words after the footer would be covered by no check.
        if (!isWholeSysExMessage (bytesOfMessage) || haveFooter)
            return false;

        const juce::MidiMessage message (bytesOfMessage.getData(), static_cast<int> (bytesOfMessage.getSize()));
        // The MidiMessage holds its own copy of the bytes, so the buffer can be emptied for the
        // next read.
        bytesOfMessage.reset();
        const auto piece = readPiece (message);

        switch (piece.kind)
        {
            case CabDumpPiece::Kind::header:
                if (haveHeader)
                    return false;
                haveHeader = true;
                announced = piece.announcedWords;
                break;

            case CabDumpPiece::Kind::data:
            {
                if (!piece.chunkRead)
                    return false;
                const auto count = static_cast<size_t> (juce::jmax (0, piece.chunk.count));
                std::vector<juce::uint32> values (count);
                // The vector starts as zeros and the copy is bounded by both sizes: a chunk
                // counting 64 words but carrying 200 bytes gives 50 words and 14 zeros.
                std::memcpy (values.data(), piece.chunk.words.getData(),
                             juce::jmin (count * 4, piece.chunk.words.getSize()));
                // XOR can be folded in message by message; the result equals one pass over all the
                // words.
                sum ^= xorWords32 (values.data(), values.size());
                collected.append (values.data(), count * 4);
                break;
            }

            case CabDumpPiece::Kind::footer:
                if ((haveHeader && collected.getSize() / 4 != announced) || piece.check != sum)
                    return false;
                haveFooter = true;
                break;

            case CabDumpPiece::Kind::foreign:
                return false;
        }
    }

    // A dump cut short before its footer must not pass for the whole cabinet.
    if (collected.isEmpty() || (haveHeader && collected.getSize() / 4 != announced))
        return false;
    words = std::move (collected);
    return true;
}
