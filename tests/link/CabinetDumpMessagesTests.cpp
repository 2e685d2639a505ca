// Cabinet dumps in their three formats, the clear request, and bundles of a preset with cabinets.

#include "DumpFixtures.h"
#include "LinkTestHelpers.h"
#include "link/messages/BundleMessages.h"
#include "link/messages/CabinetDumpMessages.h"

#include <gtest/gtest.h>

#include <random>

using namespace linktest;

namespace
{
// Seeded from the count, so two calls with the same count return the same words.
std::vector<juce::uint32> randomWords (size_t n)
{
    std::mt19937 rng (static_cast<unsigned> (n) + 11);
    std::vector<juce::uint32> w (n);
    for (auto& x : w)
        x = rng();
    return w;
}

// The check value that the footers carry. It is 0 for no words, and zeros added to the words do
// not change it.
juce::uint32 xorAll (const std::vector<juce::uint32>& w)
{
    juce::uint32 s = 0;
    for (auto x : w)
        s ^= x;
    return s;
}

// Builds an image as header, data messages of up to 256 words and a footer with the XOR over all
// words. Sizes are in words except for buildCabImageData, which takes bytes, hence n * 4.
Messages makeImage (const std::vector<juce::uint32>& words, int bank, int slot, int model)
{
    Messages out;
    juce::MidiMessage m;
    CabImageHeader header;
    header.bank = static_cast<juce::uint32> (bank);
    header.slot = static_cast<juce::uint32> (slot);
    header.wordCount = static_cast<juce::uint32> (words.size());
    EXPECT_TRUE (buildCabImageHeader (m, header, model));
    out.push_back (toBytes (m));
    for (size_t start = 0; start < words.size(); start += 256)
    {
        const size_t n = std::min<size_t> (256, words.size() - start);
        EXPECT_TRUE (buildCabImageData (m, words.data() + start, n * 4, model));
        out.push_back (toBytes (m));
    }
    EXPECT_TRUE (buildCabImageFooter (m, xorAll (words), model));
    out.push_back (toBytes (m));
    return out;
}

// The build function decides what kind of request the replies belong to, which the readers check.
// It runs first because it sets an expected count of its own, which is then replaced by the number
// of replies given.
template <typename Build>
std::unique_ptr<SysExTransaction> requestWith (const Messages& replies, Build build)
{
    auto t = std::make_unique<SysExTransaction> (3000u);
    build (*t);
    t->setExpectedReplyCount (static_cast<int> (replies.size()));
    for (const auto& r : replies)
        t->addReply (toMessage (r));
    return t;
}

// Asks for cabinet 5 in every test, while the dumps carry other numbers; the reader reports the
// number from the dump's header.
auto cabRequest (int model)
{
    return [model] (SysExTransaction& t) { buildCabRequest (t, 5, model); };
}

} // namespace

TEST (CabinetDumpMessages, RequestsPerModel)
{
    struct Case
    {
        int model;
        Bytes payload;
        int expectedReplies;
    };
    // Cabinet 300 is 2 x 128 + 44. Models 6 and 8 send the high part first, 17 and 21 the low part
    // first, and model 3 has one byte, which keeps just 44 (0x2C).
    const Case cases[] = {
        {6, {0x02, 0x2C}, 66}, {8, {0x02, 0x2C}, 66}, {3, {0x2C}, 66}, {21, {0x2C, 0x02}, 66}, {17, {0x2C, 0x02}, 10}};
    for (const auto& c : cases)
    {
        SysExTransaction t (3000u);
        ASSERT_TRUE (buildCabRequest (t, 300, c.model));
        EXPECT_EQ (toBytes (t.request), frame (static_cast<juce::uint8> (c.model), 0x19, c.payload)) << c.model;
        EXPECT_EQ (t.getExpectedReplyCount(), c.expectedReplies) << c.model;
    }

    SysExTransaction image (3000u);
    // The bank goes in a single byte ahead of the slot, and the slot is split like a cabinet
    // number on this model, low part first. The clear request below has the same payload under
    // another function.
    buildCabImageRequest (image, 1, 300, 21);
    EXPECT_EQ (toBytes (image.request), frame (21, 0x1A, {1, 0x2C, 0x02}));
    EXPECT_EQ (image.getExpectedReplyCount(), 3);

    juce::MidiMessage clear;
    buildClearCabRequest (clear, 1, 300, 21);
    EXPECT_EQ (toBytes (clear), frame (21, 0x1B, {1, 0x2C, 0x02}));
}

TEST (CabinetDumpMessages, HeaderNumbersByModel)
{
    juce::MidiMessage m;
    for (int model : {6, 4, 21})
    {
        // Model 4 has seven bits for the number, so 300 is cut to 44 before building. The other
        // mask has 14 bits and leaves 300 as it is.
        buildCabDumpHeader (m, {static_cast<juce::uint32> (300 & (model == 4 ? 0x7F : 0x3FFF)), 2048}, model);
        CabDumpHeader header;
        ASSERT_TRUE (parseCabDumpHeader (m, header));
        EXPECT_EQ (header.number, model == 4 ? (300u & 0x7F) : 300u) << model;
        EXPECT_EQ (header.wordCount, 2048u) << model;
    }
    buildCabDumpHeader (m, {300, 2048}, 7);
    // The two fields run in opposite directions on this model: the number 300 has its high part
    // first (02 2C), the word count 2048 = 16 x 128 its low part first (00 10).
    EXPECT_EQ (toBytes (m), frame (7, 0x7A, {0x02, 0x2C, 0x00, 0x10}));
}

TEST (CabinetDumpMessages, DumpRoundTrips)
{
    struct Case
    {
        int model;
        size_t words;
        size_t messages;
    };
    // The last number counts data messages plus header and footer. On model 21, 1000 words fill
    // four data messages and 2048 eight; on model 6, 100 words already take four; no words leave
    // header and footer alone.
    const Case cases[] = {{21, 1000, 6}, {21, 2048, 10}, {18, 256, 3}, {6, 100, 6}, {3, 0, 2}};
    for (const auto& c : cases)
    {
        const auto words = randomWords (c.words);
        const auto replies = makeCabDump (words, 42, c.model);
        ASSERT_EQ (replies.size(), c.messages) << c.model;
        CabDumpData cab;
        EXPECT_TRUE (readCabDumpReplies (*requestWith (replies, cabRequest (c.model)), cab))
            << c.model << " " << c.words;
        EXPECT_EQ (cab.number, 42);
        EXPECT_EQ (wordsOf<juce::uint32> (cab.words), words);
    }

    // The last of four data messages carries 232 words and zeros after them, at full size.
    const auto replies = makeCabDump (randomWords (1000), 1, 21);
    // Index 0 is the header, so 4 is the fourth data message. Its size is that of a full one: 256
    // words of 5 bytes, 2 bytes of count and 8 of framing make 1290.
    EXPECT_EQ (replies[4].size(), 1290u);
    WordChunk last;
    ASSERT_TRUE (parseCabDumpData (toMessage (replies[4]), last));
    // 1000 - 3 x 256 = 232. The count tells the real words from the padding, which must not end up
    // in the cabinet.
    EXPECT_EQ (last.count, 232);
}

TEST (CabinetDumpMessages, ReaderOnDamagedReplies)
{
    const auto words = randomWords (1000);
    const auto good = makeCabDump (words, 7, 21);

    auto withStatus = good;
    // A status reply between data messages is passed over, and the dump is still read.
    withStatus.insert (withStatus.begin() + 2, frame (21, 0x64, {0x19, 0}));
    auto badFooter = good;
    juce::MidiMessage m;
    // One flipped bit in the check value, with everything else intact, so the comparison with the
    // XOR of the words has to catch it.
    buildCabDumpFooter (m, xorAll (words) ^ 0x80000000u, 21);
    badFooter.back() = toBytes (m);
    auto missing = good;
    missing.erase (missing.begin() + 1);
    auto extra = good;
    // The first data message twice: 1256 words arrive where the header announces 1000.
    extra.insert (extra.begin() + 1, good[1]);
    auto foreign = good;
    // A well-formed message of another kind is not skipped the way a status reply is; it spoils
    // the dump.
    foreign.insert (foreign.begin() + 1, frame (21, 0x78, {0, 0}));

    struct Case
    {
        const char* name;
        Messages replies;
        bool expected;
    };
    const Case cases[] = {
        {"good", good, true},
        {"a status reply among them", withStatus, true},
        {"wrong footer", badFooter, false},
        {"missing data message", missing, false},
        {"extra data message", extra, false},
        {"a preset message among them", foreign, false},
    };
    for (const auto& c : cases)
    {
        CabDumpData cab;
        EXPECT_EQ (readCabDumpReplies (*requestWith (c.replies, cabRequest (21)), cab), c.expected) << c.name;
    }

    CabDumpData cab;
    // The very replies that were accepted above are refused when the transaction's request was for
    // a bundle.
    EXPECT_FALSE (
        readCabDumpReplies (*requestWith (good, [] (SysExTransaction& t) { buildBundleRequest (t, 21); }), cab));
}

TEST (CabinetDumpMessages, ImageFormatRoundTrip)
{
    const auto words = randomWords (65536);
    const auto replies = makeImage (words, 1, 300, 21);
    // 65536 words at 256 to a message are 256 data messages, plus header and footer.
    ASSERT_EQ (replies.size(), 258u);

    CabImageData image;
    const auto request = [] (SysExTransaction& t) { buildCabImageRequest (t, 1, 300, 21); };
    EXPECT_TRUE (readCabImageReplies (*requestWith (replies, request), image));
    EXPECT_EQ (image.bank, 1);
    EXPECT_EQ (image.slot, 300);
    EXPECT_EQ (wordsOf<juce::uint32> (image.words), words);

    // 10 words: 52 payload bytes.
    juce::MidiMessage m;
    buildCabImageData (m, words.data(), 40, 21);
    // Two bytes of count and ten words of five bytes are the 52; the framing adds 8.
    EXPECT_EQ (m.getRawDataSize(), 60);
}

TEST (CabinetDumpMessages, ImageFieldsOnlyWhenPresent)
{
    CabImageHeader header;
    // A value the message does not contain, so a slot of 0 afterwards shows that the parser
    // overwrote it.
    header.slot = 99;
    // Breaks off after two payload bytes: 3 is the bank, and 0x2C is half of a slot that needs two
    // bytes. Half a field counts as absent, so slot and word count are 0.
    ASSERT_TRUE (parseCabImageHeader (toMessage ({0xF0, 0, 0x5E, 0x21, 21, 0x5A, 3, 0x2C}), header));
    EXPECT_EQ (header.bank, 3u);
    EXPECT_EQ (header.slot, 0u);
    EXPECT_EQ (header.wordCount, 0u);

    // A count of 16383 over two whole words: two words.
    WordChunk chunk;
    ASSERT_TRUE (parseCabImageData (toMessage (frame (21, 0x5B, {0x7F, 0x7F, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0})), chunk));
    EXPECT_EQ (chunk.count, 2);
    EXPECT_EQ (wordsOf<juce::uint32> (chunk.words), (std::vector<juce::uint32>{1, 2}));
}

TEST (CabinetDumpMessages, Format67)
{
    CabImageHeader header;
    ASSERT_TRUE (parseImageHeader67 (toMessage (frame (21, 0x67, {1, 2, 3})), header));
    // On model 21 the three bytes form one count, with its top part in front: 1 x 16384 + 3 x 128
    // + 2 = 16770. On model 5, below, the first byte is the bank and the other two are the count.
    EXPECT_EQ (header.wordCount, 16770u);

    ASSERT_TRUE (parseImageHeader67 (toMessage (frame (5, 0x67, {4, 0x2C, 0x02})), header));
    EXPECT_EQ (header.bank, 4u);
    EXPECT_EQ (header.wordCount, 300u);

    WordChunk chunk;
    // After the count of 1 comes one word in five bytes, low bits first. Four bytes give 28 bits
    // and the last gives 4, so 0x0F there is the most a 32-bit word can hold.
    ASSERT_TRUE (parseImageData68 (toMessage (frame (21, 0x68, {1, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F})), chunk));
    EXPECT_EQ (wordsOf<juce::uint32> (chunk.words), (std::vector<juce::uint32>{0xFFFFFFFFu}));
    juce::uint32 value = 0;
    ASSERT_TRUE (parseImageFooter69 (toMessage (frame (21, 0x69, {0x7F, 0x7F, 0x7F, 0x7F, 0x0F})), value));
    EXPECT_EQ (value, 0xFFFFFFFFu);
    // The payload has the right length but the function is that of another format, so the parser
    // goes by the function byte.
    EXPECT_FALSE (parseImageFooter69 (toMessage (frame (21, 0x5C, {0, 0, 0, 0, 0})), value));
}

namespace
{
// Lays out 13 messages for model 21: the bundle header at 0, the preset at 1 to 4, and the
// cabinets at 5 to 8 and 9 to 12. The tests pick messages by these positions. Both cabinets have
// the same 300 words and differ in their number.
Messages makeBundle (int model, const Bytes& bundleHeader)
{
    Messages all{frame (static_cast<juce::uint8> (model), 0x46, bundleHeader)};
    const auto preset = makePresetDump (std::vector<juce::uint16> (1500, 0x0102), model);
    all.insert (all.end(), preset.begin(), preset.end());
    for (juce::uint32 cab : {3u, 4u})
    {
        const auto dump = makeCabDump (randomWords (300), cab, model);
        all.insert (all.end(), dump.begin(), dump.end());
    }
    return all;
}
} // namespace

TEST (BundleMessages, RepliesBecomeOneBlockPerDump)
{
    const auto replies = makeBundle (21, {0x03, 0x00});
    const auto bundleRequest = [] (SysExTransaction& t) { buildBundleRequest (t, 21); };

    std::array<juce::uint8, 2> header{};
    DumpList dumps;
    ASSERT_TRUE (readBundleReplies (*requestWith (replies, bundleRequest), header, dumps));
    EXPECT_EQ (header, (std::array<juce::uint8, 2>{3, 0}));
    ASSERT_EQ (dumps.size(), 3u);
    // A dump is its messages put end to end, without the bundle header.
    EXPECT_EQ (toBytes (*dumps[0]), concat ({replies[1], replies[2], replies[3], replies[4]}));
    EXPECT_EQ (toBytes (*dumps[2]).size(),
               replies[9].size() + replies[10].size() + replies[11].size() + replies[12].size());

    // The header arrives even when a later reply spoils the bundle.
    auto spoiled = replies;
    // Falls right after the preset's first message, so the bundle breaks inside a dump.
    spoiled.insert (spoiled.begin() + 2, frame (21, 0x08, {}));
    // Cleared so that the 3 expected below has to come from this call and not from the one before.
    header = {};
    DumpList partial;
    EXPECT_FALSE (readBundleReplies (*requestWith (spoiled, bundleRequest), header, partial));
    EXPECT_EQ (header[0], 3);
}

TEST (BundleMessages, BlobsWithJunkAndDamage)
{
    const auto replies = makeBundle (21, {0x01, 0x00});
    juce::MemoryBlock blob;
    const Bytes junk{0x11, 0x22};
    for (const auto& r : replies)
    {
        blob.append (junk.data(), junk.size());
        blob.append (r.data(), r.size());
    }

    std::array<juce::uint8, 2> header{};
    DumpList dumps;
    ASSERT_TRUE (parseBundleBlob (blob, 21, header, dumps));
    ASSERT_EQ (dumps.size(), 3u);
    // Junk between messages never ends up in a dump.
    EXPECT_EQ (toBytes (*dumps[0]), concat ({replies[1], replies[2], replies[3], replies[4]}));

    auto bad = replies;
    // Position 3 is inside the preset, whose messages run from 1 to 4.
    bad.insert (bad.begin() + 3, frame (21, 0x47, {1, 1}));
    juce::MemoryBlock badBlob;
    for (const auto& r : bad)
        badBlob.append (r.data(), r.size());
    EXPECT_FALSE (parseBundleBlob (badBlob, 21, header, dumps));
    // dumps still held the three from the good blob, so a failed parse must also clear what the
    // caller passed in.
    EXPECT_TRUE (dumps.empty());

    EXPECT_FALSE (parseBundleBlob (juce::MemoryBlock(), 21, header, dumps));
    EXPECT_TRUE (dumps.empty());
}

// As for presets: a cabinet dump whose data message announces more words than it holds is
// refused, not completed with zeros.
TEST (CabinetDumpMessages, ADumpWhoseDataMessageHoldsFewerWordsThanItAnnouncesIsRefused)
{
    struct Case
    {
        int announced, held;
        bool accepted;
    };
    for (const auto& c : {Case{2, 2, true}, Case{3, 2, false}, Case{1, 0, false}})
    {
        SCOPED_TRACE (juce::String (c.announced) + " announced, " + juce::String (c.held) + " held");
        Bytes payload{static_cast<juce::uint8> (c.announced), 0};
        juce::uint32 check = 0;
        for (int k = 0; k < c.held; ++k)
        {
            // The words differ from one another: 0x12345678 for k = 0 and 0x13355779 for k = 1.
            const auto w = 0x12345678u + 0x01010101u * static_cast<juce::uint32> (k);
            check ^= w;
            // Seven bits at a time from the low end, five bytes to a word: 0x12345678 starts with
            // 78, 2C and ends with the top four bits, 01.
            for (int s = 0; s < 5; ++s)
                payload.push_back (static_cast<juce::uint8> ((w >> (7 * s)) & 0x7F));
        }
        juce::MidiMessage header, footer;
        ASSERT_TRUE (buildCabDumpHeader (header, {5, static_cast<juce::uint32> (c.announced)}, 21));
        // The check covers the words held. Filling up with zeros would leave the XOR unchanged, so
        // the footer would match even for a short dump; the refusal has to come from comparing the
        // count with what the message holds.
        ASSERT_TRUE (buildCabDumpFooter (footer, check, 21));
        const Messages replies{toBytes (header), frame (21, 0x7B, payload), toBytes (footer)};

        CabDumpData cab;
        EXPECT_EQ (readCabDumpReplies (*requestWith (replies, cabRequest (21)), cab), c.accepted);
    }
}
