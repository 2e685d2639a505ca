/*
 * Computes page counts, positions and navigation targets from values the caller passes in, keeping
 * no state. effectivePageSize resolves "All" to the total first, and the other calculations build
 * on it. keepResult reverses absoluteIndex: it splits an index back into page and row for a new
 * page size.
 */
#include "sharing/VekChangePaging.h"

namespace VekChangePaging
{
int effectivePageSize (int pageSize, int total) noexcept
{
    return pageSize == pageSizeAll ? juce::jmax (0, total) : pageSize;
}

int pageCount (int total, int pageSize) noexcept
{
    const int size = effectivePageSize (pageSize, total);
    // An "All" tab without results has size 0, so this return also guards the division below.
    if (pageSize == pageSizeAll || size <= 0 || total <= 0)
        return 1;
    // Rounds up: 40 results at 15 give (40 + 14) / 15 = 3 pages. The sum is widened first because
    // a total near the int limit would overflow.
    return static_cast<int> ((static_cast<juce::int64> (total) + size - 1) / size);
}

juce::int64 absoluteIndex (int row, int page, int pageSize, int total) noexcept
{
    return static_cast<juce::int64> (row) +
           static_cast<juce::int64> (juce::jmax (1, page) - 1) * effectivePageSize (pageSize, total);
}

juce::String positionText (int total, int row, int rowsWithResults, int page, int pageSize)
{
    if (total < 1)
        return "0 of 0";
    if (row < 0 || row >= rowsWithResults)
        return {};
    return juce::String (absoluteIndex (row, page, pageSize, total) + 1) + " of " + juce::String (total);
}

Move next (int row, int rowsWithResults, int page, int pageSize, int total) noexcept
{
    const int lastFilled = rowsWithResults - 1;
    if (row < lastFilled)
        return {Move::selectRow, page, juce::jmax (0, row + 1)};
    if (row > lastFilled && rowsWithResults > 0)
        return {}; // a blank row below the results
    // Also reached with no filled rows, where a later page may still exist.
    if (page >= pageCount (total, pageSize))
        return {};
    return {Move::turnPage, page + 1, 0};
}

Move previous (int row, int page, int pageSize, int total) noexcept
{
    if (row > 0)
        return {Move::selectRow, page, row - 1};
    if (row < 0 || page - 1 < 1)
        return {};
    return {Move::turnPage, page - 1, effectivePageSize (pageSize, total) - 1};
}

PageAndRow keepResult (juce::int64 absolute, int newPageSize) noexcept
{
    absolute = juce::jmax<juce::int64> (0, absolute);
    if (newPageSize == pageSizeAll || newPageSize <= 0)
        return {1, static_cast<int> (juce::jmin<juce::int64> (absolute, std::numeric_limits<int>::max()))};
    const auto page = absolute / newPageSize + 1;
    // The row uses the unclamped page, so it stays between 0 and newPageSize - 1: index 35 at 30
    // gives page 2, row 5.
    return {static_cast<int> (juce::jmin<juce::int64> (page, std::numeric_limits<int>::max())),
            static_cast<int> (absolute - static_cast<juce::int64> (newPageSize) * (page - 1))};
}
} // namespace VekChangePaging
