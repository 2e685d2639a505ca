#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The grid under construction during a translation: cells {block id, cell value} in the
    target's cell order. Shunt ids run from 1024 to 1087. */
class ShuntIdList
{
public:
    static constexpr int firstShuntId = 1024;
    static constexpr int shuntIdCount = 64;

    struct Cell
    {
        juce::uint16 blockId = 0;
        juce::uint16 value = 0;
    };

    void clear() noexcept { cells.clear(); }
    void append (juce::uint16 blockId, juce::uint16 value) { cells.push_back ({blockId, value}); }
    bool contains (juce::uint16 blockId) const noexcept;
    /** Index of the first cell whose block id is 0, or -1. */
    int firstEmptyCell() const noexcept;
    /** The lowest shunt id no cell carries, or 0 when all are taken. */
    juce::uint16 firstFreeShuntId() const noexcept;

    static bool isShuntId (int blockId) noexcept
    {
        return blockId >= firstShuntId && blockId < firstShuntId + shuntIdCount;
    }

    int size() const noexcept { return static_cast<int> (cells.size()); }
    Cell& operator[] (int index) { return cells[static_cast<size_t> (index)]; }
    const Cell& operator[] (int index) const { return cells[static_cast<size_t> (index)]; }

private:
    std::vector<Cell> cells;
};
