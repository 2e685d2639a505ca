#pragma once

// A small made-up translation data set and third-generation bodies with block records, for
// the translation tests, benchmark and fuzz target. The rows are invented: they exercise
// the engine, not any device.

#include "PresetFixtures.h"

#include "data/presets/Gen3TranslationData.h"

#include <memory>

namespace gen3test
{
using presettest::Bytes;
using presettest::putWord;

/** Rows for types 2, 3, 10, 28, 29, 56, 57 and 58 on models 16 to 18 (model 17 holds two
    blocks of type 28, the others four), model 20's amplifier, identity correspondence for
    types 2, 3 and 10, and the modifier's value table. */
inline std::shared_ptr<Gen3TranslationData> smallData()
{
    auto d = std::make_shared<Gen3TranslationData>();
    for (int model : {16, 17, 18})
    {
        auto& c = d->catalogues[model];
        c[2] = {1, 1, 4};
        c[3] = {32, 1, 2};
        c[10] = {2, 4, 6};
        c[28] = {model == 17 ? 2 : 4, 2, 4};
        c[29] = {4, 1, 4};
        c[56] = {1, 1, 4};
        c[57] = {1, 1, 4};
        c[58] = {1, 1, 4};
    }
    d->catalogues[20][10] = {1, 4, 150};
    d->catalogues[20][28] = {4, 2, 4};
    for (int i = 0; i < 178; ++i)
        d->correspondence[2].push_back ({i, i, i, i});
    for (int i = 0; i < 25; ++i)
        d->correspondence[3].push_back ({i, i, i, i});
    for (int i = 0; i < 150; ++i)
        d->correspondence[10].push_back ({i, i, i, i, i, i});
    for (int v = 0; v < 80; ++v)
        d->valueTables["3"].push_back ({v, v, v, v});
    return d;
}

struct Record
{
    juce::uint16 id;
    int perChannel;
    int channels;
    juce::uint16 firstValue = 0; // values count up from here
};

/** A body of models 16 to 18: the 32-bit value, 128 carried words, the grid, the records, 0. */
inline Bytes body (const std::vector<std::pair<juce::uint16, juce::uint16>>& cells, const std::vector<Record>& records)
{
    Bytes b{0x78, 0x56, 0x34, 0x12};
    for (int i = 0; i < 128; ++i)
        putWord (b, static_cast<juce::uint16> (1000 + i));
    for (auto& c : cells)
    {
        putWord (b, c.first);
        putWord (b, c.second);
    }
    for (auto& r : records)
    {
        putWord (b, r.id);
        for (int i = 0; i < 20; ++i)
            putWord (b, static_cast<juce::uint16> (i));
        putWord (b, static_cast<juce::uint16> (r.perChannel));
        putWord (b, static_cast<juce::uint16> (r.channels));
        for (int v = 0; v < r.perChannel * r.channels; ++v)
            putWord (b, static_cast<juce::uint16> (r.firstValue + v));
    }
    putWord (b, 0);
    return b;
}

/** Cells of an 84- or 48-cell grid, all empty but the given ones. */
inline std::vector<std::pair<juce::uint16, juce::uint16>> grid (int count,
                                                                const std::vector<std::array<int, 3>>& placed)
{
    std::vector<std::pair<juce::uint16, juce::uint16>> cells ((size_t)count, {0, 0});
    for (auto& p : placed)
        cells[(size_t)p[0]] = {static_cast<juce::uint16> (p[1]), static_cast<juce::uint16> (p[2])};
    return cells;
}
} // namespace gen3test
