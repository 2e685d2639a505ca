// A cab dump already in the device's own form, given a new slot without parsing and building
// it again: the bytes are those that parsing and building give, and any other form is left to
// them.

#include "data/CabinetData.h"
#include "link/LinkTestHelpers.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace linktest;

namespace
{
// Full 32-bit values, so the top four bits of a word, which need a fifth septet, are exercised
// too. The same seed gives the same words on each run, so a failure can be repeated.
juce::MemoryBlock readdressWords (size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<juce::uint32> words (count);
    for (auto& w : words)
        w = random();
    return juce::MemoryBlock (words.data(), count * 4);
}

FirmwareVersionInfo readdressDevice (int model, int major = 2)
{
    FirmwareVersionInfo v;
    v.modelId = static_cast<juce::uint8> (model);
    v.major = static_cast<juce::uint32> (major);
    return v;
}

/** What the tool did before: the words read, then built for the destination. */
bool parsedAndBuilt (const juce::MemoryBlock& dump, int kind, int slot, const FirmwareVersionInfo& version,
                     juce::MemoryBlock& out)
{
    // A dump the parser refuses does not reach the builder, so `out` then keeps what it held.
    juce::MemoryBlock words;
    return parseCabDump (dump, words) && buildCabDump7A (words, kind, slot, version, nullptr, out);
}

// Takes the same arguments as parsedAndBuilt, so that both ways can be run on one dump and their
// results compared.
bool readdressed (const juce::MemoryBlock& dump, int kind, int slot, const FirmwareVersionInfo& version,
                  juce::MemoryBlock& out)
{
    return readdressCabDump7A (static_cast<const juce::uint8*> (dump.getData()), dump.getSize(), kind, slot, version,
                               nullptr, out);
}

/** Offsets of the message starts of a blob. */
std::vector<size_t> startsOf (const juce::MemoryBlock& blob)
{
    // The data bytes of a message are below 0x80, so an F0 can only be a start, and no message
    // length has to be known.
    std::vector<size_t> starts;
    for (size_t i = 0; i < blob.getSize(); ++i)
        if (static_cast<const juce::uint8*> (blob.getData())[i] == 0xF0)
            starts.push_back (i);
    return starts;
}

/** Sets byte `at` and gives the message that holds it a right checksum again. */
void setKeepingChecksum (juce::MemoryBlock& blob, size_t at, juce::uint8 value)
{
    // `at` must lie inside a message and before its checksum, and `value` must be below 0x80, so
    // that the two searches find this message's own F0 and F7.
    auto* b = static_cast<juce::uint8*> (blob.getData());
    b[at] = value;
    size_t start = at, end = at;
    while (start > 0 && b[start] != 0xF0)
        --start;
    while (end < blob.getSize() && b[end] != 0xF7)
        ++end;
    // The checksum stands just before F7 and covers everything from F0 up to itself: with F0 at 0
    // and F7 at 11, the ten bytes 0 to 9 give byte 10.
    b[end - 1] = computeSysExChecksum (b + start, end - 1 - start);
}
} // namespace

TEST (CabDumpReaddress, GivesTheBytesThatParsingAndBuildingGive)
{
    struct Case
    {
        int model;
        size_t words;
        int kind, slot;
    };
    // For model 21 a data message holds 256 words, so 256 fills one exactly and 257 needs a
    // second. The single word and the 2056 words stand for a nearly empty message and a long run
    // of them.
    const Case cases[] = {
        {21, 2056, cabDestinationUserBank, 255}, {21, 1, cabDestinationUserBank, 0},
        {21, 256, cabDestinationScratchpad, 2},  {21, 257, cabDestinationSlot, 700},
        {20, 1000, cabDestinationUserBank, 9},   {16, 2048, cabDestinationUserBank, 3},
        {8, 300, cabDestinationUserBank, 40},    {3, 33, cabDestinationUserBank, 100},
    };
    unsigned seed = 7;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.model) + ", " + juce::String ((int)c.words) + " words");
        const auto version = readdressDevice (c.model);
        juce::MemoryBlock dump;
        // The source is addressed to a file with slot 0, so giving it a new destination has to
        // change the header and its checksum. The seed moves on, so no two cases share their
        // words.
        ASSERT_TRUE (buildCabDump7A (readdressWords (c.words, ++seed), cabDestinationFile, 0, version, nullptr, dump));

        juce::MemoryBlock expected ("x", 1), out ("x", 1); // both append
        ASSERT_TRUE (parsedAndBuilt (dump, c.kind, c.slot, version, expected));
        ASSERT_TRUE (readdressed (dump, c.kind, c.slot, version, out));
        EXPECT_EQ (toBytes (out), toBytes (expected));
    }
}

TEST (CabDumpReaddress, LeavesEveryOtherFormToTheParser)
{
    const auto version = readdressDevice (21);
    juce::MemoryBlock good;
    // 600 words split as 256 + 256 + 88; the changes below rely on the last data message holding
    // 88.
    ASSERT_TRUE (buildCabDump7A (readdressWords (600, 3), cabDestinationFile, 0, version, nullptr, good));
    const auto starts = startsOf (good); // header, three data messages, footer
    ASSERT_EQ (starts.size(), 5u);
    // Reads from `good`, not from the copy being changed, so a change starts from the original
    // value.
    const auto byteOf = [&good] (size_t at) { return static_cast<const juce::uint8*> (good.getData())[at]; };

    using Change = std::function<void (juce::MemoryBlock&)>;
    struct Case
    {
        const char* name;
        Change change;
        bool parserReadsIt; // then the parser and the builder give other bytes than the file's
    };
    const Case cases[] = {
        {"the same bits above 32 in two words (their XOR cancels)",
         [&] (juce::MemoryBlock& d)
         {
             // Words start at offset 8 and take five septets, lowest first, so 12 is the fifth
             // septet of the first word and 17 that of the second. Five septets hold 35 bits: in
             // the fifth, 0x08 is bit 31 and 0x10 is bit 32, which a 32-bit word has no room for.
             // Building again clears such bits, while copying the messages would keep them.
             setKeepingChecksum (d, starts[1] + 12, byteOf (starts[1] + 12) | 0x10);
             setKeepingChecksum (d, starts[1] + 17, byteOf (starts[1] + 17) | 0x10);
         },
         true},
        {"bits above 32 in one word",
         [&] (juce::MemoryBlock& d) { setKeepingChecksum (d, starts[2] + 12, byteOf (starts[2] + 12) | 0x20); }, true},
        {"bits above 32 in the footer's check",
         [&] (juce::MemoryBlock& d) { setKeepingChecksum (d, starts[4] + 10, byteOf (starts[4] + 10) | 0x40); }, true},
        {"a byte after the last word",
         [&] (juce::MemoryBlock& d) { setKeepingChecksum (d, starts[3] + 8 + 88 * 5, 0x01); }, true},
        {"a bad checksum in a data message",
         [&] (juce::MemoryBlock& d)
         {
             auto* b = static_cast<juce::uint8*> (d.getData());
             // starts[2] - 1 is the F7 of the first data message, so this is its checksum. It is
             // changed directly, because setKeepingChecksum would put it right again.
             b[starts[2] - 2] ^= 0x01;
         },
         false},
        {"the header announcing one word more",
         [&] (juce::MemoryBlock& d) { setKeepingChecksum (d, starts[0] + 8, byteOf (starts[0] + 8) + 1); }, false},
        {"a byte after the footer", [] (juce::MemoryBlock& d) { d.append ("\x01", 1); }, true},
        {"another model's dump",
         [&] (juce::MemoryBlock& d)
         {
             // Offset 4 holds the model id. It is changed in all messages, so the dump agrees with
             // itself and differs only from the `version` asked for.
             for (auto s : starts)
                 setKeepingChecksum (d, s + 4, 20);
         },
         true},
        {"the words in smaller messages",
         [&] (juce::MemoryBlock& d)
         {
             // The same 600 words in six messages of 100.
             juce::MemoryBlock words;
             ASSERT_TRUE (parseCabDump (good, words));
             juce::MidiMessage m;
             // `words` and `good` are separate from `d`, so it can be emptied and filled again
             // with the old header, six new data messages and the old footer. The footer still
             // fits, because its XOR runs over the words, however they are split.
             d.reset();
             d.append (good.getData(), starts[1]);
             for (int first = 0; first < 600; first += 100)
             {
                 WordChunk chunk;
                 chunk.count = 100;
                 // A word is 4 bytes here, so 100 words are 400 bytes, and the last round starts
                 // at byte 2000 of 2400.
                 chunk.words.append (static_cast<const char*> (words.getData()) + first * 4, 400);
                 ASSERT_TRUE (buildCabDumpData (m, chunk, 21));
                 d.append (m.getRawData(), (size_t)m.getRawDataSize());
             }
             d.append (static_cast<const char*> (good.getData()) + starts[4], good.getSize() - starts[4]);
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dump = good;
        c.change (dump);
        // A change that left the dump as it was would prove nothing, so the table itself is
        // checked.
        ASSERT_NE (toBytes (dump), toBytes (good));

        juce::MemoryBlock out;
        // A refusal has to leave `out` alone, or the bytes of a broken-off attempt would stand
        // before those that parsing and building append.
        EXPECT_FALSE (readdressed (dump, cabDestinationUserBank, 4, version, out));
        EXPECT_TRUE (out.isEmpty()) << "nothing appended";
        juce::MemoryBlock built;
        // Byte 4 is the dump's own model id, so the dump relabelled as model 20 is built for 20
        // and the others for 21.
        EXPECT_EQ (parsedAndBuilt (dump, cabDestinationUserBank, 4, readdressDevice (dump[4]), built), c.parserReadsIt);
    }

    // A destination the header cannot carry is refused as the builder refuses it.
    juce::MemoryBlock out;
    // The largest slot that fits is 0x3FFF, or 16383, which fills 14 bits; 0x4000 needs a
    // fifteenth.
    EXPECT_FALSE (readdressed (good, cabDestinationUserBank, 0x4000, version, out));
    EXPECT_TRUE (out.isEmpty());
    EXPECT_TRUE (readdressed (good, cabDestinationUserBank, 0x3FFF, version, out));
}

TEST (CabDumpReaddress, AnyChangedByteGivesWhatParsingAndBuildingGiveOrNothing)
{
    const auto version = readdressDevice (21);
    juce::MemoryBlock good;
    ASSERT_TRUE (buildCabDump7A (readdressWords (300, 11), cabDestinationFile, 0, version, nullptr, good));
    std::mt19937 random (5);
    int readdressedCount = 0;
    for (int round = 0; round < 3000; ++round)
    {
        auto dump = good;
        // A byte and the one five bytes on changed by the same bits (in the words, the same
        // septet of the next word: their XOR, and so the footer, stays), checksums kept right.
        const auto at = 1 + random() % (dump.getSize() - 8);
        // 1 to 127, so at least one bit changes and a data byte stays below 0x80. `at` is at most
        // size - 8, so at + 5 and the byte after it, read below, are still inside the dump.
        const auto delta = static_cast<juce::uint8> (1 + random() % 0x7F);
        for (auto p : {at, at + 5})
        {
            const auto* b = static_cast<const juce::uint8*> (dump.getData());
            // Passes over F0, F7 and the checksum before F7, which would be computed again anyway.
            // One of the two bytes may be skipped this way while the other is still changed.
            if (b[p] < 0x80 && b[p + 1] != 0xF7)
                setKeepingChecksum (dump, p, static_cast<juce::uint8> (b[p] ^ delta));
        }
        const int slot = static_cast<int> (random() % 300);
        juce::MemoryBlock out, expected;
        // Any change may be refused; what counts is that an accepted dump gives the same bytes as
        // the long way.
        if (!readdressed (dump, cabDestinationUserBank, slot, version, out))
        {
            EXPECT_TRUE (out.isEmpty());
            continue;
        }
        ++readdressedCount;
        // A dump taken by the fast way must also be one the parser accepts.
        ASSERT_TRUE (parsedAndBuilt (dump, cabDestinationUserBank, slot, version, expected)) << round;
        ASSERT_EQ (toBytes (out), toBytes (expected)) << round;
    }
    // If readdressCabDump7A refused everything, the loop would pass without comparing a byte; more
    // than 100 of the 3000 rounds must get through.
    EXPECT_GT (readdressedCount, 100) << "the sweep reached the fast way";
}
