/*
 * Converts between firmware versions and preset format words for models 16, 17, 18, 20 and 21, and
 * finds the word on one model that corresponds to a word on another. The two version lookups take
 * their rows from tableFor and pack a version as major * 256 + minor, so 12.8 becomes 3080.
 * Matching across models uses a separate grid of format words and doesn't touch the firmware
 * tables. The data is constant and no state is kept, so the functions can be called in any order;
 * an unknown model gets a fixed answer rather than an error.
 */
#include "data/presets/Gen3FormatWords.h"

#include <iterator>

namespace
{
// A firmware version and the format word in force from it until the next row's version. Rows must
// ascend by version, because formatWordForFirmware stops at the first later one, and by word,
// because firmwareRevisionOf keeps the last lower word it passes.
struct FirmwareRow
{
    int major, minor, word;
};

const FirmwareRow model16Rows[] = {
    {1, 2, 256},  {1, 17, 257}, {2, 0, 259},  {2, 4, 260},  {2, 5, 261},  {3, 1, 262},  {3, 2, 263},  {5, 2, 265},
    {6, 1, 266},  {9, 0, 267},  {11, 1, 271}, {12, 2, 275}, {12, 8, 278}, {13, 1, 279}, {14, 0, 280}, {15, 0, 281},
    {16, 0, 290}, {16, 1, 291}, {16, 2, 292}, {16, 3, 293}, {16, 5, 294}, {17, 0, 295}, {17, 1, 296}, {17, 2, 297},
    {20, 0, 298}, {20, 1, 300}, {20, 2, 301}, {20, 4, 302}, {21, 0, 307}, {21, 2, 308}, {23, 0, 312}, {23, 5, 313},
    {25, 0, 314}, {26, 0, 315}, {27, 1, 316}, {27, 2, 317}, {27, 4, 318}, {28, 3, 319}, {29, 2, 320}, {31, 0, 322},
    {31, 3, 323}, {31, 4, 324}, {32, 4, 326}};
const FirmwareRow model17Rows[] = {{1, 0, 256}, {1, 2, 257},  {1, 4, 258},  {1, 6, 259}, {3, 2, 261}, {4, 0, 262},
                                   {4, 1, 268}, {5, 0, 270},  {6, 0, 274},  {8, 0, 279}, {9, 0, 315}, {9, 1, 316},
                                   {9, 2, 318}, {11, 1, 320}, {12, 0, 323}, {13, 0, 326}};
const FirmwareRow model18Rows[] = {{1, 0, 267}, {2, 0, 296},  {2, 1, 297},  {2, 3, 298}, {3, 0, 302}, {4, 0, 307},
                                   {4, 1, 308}, {6, 0, 313},  {6, 1, 314},  {8, 0, 315}, {8, 1, 316}, {8, 2, 318},
                                   {9, 0, 319}, {10, 1, 320}, {11, 0, 324}, {12, 0, 326}};
const FirmwareRow model20Rows[] = {{1, 0, 259}, {1, 3, 260}};
const FirmwareRow model21Rows[] = {{1, 0, 259}};

struct FirmwareTable
{
    const FirmwareRow* rows;
    size_t count;
    // Answer for a version later than the last row.
    int defaultWord;
};

FirmwareTable tableFor (int model) noexcept
{
    switch (model)
    {
        case 16:
            return {model16Rows, std::size (model16Rows), 326};
        case 17:
            return {model17Rows, std::size (model17Rows), 326};
        case 18:
            return {model18Rows, std::size (model18Rows), 325};
        case 20:
            return {model20Rows, std::size (model20Rows), 260};
        case 21:
            return {model21Rows, std::size (model21Rows), 307};
        default:
            return {nullptr, 0, 0};
    }
}

// Columns: models 16, 17, 18, and 20/21.
const int formatWordRows[44][4] = {
    {275, 257, 259, 257}, {276, 257, 259, 257}, {277, 257, 259, 257}, {278, 258, 259, 257}, {279, 258, 259, 257},
    {280, 259, 259, 257}, {281, 266, 259, 257}, {290, 266, 259, 257}, {291, 268, 259, 257}, {292, 266, 259, 257},
    {293, 262, 259, 257}, {294, 267, 267, 257}, {295, 267, 267, 257}, {296, 269, 296, 257}, {297, 269, 297, 257},
    {297, 269, 298, 257}, {297, 270, 298, 257}, {299, 270, 299, 257}, {300, 271, 299, 257}, {301, 271, 300, 257},
    {302, 271, 302, 257}, {303, 273, 304, 257}, {304, 273, 304, 257}, {305, 273, 305, 257}, {306, 273, 306, 257},
    {307, 274, 307, 257}, {308, 274, 308, 257}, {309, 274, 308, 257}, {311, 274, 313, 257}, {312, 274, 313, 257},
    {313, 278, 313, 257}, {314, 279, 314, 257}, {315, 315, 315, 257}, {316, 316, 316, 257}, {317, 317, 317, 257},
    {318, 318, 318, 260}, {319, 319, 319, 260}, {320, 320, 320, 260}, {321, 321, 321, 260}, {322, 322, 322, 260},
    {323, 323, 323, 260}, {323, 323, 324, 260}, {324, 323, 325, 260}, {326, 326, 326, 260}};

// Models 20 and 21 share a column. The -1 for other models must be tested before it is used as an
// index.
int columnOf (int model) noexcept
{
    switch (model)
    {
        case 16:
            return 0;
        case 17:
            return 1;
        case 18:
            return 2;
        case 20:
        case 21:
            return 3;
        default:
            return -1;
    }
}
} // namespace

juce::uint16 formatWordForFirmware (int model, int major, int minor) noexcept
{
    const auto table = tableFor (model);
    const int version = (major << 8) | (minor & 0xFF);
    for (size_t i = 0; i < table.count; ++i)
    {
        const int rowVersion = (table.rows[i].major << 8) | table.rows[i].minor;
        if (rowVersion == version)
            return static_cast<juce::uint16> (table.rows[i].word);
        // The previous row is still in force: model 16 at 2.1 (513) passes 2.0 (512), stops at 2.4
        // (516) and answers 259. A version before the first row answers 0.
        if (rowVersion > version)
            return static_cast<juce::uint16> (i == 0 ? 0 : table.rows[i - 1].word);
    }
    return static_cast<juce::uint16> (table.defaultWord);
}

juce::uint16 mapFormatWord (int targetModel, int sourceModel, int sourceFormatWord) noexcept
{
    const int target = columnOf (targetModel);
    const int source = columnOf (sourceModel);
    int best = -1;
    if (target >= 0 && source >= 0)
    {
        // The whole grid is scanned for the highest target word because the columns don't rise
        // steadily and hold repeats. Model 16 word 293 maps to 268 on model 17, taken from the row
        // for 291, although its own row says 262.
        for (const auto& row : formatWordRows)
            if (row[source] <= sourceFormatWord)
                best = juce::jmax (best, row[target]);
    }
    // Nothing matched if a model has no column or the source word lies below the whole source
    // column, such as 270 on model 16; the fixed word for the target model is used then.
    if (best >= 0)
        return static_cast<juce::uint16> (best);
    return static_cast<juce::uint16> (targetModel == 16 || targetModel == 17 ? 326 : targetModel == 18 ? 325 : 0);
}

juce::uint16 firmwareRevisionOf (int model, int formatWord) noexcept
{
    if (model != 16 && model != 17 && model != 18)
        return 0;
    const auto table = tableFor (model);
    const FirmwareRow* below = nullptr;
    for (size_t i = 0; i < table.count; ++i)
    {
        if (table.rows[i].word == formatWord)
            return static_cast<juce::uint16> ((table.rows[i].major << 8) | table.rows[i].minor);
        if (table.rows[i].word < formatWord)
            below = &table.rows[i];
    }
    // A word between two rows belongs to the lower one: 258 on model 16 gives 1.17, the row for
    // 257. Words below the first row or above the last fall through to the version of the table's
    // last row.
    if (below != nullptr && formatWord <= table.rows[table.count - 1].word)
        return static_cast<juce::uint16> ((below->major << 8) | below->minor);
    return static_cast<juce::uint16> (model == 16 ? (32 << 8) | 4 : model == 17 ? (13 << 8) : (12 << 8));
}
