// Framing, checksums, septet fields, pattern search and blob splitting/walking.

#include "LinkTestHelpers.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/wire/SysExBlobReader.h"
#include "link/wire/SysExFraming.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace linktest;

TEST (SysExFraming, EmptyPayloadIsEightBytesWithHeaderChecksum)
{
    juce::MidiMessage m;
    // Eight is the six header bytes (F0 00 5E 21, model, function) plus the checksum and F7.
    EXPECT_EQ (buildSysExMessage (m, 0x08, nullptr, 0, 21), 8);
    EXPECT_EQ (toBytes (m), frame (21, 0x08));
    // The checksum of the six header bytes: F0^00^5E^21^15^08 = 0x92, bit 7 cleared.
    EXPECT_EQ (m.getRawData()[6], 0x12);

    // A null payload ignores the length.
    EXPECT_EQ (buildSysExMessage (m, 0x08, nullptr, 500, 21), 8);
    EXPECT_EQ (toBytes (m), frame (21, 0x08));
}

TEST (SysExFraming, PayloadIsFramedAndChecksummed)
{
    const Bytes payload{0x01, 0x7F, 0x33, 0x00, 0x40};
    juce::MidiMessage m;
    EXPECT_EQ (buildSysExMessage (m, 0x77, payload.data(), 5, 16), 13);
    // The checksum covers header and payload: the header XORs to E8 and the payload to 0D, so E5
    // with bit 7 cleared leaves 65.
    EXPECT_EQ (toBytes (m), frame (16, 0x77, payload));
}

TEST (SysExFraming, AppendChecksum)
{
    juce::MemoryBlock empty;
    // The second argument is the length so far, where the checksum goes; the result is the length
    // including checksum and F7. With nothing to sum, the checksum is 0.
    EXPECT_EQ (appendSysExChecksum (empty, 0), 2u);
    EXPECT_EQ (toBytes (empty), (Bytes{0x00, 0xF7}));

    juce::MemoryBlock block;
    writeSysExHeader (block, 0x1F, 21);
    writeSeptetField (block, 6, 300, 2);
    EXPECT_EQ (appendSysExChecksum (block, 8), 10u);
    EXPECT_EQ (toBytes (block), frame (21, 0x1F, {0x2C, 0x02}));
}

TEST (SysExFraming, ChecksumEqualsPlainXorAtEveryLength)
{
    std::mt19937 rng (7);
    std::vector<juce::uint8> data (257);
    for (auto& b : data)
        b = static_cast<juce::uint8> (rng());

    // Each length is tried, so leftovers of any word-wise summing would show. The random bytes use
    // bit 7 as well, which the checksum has to drop.
    for (size_t n = 0; n <= data.size(); ++n)
    {
        juce::uint8 plain = 0;
        for (size_t i = 0; i < n; ++i)
            plain ^= data[i];
        ASSERT_EQ (computeSysExChecksum (data.data(), n), plain & 0x7F) << n;
    }
    EXPECT_EQ (computeSysExChecksum (nullptr, 10), 0);
}

TEST (SysExFraming, XorSums)
{
    const juce::uint16 w16[] = {0x1234, 0xFFFF, 0x0F0F};
    const juce::uint32 w32[] = {0xDEADBEEF, 0x01020304, 0xFFFFFFFF};
    // These sums keep their full width; bit 7 is not cleared as it is in the message checksum.
    EXPECT_EQ (xorWords16 (w16, 3), 0x1234 ^ 0xFFFF ^ 0x0F0F);
    EXPECT_EQ (xorWords32 (w32, 3), 0xDEADBEEFu ^ 0x01020304u ^ 0xFFFFFFFFu);
    EXPECT_EQ (xorWords16 (nullptr, 3), 0);
    EXPECT_EQ (xorWords32 (w32, 0), 0u);
}

TEST (SysExFraming, Crc16MatchesXmodemCheckValues)
{
    const char* check = "123456789";
    EXPECT_EQ (updateCrc16 (0, check, 9), 0x31C3);
    // Start value is the caller's; 0xFFFF gives CRC-16/CCITT-FALSE.
    EXPECT_EQ (updateCrc16 (0xFFFF, check, 9), 0x29B1);
    // Feeding in pieces gives the same result as in one go.
    EXPECT_EQ (updateCrc16 (updateCrc16 (0, check, 4), check + 4, 5), 0x31C3);
    // A length of zero or less hands back the start value, so an empty piece cannot disturb a
    // running sum.
    EXPECT_EQ (updateCrc16 (0x1234, check, 0), 0x1234);
    EXPECT_EQ (updateCrc16 (0x1234, check, -5), 0x1234);
    const juce::uint8 a = 'A';
    EXPECT_EQ (updateCrc16 (0, &a, 1), 0x58E5);
}

TEST (SysExFraming, SeptetFieldRoundTripEveryWidth)
{
    std::mt19937 rng (1234);
    for (int width = 1; width <= 5; ++width)
    {
        // Five septets could hold 35 bits but the value has 32, so width 5 is capped at 2^32.
        // Width 2 allows values below 16384.
        const juce::uint64 limit = width == 5 ? 0x100000000ull : (1ull << (7 * width));
        for (int trial = 0; trial < 500; ++trial)
        {
            const auto value = static_cast<juce::uint32> (((static_cast<juce::uint64> (rng()) << 32) | rng()) % limit);
            juce::MemoryBlock block;
            writeSysExHeader (block, 1, 21);
            writeSeptetField (block, 6, value, width);
            const auto len = appendSysExChecksum (block, static_cast<size_t> (6 + width));
            ASSERT_EQ (len, static_cast<size_t> (8 + width));
            // Inside a SysEx message a byte of 0x80 or more would be read as a status byte, so
            // each septet must keep bit 7 clear.
            for (int i = 0; i < width; ++i)
                ASSERT_LT (static_cast<const juce::uint8*> (block.getData())[6 + i], 0x80);
            const juce::MidiMessage m (block.getData(), static_cast<int> (block.getSize()), 0.0);
            ASSERT_EQ (readSeptetField (m, 6, width), value) << "width " << width;
        }
    }
}

TEST (SysExFraming, SeptetFieldEdges)
{
    // 300 is 2C 02; bit 7 of either byte is ignored when reading.
    for (const auto& bytes : {Bytes{0x2C, 0x02}, Bytes{0xAC, 0x02}, Bytes{0x2C, 0x82}})
    {
        const auto m = toMessage (concat ({{0xF0, 0, 0x5E, 0x21, 21, 1}, bytes}));
        EXPECT_EQ (readSeptetField (m, 6, 2), 300u);
    }

    // A field ending exactly at the end reads; one more byte gives 0.
    const auto m = toMessage ({0xF0, 0, 0x5E, 0x21, 21, 1, 0x05, 0x01});
    // 05 01 is 5 + 1 * 128 = 0x85. The message has 8 bytes, so a two-byte field fits at 6, while
    // one at 7 would need byte 8. The 0 returned then cannot be told from a stored 0.
    EXPECT_EQ (readSeptetField (m, 6, 2), 0x85u);
    EXPECT_EQ (readSeptetField (m, 7, 2), 0u);
    EXPECT_EQ (readSeptetField (m, -1, -1), 0u);
    EXPECT_EQ (readSeptetField (nullptr, 0, 0, 1), 0u);

    // More than five septets: only five exist in a 32-bit value, the rest write nothing.
    juce::MemoryBlock block;
    writeSeptetField (block, 2, 0xFFFFFFFF, 9);
    // Four septets take 28 bits and the remaining 4 bits give 0F. Writing at position 2 grows the
    // block to 7 bytes and fills the gap with zeros.
    EXPECT_EQ (toBytes (block), (Bytes{0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F}));
    // A negative position or a width of 0 writes nothing and does not grow the block.
    writeSeptetField (block, -3, 1, 2);
    writeSeptetField (block, 0, 1, 0);
    EXPECT_EQ (block.getSize(), 7u);
}

TEST (SysExFraming, HeaderReaders)
{
    // 0xAA is a marker that no successful read here returns, so finding it again proves that a
    // failed read leaves the output alone.
    juce::uint8 value = 0xAA;
    EXPECT_TRUE (readModelId (toMessage (frame (21, 0x47)), value));
    EXPECT_EQ (value, 21);

    value = 0xAA;
    EXPECT_FALSE (readModelId (toMessage ({0xF0, 0x00, 0x5F, 0x21, 21, 1, 0, 0xF7}), value));
    EXPECT_FALSE (readModelId (toMessage ({0xF0, 0x00, 0x5E, 0x21, 21}), value));
    EXPECT_EQ (value, 0xAA);

    const auto msg = frame (18, 0x74);
    juce::MemoryBlock block (msg.data(), msg.size());
    EXPECT_TRUE (readBlockModelId (block, value));
    EXPECT_EQ (value, 18);
    EXPECT_TRUE (readBlockFunctionId (block, value));
    EXPECT_EQ (value, 0x74);
    // Five bytes end just before the function byte at index 5.
    EXPECT_FALSE (readBlockFunctionId (juce::MemoryBlock (msg.data(), 5), value));
}

TEST (SysExFraming, PatternSearch)
{
    // The pattern 1 2 1 2 3 matches four bytes from index 0 and fails on the 1 at index 4. The
    // table keeps the last two matched bytes as a new start, so the search goes on from there and
    // finds index 2. The pattern 1 2 3 stands at 4 and at 8, and the first is reported.
    const Bytes data{1, 2, 1, 2, 1, 2, 3, 9, 1, 2, 3};
    struct Case
    {
        Bytes pattern;
        juce::int64 expected;
    };
    const Case cases[] = {
        {{1, 2, 1, 2, 3}, 2}, // needs the prefix-table fall back
        {{1, 2, 3}, 4},       {{9}, 7}, {{3, 9, 1, 2, 3}, 6}, {{2, 3, 4}, -1}, {{}, -1}, {Bytes (12, 1), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (findBytePattern (data.data(), static_cast<juce::int64> (data.size()), c.pattern.data(),
                                    static_cast<int> (c.pattern.size())),
                   c.expected);

    EXPECT_EQ (findBytePattern (nullptr, 4, data.data(), 1), -1);
    EXPECT_EQ (findBytePattern (data.data(), 4, nullptr, 1), -1);

    int table[7];
    const juce::uint8 pattern[] = {'a', 'b', 'a', 'b', 'a', 'c', 'a'};
    buildKmpTable (pattern, table, 7);
    // Entry i is the length of the longest proper prefix that also ends at i: ababa gives 3 for
    // aba, the c drops it to 0, and the last a gives 1.
    EXPECT_EQ (std::vector<int> (table, table + 7), (std::vector<int>{0, 0, 1, 2, 3, 0, 1}));
}

TEST (SysExFraming, SplitBlobIntoPieces)
{
    const Bytes garbage{0x11, 0x22, 0xF7};
    const auto first = frame (21, 0x78, {1, 2, 3});
    const auto second = frame (21, 0x79, {4});
    const auto other = frame (20, 0x78, {5});

    struct Case
    {
        const char* name;
        Bytes blob;
        int function;
        std::vector<Bytes> expected;
    };
    // A piece starts at a header that fits both model and function and runs up to the next such
    // header. Bytes ahead of the first one form their own piece, so nothing is dropped: the pieces
    // joined give the blob again. 255 lets any function through.
    const Case cases[] = {
        {"garbage, two messages", concat ({garbage, first, second}), 255, {garbage, first, second}},
        {"empty blob", {}, 255, {}},
        {"no header at all", garbage, 255, {garbage}},
        {"function filter keeps the other function inside the piece",
         concat ({first, second, first}),
         0x78,
         {concat ({first, second}), first}},
        {"other model stays glued to the previous piece", concat ({first, other}), 255, {concat ({first, other})}},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock blob (c.blob.data(), c.blob.size());
        std::vector<std::unique_ptr<juce::MemoryBlock>> pieces;
        splitSysExBlob (blob, c.function, 21, pieces);
        std::vector<Bytes> got;
        for (auto& p : pieces)
            got.push_back (toBytes (*p));
        EXPECT_EQ (got, c.expected) << c.name;
    }
}

namespace
{
// A filter of 255 takes any SysEx, 254 any model of this maker, and other values one model id.
struct ReaderCase
{
    const char* name;
    Bytes blob;
    int filter;
    juce::uint32 expectedCount;
    std::vector<Bytes> expectedMessages;
};

std::vector<Bytes> readAll (SysExBlobReader& reader)
{
    std::vector<Bytes> out;
    juce::MemoryBlock m;
    while (reader.readNextMessage (m))
    {
        out.push_back (toBytes (m));
        // readNextMessage appends to the block, so without this reset each entry would also hold
        // the messages before it.
        m.reset();
        // Ends the walk if the reader stops moving forward, so that the test fails instead of
        // hanging.
        if (out.size() > 1000)
            break;
    }
    return out;
}
} // namespace

TEST (SysExBlobReader, WalksTheMessagesItsFilterAccepts)
{
    const auto m21 = frame (21, 0x78, {1, 2, 3});
    const auto m20 = frame (20, 0x78, {4, 5});
    const auto foreign = Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7};
    const Bytes junk{0x01, 0x02, 0x7F};
    const Bytes bareHeader{0xF0, 0x00, 0x5E, 0x21, 21};
    // Without F7 the next header has to mark the end, even one whose model the filter refuses.
    const Bytes cutShort{0xF0, 0x00, 0x5E, 0x21, 21, 0x78, 0x01, 0x02};

    const ReaderCase cases[] = {
        {"any maker model counts both", concat ({m21, m20}), 254, 2, {m21, m20}},
        {"one model counts and returns only its own", concat ({m21, m20}), 21, 1, {m21}},
        {"any SysEx includes foreign messages", concat ({foreign, m21}), 255, 2, {foreign, m21}},
        {"junk before, between and after is skipped", concat ({junk, m21, junk, m21, junk}), 21, 2, {m21, m21}},
        {"junk between accepted headers is not glued on", concat ({m21, junk, m21}), 21, 2, {m21, m21}},
        {"another model between accepted headers is not glued on", concat ({m21, m20, m21}), 21, 2, {m21, m21}},
        {"a message without F7 stops where the next starts", concat ({cutShort, m20, m21}), 21, 2, {cutShort, m21}},
        {"a bare trailing header is returned but not counted", concat ({m21, bareHeader}), 21, 1, {m21, bareHeader}},
        {"header cut at the end of the data", concat ({m21, Bytes{0xF0, 0x00, 0x5E}}), 254, 1, {m21}},
        {"nothing but junk", junk, 255, 0, {}},
    };

    for (const auto& c : cases)
    {
        SysExBlobReader reader;
        ASSERT_TRUE (reader.setData (c.blob.data(), c.blob.size(), c.filter)) << c.name;
        // The count has to be right before any message is read.
        EXPECT_EQ (reader.getMessageCount(), c.expectedCount) << c.name;
        EXPECT_EQ (reader.countMessages(), c.expectedCount) << c.name;
        EXPECT_EQ (readAll (reader), c.expectedMessages) << c.name;
        EXPECT_EQ (reader.getReadPosition(), reader.getDataSize()) << c.name;

        reader.rewind();
        EXPECT_EQ (readAll (reader).size(), c.expectedMessages.size()) << c.name;
    }
}

TEST (SysExBlobReader, ReadPositionReachesTheEndWithTheLastMessage)
{
    const auto m = frame (21, 0x79, {7});
    const auto blob = concat ({m, m, Bytes{0x01, 0x02}});
    SysExBlobReader reader;
    ASSERT_TRUE (reader.setData (blob.data(), blob.size(), 21));

    juce::MemoryBlock out;
    ASSERT_TRUE (reader.readNextMessage (out));
    EXPECT_EQ (reader.getReadPosition(), m.size());
    ASSERT_TRUE (reader.readNextMessage (out));
    // Each frame has 9 bytes. The position is 9 after the first and 20, not 18, after the second,
    // because the two junk bytes are passed over at once. Position equal to size therefore means
    // that no message is left.
    EXPECT_EQ (reader.getReadPosition(), blob.size());
    EXPECT_FALSE (reader.readNextMessage (out));
    EXPECT_EQ (toBytes (out), concat ({m, m})); // appended, in order
}

TEST (SysExBlobReader, RefusesNullAndEmpty)
{
    SysExBlobReader reader;
    EXPECT_FALSE (reader.setData (nullptr, 10, 21));
    juce::MemoryBlock out;
    EXPECT_FALSE (reader.readNextMessage (out));

    const juce::uint8 none = 0;
    // A valid pointer with length 0 is accepted as empty data, whereas null is refused even with a
    // length.
    EXPECT_TRUE (reader.setData (&none, 0, 21));
    EXPECT_EQ (reader.getMessageCount(), 0u);
    EXPECT_FALSE (reader.readNextMessage (out));
    EXPECT_EQ (out.getSize(), 0u);
}

// The finder sets the model on its own thread; what another thread builds next is framed for
// that model.
TEST (SysExFraming, AModelSetOnAnotherThreadFramesWhatIsBuiltNext)
{
    // The current model is shared by the whole program, so it is put back at the end; later tests
    // would otherwise start with 20.
    const auto saved = getCurrentModelId();
    // The two events make the threads take turns: set hands over a stored model, built hands the
    // turn back once a message is framed. Without built, the finder could replace a model before
    // it was used.
    juce::WaitableEvent set, built;
    std::atomic<bool> done{false};
    std::thread finder (
        [&]
        {
            for (juce::uint8 model : {20, 21, 20})
            {
                currentModelId.store (model);
                set.signal();
                built.wait (-1);
            }
            // The flag must be set before the last signal, or the woken loop could miss it and
            // build a fourth message.
            done = true;
            set.signal();
        });
    std::vector<int> framed;
    for (;;)
    {
        // The limit of ten seconds turns a lost signal into a failure instead of an endless wait.
        ASSERT_TRUE (set.wait (10000));
        if (done.load())
            break;
        juce::MidiMessage query;
        ASSERT_TRUE (buildVersionQuery (query));
        framed.push_back (query.getRawData()[4]);
        built.signal();
    }
    // The thread uses the events and the flag by reference, so it has to end before they go out of
    // scope.
    finder.join();
    currentModelId.store (saved);
    EXPECT_EQ (framed, (std::vector<int>{20, 21, 20}));
}
