// The preset list: bank lines, marked rows, names, keys and chosen rows.

#include "editors/strip/PresetTable.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

namespace
{
// Distinct opaque colours let one pixel tell which part was painted, and none can be mistaken for
// the 0 of an untouched image.
constexpr juce::uint32 normalRow = 0xFF101010, selectedRow = 0xFF2020F0, line = PresetTable::Model::bankLineColour;

// Keeps one entry per call in three parallel arrays, so index i in each describes the same choice.
// The event is only tested for null, because it lives no longer than the call.
class RecordingListener : public PresetTable::Model::Listener
{
public:
    void presetRowChosen (int row, bool rightButton, const juce::MouseEvent* event) override
    {
        rows.add (row);
        rightButtons.add (rightButton);
        withEvent.add (event != nullptr);
    }
    juce::Array<int> rows;
    juce::Array<bool> rightButtons, withEvent;
};

PresetTable::Model makeModel()
{
    PresetTable::Model m;
    m.rowColourNormal = normalRow;
    m.rowColourSelected = selectedRow;
    m.textColour = 0xFF808080;
    m.textColourHover = 0xFF00FF00;
    m.textColourSelected = 0xFFFF0000;
    m.barColourHover = 0xFF00FFFF;
    m.barColourSelected = 0xFFFFFF00;
    return m;
}

/** A row background painted 100 x 22; the colour at (x, y). */
juce::uint32 rowPixel (PresetTable::Model& m, int row, int x, int y)
{
    // The image starts fully transparent, so a pixel that the model leaves alone reads as 0.
    juce::Image image (juce::Image::ARGB, 100, 22, true);
    {
        // The graphics context ends with this inner block, so the drawing is finished before a
        // pixel is read.
        juce::Graphics g (image);
        // The list's own selected flag is passed as false, so a selected look can only come from
        // the model's selectedRow.
        m.paintRowBackground (g, row, 100, 22, false);
    }
    return image.getPixelAt (x, y).getARGB();
}

// Builds a single click without a drag. The event points at the component, which must outlive it;
// the modifiers decide whether it counts as a left or right click.
juce::MouseEvent clickOn (juce::Component& c, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {5.0f, 5.0f},
                             now, 1, false);
}
} // namespace

TEST (PresetTable, BanksOfFourAreDividedByALineDrawnByBothNeighbours)
{
    auto m = makeModel();
    struct Case
    {
        int row;
        // Rows count from 0, so row 3 ends the first bank and row 4 starts the second. Row 3 draws
        // its line at y = 21 and row 4 at y = 0, which makes a line two pixels thick. Rows 0 and
        // 103 are the outer ends of the list and have no neighbouring bank, so they draw none
        // there.
        bool top, bottom;
    } cases[] = {{0, false, false}, {1, false, false},  {3, false, true},    {4, true, false},   {7, false, true},
                 {8, true, false},  {100, true, false}, {102, false, false}, {103, false, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (rowPixel (m, c.row, 10, 0) == line, c.top) << c.row;
        EXPECT_EQ (rowPixel (m, c.row, 10, 21) == line, c.bottom) << c.row;
        EXPECT_EQ (rowPixel (m, c.row, 10, 10), normalRow) << c.row;
        // The scroll bar's gap is left alone.
        EXPECT_EQ (rowPixel (m, c.row, 95, 10), 0u) << c.row;
    }

    // The selected row is one colour, lines included.
    m.selectedRow = 4;
    // Row 4 had a line at its top in the loop above, so this pixel shows that selection replaces
    // it.
    EXPECT_EQ (rowPixel (m, 4, 10, 0), selectedRow);
    EXPECT_EQ (rowPixel (m, 4, 10, 10), selectedRow);
}

TEST (PresetTable, TheSelectedRowWinsOverTheHoveredOne)
{
    auto m = makeModel();
    m.selectedRow = 6;
    m.hoverRow = 6;
    juce::Image image (juce::Image::ARGB, 4, 22, true);
    {
        juce::Graphics g (image);
        // Row 6 is both selected and hovered here, so the pixel shows which of the two is
        // preferred.
        m.paintCell (g, 6, PresetTable::barColumn, 4, 22, false);
    }
    EXPECT_EQ (image.getPixelAt (1, 10).getARGB(), m.barColourSelected);

    // Moving the selection to row 2 leaves row 6 hovered only.
    m.selectedRow = 2;
    juce::Image hovered (juce::Image::ARGB, 4, 22, true);
    {
        juce::Graphics g (hovered);
        m.paintCell (g, 6, PresetTable::barColumn, 4, 22, false);
    }
    EXPECT_EQ (hovered.getPixelAt (1, 10).getARGB(), m.barColourHover);

    juce::Image plain (juce::Image::ARGB, 4, 22, true);
    {
        juce::Graphics g (plain);
        m.paintCell (g, 9, PresetTable::barColumn, 4, 22, false);
    }
    // A row that is neither selected nor hovered paints nothing in the bar column, so the row
    // background stays visible.
    EXPECT_EQ (plain.getPixelAt (1, 10).getARGB(), 0u);
}

TEST (PresetTable, NamesAreTrimmedAndBlankOnesShowEmpty)
{
    auto m = makeModel();
    m.names = {"  Lead  ", "   ", "", "Clean"};
    EXPECT_EQ (m.getShownName (0), "Lead");
    EXPECT_EQ (m.getShownName (1), "<Empty>");
    EXPECT_EQ (m.getShownName (2), "<Empty>");
    EXPECT_EQ (m.getShownName (50), "<Empty>") << "a row past the names";

    // Spaces at the ends do not count on either side, but case does: "  Lead  " matches "Lead "
    // and not "lead".
    EXPECT_TRUE (m.nameMatches (0, "Lead "));
    EXPECT_FALSE (m.nameMatches (0, "lead"));
    EXPECT_TRUE (m.nameMatches (1, ""));
    // Row 4 is just past the four names. It is shown as <Empty> like a blank name, yet it does not
    // match an empty one, so a missing name stays distinct from a blank one.
    EXPECT_FALSE (m.nameMatches (4, "")) << "no stored name";
    EXPECT_FALSE (m.nameMatches (-1, ""));
}

TEST (PresetTable, ClicksAndReturnChooseRowsForTheListener)
{
    auto m = makeModel();
    PresetTable table;
    table.setModel (&m);
    // No listener is set yet, so a click and Return must both pass without effect.
    m.cellClicked (3, PresetTable::nameColumn, clickOn (table, juce::ModifierKeys::leftButtonModifier));
    m.returnKeyPressed (7);
    // The row count is fixed at 26 banks of 4 and does not depend on the names, which are empty
    // here.
    EXPECT_EQ (m.getNumRows(), 104);

    RecordingListener listener;
    m.listener = &listener;
    m.cellClicked (3, PresetTable::nameColumn, clickOn (table, juce::ModifierKeys::leftButtonModifier));
    m.cellClicked (9, PresetTable::locationColumn, clickOn (table, juce::ModifierKeys::rightButtonModifier));
    m.returnKeyPressed (7);
    EXPECT_EQ (listener.rows, juce::Array<int> ({3, 9, 7}));
    EXPECT_EQ (listener.rightButtons, juce::Array<bool> ({false, true, false}));
    // Return has no mouse event behind it, so row 7 arrives with a null pointer and counts as no
    // right click. A listener must check the event before using it.
    EXPECT_EQ (listener.withEvent, juce::Array<bool> ({true, true, false}));
    table.setModel (nullptr);
}

TEST (PresetTable, CtrlPageKeysAreLeftToTheApplicationAndPageDownScrolls)
{
    auto m = makeModel();
    PresetTable table;
    const auto* section = shippedEditorSkin().getSection ("ControlUnitSkin");
    ASSERT_NE (section, nullptr);
    const auto* element = SkinManager::findWidget (section, "presetTable");
    ASSERT_NE (element, nullptr);
    juce::Component owner;
    table.setUpFromSkin (&shippedEditorSkin(), *element, m, nullptr, &owner);
    EXPECT_EQ (table.getHeader().getNumColumns (true), 4);
    // The four columns exist although the header takes no height, so cells are laid out in columns
    // without visible titles.
    EXPECT_EQ (table.getHeaderHeight(), 0);
    EXPECT_EQ (table.getRowHeight(), element->getIntAttribute ("rowHeight"));
    // The table must know its rows before the keys are tried, or there would be nothing to scroll.
    table.updateContent();

    using KP = juce::KeyPress;
    // False means the key was not used, so it can travel on to a parent. Page down comes first
    // because page up at the top could not move the view anyway.
    EXPECT_FALSE (table.keyPressed (KP (KP::pageDownKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (table.keyPressed (KP (KP::pageUpKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (table.getViewport()->getViewPositionY(), 0);
    EXPECT_TRUE (table.keyPressed (KP (KP::pageDownKey)));
    EXPECT_GT (table.getViewport()->getViewPositionY(), 0);
    table.setModel (nullptr);
}
