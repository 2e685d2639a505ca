// Preset requests and dumps: build and parse per generation, and the reader of a request's replies.

#include "DumpFixtures.h"
#include "LinkTestHelpers.h"
#include "link/messages/PresetDumpMessages.h"

#include <gtest/gtest.h>

#include <random>

using namespace linktest;

namespace
{
// Seeding the generator explicitly makes the words the same on each run, so a failing case can be
// repeated. With n of 0 the vector is empty, which the dump without data messages relies on.
std::vector<juce::uint16> randomWords (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::vector<juce::uint16> w (n);
    for (auto& x : w)
        x = static_cast<juce::uint16> (rng());
    return w;
}

// Builds a transaction as if the device had already answered: a preset request for the model, then
// the given messages added as its replies in order. The reader can be tested this way with no link
// or device running.
std::unique_ptr<SysExTransaction> requestWithReplies (const Messages& replies, int model)
{
    auto t = std::make_unique<SysExTransaction> (3000u);
    buildPresetRequest (*t, {}, model);
    // Replaces the count that buildPresetRequest set for a full dump. A 2500-word dump for model
    // 21 has 5 messages, not 6, and the damaged dumps vary too; matching the count to the list
    // makes the reader judge the contents.
    t->setExpectedReplyCount (static_cast<int> (replies.size()));
    for (const auto& r : replies)
        t->addReply (toMessage (r));
    return t;
}

} // namespace

TEST (PresetDumpMessages, RequestsAndReplyCounts)
{
    SysExTransaction t (3000u);
    EXPECT_TRUE (buildPresetRequest (t, {2, 5, 1}, 21));
    EXPECT_EQ (toBytes (t.request), frame (21, 0x03, {2, 5, 1}));
    EXPECT_EQ (t.getExpectedReplyCount(), 6);

    // The same transaction is built again, so both the request bytes and the expected count must
    // be replaced. For model 6 the third value is left out of the request.
    EXPECT_TRUE (buildPresetRequest (t, {2, 5, 1}, 6));
    EXPECT_EQ (toBytes (t.request), frame (6, 0x03, {2, 5}));
    EXPECT_EQ (t.getExpectedReplyCount(), 66);

    // A count is the data messages of a full dump plus header and footer. For model 21, 4096 words
    // at 1024 a message give 4 + 2 = 6; for model 6, at 64 a message, 64 + 2 = 66. Models without
    // a known count give -1.
    const std::pair<int, int> counts[] = {{3, 34},  {5, 34},  {10, 34}, {6, 66}, {7, 66}, {8, 66}, {16, 18},
                                          {17, 10}, {18, 10}, {20, 6},  {21, 6}, {9, -1}, {0, -1}};
    for (auto [model, count] : counts)
        EXPECT_EQ (presetDumpReplyCount (model), count) << model;

    EXPECT_TRUE (buildBundleRequest (t, 21));
    EXPECT_EQ (toBytes (t.request), frame (21, 0x46, {0x7F, 0x7F}));

    std::array<juce::uint8, 2> bundle{};
    EXPECT_TRUE (parseBundleHeader (toMessage (frame (21, 0x46, {0x05, 0x01})), bundle));
    EXPECT_EQ (bundle, (std::array<juce::uint8, 2>{5, 1}));
    // The payload is the same as above, so only the function byte 0x47 can cause the refusal.
    EXPECT_FALSE (parseBundleHeader (toMessage (frame (21, 0x47, {0x05, 0x01})), bundle));
}

TEST (PresetDumpMessages, MessageSizesPerGeneration)
{
    PresetDumpHeader header{1, 2, 2500};
    juce::MidiMessage m;
    buildPresetDumpHeader (m, header, 21);
    EXPECT_EQ (m.getRawDataSize(), 13);
    // The word count travels as three 7-bit bytes, lowest first: 2500 = 19 * 128 + 68, hence 0x44,
    // 0x13, 0x00.
    EXPECT_EQ (toBytes (m), frame (21, 0x77, {1, 2, 0x44, 0x13, 0x00}));
    buildPresetDumpHeader (m, header, 5);
    EXPECT_EQ (m.getRawDataSize(), 12);

    WordChunk three;
    three.count = 3;
    const juce::uint16 w[] = {0xFFFF, 1, 0x4000};
    three.words.append (w, sizeof (w));
    ASSERT_TRUE (buildPresetDumpData (m, three, 21));
    // Three words still fill a whole message: 6 leading bytes, 2 for the count, 1024 * 3 for the
    // words and 2 closing bytes make 3082. For model 8, 64 words give 6 + 2 + 192 + 2 = 202.
    EXPECT_EQ (m.getRawDataSize(), 3082);
    const auto bytes = toBytes (m);
    // Each word takes three bytes of 7, 7 and 2 bits, lowest first: 0xFFFF becomes 7F 7F 03 and
    // 0x4000 becomes 00 00 01. The leading 3, 0 is the count of words in use, which tells them
    // from the padding.
    EXPECT_EQ (Bytes (bytes.begin() + 6, bytes.begin() + 17), (Bytes{3, 0, 0x7F, 0x7F, 0x03, 1, 0, 0, 0, 0, 0x01}));
    ASSERT_TRUE (buildPresetDumpData (m, three, 8));
    EXPECT_EQ (m.getRawDataSize(), 202);
}

TEST (PresetDumpMessages, ChunkTooLongForTheGenerationIsRefused)
{
    WordChunk chunk;
    chunk.count = 65;
    chunk.words.setSize (130, true);
    // Starts out holding another valid message, so that the check after the refusal can show the
    // output was left alone.
    juce::MidiMessage m = toMessage (frame (21, 0x08));
    EXPECT_FALSE (buildPresetDumpData (m, chunk, 6));
    EXPECT_EQ (toBytes (m), frame (21, 0x08));
    // 65 words are one over the limit of 64 for model 6 but well within the 1024 of model 21.
    EXPECT_TRUE (buildPresetDumpData (m, chunk, 21));

    chunk.count = 1025;
    chunk.words.setSize (2050, true);
    EXPECT_FALSE (buildPresetDumpData (m, chunk, 21));
}

TEST (PresetDumpMessages, DumpRoundTripPerGeneration)
{
    struct Case
    {
        int model;
        size_t words;
        size_t messages;
    };
    // The message count is the words divided by the chunk size, rounded up, plus header and
    // footer: 2500 words for model 21 need 3 + 2 = 5. An empty dump is just header and footer, 2
    // messages.
    const Case cases[] = {{21, 4096, 6}, {21, 2500, 5}, {16, 1, 3}, {6, 2048, 34}, {3, 0, 2}};
    for (const auto& c : cases)
    {
        const auto words = randomWords (c.words, static_cast<unsigned> (c.words + c.model));
        const auto replies = makePresetDump (words, c.model, 3, 7);
        ASSERT_EQ (replies.size(), c.messages) << c.model;
        if (c.model == 21 && c.words == 4096)
        {
            for (size_t i = 1; i + 1 < replies.size(); ++i)
                EXPECT_EQ (replies[i].size(), 3082u);
        }

        PresetDumpData dump;
        EXPECT_TRUE (readPresetDumpReplies (*requestWithReplies (replies, c.model), dump)) << c.model << " " << c.words;
        EXPECT_EQ (dump.bank, 3);
        EXPECT_EQ (dump.slot, 7);
        EXPECT_EQ (wordsOf<juce::uint16> (dump.words), words);
    }
}

TEST (PresetDumpMessages, ReaderRefusesDamagedDumps)
{
    const auto words = randomWords (2500, 9);
    const auto good = makePresetDump (words, 21);

    juce::MidiMessage m;
    // Copies the good dump and swaps only its last message, so header and data stay intact and the
    // footer value alone decides the outcome.
    auto withFooter = [&] (juce::uint16 value)
    {
        auto r = good;
        buildPresetDumpFooter (m, value, 21);
        r.back() = toBytes (m);
        return r;
    };
    // The footer value is the XOR of all words, so flipping its lowest bit below gives the
    // smallest possible mismatch.
    juce::uint16 check = 0;
    for (auto w : words)
        check ^= w;

    // A last chunk whose words XOR to 0: dropping it keeps the footer right, but not the count.
    auto zeroXor = std::vector<juce::uint16> (1024 * 2, 0x1234);
    // The 2048 equal words cancel out in pairs, and so do the two 0x5555 words that form the third
    // chunk.
    zeroXor.resize (2048 + 2, 0x5555);
    const auto zeroXorDump = makePresetDump (zeroXor, 21);
    auto truncated = zeroXorDump;
    // The last element is the footer, so this removes the final data message: the header still
    // announces 2050 words while 2048 remain.
    truncated.erase (truncated.end() - 2);

    auto extra = good;
    extra.insert (extra.end() - 1, good[1]);
    auto missing = good;
    missing.erase (missing.begin() + 2);
    auto withStatus = good;
    withStatus.insert (withStatus.begin() + 1, frame (21, 0x64, {0x03, 0}));
    auto headerless = good;
    headerless.erase (headerless.begin());
    auto afterFooter = good;
    afterFooter.push_back (good[1]);

    struct Case
    {
        const char* name;
        Messages replies;
        bool expected;
    };
    const Case cases[] = {
        {"good", good, true},
        {"footer one bit off", withFooter (static_cast<juce::uint16> (check ^ 1)), false},
        {"truncated, missing words XOR to 0", truncated, false},
        {"extra data message", extra, false},
        {"missing data message", missing, false},
        {"status reply among the replies", withStatus, false},
        {"no header", headerless, false},
        {"data after the footer", afterFooter, false},
    };
    for (const auto& c : cases)
    {
        PresetDumpData dump;
        EXPECT_EQ (readPresetDumpReplies (*requestWithReplies (c.replies, 21), dump), c.expected) << c.name;
    }

    // Not a preset request, or not complete.
    auto t = requestWithReplies (good, 21);
    // Only 5 replies are held, so the transaction is still waiting although its dump is whole.
    t->setExpectedReplyCount (7);
    PresetDumpData dump;
    EXPECT_FALSE (readPresetDumpReplies (*t, dump));
    SysExTransaction other (3000u);
    buildBundleRequest (other, 21);
    // With no replies expected, the refusal does not hang on an unmet reply count.
    other.setExpectedReplyCount (0);
    EXPECT_FALSE (readPresetDumpReplies (other, dump));
}

TEST (PresetDumpMessages, ParsingIsBoundedByTheMessage)
{
    // A count of 16383 in a short message: limited to what the generation holds, missing words 0.
    WordChunk chunk;
    ASSERT_TRUE (parsePresetDumpData (toMessage (frame (21, 0x78, {0x7F, 0x7F, 0x05, 0, 0})), chunk));
    EXPECT_EQ (chunk.count, 1024);
    EXPECT_EQ (wordsOf<juce::uint16> (chunk.words)[0], 5);
    // The two closing bytes of the frame follow the only word directly; they must not be read as
    // part of a second one.
    EXPECT_EQ (wordsOf<juce::uint16> (chunk.words)[1], 0);

    // The nines are markers: a refused parse has to leave them, a successful one has to overwrite
    // them.
    PresetDumpHeader header{9, 9, 9};
    EXPECT_FALSE (parsePresetDumpHeader (toMessage (frame (21, 0x78)), header));
    EXPECT_EQ (header.bank, 9);
    // Written out by hand because frame() would add closing bytes. The message ends after the
    // bank, so the word count reads as 0 and not as the earlier 9.
    EXPECT_TRUE (parsePresetDumpHeader (toMessage ({0xF0, 0, 0x5E, 0x21, 21, 0x77, 4}), header));
    EXPECT_EQ (header.bank, 4);
    EXPECT_EQ (header.wordCount, 0);
}

TEST (PresetDumpMessages, HeaderBankRewrite)
{
    juce::MidiMessage m;
    buildPresetDumpHeader (m, {1, 2, 300}, 21);
    juce::MemoryBlock block (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
    ASSERT_TRUE (setPresetDumpHeaderBank (block));
    buildPresetDumpHeader (m, {0x7F, 2, 300}, 21);
    // Comparing with a header freshly built for bank 0x7F covers the whole message, so a checksum
    // not updated along with the bank would show here.
    EXPECT_EQ (toBytes (block), toBytes (m));

    buildPresetDumpHeader (m, {1, 2, 300}, 7);
    juce::MemoryBlock older (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
    ASSERT_TRUE (setPresetDumpHeaderBank (older));
    buildPresetDumpHeader (m, {0x7F, 2, 300}, 7);
    EXPECT_EQ (toBytes (older), toBytes (m));

    // Too short for its own checksum, or not a header: untouched.
    juce::MemoryBlock cut (block.getData(), 11);
    // 11 of the 13 bytes remain: the payload is complete, but both closing bytes are gone.
    EXPECT_FALSE (setPresetDumpHeaderBank (cut));
    const auto whole = toBytes (block);
    EXPECT_EQ (toBytes (cut), Bytes (whole.begin(), whole.begin() + 11));
    const auto footer = frame (21, 0x79, {0, 0, 0});
    juce::MemoryBlock notHeader (footer.data(), footer.size());
    EXPECT_FALSE (setPresetDumpHeaderBank (notHeader));
}

TEST (PresetDumpMessages, SplitPresetNumber)
{
    int bank = -1, slot = -1;
    // A preset number counts through banks of 128 slots: 130 = 1 * 128 + 2. A negative number is
    // refused and leaves the outputs as they were.
    EXPECT_TRUE (splitPresetNumber (130, bank, slot));
    EXPECT_EQ (bank, 1);
    EXPECT_EQ (slot, 2);
    EXPECT_FALSE (splitPresetNumber (-1, bank, slot));
    EXPECT_EQ (bank, 1);
}

// A data message announcing more words than it holds is damaged: read alone its missing
// words are 0, but a dump built from it is refused rather than taken with zeros in it, even
// when its header's count and its footer (zeros change no XOR) agree.
TEST (PresetDumpMessages, ADumpWhoseDataMessageHoldsFewerWordsThanItAnnouncesIsRefused)
{
    struct Case
    {
        int announced, held;
        bool accepted;
    };
    // The accepted cases announce exactly what they hold, including nothing at all. The refused
    // ones fall one word short, once with some words present and once with none.
    for (const auto& c : {Case{2, 2, true}, Case{3, 2, false}, Case{1, 0, false}, Case{0, 0, true}})
    {
        SCOPED_TRACE (juce::String (c.announced) + " announced, " + juce::String (c.held) + " held");
        Bytes payload{static_cast<juce::uint8> (c.announced), 0};
        juce::uint16 check = 0;
        for (int k = 0; k < c.held; ++k)
        {
            const auto w = static_cast<juce::uint16> (0x1234 + 0x0F0F * k);
            check ^= w;
            // Packs the word as 7, 7 and 2 bits, lowest first: 0x1234 becomes 0x34, 0x24, 0x00.
            payload.insert (payload.end(),
                            {static_cast<juce::uint8> (w & 0x7F), static_cast<juce::uint8> ((w >> 7) & 0x7F),
                             static_cast<juce::uint8> (w >> 14)});
        }
        juce::MidiMessage header, footer;
        // The header repeats the announced count, not the held one, so it agrees with the data
        // message and cannot itself give the shortage away.
        ASSERT_TRUE (buildPresetDumpHeader (header, {1, 2, static_cast<juce::uint16> (c.announced)}, 21));
        ASSERT_TRUE (buildPresetDumpFooter (footer, check, 21));
        // The data message is framed by hand because buildPresetDumpData pads to a full chunk,
        // which would supply the missing words as zeros.
        const Messages replies{toBytes (header), frame (21, 0x78, payload), toBytes (footer)};

        PresetDumpData dump;
        EXPECT_EQ (readPresetDumpReplies (*requestWithReplies (replies, 21), dump), c.accepted);
        if (c.accepted)
        {
            // getSize counts bytes, two for each word.
            EXPECT_EQ (dump.words.getSize(), static_cast<size_t> (2 * c.held));
        }
    }
}
