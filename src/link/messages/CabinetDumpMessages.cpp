/*
 * Builds and parses the SysEx messages that move a cabinet: a request, then a header, data chunks
 * and a footer, in three sets of function codes, the third of them parse only. Builders fill a
 * payload and hand it to DumpWords::frame, while parsers return false for a message with another
 * function code. The two reply readers hand these parsers to DumpWords::readWordDump, which runs
 * over a transaction's replies. Each 32-bit word travels as five septets, since four would carry
 * only 28 bits.
 */
#include "link/messages/CabinetDumpMessages.h"

#include "link/wire/DumpWords.h"

#include <cstring>

namespace
{
// These models carry the number as two separate one-septet fields, high seven bits first. The
// request, the header builder and the header parser all branch on this test and must stay in step.
bool hasBankAndSlot (int modelId) noexcept { return modelId >= 6 && modelId <= 8; }

// Goes through memcpy because the block's bytes need not be aligned for a 32-bit read. Words
// beyond the block read 0, so a chunk whose count exceeds its block is sent with zero words at the
// end.
juce::uint32 word32At (const juce::MemoryBlock& words, int index)
{
    // A negative index wraps to a huge unsigned offset, which is well defined; the index test
    // below rejects it before the offset is used.
    const auto offset = static_cast<size_t> (index) * 4;
    if (index < 0 || offset + 4 > words.getSize())
        return 0;
    juce::uint32 w;
    std::memcpy (&w, static_cast<const char*> (words.getData()) + offset, 4);
    return w;
}

// Reads `count` 32-bit words at offset into the chunk (words beyond the message read 0).
void readWords32 (const juce::MidiMessage& message, int offset, int count, WordChunk& chunk)
{
    // The count must not be negative, because the cast to size_t would turn it into an enormous
    // block size. A reused chunk ends up with exactly these words, since the block is resized and
    // each byte of it is written.
    chunk.count = count;
    chunk.words.setSize (static_cast<size_t> (count) * 4);
    auto* out = static_cast<juce::uint8*> (chunk.words.getData());
    for (int k = 0; k < count; ++k)
    {
        // The source advances by five septets and the target by four bytes: word 3 is read at
        // offset + 15 and stored at byte 12.
        const auto w = readSeptetField (message, offset + 5 * k, 5);
        std::memcpy (out + 4 * k, &w, 4);
    }
}

// The payload always has the full size of the layout, however few words the chunk holds. Unused
// places stay zero, and the count in the first two septets says how many words are meant.
bool buildWordData (juce::MidiMessage& message, int function, const SysExFieldLayout* table, const WordChunk& chunk,
                    int modelId)
{
    // A chunk that is too long is refused rather than cut, and the message is then left as it was.
    if (chunk.count < 0 || chunk.count > DumpWords::capacity (table, 5))
        return false;

    std::vector<juce::uint8> payload (static_cast<size_t> (layoutPayloadSize (table)));
    DumpWords::put (payload, 0, static_cast<juce::uint32> (chunk.count), 2);
    // Words start right after the two count septets, so word 2 goes to payload position 12.
    for (int k = 0; k < chunk.count; ++k)
        DumpWords::put (payload, static_cast<size_t> (2 + 5 * k), word32At (chunk.words, k), 5);
    return DumpWords::frame (message, function, payload, modelId);
}

// The table has to be the one for the sender's model, since it decides both where the words start
// and how many are accepted. A message with another function code leaves the chunk untouched.
bool parseWordData (const juce::MidiMessage& message, int function, const SysExFieldLayout* table, WordChunk& chunk)
{
    if (!isSysExFunction (message, function))
        return false;
    // The announced count comes from the message, so it is capped at what the layout can carry
    // before it sizes the block.
    const int count =
        juce::jmin (static_cast<int> (DumpWords::field (message, table, 0)), DumpWords::capacity (table, 5));
    readWords32 (message, layoutFieldOffset (table, 1), count, chunk);
    return true;
}

// Five septets hold 35 bits, so the whole 32-bit value survives the trip. Both footer formats that
// can be built share this payload.
bool buildFooter32 (juce::MidiMessage& message, int function, juce::uint32 value, int modelId)
{
    std::vector<juce::uint8> payload (5);
    DumpWords::put (payload, 0, value, 5);
    return DumpWords::frame (message, function, payload, modelId);
}

bool parseFooter32 (const juce::MidiMessage& message, int function, juce::uint32& value)
{
    if (!isSysExFunction (message, function))
        return false;
    // Byte 6 of the message corresponds to payload position 0, where buildFooter32 puts the value.
    value = readSeptetField (message, 6, 5);
    return true;
}

} // namespace

int cabDumpReplyCount (int modelId) { return modelId >= 16 && modelId <= 18 ? 10 : 66; }

// The payload's shape depends on the model: a two-septet number, a high and a low septet, or a
// single septet. Number 130 becomes 1, 2 for the models with bank and slot, and just 2 where one
// septet is sent.
bool buildCabRequest (SysExTransaction& transaction, juce::uint32 number, int modelId)
{
    std::vector<juce::uint8> payload;
    if (isThirdGeneration (modelId))
    {
        // DumpWords::put decides the septet order here, whereas the bank and slot branch spells
        // out its own.
        payload.resize (2);
        DumpWords::put (payload, 0, number, 2);
    }
    else if (hasBankAndSlot (modelId))
    {
        payload = {static_cast<juce::uint8> ((number >> 7) & 0x7F), static_cast<juce::uint8> (number & 0x7F)};
    }
    else
    {
        // One septet carries 0 to 127; higher bits of the number are dropped.
        payload = {static_cast<juce::uint8> (number & 0x7F)};
    }

    DumpWords::frame (transaction.request, CabinetFunction::request, payload, modelId);
    transaction.setExpectedReplyCount (cabDumpReplyCount (modelId));
    return true;
}

bool buildCabDumpHeader (juce::MidiMessage& message, const CabDumpHeader& header, int modelId)
{
    const auto* table = SysExLayouts::cabinetDumpHeader (modelId);
    std::vector<juce::uint8> payload (static_cast<size_t> (layoutPayloadSize (table)));
    if (hasBankAndSlot (modelId))
    {
        // Number 300 is sent as 2 and 44, because 2 * 128 + 44 = 300. The word count follows at
        // position 2.
        DumpWords::put (payload, 0, (header.number >> 7) & 0x7F, 1);
        DumpWords::put (payload, 1, header.number & 0x7F, 1);
        DumpWords::put (payload, 2, header.wordCount, 2);
    }
    else
    {
        // The width of the number varies with the layout, so the position of the word count is
        // derived from it instead of being fixed.
        const int numberSeptets = layoutFieldSeptets (table, 0);
        DumpWords::put (payload, 0, header.number, numberSeptets);
        DumpWords::put (payload, static_cast<size_t> (numberSeptets), header.wordCount, 2);
    }
    return DumpWords::frame (message, CabinetFunction::header, payload, modelId);
}

// The layout is chosen by the model id inside the message, not by the current model, so a dump is
// read by the rules of the device that sent it.
bool parseCabDumpHeader (const juce::MidiMessage& message, CabDumpHeader& header)
{
    if (!isSysExFunction (message, CabinetFunction::header))
        return false;

    const int model = DumpWords::modelOf (message);
    const auto* table = SysExLayouts::cabinetDumpHeader (model);
    if (hasBankAndSlot (model))
    {
        // Reverses the split made by buildCabDumpHeader: (2 << 7) | 44 gives 300 again.
        header.number = DumpWords::field (message, table, 1) | (DumpWords::field (message, table, 0) << 7);
        header.wordCount = DumpWords::field (message, table, 2);
    }
    else
    {
        header.number = DumpWords::field (message, table, 0);
        header.wordCount = DumpWords::field (message, table, 1);
    }
    return true;
}

bool buildCabDumpData (juce::MidiMessage& message, const WordChunk& chunk, int modelId)
{
    return buildWordData (message, CabinetFunction::data, SysExLayouts::cabinetDumpData (modelId), chunk, modelId);
}

bool parseCabDumpData (const juce::MidiMessage& message, WordChunk& chunk)
{
    // The size test has to come first, because the layout argument asks for the message's model
    // before parseWordData has checked anything.
    return message.getRawDataSize() >= 6 &&
           parseWordData (message, CabinetFunction::data, SysExLayouts::cabinetDumpData (DumpWords::modelOf (message)),
                          chunk);
}

bool buildCabDumpFooter (juce::MidiMessage& message, juce::uint32 value, int modelId)
{
    return buildFooter32 (message, CabinetFunction::footer, value, modelId);
}

bool parseCabDumpFooter (const juce::MidiMessage& message, juce::uint32& value)
{
    return parseFooter32 (message, CabinetFunction::footer, value);
}

// The number is stored as soon as a header parses, so a false result can still leave cab changed.
// Use its contents only after true.
bool readCabDumpReplies (const SysExTransaction& transaction, CabDumpData& cab)
{
    DumpWords::DumpParsers parsers;
    parsers.header = [&cab] (const juce::MidiMessage& m, juce::uint32& count)
    {
        CabDumpHeader header;
        if (!parseCabDumpHeader (m, header))
            return false;
        cab.number = static_cast<juce::int32> (header.number);
        count = header.wordCount;
        return true;
    };
    parsers.data = parseCabDumpData;
    // parseCabDumpData bounds its count by the layout, not by the message's length. This callback
    // supplies the number of five-septet words that really lie inside the message.
    parsers.wordsInside = [] (const juce::MidiMessage& m)
    {
        const auto* table = SysExLayouts::cabinetDumpData (DumpWords::modelOf (m));
        return DumpWords::wordsInside (m, layoutFieldOffset (table, 1), 5);
    };
    parsers.footer = parseCabDumpFooter;
    parsers.bytesPerWord = 4;
    parsers.skipStatusReplies = true;
    return DumpWords::readWordDump (transaction, {CabinetFunction::request, CabinetFunction::otherRequest}, parsers,
                                    cab.words);
}

bool buildCabImageRequest (SysExTransaction& transaction, int bank, int slot, int modelId)
{
    std::vector<juce::uint8> payload (3);
    DumpWords::put (payload, 0, static_cast<juce::uint32> (bank), 1);
    DumpWords::put (payload, 1, static_cast<juce::uint32> (slot), 2);
    DumpWords::frame (transaction.request, CabinetFunction::imageRequest, payload, modelId);
    // Unlike the cabinet dump, this reply count does not depend on the model.
    transaction.setExpectedReplyCount (3);
    return true;
}

// The positions are fixed for all models: bank at 0, slot at 1 and word count at 3.
// parseCabImageHeader reads the same fields at message bytes 6, 7 and 9.
bool buildCabImageHeader (juce::MidiMessage& message, const CabImageHeader& header, int modelId)
{
    std::vector<juce::uint8> payload (6);
    DumpWords::put (payload, 0, header.bank, 1);
    DumpWords::put (payload, 1, header.slot, 2);
    DumpWords::put (payload, 3, header.wordCount, 3);
    return DumpWords::frame (message, CabinetFunction::imageHeader, payload, modelId);
}

bool parseCabImageHeader (const juce::MidiMessage& message, CabImageHeader& header)
{
    if (!isSysExFunction (message, CabinetFunction::imageHeader))
        return false;
    const int size = message.getRawDataSize();
    // Each field is read only if the message reaches its last byte, and a missing one becomes 0
    // instead of failing the parse. A 10-byte message yields bank and slot but a word count of 0.
    header.bank = size >= 7 ? readSeptetField (message, 6, 1) : 0;
    header.slot = size >= 9 ? readSeptetField (message, 7, 2) : 0;
    header.wordCount = size >= 12 ? readSeptetField (message, 9, 3) : 0;
    return true;
}

// The payload is only as long as the words need, without the padding that buildWordData adds:
// three words make 17 payload bytes.
bool buildCabImageData (juce::MidiMessage& message, const void* words, size_t byteLength, int modelId)
{
    // Bytes after the last whole word are ignored, so a length of 10 sends two words.
    const size_t count = byteLength / 4;
    // 0x3FFF is the largest count that two septets can hold. A null pointer is accepted only when
    // there are no words to read.
    if (count > 0x3FFF || (words == nullptr && count > 0))
        return false;

    WordChunk chunk;
    chunk.count = static_cast<int> (count);
    chunk.words.append (words, count * 4);
    std::vector<juce::uint8> payload (2 + 5 * count);
    DumpWords::put (payload, 0, static_cast<juce::uint32> (count), 2);
    for (int k = 0; k < chunk.count; ++k)
        DumpWords::put (payload, static_cast<size_t> (2 + 5 * k), word32At (chunk.words, k), 5);
    return DumpWords::frame (message, CabinetFunction::imageData, payload, modelId);
}

bool parseCabImageData (const juce::MidiMessage& message, WordChunk& chunk)
{
    if (!isSysExFunction (message, CabinetFunction::imageData))
        return false;
    const int size = message.getRawDataSize();
    const int announced = size >= 8 ? static_cast<int> (readSeptetField (message, 6, 2)) : 0;
    // Bytes that do not complete a word are rounded away: a 25-byte message gives 17 / 5 = 3
    // words. A message shorter than the fixed fields would give a negative value, which
    // readWords32 must not receive.
    const int present = juce::jmax (0, (size - 8) / 5);
    readWords32 (message, 8, juce::jmin (announced, present), chunk);
    return true;
}

bool buildCabImageFooter (juce::MidiMessage& message, juce::uint32 value, int modelId)
{
    return buildFooter32 (message, CabinetFunction::imageFooter, value, modelId);
}

bool parseCabImageFooter (const juce::MidiMessage& message, juce::uint32& value)
{
    return parseFooter32 (message, CabinetFunction::imageFooter, value);
}

// Works like readCabDumpReplies but sets no wordsInside callback, because parseCabImageData
// already limits its count to the words present.
bool readCabImageReplies (const SysExTransaction& transaction, CabImageData& image)
{
    DumpWords::DumpParsers parsers;
    parsers.header = [&image] (const juce::MidiMessage& m, juce::uint32& count)
    {
        CabImageHeader header;
        if (!parseCabImageHeader (m, header))
            return false;
        image.bank = static_cast<juce::int32> (header.bank);
        image.slot = static_cast<juce::int32> (header.slot);
        count = header.wordCount;
        return true;
    };
    parsers.data = parseCabImageData;
    parsers.footer = parseCabImageFooter;
    parsers.bytesPerWord = 4;
    parsers.skipStatusReplies = true;
    return DumpWords::readWordDump (transaction, {CabinetFunction::imageRequest, CabinetFunction::otherRequest},
                                    parsers, image.words);
}

bool parseImageHeader67 (const juce::MidiMessage& message, CabImageHeader& header)
{
    if (!isSysExFunction (message, CabinetFunction::header67))
        return false;

    const int model = DumpWords::modelOf (message);
    // This branch sets only the word count, the other one bank and word count, and neither touches
    // the slot. Fields that are not set keep what the caller's header held. Bytes 1, 2, 3 from
    // position 6 give 16384 + 2 + 384 = 16770.
    if (isThirdGeneration (model))
    {
        // Bits 14-20 come first here, unlike every other length.
        if (message.getRawDataSize() >= 8)
            header.wordCount = (static_cast<juce::uint32> (messageByteAt (message, 6) & 0x7F) << 14) |
                               (messageByteAt (message, 7) & 0x7Fu) |
                               (static_cast<juce::uint32> (messageByteAt (message, 8) & 0x7F) << 7);
    }
    else
    {
        const auto* table = SysExLayouts::cabinetImageHeader();
        header.bank = DumpWords::field (message, table, 0);
        header.wordCount = DumpWords::field (message, table, 1);
    }
    return true;
}

bool parseImageData68 (const juce::MidiMessage& message, WordChunk& chunk)
{
    // As in parseCabDumpData, the size is tested before the model is read to choose the layout.
    return message.getRawDataSize() >= 6 &&
           parseWordData (message, CabinetFunction::data68,
                          SysExLayouts::cabinetImageData (DumpWords::modelOf (message)), chunk);
}

bool parseImageFooter69 (const juce::MidiMessage& message, juce::uint32& value)
{
    return parseFooter32 (message, CabinetFunction::footer69, value);
}

// Bank and slot are laid out as in buildCabImageRequest, but this fills a plain message and sets
// no reply count.
bool buildClearCabRequest (juce::MidiMessage& message, int bank, int slot, int modelId)
{
    std::vector<juce::uint8> payload (3);
    DumpWords::put (payload, 0, static_cast<juce::uint32> (bank), 1);
    DumpWords::put (payload, 1, static_cast<juce::uint32> (slot), 2);
    return DumpWords::frame (message, CabinetFunction::clear, payload, modelId);
}
