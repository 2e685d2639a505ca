// The third-generation image: its CRC, blanks, the block ids of the grid or of the preset's
// own block, hostile lengths that must list nothing, the own-model copies and the log.

#include "PresetFixtures.h"
#include "support/processes/TempFolder.h"

#include "data/presets/PresetTranslatorGen3.h"
#include "link/wire/SysExFraming.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
// Each fifth pair starts with 0 and the rest with 100 + i, while the second value runs through 0,
// 1, 2. Cell 7 is (107, 1) and cell 5 is (0, 2), so a cell with a 0 in front can still carry
// something in its second half.
std::vector<std::pair<juce::uint16, juce::uint16>> cellsFor (int count)
{
    std::vector<std::pair<juce::uint16, juce::uint16>> cells;
    for (int i = 0; i < count; ++i)
        cells.emplace_back (i % 5 == 0 ? 0 : static_cast<juce::uint16> (100 + i), static_cast<juce::uint16> (i % 3));
    return cells;
}

// Models 20 and 21 get a body of records with four known ids; the others get a grid, 48 cells for
// model 17 and 84 for 16 and 18. The tests work out the expected ids from these same numbers.
juce::MemoryBlock validImage (int model)
{
    if (model == 20 || model == 21)
        return gen3Image (model, "Crunch", recordsBody ({58, 62, 1024, 66}));
    return gen3Image (model, "Grid", gridBody (cellsFor (model == 17 ? 48 : 84)));
}

// The list starts with one value of the test's own, and what is returned begins just after it. If
// the translator cleared the list, the first id would be lost, and with nothing listed begin() + 1
// would lie past the end.
std::vector<juce::uint32> blockIdsOf (const juce::MemoryBlock& image, int model, bool* result = nullptr)
{
    PresetTranslatorGen3 translator ({});
    translator.setSourceImage (image, model);
    std::vector<juce::uint32> ids{0xDEAD}; // appended to, never cleared
    const bool ok = translator.getPresetBlockIds (ids);
    if (result != nullptr)
        *result = ok;
    EXPECT_EQ (translator.getSourceImage(), image); // left as it came
    return std::vector<juce::uint32> (ids.begin() + 1, ids.end());
}
} // namespace

TEST (PresetTranslatorGen3, TheCrcIsTheLinksCrc16SeededWithTheMarker)
{
    const char* text = "123456789";
    // Two separate implementations must agree on the same text and seed, so the tests below do not
    // lean on one of them alone.
    EXPECT_EQ (updateCrc16 (0xAA55, text, 9), 0x45CF);
    EXPECT_EQ (crcBitwise (0xAA55, reinterpret_cast<const juce::uint8*> (text), 9), 0x45CF);

    for (const int model : {16, 17, 18, 20, 21})
    {
        SCOPED_TRACE (model);
        auto image = validImage (model);
        EXPECT_TRUE (PresetTranslatorGen3::checkImageCrc (image, model));
        EXPECT_EQ (PresetTranslatorGen3::computeImageCrc (image, model), PresetTranslator::wordAt (image, 2));
        // The image is intact here; it just has the wrong size for the model asked about, as model
        // 16 holds 0x8000 bytes and the others hold fewer.
        EXPECT_FALSE (PresetTranslatorGen3::checkImageCrc (image, model == 16 ? 17 : 16)); // another size

        // Byte 4 belongs to the stored CRC itself (word 2). The other places lie before it, after
        // it and at the very end, so a computation that starts late or stops early would let a
        // flipped bit through.
        for (const size_t at : {size_t (0), size_t (3), size_t (4), size_t (9), size_t (76), image.getSize() - 1})
        {
            auto changed = image;
            static_cast<juce::uint8*> (changed.getData())[at] ^= 0x10;
            // Kept to show that the check leaves its image alone, for instance that it does not
            // blank the CRC word in place while it computes.
            const auto copy = changed;
            EXPECT_FALSE (PresetTranslatorGen3::checkImageCrc (changed, model)) << at;
            EXPECT_EQ (changed, copy);
        }

        juce::MemoryBlock shorter (image.getData(), image.getSize() - 2);
        EXPECT_FALSE (PresetTranslatorGen3::checkImageCrc (shorter, model));
    }
}

TEST (PresetTranslatorGen3, BlanksAreAllOnesNamedEmptyAndFailTheCheck)
{
    struct Case
    {
        int model;
        size_t bytes;
    };
    for (const auto& c : {Case{16, 0x8000}, Case{17, 0x4000}, Case{18, 0x4000}, Case{20, 8192}, Case{21, 8192}})
    {
        SCOPED_TRACE (c.model);
        PresetTranslatorGen3 translator ({});
        ASSERT_TRUE (translator.makeBlankPreset (c.model));
        EXPECT_EQ (translator.getSourceModel(), c.model);
        EXPECT_EQ (translator.getSourceImage(), filled (c.bytes, 0xFF));
        EXPECT_EQ (translator.getPresetName(), "EMPTY");
        EXPECT_FALSE (PresetTranslatorGen3::checkImageCrc (translator.getSourceImage(), c.model));

        // An image with nothing readable in it still answers true and adds no ids. False is the
        // answer for a model that the translator does not list blocks for.
        std::vector<juce::uint32> ids;
        EXPECT_TRUE (translator.getPresetBlockIds (ids));
        EXPECT_TRUE (ids.empty());
    }

    PresetTranslatorGen3 older ({});
    ASSERT_TRUE (older.makeBlankPreset (7)); // the older models' blanks come from the base
    EXPECT_EQ (older.getSourceModel(), 3);
    EXPECT_FALSE (older.makeBlankPreset (19));
    EXPECT_EQ (older.getErrorKind(), 4);
}

TEST (PresetTranslatorGen3, BlockIdsOfTheGridOrOfThePresetsOwnBlock)
{
    for (const int model : {16, 17, 18})
    {
        SCOPED_TRACE (model);
        const int count = model == 17 ? 48 : 84;
        std::vector<juce::uint32> expected;
        // The first value goes into the low 16 bits and the second into the high 16: (107, 1)
        // becomes 107 + 65536 = 65643. Cells that start with 0 are listed too, so cell 5 gives
        // 131072 and the list is as long as the grid.
        for (const auto& c : cellsFor (count))
            expected.push_back (c.first + 65536u * c.second);
        bool ok = false;
        EXPECT_EQ (blockIdsOf (validImage (model), model, &ok), expected);
        EXPECT_TRUE (ok);
    }
    for (const int model : {20, 21})
    {
        SCOPED_TRACE (model);
        EXPECT_EQ (blockIdsOf (validImage (model), model), (std::vector<juce::uint32>{58, 62, 1024, 66}));
    }

    PresetTranslatorGen3 translator ({});
    translator.setSourceImage (validImage (21), 6);
    std::vector<juce::uint32> ids;
    EXPECT_FALSE (translator.getPresetBlockIds (ids)); // not a third-generation model
    PresetTranslator base;
    // The same image under its right model, but asked of the base class, which does not list
    // blocks. Both refusals share one list, so the last check covers them together.
    base.setSourceImage (validImage (21), 21);
    EXPECT_FALSE (base.getPresetBlockIds (ids));
    EXPECT_TRUE (ids.empty());
}

TEST (PresetTranslatorGen3, ImagesThatDoNotHoldTogetherListNothing)
{
    // Changes one 16-bit word and seals the image again. Without the new seal each of these images
    // would already fail on its CRC, and the bad length itself would not be tried. The image is
    // taken by value, so the caller's stays as it was.
    const auto reseal = [] (juce::MemoryBlock image, size_t at, juce::uint16 value)
    {
        putLE (image, at, value);
        sealGen3Image (image);
        return image;
    };
    const auto records = [] (const Bytes& body) { return gen3Image (21, "R", body); };

    auto truncatedGlobal = recordsBody ({1, 2, 3, 4});
    truncatedGlobal.resize (324 + 2 * 9 + 2 * 20); // the global record stops before word 25
    // The two 0xFFFF words claim far more than the three words that follow them, so a reader that
    // trusts them runs off the end of the body.
    Bytes hugeRecord (324, 0);
    for (const juce::uint16 w : {58, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 1, 2, 3})
        putWord (hugeRecord, w);
    Bytes endsAtOnce (324, 0);
    putWord (endsAtOnce, 0);
    putWord (endsAtOnce, 206);
    Bytes noEndWord (324, 0);
    for (const juce::uint16 w : {58, 0, 0, 0, 0, 1, 2, 7, 8})
        putWord (noEndWord, w);
    auto shortGrid = gridBody ({});
    // 260 + 4 * 47 = 448 bytes leave room for 47 cells of four bytes, one fewer than the 48 of
    // model 17.
    shortGrid.resize (260 + 4 * 47);

    struct Case
    {
        const char* what;
        juce::MemoryBlock image;
        int model;
    };
    // The word at byte 72 is the length of the body, the one at 74 the length of the compressed
    // stream, which starts at byte 76. The bad lengths miss by one: 8193 against 8192, 0x4001
    // against 0x4000, and 8117 against the 8116 bytes that follow byte 76.
    const Case cases[] = {
        {"a body longer than the model holds", reseal (validImage (21), 72, 8193), 21},
        {"a body longer than model 17 holds", reseal (validImage (17), 72, 0x4001), 17},
        {"a compressed length past the image", reseal (validImage (21), 74, 8192 - 76 + 1), 21},
        {"no compressed body", reseal (validImage (20), 74, 0), 20},
        {"a damaged stream", reseal (reseal (validImage (21), 76, 0), 78, 0), 21},
        {"records past the body", records (hugeRecord), 21},
        {"the global record cut short", records (truncatedGlobal), 21},
        {"the end word first", records (endsAtOnce), 21},
        {"records without an end word", records (noEndWord), 21},
        {"a grid cut short", gen3Image (17, "G", shortGrid), 17},
        {"a wrong CRC",
         [&]
         {
             auto i = validImage (18);
             putLE (i, 4, 0x1234);
             return i;
         }(),
         18},
        {"an image shorter than the model's", juce::MemoryBlock (validImage (21).getData(), 8190), 21},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bool ok = false;
        EXPECT_TRUE (blockIdsOf (c.image, c.model, &ok).empty());
        // Damage does not show in the return value, which stays true; a caller sees just an empty
        // list.
        EXPECT_TRUE (ok);

        PresetTranslatorGen3 translator ({});
        translator.setSourceImage (c.image, c.model);
        EXPECT_FALSE (translator.translatePreset (c.model == 17 ? 16 : 17));
    }
}

TEST (PresetTranslatorGen3, OwnModelCopiesAndRefusals)
{
    const auto image20 = validImage (20);
    PresetTranslatorGen3 translator ({});
    translator.setSourceImage (image20, 20);
    ASSERT_TRUE (translator.translatePreset (21));
    EXPECT_EQ (translator.getTargetModel(), 20); // the copy keeps the source's model
    EXPECT_EQ (translator.getTargetImage(), image20);

    struct Case
    {
        int source, target, kind;
    };
    for (const auto& c : {Case{16, 21, 4}, Case{17, 20, 4}, Case{3, 21, 4}, Case{21, 17, 4}, Case{20, 16, 4}})
    {
        SCOPED_TRACE (testing::Message() << c.source << " to " << c.target);
        PresetTranslatorGen3 t ({});
        // There is no model-3 image at hand, so that case borrows one of model 21; the pair of
        // models is what gets refused.
        t.setSourceImage (validImage (c.source >= 16 ? c.source : 21), c.source);
        EXPECT_FALSE (t.translatePreset (c.target));
        EXPECT_EQ (t.getErrorKind(), c.kind);
        EXPECT_EQ (t.getErrorStage(), 4);
        EXPECT_TRUE (t.getTargetImage().isEmpty());
    }

    // A blank fails the check before any mapping: no error kind.
    PresetTranslatorGen3 blank ({});
    ASSERT_TRUE (blank.makeBlankPreset (16));
    EXPECT_FALSE (blank.translatePreset (18));
    EXPECT_EQ (blank.getErrorKind(), 0);

    // Older models go to the base.
    PresetTranslatorGen3 older ({});
    ASSERT_TRUE (older.makeBlankPreset (6));
    // A blank for model 6 is held as model 3, so this is a real translation from 3 to 6, which is
    // why the image grows from 4096 to 8192 bytes.
    ASSERT_TRUE (older.translatePreset (6));
    EXPECT_EQ (older.getTargetModel(), 6);
    EXPECT_EQ (older.getTargetImage().getSize(), 8192u);
}

TEST (PresetTranslatorGen3, TheLogOpensOnFirstUseAndAppends)
{
    TempFolder temp;
    const auto log = temp.file (PresetTranslatorGen3::logFileName);
    {
        PresetTranslatorGen3 first (temp.get());
        first.setSourceImage (validImage (20), 20);
        ASSERT_TRUE (first.translatePreset (21));
        EXPECT_FALSE (log.exists()); // a copy within the model writes nothing
        first.logTranslation ("first translator's line");
        EXPECT_TRUE (log.existsAsFile());
    }
    {
        // The first translator is gone by now, so this one opens a file that already has a line in
        // it and must add to the end.
        PresetTranslatorGen3 second (temp.get());
        second.logTranslation ("second translator's line");
    }
    const auto text = log.loadFileAsString();
    EXPECT_TRUE (text.contains ("first translator's line"));
    EXPECT_TRUE (text.contains ("second translator's line"));
    EXPECT_LT (text.indexOf ("first"), text.indexOf ("second"));

    PresetTranslatorGen3 nowhere ({}); // no folder: nothing is written anywhere
    nowhere.logTranslation ("lost");
}
