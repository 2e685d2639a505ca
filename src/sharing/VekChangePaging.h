#pragma once

#include <juce_core/juce_core.h>

/** The arithmetic of the sharing browser's pages: absolute indexes, page counts, the
    position text and where Next, Previous and a new page size lead. Pure, so the browser's
    navigation is testable without a window or a service. Rows and absolute indexes count
    from 0, pages from 1. */
namespace VekChangePaging
{
/** The page size that stands for "All": sent as 0, counted as the tab's total. */
inline constexpr int pageSizeAll = 1;

/** The page size as paging counts it: the total for "All". */
int effectivePageSize (int pageSize, int total) noexcept;

/** Pages of a total: a remainder counts as one more page; 1 for "All" or no results. */
int pageCount (int total, int pageSize) noexcept;

/** row + (page - 1) x page size, in 64 bits, since totals come from outside. */
juce::int64 absoluteIndex (int row, int page, int pageSize, int total) noexcept;

/** "0 of 0" for no results; "n of total" when `row` holds one of `rowsWithResults`;
    otherwise empty. */
juce::String positionText (int total, int row, int rowsWithResults, int page, int pageSize);

/** Where a move leads. */
struct Move
{
    enum Kind
    {
        none,      // nothing changes
        selectRow, // select `row` on the page shown
        turnPage   // search `page`, then select `row` (-1: the page's first row, as searched)
    };
    Kind kind = none;
    int page = 0;
    int row = 0;
};

/** Next: the row below while one holds a result; from the last filled row (or with none
    filled) the next page's first row when there is one. No selection (-1) selects row 0. */
Move next (int row, int rowsWithResults, int page, int pageSize, int total) noexcept;

/** Previous: the row above; from row 0 the previous page's last row. No selection does
    nothing. */
Move previous (int row, int page, int pageSize, int total) noexcept;

/** A new page size that keeps the selected result: its page and its row there. */
struct PageAndRow
{
    int page = 1;
    int row = 0;
};
PageAndRow keepResult (juce::int64 absolute, int newPageSize) noexcept;
} // namespace VekChangePaging
