// Cabinet names in the cabinet words, the slot field of a cab dump, and cab dumps built, read
// back (also from hostile input) and given a new slot.

#include "data/CabinetData.h"
#include "link/LinkTestHelpers.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"
#include "support/device/ToolFileSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace linktest;

namespace
{
// MemoryBlock copies the bytes it is given, so the result stays valid after the temporary list or
// vector passed in is gone.
juce::MemoryBlock block (const Bytes& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); }

// The standard fixes the output of mt19937 for a given seed, so a failing case repeats with the
// same words on every run and platform.
juce::MemoryBlock randomWords (size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<juce::uint32> words (count);
    for (auto& w : words)
        w = random();
    return juce::MemoryBlock (words.data(), count * 4);
}

// Fills in just the model and the major version; the other fields keep their defaults, so a result
// that depended on them would not show up in these tests.
FirmwareVersionInfo device (int model, int major = 2)
{
    FirmwareVersionInfo v;
    v.modelId = static_cast<juce::uint8> (model);
    v.major = static_cast<juce::uint32> (major);
    return v;
}

/** The messages of a blob, cut at each F7. */
std::vector<Bytes> messagesOf (const juce::MemoryBlock& blob)
{
    // F7 can serve as the cut because data bytes inside a SysEx message stay below 0x80. Bytes
    // after the last F7 are collected in current but never returned, so a truncated tail is
    // dropped without notice.
    std::vector<Bytes> out;
    Bytes current;
    for (auto b : toBytes (blob))
    {
        current.push_back (b);
        if (b == 0xF7)
        {
            out.push_back (current);
            current.clear();
        }
    }
    return out;
}

// Counterpart of messagesOf: tests cut a good dump into messages, then leave out, repeat or
// reorder some of them here to make a damaged one.
juce::MemoryBlock join (const std::vector<Bytes>& messages)
{
    juce::MemoryBlock all;
    for (const auto& m : messages)
        all.append (m.data(), m.size());
    return all;
}

/** Five septets of a word, least significant first. */
Bytes septets (juce::uint32 w)
{
    // Five septets hold 35 bits, so the last one carries just bits 28 to 31 and is masked with
    // 0x0F. Example: 600 is 4 * 128 + 88 and gives 88, 4, 0, 0, 0.
    return {static_cast<juce::uint8> (w & 0x7F), static_cast<juce::uint8> ((w >> 7) & 0x7F),
            static_cast<juce::uint8> ((w >> 14) & 0x7F), static_cast<juce::uint8> ((w >> 21) & 0x7F),
            static_cast<juce::uint8> ((w >> 28) & 0x0F)};
}
/** What the tool did before: the words read, then built for the destination. */
bool parsedAndBuilt (const juce::MemoryBlock& dump, int kind, int slot, const FirmwareVersionInfo& version,
                     juce::MemoryBlock& out)
{
    // This is the reference result that readdressed() is compared with. The builder runs only if
    // the parser succeeds, so out stays untouched when the dump cannot be read.
    juce::MemoryBlock words;
    return parseCabDump (dump, words) && buildCabDump7A (words, kind, slot, version, nullptr, out);
}

// Passes no system info, just as parsedAndBuilt does; with different info the two could work out
// different slot numbers and their bytes would not be comparable.
bool readdressed (const juce::MemoryBlock& dump, int kind, int slot, const FirmwareVersionInfo& version,
                  juce::MemoryBlock& out)
{
    return readdressCabDump7A (static_cast<const juce::uint8*> (dump.getData()), dump.getSize(), kind, slot, version,
                               nullptr, out);
}

} // namespace

//==============================================================================
TEST (CabinetName, UnpacksTheNameBytes)
{
    // The first 32 bytes hold the name in bytes 0 to 30 and the resolution byte in byte 31. A case
    // gives the leading bytes and one fill value for the rest.
    struct Case
    {
        const char* name;
        Bytes bytes; // the first bytes of the words; the rest of the 32 are given below
        juce::uint8 fill;
        const char* expected;
    };
    const Case cases[] = {
        {"blank-padded, trimmed", {'4', 'x', '1', '2', ' ', 'V', '3', '0'}, ' ', "4x12 V30"},
        {"blanks at both ends", {' ', ' ', 'A', 'B', ' '}, ' ', "AB"},
        {"ends at the first zero byte", {'A', 'B', 0, 'C', 'D'}, 'X', "AB"},
        {"control character first", {0x01, 'A', 'B'}, ' ', ""},
        {"DEL first", {0x7F, 'A', 'B'}, ' ', ""},
        {"high byte first", {0xC3, 'A', 'B'}, ' ', ""},
        {"empty slot", {0xFF, 0xFF}, 0xFF, ""},
        {"no zero byte: 31 characters, not the resolution byte", {'N'}, 'n', "Nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    };
    for (const auto& c : cases)
    {
        // The order of the three writes matters: the fill covers all 32 bytes, the case's own
        // bytes go over its start, and byte 31 is set last so that no fill value survives there.
        // In the last case that leaves 'N' and thirty 'n', 31 characters.
        Bytes words (2048 * 4, 0);
        std::fill (words.begin(), words.begin() + 32, c.fill);
        std::copy (c.bytes.begin(), c.bytes.end(), words.begin());
        words[31] = 0x80; // the resolution byte is never part of the name
        // Starting from a non-empty string shows that the call replaces the old name even where
        // the unpacked name is empty.
        juce::String name = "previous";
        EXPECT_TRUE (unpackCabName (block (words), name)) << c.name;
        EXPECT_EQ (name, juce::String (c.expected)) << c.name;
    }

    juce::String name = "previous";
    // No data at all is the one failure here: it returns false and still clears the name. An empty
    // slot, in contrast, returns true with an empty name.
    EXPECT_FALSE (unpackCabName ({}, name));
    EXPECT_TRUE (name.isEmpty());
    // Shorter data is read only as far as it goes.
    EXPECT_TRUE (unpackCabName (block ({'H', 'i'}), name));
    EXPECT_EQ (name, "Hi");
}

TEST (CabinetName, PackingKeepsTheResolutionByte)
{
    auto words = randomWords (2048, 7);
    // The random words could hold anything in byte 31, so it gets a known value that can be
    // checked after packing.
    static_cast<juce::uint8*> (words.getData())[31] = 0xA0;
    // Copied before packing, because packCabName changes the block in place. Everything from byte
    // 32 on is sample data and must come through unchanged.
    const auto samplesBefore =
        juce::MemoryBlock (static_cast<const char*> (words.getData()) + 32, words.getSize() - 32);

    // The name is longer than the 31 bytes available, so it is cut after "lo"; a 32nd character
    // would land on the resolution byte.
    ASSERT_TRUE (packCabName (words, "Mesa Oversized 4x12 - a very long name indeed"));
    // This pointer is read again after the second packing, so it relies on packCabName writing in
    // place and leaving the size of the block alone.
    const auto* b = static_cast<const juce::uint8*> (words.getData());
    EXPECT_EQ (b[31], 0xA0);
    EXPECT_EQ (std::memcmp (b + 32, samplesBefore.getData(), samplesBefore.getSize()), 0);
    juce::String name;
    ASSERT_TRUE (unpackCabName (words, name));
    EXPECT_EQ (name, "Mesa Oversized 4x12 - a very lo");

    // A short name after a long one shows that old characters are overwritten: byte 5 held the 'O'
    // of "Oversized" and must now be a blank.
    ASSERT_TRUE (packCabName (words, "Short"));
    EXPECT_EQ (b[5], ' '); // padded with blanks
    ASSERT_TRUE (unpackCabName (words, name));
    EXPECT_EQ (name, "Short");

    // One byte less than the 32-byte name field, the largest size that must be refused.
    juce::MemoryBlock tooSmall (31, true);
    EXPECT_FALSE (packCabName (tooSmall, "X"));
}

//==============================================================================
TEST (CabSlotNumber, ByModelAndDestination)
{
    // The two values differ so that the expected numbers show which of them went into a sum: 35 is
    // 10 + 20 + 5, while 25 is 20 + 5.
    DeviceSystemInfo info;
    info.value1 = 10;
    info.value2 = 20;

    struct Case
    {
        // The major version matters for the older models: model 3 with kind 1 and slot 5 gives 100
        // + 5 at version 10, but value2 + 5 = 25 at version 20.
        int model, major;
        bool withInfo;
        int kind, slot;
        int expected;
    };
    // Without system info, kind 1 on the third generation falls back to a base of 4096, so slot 5
    // becomes 4101. Kinds with no slot number there give 0x3FFF, the largest 14-bit value. On
    // model 3 that value is 127, the largest septet, and a slot of 0x1FF is cut to its low eight
    // bits, 0xFF. Models 6 and 8 use a base of 512 where value2 does not apply: 512 + 5 = 517.
    // Models 5 and 10 give 0.
    const Case cases[] = {
        // ZQ3: the scratchpad follows the device's own slots.
        {21, 2, true, 1, 5, 35},
        {21, 2, false, 1, 5, 4101},
        {21, 2, true, 2, 5, 5},
        {21, 2, true, 3, 5, 5},
        {21, 2, true, 0, 5, 0x3FFF},
        {21, 2, true, 9, 5, 0x3FFF},
        {20, 2, true, 2, 7, 7},
        // The older third generation: the user bank starts at 2048.
        {16, 2, true, 2, 5, 2053},
        {17, 2, true, 3, 5, 5},
        {18, 2, false, 1, 5, 4101},
        {16, 2, true, 0, 5, 0x3FFF},
        // Older models.
        {3, 10, true, 1, 5, 105},
        {3, 20, true, 1, 5, 25},
        {3, 20, false, 1, 5, 5},
        {3, 10, true, 2, 0x1FF, 0xFF},
        {3, 10, true, 0, 5, 127},
        {3, 10, true, 3, 5, 127},
        {6, 10, true, 1, 5, 517},
        {7, 20, true, 1, 5, 25},
        {8, 20, false, 1, 5, 517},
        {8, 20, true, 1, 5, 25},
        {8, 20, true, 2, 5, 5},
        {6, 10, true, 3, 5, 0x3FFF},
        {5, 10, true, 1, 5, 0},
        {10, 10, true, 2, 5, 0},
    };
    // Passing a null pointer selects the fallback bases, so each row tests one path through model,
    // version, info and kind.
    for (const auto& c : cases)
        EXPECT_EQ (cabSlotNumber (device (c.model, c.major), c.withInfo ? &info : nullptr, c.kind, c.slot), c.expected)
            << "model " << c.model << " v" << c.major << " kind " << c.kind << (c.withInfo ? "" : " no info");

    // Sums wrap at 16 bits.
    info.value1 = 0xFFFF;
    // With value2 at zero the sum is 0xFFFF + 0 + 2 = 0x10001, and its low 16 bits are 1.
    info.value2 = 0;
    EXPECT_EQ (cabSlotNumber (device (21), &info, 1, 2), 1);
}

//==============================================================================
TEST (CabDump7A, AStandardCabinetForTheZQ3)
{
    DeviceSystemInfo info;
    info.value1 = 10;
    info.value2 = 20;
    // 2048 words fill eight data messages of 256 words exactly, so no message is partly used.
    const auto words = randomWords (2048, 1);
    juce::MemoryBlock dump ("x", 1); // builders append
    ASSERT_TRUE (buildCabDump7A (words, 1, 3, device (21), &info, dump));
    EXPECT_EQ (static_cast<const char*> (dump.getData())[0], 'x');

    // The 'x' in front has to be skipped; otherwise it would become the first byte of the header
    // message and the header would not parse.
    const auto messages =
        messagesOf (juce::MemoryBlock (static_cast<const char*> (dump.getData()) + 1, dump.getSize() - 1));
    // One header, 2048 / 256 = 8 data messages and one footer.
    ASSERT_EQ (messages.size(), 10u);
    CabDumpHeader header;
    ASSERT_TRUE (parseCabDumpHeader (toMessage (messages[0]), header));
    EXPECT_EQ (header.wordCount, 2048u);
    // The number is the slot as cabSlotNumber gives it for kind 1: 10 + 20 + 3.
    EXPECT_EQ (header.number, 33u);
    for (size_t i = 1; i <= 8; ++i)
    {
        // Byte 4 is the model and byte 5 the function. The size is 8 bytes before the words, 256 *
        // 5 = 1280 for the words, then the checksum and F7: 1290.
        EXPECT_EQ (messages[i][4], 21);
        EXPECT_EQ (messages[i][5], 0x7B);
        EXPECT_EQ (messages[i].size(), 1290u);
    }
    EXPECT_EQ (messages[9][5], 0x7C);
}

TEST (CabDump7A, RoundTripsThroughTheParser)
{
    struct Case
    {
        int model;
        size_t words;
        size_t dataMessages;
    };
    // The third generation takes 256 words in a message, the older models 32. So 1000 words need 4
    // messages (768 + 232), 70 words on model 6 need 3 (32 + 32 + 6) and 33 words on model 3 need
    // 2. The uneven counts check that the parser returns the words sent and no filler.
    const Case cases[] = {
        {21, 2048, 8}, {21, 1000, 4}, {21, 1, 1}, {16, 2048, 8}, {8, 2048, 64}, {6, 70, 3}, {3, 33, 2},
    };
    unsigned seed = 100;
    for (const auto& c : cases)
    {
        // The seed moves on with each case, so a result left over from the case before cannot
        // match.
        const auto words = randomWords (c.words, ++seed);
        juce::MemoryBlock dump, back;
        ASSERT_TRUE (buildCabDump7A (words, 2, 4, device (c.model), nullptr, dump)) << c.model;
        // The two extra messages are the header and the footer.
        EXPECT_EQ (messagesOf (dump).size(), c.dataMessages + 2) << c.model;
        // The parser is told neither the model nor the message size; it has to work both out from
        // the dump itself.
        ASSERT_TRUE (parseCabDump (dump, back)) << c.model;
        EXPECT_EQ (back, words) << c.model << " " << c.words;
    }

    // A word with every bit set travels as 7F 7F 7F 7F 0F.
    const juce::uint32 ones = 0xFFFFFFFF;
    juce::MemoryBlock dump;
    ASSERT_TRUE (buildCabDump7A (juce::MemoryBlock (&ones, 4), 2, 0, device (21), nullptr, dump));
    // Message 0 is the header, so index 1 is the first data message, with its first word in bytes
    // 8 to 12. The element is copied because the vector it comes from is a temporary.
    const auto data = messagesOf (dump)[1];
    EXPECT_EQ (Bytes (data.begin() + 8, data.begin() + 13), (Bytes{0x7F, 0x7F, 0x7F, 0x7F, 0x0F}));
}

TEST (CabDump7A, RefusesWhatTheMessagesCannotCarry)
{
    DeviceSystemInfo wide;
    // The base is 0x3000 + 0x0F00 = 0x3F00. With slot 0x200 the number becomes 0x4100, past the
    // 14-bit limit of 0x3FFF, although it still fits in 16 bits and so does not wrap.
    wide.value1 = 0x3000;
    wide.value2 = 0x0F00; // the scratchpad would lie beyond the 14-bit slot field
    struct Case
    {
        const char* name;
        juce::MemoryBlock words;
        int model, kind, slot;
        const DeviceSystemInfo* info;
    };
    // Each row breaks one limit: 34 bytes are eight words and a half, and 0x4000 words are one
    // more than two septets can count.
    const Case cases[] = {
        {"no words", {}, 21, 2, 0, nullptr},
        {"a partial word", juce::MemoryBlock (4 * 8 + 2, true), 21, 2, 0, nullptr},
        {"more words than the header counts", juce::MemoryBlock (4 * 0x4000, true), 21, 2, 0, nullptr},
        {"a slot beyond the field", juce::MemoryBlock (64, true), 21, 1, 0x200, &wide},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock dump;
        EXPECT_FALSE (buildCabDump7A (c.words, c.kind, c.slot, device (c.model), c.info, dump)) << c.name;
        // A refusal must leave the output as it was; a caller that appends several dumps would
        // otherwise keep half of one.
        EXPECT_TRUE (dump.isEmpty()) << c.name;
    }

    // An older model's slot field is one septet.
    juce::MemoryBlock dump;
    // One septet ends at 127, so slot 200 is refused and slot 100 accepted. For kind 2 the slot
    // goes into the field without a base added.
    EXPECT_FALSE (buildCabDump7A (juce::MemoryBlock (64, true), 2, 200, device (3, 10), nullptr, dump));
    EXPECT_TRUE (buildCabDump7A (juce::MemoryBlock (64, true), 2, 100, device (3, 10), nullptr, dump));
}

//==============================================================================
TEST (ParseCabDump, TheImageTransferFamily)
{
    const auto words = randomWords (600, 42);
    // The image builders take pointers to 32-bit words, so the bytes are copied into a real word
    // array first.
    std::vector<juce::uint32> values (600);
    std::memcpy (values.data(), words.getData(), words.getSize());

    juce::MemoryBlock blob;
    juce::MidiMessage header;
    // The count of 600 has to agree with the words sent below.
    ASSERT_TRUE (buildCabImageHeader (header, {2, 5, 600}, 21));
    blob.append (header.getRawData(), static_cast<size_t> (header.getRawDataSize()));
    for (size_t first = 0; first < 600; first += 256)
    {
        juce::MidiMessage data;
        // The last message takes what is left: 256, 256 and 88 words. The builder is given the
        // length in bytes, hence n * 4.
        const auto n = juce::jmin<size_t> (256, 600 - first);
        ASSERT_TRUE (buildCabImageData (data, values.data() + first, n * 4, 21));
        blob.append (data.getRawData(), static_cast<size_t> (data.getRawDataSize()));
    }
    juce::MidiMessage footer;
    // The footer checks the XOR over all 600 words, not over the last message, so it can be built
    // only from the whole array.
    ASSERT_TRUE (buildCabImageFooter (footer, xorWords32 (values.data(), values.size()), 21));
    blob.append (footer.getRawData(), static_cast<size_t> (footer.getRawDataSize()));

    juce::MemoryBlock back;
    // The same entry point reads this family and the 7A family; the caller does not say which one
    // the blob holds.
    ASSERT_TRUE (parseCabDump (blob, back));
    EXPECT_EQ (back, words);
}

TEST (ParseCabDump, HeaderAndFooterAreOptionalButChecked)
{
    const auto words = randomWords (600, 9);
    juce::MemoryBlock dump, back;
    ASSERT_TRUE (buildCabDump7A (words, 2, 1, device (21), nullptr, dump));
    const auto m = messagesOf (dump); // header, 3 data, footer

    // These calls drop the header and footer together, then the header alone, then the footer
    // alone. The words are complete each time, and that is what makes the dump acceptable.
    EXPECT_TRUE (parseCabDump (join ({m[1], m[2], m[3]}), back));
    EXPECT_EQ (back, words);
    EXPECT_TRUE (parseCabDump (join ({m[1], m[2], m[3], m[4]}), back));
    EXPECT_TRUE (parseCabDump (join ({m[0], m[1], m[2], m[3]}), back));

    std::vector<juce::uint32> values (600);
    std::memcpy (values.data(), words.getData(), words.getSize());
    // Kept so that one case can send a footer that differs in a single bit. Its frame is otherwise
    // well formed, which leaves the XOR comparison as the reason for refusal.
    const auto goodXor = xorWords32 (values.data(), values.size());

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    // Header payloads are two septets for the number and two for the count: 89 + 4 * 128 = 601 and
    // 87 + 4 * 128 = 599, one either side of the real 600. The case with a header and footer alone
    // agrees with itself, zero words and an XOR of 0, and must still fail because it carries no
    // words.
    const Case cases[] = {
        {"footer XOR wrong, checksums right", join ({m[0], m[1], m[2], m[3], frame (21, 0x7C, septets (goodXor ^ 1))})},
        {"header counts one word more", join ({frame (21, 0x7A, {1, 0, 89, 4}), m[1], m[2], m[3], m[4]})},
        {"header counts one word less", join ({frame (21, 0x7A, {1, 0, 87, 4}), m[1], m[2], m[3], m[4]})},
        {"a data message missing", join ({m[0], m[1], m[3], m[4]})},
        {"cut before the footer after a header", join ({m[0], m[1], m[2]})},
        {"second header", join ({m[0], m[0], m[1], m[2], m[3], m[4]})},
        {"second footer", join ({m[0], m[1], m[2], m[3], m[4], m[4]})},
        {"words after the footer", join ({m[0], m[1], m[2], m[4], m[3]})},
        {"a function of another dump", join ({m[0], frame (21, 0x77, {0, 0}), m[1], m[2], m[3], m[4]})},
        {"only a header and footer", join ({frame (21, 0x7A, {1, 0, 0, 0}), frame (21, 0x7C, septets (0))})},
        {"not SysEx", block ({1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"another maker", block (Bytes{0xF0, 0x00, 0x01, 0x02, 21, 0x7B, 0, 0, 0x7F, 0xF7})},
        {"too short", block ({0xF0, 0x00})},
        {"empty", {}},
    };
    for (const auto& c : cases)
    {
        // Old content in the output shows that a failed parse empties it rather than leaving words
        // a caller could mistake for the result.
        juce::MemoryBlock out ("stale", 5);
        EXPECT_FALSE (parseCabDump (c.blob, out)) << c.name;
        EXPECT_TRUE (out.isEmpty()) << c.name;
    }
}

TEST (ParseCabDump, DamagedBlobsFailWithoutReadingPastTheEnd)
{
    const auto words = randomWords (2048, 5);
    juce::MemoryBlock dump;
    ASSERT_TRUE (buildCabDump7A (words, 2, 1, device (21), nullptr, dump));
    // The layout behind the offsets below: a header of 12 bytes, eight data messages of 1290 bytes
    // and a footer of 13 bytes.
    const auto bytes = toBytes (dump);

    // Cut inside a message: its checksum or its F7 is gone.
    for (size_t cut : {size_t (7), size_t (12 + 600), size_t (12 + 1290 * 3 + 17), bytes.size() - 1})
    {
        juce::MemoryBlock back;
        EXPECT_FALSE (parseCabDump (block (Bytes (bytes.begin(), bytes.begin() + (long)cut)), back)) << cut;
    }

    // A flipped data bit breaks the checksum of its message.
    for (size_t at : {size_t (9), size_t (12 + 100), size_t (12 + 1290 * 5 + 700), bytes.size() - 4})
    {
        // Offset 9 lies in the header's word count, the next two in the first and sixth data
        // messages, and the fourth byte from the end in the footer's XOR. So all three kinds of
        // message are covered.
        auto damaged = bytes;
        damaged[at] ^= 0x01;
        juce::MemoryBlock back;
        EXPECT_FALSE (parseCabDump (block (damaged), back)) << at;
    }

    // Random damage: any answer, but no crash and never words that the blob did not carry.
    std::mt19937 random (77);
    for (int round = 0; round < 300; ++round)
    {
        auto damaged = bytes;
        const int hits = 1 + static_cast<int> (random() % 8);
        for (int h = 0; h < hits; ++h)
            damaged[random() % damaged.size()] = static_cast<juce::uint8> (random());
        // The modulus is size + 1, so the new length runs from 0 to the full size and some rounds
        // are damaged without being cut.
        damaged.resize (random() % (damaged.size() + 1));
        juce::MemoryBlock back;
        if (parseCabDump (block (damaged), back))
        {
            // Each word takes five bytes on the wire, so n words need at least 5 * n bytes of
            // input. More than that would mean words made up or read from outside the blob.
            EXPECT_LE (back.getSize() / 4 * 5, damaged.size()) << round;
        }
    }

    // Noise that only starts like a dump.
    for (int round = 0; round < 200; ++round)
    {
        // The start is a valid frame for model 21, which takes the parser past its first checks.
        // About every third byte after it is F7, so it meets many very short messages.
        Bytes noise{0xF0, 0x00, 0x5E, 0x21, 21};
        const auto n = random() % 3000;
        for (size_t i = 0; i < n; ++i)
            noise.push_back (static_cast<juce::uint8> (random() % 3 == 0 ? 0xF7 : random()));
        juce::MemoryBlock back;
        // The result is ignored on purpose; the call just has to return.
        parseCabDump (block (noise), back);
    }
}

//==============================================================================
// A cab dump already in the device's own form, given a new slot without parsing and building
// it again: the bytes are those that parsing and building give, and any other form is left to
// them.

TEST (CabDumpReaddress, GivesTheBytesThatParsingAndBuildingGive)
{
    struct Case
    {
        int model;
        size_t words;
        int kind, slot;
    };
    // The sizes sit around the message limit of 256 words: one word, exactly one full message, one
    // word over, and 2056 words with a ninth message of eight words. The older models are included
    // because their messages hold 32 words.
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
        const auto version = device (c.model);
        juce::MemoryBlock dump;
        // The dump is built for the same version that readdresses it; a dump of another model is
        // one of the forms the fast way refuses.
        ASSERT_TRUE (buildCabDump7A (randomWords (c.words, ++seed), cabDestinationFile, 0, version, nullptr, dump));

        // The same byte in front of both outputs makes the comparison show as well that neither
        // function clears or overwrites what was there.
        juce::MemoryBlock expected ("x", 1), out ("x", 1); // both append
        ASSERT_TRUE (parsedAndBuilt (dump, c.kind, c.slot, version, expected));
        ASSERT_TRUE (readdressed (dump, c.kind, c.slot, version, out));
        EXPECT_EQ (toBytes (out), toBytes (expected));
    }
}

TEST (CabDumpReaddress, LeavesEveryOtherFormToTheParser)
{
    const auto version = device (21);
    juce::MemoryBlock good;
    ASSERT_TRUE (buildCabDump7A (randomWords (600, 3), cabDestinationFile, 0, version, nullptr, good));
    // The starts are byte offsets into good: 0 for the header, 12 and 1302 for the two full data
    // messages, 2592 for the third, then the footer.
    const auto starts = ToolTest::messageStarts (good); // header, three data messages, footer
    ASSERT_EQ (starts.size(), 5u);
    // Reads from the undamaged dump through a reference, so good must stay unchanged while the
    // cases run.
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
             // Offset 12 is the fifth septet of the first word (8 + 4) and 17 that of the second.
             // Its low four bits are word bits 28 to 31, so 0x10 lies above the word. Setting it
             // in both words cancels in the XOR, and a check of the footer alone would not notice.
             ToolTest::poke (d, starts[1] + 12, byteOf (starts[1] + 12) | 0x10);
             ToolTest::poke (d, starts[1] + 17, byteOf (starts[1] + 17) | 0x10);
         },
         true},
        {"bits above 32 in one word",
         [&] (juce::MemoryBlock& d) { ToolTest::poke (d, starts[2] + 12, byteOf (starts[2] + 12) | 0x20); }, true},
        {"bits above 32 in the footer's check",
         [&] (juce::MemoryBlock& d) { ToolTest::poke (d, starts[4] + 10, byteOf (starts[4] + 10) | 0x40); }, true},
        {"a byte after the last word", [&] (juce::MemoryBlock& d) { ToolTest::poke (d, starts[3] + 8 + 88 * 5, 0x01); },
         true},
        {"a bad checksum in a data message",
         [&] (juce::MemoryBlock& d)
         {
             // Written directly instead of through poke, which would put the checksum right again.
             // Two bytes before the second data message is the checksum of the first; one byte
             // before is its F7.
             auto* b = static_cast<juce::uint8*> (d.getData());
             b[starts[2] - 2] ^= 0x01;
         },
         false},
        {"the header announcing one word more",
         [&] (juce::MemoryBlock& d) { ToolTest::poke (d, starts[0] + 8, byteOf (starts[0] + 8) + 1); }, false},
        {"a byte after the footer", [] (juce::MemoryBlock& d) { d.append ("\x01", 1); }, true},
        {"another model's dump",
         [&] (juce::MemoryBlock& d)
         {
             // Byte 4 of every message has to change, or the dump would mix two models.
             for (auto s : starts)
                 ToolTest::poke (d, s + 4, 20);
         },
         true},
        {"the words in smaller messages",
         [&] (juce::MemoryBlock& d)
         {
             // The same 600 words in six messages of 100.
             juce::MemoryBlock words;
             // A failed ASSERT returns from the enclosing function, which is allowed here because
             // the lambda returns void. It ends this change but not the test around it.
             ASSERT_TRUE (parseCabDump (good, words));
             juce::MidiMessage m;
             d.reset();
             // The header and, below, the footer are taken over from good as they are: the word
             // count and the XOR do not depend on how the words are split into messages.
             d.append (good.getData(), starts[1]);
             for (int first = 0; first < 600; first += 100)
             {
                 WordChunk chunk;
                 chunk.count = 100;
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
        // Guards the cases themselves: a change that altered nothing would leave a dump that is
        // rightly accepted.
        ASSERT_NE (toBytes (dump), toBytes (good));

        juce::MemoryBlock out;
        EXPECT_FALSE (readdressed (dump, cabDestinationUserBank, 4, version, out));
        EXPECT_TRUE (out.isEmpty()) << "nothing appended";
        juce::MemoryBlock built;
        // The model is read from the changed dump, so the case with another model is built for
        // model 20 and not for the served one.
        EXPECT_EQ (parsedAndBuilt (dump, cabDestinationUserBank, 4, device (dump[4]), built), c.parserReadsIt);
    }

    // A destination the header cannot carry is refused as the builder refuses it.
    juce::MemoryBlock out;
    // 0x4000 needs a fifteenth bit, while 0x3FFF is the highest slot that two septets can carry.
    EXPECT_FALSE (readdressed (good, cabDestinationUserBank, 0x4000, version, out));
    EXPECT_TRUE (out.isEmpty());
    EXPECT_TRUE (readdressed (good, cabDestinationUserBank, 0x3FFF, version, out));
}

TEST (CabDumpReaddress, AnyChangedByteGivesWhatParsingAndBuildingGiveOrNothing)
{
    const auto version = device (21);
    juce::MemoryBlock good;
    ASSERT_TRUE (buildCabDump7A (randomWords (300, 11), cabDestinationFile, 0, version, nullptr, good));
    std::mt19937 random (5);
    int readdressedCount = 0;
    for (int round = 0; round < 3000; ++round)
    {
        auto dump = good;
        // A byte and the one five bytes on changed by the same bits (in the words, the same
        // septet of the next word: their XOR, and so the footer, stays), checksums kept right.
        const auto at = 1 + random() % (dump.getSize() - 8);
        // From 1 to 0x7F: never zero, so the XOR always changes something, and bit 7 stays clear,
        // so a data byte stays a data byte.
        const auto delta = static_cast<juce::uint8> (1 + random() % 0x7F);
        for (auto p : {at, at + 5})
        {
            const auto* b = static_cast<const juce::uint8*> (dump.getData());
            // Skips F0 and F7, which frame the message, and the checksum just before F7, which
            // poke sets itself. The offset stops early enough that p + 1 is still inside the dump.
            // If one byte of the pair is skipped, just the other one changes.
            if (b[p] < 0x80 && b[p + 1] != 0xF7)
                ToolTest::poke (dump, p, static_cast<juce::uint8> (b[p] ^ delta));
        }
        const int slot = static_cast<int> (random() % 300);
        juce::MemoryBlock out, expected;
        // Refusing is a correct answer for any changed dump, provided nothing was appended. What
        // is ruled out is accepting a dump and then giving other bytes than the slow way.
        if (!readdressed (dump, cabDestinationUserBank, slot, version, out))
        {
            EXPECT_TRUE (out.isEmpty());
            continue;
        }
        ++readdressedCount;
        ASSERT_TRUE (parsedAndBuilt (dump, cabDestinationUserBank, slot, version, expected)) << round;
        ASSERT_EQ (toBytes (out), toBytes (expected)) << round;
    }
    // Without this count the test would also pass if every round were refused and nothing had been
    // compared.
    EXPECT_GT (readdressedCount, 100) << "the sweep reached the fast way";
}
