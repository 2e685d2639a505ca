#pragma once

#include <juce_core/juce_core.h>

/** Where the sharing browser moves when the user steps through results or changes the
    number of results per page, and the texts that go with it. Pure arithmetic on one tab's
    state: the page bar's page (from 1), the tab's page size (15, 30, 50, 100, 200, or
    `allResults` for one page holding every result), the tab's total and the table's
    selection (-1 for none). The browser applies the verdicts: it searches, selects and
    sets the page bar. Counts are done in 64 bits, as the total comes from a reply. */
class VekChangeNavigation
{
public:
    /** The page size that stands for "All": sent as 0, counted as the total. */
    static constexpr int allResults = 1;

    /** What a step asks of the browser. */
    struct Move
    {
        enum Kind
        {
            stay,       // nothing changes
            selectRow,  // select `row` on the current page
            changePage, // search `page` with the first row selected, then select `row`
        };

        Kind kind = stay;
        int page = 0;
        int row = -1;

        bool operator== (const Move& other) const noexcept
        {
            return kind == other.kind && page == other.page && row == other.row;
        }
    };

    /** The page and row that hold the same result after a change of page size. */
    struct Resized
    {
        int pageSize = 0;
        int page = 1;
        /** -1 when no row was selected: the new page then holds the old page's first result. */
        int row = -1;

        bool operator== (const Resized& other) const noexcept
        {
            return pageSize == other.pageSize && page == other.page && row == other.row;
        }
    };

    /** The page size used for paging: the total for "All". */
    static juce::int64 pagingSize (int pageSize, int total);

    /** Pages of the tab: the total divided by the page size, a remainder counting as one
        more; 1 for "All". */
    static juce::int64 pageCount (int total, int pageSize);

    /** "16 of 40" for a selected row holding a result, "0 of 0" for a total below 1, else
        empty. `resultsOnPage` counts the elements of the page's results array. */
    static juce::String positionText (int total, int page, int pageSize, int selectedRow, int resultsOnPage);

    /** NEXT: the next row, or at the last filled row the first row of the next page when
        there is one. No selection selects the first row. */
    static Move next (int total, int page, int pageSize, int selectedRow, int resultsOnPage);

    /** PREVIOUS: the row above, or at row 0 the last row of the previous page; nothing on
        page 1 or without a selection. */
    static Move previous (int page, int pageSize, int selectedRow);

    /** A new page size keeping the selected result on screen: the page that holds it and
        its row there ("All": page 1, the result's index). */
    static Resized changePageSize (int total, int page, int oldPageSize, int newPageSize, int selectedRow);

    /** The results-per-page control's text: "All" for a size below 2, else the number. */
    static juce::String resultsPerPageText (int pageSize);

    /** The same on a painted button: the text, two blanks below 100 or one from there, and
        the drop-down mark U+00D6. */
    static juce::String resultsPerPageButtonText (int pageSize);
};
