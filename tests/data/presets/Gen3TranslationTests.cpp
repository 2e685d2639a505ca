// Translation between the third-generation models: format words, the grid, parameter
// indices, the value rules, refusals for missing data and the bounds of the result.

#include "Gen3TestData.h"
#include "support/processes/TempFolder.h"

#include "data/presets/Gen3BlockMapping.h"
#include "data/presets/Gen3FormatWords.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "link/messages/DeviceModels.h"
#include "model/catalogues/BlockCatalogue.h"

#include <gtest/gtest.h>

using namespace presettest;
using namespace gen3test;

namespace
{
// The target image's body taken apart into plain numbers, so that tests compare words rather than
// packed bytes.
struct Decoded
{
    // Block id and second word of a cell in stored order. Empty cells are kept, so the index is
    // the grid position.
    std::vector<std::pair<int, int>> cells;
    std::map<int, std::vector<int>> records; // id -> m, c, values
    juce::uint32 firstValue = 0;
    std::vector<int> carried;
};

// Unpacks an image independently of the translator. Words 36 and 37 hold the unpacked and packed
// byte lengths, and the packed body starts at byte 76, straight after word 37. The model sets the
// grid size, so it must be the one the image was translated to; otherwise the record walk starts
// at the wrong word.
Decoded decode (const juce::MemoryBlock& image, int model)
{
    Decoded d;
    const auto* b = static_cast<const juce::uint8*> (image.getData());
    // Words are stored low byte first; w counts words, not bytes.
    const auto word = [] (const juce::uint8* p, size_t w) { return p[2 * w] | (p[2 * w + 1] << 8); };
    const int length = word (b, 36), compressed = word (b, 37);
    std::vector<juce::uint8> body ((size_t)length);
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value.
    EXPECT_TRUE (huffmanDecode (b + 76, compressed, body.data(), compressed, length));
    const auto* p = body.data();
    d.firstValue = (juce::uint32)word (p, 0) | ((juce::uint32)word (p, 1) << 16);
    for (size_t i = 0; i < 128; ++i)
        d.carried.push_back (word (p, 2 + i));
    // The 32-bit value and the 128 carried words fill words 0 to 129. At two words a cell, the
    // records therefore start at word 130 + 96 = 226 on model 17 and at 130 + 168 = 298 on the
    // others.
    const size_t cells = model == 17 ? 48 : 84;
    for (size_t c = 0; c < cells; ++c)
        d.cells.emplace_back (word (p, 130 + 2 * c), word (p, 131 + 2 * c));
    // A zero id ends the list. The bound is tested before the id is read, so a body without that
    // zero ends the walk as well.
    for (size_t at = 130 + 2 * cells; 2 * at + 1 < body.size() && word (p, at) != 0;)
    {
        // The 20 words after the id are skipped. A record of 2 values on 1 channel takes 23 + 2 =
        // 25 words, which is the step to the next id.
        const int id = word (p, at), m = word (p, at + 21), c = word (p, at + 22);
        std::vector<int> r{m, c};
        for (int v = 0; v < m * c; ++v)
            r.push_back (word (p, at + 23 + (size_t)v));
        // If an id occurs twice, the later record replaces the earlier one.
        d.records[id] = r;
        at += 23 + (size_t)(m * c);
    }
    return d;
}

// Blank lines are dropped so that tests can count lines and look at the one after a known line. A
// log that was never written gives an empty list.
juce::StringArray logLines (const TempFolder& folder)
{
    juce::StringArray lines;
    lines.addLines (folder.file (PresetTranslatorGen3::logFileName).loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

/** Translates an image with a data set installed; the log is read after the translator ends. */
struct Run
{
    bool ok = false;
    int kind = 0, stage = 0;
    juce::MemoryBlock target;
    int targetModel = 0;
    juce::StringArray log;
};

// Runs one translation in a fresh folder. A non-empty previousTarget must be an image of model
// "to"; it gives the translator a target that a failing translation could damage.
Run translate (const juce::MemoryBlock& image, int from, int to, std::shared_ptr<const Gen3TranslationData> data,
               const juce::MemoryBlock& previousTarget = {})
{
    TempFolder folder;
    Run run;
    {
        // Declared before the translator, so the data set stays installed until the translator is
        // gone. The folder lies outside the block and outlives both, which lets the log be read
        // afterwards.
        Gen3TranslationData::ScopedInstall install (std::move (data));
        PresetTranslatorGen3 translator (folder.get());
        if (previousTarget.getSize() > 0)
        {
            // Leave a target behind, as an earlier translation would.
            translator.setSourceImage (previousTarget, to);
            // Source and target model are the same here. The result is not checked, so a test that
            // relies on it has to compare the final target with the earlier image.
            translator.translatePreset (to);
        }
        translator.setSourceImage (image, from);
        run.ok = translator.translatePreset (to);
        run.kind = translator.getErrorKind();
        run.stage = translator.getErrorStage();
        run.target = translator.getTargetImage();
        run.targetModel = translator.getTargetModel();
    }
    run.log = logLines (folder);
    return run;
}

// Index in the grid of 14 columns by 6 rows, stored column by column: (12, 0) is 72 and (13, 5) is
// 83, the last cell. It does not fit model 17, whose columns have 4 rows.
int cellOf (int column, int row) { return column * 6 + row; }
} // namespace

// A version between two rows takes the row below, so 12.5 gives the word of 12.2. Versions below
// the first row and unknown models give 0, while versions above the last row give a default.
TEST (Gen3FormatWords, FirmwareVersionsGiveTheirFormatWords)
{
    struct Case
    {
        int model, major, minor, word;
    } cases[] = {
        {16, 12, 2, 275}, // exact row
        {16, 12, 5, 275}, // between rows: the row below
        {16, 40, 0, 326}, // above every row: the default
        {16, 1, 0, 0},    // below the first row
        {17, 9, 1, 316},  {18, 2, 2, 297}, {18, 13, 0, 325}, {20, 1, 2, 259},
        {20, 2, 0, 260},  {21, 1, 0, 259}, {21, 5, 0, 307},  {99, 1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatWordForFirmware (c.model, c.major, c.minor), c.word)
            << c.model << " " << c.major << "." << c.minor;
    // A beta firmware counts by its version once the caller strips bit 0x40.
    EXPECT_EQ (formatWordForFirmware (16, 0x4C & ~0x40, 2), 275);
}

// Rows qualify when their source column is at most the given word, and the largest target word
// among them wins. When no row qualifies the default is returned, which for models 16 to 18 is a
// high word: 200 from model 17 becomes 326 on model 16, not something low.
TEST (Gen3FormatWords, MappingBetweenModelsTakesTheLargestQualifyingRow)
{
    struct Case
    {
        int target, source, word, expected;
    } cases[] = {
        {17, 16, 293, 268}, // the largest of 257..268 among rows up to 293
        {16, 17, 270, 299}, // rows whose model-17 column is at most 270
        {18, 16, 326, 326}, {21, 16, 318, 260}, {20, 18, 300, 257}, {16, 17, 200, 326},
        {17, 18, 200, 326}, {18, 16, 200, 325}, {21, 16, 200, 0}, // defaults
    };
    for (const auto& c : cases)
        EXPECT_EQ (mapFormatWord (c.target, c.source, c.word), c.expected)
            << c.target << "<-" << c.source << " " << c.word;
}

// The inverse lookup, with the major version in the high byte and the minor in the low one, so
// 12.2 is 0x0C02. A word between rows takes the row below, so 276 reads as 275.
TEST (Gen3FormatWords, RevisionsOfFormatWords)
{
    EXPECT_EQ (firmwareRevisionOf (16, 275), (12 << 8) | 2);
    EXPECT_EQ (firmwareRevisionOf (16, 276), (12 << 8) | 2); // the row below
    EXPECT_EQ (firmwareRevisionOf (17, 315), 9 << 8);
    EXPECT_EQ (firmwareRevisionOf (18, 319), 9 << 8);
    EXPECT_EQ (firmwareRevisionOf (16, 400), (32 << 8) | 4); // defaults
    EXPECT_EQ (firmwareRevisionOf (17, 100), 13 << 8);
    EXPECT_EQ (firmwareRevisionOf (18, 100), 12 << 8);
    EXPECT_EQ (firmwareRevisionOf (21, 300), 0);
}

// The free id is the lowest one from 1024 up that is not in the list, whatever the order of
// appending. The empty cell is the position of the first entry with id 0, here 1, and not the
// second argument of append.
TEST (Gen3ShuntIdList, FreeShuntsAndEmptyCells)
{
    ShuntIdList list;
    EXPECT_EQ (list.firstFreeShuntId(), 1024);
    EXPECT_EQ (list.firstEmptyCell(), -1);
    list.append (1024, 1);
    list.append (0, 2);
    list.append (1026, 3);
    EXPECT_EQ (list.firstFreeShuntId(), 1025);
    EXPECT_EQ (list.firstEmptyCell(), 1);
    EXPECT_TRUE (list.contains (1026));
    EXPECT_FALSE (list.contains (1025));
    list.clear();
    for (int i = 0; i < 64; ++i)
        list.append (static_cast<juce::uint16> (1087 - i), 0);
    // All 64 shunt ids, 1024 to 1087, are now taken, added from the top down. 0 reports that none
    // is left; as a cell id it would mean an empty cell.
    EXPECT_EQ (list.firstFreeShuntId(), 0);
}

// Both grids are stored by column, but with 4 and 6 rows, so a plain copy would shear the layout.
// Source cell 5 is column 1, row 1 and has to arrive at target cell 7.
TEST (Gen3Translation, Model17GridFillsTheTopLeftOfModel16)
{
    std::vector<std::array<int, 3>> placed;
    for (int i = 0; i < 48; ++i)
        placed.push_back ({i, i % 2 == 0 ? 182 + (i / 2) % 4 : 0, i});
    // Every other cell holds one of type 29's four blocks (ids may repeat across cells:
    // only each id's instance range is checked); the rest are empty with a value.
    const auto image = gen3Image (17, "  Lead  ", body (grid (48, placed), {{2, 1, 1}, {182, 2, 1, 7}}), 300);
    // The source word 300 is passed on to mapFormatWord below, which gives the word expected at
    // the start of the target.
    const auto run = translate (image, 17, 16, smallData());
    ASSERT_TRUE (run.ok) << run.kind << "/" << run.stage << " " << run.log.joinIntoString ("|");
    EXPECT_EQ (run.targetModel, 16);
    EXPECT_TRUE (PresetTranslatorGen3::checkImageCrc (run.target, 16));
    const auto d = decode (run.target, 16);
    // Counts source cells. Walking the target by column and then by row meets the 12 x 4 corner in
    // the source's own order, so the counter equals the second word stored in each placed cell.
    int next = 0;
    for (int column = 0; column < 14; ++column)
        for (int row = 0; row < 6; ++row)
        {
            const auto cell = d.cells[(size_t)cellOf (column, row)];
            if (column < 12 && row < 4)
            {
                EXPECT_EQ (cell.first, placed[(size_t)next][1]) << column << "," << row;
                EXPECT_EQ (cell.second, next);
                ++next;
            }
            else
                EXPECT_EQ (cell, std::make_pair (0, 0)) << column << "," << row;
        }
    EXPECT_EQ (d.firstValue, 0x12345678u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (d.carried[(size_t)i], 1000 + i);
    // The image keeps the name with its padding, while the log line prints it trimmed.
    EXPECT_EQ (juce::String (static_cast<const char*> (run.target.getData()) + 8, 8), "  Lead  ");
    EXPECT_EQ (PresetTranslator::wordAt (run.target, 0), mapFormatWord (16, 17, 300));
    EXPECT_EQ (PresetTranslator::wordAt (run.target, 1), 0xAA55);
    EXPECT_TRUE (run.log.contains ("Translating YL5 preset: Lead"));
    ASSERT_EQ (d.records.count (182), 1u);
    EXPECT_EQ (d.records.at (182), (std::vector<int>{2, 1, 7, 8}));
    EXPECT_EQ (d.records.count (2), 1u);
}

// Going to the smaller grid, cells inside 12 columns by 4 rows keep their place. The rest are
// taken in source order, 4, 72 and 83, and fill target cells 1, 2 and 3, the first free ones.
TEST (Gen3Translation, Model16ColumnsBeyondTwelveMoveIntoFreeCells)
{
    const auto cells = grid (84, {{cellOf (0, 0), 182, 5},
                                  {cellOf (0, 1), 0, 9}, // empty with a value: reset when filled
                                  {cellOf (12, 0), 183, 6},
                                  {cellOf (13, 5), 184, 7},
                                  {cellOf (0, 4), 185, 8}}); // row 4: moves as well
    const auto image = gen3Image (16, "Move", body (cells, {{183, 2, 1, 40}}));
    const auto run = translate (image, 16, 17, smallData());
    ASSERT_TRUE (run.ok) << run.log.joinIntoString ("|");
    const auto d = decode (run.target, 17);
    EXPECT_EQ (d.cells[0], std::make_pair (182, 5));
    // A moved block gets 0 as its second word: neither its own 8 nor the 9 left in the empty cell
    // survives.
    EXPECT_EQ (d.cells[1], std::make_pair (185, 0)); // source cell order: column 0 row 4 first
    EXPECT_EQ (d.cells[2], std::make_pair (183, 0));
    EXPECT_EQ (d.cells[3], std::make_pair (184, 0));
    EXPECT_EQ (d.cells[4], std::make_pair (0, 0));
    // The record is found by id, so moving the block's cell does not affect it.
    EXPECT_EQ (d.records.at (183), (std::vector<int>{2, 1, 40, 41}));
}

// Shunts get new ids from 1024 upwards as the cells are walked, even when the old id was valid.
// Cell 0 takes 1024, so cell 1, which held 1024, becomes 1025. Second words and ordinary blocks
// stay.
TEST (Gen3Translation, ShuntsAreRenumberedInCellOrder)
{
    const auto cells = grid (84, {{0, 1030, 3}, {1, 1024, 4}, {2, 126, 1}});
    const auto run = translate (gen3Image (16, "Shunts", body (cells, {})), 16, 18, smallData());
    ASSERT_TRUE (run.ok) << run.log.joinIntoString ("|");
    const auto d = decode (run.target, 18);
    EXPECT_EQ (d.cells[0], std::make_pair (1024, 3));
    EXPECT_EQ (d.cells[1], std::make_pair (1025, 4));
    EXPECT_EQ (d.cells[2], std::make_pair (126, 1));
}

TEST (Gen3Translation, InstancesTheTargetLacksBecomeShunts)
{
    // Model 17 has two blocks of type 28 (ids 126 and 127): 128 is not compatible.
    const auto cells = grid (84, {{0, 128, 2}, {1, 126, 1}});
    // Both blocks have a record, so the test can show that the record of the removed block goes
    // with it while its cell keeps the second word 2.
    const auto image = gen3Image (16, "Inst", body (cells, {{128, 2, 2, 10}, {126, 2, 2, 20}}));
    const auto run = translate (image, 16, 17, smallData());
    ASSERT_TRUE (run.ok) << run.log.joinIntoString ("|");
    const auto d = decode (run.target, 17);
    EXPECT_EQ (d.cells[0], std::make_pair (1024, 2));
    EXPECT_EQ (d.cells[1], std::make_pair (126, 1));
    EXPECT_EQ (d.records.count (128), 0u);
    EXPECT_EQ (d.records.count (126), 1u);
    juce::String name;
    blockNameForIdV3 (128, name);
    EXPECT_TRUE (run.log.contains ("- Removing " + name + ": not compatible with device."))
        << run.log.joinIntoString ("|");
}

// Once one block does not fit, nothing after it is placed, not even a cell that was empty or
// already a shunt.
TEST (Gen3Translation, AnExhaustedBudgetShuntsEveryLaterCell)
{
    auto data = smallData();
    // Model 17's body holds 8192 words: 1107 go to the fixed part, modifiers, controllers
    // and the two global blocks, so four blocks of 1623 words fit and the fifth does not.
    data->catalogues[17][29] = {4, 1, 1600};
    // A block costs 23 words plus its values, so 1623 here. 8192 - 1107 leaves 7085 words: four
    // blocks use 6492, and the remaining 593 are too few for block 126. The source has no records
    // at all, so the cost comes from the target's catalogue.
    data->catalogues[17][28] = {4, 1, 1600};
    // Source cell 6 is column 1, row 0, which is target cell 4, the first one after the four
    // blocks that fit.
    const auto cells = grid (84, {{0, 182, 0}, {1, 183, 0}, {2, 184, 0}, {3, 185, 0}, {6, 126, 0}, {7, 1024, 0}});
    const auto run = translate (gen3Image (16, "Full", body (cells, {})), 16, 17, data);
    ASSERT_TRUE (run.ok) << run.log.joinIntoString ("|");
    const auto d = decode (run.target, 17);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (d.cells[(size_t)c].first, 182 + c);
    // 44 cells take ids 1024 to 1067, well within the 64 available.
    for (int c = 4; c < 48; ++c)
        EXPECT_EQ (d.cells[(size_t)c].first, 1024 + c - 4) << c;
    int spaceLines = 0;
    for (auto& line : run.log)
        spaceLines += line.endsWith (": effect exceeds parameter space.") ? 1 : 0;
    EXPECT_EQ (spaceLines, 44); // the fifth block and every later cell of the 12 x 4 grid
}

TEST (Gen3Translation, ParameterIndicesFollowTheirTables)
{
    auto data = std::make_shared<Gen3TranslationData>();
    // Two-column rows: the first column serves models 16 and 17, the second model 21. Source index
    // 5 meets row {5, 9} and gives 9.
    data->correspondence[7] = {{0, 3}, {1, 0}, {5, 9}};
    // Six-column rows. Model 18 reads the third column up to word 297 and the fourth from 298, so
    // 6 at word 300 becomes 4 at word 297. With equal layouts the index passes unchanged: 4 stays
    // 4 although the fourth column holds 6.
    data->correspondence[12] = {{4, 4, 4, 6, 8, 10}};
    Gen3BlockMapping mapping (data);
    struct Case
    {
        int target, source, targetWord, sourceWord, type, index, expected;
    } cases[] = {
        {17, 16, 300, 300, 7, 5, 5},  // same column
        {21, 16, 300, 300, 7, 5, 9},  // row lookup
        {16, 21, 300, 300, 7, 9, 5},  // and back
        {21, 16, 300, 300, 7, 2, -1}, // no row
        {21, 16, 300, 300, 50, 7, 7}, // a type without a table
        {18, 18, 297, 300, 12, 6, 4}, // model 18 changed layout at 298
        {18, 18, 300, 300, 12, 4, 4}, {21, 20, 300, 300, 12, 8, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ (mapping.mapParameterIndex (c.target, c.source, c.targetWord, c.sourceWord, c.type, c.index),
                   c.expected)
            << c.type << " " << c.index << " " << c.source << "->" << c.target;
    // Checked before the next call, which sets the flag. An index without a row gives -1 without
    // counting as missing data; a listed type with no rows at all gives -1 and does count.
    EXPECT_FALSE (mapping.isMissing());
    EXPECT_EQ (mapping.mapParameterIndex (21, 16, 300, 300, 13, 1), -1); // listed type, no rows
    EXPECT_TRUE (mapping.isMissing());
    EXPECT_TRUE (mapping.getMissingText().contains ("13"));
}

namespace
{
// One block run through the value rules. Count serves as the size of both source and target, and
// source words not named in input are 0.
struct RuleCase
{
    const char* what;
    int target, source, targetWord, sourceWord, blockId, count;
    std::vector<std::pair<int, int>> input;    // source index, value
    // Words not listed here are not checked, so a case says nothing about them.
    std::vector<std::pair<int, int>> expected; // target index, value
    // Ids of the blocks placed in the preset, as the modifier rules see them. A modifier on block
    // 58 is kept when 58 is listed and cleared when the list holds just 66. The performance case
    // keeps block 126 with an empty list, so that rule looks at the target's catalogue instead.
    std::vector<juce::uint16> present{};
};

// The small data set plus the tables that the value rules look up. Without them the mapping would
// report missing data, which the loop below treats as a failure.
std::shared_ptr<Gen3TranslationData> ruleData()
{
    auto d = smallData();
    for (int v = 0; v < 11; ++v)
    {
        d->valueTables["11"].push_back ({v, v, v, v});
        d->valueTables["35"].push_back ({v, v, v, v});
    }
    for (int type : {12, 13})
        for (int i = 0; i < 100; ++i)
            d->correspondence[type].push_back ({i, i, i, i, i, i});
    d->footControllerTables[16][0] = {10, 20, 30};
    // The two lists run in parallel: 20 is the second entry for model 16, so it becomes 21, the
    // second entry for model 17. A value in neither list, such as 99, switches its entry off.
    d->footControllerTables[17][0] = {11, 21, 31};
    return d;
}
} // namespace

// Many cases come in pairs on either side of a format word limit: delay times double for target
// word 265 but not 266, and halve for 281 but not 280. Doubling stops at 0xFFFF and halving drops
// the remainder, so 101 gives 50.
TEST (Gen3Translation, ValueRulesRewriteTheirWords)
{
    const std::vector<std::pair<int, int>> none;
    // The decade rules add range at the bottom and keep the top. With p = value / 65534, going
    // from a to b decades gives 65534 * (b - a + a * p) / b, rounded. From 2 to 3 decades, 0 gives
    // 21845 and 32767 gives 43689; from 3 to 4, 0 gives 16384. Modifier words 0, 8 and 9 are
    // cleared together, for instance for parameter 6 of block 58, which has parameters 0 to 5.
    const RuleCase cases[] = {
        {"pitch 1 to 2 decades, 0", 18, 16, 323, 322, 110, 60, {{57, 0}}, {{57, 32767}}},
        {"pitch 1 to 2 decades, middle", 18, 16, 323, 322, 110, 60, {{57, 32767}}, {{57, 49151}}},
        {"pitch 1 to 2 decades, top", 18, 16, 323, 322, 110, 60, {{57, 65534}}, {{57, 65534}}},
        {"pitch kept between like layouts", 18, 16, 323, 323, 110, 60, {{57, 0}}, {{57, 0}}},
        {"input 2 to 3 decades", 17, 16, 324, 323, 37, 8, {{3, 0}}, {{3, 21845}}},
        {"input 2 to 3 decades, middle", 17, 16, 324, 323, 37, 8, {{3, 32767}}, {{3, 43689}}},
        {"input not old to new (target too old)", 17, 16, 323, 323, 37, 8, {{3, 0}}, {{3, 0}}},
        {"gate 3 to 4 decades", 18, 18, 325, 324, 146, 8, {{1, 0}, {5, 3}}, {{1, 16384}, {5, 3}}},
        {"gate 3 to 4 decades, middle", 16, 18, 324, 324, 146, 8, {{1, 32767}}, {{1, 40959}}},
        {"amplifier unset word on model 16", 16, 17, 300, 300, 58, 150, {{139, 0}}, {{139, 0xFFFE}}},
        {"amplifier set word kept", 16, 17, 300, 300, 58, 150, {{139, 7}}, {{139, 7}}},
        {"amplifier unset word on model 21", 21, 20, 300, 300, 58, 150, {{145, 0}}, {{145, 0xFFFE}}},
        {"amplifier 50 becomes 25", 17, 16, 324, 300, 58, 150, {{6, 50}, {70, 80}}, {{70, 25}}},
        {"amplifier 49 leaves it", 17, 16, 324, 300, 58, 150, {{6, 49}, {70, 80}}, {{70, 80}}},
        {"cabinet times 10 and capped",
         17,
         16,
         300,
         295,
         62,
         90,
         {{16, 100}, {17, 7000}, {70, 5}, {71, 6}},
         {{16, 1000}, {17, 65530}, {70, 0}, {71, 0}}},
        {"cabinet older source word keeps", 17, 16, 300, 294, 62, 90, {{16, 100}}, {{16, 100}}},
        {"cabinet divided by 10",
         16,
         17,
         295,
         300,
         62,
         90,
         {{16, 1005}, {70, 5}, {26, 9}, {27, 9}},
         {{16, 100}, {70, 0}, {26, 1}, {27, 1}}},
        {"cabinet speaker ids past 13 move down",
         17,
         16,
         318,
         319,
         62,
         90,
         {{85, 13}, {86, 14}, {87, 12}},
         {{85, 0}, {86, 13}, {87, 12}}},
        {"reverb word 43 on model 17", 17, 16, 300, 300, 66, 44, {{43, 9}}, {{43, 0}}},
        {"reverb of 43 parameters kept", 17, 16, 300, 300, 66, 43, {{42, 9}}, {{42, 9}}},
        {"delay doubled", 17, 16, 265, 300, 70, 30, {{2, 100}, {26, 0xFFF0}}, {{2, 200}, {26, 0xFFFF}}},
        {"delay of model 18 doubled", 17, 18, 265, 300, 70, 32, {{12, 7}, {30, 8}}, {{12, 14}, {30, 16}}},
        {"delay not doubled above 265", 17, 16, 266, 300, 70, 30, {{2, 100}}, {{2, 100}}},
        {"delay halved", 16, 17, 281, 265, 70, 30, {{8, 101}, {26, 40}}, {{8, 50}, {26, 20}}},
        {"delay not halved below 281", 16, 17, 280, 265, 70, 30, {{8, 101}}, {{8, 101}}},
        {"modifier without a value row",
         17,
         16,
         300,
         300,
         3,
         25,
         {{0, 90}, {8, 58}, {9, 2}},
         {{0, 0}, {8, 0}, {9, 0}},
         {58}},
        {"modifier of an absent block",
         17,
         16,
         300,
         300,
         3,
         25,
         {{0, 5}, {8, 58}, {9, 2}},
         {{0, 0}, {8, 0}, {9, 0}},
         {66}},
        {"modifier kept", 17, 16, 300, 300, 3, 25, {{0, 5}, {8, 58}, {9, 2}}, {{0, 5}, {8, 58}, {9, 2}}, {58}},
        {"modifier past the parameter count",
         17,
         16,
         300,
         300,
         3,
         25,
         {{0, 5}, {8, 58}, {9, 6}},
         {{0, 0}, {8, 0}, {9, 0}},
         {58}},
        {"modifier naming a block while off",
         17,
         16,
         300,
         300,
         3,
         25,
         {{0, 0}, {8, 58}, {9, 2}},
         {{0, 0}, {8, 0}, {9, 0}},
         {58}},
        {"modifier to model 16", 16, 17, 300, 300, 3, 25, {{0, 5}, {21, 3}, {22, 4}}, {{21, 0xFFFE}, {22, 0xFFFE}}},
        {"performance entries",
         17,
         16,
         300,
         300,
         201,
         30,
         {{0, 1}, {10, 126}, {20, 3}, {1, 1}, {11, 128}, {21, 3}},
         {{0, 1}, {10, 126}, {20, 3}, {1, 0}, {11, 0}, {21, 0}}},
        {"foot controller remapped", 17, 16, 300, 326, 200, 440, {{0, 4}, {72, 20}}, {{0, 4}, {72, 21}}},
        {"foot controller unknown parameter", 17, 16, 300, 326, 200, 440, {{1, 4}, {78, 99}}, {{1, 0}, {78, 99}}},
        {"foot controller other kinds kept", 17, 16, 300, 326, 200, 440, {{2, 3}, {84, 99}}, {{2, 3}, {84, 99}}},
    };
    for (const auto& c : cases)
    {
        // A new mapping for each case, so that a missing table reported by one cannot show up in
        // the next.
        Gen3BlockMapping mapping (ruleData());
        std::vector<juce::uint16> source ((size_t)c.count, 0), target ((size_t)c.count, 0);
        for (auto& [i, v] : c.input)
            source[(size_t)i] = static_cast<juce::uint16> (v);
        mapping.translateBlockParameters (c.target, c.source, c.targetWord, c.sourceWord, c.blockId, c.count,
                                          source.data(), target.data(), c.count, &c.present);
        EXPECT_FALSE (mapping.isMissing()) << c.what << ": " << mapping.getMissingText();
        for (auto& [j, v] : c.expected)
            EXPECT_EQ (target[(size_t)j], v) << c.what << " word " << j;
    }
}

// A rule whose table is absent has to raise the missing flag rather than pass the words through
// unchanged.
TEST (Gen3Translation, ValueRulesWithoutTheirTablesAreMissing)
{
    struct Case
    {
        int target, source, targetWord, sourceWord, blockId, count;
    } cases[] = {
        {17, 16, 300, 300, 62, 90}, // cabinet value table
        {17, 16, 300, 300, 146, 8}, // gate value table
        {16, 17, 300, 300, 46, 12}, // compressor tables (and its correspondence)
        {17, 16, 300, 300, 191, 4}, // multiplexer
        {17, 16, 315, 314, 62, 90}, // cabinet speaker remap
    };
    auto data = smallData();
    // With the cabinet's value table present, the last case can report missing data just for the
    // speaker remap. The other cases run without this row.
    data->valueTables["11"] = {{0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        Gen3BlockMapping mapping (c.blockId == 62 && c.sourceWord == 314 ? data : smallData());
        std::vector<juce::uint16> source ((size_t)c.count, 1), target ((size_t)c.count, 0);
        mapping.translateBlockParameters (c.target, c.source, c.targetWord, c.sourceWord, c.blockId, c.count,
                                          source.data(), target.data(), c.count, nullptr);
        EXPECT_TRUE (mapping.isMissing()) << c.blockId;
    }
}

// The shipped data set has to end in a refusal, reported as a wrong model at the verify stage,
// with one line that says which type lacks data.
TEST (Gen3Translation, ShippedDataRefusesWithALogLine)
{
    const auto cells = grid (84, {{0, 58, 1}});
    const auto image = gen3Image (16, "Shipped", body (cells, {{58, 2, 4}}));
    const auto run = translate (image, 16, 17, Gen3TranslationData::shipped());
    EXPECT_FALSE (run.ok);
    EXPECT_EQ (run.kind, presetErrorWrongModel);
    EXPECT_EQ (run.stage, presetStageVerify);
    EXPECT_NE (run.targetModel, 17);
    // Matches the whole line, and the position is needed below, hence the fatal check on it.
    const int start = run.log.indexOf ("Translating V3 preset: Shipped");
    ASSERT_GE (start, 0) << run.log.joinIntoString ("|");
    ASSERT_EQ (run.log.size(), start + 2) << run.log.joinIntoString ("|"); // exactly one more line
    const auto& line = run.log[start + 1];
    EXPECT_TRUE (line.contains ("YL5") && line.contains ("effect type 3")) << line;
}

// The translator's log names a model as the one model table does.
TEST (Gen3Translation, LogLinesNameModelsFromTheModelTable)
{
    // The table ends with a row whose model id is -1. An id that is not in the table gets a
    // generic name instead of an empty one.
    for (auto* row = deviceModelTable; row->modelId != -1; ++row)
        EXPECT_EQ (Gen3BlockMapping::modelName (row->modelId), juce::String (row->name)) << row->modelId;
    EXPECT_EQ (Gen3BlockMapping::modelName (9), "model 9");
}

// The small data set is installed, so the refusal comes from the source model and not from missing
// tables.
TEST (Gen3Translation, SourcesOtherThanTheThreeModelsAreRefused)
{
    for (int source : {20, 21, 10})
    {
        TempFolder folder;
        Gen3TranslationData::ScopedInstall install (smallData());
        PresetTranslatorGen3 translator (folder.get());
        // The image for model 10 is a plain block of 4096 zeros instead of a third-generation one.
        translator.setSourceImage (
            source >= 20 ? gen3Image (source, "x", recordsBody ({58, 62, 1024, 66})) : filled (4096, 0), source);
        EXPECT_FALSE (translator.translatePreset (17)) << source;
        EXPECT_EQ (translator.getErrorKind(), presetErrorWrongModel) << source;
        EXPECT_EQ (translator.getErrorStage(), presetStageVerify) << source;
    }
}

TEST (Gen3Translation, BodiesThatDoNotFitFailAndLeaveTheTarget)
{
    // A record announcing more values than the body holds.
    auto cut = body (grid (84, {{0, 182, 0}}), {{182, 2, 1}});
    // Removes three words: the closing 0 and both values. With the new 0 added, the record still
    // announces two values but one word is left.
    cut.resize (cut.size() - 6);
    putWord (cut, 0);

    // Model 18's amplifier parameter 0 lands at 60000 on model 16: far past its body.
    auto spread = smallData();
    // The first column is model 16's, the others point at index 0, so a single parameter is enough
    // to reach far beyond the body.
    spread->correspondence[10] = {{60000, 0, 0, 0, 0, 0}};
    const auto wide = body (grid (84, {{0, 58, 0}}), {{58, 1, 1}});

    // 10000 random words fit model 18's body but not, compressed, its 16 KiB image.
    auto identity = smallData();
    // Cleared first, because the small data set already holds 150 rows for this type.
    identity->correspondence[10].clear();
    for (int i = 0; i < 10000; ++i)
        identity->correspondence[10].push_back ({i, i, i, i, i, i});
    // Built by hand, since the records of body() hold values that count up. The closing 0 is taken
    // off, the record is added word by word in the same layout, and a new 0 ends it.
    auto noisy = body (grid (84, {{0, 58, 0}}), {});
    noisy.pop_back();
    noisy.pop_back();
    putWord (noisy, 58);
    for (int i = 0; i < 20; ++i)
        putWord (noisy, 0);
    // 10000 values are 20000 bytes. Random words hardly shrink under Huffman coding, so they stay
    // above 16384 bytes.
    putWord (noisy, 10000);
    putWord (noisy, 1);
    for (auto w : randomWords (10000, 7))
        putWord (noisy, w);
    putWord (noisy, 0);

    struct Case
    {
        const char* what;
        juce::MemoryBlock image;
        int source, target;
        std::shared_ptr<const Gen3TranslationData> data;
    } cases[] = {
        {"records past the body", gen3Image (16, "Cut", cut), 16, 18, smallData()},
        {"assembled body past the work area", gen3Image (18, "Wide", wide, 300), 18, 16, spread},
        {"compressed body past the image", gen3Image (16, "Noisy", noisy), 16, 18, identity},
    };
    for (const auto& c : cases)
    {
        // The grid has to match the target model's cell count, since this image is both source and
        // result of the earlier run.
        const auto earlier = gen3Image (c.target, "Earlier", body (grid (c.target == 17 ? 48 : 84, {}), {}));
        const auto run = translate (c.image, c.source, c.target, c.data, earlier);
        EXPECT_FALSE (run.ok) << c.what;
        EXPECT_EQ (run.kind, presetErrorOverflow) << c.what;
        EXPECT_EQ (run.stage, presetStageVerify) << c.what;
        // Compares all bytes, so it also proves that the earlier run left an exact copy in place.
        EXPECT_TRUE (run.target == earlier) << c.what;   // nothing half-written
        EXPECT_EQ (run.targetModel, c.target) << c.what; // the earlier copy's model, unchanged
        EXPECT_GT (run.log.size(), 0) << c.what;
    }
    // The sources themselves are sound: each decodes to the body it was made from.
    EXPECT_TRUE (PresetTranslatorGen3::checkImageCrc (gen3Image (16, "Noisy", noisy), 16));
    // A packed length above 0 shows that model 16's image did take the noisy body, so the overflow
    // belongs to the target.
    EXPECT_GT (PresetTranslator::wordAt (gen3Image (16, "Noisy", noisy), 37), 0);
}
