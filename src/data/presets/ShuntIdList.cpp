/*
 * Linear searches over the cells appended so far, so each answer holds only until the list
 * changes.
 */
#include "data/presets/ShuntIdList.h"

bool ShuntIdList::contains (juce::uint16 blockId) const noexcept
{
    for (const auto& c : cells)
        if (c.blockId == blockId)
            return true;
    return false;
}

int ShuntIdList::firstEmptyCell() const noexcept
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].blockId == 0)
            return static_cast<int> (i);
    return -1;
}

juce::uint16 ShuntIdList::firstFreeShuntId() const noexcept
{
    // Bit i stands for id 1024 + i, so 64 bits cover the range; with 1024 and 1026 taken, the
    // result is 1025.
    juce::uint64 taken = 0;
    for (const auto& c : cells)
        if (isShuntId (c.blockId))
            taken |= juce::uint64 (1) << (c.blockId - firstShuntId);
    for (int i = 0; i < shuntIdCount; ++i)
        if ((taken & (juce::uint64 (1) << i)) == 0)
            return static_cast<juce::uint16> (firstShuntId + i);
    return 0;
}
