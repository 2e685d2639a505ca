#include "data/CabinetData.h"

#include "data/cabinets/CabDumpWords.h"
#include "data/cabinets/CabinetWords.h"

#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/wire/DumpWords.h"

#include <cstring>

namespace
{
constexpr juce::uint32 maxSeptetPair = 0x3FFF;

bool isPrintable (juce::uint8 c) noexcept { return c >= 0x20 && c <= 0x7E; }

/** Largest slot field the model's 0x7A header carries. */
juce::uint32 maxSlotField (int modelId) noexcept
{
    return (isThirdGeneration (modelId) || (modelId >= 6 && modelId <= 8)) ? maxSeptetPair : 0x7F;
}
} // namespace

//==============================================================================
bool unpackCabName (const juce::MemoryBlock& words, juce::String& name)
{
    name.clear();
    if (words.isEmpty())
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (words.getData());
    const auto available = juce::jmin (words.getSize(), static_cast<size_t> (cabNameCharacters));
    if (!isPrintable (bytes[0]))
        return true;

    juce::String text;
    for (size_t i = 0; i < available && bytes[i] != 0; ++i)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (bytes[i]));
    name = text.trim();
    return true;
}

bool packCabName (juce::MemoryBlock& words, const juce::String& name)
{
    if (words.getSize() < static_cast<size_t> (cabNameBytes))
        return false;

    auto* bytes = static_cast<juce::uint8*> (words.getData());
    auto c = name.getCharPointer();
    for (int i = 0; i < cabNameCharacters; ++i)
    {
        const auto ch = c.isEmpty() ? static_cast<juce::juce_wchar> (' ') : c.getAndAdvance();
        bytes[i] = static_cast<juce::uint8> (ch & 0xFF);
    }
    return true;
}

juce::uint16 cabSlotNumber (const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo, int kind, int slot)
{
    const int model = version.modelId;
    // The scratchpad's base is the device's count of secondary slots.
    const auto base = static_cast<juce::uint32> (version.getTotalSecondaryCount (systemInfo));
    const auto s = static_cast<juce::uint32> (slot);
    const auto scratch = static_cast<juce::uint16> ((s + base) & 0xFFFF);
    const auto plain = static_cast<juce::uint16> (s & 0xFFFF);

    if (model == 3)
    {
        if (kind == cabDestinationScratchpad)
            return scratch;
        return kind == cabDestinationUserBank ? static_cast<juce::uint16> (s & 0xFF) : 127;
    }
    if (model >= 6 && model <= 8)
    {
        if (kind == cabDestinationScratchpad)
            return scratch;
        return kind == cabDestinationUserBank ? plain : 0x3FFF;
    }
    if (model >= 16 && model <= 18)
    {
        switch (kind)
        {
            case cabDestinationScratchpad:
                return scratch;
            case cabDestinationUserBank:
                return static_cast<juce::uint16> ((s + 2048) & 0xFFFF);
            case cabDestinationSlot:
                return plain;
            default:
                return 0x3FFF;
        }
    }
    if (model == 20 || model == 21)
    {
        switch (kind)
        {
            case cabDestinationScratchpad:
                return scratch;
            case cabDestinationUserBank:
            case cabDestinationSlot:
                return plain;
            default:
                return 0x3FFF;
        }
    }
    return 0;
}

bool buildCabDump7A (const juce::MemoryBlock& words, int kind, int slot, const FirmwareVersionInfo& version,
                     const DeviceSystemInfo* systemInfo, juce::MemoryBlock& dump)
{
    const auto byteCount = words.getSize();
    const auto wordCount = byteCount / 4;
    const int model = version.modelId;
    const auto slotField = cabSlotNumber (version, systemInfo, kind, slot);

    // A field too narrow for its value would be cut by the septet coding: the device
    // would store the cabinet in another slot, or take only part of it.
    if (wordCount == 0 || byteCount % 4 != 0 || wordCount > maxSeptetPair || slotField > maxSlotField (model))
        return false;

    juce::MemoryBlock out;
    {
        juce::MidiMessage header;
        buildCabDumpHeader (header, {slotField, static_cast<juce::uint32> (wordCount)}, model);
        appendMessageBytes (out, header);
    }

    const auto* all = static_cast<const juce::uint8*> (words.getData());
    const auto perMessage = static_cast<size_t> (DumpWords::capacity (SysExLayouts::cabinetDumpData (model), 5));
    for (size_t first = 0; first < wordCount; first += perMessage)
    {
        WordChunk chunk;
        const auto count = juce::jmin (perMessage, wordCount - first);
        chunk.count = static_cast<juce::int32> (count);
        chunk.words.append (all + first * 4, count * 4);
        juce::MidiMessage data;
        if (!buildCabDumpData (data, chunk, model))
            return false;
        appendMessageBytes (out, data);
    }

    {
        std::vector<juce::uint32> values (wordCount);
        std::memcpy (values.data(), all, wordCount * 4);
        juce::MidiMessage footer;
        buildCabDumpFooter (footer, xorWords32 (values.data(), values.size()), model);
        appendMessageBytes (out, footer);
    }

    dump.append (out.getData(), out.getSize());
    return true;
}

//==============================================================================
bool parseCabDump (const juce::MemoryBlock& blob, juce::MemoryBlock& words)
{
    const auto readPiece = [] (const juce::MidiMessage& message)
    {
        CabDumpPiece piece;
        const int function = messageByteAt (message, 5);
        if (function == CabinetFunction::header)
        {
            CabDumpHeader header;
            parseCabDumpHeader (message, header);
            piece.kind = CabDumpPiece::Kind::header;
            piece.announcedWords = header.wordCount;
        }
        else if (function == CabinetFunction::imageHeader)
        {
            CabImageHeader header;
            parseCabImageHeader (message, header);
            piece.kind = CabDumpPiece::Kind::header;
            piece.announcedWords = header.wordCount;
        }
        else if (function == CabinetFunction::data || function == CabinetFunction::imageData)
        {
            piece.kind = CabDumpPiece::Kind::data;
            piece.chunkRead = function == CabinetFunction::data ? parseCabDumpData (message, piece.chunk)
                                                                : parseCabImageData (message, piece.chunk);
        }
        else if (function == CabinetFunction::footer || function == CabinetFunction::imageFooter)
        {
            piece.kind = CabDumpPiece::Kind::footer;
            if (function == CabinetFunction::footer)
                parseCabDumpFooter (message, piece.check);
            else
                parseCabImageFooter (message, piece.check);
        }
        return piece;
    };
    return collectCabDumpWords (blob, readPiece, words);
}
