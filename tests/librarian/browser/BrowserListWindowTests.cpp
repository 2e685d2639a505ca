// The browser list with the real mouse: a window on the desktop holding the device's browser
// list and a stand-in for the device-memory grid, xdotool moving the pointer and pressing
// buttons and keys, JUCE's drag-and-drop running in process.

#include "BrowserFixtures.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/windows/WindowTestSupport.h"

using namespace browsertest;

namespace
{
// Desktop position of the window. The drags take their points from localPointToGlobal, so they
// follow if it changes.
constexpr int windowX = 40, windowY = 40;

/** The browser on the left and a grid of "Vek-Manage Cell" cells on the right, in one window
    that runs their drags, as the manager window does. */
struct Host : juce::Component, juce::DragAndDropContainer
{
    Host()
    {
        browser.setBounds (0, 0, 211, 600);
        addAndMakeVisible (browser);
        auto& l = *browser.getListForMode (browserModePresets);
        for (const char* name : {"A", "B", "C", "D", "E"})
        {
            auto* e = l.add (new BrowserEntry());
            e->name = name;
            // The entry is already in the list here, so size() - 1 is its own index: A gets 0, E
            // gets 4.
            e->id = l.size() - 1;
            e->path = juce::String ("/nowhere/") + name + ".syx";
        }
        browser.refreshList ({});

        for (int i = 0; i < 4; ++i)
        {
            gridItems[(size_t)i].nameText = "Slot " + juce::String (i);
            gridItems[(size_t)i].id = 500 + i;
        }
        juce::Array<const ScrollableListItem*> pointers;
        // The items are handed over by address. gridItems has its four elements from construction
        // and is not resized, so the addresses stay put.
        for (auto& item : gridItems)
            pointers.add (&item);
        grid.setCellSize (120, 20);
        // The drag carries the description that marks it as coming from the grid; the refusal test
        // depends on it.
        grid.enableDragAndDrop (BrowserListComponent::gridDragDescription);
        grid.setItems (pointers);
        grid.setTopLeftPosition (240, 40);
        addAndMakeVisible (grid);

        setSize (400, 600);
        // xdotool acts on real windows, so the component becomes a desktop window of its own, with
        // no style flags.
        addToDesktop (0);
        setTopLeftPosition (windowX, windowY);
        setVisible (true);
        toFront (true);
    }

    // Runs before the members are destroyed, so the window goes while browser and grid still
    // exist.
    ~Host() override { removeFromDesktop(); }

    // fy picks the height within the cell: 0.5 is the middle, and in a cell 20 high 0.85 gives y =
    // 17, near the bottom edge.
    static juce::Point<int> screenPoint (OrbScrollableListCtrl& list, int index, float fy = 0.5f)
    {
        auto* cell = list.getCell (index);
        return cell->localPointToGlobal (
            juce::Point<int> (cell->getWidth() / 2, juce::roundToInt (cell->getHeight() * fy)));
    }

    // Returns with button 1 still down, so a test can look at the drag in progress; the caller has
    // to release it.
    static bool pressAndDrag (juce::Point<int> from, juce::Point<int> to)
    {
        if (!runXdotool (pointerTo (from)) || !runXdotool ({"mousedown", "1"}))
            return false;
        // Multiplying before dividing makes step 8 land exactly on the target: over 80 pixels the
        // pointer advances 10 at a time.
        for (int step = 1; step <= 8; ++step)
            if (!runXdotool (pointerTo (from + (to - from) * step / 8)))
                return false;
        return runXdotool (pointerTo (to));
    }

    // Reads the entries themselves and not the cells, so a changed order means that the data
    // moved.
    juce::StringArray names()
    {
        juce::StringArray out;
        for (auto* e : *browser.getListForMode (browserModePresets))
            out.add (e->name);
        return out;
    }

    ZQ3BrowserList browser{nullptr, nullptr, &shippedEditorSkin()};
    OrbScrollableListCtrl grid{0, 0, 130, 100};
    std::vector<ScrollableListItem> gridItems = std::vector<ScrollableListItem> (4);
};
} // namespace

class BrowserListWindow : public testing::Test
{
protected:
    void SetUp() override { prepareBareXDisplay(); }

    void TearDown() override
    {
        // An ASSERT that fails in mid-drag leaves the test with the button or ctrl down. The X
        // server keeps that state, so it is released here before another test runs.
        runXdotool ({"mouseup", "1"});
        runXdotool ({"keyup", "shift", "ctrl"});
    }

    ScriptedUiServices ui;
};

TEST_F (BrowserListWindow, TwoCellsCtrlDraggedBelowTheLastMoveToTheEndInTheirOrder)
{
    Host host;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer() != nullptr; }));
    auto& list = *host.browser.getListControl();
    list.setCellSelected (0, true, true, false);
    list.setCellSelected (2, true, false, false);

    ASSERT_TRUE (runXdotool ({"keydown", "ctrl"}));
    ASSERT_TRUE (Host::pressAndDrag (Host::screenPoint (list, 2), Host::screenPoint (list, 4, 0.85f)));
    // Has to be checked before the mouseup, while the drag is still going on. The pointer is in
    // the lower part of E, for which the drop position is 2.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return list.getCell (4)->getDropPosition() == 2; }));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));
    ASSERT_TRUE (runXdotool ({"keyup", "ctrl"}));

    EXPECT_TRUE (runMessageLoopUntil (
        [&] {
            return host.names() == juce::StringArray ({"B", "D", "E", "A", "C"});
        }))
        << host.names().joinIntoString (",");
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (BrowserListWindow, AGridCellDraggedOntoTheListIsRefused)
{
    Host host;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer() != nullptr; }));
    auto& list = *host.browser.getListControl();
    host.grid.setCellSelected (1, true, true, false);

    ASSERT_TRUE (Host::pressAndDrag (Host::screenPoint (host.grid, 1), Host::screenPoint (list, 2)));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));

    // An ASSERT, because the next line reads the first recorded call.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !ui.getCalls().empty(); }));
    EXPECT_EQ (ui.getCalls()[0].text, BrowserListComponent::gridDragRefusal);
    EXPECT_EQ (host.names(), juce::StringArray ({"A", "B", "C", "D", "E"}));
}
