// Drags between cells with the real mouse: a window on the desktop, xdotool moving the
// pointer and pressing buttons and keys, JUCE's drag-and-drop running in process.

#include "CellListTestSupport.h"

#include "support/windows/WindowTestSupport.h"

using namespace CellListTest;
using V = std::vector<int>;

namespace
{
// Only the window's placement uses these; screenPoint asks the cell itself for its place on the
// screen.
constexpr int windowX = 40, windowY = 40;

/** Two lists, one above the other, in a window on the desktop that runs their drags (as an
    owner window does, so that cells can be dragged from one list to the other). */
struct Host : juce::Component, juce::DragAndDropContainer
{
    // The target has 12 items and the description "slots". The source's description is the
    // caller's choice: "slots" matches the target's own, while "browser" makes its drags foreign
    // until the target is told to accept them.
    Host (int sourceCount, const juce::String& sourceDescription)
    {
        items = makeItems (12);
        sourceItems = makeItems (sourceCount);
        target = makeList (4, 400);
        source = makeList (4, 400);
        for (auto* list : {target.get(), source.get()})
        {
            list->setMultiSelection (true);
            addAndMakeVisible (*list);
        }
        target->enableDragAndDrop ("slots");
        source->enableDragAndDrop (sourceDescription);
        target->setItems (pointers (items));
        source->setItems (pointers (sourceItems));
        target->setTopLeftPosition (0, 0);
        source->setTopLeftPosition (0, target->getBottom() + 20);

        setSize (420, source->getBottom() + 10);
        // The window goes on the desktop before it is positioned, so that windowX and windowY
        // count as screen coordinates rather than coordinates inside a parent.
        addToDesktop (0);
        setTopLeftPosition (windowX, windowY);
        setVisible (true);
        toFront (true);
    }

    // Takes the native window away while the lists still exist; the base class would do so only
    // after the members are destroyed.
    ~Host() override { removeFromDesktop(); }

    // Hands the same items over again. Tests call it after changing an item's drop flags, before
    // the window is used.
    void rebuild() { target->setItems (pointers (items)); }

    /** Screen position of a point inside cell `index` of `list`, at fraction `fy` of its height. */
    juce::Point<int> screenPoint (OrbScrollableListCtrl& list, int index, float fy = 0.5f) const
    {
        // The index must name an existing cell, since the result is used without a null check. A
        // small `fy` such as 0.15 aims at the top third of the cell, where an insert drop counts
        // as "before".
        auto* cell = list.getCell (index);
        return cell->localPointToGlobal (
            juce::Point<int> (cell->getWidth() / 2, juce::roundToInt (cell->getHeight() * fy)));
    }

    /** Presses on `from`, moves in steps to `to` and leaves the button held. */
    static bool pressAndDrag (juce::Point<int> from, juce::Point<int> to)
    {
        // Stops at the first xdotool call that fails, possibly with the button already down;
        // TearDown releases it.
        if (!runXdotool (pointerTo (from)) || !runXdotool ({"mousedown", "1"}))
            return false;
        // Moving in eight steps gives JUCE several moves with the button held instead of one jump.
        // Multiplying before dividing keeps the rounding error below one pixel per step: a
        // distance of 100 is at 37 after step 3, where 100 / 8 * 3 would give 36.
        for (int step = 1; step <= 8; ++step)
            if (!runXdotool (pointerTo (from + (to - from) * step / 8)))
                return false;
        // Step 8 already reaches `to`, so this repeats the final position and reports whether that
        // worked.
        return runXdotool (pointerTo (to));
    }

    // Declared before the lists so that they are destroyed after them; the lists are filled
    // through pointers (items).
    std::vector<ScrollableListItem> items, sourceItems;
    std::unique_ptr<OrbScrollableListCtrl> target, source;
};

// Indices come out in ascending order, so a result can be compared directly with a literal such as
// V{8, 9, 10}.
std::vector<int> highlighted (const OrbScrollableListCtrl& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.getNumCells(); ++i)
        if (list.getCell (i)->hasDropHighlight())
            out.push_back (i);
    return out;
}

// The pointer can only hit a window that has its native peer and is on screen, so each test waits
// for this before it uses xdotool.
bool showing (Host& host)
{
    return runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer() != nullptr; });
}
} // namespace

class CellListDragWindow : public testing::Test
{
protected:
    void SetUp() override { prepareBareXDisplay(); }

    // Button and key state belongs to the X display and outlasts a test. A failed ASSERT leaves
    // the test body early, perhaps in the middle of a drag, but TearDown still runs, so the next
    // test starts with nothing held.
    void TearDown() override
    {
        runXdotool ({"mouseup", "1"});
        runXdotool ({"keyup", "shift", "ctrl"});
    }
};

TEST_F (CellListDragWindow, ThreeCellsOverCellEightHighlightEightToTen)
{
    Host host (12, "slots");
    ASSERT_TRUE (showing (host));
    auto& list = *host.target;
    for (int i : {0, 1, 2})
        list.setCellSelected (i, true, false, false);
    EventRecorder rec (list);

    // The press is on cell 1, the middle of the selection, yet the highlight starts at cell 8
    // under the pointer: the range counts from the target, whichever selected cell was grabbed.
    // With 12 items, 8 to 10 fits.
    ASSERT_TRUE (Host::pressAndDrag (host.screenPoint (list, 1), host.screenPoint (list, 8)));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return highlighted (list) == V{8, 9, 10}; })) << highlighted (list).size();
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));

    // The drop reaches the recorder through the message loop, so the loop has to run before the
    // codes are read. Code 5 is the plain drop.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !rec.codes.empty(); }));
    EXPECT_EQ (rec.codes.back(), 5);
    juce::Array<int> indices;
    int targetIndex = -1;
    ASSERT_TRUE (list.getPendingMove (indices, targetIndex));
    EXPECT_EQ (indices, juce::Array<int> ({0, 1, 2}));
    EXPECT_EQ (targetIndex, 8);
    EXPECT_TRUE (highlighted (list).empty());
}

TEST_F (CellListDragWindow, CtrlDropInTheTopThirdInsertsBefore)
{
    Host host (12, "slots");
    // Lets the cell tell an insert from an ordinary drop; the pointer's height within the cell
    // then gives the drop position, 1 here.
    host.items[5].insertDrop = true;
    host.rebuild();
    ASSERT_TRUE (showing (host));
    auto& list = *host.target;
    list.setCellSelected (1, true, true, false);
    EventRecorder rec (list);

    ASSERT_TRUE (runXdotool ({"keydown", "ctrl"}));
    ASSERT_TRUE (Host::pressAndDrag (host.screenPoint (list, 1), host.screenPoint (list, 5, 0.15f)));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return list.getCell (5)->getDropPosition() == 1; }));
    // The button goes up before ctrl does: the keys held at the moment of the drop decide its
    // kind, and letting go of ctrl first would risk a plain drop.
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));
    ASSERT_TRUE (runXdotool ({"keyup", "ctrl"}));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return !rec.codes.empty(); }));
    EXPECT_EQ (rec.codes.back(), 4);
    EXPECT_EQ (list.getDropPosition(), 1);
    juce::Array<int> indices;
    int targetIndex = -1;
    ASSERT_TRUE (list.getPendingMove (indices, targetIndex));
    EXPECT_EQ (indices, juce::Array<int> ({1}));
    EXPECT_EQ (targetIndex, 5);
}

TEST_F (CellListDragWindow, ShiftDropWhereOnlyPlainDropsAreAllowedIsPlain)
{
    Host host (12, "slots");
    host.items[6].allowsShiftDrop = false;
    host.rebuild();
    ASSERT_TRUE (showing (host));
    auto& list = *host.target;
    list.setCellSelected (0, true, true, false);
    EventRecorder rec (list);

    ASSERT_TRUE (runXdotool ({"keydown", "shift"}));
    ASSERT_TRUE (Host::pressAndDrag (host.screenPoint (list, 0), host.screenPoint (list, 6)));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));
    ASSERT_TRUE (runXdotool ({"keyup", "shift"}));

    // The wait is itself the check, as it ends early only when the latest code is 5, the plain
    // drop, although shift was held.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !rec.codes.empty() && rec.codes.back() == 5; }));
    EXPECT_EQ (list.getDropIndex(), 6);
}

TEST_F (CellListDragWindow, ADragWhoseDescriptionIsNotAcceptedIsRefused)
{
    Host host (12, "browser");
    ASSERT_TRUE (showing (host));
    host.source->setCellSelected (0, true, true, false);
    EventRecorder rec (*host.target);

    ASSERT_TRUE (Host::pressAndDrag (host.screenPoint (*host.source, 0), host.screenPoint (*host.target, 3)));
    EXPECT_TRUE (highlighted (*host.target).empty());
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));
    // A refused drag image slides back before the drag counts as over.
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return !host.source->getCell (0)->isDragging() && !host.isDragAndDropActive(); }));
    // Flushes what is still queued, so that an empty recorder means nothing was sent rather than
    // nothing delivered yet.
    host.target->dispatchPendingMessages();
    EXPECT_TRUE (rec.codes.empty());
    EXPECT_EQ (host.target->getDropIndex(), -1);

    // The same drag, once the description is accepted, lands as a foreign drop.
    host.target->setAcceptedDragDescriptions ({"browser"});
    ASSERT_TRUE (Host::pressAndDrag (host.screenPoint (*host.source, 0), host.screenPoint (*host.target, 3)));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !rec.codes.empty(); }));
    EXPECT_EQ (host.target->getDropIndex(), 3);
    EXPECT_FALSE (host.target->isInternalDrop());
    // The foreign source is reported as the very cell that was dragged, which belongs to the other
    // list.
    EXPECT_EQ (host.target->getForeignDropSource(), host.source->getCell (0));
}
