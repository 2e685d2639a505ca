// Cabinet words (name, resolution byte, samples) and the dumps that carry them: 0x5A images,
// 0x67 images, dumps rebuilt for another destination and the listing readers.

#include "data/CabinetData.h"
#include "data/cabinets/CabinetDumps.h"
#include "data/cabinets/CabinetFixtures.h"
#include "data/cabinets/CabinetWords.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace cabtest;
using linktest::Bytes;

namespace
{
// Sets just the model id and the major version; the other fields keep what FirmwareVersionInfo
// gives them by default. The model is narrowed to one byte, so it must stay within 0 to 255.
FirmwareVersionInfo device (int model, int major)
{
    FirmwareVersionInfo v;
    v.modelId = static_cast<juce::uint8> (model);
    v.major = static_cast<juce::uint32> (major);
    return v;
}

// Cuts a dump into its SysEx messages at each 0xF7. This works because data bytes inside a SysEx
// message have their top bit clear, so 0xF7 can only be the end byte. The end byte stays with its
// message, an empty blob gives an empty list, and bytes after the last 0xF7 are dropped, so an
// unterminated tail shows up as a missing message.
std::vector<Bytes> messagesOf (const juce::MemoryBlock& blob)
{
    std::vector<Bytes> out;
    Bytes current;
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    for (size_t i = 0; i < blob.getSize(); ++i)
    {
        const auto b = bytes[i];
        current.push_back (b);
        if (b == 0xF7)
        {
            out.push_back (current);
            current.clear();
        }
    }
    return out;
}

// The name fills bytes 0 to 30 and the resolution byte is byte 31, the top byte of word 7. The
// block must hold at least 31 bytes, as its size is not checked here.
std::string nameBytes (const juce::MemoryBlock& words)
{
    return std::string (static_cast<const char*> (words.getData()), 31);
}
} // namespace

//==============================================================================
TEST (CabinetWords, BuildCabWordsLaysOutNameResolutionAndFloats)
{
    // The first two values are exact in binary; 0.001 is not, so it also checks the rounding from
    // double to float.
    const std::vector<double> samples{0.5, -0.25, 1.0e-3};
    // Names are padded with spaces to 31 bytes, and an empty one becomes 31 spaces. The
    // 40-character name is cut after its 31st character. The accented letter arrives as two UTF-8
    // bytes but is stored as the single byte 0xE9, so it takes one place of the 31.
    struct Case
    {
        juce::String name;
        std::string stored;
        juce::uint8 resolution;
        int wordCount;
    } cases[] = {
        {"Greenback", "Greenback                      ", CabResolution::standard, 2048},
        {"", "                               ", CabResolution::highResolution, 2048},
        {"0123456789012345678901234567890123456789", "0123456789012345678901234567890", CabResolution::fullResolution,
         65536},
        {juce::String::fromUTF8 ("V\xc3\xa9ga"), "V\xe9ga                           ", CabResolution::standard, 2048},
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock words;
        ASSERT_TRUE (buildCabWords (samples.data(), static_cast<int> (samples.size()), c.resolution, c.name,
                                    c.wordCount, words));
        ASSERT_EQ (words.getSize(), static_cast<size_t> (c.wordCount) * 4);
        EXPECT_EQ (nameBytes (words), c.stored);
        EXPECT_EQ (getCabResolutionByte (words), c.resolution);
        const auto w = wordsOf (words);
        // Samples start at word 8, since the 31 name bytes and the resolution byte fill 32 bytes,
        // which is eight words.
        EXPECT_EQ (bitsFloat (w[8]), 0.5f);
        EXPECT_EQ (bitsFloat (w[9]), -0.25f);
        EXPECT_EQ (bitsFloat (w[10]), 1.0e-3f);
        EXPECT_EQ (w[11], 0u) << "words beyond the samples stay zero";
        EXPECT_EQ (w.back(), 0u);
    }
}

TEST (CabinetWords, BuildCabWordsTakesOnlyWhatFitsAndRefusesWhatCannotBeStored)
{
    // Each value is a multiple of 1/4096 below 1, which a float holds exactly, so the sample in
    // the last word can be compared without a tolerance.
    std::vector<double> many (3000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<double> (i) / 4096.0;
    juce::MemoryBlock words;
    ASSERT_TRUE (buildCabWords (many.data(), 3000, CabResolution::standard, "x", 2048, words));
    EXPECT_EQ (words.getSize(), 2048u * 4);
    // 2048 words less the 8 header words leave room for 2040 samples, so the last word holds
    // sample 2039 and samples 2040 to 2999 are dropped without an error.
    EXPECT_EQ (bitsFloat (wordsOf (words)[2047]), static_cast<float> (2039 / 4096.0));

    // No samples, a null pointer and a word count of 7, which is too small for the 8 header words,
    // are each refused.
    EXPECT_FALSE (buildCabWords (many.data(), 0, CabResolution::standard, "x", 2048, words));
    EXPECT_FALSE (buildCabWords (nullptr, 10, CabResolution::standard, "x", 2048, words));
    EXPECT_FALSE (buildCabWords (many.data(), 10, CabResolution::standard, "x", 7, words));

    // 1.0e300 is finite as a double but too large for a float, so a check made before the
    // narrowing alone would let an infinity into the cabinet. Index 100 lies within the 2040
    // samples that are stored.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e300})
    {
        auto copy = many;
        copy[100] = bad;
        EXPECT_FALSE (buildCabWords (copy.data(), 3000, CabResolution::standard, "x", 2048, words)) << bad;
        // A failed build leaves the output empty, so a caller cannot go on with the cabinet of an
        // earlier call.
        EXPECT_TRUE (words.isEmpty());
    }
}

TEST (CabinetWords, CabWordsToSamplesReadsFloatsOrFixedPointByTheTopBitOfWord7)
{
    std::vector<double> samples;
    // 16 words leave 8 samples after the header. The first one sits in word 8 and has the value
    // 8/4096.
    auto floats = makeCabWords ("F", CabResolution::standard, 16);
    ASSERT_TRUE (cabWordsToSamples (floats, samples));
    ASSERT_EQ (samples.size(), 8u);
    EXPECT_EQ (samples[0], static_cast<double> (static_cast<float> (8 / 4096.0)));

    // With the top bit of word 7 clear, the words are signed 32-bit fractions of 2^31. 0x40000000
    // gives 0.5, 0x80000000 gives -1, 0xFFFFFFFF is -1 as an integer and so -1/2^31, and
    // 0x7FFFFFFF is the largest value, just under 1.
    std::vector<juce::uint32> fixed (12, 0);
    fixed[7] = 0x00202020u; // resolution byte 0: data of an older device
    fixed[8] = 0x40000000u;
    fixed[9] = 0x80000000u;
    fixed[10] = 0xFFFFFFFFu;
    fixed[11] = 0x7FFFFFFFu;
    ASSERT_TRUE (cabWordsToSamples (blockOf (fixed), samples));
    ASSERT_EQ (samples.size(), 4u);
    EXPECT_EQ (samples[0], 0.5);
    EXPECT_EQ (samples[1], -1.0);
    EXPECT_EQ (samples[2], -1.0 / 2147483648.0);
    EXPECT_EQ (samples[3], 2147483647.0 / 2147483648.0);

    // Seven words cannot hold the header and are refused. Eight are a valid cabinet without
    // samples, and the vector must then come back empty rather than keep its old contents.
    EXPECT_FALSE (cabWordsToSamples (blockOf (std::vector<juce::uint32> (7, 0)), samples));
    EXPECT_TRUE (cabWordsToSamples (blockOf (std::vector<juce::uint32> (8, 0)), samples));
    EXPECT_TRUE (samples.empty());

    // 0x7FC00000 is a quiet NaN and 0x7F800000 is positive infinity. They are put into the float
    // cabinet because the same bits would be ordinary values if read as fixed point.
    auto nan = wordsOf (floats);
    nan[9] = 0x7FC00000u;
    EXPECT_FALSE (cabWordsToSamples (blockOf (nan), samples)) << "a NaN sample makes the source not ok";
    nan[9] = 0x7F800000u;
    EXPECT_FALSE (cabWordsToSamples (blockOf (nan), samples));
}

//==============================================================================
TEST (CabinetDumps, A5ADumpRoundTripsWithItsHeaderFields)
{
    const auto words = makeCabWords ("Full", CabResolution::fullResolution, 65536);
    juce::MemoryBlock dump;
    ASSERT_TRUE (buildCabDump5A (words, 21, 3, 1000, dump));

    const auto messages = messagesOf (dump);
    // One header message, 256 messages for the 65536 words at 256 words each, and one more message
    // make 258.
    ASSERT_EQ (messages.size(), 2u + 256u);
    CabImageHeader header;
    ASSERT_TRUE (parseCabImageHeader (linktest::toMessage (messages[0]), header));
    EXPECT_EQ (header.bank, 3u);
    EXPECT_EQ (header.slot, 1000u);
    EXPECT_EQ (header.wordCount, 65536u);
    EXPECT_EQ (messages[0][4], 21);

    juce::MemoryBlock back;
    ASSERT_TRUE (parseCabDump (dump, back));
    EXPECT_EQ (back, words);

    // 300 is not a multiple of 256, so the last data message is partly used, yet exactly 300 words
    // must come back. The block still holds the full cabinet from above, so the parser also has to
    // replace its contents rather than add to them.
    const auto odd = makeCabWords ("Odd", CabResolution::standard, 300);
    juce::MemoryBlock oddDump;
    ASSERT_TRUE (buildCabDump5A (odd, 16, 0, 0, oddDump));
    ASSERT_TRUE (parseCabDump (oddDump, back));
    EXPECT_EQ (back, odd);
}

TEST (CabinetDumps, A5ADumpRefusesFieldsTooNarrowForTheirValues)
{
    const auto words = makeCabWords ("x", CabResolution::standard, 2048);
    // The bank has 7 bits and the slot 14, so 127 and 16383 are the largest values that fit. 128
    // and 16384 are each one too many, and negative values are refused rather than masked.
    struct Case
    {
        int bank, slot;
        bool ok;
    } cases[] = {{127, 16383, true}, {128, 0, false}, {0, 16384, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : cases)
    {
        juce::MemoryBlock dump ("keep", 4);
        EXPECT_EQ (buildCabDump5A (words, 21, c.bank, c.slot, dump), c.ok) << c.bank << " " << c.slot;
        if (!c.ok)
        {
            EXPECT_EQ (dump.getSize(), 4u) << "nothing is appended";
        }
    }

    // 2^21 words is one more than a 21-bit count can express, 2097151. The two calls after it
    // cover an empty block and one of 6 bytes, which is not a whole number of words.
    juce::MemoryBlock tooMany ((1u << 21) * 4, true);
    juce::MemoryBlock dump;
    EXPECT_FALSE (buildCabDump5A (tooMany, 21, 0, 0, dump));
    EXPECT_FALSE (buildCabDump5A ({}, 21, 0, 0, dump));
    EXPECT_FALSE (buildCabDump5A (juce::MemoryBlock (6, true), 21, 0, 0, dump));
    EXPECT_TRUE (dump.isEmpty());
}

TEST (CabinetDumps, Fn67ImageIsDecipheredWithShortImagesKeptAsTheyAre)
{
    // One image of 8192 samples, one shorter and one longer. The parser returns as many words as
    // went in, without padding or cutting, and the bits are compared so that the deciphering has
    // to be exact.
    for (size_t count : {size_t (8192), size_t (100), size_t (8300)})
    {
        std::vector<float> samples (count);
        for (size_t i = 0; i < count; ++i)
            samples[i] = static_cast<float> (std::sin (0.01 * static_cast<double> (i)));
        const auto image = makeImage67 (samples);

        juce::MemoryBlock words;
        ASSERT_TRUE (parseFn67Dump (image, words)) << count;
        const auto w = wordsOf (words);
        ASSERT_EQ (w.size(), count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ (w[i], floatBits (samples[i])) << count << " word " << i;
    }

    // Damage: a wrong footer, the wrong function, another family.
    auto image = linktest::toBytes (makeImage67 (std::vector<float> (300, 0.25f)));
    auto broken = image;
    // The same bit is flipped in the footer and in the byte before 0xF7. In an XOR checksum the
    // two changes cancel out, so the refusal has to come from the footer's value and not from a
    // bad message.
    broken[broken.size() - 4] ^= 1;
    broken[broken.size() - 2] = static_cast<juce::uint8> (broken[broken.size() - 2] ^ 1);
    juce::MemoryBlock words;
    EXPECT_FALSE (parseFn67Dump (juce::MemoryBlock (broken.data(), broken.size()), words));
    EXPECT_TRUE (words.isEmpty());

    juce::MemoryBlock sevenA;
    buildCabDump7A (makeCabWords ("x", 0x80, 2048), cabDestinationFile, 0, device (21, 2), nullptr, sevenA);
    EXPECT_FALSE (parseFn67Dump (sevenA, words));
    EXPECT_FALSE (parseFn67Dump (juce::MemoryBlock ("\xF0\x00\x5E", 3), words));
}

TEST (CabinetDumps, RetargetRebuildsForTheDestination)
{
    const auto words = makeCabWords ("Retarget", CabResolution::standard, 2048);
    juce::MemoryBlock sevenA, fiveA;
    ASSERT_TRUE (buildCabDump7A (words, cabDestinationFile, 0, device (21, 2), nullptr, sevenA));
    ASSERT_TRUE (buildCabDump5A (words, 21, 0, 0, fiveA));

    // Model 16 above firmware 21: always an image dump, bank by kind.
    struct Case
    {
        // For a file, bank and slot are all ones, 127 and 0x3FFF, and the slot passed in is
        // ignored. A slot destination packs the bank above bit 10: (5 << 10) | 33 is 5153, which
        // splits into bank 5 and slot 33. The user bank maps to bank 2 and the scratchpad to bank
        // 5.
        int kind, slot;
        juce::uint32 bank, slotField;
    } cases[] = {{cabDestinationFile, 9, 127, 0x3FFF},
                 {cabDestinationUserBank, 9, 2, 9},
                 {cabDestinationSlot, (5 << 10) | 33, 5, 33},
                 {cabDestinationScratchpad, 4, 5, 4}};
    for (const auto* source : {&sevenA, &fiveA})
        for (const auto& c : cases)
        {
            juce::MemoryBlock out;
            ASSERT_TRUE (retargetCabDump (*source, c.kind, c.slot, device (16, 22), nullptr, out)) << c.kind;
            const auto messages = messagesOf (out);
            ASSERT_FALSE (messages.empty());
            // Byte 4 of a message is the model id and byte 5 the function. The sources were built
            // for model 21, so finding 16 shows that the messages were rebuilt and not copied.
            EXPECT_EQ (messages[0][4], 16);
            EXPECT_EQ (messages[0][5], CabinetFunction::imageHeader);
            CabImageHeader header;
            ASSERT_TRUE (parseCabImageHeader (linktest::toMessage (messages[0]), header));
            EXPECT_EQ (header.bank, c.bank) << c.kind;
            EXPECT_EQ (header.slot, c.slotField) << c.kind;
            juce::MemoryBlock back;
            ASSERT_TRUE (parseCabDump (out, back));
            EXPECT_EQ (back, words);
        }

    // Model 16 at firmware 21 and the ZQ3: a 0x5A source stays an image dump, a 0x7A source a cab dump.
    for (const auto& version : {device (16, 21), device (21, 30)})
    {
        juce::MemoryBlock out;
        // (3 << 10) | 7 is 3079, which the image header must carry as bank 3 and slot 7.
        ASSERT_TRUE (retargetCabDump (fiveA, cabDestinationSlot, (3 << 10) | 7, version, nullptr, out));
        auto messages = messagesOf (out);
        EXPECT_EQ (messages[0][4], version.modelId);
        CabImageHeader header;
        ASSERT_TRUE (parseCabImageHeader (linktest::toMessage (messages[0]), header));
        EXPECT_EQ (header.bank, 3u);
        EXPECT_EQ (header.slot, 7u);

        // Cleared before the second conversion, so that the first message found can only be the
        // new dump's header.
        out.reset();
        ASSERT_TRUE (retargetCabDump (sevenA, cabDestinationUserBank, 5, version, nullptr, out));
        messages = messagesOf (out);
        EXPECT_EQ (messages[0][5], CabinetFunction::header);
        CabDumpHeader cab;
        ASSERT_TRUE (parseCabDumpHeader (linktest::toMessage (messages[0]), cab));
        // The expected number comes from cabSlotNumber with the same arguments. This checks that
        // both functions agree, not that the number has a certain value.
        EXPECT_EQ (cab.number, cabSlotNumber (version, nullptr, cabDestinationUserBank, 5));
        juce::MemoryBlock back;
        ASSERT_TRUE (parseCabDump (out, back));
        EXPECT_EQ (back, words);
    }

    juce::MemoryBlock out;
    EXPECT_FALSE (retargetCabDump (juce::MemoryBlock ("junk", 4), cabDestinationFile, 0, device (21, 2), nullptr, out));
    // 20000 is above 16383, the largest 14-bit slot.
    EXPECT_FALSE (retargetCabDump (fiveA, cabDestinationUserBank, 20000, device (16, 22), nullptr, out))
        << "a slot too wide for the image header is refused";
    EXPECT_TRUE (out.isEmpty());
}

TEST (CabinetDumps, ListingReadersTellNameEmptinessAndFullResolution)
{
    const auto named = makeCabWords ("  Deluxe 1x12  ", CabResolution::standard, 2048);
    // The first word alone is set to all ones. The rest keeps the real name and samples, so this
    // word must be enough to mark the cabinet as empty.
    auto emptyWords = wordsOf (named);
    emptyWords[0] = 0xFFFFFFFFu;

    juce::MemoryBlock namedDump, emptyDump, fullDump;
    ASSERT_TRUE (buildCabDump7A (named, cabDestinationFile, 0, device (21, 2), nullptr, namedDump));
    ASSERT_TRUE (buildCabDump7A (blockOf (emptyWords), cabDestinationFile, 0, device (21, 2), nullptr, emptyDump));
    ASSERT_TRUE (buildCabDump5A (makeCabWords ("Full", CabResolution::fullResolution, 65536), 21, 0, 0, fullDump));

    juce::String name;
    ASSERT_TRUE (cabNameFromDump (namedDump, name));
    // The listing name loses its spaces at both ends, although the words themselves store them.
    EXPECT_EQ (name, "Deluxe 1x12");
    ASSERT_TRUE (cabNameFromDump (fullDump, name));
    EXPECT_EQ (name, "Full");
    // Six bytes that begin like a cab dump header but stop right after the function byte.
    EXPECT_FALSE (cabNameFromDump (juce::MemoryBlock ("\xF0\x00\x5E\x21\x15\x7A", 6), name));

    // Each flag starts with the opposite of the expected answer, so a reader that returns true
    // without writing its result fails the test.
    bool empty = true;
    ASSERT_TRUE (isEmptyCab (namedDump, empty));
    EXPECT_FALSE (empty);
    ASSERT_TRUE (isEmptyCab (emptyDump, empty));
    EXPECT_TRUE (empty);
    EXPECT_FALSE (isEmptyCab (juce::MemoryBlock ("nothing", 7), empty));

    bool omnira = false;
    ASSERT_TRUE (isOmniraCab (fullDump, omnira));
    EXPECT_TRUE (omnira);
    ASSERT_TRUE (isOmniraCab (namedDump, omnira));
    EXPECT_FALSE (omnira);
    omnira = true;
    EXPECT_FALSE (isOmniraCab (makeImage67 ({0.5f, 0.25f}), omnira));
    EXPECT_TRUE (omnira) << "left alone for other functions";

    // An ".ir" image is accepted here as well as a dump: 65536 samples count as full resolution
    // and 2040 do not.
    ASSERT_TRUE (isOmniraCab (makeIrImage ("Full", std::vector<float> (65536, 0.0f), false), omnira));
    EXPECT_TRUE (omnira);
    ASSERT_TRUE (isOmniraCab (makeIrImage ("Std", std::vector<float> (2040, 0.0f), false), omnira));
    EXPECT_FALSE (omnira);
    // The sample count of an ".ir" image lies in bytes 64 to 67, so 67 bytes end one short of it.
    EXPECT_FALSE (isOmniraCab (juce::MemoryBlock (67, true), omnira));
}
