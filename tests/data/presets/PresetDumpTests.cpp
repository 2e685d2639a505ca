// Preset dumps read into a source image and written from a target image: the exact
// messages, the checks of a parse with each way it fails, round trips for every model,
// and preset names of both generations.

#include "PresetFixtures.h"

#include "data/presets/PresetTranslatorGen3.h"
#include "link/wire/SysExFraming.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
/** Parses a dump made of hand-framed messages, copies it to the target and rebuilds it. */
std::vector<Bytes> rebuild (int model, const std::vector<Bytes>& dump)
{
    // These checks are EXPECT rather than ASSERT because a function that returns a value cannot
    // use ASSERT. After a failed parse the code therefore carries on, and callers check the
    // message count before they index the result.
    PresetTranslatorGen3 translator ({});
    EXPECT_TRUE (translator.parsePresetDump (blockOf (dump), model)) << translator.getErrorKind();
    // One translator does both halves. The bank and slot are not part of the image, so they can
    // only reach the rebuilt header from the state the parse left behind.
    translator.setTargetImage (translator.getSourceImage(), model);
    juce::MemoryBlock out;
    EXPECT_TRUE (translator.buildPresetDump (out));

    // Cutting at each F7 works because payload and checksum bytes are kept to seven bits, so F7
    // appears only at the end of a message.
    return splitMessages (out);
}
} // namespace

TEST (PresetDump, AModel21ImageIsAHeaderFourFullDataMessagesAndAFooter)
{
    auto words = randomWords (4096, 21);
    // A fixed first word makes its packing predictable: 0xFFFF split into seven-bit groups, lowest
    // first, is 7F 7F 03, which the first data message must show below.
    words[0] = 0xFFFF;
    const auto dump = dumpMessages (21, 3, 2, words);
    const auto built = rebuild (21, dump);
    ASSERT_EQ (built.size(), 6u);
    EXPECT_EQ (built, dump);

    // Six leading bytes, bank, slot, three count bytes, checksum and F7 make 13. The count 4096 is
    // 32 * 128, so its groups are 00 20 00.
    EXPECT_EQ (built[0].size(), 13u);
    EXPECT_EQ (Bytes (built[0].begin(), built[0].begin() + 11),
               (Bytes{0xF0, 0x00, 0x5E, 0x21, 0x15, 0x77, 0x03, 0x02, 0x00, 0x20, 0x00}));
    // 1024 words of three bytes are 3072; six leading bytes, two count bytes, checksum and F7
    // bring that to 3082.
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ (built[i].size(), 3082u);
    // The message's own word count comes first: 1024 is 8 * 128, hence 00 08, followed by the
    // first word.
    EXPECT_EQ (Bytes (built[1].begin() + 6, built[1].begin() + 11), (Bytes{0x00, 0x08, 0x7F, 0x7F, 0x03}));
    EXPECT_EQ (built[5].size(), 11u);
}

TEST (PresetDump, MessageSizesFollowTheGeneration)
{
    struct Case
    {
        int model;
        size_t words;
        size_t headerBytes, dataMessages, dataBytes, wordsInLast;
    };
    // Below model 16 a data message holds 64 words (6 + 2 + 192 + 2 = 202 bytes) and the header
    // count takes two bytes; from 16 up it holds 1024 words and the count takes three. For 70
    // words on model 5 that gives two messages, the second with 6 words.
    const Case cases[] = {
        {6, 4096, 12, 64, 202, 64},                             // the same image length below model 16
        {7, 4096, 12, 64, 202, 64}, {21, 1030, 13, 2, 3082, 6}, // the second message holds 6 words and zeros
        {3, 2048, 12, 32, 202, 64}, {16, 16384, 13, 16, 3082, 1024}, {5, 70, 12, 2, 202, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "model " << c.model << ", " << c.words << " words");
        const auto dump = dumpMessages (c.model, 0, 9, randomWords (c.words, (unsigned)c.words));
        const auto built = rebuild (c.model, dump);
        ASSERT_EQ (built.size(), c.dataMessages + 2);
        EXPECT_EQ (built, dump);
        EXPECT_EQ (built[0].size(), c.headerBytes);
        for (size_t i = 1; i <= c.dataMessages; ++i)
            ASSERT_EQ (built[i].size(), c.dataBytes) << i;
        // The header is message 0, so the index of the last data message equals the number of data
        // messages.
        const auto& last = built[c.dataMessages];
        EXPECT_EQ (last[6] | (last[7] << 7), (int)c.wordsInLast);
        // Words start at byte 8 and take three bytes each, so padding begins after the last one
        // and stops before the checksum and F7. With 6 words in a 202-byte message that is bytes
        // 26 to 199.
        for (size_t i = 8 + 3 * c.wordsInLast; i < last.size() - 2; ++i)
            ASSERT_EQ (last[i], 0) << i;
    }
}

TEST (PresetDump, ParsesAndItsFailures)
{
    const auto words = randomWords (130, 7);
    const auto good = dumpMessages (6, 1, 4, words); // header, 64, 64, 2 words, footer
    auto badChecksum = good;
    // The second to last byte is the checksum. Message 2 is the second data message, so only the
    // 64 words of the first are expected to remain.
    badChecksum[2][badChecksum[2].size() - 2] ^= 1;
    const auto header70 = dumpHeader (6, 0, 0, 70);
    // The footer for the 70-word case is computed from these 64 words alone, which still matches
    // because the 6 zero words do not change an XOR.
    const auto words64 = Words (words.begin(), words.begin() + 64);

    // Both kind and stage are 0 on success. The word count is checked for failures too, since the
    // words read before the error stay in the source image.
    struct Case
    {
        const char* what;
        Bytes blob;
        int model;
        bool ok;
        int kind, stage;
        size_t wordsRead;
    };
    // The footer has room for 21 bits but only the low 16 are compared. Order and completeness are
    // loose: a header may come late or be absent, and so may the footer. An announced count is
    // still enforced, at the footer or at the end of the blob: 64 or 128 words against 130 fail
    // alike. Whatever follows a finished preset is refused, with a different stage for a second
    // header than for a second footer.
    const Case cases[] = {
        {"whole dump", concat (good), 6, true, 0, 0, 130},
        {"footer bits above 15",
         concat ({good[0], good[1], good[2], good[3], dumpFooter (6, xorOf (words) | 0x1C0000u)}), 6, true, 0, 0, 130},
        {"a wrong checksum byte", concat (badChecksum), 6, false, 3, 0, 64},
        {"model 20 parsed as 21", concat (dumpMessages (20, 0, 0, words)), 21, false, 4, 0, 0},
        {"two presets", concat ({concat (good), concat (good)}), 6, false, 2, 1, 130},
        {"70 words announced in a 202-byte message",
         concat ({header70, dumpData (6, words64, 70), dumpFooter (6, xorOf (words64))}), 6, true, 0, 0,
         70}, // the last 6 words read as 0
        {"no footer", concat ({good[0], good[1], good[2], good[3]}), 6, true, 0, 0, 130},
        {"no header and no footer", concat ({good[1], good[2], good[3]}), 6, true, 0, 0, 130},
        {"data before the header", concat ({good[1], good[0], good[2], good[3], good[4]}), 6, true, 0, 0, 130},
        {"a footer too early", concat ({good[0], good[1], good[4]}), 6, false, 6, 4, 64},
        {"a header, data missing, no footer", concat ({good[0], good[1], good[2]}), 6, false, 6, 4, 128},
        {"a footer whose sum is wrong", concat ({good[0], good[1], good[2], good[3], dumpFooter (6, 1234)}), 6, false,
         3, 4, 130},
        {"a second footer", concat ({concat (good), good[4]}), 6, false, 2, 3, 130},
        {"an unknown function", concat ({good[0], frame (6, 0x7A, {0, 0, 0})}), 6, false, 2, 0, 0},
        {"a message cut to five bytes", Bytes{0xF0, 0x00, 0x5E, 0x21, 0x06}, 6, false, 2, 0, 0},
        {"bytes of no message", Bytes{1, 2, 3}, 6, false, 4, 0, 0},
        {"an empty blob", Bytes{}, 6, false, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new translator for each case keeps error values and words of one case out of the next.
        PresetTranslator translator;
        EXPECT_EQ (translator.parsePresetDump (blockOf (c.blob), c.model), c.ok);
        EXPECT_EQ (translator.getErrorKind(), c.kind);
        EXPECT_EQ (translator.getErrorStage(), c.stage);
        EXPECT_EQ (translator.getSourceImage().getSize(), 2 * c.wordsRead);
        EXPECT_EQ (translator.getSourceModel(), c.model);
    }
}

TEST (PresetDump, WordsPastTheCountFieldsRangeAreRefused)
{
    // Without a header, data messages alone could grow the image without end.
    std::vector<Bytes> messages;
    // Each message is valid by itself; only the sum is too large. 256 * 64 is 16384, while two
    // seven-bit groups count to 16383 at most.
    for (int i = 0; i < 256; ++i)
        messages.push_back (dumpData (6, Words (64, 1)));
    PresetTranslator translator;
    EXPECT_FALSE (translator.parsePresetDump (blockOf (messages), 6)); // 16384 words: one too many
    EXPECT_EQ (translator.getErrorKind(), 6);
    EXPECT_EQ (translator.getErrorStage(), 2);
    // The refused message adds nothing: 255 * 64 = 16320 words remain.
    EXPECT_EQ (translator.getSourceImage().getSize(), 2u * 16320u);

    // With 63 words in the last message the total is 16320 + 63 = 16383, exactly the limit. The
    // same translator is used again, so this also shows that a parse starts from an empty image.
    messages.pop_back();
    messages.push_back (dumpData (6, Words (63, 1)));
    EXPECT_TRUE (translator.parsePresetDump (blockOf (messages), 6));
    EXPECT_EQ (translator.getSourceImage().getSize(), 2u * 16383u);
}

TEST (PresetDump, ParseKeepsAddressAndCountsOnlyFromTheDump)
{
    // 200 words on model 7 fill three messages of 64 and leave 8 for a fourth.
    const auto words = randomWords (200, 1);
    PresetTranslator translator;
    ASSERT_TRUE (translator.parsePresetDump (blockOf (dumpMessages (7, 5, 99, words)), 7));
    EXPECT_EQ (translator.getBank(), 5);
    EXPECT_EQ (translator.getSlot(), 99);
    EXPECT_EQ (translator.getHeaderWordCount(), 200u);
    EXPECT_EQ (translator.getDataMessageCount(), 4);
    EXPECT_EQ (translator.getChecksum(), xorOf (words));
    EXPECT_EQ (presettest::wordsOf (translator.getSourceImage()), words);

    // A null dump fails with kind 0, unlike an empty blob, which gives kind 1. The bank of the
    // previous parse is cleared, yet the requested model is recorded.
    EXPECT_FALSE (translator.parsePresetDump (nullptr, 8));
    EXPECT_EQ (translator.getErrorKind(), 0);
    EXPECT_EQ (translator.getBank(), 0);
    EXPECT_EQ (translator.getSourceModel(), 8);
}

TEST (PresetDump, BuildRefusesWhatTheDumpCannotCarry)
{
    PresetTranslator translator;
    juce::MemoryBlock out;
    EXPECT_FALSE (translator.buildPresetDump (out)); // nothing to build
    // The kind stays 0 here, so a caller has to look at the return value to notice this failure.
    EXPECT_EQ (translator.getErrorKind(), 0);

    struct Case
    {
        int model;
        size_t bytes;
        bool ok;
    };
    // The limit is 16383 words below model 16 and 65535 for model 21, each tested at the last
    // accepted size and one word above. Nine bytes are refused because they are not a whole number
    // of words.
    for (const auto& c : {Case{6, 2 * 16383, true}, Case{6, 2 * 16384, false}, Case{21, 2 * 65535, true},
                          Case{21, 2 * 65536, false}, Case{21, 9, false}})
    {
        SCOPED_TRACE (testing::Message() << c.model << " " << c.bytes);
        // The block is shared by all cases, so it must be emptied for the last check to show what
        // this build wrote.
        out.reset();
        PresetTranslator writer;
        writer.setTargetImage (juce::MemoryBlock (c.bytes, true), c.model);
        EXPECT_EQ (writer.buildPresetDump (out), c.ok);
        EXPECT_EQ (writer.getErrorKind(), c.ok ? 0 : 6);
        EXPECT_EQ (writer.getErrorStage(), c.ok ? 0 : 1);
        EXPECT_EQ (out.isEmpty(), !c.ok);
    }
}

TEST (PresetDump, BuildingLeavesTheProcessWideModelAlone)
{
    const auto before = currentModelId.load();
    // The value has to differ from the target model 6; otherwise framing with the wrong one of the
    // two would go unnoticed.
    currentModelId = 21;
    PresetTranslator translator;
    translator.setTargetImage (imageOf (randomWords (100, 2)), 6);
    juce::MemoryBlock out;
    ASSERT_TRUE (translator.buildPresetDump (out));
    EXPECT_EQ (currentModelId.load(), 21);
    EXPECT_EQ (static_cast<const juce::uint8*> (out.getData())[4], 6); // framed for the target
    currentModelId = before;
}

TEST (PresetDump, RandomImagesOfEveryModelSurviveBuildThenParse)
{
    std::mt19937 random (101);
    for (const int model : {3, 5, 6, 7, 8, 10, 16, 17, 18, 20, 21})
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE (testing::Message() << "model " << model << " round " << round);
            // Round 0 takes a full image in words (half the byte size, so 4096 for model 21),
            // round 1 a random length from 1 to 3000, which usually leaves a partly filled last
            // message, and round 2 a single word.
            const size_t sizes[] = {model >= 16                                ? gen3ImageSize (model) / 2
                                    : (model == 6 || model == 7 || model == 8) ? 4096u
                                                                               : 2048u,
                                    1 + random() % 3000, 1};
            const auto words = randomWords (sizes[round], random());
            PresetTranslatorGen3 writer ({});
            writer.setTargetImage (imageOf (words), model);
            juce::MemoryBlock dump;
            ASSERT_TRUE (writer.buildPresetDump (dump));

            PresetTranslatorGen3 reader ({});
            ASSERT_TRUE (reader.parsePresetDump (dump, model)) << reader.getErrorKind();
            EXPECT_EQ (presettest::wordsOf (reader.getSourceImage()), words);
            // Count and checksum come from the parsed header and footer, so these lines check what
            // the writer put there, not only the words.
            EXPECT_EQ (reader.getHeaderWordCount(), words.size());
            EXPECT_EQ (reader.getChecksum(), xorOf (words));
        }
}

TEST (PresetDump, PresetNamesOfBothGenerations)
{
    // The name starts at byte 8 and the marker sits in bytes 2 and 3. The CRC word stays 0, so
    // reading a name must not depend on a valid CRC.
    const auto gen3Named = [] (const char* text, juce::uint16 marker = 0xAA55, size_t size = 8192)
    {
        juce::MemoryBlock image (size, true);
        auto* b = static_cast<juce::uint8*> (image.getData());
        if (size >= 4)
            putLE (image, 2, marker);
        for (size_t i = 0; text[i] != 0 && 8 + i < size; ++i)
            b[8 + i] = static_cast<juce::uint8> (text[i]);
        return image;
    };
    // Older images keep one character per word, from word 2 on. 32 characters end at byte 68,
    // which is why an image of 66 bytes is too short.
    const auto olderNamed = [] (const std::vector<int>& characters, size_t size = 4096)
    {
        juce::MemoryBlock image (size, true);
        for (size_t i = 0; i < characters.size(); ++i)
            putLE (image, 2 * (2 + i), static_cast<juce::uint16> (characters[i]));
        return image;
    };
    std::vector<int> spaced (32, 0xFF);
    spaced[0] = 'L';
    spaced[3] = 'e';
    spaced[4] = 0;
    spaced[9] = 'a';
    // Index 31 is the last character position, so this letter shows that the whole field is read.
    spaced[31] = 'd';
    std::vector<int> highBytes{0x4142, 0x0043};

    struct Case
    {
        const char* what;
        juce::MemoryBlock image;
        int model;
        const char* name;
    };
    // An empty name and "EMPTY" are different results: blanks are characters that trimming
    // removes, while a missing marker, a short image or a field of only 0xFF means there is no
    // name at all.
    const Case cases[] = {
        {"third generation", gen3Named ("Clean Tone"), 21, "Clean Tone"},
        {"blanks trimmed", gen3Named ("  Lead  "), 16, "Lead"},
        {"at most 31 bytes", gen3Named ("0123456789012345678901234567890123"), 18, "0123456789012345678901234567890"},
        {"no marker", gen3Named ("Clean", 0x55AA), 21, "EMPTY"},
        {"shorter than 40 bytes", gen3Named ("Clean", 0xAA55, 39), 21, "EMPTY"},
        {"nothing but blanks", gen3Named ("     "), 20, ""},
        {"blank third-generation image", juce::MemoryBlock (8192, true), 21, "EMPTY"},
        {"older: 0xFF and zero bytes left out", olderNamed (spaced), 6, "Lead"},
        {"older: only the low bytes", olderNamed (highBytes), 3, "BC"},
        {"older: 31 blanks", olderNamed (std::vector<int> (31, ' ')), 3, ""},
        {"older: all 0xFF", filled (4096, 0xFF), 5, "EMPTY"},
        {"older: shorter than 68 bytes", olderNamed ({'A'}, 66), 7, "EMPTY"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetTranslator translator;
        translator.setSourceImage (c.image, c.model);
        // The starting text makes a call that writes nothing fail, even where the expected name is
        // empty.
        juce::String name = "unchanged";
        translator.getPresetName (name);
        EXPECT_EQ (name, juce::String (c.name));
    }

    PresetTranslatorGen3 blank ({});
    ASSERT_TRUE (blank.makeBlankPreset (21));
    EXPECT_EQ (blank.getPresetName(), "EMPTY");
}
