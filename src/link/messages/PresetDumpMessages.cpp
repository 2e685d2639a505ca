/*
 * Builds and parses the SysEx messages of a preset dump: a request, then a header, data chunks and
 * a footer, plus the bundle message that goes with presets. Builders look up the field layout for
 * the model id they are given, while parsers of model-dependent messages use the model byte in the
 * message itself, so a reply is read correctly whatever model is current. Reading a whole dump
 * hands these parsers to a shared word-dump reader as callbacks.
 */
#include "link/messages/PresetDumpMessages.h"

#include "link/wire/DumpWords.h"

#include <cstring>

namespace
{
// Gives 0 for an index outside the block, so a chunk whose count exceeds its stored words is
// padded with zeros. The copy through memcpy avoids relying on the block's alignment.
juce::uint16 wordAt (const juce::MemoryBlock& words, int index)
{
    const auto offset = static_cast<size_t> (index) * 2;
    if (index < 0 || offset + 2 > words.getSize())
        return 0;
    juce::uint16 w;
    std::memcpy (&w, static_cast<const char*> (words.getData()) + offset, 2);
    return w;
}
} // namespace

// The count covers the whole dump. With one header and one footer, 34 replies leave 32 for data
// messages.
int presetDumpReplyCount (int modelId)
{
    switch (modelId)
    {
        case 3:
        case 5:
        case 10:
            return 34;
        case 6:
        case 7:
        case 8:
            return 66;
        case 16:
            return 18;
        case 17:
        case 18:
            return 10;
        case 20:
        case 21:
            return 6;
        default:
            return -1;
    }
}

bool buildPresetRequest (SysExTransaction& transaction, const PresetRequest& request, int modelId)
{
    const auto* table = SysExLayouts::presetRequest (modelId);
    std::vector<juce::uint8> payload (static_cast<size_t> (layoutPayloadSize (table)));
    const juce::int32 values[] = {request.bank, request.slot, request.third};
    for (int f = 0; f < 3; ++f)
        if (const int offset = layoutFieldOffset (table, f); offset >= 6)
            DumpWords::put (payload, static_cast<size_t> (offset - 6), static_cast<juce::uint32> (values[f]),
                            layoutFieldSeptets (table, f));

    DumpWords::frame (transaction.request, PresetDumpFunction::request, payload, modelId);
    transaction.setExpectedReplyCount (presetDumpReplyCount (modelId));
    return true;
}

bool buildPresetDumpHeader (juce::MidiMessage& message, const PresetDumpHeader& header, int modelId)
{
    const auto* table = SysExLayouts::presetDumpHeader (modelId);
    std::vector<juce::uint8> payload (static_cast<size_t> (layoutPayloadSize (table)));
    const juce::uint32 values[] = {header.bank, header.slot, header.wordCount};
    // Unlike the request, no offset is tested here: the model's header layout must hold all three
    // fields.
    for (int f = 0; f < 3; ++f)
        DumpWords::put (payload, static_cast<size_t> (layoutFieldOffset (table, f) - 6), values[f],
                        layoutFieldSeptets (table, f));
    return DumpWords::frame (message, PresetDumpFunction::header, payload, modelId);
}

// On false the header keeps its previous contents. On success all three fields are replaced.
bool parsePresetDumpHeader (const juce::MidiMessage& message, PresetDumpHeader& header)
{
    if (!isSysExFunction (message, PresetDumpFunction::header))
        return false;
    const auto* table = SysExLayouts::presetDumpHeader (DumpWords::modelOf (message));
    header.bank = static_cast<juce::uint16> (DumpWords::field (message, table, 0));
    header.slot = static_cast<juce::uint16> (DumpWords::field (message, table, 1));
    header.wordCount = static_cast<juce::uint16> (DumpWords::field (message, table, 2) & 0xFFFF);
    return true;
}

bool buildPresetDumpData (juce::MidiMessage& message, const WordChunk& chunk, int modelId)
{
    const auto* table = SysExLayouts::presetDumpData (modelId);
    // Capacity is counted in words of three septets. Checking it before the payload is filled
    // keeps the writes below inside the fixed-size message.
    if (chunk.count < 0 || chunk.count > DumpWords::capacity (table, 3))
        return false;

    std::vector<juce::uint8> payload (static_cast<size_t> (layoutPayloadSize (table)));
    // The count takes two septets and each word three, since 16 bits do not fit in 14. Word k
    // therefore starts at payload byte 2 + 3k: word 4 is at byte 14. Unused places stay zero.
    DumpWords::put (payload, 0, static_cast<juce::uint32> (chunk.count), 2);
    for (int k = 0; k < chunk.count; ++k)
        DumpWords::put (payload, static_cast<size_t> (2 + 3 * k), wordAt (chunk.words, k), 3);
    return DumpWords::frame (message, PresetDumpFunction::data, payload, modelId);
}

bool parsePresetDumpData (const juce::MidiMessage& message, WordChunk& chunk)
{
    if (!isSysExFunction (message, PresetDumpFunction::data))
        return false;

    const auto* table = SysExLayouts::presetDumpData (DumpWords::modelOf (message));
    // The count comes from the message, so it is capped before it sizes the block: with room for
    // 64 words, a claimed 200 is read as 64.
    const int count =
        juce::jmin (static_cast<int> (DumpWords::field (message, table, 0)), DumpWords::capacity (table, 3));
    const int dataOffset = layoutFieldOffset (table, 1);

    chunk.count = count;
    chunk.words.setSize (static_cast<size_t> (count) * 2);
    auto* words = static_cast<juce::uint8*> (chunk.words.getData());
    for (int k = 0; k < count; ++k)
    {
        // Three septets carry 21 bits, and the mask keeps the low 16. Words are stored in the
        // host's byte order, as wordAt reads them.
        const auto w = static_cast<juce::uint16> (readSeptetField (message, dataOffset + 3 * k, 3) & 0xFFFF);
        std::memcpy (words + 2 * k, &w, 2);
    }
    return true;
}

bool buildPresetDumpFooter (juce::MidiMessage& message, juce::uint16 value, int modelId)
{
    std::vector<juce::uint8> payload (3);
    DumpWords::put (payload, 0, value, 3);
    return DumpWords::frame (message, PresetDumpFunction::footer, payload, modelId);
}

bool parsePresetDumpFooter (const juce::MidiMessage& message, juce::uint16& value)
{
    if (!isSysExFunction (message, PresetDumpFunction::footer))
        return false;
    value = static_cast<juce::uint16> (DumpWords::field (message, SysExLayouts::presetDumpFooter(), 0) & 0xFFFF);
    return true;
}

bool readPresetDumpReplies (const SysExTransaction& transaction, PresetDumpData& dump)
{
    // The header callback writes bank and slot as soon as a header parses, so dump may have
    // changed even when the result is false. The caller should use it only on true.
    DumpWords::DumpParsers parsers;
    parsers.header = [&dump] (const juce::MidiMessage& m, juce::uint32& count)
    {
        PresetDumpHeader header;
        if (!parsePresetDumpHeader (m, header))
            return false;
        dump.bank = header.bank;
        dump.slot = header.slot;
        count = header.wordCount;
        return true;
    };
    parsers.data = parsePresetDumpData;
    parsers.wordsInside = [] (const juce::MidiMessage& m)
    {
        const auto* table = SysExLayouts::presetDumpData (DumpWords::modelOf (m));
        return DumpWords::wordsInside (m, layoutFieldOffset (table, 1), 3);
    };
    parsers.footer = [] (const juce::MidiMessage& m, juce::uint32& check)
    {
        juce::uint16 value = 0;
        if (!parsePresetDumpFooter (m, value))
            return false;
        check = value;
        return true;
    };
    parsers.bytesPerWord = 2;
    return DumpWords::readWordDump (transaction, {PresetDumpFunction::request}, parsers, dump.words);
}

bool setPresetDumpHeaderBank (juce::MemoryBlock& dumpMessage)
{
    juce::uint8 function = 0, model = 0;
    if (!readBlockFunctionId (dumpMessage, function) || function != PresetDumpFunction::header ||
        !readBlockModelId (dumpMessage, model))
        return false;

    // The checksum follows the six leading bytes and the payload, and the closing 0xF7 comes after
    // it. A 7-byte payload puts the checksum at byte 13 and needs at least 15 bytes in all.
    const auto checksumAt = static_cast<size_t> (6 + layoutPayloadSize (SysExLayouts::presetDumpHeader (model)));
    if (dumpMessage.getSize() < checksumAt + 2)
        return false;

    // Byte 6 is the first payload byte. It must be changed before the checksum is rewritten, or
    // the two would disagree.
    static_cast<juce::uint8*> (dumpMessage.getData())[6] = 0x7F;
    appendSysExChecksum (dumpMessage, checksumAt);
    return true;
}

bool splitPresetNumber (int number, int& bank, int& slot)
{
    // Number 300 splits into bank 2 and slot 44. A negative number is refused with both outputs
    // untouched.
    if (number < 0)
        return false;
    bank = number >> 7;
    slot = number & 0x7F;
    return true;
}

bool parseBundleHeader (const juce::MidiMessage& message, std::array<juce::uint8, 2>& values)
{
    if (!isSysExFunction (message, PresetDumpFunction::bundle))
        return false;
    values[0] = static_cast<juce::uint8> (DumpWords::field (message, SysExLayouts::bundleHeader(), 0));
    values[1] = static_cast<juce::uint8> (DumpWords::field (message, SysExLayouts::bundleHeader(), 1));
    return true;
}

bool buildBundleRequest (SysExTransaction& transaction, int modelId)
{
    // Only the request message is written; unlike the preset request, the transaction's expected
    // reply count stays as the caller left it.
    const std::vector<juce::uint8> payload{0x7F, 0x7F};
    return DumpWords::frame (transaction.request, PresetDumpFunction::bundle, payload, modelId);
}
