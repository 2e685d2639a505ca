/*
 * Drives OrbScrollableListCtrl through direct calls and checks the cell grid, the event codes its
 * owner receives, the selection, and what remains after items are replaced. No message loop runs:
 * cells queue events for the list and the list queues a change message for its listeners, so a
 * test has to dispatch both, cells first, before a recorder sees a code. A recorder refers to its
 * list and unregisters on destruction, so it is declared after the list. Most lists show four rows
 * and number their cells down the columns, which makes an index column * 4 + row; cell 9 is column
 * 2, row 1.
 */
#include "CellListTestSupport.h"

using namespace CellListTest;

//==============================================================================
// Grid
TEST (CellListGrid, ModeZeroFillsColumnsTopToBottom)
{
    auto list = makeList (4);
    const auto items = makeItems (10);
    list->setItems (pointers (items));

    // Ten items in columns of four need three columns. The grid is filled up to 3 * 4 = 12 cells,
    // so cells 10 and 11 exist but hold no item.
    EXPECT_EQ (list->getRows(), 4);
    EXPECT_EQ (list->getColumns(), 3);
    ASSERT_EQ (list->getNumCells(), 12);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (list->getCell (i)->getColumn(), 0);
        EXPECT_EQ (list->getCell (i)->getRow(), i);
        EXPECT_EQ (list->getCell (i)->getId(), 100 + i);
        // A cell starts one pixel below its row's multiple of 20, so row 2 is at y = 41.
        EXPECT_EQ (list->getCell (i)->getPosition(), juce::Point<int> (0, i * 20 + 1));
    }
    // The second column begins at the actual cell width, not at the requested 120, because long
    // texts can widen the cells.
    EXPECT_EQ (list->getCell (4)->getPosition(), juce::Point<int> (list->getCellWidth(), 1));
    EXPECT_FALSE (list->getCell (10)->isFilled());
    EXPECT_FALSE (list->getCell (11)->isFilled());
    EXPECT_EQ (list->getContentComponent().getBounds(), juce::Rectangle<int> (0, 0, 3 * list->getCellWidth(), 80));

    int index = -1;
    // The arguments are row, then column: row 1 of column 2 is 2 * 4 + 1 = 9. Row 4 is outside
    // 0..3 and is refused; without that check it would run on into the next column.
    EXPECT_TRUE (list->getIndexAt (1, 2, index));
    EXPECT_EQ (index, 9);
    EXPECT_FALSE (list->getIndexAt (4, 0, index));
    EXPECT_EQ (list->getCellIndex (list->getCell (6)), 6);
    EXPECT_EQ (list->getCellIndex (nullptr), -1);
    // Valid indices are 0..11. Both ends are probed because callers get a null pointer outside the
    // range, not an assertion or the nearest cell.
    EXPECT_EQ (list->getCell (12), nullptr);
    EXPECT_EQ (list->getCell (-1), nullptr);
}

TEST (CellListGrid, FixedColumnsAndFixedRows)
{
    const auto items = makeItems (5);

    auto oneColumn = makeList (2);
    // Mode 1 fixes the number of columns, so the rows follow from the items: five rows here,
    // although the view shows just two.
    oneColumn->setLayoutMode (1, 1);
    oneColumn->setItems (pointers (items));
    EXPECT_EQ (oneColumn->getColumns(), 1);
    EXPECT_EQ (oneColumn->getRows(), 5);

    auto twoRows = makeList (4);
    // Mode 2 fixes the number of rows instead. Five items in columns of two round up to three
    // columns, leaving the sixth cell empty.
    twoRows->setLayoutMode (2, 2);
    twoRows->setItems (pointers (items));
    EXPECT_EQ (twoRows->getRows(), 2);
    EXPECT_EQ (twoRows->getColumns(), 3);
    EXPECT_EQ (twoRows->getNumCells(), 6);

    auto countBelowOne = makeList (4);
    // A count of 0 is raised to 1; as a number of columns, zero would leave no place for the
    // items.
    countBelowOne->setLayoutMode (1, 0);
    countBelowOne->setItems (pointers (items));
    EXPECT_EQ (countBelowOne->getColumns(), 1);
}

TEST (CellListGrid, NoItemsGiveNoCellsAndShowTheEmptyText)
{
    auto list = makeList (4);
    list->setEmptyText ("Nothing here", juce::Font (16.0f), 0xFFFF0000, juce::Justification::centred, {0, 0, 400, 40});
    list->setItems ({});

    EXPECT_EQ (list->getNumCells(), 0);
    EXPECT_TRUE (list->getContentComponent().getBounds().isEmpty());

    // The image starts fully transparent, so red pixels found later can only come from paint().
    juce::Image image (juce::Image::ARGB, 400, 80, true);
    {
        // The inner block destroys the graphics context before the pixels are read, so that
        // drawing a renderer has deferred is finished by then.
        juce::Graphics g (image);
        list->paint (g);
    }
    int red = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 400; ++x)
            red += image.getPixelAt (x, y).getRed() > 128 && image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    // Glyph shapes and antialiasing differ between platforms, so this asks for a modest number of
    // strongly red, mostly opaque pixels instead of an exact picture.
    EXPECT_GT (red, 20);
}

TEST (CellListGrid, ZeroCellHeightAndFontSizesStillMakeCells)
{
    auto list = makeList (4);
    // The row count depends on the cell height, so a height of zero has to become at least 1. The
    // checks below are lower bounds: they fix no fallback size, only that the grid stays
    // consistent and has room for all three items.
    list->setCellSize (50, 0);
    list->setNumbersFont (nullptr, 0.0f, 0xFF000000);
    list->setNameFonts (nullptr, nullptr, nullptr, nullptr, 0.0f, 0xFF000000, 0);
    const auto items = makeItems (3);
    list->setItems (pointers (items));

    EXPECT_GE (list->getCellHeight(), 1);
    EXPECT_GE (list->getRows(), 1);
    EXPECT_EQ (list->getNumCells(), list->getRows() * list->getColumns());
    EXPECT_GE (list->getNumCells(), 3);
}

TEST (CellListGrid, CellsAreWideEnoughForTheLongestTexts)
{
    auto list = makeList (4);
    // Ten pixels cannot even hold the 16-pixel image column, so the final width has to come from
    // the contents.
    list->setCellSize (10, 20);
    list->setImageColumnWidth (16);
    auto items = makeItems (3);
    items[1].nameText = "A considerably longer preset name";
    list->setItems (pointers (items));

    auto* cell = list->getCell (1);
    // The rectangle must be at least 100 pixels wide. The bound is loose because the true text
    // width depends on the installed font.
    EXPECT_GE (cell->getNameRect().getRight(), cell->getNameRect().getX() + 100);
    // The three areas run from left to right: image from 0 to 16, number from 16 on, and the name
    // up to the right edge of the cell.
    EXPECT_EQ (cell->getImageRect(), juce::Rectangle<int> (0, 0, 16, 20));
    EXPECT_EQ (cell->getNumberRect().getX(), 16);
    EXPECT_EQ (cell->getNameRect().getRight(), list->getCellWidth());
}

//==============================================================================
// Mouse gestures: the codes the owner sees on press and on release.
struct GestureCase
{
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    bool multi;
    // Applied to all items. In the table it decides whether releasing on the sole selected cell
    // sends 8 or nothing.
    bool renamable;
    bool imageClickEvent;
    // Indices selected before the press. The outcome depends on whether the clicked cell is among
    // them, and whether it is alone.
    std::vector<int> selectedBefore;
    int cell;
    Button button;
    int keys;
    // Chooses x = 5, inside the 20-pixel image column, or x = 60, to the right of it.
    bool onImage;
    // Kept apart because some actions must wait for the release. The delivery test that handles
    // both at once joins them in this order.
    std::vector<int> pressCodes, releaseCodes;
    std::vector<int> selectedAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GestureCase. Without it a failure would print the raw bytes of the struct.
void PrintTo (const GestureCase& c, std::ostream* os) { *os << c.name; }

// Carries nothing but the parameter; both tests below run over the same table, once with separate
// delivery and once with joint delivery.
class CellListGesture : public testing::TestWithParam<GestureCase>
{
};

TEST_P (CellListGesture, SendsTheExpectedEvents)
{
    const auto& c = GetParam();
    auto list = makeList (4);
    list->setMultiSelection (c.multi);
    list->imageClickEvent = c.imageClickEvent;
    list->setImageColumnWidth (20);
    auto items = makeItems (10);
    juce::DrawableRectangle mark;
    mark.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    for (auto& item : items)
    {
        item.renamable = c.renamable;
        // Each item owns its drawable, so the one mark is copied for each of them.
        item.image = mark.createCopy();
    }
    list->setItems (pointers (items));
    // With the third argument false a cell is added to the selection; true would deselect the
    // others, and {1, 3, 5} would end as just 5.
    for (auto i : c.selectedBefore)
        list->setCellSelected (i, true, false, false);

    EventRecorder rec (*list);
    const juce::Point<float> at (c.onImage ? 5.0f : 60.0f, 10.0f);
    // The release must follow its own press on the same list, since what it does depends on what
    // the press left open. With {1, 3, 5} selected, pressing 3 sends nothing and the release then
    // reduces the selection to 3 and sends 11.
    EXPECT_EQ (press (*list, rec, c.cell, c.button, c.keys, 1, at), c.pressCodes);
    EXPECT_EQ (release (*list, rec, c.cell, c.button, c.keys, 1, at), c.releaseCodes);
    EXPECT_EQ (selectedIndices (*list), c.selectedAfter);
}

// The press and the release reach the list in one message, as when both were handled before
// the list's message came: the owner still sees the events of each, in order.
TEST_P (CellListGesture, PressAndReleaseDeliveredTogetherSendTheSameEvents)
{
    const auto& c = GetParam();
    auto list = makeList (4);
    list->setMultiSelection (c.multi);
    list->imageClickEvent = c.imageClickEvent;
    list->setImageColumnWidth (20);
    auto items = makeItems (10);
    juce::DrawableRectangle mark;
    mark.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    for (auto& item : items)
    {
        item.renamable = c.renamable;
        item.image = mark.createCopy();
    }
    list->setItems (pointers (items));
    for (auto i : c.selectedBefore)
        list->setCellSelected (i, true, false, false);

    EventRecorder rec (*list);
    const juce::Point<float> at (c.onImage ? 5.0f : 60.0f, 10.0f);
    auto* cell = list->getCell (c.cell);
    // Nothing is dispatched between these two calls, so the cell holds the press and the release
    // at the same time.
    cell->mouseDown (mouseEvent (*cell, at, buttonMods (c.button, c.keys)));
    cell->mouseUp (mouseEvent (*cell, at, buttonMods (c.button, c.keys)));
    deliver (*list);

    // The right click on an unselected cell expects {11, 10}. If the list kept just the latest
    // code, as it does for two direct sendEvent calls, the 11 would be lost.
    auto expected = c.pressCodes;
    expected.insert (expected.end(), c.releaseCodes.begin(), c.releaseCodes.end());
    EXPECT_EQ (rec.codes, expected);
    EXPECT_EQ (selectedIndices (*list), c.selectedAfter);
}

using V = std::vector<int>;
// Plain ints, so that they can be combined with | and passed as the keys argument of press() and
// release().
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// Without multiple selection the press does everything. With it, a plain press on an unselected
// cell selects at once and sends 11, while a press on one of several selected cells leaves them
// alone until the release, so that the group is not broken up too early. Ctrl follows the same
// split: adding happens on the press, removing on the release. On the right button, 10 comes with
// the release, after any change of selection. An image click sends 12 on the press or on the
// release, depending on what was selected.
INSTANTIATE_TEST_SUITE_P (
    Table, CellListGesture,
    testing::Values (
        GestureCase{"singleClickOnPress", false, false, false, {}, 3, left, 0, false, V{1}, V{}, V{3}},
        GestureCase{"singleImageClick", false, false, true, {}, 3, left, 0, true, V{12}, V{}, V{3}},
        GestureCase{"multiUnselected", true, false, false, {1}, 3, left, 0, false, V{11}, V{}, V{3}},
        GestureCase{"multiOnlySelectedRenamable", true, true, false, {3}, 3, left, 0, false, V{1}, V{8}, V{3}},
        GestureCase{"multiOnlySelectedNotRenamable", true, false, false, {3}, 3, left, 0, false, V{1}, V{}, V{3}},
        GestureCase{"multiOnlySelectedImage", true, true, true, {3}, 3, left, 0, true, V{1}, V{12}, V{3}},
        GestureCase{"multiOneOfSeveral", true, false, false, {1, 3, 5}, 3, left, 0, false, V{}, V{11}, V{3}},
        GestureCase{"multiOneOfSeveralImage", true, false, true, {1, 3, 5}, 3, left, 0, true, V{}, V{12}, V{1, 3, 5}},
        GestureCase{"rightClickUnselected", true, false, false, {1}, 3, right, 0, false, V{11}, V{10}, V{3}},
        GestureCase{"rightClickSelected", true, false, false, {1, 3}, 3, right, 0, false, V{}, V{10}, V{1, 3}},
        GestureCase{"ctrlClickSelected", true, false, false, {1, 3}, 3, left, ctrl, false, V{}, V{11}, V{1}},
        GestureCase{"ctrlClickUnselected", true, false, false, {1}, 3, left, ctrl, false, V{11}, V{}, V{1, 3}}),
    [] (const testing::TestParamInfo<GestureCase>& p) { return std::string (p.param.name); });

TEST (CellListGestures, DoubleClickSendsTwoOnTheSecondPress)
{
    auto list = makeList (4);
    const auto items = makeItems (10);
    list->setItems (pointers (items));
    EventRecorder rec (*list);

    EXPECT_EQ (press (*list, rec, 2), V{1});
    EXPECT_EQ (release (*list, rec, 2), V{});
    // The last argument is the click count that JUCE reports with the second press. It turns the
    // code into 2, and no further 1 is sent.
    EXPECT_EQ (press (*list, rec, 2, left, 0, 2), V{2});
    EXPECT_EQ (release (*list, rec, 2, left, 0, 2), V{});
}

// All four mouse calls happen before any delivery, so each queued event has to keep its own click
// count. The presses give 1 and 2, and the two releases add nothing.
TEST (CellListGestures, ADoubleClickDeliveredInOneMessageIsAClickThenADoubleClick)
{
    auto list = makeList (4);
    const auto items = makeItems (10);
    list->setItems (pointers (items));
    EventRecorder rec (*list);

    auto* cell = list->getCell (2);
    const juce::Point<float> at (60.0f, 10.0f);
    cell->mouseDown (mouseEvent (*cell, at, buttonMods (left)));
    cell->mouseUp (mouseEvent (*cell, at, buttonMods (left)));
    cell->mouseDown (mouseEvent (*cell, at, buttonMods (left), 2));
    cell->mouseUp (mouseEvent (*cell, at, buttonMods (left), 2));
    deliver (*list);

    EXPECT_EQ (rec.codes, (V{1, 2}));
    EXPECT_EQ (selectedIndices (*list), V{2});
}

// The owner answers the click by giving the list new items: the rest of the gesture belonged to
// the cells it replaced and is dropped.
TEST (CellListGestures, NewItemsFromTheOwnerDropTheRestOfTheGesture)
{
    auto list = makeList (4);
    const auto items = makeItems (10);
    const auto others = makeItems (3);
    list->setItems (pointers (items));

    // Calls setItems() from inside the change callback, while the list is still working through
    // the queued gesture. That is the re-entrant case the list has to survive.
    struct Replacer : public juce::ChangeListener
    {
        Replacer (OrbScrollableListCtrl& l, const std::vector<ScrollableListItem>& replacement)
            : list (l)
            , next (replacement)
        {
            list.addChangeListener (this);
        }
        ~Replacer() override { list.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            // Read before the items are replaced, so that the recorded code belongs to the event
            // being handled.
            codes.push_back (list.getEventCode());
            list.setItems (pointers (next));
        }
        OrbScrollableListCtrl& list;
        // Refers to the caller's vector, which therefore has to be declared before this object and
        // outlive it.
        const std::vector<ScrollableListItem>& next;
        std::vector<int> codes;
    } owner (*list, others);

    auto* cell = list->getCell (2);
    const juce::Point<float> at (60.0f, 10.0f);
    cell->mouseDown (mouseEvent (*cell, at, buttonMods (left)));
    cell->mouseUp (mouseEvent (*cell, at, buttonMods (left)));
    cell->mouseDown (mouseEvent (*cell, at, buttonMods (left), 2));
    deliver (*list);

    // The second press would have sent 2 and replaced the items again; a single 1 shows that it
    // was dropped.
    EXPECT_EQ (owner.codes, V{1});
    // Both item sets start with id 100, so this only shows that the first cell is filled. The next
    // check tells the sets apart: cell 3 held an item before.
    EXPECT_EQ (list->getCell (0)->getId(), 100);
    EXPECT_FALSE (list->getCell (3)->isFilled()) << "three items now";
}

TEST (CellListGestures, ShiftClickSelectsTheRangeAndKeepsTheAnchor)
{
    auto list = makeList (4);
    list->setMultiSelection (true);
    const auto items = makeItems (10);
    list->setItems (pointers (items));
    EventRecorder rec (*list);

    press (*list, rec, 5);
    release (*list, rec, 5);
    // Adds cell 8 without moving the anchor from 5, so that the shift-click below has something
    // outside its range to deselect.
    list->setCellSelected (8, true, false, false);
    ASSERT_EQ (list->getAnchorIndex(), 5);

    EXPECT_EQ (press (*list, rec, 2, left, shift), V{11}); // stored four times, seen once
    EXPECT_EQ (release (*list, rec, 2, left, shift), V{});
    EXPECT_EQ (selectedIndices (*list), (V{2, 3, 4, 5}));
    // The anchor stays at 5 and not at the clicked cell, so the next range is again measured from
    // 5.
    EXPECT_EQ (list->getAnchorIndex(), 5);

    // With ctrl the range 5..7 is added to the existing 2..5, where shift alone dropped cell 8
    // from the selection above.
    press (*list, rec, 7, left, shift | ctrl);
    EXPECT_EQ (selectedIndices (*list), (V{2, 3, 4, 5, 6, 7}));
}

TEST (CellListGestures, EmptyCellsTakeNoClicks)
{
    auto list = makeList (4);
    list->setMultiSelection (true);
    const auto items = makeItems (10);
    list->setItems (pointers (items));
    EventRecorder rec (*list);

    // Ten items leave cell 11 as padding at the end of the last column.
    EXPECT_EQ (press (*list, rec, 11), V{});
    EXPECT_EQ (release (*list, rec, 11), V{});
    EXPECT_EQ (press (*list, rec, 11, right), V{});
    EXPECT_TRUE (selectedIndices (*list).empty());

    // Hovering is tracked even on an empty cell; only clicks are ignored there.
    list->getCell (11)->mouseEnter (mouseEvent (*list->getCell (11), {5.0f, 5.0f}, {}));
    EXPECT_TRUE (list->getCell (11)->isMouseOverCell());
}

TEST (CellListGestures, DisabledListTakesNoClicksAndKeys)
{
    auto list = makeList (4);
    const auto items = makeItems (10);
    list->setItems (pointers (items));
    list->setEnabled (false);
    // JUCE reports a component as disabled when one of its parents is, so disabling the list is
    // enough to reach the cells.
    EXPECT_FALSE (list->getCell (0)->isEnabled());
    EventRecorder rec (*list);

    EXPECT_EQ (press (*list, rec, 2), V{});
    // Returning false leaves the key unused, so that a parent component can still handle it.
    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
}

//==============================================================================
// Keys
namespace
{
// Builds a four-row list for the key tests; 12 items fill three columns exactly, while 10 leave
// cells 10 and 11 empty. The items are destroyed on return, so the list must not need these
// pointers after setItems().
std::unique_ptr<OrbScrollableListCtrl> keyList (int numItems, bool multi)
{
    auto list = makeList (4);
    list->setMultiSelection (multi);
    const auto items = makeItems (numItems);
    list->setItems (pointers (items));
    return list;
}
} // namespace

TEST (CellListKeys, DownOnTheLastRowOfTheLastColumnGoesToItsFirstRow)
{
    auto list = keyList (12, false);
    // Cell 11 is column 2, row 3. Moving down wraps to row 0 of the next column, but the column is
    // held at 2, which gives 2 * 4 + 0 = 8.
    list->setCellSelected (11, true, true, false);
    EventRecorder rec (*list);

    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (selectedIndices (*list), V{8});
    deliver (*list);
    EXPECT_EQ (rec.codes, V{11});
}

TEST (CellListKeys, VerticalMovesWrapBetweenColumns)
{
    auto list = keyList (12, false);
    // Cell 4 is the top of column 1. Up leads to the bottom of column 0, cell 3, and down leads
    // back again.
    list->setCellSelected (4, true, true, false);
    list->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (selectedIndices (*list), V{3});
    list->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (selectedIndices (*list), V{4});

    list->setCellSelected (0, true, true, false);
    list->keyPressed (juce::KeyPress (juce::KeyPress::upKey)); // column clamped at 0
    EXPECT_EQ (selectedIndices (*list), V{3});
}

TEST (CellListKeys, HorizontalMovesStopAtTheEdges)
{
    auto list = keyList (12, false);
    list->setCellSelected (9, true, true, false);
    // Cell 9 is in the last column. The key still counts as handled although the selection stays,
    // so it does not travel on to a parent.
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (selectedIndices (*list), V{9});
    list->keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (selectedIndices (*list), V{5});
    // With ctrl held the arrow is not taken at all, unlike a move that is stopped at an edge.
    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (selectedIndices (*list), V{5});
}

TEST (CellListKeys, AnEmptyTargetIsNotSelected)
{
    auto list = keyList (10, false);
    // Down from cell 9 points at cell 10, which has no item. The key is consumed, but the old
    // selection is kept instead of being cleared.
    list->setCellSelected (9, true, true, false);
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (selectedIndices (*list), V{9});
}

TEST (CellListKeys, ArrowsCanSendTheClickEvent)
{
    auto list = keyList (12, false);
    list->setArrowKeysSendEvent (true);
    list->setCellSelected (1, true, true, false);
    EventRecorder rec (*list);

    list->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    deliver (*list);
    // With the option on, a move sends 1, as a click does, in place of the usual 11.
    EXPECT_EQ (rec.codes, V{1});

    rec.codes.clear();
    list->setCellSelected (11, true, true, false);
    list->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)); // nothing moves: reselected, no click
    deliver (*list);
    EXPECT_EQ (rec.codes, V{11});
}

TEST (CellListKeys, CtrlASelectsAllFilledCellsOnlyWithMultipleSelection)
{
    auto single = keyList (10, false);
    EXPECT_FALSE (single->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a')));
    EXPECT_TRUE (selectedIndices (*single).empty());

    auto multi = keyList (10, true);
    EXPECT_FALSE (multi->keyPressed (juce::KeyPress ('a', {}, 'a')));
    EventRecorder rec (*multi);
    // Both letter cases are accepted, since the character depends on shift and caps lock. Only the
    // ten filled cells are selected, and the owner gets a single 11 for all of them.
    EXPECT_TRUE (multi->keyPressed (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, 'A')));
    EXPECT_EQ (multi->getNumSelectedCells(), 10);
    EXPECT_FALSE (multi->getCell (10)->isSelected());
    deliver (*multi);
    EXPECT_EQ (rec.codes, V{11});
}

TEST (CellListKeys, ReturnSendsItsEventOnlyWithOneSelectedCell)
{
    auto list = keyList (10, true);
    list->setReturnKeyEvent (42);
    EventRecorder rec (*list);

    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    list->setCellSelected (2, true, false, false);
    list->setCellSelected (3, true, false, false);
    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The third argument deselects cell 2, which leaves exactly one selected cell, as Return
    // requires.
    list->setCellSelected (3, true, true, false);
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    deliver (*list);
    EXPECT_EQ (rec.codes, V{42});

    // Zero switches the Return event off; cell 3 is still selected, so the refusal comes from the
    // code alone.
    list->setReturnKeyEvent (0);
    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST (CellListKeys, SpaceSendsTwelveWithASelection)
{
    auto list = keyList (10, false);
    EventRecorder rec (*list);
    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    list->setCellSelected (0, true, true, false);
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    deliver (*list);
    EXPECT_EQ (rec.codes, V{12});

    // Cell 0 remains selected, so it is this flag that makes the list leave the space key unused.
    list->spaceSendsEvent = false;
    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (list->keyPressed (juce::KeyPress ('x', {}, 'x')));
}

TEST (CellListKeys, ReturnOnAFilledCellIsADoubleClick)
{
    auto list = keyList (10, false);
    EventRecorder rec (*list);
    // The key goes to the cell itself, not to the list, so no selection is needed beforehand. The
    // cell queues its event, and the 2 appears only after deliver().
    EXPECT_TRUE (list->getCell (4)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (list->getCell (11)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (list->getCell (4)->keyPressed (juce::KeyPress ('x', {}, 'x')));
    deliver (*list);
    EXPECT_EQ (rec.codes, V{2});
}

//==============================================================================
// Delivery and selection calls
TEST (CellListEvents, NineIsDeliveredBeforeSendEventReturns)
{
    auto list = keyList (3, false);
    EventRecorder rec (*list);
    // Nothing is dispatched here: code 9 reaches the listeners synchronously, unlike 1 and 11 in
    // the next test.
    list->sendEvent (9);
    EXPECT_EQ (rec.codes, V{9});
}

TEST (CellListEvents, TwoAsynchronousEventsAreSeenAsTheSecond)
{
    auto list = keyList (3, false);
    EventRecorder rec (*list);
    list->sendEvent (1);
    list->sendEvent (11);
    EXPECT_TRUE (rec.codes.empty());
    // Change messages that are still pending merge into one, and the listener asks for the code
    // only when called. It therefore sees the later 11 and never the 1.
    list->dispatchPendingMessages();
    EXPECT_EQ (rec.codes, V{11});
}

TEST (CellListSelection, SelectCellByIdMarksOneCellAndScrollsToIt)
{
    // Forty items make ten columns in a view 200 pixels wide. Cell 37 is in column 9, far outside
    // the view until the list scrolls.
    auto list = makeList (4, 200);
    const auto items = makeItems (40);
    list->setItems (pointers (items));

    EXPECT_TRUE (list->selectCellById (100 + 37));
    EXPECT_EQ (selectedIndices (*list), V{37});
    EXPECT_EQ (list->getCurrentIndex(), 37);
    EXPECT_EQ (list->getAnchorIndex(), 37);
    const auto cellLeft = list->getCell (37)->getX() - list->getViewPosition().x;
    EXPECT_GE (cellLeft, 0);
    EXPECT_LE (cellLeft + list->getCellWidth(), list->getViewport().getMaximumVisibleWidth());

    // An unknown id does not leave the old state in place: the selection is cleared and the
    // current index returns to -1.
    EXPECT_FALSE (list->selectCellById (5));
    EXPECT_TRUE (selectedIndices (*list).empty());
    EXPECT_EQ (list->getCurrentIndex(), -1);
}

TEST (CellListSelection, QueriesAndBulkChanges)
{
    auto list = keyList (10, true);
    // With items present, an empty selection counts as contiguous; the list without items at the
    // end of this test gives false.
    EXPECT_TRUE (list->isSelectionContiguous());
    list->setCellSelected (2, true, false, false);
    list->setCellSelected (3, true, false, false);
    EXPECT_TRUE (list->isSelectionContiguous());
    list->setCellSelected (6, true, false, false);
    EXPECT_FALSE (list->isSelectionContiguous());
    EXPECT_EQ (list->getNumSelectedCells(), 3);
    EXPECT_EQ (list->getNumFilledCells(), 10);

    // Inverting skips the two empty cells: 10 filled minus 3 selected gives 7, not 9.
    list->invertSelection();
    EXPECT_EQ (list->getNumSelectedCells(), 7);
    EXPECT_FALSE (list->getCell (11)->isSelected());

    // Index -1 addresses the whole list, both for selecting and, further down, for deselecting.
    list->setCellSelected (-1, true, false, false);
    EXPECT_EQ (list->getFirstSelectedCell(), list->getCell (0));
    list->setCellSelected (0, false, false, false);
    list->setCellSelected (1, false, false, false);
    list->setCellSelected (-1, false, false, false);
    // A direct call can select an empty cell, although a click cannot. This is why there are two
    // queries: one returns cell 11, while the one for filled cells returns null.
    list->setCellSelected (11, true, false, false);
    EXPECT_EQ (list->getFirstSelectedCell(), list->getCell (11));
    EXPECT_EQ (list->getFirstSelectedFilledCell(), nullptr);

    list->setCellSelected (99, true, true, false); // out of range: nothing changes
    EXPECT_EQ (selectedIndices (*list), V{11});

    EXPECT_FALSE (makeList (4)->isSelectionContiguous());
}

TEST (CellListSelection, ZoomReachesTheCells)
{
    auto list = keyList (10, false);
    list->setScale (1.5, true);
    // The scale has to be passed on to the cells as well as applied as a transform on the list,
    // while the unscaled bounds keep the original width of 400.
    EXPECT_DOUBLE_EQ (list->getCell (3)->getScale(), 1.5);
    EXPECT_FALSE (list->getTransform().isIdentity());
    EXPECT_EQ (list->getUnscaledBounds().getWidth(), 400);
}

//==============================================================================
// Setting items again

TEST (CellListReuse, NewItemsLeaveNoTraceOfTheOldCells)
{
    auto list = makeList (4);
    auto items = makeItems (10);
    // Gives cell 1 a colour, italics and an image that the later items lack, so anything left over
    // from a reused cell would show up.
    items[1].hasNameColour = true;
    items[1].nameColour = 0xFFFF0000;
    items[1].italic = true;
    items[1].image = std::make_unique<juce::DrawableRectangle>();
    list->setItems (pointers (items));
    EventRecorder rec (*list);

    list->setCellSelected (1, true, true, false);
    list->setCurrentIndex (1);
    list->getCell (2)->setDropHighlight (true);
    list->getCell (0)->setAcceptsFiles (false);
    // A press whose message has not been delivered yet.
    list->getCell (1)->sendCellEvent (1, false);

    const auto fewer = makeItems (3);
    list->setItems (pointers (fewer));
    deliver (*list);
    EXPECT_TRUE (rec.codes.empty());

    ASSERT_EQ (list->getNumCells(), 4); // one column of four rows
    // The grid shrinks from 12 cells to 4, and the surplus cells must also leave the content
    // component, or they would still be drawn and hit by the mouse.
    EXPECT_EQ (list->getContentComponent().getNumChildComponents(), 4);
    for (int i = 0; i < list->getNumCells(); ++i)
    {
        const auto* cell = list->getCell (i);
        EXPECT_EQ (cell->getParentComponent(), &list->getContentComponent());
        EXPECT_EQ (cell->getRow(), i);
        EXPECT_EQ (cell->getColumn(), 0);
        EXPECT_FALSE (cell->isSelected()) << i;
        EXPECT_FALSE (cell->isCurrent()) << i;
        EXPECT_FALSE (cell->hasDropHighlight()) << i;
        EXPECT_FALSE (cell->hasImage()) << i;
        EXPECT_FALSE (cell->getItem().italic) << i;
        EXPECT_FALSE (cell->getItem().hasNameColour) << i;
        EXPECT_EQ (cell->isFilled(), i < 3) << i;
        // The fourth cell is padding and must report id 0, not the 103 it had with the old items.
        EXPECT_EQ (cell->getId(), i < 3 ? 100 + i : 0) << i;
    }
    // File dropping was switched off on this cell above; setting items brings back the default of
    // accepting files.
    EXPECT_TRUE (list->getCell (0)->isInterestedInFileDrag ({"/tmp/a.syx"}));
}

TEST (CellListReuse, ShrinkingAndGrowingKeepsEveryCellReportingToTheList)
{
    auto list = makeList (4);
    const auto many = makeItems (30);
    const auto few = makeItems (5);
    list->setItems (pointers (many));
    list->setItems (pointers (few));
    ASSERT_EQ (list->getNumCells(), 8); // two columns of four rows
    EXPECT_EQ (list->getContentComponent().getNumChildComponents(), 8);
    list->setItems (pointers (many));
    ASSERT_EQ (list->getNumCells(), 32);
    EXPECT_EQ (list->getContentComponent().getNumChildComponents(), 32);

    EventRecorder rec (*list);
    // Cell 0 was filled throughout, 6 and 7 were empty in the short list, and 29 had no place in
    // it. A cell that lost its link to the list while shrinking or growing would send no code
    // here.
    for (const int index : {0, 6, 7, 29})
    {
        EXPECT_EQ (press (*list, rec, index), V{1}) << index;
        EXPECT_EQ (list->getCell (index)->getId(), 100 + index);
        EXPECT_TRUE (list->getCell (index)->isSelected());
        // Positions must be worked out again as well: cell 29 belongs in column 7, row 1, so its y
        // is one cell height plus 1.
        EXPECT_EQ (list->getCell (index)->getBounds().getPosition(),
                   juce::Point<int> ((index / 4) * list->getCellWidth(), (index % 4) * list->getCellHeight() + 1));
    }
}
