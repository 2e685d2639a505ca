/*
 * Tests the drop rules of the cell list without a window or a mouse, by calling the drag-and-drop
 * callbacks of cells and lists directly. A typical test fills a list, selects cells, starts a
 * drag, drops, and calls deliver before it reads the event codes from the recorder. Drop kinds 1,
 * 2 and 3 arrive as codes 4, 3 and 5, while files give 6 on a cell and 7 on the list. Held keys
 * come from JUCE's global modifier state, which a test sets before the drop.
 */
#include "CellListTestSupport.h"

using namespace CellListTest;
using V = std::vector<int>;

namespace
{
using Details = juce::DragAndDropTarget::SourceDetails;

/** A list of `n` items with drag and drop on, described as "slots". */
std::unique_ptr<OrbScrollableListCtrl> dropList (int n, std::vector<ScrollableListItem>& items, int columns = 0)
{
    // The items are returned through the caller's vector, so a test can change their flags and
    // pass them to setItems again. With `columns` left at 0 the list keeps the layout makeList
    // gave it, which can have empty cells after the last item.
    auto list = makeList (4);
    if (columns > 0)
        list->setLayoutMode (1, columns);
    list->setMultiSelection (true);
    list->enableDragAndDrop ("slots");
    items = makeItems (n);
    list->setItems (pointers (items));
    return list;
}

// Pretends that keys are held, for code that reads the global modifiers. The destructor clears
// them even when an ASSERT leaves the test early. It resets to no keys rather than to the earlier
// state, so these should not be nested.
struct ScopedModifiers
{
    explicit ScopedModifiers (int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }
    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = {}; }
};

std::vector<int> highlighted (const OrbScrollableListCtrl& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.getNumCells(); ++i)
        if (list.getCell (i)->hasDropHighlight())
            out.push_back (i);
    return out;
}
} // namespace

TEST (CellListDrop, ThreeDraggedCellsHighlightTheRangeThatFits)
{
    // Three cells dropped on cell 8 need cells 8, 9 and 10. A list of 12 has them; a list of 10
    // ends at cell 9, so the highlight shrinks to the target alone instead of showing a partial
    // range.
    for (const auto& [count, expected] : {std::pair<int, V>{12, V{8, 9, 10}}, std::pair<int, V>{10, V{8}}})
    {
        std::vector<ScrollableListItem> items;
        auto list = dropList (count, items, 2); // a grid of exactly `count` cells
        ASSERT_EQ (list->getNumCells(), count);
        list->setCellSelected (0, true, false, false);
        list->setCellSelected (1, true, false, false);
        list->setCellSelected (2, true, false, false);

        auto* target = list->getCell (8);
        const Details details ("slots", list->getCell (0), {10, 10});
        ASSERT_TRUE (target->isInterestedInDragSource (details));
        // Called in the order JUCE uses for a real drag: the interest check, enter, move, and then
        // exit, which has to remove the highlight.
        target->itemDragEnter (details);
        target->itemDragMove (details);
        EXPECT_EQ (highlighted (*list), expected) << count << " items";

        target->itemDragExit (details);
        EXPECT_TRUE (highlighted (*list).empty());
    }
}

TEST (CellListDrop, DescriptionsDecideWhichDragsAreTaken)
{
    std::vector<ScrollableListItem> items, otherItems;
    auto list = dropList (6, items);
    auto other = dropList (6, otherItems);
    other->enableDragAndDrop ("browser");
    // A plain component that is not a cell of any list.
    juce::Component stranger;

    auto* target = list->getCell (2);
    EXPECT_FALSE (target->isInterestedInDragSource (Details ("browser", other->getCell (0), {})));
    // Under the list's own description a source that is no cell is refused, and so is a cell
    // dragged onto itself. Another cell of the same list is taken.
    EXPECT_FALSE (target->isInterestedInDragSource (Details ("slots", &stranger, {})));
    EXPECT_FALSE (target->isInterestedInDragSource (Details ("slots", target, {})));
    EXPECT_TRUE (target->isInterestedInDragSource (Details ("slots", list->getCell (0), {})));

    list->setAcceptedDragDescriptions ({"browser"});
    EXPECT_TRUE (target->isInterestedInDragSource (Details ("browser", other->getCell (0), {})));
    // An added description is less strict than the list's own: here even the plain component is
    // accepted as a source.
    EXPECT_TRUE (target->isInterestedInDragSource (Details ("browser", &stranger, {})));

    items[3].draggable = false;
    list->setItems (pointers (items));
    EXPECT_FALSE (list->getCell (3)->isInterestedInDragSource (Details ("slots", list->getCell (0), {})));
}

TEST (CellListDrop, DropKindsFollowTheItemsPermissions)
{
    struct Case
    {
        // The flags are what the item permits, in the order plain, ctrl, shift; `keys` are the
        // modifiers held and `kind` is the expected answer.
        bool plain, ctrl, shiftAllowed;
        int keys, kind;
    };
    constexpr int ctrlKey = juce::ModifierKeys::ctrlModifier, shiftKey = juce::ModifierKeys::shiftModifier;
    // Ctrl alone asks for kind 1 and shift alone for kind 2; both together count as no key. If the
    // wanted kind is not permitted, the first permitted one of plain (3), ctrl (1) and shift (2)
    // is used, and 0 means no drop is possible. For example, {false, true, false, shiftKey} cannot
    // be a shift drop or a plain one, so it becomes 1.
    const Case cases[] = {
        {true, true, true, ctrlKey, 1},   {true, false, true, ctrlKey, 3},   {true, true, true, shiftKey, 2},
        {true, true, false, shiftKey, 3}, {true, true, true, 0, 3},          {true, true, true, ctrlKey | shiftKey, 3},
        {false, true, true, shiftKey, 2}, {false, true, false, shiftKey, 1}, {false, true, true, 0, 1},
        {false, false, true, 0, 2},       {false, false, false, ctrlKey, 0},
    };

    for (const auto& c : cases)
    {
        ScrollableListItem item;
        item.allowsPlainDrop = c.plain;
        item.allowsCtrlDrop = c.ctrl;
        item.allowsShiftDrop = c.shiftAllowed;
        // The cell belongs to no list, which shows that the kind depends only on its item and the
        // keys.
        ScrollableListCell cell (0, 0);
        cell.setItem (&item);
        EXPECT_EQ (cell.getDropKind (juce::ModifierKeys (c.keys)), c.kind)
            << c.plain << c.ctrl << c.shiftAllowed << " keys " << c.keys;
    }
}

TEST (CellListDrop, ShiftDropWhereOnlyPlainIsAllowedIsAPlainDrop)
{
    std::vector<ScrollableListItem> items;
    auto list = dropList (6, items);
    items[4].allowsShiftDrop = false;
    list->setItems (pointers (items));
    list->setCellSelected (1, true, true, false);
    EXPECT_TRUE (list->startDraggingSelection());
    EventRecorder rec (*list);

    // itemDropped gets no key state in its arguments, so shift has to be set globally before the
    // call.
    const ScopedModifiers shiftHeld (juce::ModifierKeys::shiftModifier);
    list->getCell (4)->itemDropped (Details ("slots", list->getCell (1), {10, 10}));
    deliver (*list);
    EXPECT_EQ (rec.codes, V{5});

    juce::Array<int> indices;
    int targetIndex = -1;
    ASSERT_TRUE (list->getPendingMove (indices, targetIndex));
    EXPECT_EQ (indices, juce::Array<int> ({1}));
    EXPECT_EQ (targetIndex, 4);
    EXPECT_TRUE (highlighted (*list).empty());
}

TEST (CellListDrop, AnInternalDropRecordsTheMoveUntilTheNextDrag)
{
    std::vector<ScrollableListItem> items;
    auto list = dropList (10, items);
    // The selection has a gap on purpose: the recorded move must list 2, 3 and 5, not a range from
    // first to last.
    for (int i : {2, 3, 5})
        list->setCellSelected (i, true, false, false);
    EXPECT_TRUE (list->startDraggingSelection());
    EventRecorder rec (*list);

    // The last two arguments are the drop kind and the position, so this is a ctrl drop, code 4,
    // at position 1.
    list->itemDroppedOnCell (list->getCell (7), list->getCell (2), 1, 1);
    deliver (*list);
    EXPECT_EQ (rec.codes, V{4});

    juce::Array<int> indices;
    int targetIndex = -1;
    ASSERT_TRUE (list->getPendingMove (indices, targetIndex));
    EXPECT_EQ (indices, juce::Array<int> ({2, 3, 5}));
    EXPECT_EQ (targetIndex, 7);
    EXPECT_EQ (list->getDropPosition(), 1);
    EXPECT_TRUE (list->isInternalDrop());
    EXPECT_EQ (list->getForeignDropSource(), nullptr);

    list->setItems (pointers (items)); // a rebuild keeps the record
    EXPECT_TRUE (list->getPendingMove (indices, targetIndex));

    list->itemDroppedOnCell (list->getCell (99), list->getCell (2), 3, 0); // outside the grid: ignored
    // A drop without a source is ignored too, so the index below is still 7 and not 3.
    list->itemDroppedOnCell (list->getCell (3), nullptr, 3, 0);
    EXPECT_EQ (list->getDropIndex(), 7);
}

TEST (CellListDrop, AForeignSourceThatIsDeletedReadsAsNull)
{
    std::vector<ScrollableListItem> items, otherItems;
    auto list = dropList (6, items);
    list->setAcceptedDragDescriptions ({"browser"});
    auto other = dropList (6, otherItems);
    EventRecorder rec (*list);

    list->itemDroppedOnCell (list->getCell (2), other->getCell (0), 2, 0);
    deliver (*list);
    EXPECT_EQ (rec.codes, V{3});
    EXPECT_FALSE (list->isInternalDrop());
    EXPECT_EQ (list->getForeignDropSource(), other->getCell (0));
    juce::Array<int> indices;
    int targetIndex = -1;
    // A pending move exists only for the list's own cells. A foreign drop still records its target
    // index, but the caller has to ask for the source instead.
    EXPECT_FALSE (list->getPendingMove (indices, targetIndex));
    EXPECT_EQ (list->getDropIndex(), 2);

    // Deleting the other list deletes its cells as well. The drop target must notice this and
    // return null rather than a dangling pointer.
    other.reset();
    EXPECT_EQ (list->getForeignDropSource(), nullptr);
}

TEST (CellListDrop, FilesOnTheListAreEventSevenWithNoPendingMove)
{
    std::vector<ScrollableListItem> items;
    auto list = dropList (6, items);
    // An ordinary cell drop comes first so that there is an old move and index to clear; otherwise
    // the checks after the file drop would pass on a fresh list.
    list->setCellSelected (0, true, true, false);
    list->startDraggingSelection();
    list->itemDroppedOnCell (list->getCell (3), list->getCell (0), 3, 0);
    EventRecorder rec (*list);

    const juce::StringArray files{"/tmp/b/Preset 10.syx", "/tmp/b/preset 9.syx", "/tmp/b/Preset 100.syx",
                                  "/tmp/a/x.syx"};
    ASSERT_TRUE (list->isInterestedInFileDrag (files));
    EXPECT_FALSE (list->isInterestedInFileDrag ({}));
    // Files dropped on the list itself have no target cell, hence the index of -1 below.
    list->filesDropped (files, 5, 5);
    deliver (*list);
    EXPECT_EQ (rec.codes, V{7});

    juce::Array<int> indices;
    int targetIndex = -1;
    EXPECT_FALSE (list->getPendingMove (indices, targetIndex));
    EXPECT_EQ (list->getDropIndex(), -1);
    juce::StringArray sorted;
    list->getDroppedFiles (sorted);
    // Sorted by folder first, then ignoring case and comparing digits as numbers: 9, 10, 100.
    // Plain text order would put "Preset 10" and "Preset 100" before "preset 9".
    EXPECT_EQ (sorted, juce::StringArray (
                           {"/tmp/a/x.syx", "/tmp/b/preset 9.syx", "/tmp/b/Preset 10.syx", "/tmp/b/Preset 100.syx"}));
}

TEST (CellListDrop, FilesOnACellAreEventSix)
{
    std::vector<ScrollableListItem> items;
    auto list = dropList (6, items);
    EventRecorder rec (*list);
    auto* cell = list->getCell (4);
    const juce::StringArray files{"/nowhere/2.syx", "/nowhere/10.syx"};

    EXPECT_TRUE (cell->isInterestedInFileDrag (files));
    EXPECT_FALSE (list->getCell (7)->isInterestedInFileDrag (files)); // empty cell
    cell->fileDragEnter (files, 3, 3);
    cell->fileDragMove (files, 3, 3);
    // One cell is highlighted for each file: two files over cell 4 mark 4 and 5, the last two of
    // six items.
    EXPECT_EQ (highlighted (*list), (V{4, 5}));
    cell->filesDropped (files, 3, 3);
    deliver (*list);

    EXPECT_EQ (rec.codes, V{6});
    EXPECT_EQ (list->getDropIndex(), 4);
    EXPECT_TRUE (highlighted (*list).empty());
    juce::StringArray sorted;
    // The cell hands out the files itself, again in number order, 2 before 10.
    cell->getDroppedFiles (sorted);
    EXPECT_EQ (sorted, juce::StringArray ({"/nowhere/2.syx", "/nowhere/10.syx"}));

    cell->setAcceptsFiles (false);
    EXPECT_FALSE (cell->isInterestedInFileDrag (files));
}

TEST (CellListDrop, DragCursorsByKind)
{
    auto list = makeList (4);
    const juce::MouseCursor first (juce::MouseCursor::CopyingCursor), second (juce::MouseCursor::DraggingHandCursor),
        third (juce::MouseCursor::CrosshairCursor);
    // Without cursors set, the answer is null, so callers must check before using it.
    EXPECT_EQ (list->getDragCursor (3), nullptr);
    list->setDragCursors (&first, &second, &third, nullptr);
    // Compares the cursors by value, not by address. Kind 0, where no drop is possible, shares the
    // first cursor with kind 1; the plain kind 3 has the second and kind 2 the third.
    EXPECT_EQ (*list->getDragCursor (0), first);
    EXPECT_EQ (*list->getDragCursor (1), first);
    EXPECT_EQ (*list->getDragCursor (2), third);
    EXPECT_EQ (*list->getDragCursor (3), second);
}

TEST (CellListDrop, DraggingNeedsDragAndDropEnabled)
{
    auto list = makeList (4);
    const auto items = makeItems (4);
    list->setItems (pointers (items));
    EXPECT_FALSE (list->startDraggingSelection());
    // Calling the drop directly skips the interest check, so this shows that the list itself
    // ignores drops while drag and drop is off.
    list->itemDroppedOnCell (list->getCell (1), list->getCell (0), 3, 0);
    EXPECT_EQ (list->getDropIndex(), -1);
    EXPECT_FALSE (list->isInterestedInFileDrag ({"/a.syx"}));
}
