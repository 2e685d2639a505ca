/*
 * Builds and reads the SysEx messages that carry one block's data: a request, then a header,
 * values and an end message. Device replies and stored blobs share readBlockDataMessage, which
 * tries each message as header, values or end and gathers the content in a BlockData. Both readers
 * finish by comparing the header's value count with the number of values in the block. Values are
 * appended, so callers should pass a block whose value array is empty.
 */
#include "link/messages/BlockDataMessages.h"

#include "link/wire/DumpWords.h"
#include "link/wire/SysExBlobReader.h"

namespace
{
// The block keeps only the separated flags; the raw flags byte stays in the header.
void copyFlags (const BlockDataHeader& header, BlockData& block)
{
    block.blockId = header.blockId;
    block.flag0 = header.flag0;
    block.flag1 = header.flag1;
    block.flag2 = header.flag2;
    block.flagRest = header.flagRest;
}

// One message of a block data sequence into the record; false when it does not belong there.
bool readBlockDataMessage (const juce::MidiMessage& message, BlockData& block, BlockDataHeader& lastHeader,
                           bool& haveHeader)
{
    BlockDataValues values;
    if (parseBlockDataHeader (message, lastHeader))
    {
        haveHeader = true;
        copyFlags (lastHeader, block);
        return true;
    }
    if (parseBlockDataValues (message, values))
    {
        // A count beyond the values the message holds marks it damaged: the values it lacks
        // would read as zeros into the block.
        const auto* table = SysExLayouts::blockDataValues (DumpWords::modelOf (message));
        // values.count has already been limited by parseBlockDataValues to what the layout can
        // hold; this test compares it with the length of the actual message. A count of 5 with
        // room for only 3 values is refused.
        if (values.count > DumpWords::wordsInside (message, layoutFieldOffset (table, 1), 3))
            return false;
        // Values go after those of earlier messages, so a block may be spread over several value
        // messages.
        for (auto v : values.values)
            block.values.add (v);
        return true;
    }
    // An end message adds nothing but is accepted; a message of any other function makes the whole
    // read fail.
    return isBlockDataEnd (message);
}

bool hasValidChecksum (const juce::uint8* bytes, size_t size)
{
    // The checksum is the byte before the closing F7 and covers everything ahead of it. For 8
    // bytes, bytes 0 to 5 are summed up and compared with byte 6.
    return size >= 8 && bytes[size - 1] == 0xF7 && computeSysExChecksum (bytes, size - 2) == bytes[size - 2];
}
} // namespace

bool buildBlockDataRequest (SysExTransaction& transaction, const BlockData& block, int modelId)
{
    std::vector<juce::uint8> payload (2);
    DumpWords::put (payload, 0, block.blockId, 2);
    DumpWords::frame (transaction.request, BlockDataFunction::request, payload, modelId);
    transaction.setExpectedReplyCount (3);
    return true;
}

bool buildBlockDataHeader (juce::MidiMessage& message, const BlockDataHeader& header, int modelId)
{
    const auto* table = SysExLayouts::blockDataHeader (modelId);
    // The payload size comes from the model's layout, and the flags byte at offset 4 is written
    // only for models before the third generation.
    std::vector<juce::uint8> payload (static_cast<size_t> (layoutPayloadSize (table)));
    DumpWords::put (payload, 0, header.blockId, 2);
    DumpWords::put (payload, 2, header.valueCount, 2);
    if (!isThirdGeneration (modelId))
        DumpWords::put (payload, 4, header.flags, 1);
    return DumpWords::frame (message, BlockDataFunction::header, payload, modelId);
}

bool parseBlockDataHeader (const juce::MidiMessage& message, BlockDataHeader& header)
{
    if (!isSysExFunction (message, BlockDataFunction::header))
        return false;

    header = {};
    const int model = DumpWords::modelOf (message);
    const auto* table = SysExLayouts::blockDataHeader (model);
    header.blockId = static_cast<juce::uint16> (DumpWords::field (message, table, 0));
    header.valueCount = static_cast<juce::uint16> (DumpWords::field (message, table, 1));
    if (!isThirdGeneration (model))
    {
        header.flags = static_cast<juce::uint8> (DumpWords::field (message, table, 2));
        header.flag0 = header.flags & 1;
        header.flag1 = (header.flags >> 1) & 1;
        header.flag2 = (header.flags >> 2) & 1;
        // Bit 3 stays in place and the bits from 4 up move down to start at bit 0. For flags 0x5D,
        // flag0 is 1, flag1 is 0, flag2 is 1, and flagRest is 8 | 5 = 13.
        header.flagRest = static_cast<juce::uint8> ((header.flags & 8) | (header.flags >> 4));
    }
    return true;
}

bool buildBlockDataValues (juce::MidiMessage& message, const BlockDataValues& values, int modelId)
{
    // 0x3FFF (16383) is the largest number that two 7-bit bytes can carry.
    if (values.count < 0 || values.count > 0x3FFF)
        return false;

    // Two bytes of count, then three per value: a count of 2 gives 8 bytes, with the values at
    // offsets 2 and 5.
    std::vector<juce::uint8> payload (2 + 3 * static_cast<size_t> (values.count));
    DumpWords::put (payload, 0, static_cast<juce::uint32> (values.count), 2);
    for (int k = 0; k < values.count; ++k)
        DumpWords::put (payload, static_cast<size_t> (2 + 3 * k), k < values.values.size() ? values.values[k] : 0u, 3);
    return DumpWords::frame (message, BlockDataFunction::values, payload, modelId);
}

bool parseBlockDataValues (const juce::MidiMessage& message, BlockDataValues& values)
{
    if (!isSysExFunction (message, BlockDataFunction::values))
        return false;

    values.values.clearQuick();
    const auto* table = SysExLayouts::blockDataValues (DumpWords::modelOf (message));
    // The count in the message is not trusted as a loop limit; it is cut to the number of
    // three-byte values the layout has room for.
    const int count =
        juce::jmin (static_cast<int> (DumpWords::field (message, table, 0)), DumpWords::capacity (table, 3));
    const int offset = layoutFieldOffset (table, 1);
    values.count = count;
    values.values.ensureStorageAllocated (count);
    // Three septets carry 21 bits, of which the low 16 are kept. Value k starts 3 * k bytes after
    // the first, so the third one is at offset + 6.
    for (int k = 0; k < count; ++k)
        values.values.add (static_cast<juce::uint16> (readSeptetField (message, offset + 3 * k, 3) & 0xFFFF));
    return true;
}

bool buildBlockDataEnd (juce::MidiMessage& message, int modelId)
{
    return DumpWords::frame (message, BlockDataFunction::end, {}, modelId);
}

bool isBlockDataEnd (const juce::MidiMessage& message) { return isSysExFunction (message, BlockDataFunction::end); }

bool readBlockDataReplies (const SysExTransaction& transaction, BlockData& block)
{
    if (!DumpWords::isCompleteRequest (transaction, {BlockDataFunction::request}))
        return false;

    BlockDataHeader header;
    bool haveHeader = false;
    const int replies = transaction.getNumReplies();
    for (int i = 0; i < replies; ++i)
    {
        // A failure stops here, and whatever earlier replies put into the block remains there.
        juce::MidiMessage reply;
        if (!transaction.getReply (i, reply) || !readBlockDataMessage (reply, block, header, haveHeader))
            return false;
    }

    // With no replies there is no header to compare with, so the result is true only if the block
    // holds no values.
    if (replies == 0)
        return block.values.isEmpty();
    // The size includes values that were in the block before the call: 4 left over plus 10 read
    // would not match a header that says 10.
    return haveHeader && header.valueCount == static_cast<juce::uint16> (block.values.size());
}

bool parseBlockDataBlob (const juce::MemoryBlock& blob, BlockData& block)
{
    SysExBlobReader reader;
    // The reader gets a non-null pointer even when the blob has no storage.
    if (!reader.setData (blob.getData() != nullptr ? blob.getData() : "", blob.getSize(),
                         SysExBlobReader::anyMakerModel))
        return false;

    BlockDataHeader header;
    bool haveHeader = false;
    juce::MemoryBlock bytes;
    for (;;)
    {
        bytes.reset();
        if (!reader.readNextMessage (bytes))
            break;

        // Files can be damaged where a device link cannot: check every message's checksum.
        const auto* data = static_cast<const juce::uint8*> (bytes.getData());
        if (bytes.getSize() < 6 || !hasValidChecksum (data, bytes.getSize()))
            return false;

        // juce::MidiMessage copies the bytes, so the buffer can be reused for the next message.
        const juce::MidiMessage message (data, static_cast<int> (bytes.getSize()), 0.0);
        if (!readBlockDataMessage (message, block, header, haveHeader))
            return false;
    }
    // Unlike readBlockDataReplies, a blob without any message fails here, because a header is
    // required.
    return haveHeader && header.valueCount == static_cast<juce::uint16> (block.values.size());
}
