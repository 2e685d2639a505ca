/*
 * Turns cabinet dumps into plain words and words into dumps for another destination. A 0x67 image
 * passes through the shared word collector, with a reader that sorts its messages, and is then
 * deciphered. Retargeting parses the old dump and picks the new format from the model, its
 * firmware and the old dump's function. The small queries at the end answer from the parsed words
 * or from a few bytes at the start of the blob.
 */
#include "data/cabinets/CabinetDumps.h"

#include "data/cabinets/CabDumpWords.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"

#include <cstring>
#include <vector>

namespace
{
constexpr size_t imageWords = 8192;
constexpr size_t maxImageWords = (1u << 21) - 1;
constexpr size_t imageWordsPerMessage = 256;

bool isCabSysEx (const juce::MemoryBlock& blob)
{
    // Six bytes are required so that functionOf can read byte 5 afterwards.
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    return blob.getSize() >= 6 && hasMakerHeader (bytes, blob.getSize());
}

int functionOf (const juce::MemoryBlock& blob) { return static_cast<const juce::uint8*> (blob.getData())[5]; }

// Keeps the low six bits of the major number: 0x56 counts as 22.
int firmwareMajor (const FirmwareVersionInfo& version) { return static_cast<int> (version.major & 0x3F); }
} // namespace

bool parseFn67Dump (const juce::MemoryBlock& blob, juce::MemoryBlock& words, const CabinetCipher::Key& key)
{
    // Translates the three image functions into the collector's terms; order, count and XOR are
    // checked there, not here.
    const auto readPiece = [] (const juce::MidiMessage& message)
    {
        CabDumpPiece piece;
        switch (messageByteAt (message, 5))
        {
            case CabinetFunction::header67:
            {
                CabImageHeader header;
                parseImageHeader67 (message, header);
                piece.kind = CabDumpPiece::Kind::header;
                piece.announcedWords = header.wordCount;
                break;
            }
            case CabinetFunction::data68:
                piece.kind = CabDumpPiece::Kind::data;
                piece.chunkRead = parseImageData68 (message, piece.chunk);
                break;
            case CabinetFunction::footer69:
                piece.kind = CabDumpPiece::Kind::footer;
                parseImageFooter69 (message, piece.check);
                break;
            // The piece keeps its initial kind, foreign, which makes the collector refuse the
            // whole dump.
            default:
                break;
        }
        return piece;
    };

    if (!collectCabDumpWords (blob, readPiece, words))
        return false;
    // Deciphering comes after collecting because the footer's XOR covers the words as they were
    // sent. Words beyond the first 8192 stay as received.
    CabinetCipher::decipherWords (static_cast<juce::uint32*> (words.getData()),
                                  juce::jmin (imageWords, words.getSize() / 4), key);
    return true;
}

bool buildCabDump5A (const juce::MemoryBlock& words, int modelId, int bank, int slot, juce::MemoryBlock& dump)
{
    const auto byteCount = words.getSize();
    const auto wordCount = byteCount / 4;
    // A field too narrow for its value would be cut by the septet coding and the device
    // would store the cabinet elsewhere, or only part of it.
    if (wordCount == 0 || byteCount % 4 != 0 || wordCount > maxImageWords || bank < 0 || bank > 0x7F || slot < 0 ||
        slot > 0x3FFF || modelId < 0 || modelId > 0x7F)
        return false;

    // Built aside and appended at the end, so a message that cannot be built leaves the caller's
    // dump as it was.
    juce::MemoryBlock out;
    juce::MidiMessage header;
    if (!buildCabImageHeader (
            header,
            {static_cast<juce::uint32> (bank), static_cast<juce::uint32> (slot), static_cast<juce::uint32> (wordCount)},
            modelId))
        return false;
    appendMessageBytes (out, header);

    const auto* all = static_cast<const juce::uint8*> (words.getData());
    for (size_t first = 0; first < wordCount; first += imageWordsPerMessage)
    {
        // The last message takes what is left: 600 words go out as 256, 256 and 88.
        const auto count = juce::jmin (imageWordsPerMessage, wordCount - first);
        juce::MidiMessage data;
        if (!buildCabImageData (data, all + first * 4, count * 4, modelId))
            return false;
        appendMessageBytes (out, data);
    }

    // The footer's XOR runs over the words of all data messages together, not over one message.
    std::vector<juce::uint32> values (wordCount);
    std::memcpy (values.data(), all, wordCount * 4);
    juce::MidiMessage footer;
    if (!buildCabImageFooter (footer, xorWords32 (values.data(), values.size()), modelId))
        return false;
    appendMessageBytes (out, footer);

    dump.append (out.getData(), out.getSize());
    return true;
}

bool retargetCabDump (const juce::MemoryBlock& blob, int kind, int slot, const FirmwareVersionInfo& version,
                      const DeviceSystemInfo* systemInfo, juce::MemoryBlock& dump)
{
    juce::MemoryBlock words;
    if (!parseCabDump (blob, words))
        return false;

    // Model 16 with a firmware major above 21 gets a 0x5A dump whichever format the old dump had.
    // The destination kind then decides bank and slot.
    if (version.modelId == 16 && firmwareMajor (version) > 21)
    {
        switch (kind)
        {
            case cabDestinationFile:
                // A file destination ignores the slot passed in and uses the highest bank and slot
                // the builder accepts.
                return buildCabDump5A (words, 16, 127, 0x3FFF, dump);
            case cabDestinationUserBank:
                return buildCabDump5A (words, 16, 2, slot, dump);
            case cabDestinationSlot:
                // Here the slot number packs two fields, the bank above ten bits of slot: 2053 = 2
                // * 1024 + 5 becomes bank 2, slot 5.
                return buildCabDump5A (words, 16, (slot >> 10) & 0x3F, slot & 0x3FF, dump);
            default:
                return buildCabDump5A (words, 16, 5, slot, dump);
        }
    }

    // For other targets the old dump's format is kept; a 0x5A dump splits the slot number as
    // above.
    if (functionOf (blob) == CabinetFunction::imageHeader)
        return buildCabDump5A (words, version.modelId, (slot >> 10) & 0x3F, slot & 0x3FF, dump);
    return buildCabDump7A (words, kind, slot, version, systemInfo, dump);
}

bool cabNameFromDump (const juce::MemoryBlock& blob, juce::String& name)
{
    name.clear();
    juce::MemoryBlock words;
    // The name is unpacked only after a successful parse and stays empty otherwise.
    return parseCabDump (blob, words) && unpackCabName (words, name);
}

bool isEmptyCab (const juce::MemoryBlock& blob, bool& empty)
{
    juce::MemoryBlock words;
    if (!parseCabDump (blob, words))
        return false;
    const auto* bytes = static_cast<const juce::uint8*> (words.getData());
    // These two bytes are the first two name characters. Fewer than two bytes count as not empty,
    // and `empty` is written only when the dump parses.
    empty = words.getSize() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFF;
    return true;
}

bool isOmniraCab (const juce::MemoryBlock& blob, bool& omnira)
{
    // Only the header and the function byte are looked at, so the answer says nothing about
    // whether the dump parses.
    if (isCabSysEx (blob))
    {
        if (functionOf (blob) == CabinetFunction::imageHeader)
        {
            omnira = true;
            return true;
        }
        if (functionOf (blob) != CabinetFunction::header)
            return false;
        omnira = false;
        return true;
    }

    // The sample count occupies bytes 64 to 67, so 68 bytes are the least that can hold it.
    if (blob.getSize() < 68)
        return false;
    omnira = juce::ByteOrder::littleEndianInt (static_cast<const juce::uint8*> (blob.getData()) + 64) == 65536u;
    return true;
}
