// Block data: request, header/values/end messages, the reply reader and the stored-blob reader.

#include "LinkTestHelpers.h"
#include "link/messages/BlockDataMessages.h"

#include <gtest/gtest.h>

#include <random>

using namespace linktest;

namespace
{
// Kept as bytes: the framework's MidiMessage leaks on move assignment, which vector edits use.
using Messages = std::vector<Bytes>;

// Builds the whole message sequence of a block: header, values, end. An announced count of 0 or
// more replaces the true one in the header, so 11 values with 12 announced make a block that
// contradicts itself; -1 keeps the true count.
Messages makeBlockData (int blockId, const std::vector<juce::uint16>& values, int model, int announced = -1,
                        juce::uint8 flags = 0)
{
    // From model 16 on a message takes 256 values, below that 64. So 300 values need two messages
    // (256 + 44) or five (4 x 64 + 44).
    const int perMessage = model >= 16 ? 256 : 64;
    Messages out;
    juce::MidiMessage m;
    BlockDataHeader header;
    header.blockId = static_cast<juce::uint16> (blockId);
    header.valueCount = static_cast<juce::uint16> (announced >= 0 ? announced : static_cast<int> (values.size()));
    header.flags = flags;
    EXPECT_TRUE (buildBlockDataHeader (m, header, model));
    out.push_back (toBytes (m));
    // With no values the loop does not run, and the block is a header followed directly by the
    // end.
    for (size_t start = 0; start < values.size(); start += static_cast<size_t> (perMessage))
    {
        BlockDataValues chunk;
        chunk.count = static_cast<int> (std::min (static_cast<size_t> (perMessage), values.size() - start));
        for (int k = 0; k < chunk.count; ++k)
            chunk.values.add (values[start + static_cast<size_t> (k)]);
        EXPECT_TRUE (buildBlockDataValues (m, chunk, model));
        out.push_back (toBytes (m));
    }
    EXPECT_TRUE (buildBlockDataEnd (m, model));
    out.push_back (toBytes (m));
    return out;
}

// The generator is seeded with the count, so equal counts give equal values and a failure can be
// repeated.
std::vector<juce::uint16> randomValues (size_t n)
{
    std::mt19937 rng (static_cast<unsigned> (n));
    std::vector<juce::uint16> v (n);
    for (auto& x : v)
        x = static_cast<juce::uint16> (rng());
    return v;
}

// Gives the readers a transaction as it stands once the replies are in. The count is set after
// building the request, because the request puts in a count of its own. The request asks for block
// 58 on model 21 whatever the replies hold.
std::unique_ptr<SysExTransaction> requestWith (const Messages& replies)
{
    auto t = std::make_unique<SysExTransaction> (3000u);
    BlockData block;
    block.blockId = 58;
    buildBlockDataRequest (*t, block, 21);
    t->setExpectedReplyCount (static_cast<int> (replies.size()));
    for (const auto& r : replies)
        t->addReply (toMessage (r));
    return t;
}

// Junk goes before the first message and after each one; left out, the messages simply follow one
// another.
juce::MemoryBlock blobOf (const Messages& messages, const Bytes& junk = {})
{
    juce::MemoryBlock blob (junk.data(), junk.size());
    for (const auto& m : messages)
    {
        blob.append (m.data(), m.size());
        blob.append (junk.data(), junk.size());
    }
    return blob;
}

std::vector<juce::uint16> valuesOf (const BlockData& b)
{
    std::vector<juce::uint16> v;
    for (auto x : b.values)
        v.push_back (static_cast<juce::uint16> (x));
    return v;
}
} // namespace

TEST (BlockDataMessages, RequestAndMessageLayouts)
{
    SysExTransaction t (3000u);
    BlockData block;
    // 300 is 2 x 128 + 44, so it travels as 0x2C, 0x02: seven bits to a byte, low part first.
    block.blockId = 300;
    ASSERT_TRUE (buildBlockDataRequest (t, block, 21));
    EXPECT_EQ (toBytes (t.request), frame (21, 0x1F, {0x2C, 0x02}));
    EXPECT_EQ (t.getExpectedReplyCount(), 3);

    juce::MidiMessage m;
    BlockDataHeader header;
    header.blockId = 300;
    header.valueCount = 12;
    // Set for both headers below, but written for model 5 alone; the message for model 21 ends
    // after the value count.
    header.flags = 0x5B;
    buildBlockDataHeader (m, header, 21);
    EXPECT_EQ (toBytes (m), frame (21, 0x74, {0x2C, 0x02, 12, 0}));
    buildBlockDataHeader (m, header, 5);
    EXPECT_EQ (toBytes (m), frame (5, 0x74, {0x2C, 0x02, 12, 0, 0x5B}));

    BlockDataValues values;
    // Three values are announced and one is added, so the builder fills the other two with zeros.
    // A value takes three bytes of 7, 7 and 2 bits: 0xFFFF becomes 7F 7F 03.
    values.count = 3;
    values.values.add (0xFFFF);
    buildBlockDataValues (m, values, 21);
    EXPECT_EQ (toBytes (m), frame (21, 0x75, {3, 0, 0x7F, 0x7F, 0x03, 0, 0, 0, 0, 0, 0}));

    // One more than the 16383 that fit in two 7-bit bytes, so the builder has to refuse.
    values.count = 0x4000;
    EXPECT_FALSE (buildBlockDataValues (m, values, 21));

    buildBlockDataEnd (m, 21);
    EXPECT_EQ (toBytes (m), frame (21, 0x76));
    EXPECT_TRUE (isBlockDataEnd (m));
    EXPECT_FALSE (isBlockDataEnd (toMessage (frame (21, 0x75))));
}

TEST (BlockDataMessages, OlderHeaderFlags)
{
    BlockDataHeader header;
    ASSERT_TRUE (parseBlockDataHeader (toMessage (frame (5, 0x74, {10, 0, 4, 0, 0x5B})), header));
    EXPECT_EQ (header.blockId, 10);
    EXPECT_EQ (header.valueCount, 4);
    EXPECT_EQ (header.flag0, 1);
    EXPECT_EQ (header.flag1, 1);
    EXPECT_EQ (header.flag2, 0);
    EXPECT_EQ (header.flagRest, 0x0D);

    // The third generation has no flags byte: whatever follows is not read as flags.
    ASSERT_TRUE (parseBlockDataHeader (toMessage (frame (21, 0x74, {10, 0, 4, 0, 0x5B})), header));
    // header still holds 1 and 0x0D from the first parse, so these zeros also show that the parser
    // clears what it does not find.
    EXPECT_EQ (header.flag0, 0);
    EXPECT_EQ (header.flagRest, 0);
}

TEST (BlockDataMessages, RoundTripThroughTheReplyReader)
{
    struct Case
    {
        int model;
        size_t values;
        size_t messages;
    };
    // The last number is the values messages plus header and end: 300 values make 2 + 2 on model
    // 21 and 5 + 2 on model 5, 256 just fill one message, and none leave two messages.
    const Case cases[] = {{21, 300, 4}, {21, 256, 3}, {20, 0, 2}, {5, 300, 7}};
    for (const auto& c : cases)
    {
        const auto values = randomValues (c.values);
        const auto replies = makeBlockData (77, values, c.model);
        ASSERT_EQ (replies.size(), c.messages);
        BlockData block;
        EXPECT_TRUE (readBlockDataReplies (*requestWith (replies), block)) << c.model << " " << c.values;
        // The id comes from the header of the replies; the request had asked for 58.
        EXPECT_EQ (block.blockId, 77);
        EXPECT_EQ (valuesOf (block), values);
    }
}

TEST (BlockDataMessages, ReplyReaderRefusals)
{
    const auto values = randomValues (11);
    auto withStatus = makeBlockData (77, values, 21);
    // Goes in right after the header. A status reply spoils a block, whereas the cabinet dump
    // reader passes over one.
    withStatus.insert (withStatus.begin() + 1, frame (21, 0x64, {0x1F, 0}));
    auto missingEnd = makeBlockData (77, values, 21);
    // Takes the place of the end message, so the number of replies stays right and the function
    // byte is what gives it away.
    missingEnd.back() = frame (21, 0x77, {1, 1, 0, 0, 0});

    struct Case
    {
        const char* name;
        Messages replies;
    };
    const Case cases[] = {
        {"12 announced, 11 sent", makeBlockData (77, values, 21, 12)},
        {"a status reply among them", withStatus},
        {"another function instead of the end", missingEnd},
    };
    for (const auto& c : cases)
    {
        BlockData block;
        EXPECT_FALSE (readBlockDataReplies (*requestWith (c.replies), block)) << c.name;
    }

    // No replies at all: true only for an empty record.
    auto empty = requestWith ({});
    empty->setExpectedReplyCount (0);
    BlockData block;
    EXPECT_TRUE (readBlockDataReplies (*empty, block));
    // With one value in the record the same empty transaction is refused, so the outcome here
    // depends on the record passed in.
    block.values.add (1);
    EXPECT_FALSE (readBlockDataReplies (*empty, block));
}

TEST (BlockDataMessages, ValueCountIsBoundedByTheGeneration)
{
    BlockDataValues values;
    // 7F 7F announces 16383 values. The parser cuts that to 256, or 64 for model 5, and reads
    // zeros past the end of the payload. It is lenient by itself; the block readers are the ones
    // that refuse short messages.
    ASSERT_TRUE (parseBlockDataValues (toMessage (frame (21, 0x75, {0x7F, 0x7F, 9, 0, 0})), values));
    EXPECT_EQ (values.count, 256);
    EXPECT_EQ (values.values[0], 9);
    EXPECT_EQ (values.values[255], 0);
    ASSERT_TRUE (parseBlockDataValues (toMessage (frame (5, 0x75, {0x7F, 0x7F})), values));
    EXPECT_EQ (values.count, 64);
}

TEST (BlockDataMessages, StoredBlobs)
{
    const auto values = randomValues (300);
    const auto messages = makeBlockData (58, values, 21);
    // None of these bytes is 0xF0, so none can pass for the start of a message.
    const Bytes junk{0x01, 0x02, 0x7F};

    auto corrupted = blobOf (messages);
    // The header takes 12 bytes, and the next message has 6 bytes before its payload and 2 of
    // count, so byte 20 is the low byte of the first value. It stays below 0x80: framing and
    // counts still hold, and only a check over the message's bytes can notice.
    static_cast<juce::uint8*> (corrupted.getData())[20] ^= 0x01; // inside the first values message

    auto withPreset = messages;
    // Lands between the two values messages, where the block is begun but not finished.
    withPreset.insert (withPreset.begin() + 2, frame (21, 0x77, {1, 1, 0, 0, 0}));

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        bool expected;
    };
    const Case cases[] = {
        {"plain", blobOf (messages), true},
        {"junk before and between", blobOf (messages, junk), true},
        {"a preset header in between", blobOf (withPreset), false},
        {"a flipped bit", corrupted, false},
        {"count does not match", blobOf (makeBlockData (58, values, 21, 299)), false},
        {"empty", juce::MemoryBlock(), false},
    };
    for (const auto& c : cases)
    {
        BlockData block;
        EXPECT_EQ (parseBlockDataBlob (c.blob, block), c.expected) << c.name;
        // What a refused blob leaves in block is not looked at.
        if (c.expected)
        {
            EXPECT_EQ (block.blockId, 58);
            EXPECT_EQ (valuesOf (block), values);
        }
    }
}

// A values message announcing more values than it holds is damaged: the block is refused,
// from the device and from a file, rather than read with zeros for the missing values.
TEST (BlockDataMessages, AValuesMessageHoldingFewerValuesThanItAnnouncesIsRefused)
{
    struct Case
    {
        int announced, held;
        bool accepted;
    };
    for (const auto& c : {Case{2, 2, true}, Case{3, 2, false}, Case{1, 0, false}})
    {
        SCOPED_TRACE (juce::String (c.announced) + " announced, " + juce::String (c.held) + " held");
        // The count takes two bytes, low part first, and a value three. With the small numbers
        // used here the upper bytes are all zero.
        Bytes payload{static_cast<juce::uint8> (c.announced), 0};
        for (int k = 0; k < c.held; ++k)
            payload.insert (payload.end(), {static_cast<juce::uint8> (10 + k), 0, 0});
        juce::MidiMessage header, end;
        BlockDataHeader h;
        h.blockId = 58;
        // Header and values message announce the same number, so the values actually held are the
        // one thing that can disagree.
        h.valueCount = static_cast<juce::uint16> (c.announced);
        ASSERT_TRUE (buildBlockDataHeader (header, h, 21));
        ASSERT_TRUE (buildBlockDataEnd (end, 21));
        const Messages replies{toBytes (header), frame (21, 0x75, payload), toBytes (end)};

        BlockData fromDevice;
        EXPECT_EQ (readBlockDataReplies (*requestWith (replies), fromDevice), c.accepted);
        // The same three messages end to end are what a file holds, so both readers judge
        // identical bytes.
        Bytes file;
        for (const auto& m : replies)
            file.insert (file.end(), m.begin(), m.end());
        BlockData fromFile;
        EXPECT_EQ (parseBlockDataBlob (juce::MemoryBlock (file.data(), file.size()), fromFile), c.accepted);
    }
}
