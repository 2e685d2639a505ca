/*
 * Turns a tab's total, page, page size and selected row into the next move, the position text or
 * the new place after a page size change. All of it rests on one zero-based index across all
 * pages, row + (page - 1) x page size. No state is kept: callers pass the current values and carry
 * out the returned verdict.
 */
#include "sharing/VekChangeNavigation.h"

namespace
{
int clampToInt (juce::int64 value)
{
    return static_cast<int> (
        juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value));
}
} // namespace

juce::int64 VekChangeNavigation::pagingSize (int pageSize, int total)
{
    // At least 1 even for an empty tab, so "All" never counts as a page size of zero.
    return pageSize <= allResults ? static_cast<juce::int64> (juce::jmax (1, total)) : pageSize;
}

juce::int64 VekChangeNavigation::pageCount (int total, int pageSize)
{
    if (pageSize <= allResults || total < 1)
        return 1;
    const juce::int64 pages = total / pageSize;
    return total % pageSize != 0 ? pages + 1 : pages;
}

juce::String VekChangeNavigation::positionText (int total, int page, int pageSize, int selectedRow, int resultsOnPage)
{
    if (total < 1)
        return "0 of 0";
    if (selectedRow < 0 || selectedRow >= resultsOnPage)
        return {};
    // Row 0 on page 2 with 15 per page gives 0 + 1 x 15 + 1 = 16, shown as "16 of 40".
    const auto index = selectedRow + (static_cast<juce::int64> (page) - 1) * pagingSize (pageSize, total) + 1;
    return juce::String (index) + " of " + juce::String (total);
}

VekChangeNavigation::Move VekChangeNavigation::next (int total, int page, int pageSize, int selectedRow,
                                                     int resultsOnPage)
{
    // An empty page fails this test even with row -1, since -1 < -1 is false, and falls through to
    // the page check.
    if (selectedRow < resultsOnPage - 1)
        return {Move::selectRow, page, juce::jmax (-1, selectedRow) + 1};
    if (page >= pageCount (total, pageSize))
        return {};
    return {Move::changePage, page + 1, 0};
}

VekChangeNavigation::Move VekChangeNavigation::previous (int page, int pageSize, int selectedRow)
{
    if (selectedRow > 0)
        return {Move::selectRow, page, selectedRow - 1};
    if (selectedRow < 0 || page - 1 < 1)
        return {};
    // A page with a successor is full, so its last row is the page size less one: 14 for 15.
    return {Move::changePage, page - 1, juce::jmax (allResults, pageSize) - 1};
}

VekChangeNavigation::Resized VekChangeNavigation::changePageSize (int total, int page, int oldPageSize, int newPageSize,
                                                                  int selectedRow)
{
    // Without a selection the page's first result decides where the new page lies.
    const auto index = juce::jmax (0, selectedRow) +
                       (static_cast<juce::int64> (juce::jmax (1, page)) - 1) * pagingSize (oldPageSize, total);

    Resized resized;
    resized.pageSize = newPageSize;
    if (newPageSize <= allResults)
    {
        resized.page = 1;
        resized.row = selectedRow < 0 ? -1 : clampToInt (index);
        return resized;
    }
    // Index 35 (page 3, row 5 at 15 per page) goes to page 35 / 30 + 1 = 2 at 30 per page, and to
    // row 35 - 30 = 5.
    resized.page = clampToInt (index / newPageSize + 1);
    resized.row =
        selectedRow < 0 ? -1 : clampToInt (index - static_cast<juce::int64> (newPageSize) * (resized.page - 1));
    return resized;
}

juce::String VekChangeNavigation::resultsPerPageText (int pageSize)
{
    return pageSize < 2 ? juce::String ("All") : juce::String (pageSize);
}

juce::String VekChangeNavigation::resultsPerPageButtonText (int pageSize)
{
    const juce::juce_wchar menuMark = 0x00D6;
    return resultsPerPageText (pageSize) + (pageSize < 100 ? "  " : " ") + juce::String::charToString (menuMark);
}
