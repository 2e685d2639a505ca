/*
 * Checks the VekChangePaging arithmetic for a table of results split into pages. A change of page
 * size takes two calls: the selected row is first made an index over all results, then that index
 * is placed in pages of the new size. Stepping returns a kind together with the page and row to go
 * to. Pages count from 1, rows from 0, and row -1 means no selection. The argument order differs
 * between the functions, and as the arguments are plain ints the compiler will not catch a swap.
 */
#include "sharing/VekChangePaging.h"

#include <gtest/gtest.h>

namespace
{
using VekChangePaging::Move;
constexpr int all = VekChangePaging::pageSizeAll;

// The first four numbers describe the view before the change, the fifth the new size. The rows
// below are filled by position, so reordering fields silently changes their meaning.
struct SizeCase
{
    const char* what;
    int row, page, oldSize, total, newSize;
    int expectPage, expectRow;
};

// A new page size keeps the selected result in view.
const SizeCase sizeCases[] = {
    {"All from the 20th at 15", 4, 2, 15, 40, all, 1, 19},
    {"50 from the 120th (page 8, row 14)", 14, 8, 15, 200, 50, 3, 19},
    {"15 from the first", 0, 1, 30, 40, 15, 1, 0},
    {"15 from the 31st at 30", 0, 2, 30, 40, 15, 3, 0},
    {"30 from row 5 of All", 5, 1, all, 40, 30, 1, 5},
    {"200 from the 16th", 0, 2, 15, 40, 200, 1, 15},
    {"no selection counts as the page's first row", -1, 3, 15, 40, 15, 3, 0},
};

TEST (VekChangePaging, ANewPageSizeKeepsTheSelectedResult)
{
    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE (c.what);
        // Clamping to 0 makes a missing selection count as the page's first row: page 3 at 15
        // gives index 30. Row 14 of page 8 gives 7 * 15 + 14 = 119.
        const auto absolute = VekChangePaging::absoluteIndex (juce::jmax (0, c.row), c.page, c.oldSize, c.total);
        // Index 119 at 50 per page lands on page 3, row 19.
        const auto kept = VekChangePaging::keepResult (absolute, c.newSize);
        EXPECT_EQ (kept.page, c.expectPage);
        EXPECT_EQ (kept.row, c.expectRow);
    }
}

struct MoveCase
{
    const char* what;
    bool forwards;
    int row, rowsWithResults, page, pageSize, total;
    Move::Kind kind;
    int expectPage, expectRow;
};

// With 31 results at 15 there are three pages, so row 14 of page 2 turns to page 3. A row at or
// past rowsWithResults is blank and goes nowhere, and a missing selection picks row 0 only if the
// page has results.
const MoveCase moveCases[] = {
    {"Next within a page", true, 3, 15, 1, 15, 40, Move::selectRow, 1, 4},
    {"Next from page 2's last row of 31", true, 14, 15, 2, 15, 31, Move::turnPage, 3, 0},
    {"Next on page 3 of 31", true, 0, 1, 3, 15, 31, Move::none, 0, 0},
    {"Next on the last row of a single page", true, 9, 10, 1, 15, 10, Move::none, 0, 0},
    {"Next with All on its last row", true, 39, 40, 1, all, 40, Move::none, 0, 0},
    {"Next with no selection selects the first row", true, -1, 15, 2, 15, 40, Move::selectRow, 2, 0},
    {"Next on a blank row below the results", true, 12, 10, 1, 15, 10, Move::none, 0, 0},
    {"Next with no results", true, -1, 0, 1, 15, 0, Move::none, 0, 0},
    {"Previous within a page", false, 5, 15, 2, 15, 40, Move::selectRow, 2, 4},
    {"Previous from page 2 row 0", false, 0, 15, 2, 15, 40, Move::turnPage, 1, 14},
    {"Previous from page 3 row 0 at 50", false, 0, 50, 3, 50, 400, Move::turnPage, 2, 49},
    {"Previous from page 1 row 0", false, 0, 15, 1, 15, 40, Move::none, 0, 0},
    {"Previous with no selection", false, -1, 15, 2, 15, 40, Move::none, 0, 0},
};

TEST (VekChangePaging, NextAndPreviousFollowTheRowsAndPages)
{
    for (const auto& c : moveCases)
    {
        SCOPED_TRACE (c.what);
        // Previous is not given the number of filled rows; the row it lands on comes from the page
        // size, such as 49 at 50 per page.
        const auto m = c.forwards ? VekChangePaging::next (c.row, c.rowsWithResults, c.page, c.pageSize, c.total)
                                  : VekChangePaging::previous (c.row, c.page, c.pageSize, c.total);
        EXPECT_EQ (m.kind, c.kind);
        // For a move of kind none the page and row carry no meaning, so the zeros in the case
        // table are fillers.
        if (c.kind != Move::none)
        {
            EXPECT_EQ (m.page, c.expectPage);
            EXPECT_EQ (m.row, c.expectRow);
        }
    }
}

TEST (VekChangePaging, PositionTexts)
{
    // Arguments are total, row, filled rows, page and page size. Page 2 with row 0 gives 1 * 15 +
    // 0 + 1 = 16.
    EXPECT_EQ (VekChangePaging::positionText (40, 0, 15, 2, 15), "16 of 40");
    EXPECT_EQ (VekChangePaging::positionText (0, 0, 0, 1, 15), "0 of 0");
    EXPECT_EQ (VekChangePaging::positionText (40, 12, 10, 3, 15), ""); // a blank row
    EXPECT_EQ (VekChangePaging::positionText (40, -1, 15, 1, 15), ""); // no selection
    EXPECT_EQ (VekChangePaging::positionText (40, 19, 40, 1, all), "20 of 40");
    // Totals from outside are large: the index is counted in 64 bits.
    EXPECT_EQ (VekChangePaging::positionText (2147483647, 199, 200, 10737418, 200), "2147483600 of 2147483647");
}

TEST (VekChangePaging, PageCounts)
{
    EXPECT_EQ (VekChangePaging::pageCount (31, 15), 3);
    EXPECT_EQ (VekChangePaging::pageCount (30, 15), 2);
    EXPECT_EQ (VekChangePaging::pageCount (40, all), 1);
    EXPECT_EQ (VekChangePaging::pageCount (0, 15), 1);
    // 143165576 full pages hold 2147483640 results, and the remaining 7 need one more.
    EXPECT_EQ (VekChangePaging::pageCount (2147483647, 15), 143165577);
}
} // namespace
