/*
 * Paints the preset list row by row and passes clicks and Return to a listener. The model holds
 * the names, font, colours and the selected and hovered rows, and the paint methods read them
 * afresh on each call, so a change shows only after a repaint. Selection is the model's own
 * `selectedRow`; the flag the list box passes in is ignored. `setUpFromSkin` has to run before any
 * row appears, because the constructor attaches no model.
 */
#include "PresetTable.h"

#include "model/catalogues/PresetLocations.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

//==============================================================================
void PresetTable::Model::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool)
{
    // The right edge is left unpainted for the scroll bar: a row 302 wide is filled up to 294.
    const int areaWidth = width - scrollBarGap;
    if (row == selectedRow)
    {
        g.setColour (juce::Colour (rowColourSelected));
        g.fillRect (0, 0, areaWidth, height);
        return;
    }

    g.setColour (juce::Colour (rowColourNormal));
    g.fillRect (0, 0, areaWidth, height);

    // Each bank boundary is drawn by both neighbours; the list's ends get no line.
    if (row < 1 || row > numRows - 2)
        return;
    // Rows count from 0, so row 3 ends a bank (4 % 4 is 0) and draws its bottom pixel, while row 4
    // begins one (5 % 4 is 1) and draws its top pixel. Together they make a line two pixels high.
    // A selected row has returned earlier and draws no line.
    g.setColour (juce::Colour (bankLineColour));
    if ((row + 1) % 4 == 0)
        g.fillRect (0, height - 1, areaWidth, 1);
    if ((row + 1) % 4 == 1)
        g.fillRect (0, 0, areaWidth, 1);
}

void PresetTable::Model::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Selection wins over hovering when a row is both.
    const auto colour = juce::Colour (row == selectedRow ? textColourSelected
                                      : row == hoverRow  ? textColourHover
                                                         : textColour);
    switch (columnId)
    {
        // Other rows paint nothing here, so the row background shows through.
        case barColumn:
            if (row == selectedRow)
                g.fillAll (juce::Colour (barColourSelected));
            else if (row == hoverRow)
                g.fillAll (juce::Colour (barColourHover));
            break;
        case locationColumn:
        {
            juce::String location;
            // A row whose location cannot be formatted keeps an empty cell.
            if (row < numRows && formatPresetLocation (row, location))
            {
                g.setFont (font);
                g.setColour (colour);
                g.drawText (location + ": ", 3, 0, width - 3, height, juce::Justification::centred, true);
            }
            break;
        }
        case nameColumn:
            if (row < numRows)
            {
                g.setFont (font);
                g.setColour (colour);
                g.drawText (getShownName (row), 3, 0, width - 3, height, juce::Justification::centredLeft, true);
            }
            break;
        default:
            break;
    }
}

// The column is ignored, so a click in any cell chooses the row. The event pointer is valid only
// during the call; a listener must not keep it.
void PresetTable::Model::cellClicked (int row, int, const juce::MouseEvent& event)
{
    if (listener != nullptr)
        listener->presetRowChosen (row, event.mods.isRightButtonDown(), &event);
}

void PresetTable::Model::returnKeyPressed (int lastRowSelected)
{
    if (listener != nullptr)
        listener->presetRowChosen (lastRowSelected, false, nullptr);
}

// Case counts: "Lead " matches "Lead", but "lead" does not.
bool PresetTable::Model::nameMatches (int row, const juce::String& text) const
{
    if (!juce::isPositiveAndBelow (row, names.size()))
        return false;
    return names[row].trim() == text.trim();
}

// A row past the end of `names` and a blank name give the same text, so this also works before the
// names are read.
juce::String PresetTable::Model::getShownName (int row) const
{
    const auto name = juce::isPositiveAndBelow (row, names.size()) ? names[row].trim() : juce::String();
    return name.isEmpty() ? juce::String ("<Empty>") : name;
}

//==============================================================================
PresetTable::PresetTable()
    : juce::TableListBox ({}, nullptr)
{
}

// Returning false lets the key travel on to the parent components. The list box would otherwise
// take it as a page move, as it does not look at the modifiers.
bool PresetTable::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isCtrlDown() &&
        (key.getKeyCode() == juce::KeyPress::pageUpKey || key.getKeyCode() == juce::KeyPress::pageDownKey))
        return false;
    return juce::ListBox::keyPressed (key);
}

// The table and the model keep plain pointers to what is passed in, so the model must outlive its
// use by the table, and the listener its use by the model.
void PresetTable::setUpFromSkin (const SkinManager* skin, const juce::XmlElement& e, Model& tableModel,
                                 Model::Listener* listener, juce::MouseListener* owner)
{
    const auto typefaceName = e.getStringAttribute ("font");
    if (skin != nullptr && typefaceName.isNotEmpty())
        if (auto* typeface = skin->getTypeface (typefaceName))
            tableModel.font = juce::Font (juce::Typeface::Ptr (typeface));
    // The height is set after the typeface, because assigning a new font replaces the old height.
    // A missing size gives 14, and 0 or less gives 1.
    tableModel.font.setHeight (static_cast<float> (juce::jlimit (1, 1000, e.getIntAttribute ("fontSize", 14))));

    const auto colour = [&e] (const char* name) { return parseSkinColour (e.getStringAttribute (name)); };
    tableModel.textColour = colour ("fontColor");
    tableModel.textColourHover = colour ("fontColorOver");
    tableModel.textColourSelected = colour ("fontColorSelected");
    tableModel.barColourNormal = colour ("colorBarNormal");
    tableModel.barColourHover = colour ("colorBarOver");
    tableModel.barColourSelected = colour ("colorBarSelected");
    tableModel.rowColourNormal = colour ("colorRowNormal");
    tableModel.rowColourHover = colour ("colorRowOver");
    tableModel.rowColourSelected = colour ("colorRowSelected");

    // The header is hidden but still defines the column widths the cells are laid out with.
    getHeader().setVisible (false);
    setHeaderHeight (0);
    setModel (&tableModel);
    // A row height below 1 would leave the list nothing to divide by.
    setRowHeight (juce::jmax (1, e.getIntAttribute ("rowHeight", 0)));
    setBounds (parseSkinRectangle (e.getStringAttribute ("bounds")));

    auto& columns = getHeader();
    // Clearing first keeps a second call from adding the same column ids again.
    columns.removeAllColumns();
    const int columnFlags = juce::TableHeaderComponent::visible;
    // Minimum and maximum equal the width, so the columns stay fixed. They add up to 4 + 40 + 250
    // + 8 = 302, the last 8 matching `scrollBarGap`.
    columns.addColumn ({}, barColumn, 4, 4, 4, columnFlags);
    columns.addColumn ({}, locationColumn, 40, 40, 40, columnFlags);
    columns.addColumn ({}, nameColumn, 250, 250, 250, columnFlags);
    columns.addColumn ({}, spacerColumn, 8, 8, 8, columnFlags);

    // `true` includes events from child components; without it, movements over the rows would not
    // reach the owner.
    if (owner != nullptr)
        addMouseListener (owner, true);
    tableModel.listener = listener;

    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    auto& bar = getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF000000));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF494949));
}
