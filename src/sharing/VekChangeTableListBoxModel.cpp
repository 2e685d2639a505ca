/*
 * Supplies the table with row counts, backgrounds and cell text from the results it holds, and
 * passes user actions back to it. Two counts are kept apart: numRows is what the list lays out,
 * resultsCount is how many of those rows have data. The setters only store, so the table has to
 * call updateContent or repaint afterwards. JUCE column ids start at 1 and the bindings at index
 * 0, hence the range check and the subtraction wherever an id comes in.
 */
#include "sharing/VekChangeTableListBoxModel.h"

#include "platform/parsing/SafeJson.h"

VekChangeTableListBoxModel::VekChangeTableListBoxModel (VekChangeTableListBox& owner)
    : table (owner)
{
}

void VekChangeTableListBoxModel::setResults (const juce::var& newResults)
{
    results = newResults;
    const auto* array = results.getArray();
    // A reply's array never comes near the int range (its text is capped), but the count
    // is outside input all the same.
    resultsCount = array != nullptr ? static_cast<juce::int32> (juce::jmin (array->size(), 0x7fffffff)) : 0;
    // 4 results give 15 rows, 11 of them blank; 20 results give 20.
    numRows = juce::jmax (resultsCount, static_cast<juce::int32> (minimumRows));
}

void VekChangeTableListBoxModel::setColumns (const std::vector<VekChangeTableListBox::ColumnBinding>& bindings)
{
    columns = bindings;
    numColumns = static_cast<juce::int32> (columns.size());
}

void VekChangeTableListBoxModel::setRowColours (juce::uint32 even, juce::uint32 odd, juce::uint32 selected)
{
    rowColourEven = even;
    rowColourOdd = odd;
    rowColourSelected = selected;
}

void VekChangeTableListBoxModel::setFont (const juce::Font& newFont) { font = newFont; }

void VekChangeTableListBoxModel::setFontColour (juce::uint32 argb) { fontColour = argb; }

juce::String VekChangeTableListBoxModel::getCellText (int row, int columnIndex) const
{
    if (row < 0 || row >= resultsCount || columnIndex < 0 || columnIndex >= numColumns)
        return {};

    const auto& binding = columns[static_cast<size_t> (columnIndex)];
    if (binding.identifier.isNull() || binding.identifier.toString().isEmpty())
        return {};

    // Indexing is valid here because resultsCount is above zero only when results holds an array.
    const auto& result = results[row];
    // The type is the skin's own text and is compared with case: "Int" would leave the cell blank.
    if (binding.identifierType == "string")
        return SafeJson::getString (result, binding.identifier);
    if (binding.identifierType == "int")
        return juce::String (SafeJson::getInt32 (result, binding.identifier));
    if (binding.identifierType == "bool")
        return SafeJson::getBool (result, binding.identifier) ? "Y" : "N";
    return {};
}

void VekChangeTableListBoxModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // Row 0, the first row, takes the "odd" colour: the skin counts rows from 1.
    const auto colour = juce::Colour (selected ? rowColourSelected : (row % 2 != 0 ? rowColourEven : rowColourOdd));
    // A colour with zero alpha leaves the list's background showing.
    if (colour.isTransparent())
        return;
    g.setColour (colour);
    g.fillRect (0, 0, width, height);
}

void VekChangeTableListBoxModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    g.setColour (juce::Colour (fontColour));
    g.setFont (font);
    if (row >= resultsCount || columnId < 1 || columnId > numColumns)
        return;
    // The text keeps 2 pixels free on each side: in a cell 100 wide it runs from 2 to 98, and
    // longer text ends in an ellipsis.
    g.drawText (getCellText (row, columnId - 1), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

// A click on the row already selected changes no selection, so this callback is what reports it.
// The row can also be a blank one past the results.
void VekChangeTableListBoxModel::cellClicked (int row, int, const juce::MouseEvent&)
{
    if (table.isEnabled())
        table.postEvent (VekChangeTableListBox::rowSelected, row);
}

void VekChangeTableListBoxModel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    if (table.isEnabled())
        table.postEvent (VekChangeTableListBox::rowDoubleClicked, row);
}

// JUCE may pass -1 when no row is left selected; it is posted unchanged.
void VekChangeTableListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    if (table.isEnabled())
        table.postEvent (VekChangeTableListBox::rowSelected, lastRowSelected);
}

void VekChangeTableListBoxModel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    std::optional<juce::String> identifier;
    // With 5 columns, id 3 reads index 2, while ids 0 and 6 leave the identifier unset.
    if (newSortColumnId >= 1 && newSortColumnId <= numColumns)
        identifier = columns[static_cast<size_t> (newSortColumnId - 1)].identifier.toString();
    table.postSortEvent (identifier, isForwards);
}
