#include "data/CabinetData.h"

#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/wire/DumpWords.h"
#include "link/wire/SysExBlobReader.h"

#include <cstring>

namespace
{
constexpr int nameBytes = 32;
constexpr int nameCharacters = 31; // byte 31 is the resolution byte
constexpr juce::uint32 maxSeptetPair = 0x3FFF;

bool isPrintable (juce::uint8 c) noexcept { return c >= 0x20 && c <= 0x7E; }

/** Largest slot field the model's 0x7A header carries. */
juce::uint32 maxSlotField (int modelId) noexcept
{
    return (isThirdGeneration (modelId) || (modelId >= 6 && modelId <= 8)) ? maxSeptetPair : 0x7F;
}

void appendMessage (juce::MemoryBlock& out, const juce::MidiMessage& message)
{
    out.append (message.getRawData(), static_cast<size_t> (message.getRawDataSize()));
}

/** One message of a blob, as received: at least the header and function, its checksum
    right and its F7 in place. */
bool isWholeMessage (const juce::MemoryBlock& bytes)
{
    const auto size = bytes.getSize();
    if (size < 8)
        return false;
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    return b[size - 1] == 0xF7 && b[size - 2] == computeSysExChecksum (b, size - 2);
}
} // namespace

//==============================================================================
bool unpackCabName (const juce::MemoryBlock& words, juce::String& name)
{
    name.clear();
    if (words.isEmpty())
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (words.getData());
    const auto available = juce::jmin (words.getSize(), static_cast<size_t> (nameCharacters));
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
    if (words.getSize() < static_cast<size_t> (nameBytes))
        return false;

    auto* bytes = static_cast<juce::uint8*> (words.getData());
    auto c = name.getCharPointer();
    for (int i = 0; i < nameCharacters; ++i)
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
        appendMessage (out, header);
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
        appendMessage (out, data);
    }

    {
        std::vector<juce::uint32> values (wordCount);
        std::memcpy (values.data(), all, wordCount * 4);
        juce::MidiMessage footer;
        buildCabDumpFooter (footer, xorWords32 (values.data(), values.size()), model);
        appendMessage (out, footer);
    }

    dump.append (out.getData(), out.getSize());
    return true;
}

//==============================================================================
bool parseCabDump (const juce::MemoryBlock& blob, juce::MemoryBlock& words)
{
    words.reset();
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    if (blob.getSize() < 6 || !hasMakerHeader (bytes, blob.getSize()) || bytes[4] > 0x7F)
        return false;

    SysExBlobReader reader;
    if (!reader.setData (blob.getData(), blob.getSize(), bytes[4]))
        return false;

    bool haveHeader = false, haveFooter = false;
    juce::uint64 announced = 0;
    juce::uint32 sum = 0;
    juce::MemoryBlock collected;

    juce::MemoryBlock piece;
    while (reader.readNextMessage (piece))
    {
        // Words after the footer would be covered by no check.
        if (!isWholeMessage (piece) || haveFooter)
            return false;

        const juce::MidiMessage message (piece.getData(), static_cast<int> (piece.getSize()));
        piece.reset();
        const int function = messageByteAt (message, 5);

        if (function == CabinetFunction::header || function == CabinetFunction::imageHeader)
        {
            if (haveHeader)
                return false;
            haveHeader = true;
            if (function == CabinetFunction::header)
            {
                CabDumpHeader header;
                parseCabDumpHeader (message, header);
                announced = header.wordCount;
            }
            else
            {
                CabImageHeader header;
                parseCabImageHeader (message, header);
                announced = header.wordCount;
            }
        }
        else if (function == CabinetFunction::data || function == CabinetFunction::imageData)
        {
            WordChunk chunk;
            const bool read = function == CabinetFunction::data ? parseCabDumpData (message, chunk)
                                                                : parseCabImageData (message, chunk);
            if (!read)
                return false;
            const auto count = static_cast<size_t> (juce::jmax (0, chunk.count));
            std::vector<juce::uint32> values (count);
            std::memcpy (values.data(), chunk.words.getData(), juce::jmin (count * 4, chunk.words.getSize()));
            sum ^= xorWords32 (values.data(), values.size());
            collected.append (values.data(), count * 4);
        }
        else if (function == CabinetFunction::footer || function == CabinetFunction::imageFooter)
        {
            juce::uint32 check = 0;
            if (function == CabinetFunction::footer)
                parseCabDumpFooter (message, check);
            else
                parseCabImageFooter (message, check);
            if ((haveHeader && collected.getSize() / 4 != announced) || check != sum)
                return false;
            haveFooter = true;
        }
        else
        {
            return false;
        }
    }

    // A dump cut short before its footer must not pass for the whole cabinet.
    if (collected.isEmpty() || (haveHeader && collected.getSize() / 4 != announced))
        return false;
    words = std::move (collected);
    return true;
}
