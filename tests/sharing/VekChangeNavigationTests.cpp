/*
 * Checks the arithmetic behind browsing paged search results: the position text, stepping to the
 * next or previous result, keeping a result in view when the page size changes, and the page
 * counts and labels. Pages count from 1 and rows from 0, and row -1 stands for no selection. Each
 * call is given the whole position as numbers, so the cases are independent and can be reordered.
 * Moves and resizes come back as small records that are compared whole.
 */
#include "sharing/VekChangeNavigation.h"

#include <gtest/gtest.h>

// Found by gtest through the records' own (global) namespace.
static void PrintTo (const VekChangeNavigation::Move& m, std::ostream* os)
{
    *os << "{kind " << m.kind << ", page " << m.page << ", row " << m.row << "}";
}

// The size is printed as a raw number, so an "All" result shows the value of allResults.
static void PrintTo (const VekChangeNavigation::Resized& r, std::ostream* os)
{
    *os << "{size " << r.pageSize << ", page " << r.page << ", row " << r.row << "}";
}

namespace
{
using Move = VekChangeNavigation::Move;
using Resized = VekChangeNavigation::Resized;
constexpr int all = VekChangeNavigation::allResults;
} // namespace

TEST (VekChangeNavigation, PositionText)
{
    struct Case
    {
        int total, page, pageSize, row, resultsOnPage;
        const char* text;
    };
    // The position is (page - 1) * pageSize + row + 1, so page 2 at 15 with row 0 gives 15 + 0 + 1
    // = 16. A total of zero or less gives "0 of 0" even without a selection, so it is decided
    // before the row is looked at. The far page gives 10737418 * 200 + 200 = 2147483800, which is
    // beyond int32 and is not clamped to the total.
    const Case cases[] = {
        {40, 2, 15, 0, 15, "16 of 40"},
        {40, 1, 15, 14, 15, "15 of 40"},
        {40, 3, 15, 9, 10, "40 of 40"},
        {0, 1, 15, 0, 0, "0 of 0"},
        {0, 1, 15, -1, 0, "0 of 0"},
        {-5, 1, 15, 0, 0, "0 of 0"},
        // An empty row beyond the results, or none selected.
        {40, 3, 15, 10, 10, ""},
        {40, 2, 15, -1, 15, ""},
        // "All": one page of every result.
        {40, 1, all, 19, 40, "20 of 40"},
        // Far pages do not overflow.
        {2147483647, 10737419, 200, 199, 200, "2147483800 of 2147483647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (VekChangeNavigation::positionText (c.total, c.page, c.pageSize, c.row, c.resultsOnPage),
                   juce::String (c.text))
            << c.total << " " << c.page << " " << c.pageSize << " " << c.row;
}

TEST (VekChangeNavigation, NextAndPrevious)
{
    struct Case
    {
        const char* what;
        bool next;
        int total, page, pageSize, row, resultsOnPage;
        Move expected;
    };
    // Next stays on the page while row + 1 is below resultsOnPage, and otherwise turns the page if
    // one is left: 31 results at 15 make three pages, 30 make two. Without a selection next starts
    // at row 0 of the same page, but previous stays put. An expected value of {} is the default
    // Move, meaning nothing happens.
    const Case cases[] = {
        {"next row", true, 31, 1, 15, 3, 15, {Move::selectRow, 1, 4}},
        {"next from page 2's last row of 31", true, 31, 2, 15, 14, 15, {Move::changePage, 3, 0}},
        {"next on page 3 of 31", true, 31, 3, 15, 0, 1, {}},
        {"next on a single page", true, 10, 1, 15, 9, 10, {}},
        {"next on an exact last page", true, 30, 2, 15, 14, 15, {}},
        {"next without a selection", true, 31, 2, 15, -1, 15, {Move::selectRow, 2, 0}},
        {"next from an empty row", true, 31, 3, 15, 5, 1, {}},
        {"next under All", true, 40, 1, all, 39, 40, {}},
        {"previous row", false, 31, 2, 15, 5, 15, {Move::selectRow, 2, 4}},
        {"previous from page 2 row 0", false, 31, 2, 15, 0, 15, {Move::changePage, 1, 14}},
        {"previous from page 3 row 0 at 50", false, 200, 3, 50, 0, 50, {Move::changePage, 2, 49}},
        {"previous from page 1 row 0", false, 31, 1, 15, 0, 15, {}},
        {"previous without a selection", false, 31, 2, 15, -1, 15, {}},
    };
    for (const auto& c : cases)
    {
        // Previous needs neither the total nor the result count: a page before the current one is
        // full, so its last row is pageSize - 1, for example 14 or 49.
        const auto move = c.next ? VekChangeNavigation::next (c.total, c.page, c.pageSize, c.row, c.resultsOnPage)
                                 : VekChangeNavigation::previous (c.page, c.pageSize, c.row);
        EXPECT_EQ (move, c.expected) << c.what;
    }
}

TEST (VekChangeNavigation, PageSizeChangeKeepsTheSelectedResult)
{
    struct Case
    {
        const char* what;
        int total, page, oldSize, newSize, row;
        Resized expected;
    };
    // The selected result is turned into an index over all results and divided by the new size.
    // Page 8 at 15 with row 14 is 7 * 15 + 14 = 119; at 50 that is page 3 (119 / 50 = 2) and row
    // 19. Leaving "All", the row already is the index.
    const Case cases[] = {
        {"All from the 20th", 40, 2, 15, all, 4, {all, 1, 19}},
        {"50 from the 120th", 300, 8, 15, 50, 14, {50, 3, 19}},
        {"15 from All", 40, 1, all, 15, 19, {15, 2, 4}},
        {"200 from page 1", 40, 1, 15, 200, 3, {200, 1, 3}},
        {"30 from 15, first row of page 2", 100, 2, 15, 30, 0, {30, 1, 15}},
        // No selection: the page's first result decides the page, nothing is selected.
        {"no selection on page 3", 100, 3, 15, 50, -1, {50, 1, -1}},
        {"no selection on page 1", 100, 1, 15, 30, -1, {30, 1, -1}},
        {"no selection to All", 100, 4, 15, all, -1, {all, 1, -1}},
        // Before the first search the page is 0.
        {"before a search", 0, 0, 15, 50, -1, {50, 1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (VekChangeNavigation::changePageSize (c.total, c.page, c.oldSize, c.newSize, c.row), c.expected)
            << c.what;
}

TEST (VekChangeNavigation, PagesAndPerPageTexts)
{
    // The division rounds up, and an empty result still has one page so that page 1 stays valid.
    EXPECT_EQ (VekChangeNavigation::pageCount (31, 15), 3);
    EXPECT_EQ (VekChangeNavigation::pageCount (30, 15), 2);
    EXPECT_EQ (VekChangeNavigation::pageCount (10, 15), 1);
    EXPECT_EQ (VekChangeNavigation::pageCount (0, 15), 1);
    EXPECT_EQ (VekChangeNavigation::pageCount (500, all), 1);
    // 143165576 full pages leave 7 results over, hence one more page. Adding 14 before dividing
    // would overflow a 32-bit int here.
    EXPECT_EQ (VekChangeNavigation::pageCount (2147483647, 15), 143165577);

    const auto mark = juce::String::charToString (0x00D6);
    struct Case
    {
        int size;
        const char* text;
        juce::String button;
    };
    // A size of 0 reads as "All" too. The gap before the mark is two spaces except for 100 and
    // 200, which get one; "All" also gets two although it has three characters.
    const Case cases[] = {
        {all, "All", "All  " + mark}, {0, "All", "All  " + mark},  {15, "15", "15  " + mark},
        {50, "50", "50  " + mark},    {100, "100", "100 " + mark}, {200, "200", "200 " + mark},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (VekChangeNavigation::resultsPerPageText (c.size), juce::String (c.text)) << c.size;
        EXPECT_EQ (VekChangeNavigation::resultsPerPageButtonText (c.size), c.button) << c.size;
    }
}
