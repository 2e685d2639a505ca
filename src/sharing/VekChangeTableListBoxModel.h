#pragma once

#include "sharing/VekChangeTableListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The content and look of a sharing result table: the reply's results array, the
    column bindings copied from the table, row colours and the cell font. Rows past the
    results stay blank; at least 15 rows are always shown. Clicks, double-clicks and
    selection changes are posted to the table only while it is enabled; sort changes
    always. */
class VekChangeTableListBoxModel : public juce::TableListBoxModel
{
public:
    static constexpr int minimumRows = 15;

    explicit VekChangeTableListBoxModel (VekChangeTableListBox& owner);

    /** Copies the results; an array gives its size as the count, anything else none. */
    void setResults (const juce::var& newResults);
    void setColumns (const std::vector<VekChangeTableListBox::ColumnBinding>& bindings);
    void setRowColours (juce::uint32 even, juce::uint32 odd, juce::uint32 selected);
    void setFont (const juce::Font& newFont);
    void setFontColour (juce::uint32 argb);

    juce::int32 getNumResults() const noexcept { return resultsCount; }
    juce::int32 getNumColumns() const noexcept { return numColumns; }
    const juce::Font& getFont() const noexcept { return font; }
    juce::uint32 getFontColour() const noexcept { return fontColour; }
    juce::uint32 getRowColourEven() const noexcept { return rowColourEven; }
    juce::uint32 getRowColourOdd() const noexcept { return rowColourOdd; }
    juce::uint32 getRowColourSelected() const noexcept { return rowColourSelected; }

    /** The text of a cell by row and column index (0-based): "string" the value's text,
        "int" the value clamped to int32 in decimal, "bool" "Y" or "N"; empty outside the
        results or the bindings, for an empty identifier or another type. */
    juce::String getCellText (int row, int columnIndex) const;

    // juce::TableListBoxModel
    int getNumRows() override { return numRows; }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void backgroundClicked (const juce::MouseEvent&) override {}
    void deleteKeyPressed (int) override {}
    void returnKeyPressed (int) override {}
    void listWasScrolled() override {}

private:
    VekChangeTableListBox& table;
    juce::int32 numRows = minimumRows;
    juce::uint32 rowColourEven = 0xFFFFFFFF;
    juce::uint32 rowColourOdd = 0xFFD3D3D3;
    juce::uint32 rowColourSelected = 0xFFADD8E6;
    juce::Font font{14.0f};
    juce::uint32 fontColour = 0;
    std::vector<VekChangeTableListBox::ColumnBinding> columns;
    juce::int32 numColumns = 0;
    juce::var results;
    juce::int32 resultsCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekChangeTableListBoxModel)
};
