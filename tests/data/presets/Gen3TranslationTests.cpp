// Translation between the third-generation models: format words, the grid, parameter
// indices, the value rules, refusals for missing data and the bounds of the result.

#include "Gen3TestData.h"
#include "support/TempFolder.h"

#include "data/presets/Gen3BlockMapping.h"
#include "data/presets/Gen3FormatWords.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "model/BlockCatalogue.h"

#include <gtest/gtest.h>

using namespace presettest;
using namespace gen3test;

namespace
{
struct Decoded
{
    std::vector<std::pair<int, int>> cells;
    std::map<int, std::vector<int>> records; // id -> m, c, values
    juce::uint32 firstValue = 0;
    std::vector<int> carried;
};

Decoded decode (const juce::MemoryBlock& image, int model)
{
    Decoded d;
    const auto* b = static_cast<const juce::uint8*> (image.getData());
    const auto word = [] (const juce::uint8* p, size_t w) { return p[2 * w] | (p[2 * w + 1] << 8); };
    const int length = word (b, 36), compressed = word (b, 37);
    std::vector<juce::uint8> body ((size_t)length);
    EXPECT_TRUE (huffmanDecode (b + 76, compressed, body.data(), compressed, length));
    const auto* p = body.data();
    d.firstValue = (juce::uint32)word (p, 0) | ((juce::uint32)word (p, 1) << 16);
    for (size_t i = 0; i < 128; ++i)
        d.carried.push_back (word (p, 2 + i));
    const size_t cells = model == 17 ? 48 : 84;
    for (size_t c = 0; c < cells; ++c)
        d.cells.emplace_back (word (p, 130 + 2 * c), word (p, 131 + 2 * c));
    for (size_t at = 130 + 2 * cells; 2 * at + 1 < body.size() && word (p, at) != 0;)
    {
        const int id = word (p, at), m = word (p, at + 21), c = word (p, at + 22);
        std::vector<int> r{m, c};
        for (int v = 0; v < m * c; ++v)
            r.push_back (word (p, at + 23 + (size_t)v));
        d.records[id] = r;
        at += 23 + (size_t)(m * c);
    }
    return d;
}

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

Run translate (const juce::MemoryBlock& image, int from, int to, std::shared_ptr<const Gen3TranslationData> data,
               const juce::MemoryBlock& previousTarget = {})
{
    TempFolder folder;
    Run run;
    {
        Gen3TranslationData::ScopedInstall install (std::move (data));
        PresetTranslatorGen3 translator (folder.get());
        if (previousTarget.getSize() > 0)
        {
            // Leave a target behind, as an earlier translation would.
            translator.setSourceImage (previousTarget, to);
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

int cellOf (int column, int row) { return column * 6 + row; }
} // namespace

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
    EXPECT_EQ (list.firstFreeShuntId(), 0);
}

TEST (Gen3Translation, Model17GridFillsTheTopLeftOfModel16)
{
    std::vector<std::array<int, 3>> placed;
    for (int i = 0; i < 48; ++i)
        placed.push_back ({i, i % 2 == 0 ? 182 + (i / 2) % 4 : 0, i});
    // Model 17 holds one block of type 29 four times over: keep them compatible by using
    // each id once per cell, which the translation allows.
    const auto image = gen3Image (17, "  Lead  ", body (grid (48, placed), {{2, 1, 1}, {182, 2, 1, 7}}), 300);
    const auto run = translate (image, 17, 16, smallData());
    ASSERT_TRUE (run.ok) << run.kind << "/" << run.stage << " " << run.log.joinIntoString ("|");
    EXPECT_EQ (run.targetModel, 16);
    EXPECT_TRUE (PresetTranslatorGen3::checkImageCrc (run.target, 16));
    const auto d = decode (run.target, 16);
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
    EXPECT_EQ (juce::String (static_cast<const char*> (run.target.getData()) + 8, 8), "  Lead  ");
    EXPECT_EQ (PresetTranslator::wordAt (run.target, 0), mapFormatWord (16, 17, 300));
    EXPECT_EQ (PresetTranslator::wordAt (run.target, 1), 0xAA55);
    EXPECT_TRUE (run.log.contains ("Translating YL5 preset: Lead"));
    ASSERT_EQ (d.records.count (182), 1u);
    EXPECT_EQ (d.records.at (182), (std::vector<int>{2, 1, 7, 8}));
    EXPECT_EQ (d.records.count (2), 1u);
}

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
    EXPECT_EQ (d.cells[1], std::make_pair (185, 0)); // source cell order: column 0 row 4 first
    EXPECT_EQ (d.cells[2], std::make_pair (183, 0));
    EXPECT_EQ (d.cells[3], std::make_pair (184, 0));
    EXPECT_EQ (d.cells[4], std::make_pair (0, 0));
    EXPECT_EQ (d.records.at (183), (std::vector<int>{2, 1, 40, 41}));
}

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

TEST (Gen3Translation, AnExhaustedBudgetShuntsEveryLaterCell)
{
    auto data = smallData();
    // Model 17's body holds 8192 words: 1107 go to the fixed part, modifiers, controllers
    // and the two global blocks, so four blocks of 1623 words fit and the fifth does not.
    data->catalogues[17][29] = {4, 1, 1600};
    data->catalogues[17][28] = {4, 1, 1600};
    const auto cells = grid (84, {{0, 182, 0}, {1, 183, 0}, {2, 184, 0}, {3, 185, 0}, {6, 126, 0}, {7, 1024, 0}});
    const auto run = translate (gen3Image (16, "Full", body (cells, {})), 16, 17, data);
    ASSERT_TRUE (run.ok) << run.log.joinIntoString ("|");
    const auto d = decode (run.target, 17);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (d.cells[(size_t)c].first, 182 + c);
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
    data->correspondence[7] = {{0, 3}, {1, 0}, {5, 9}};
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
    EXPECT_FALSE (mapping.isMissing());
    EXPECT_EQ (mapping.mapParameterIndex (21, 16, 300, 300, 13, 1), -1); // listed type, no rows
    EXPECT_TRUE (mapping.isMissing());
    EXPECT_TRUE (mapping.getMissingText().contains ("13"));
}
