// The manager window on the desktop against the simulated device, driven with the real mouse
// and keys (xdotool): the three drags of cells, the in-place rename with F2 and the context
// menu on a right click.

#include "ManagerOnDeviceFixture.h"
#include "support/windows/WindowTestSupport.h"

namespace
{
using namespace managertest;

juce::Point<int> centreOnScreen (const juce::Component& c)
{
    return c.localPointToGlobal (c.getLocalBounds().getCentre());
}

class ManagerEditWindow : public ManagerOnDeviceTest
{
protected:
    void SetUp() override
    {
        prepareBareXDisplay();
        ManagerOnDeviceTest::SetUp();
    }

    void TearDown() override
    {
        runXdotool ({"mouseup", "1"});
        runXdotool ({"keyup", "ctrl", "shift"});
        if (window != nullptr && window->isOnDesktop())
            window->removeFromDesktop();
    }

    /** The window opened and shown on the desktop, with the keyboard focus. */
    ::testing::AssertionResult openOnDesktop (int tab = VekManageDialog::presetsTab)
    {
        open (tab);
        window->setTopLeftPosition (10, 10);
        if (!showFocusedTestWindow (*window))
            return ::testing::AssertionFailure() << "the window never got the focus";
        return ::testing::AssertionSuccess();
    }

    bool click (int cell, const char* button = "1")
    {
        // Until the window has seen the pointer arrive, X may hand the first press to no one.
        auto& target = *grid().getCell (cell);
        return moveRealPointerOnto (target, target.getLocalBounds().getCentre()) && runXdotool ({"click", button});
    }

    /** Drags the cell `from` onto `to` with the mouse, holding `key` (or none). */
    bool drag (int from, int to, const juce::String& key)
    {
        const auto a = centreOnScreen (*grid().getCell (from));
        const auto b = centreOnScreen (*grid().getCell (to));
        bool ok = runXdotool (pointerTo (a)) && runXdotool ({"mousedown", "1"});
        for (int step = 1; ok && step <= 8; ++step)
            ok = runXdotool (pointerTo (a + (b - a) * step / 8));
        if (ok && key.isNotEmpty())
            ok = runXdotool ({"keydown", key});
        ok = ok && runXdotool (pointerTo (b + juce::Point<int> (2, 2))) && runXdotool ({"mouseup", "1"});
        if (key.isNotEmpty())
            runXdotool ({"keyup", key});
        return ok;
    }

    /** Clicks `cell` and presses `key` in one xdotool run while the message loop stands
        still, as a busy editor meets them: the press, the release and the key are read from
        the X server together. */
    bool clickAndPressAtOnce (int cell, const char* key)
    {
        auto& target = *grid().getCell (cell);
        if (!moveRealPointerOnto (target, target.getLocalBounds().getCentre()))
            return false;
        juce::ChildProcess xdotool;
        if (!xdotool.start (juce::StringArray{"xdotool", "click", "1", "key", key}, 0) ||
            !xdotool.waitForProcessToFinish (windowTimeoutMs) || xdotool.getExitCode() != 0)
            return false;
        wakeWindowEventHandling();
        return true;
    }

    bool untilWorkerEnded()
    {
        return runMessageLoopUntil ([&] { return window->getWorker() == nullptr; });
    }
};

TEST_F (ManagerEditWindow, TheThreeDragsSwapMoveAndCopyWithTheRealMouse)
{
    ASSERT_TRUE (openOnDesktop());
    const auto name1 = cellName (1), name2 = cellName (2), name6 = cellName (6), name10 = cellName (10);

    // Plain: the two slots change places.
    ASSERT_TRUE (click (1));
    ASSERT_TRUE (drag (1, 6, {}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return cellName (6) == name1; }));
    ASSERT_TRUE (untilWorkerEnded());
    EXPECT_EQ (cellName (1), name6);
    EXPECT_EQ (flagsOf (1), (juce::uint32)SLOT_MODIFIED);
    EXPECT_EQ (flagsOf (6), (juce::uint32)SLOT_MODIFIED);

    // Ctrl: the source is emptied.
    ASSERT_TRUE (click (2));
    ASSERT_TRUE (drag (2, 10, "ctrl"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return cellName (10) == name2; }));
    ASSERT_TRUE (untilWorkerEnded());
    EXPECT_EQ (cellName (2), "<EMPTY>");
    EXPECT_EQ (flagsOf (2), (juce::uint32)SLOT_EMPTY);

    // Shift: the source stays as it was.
    ASSERT_TRUE (click (10));
    ASSERT_TRUE (drag (10, 14, "shift"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return cellName (14) == name2; }));
    ASSERT_TRUE (untilWorkerEnded());
    EXPECT_EQ (cellName (10), name2);
    EXPECT_NE (name10, name2);
}

TEST_F (ManagerEditWindow, F2RenamesTheSelectedCellInPlace)
{
    ASSERT_TRUE (openOnDesktop());
    ASSERT_TRUE (click (3));
    ASSERT_TRUE (runXdotool ({"key", "F2"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return grid().getCell (3)->isRenaming(); }));
    ASSERT_TRUE (runXdotool ({"key", "ctrl+a"}));
    ASSERT_TRUE (runXdotool ({"type", "Typed Name"}));
    ASSERT_TRUE (runXdotool ({"key", "Return"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return flagsOf (3) == SLOT_NAME_CHANGED; }));
    juce::String name;
    slots().getSlotName (3, name);
    EXPECT_EQ (name, "Typed Name");
    EXPECT_EQ (cellName (3), "Typed Name");
    EXPECT_EQ (cellNumberColour (3), changedNumberColour);
    ASSERT_TRUE (untilWorkerEnded());
}

// A key read together with the click before it acts on the cell the click chose, not on the
// selection the click replaced.
TEST_F (ManagerEditWindow, AKeyReadTogetherWithTheClickBeforeItActsOnTheClickedCell)
{
    ASSERT_TRUE (openOnDesktop());
    const auto name4 = cellName (4);
    struct Case
    {
        int cell;
        const char* key;
        std::function<bool()> done;
    };
    const Case cases[] = {
        // Nothing was selected before the click.
        {5, "Delete", [&] { return flagsOf (5) == SLOT_EMPTY; }},
        // Slot 5 was selected before the click.
        {3, "F2", [&] { return grid().getCell (3)->isRenaming(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        ASSERT_TRUE (clickAndPressAtOnce (c.cell, c.key));
        EXPECT_TRUE (runMessageLoopUntil (c.done));
    }
    EXPECT_FALSE (grid().getCell (5)->isRenaming());
    EXPECT_EQ (flagsOf (4), 0u);
    EXPECT_EQ (cellName (4), name4);
}

TEST_F (ManagerEditWindow, ARightClickShowsTheContextMenuAndRunsTheChoice)
{
    ASSERT_TRUE (openOnDesktop());
    ASSERT_TRUE (click (5));
    ui.answerMenu (managerClear);
    ASSERT_TRUE (click (5, "3"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return flagsOf (5) == SLOT_EMPTY; }));
    ASSERT_FALSE (ui.getCalls().empty());
    EXPECT_EQ (ui.getCalls().back().kind, "menu");
    // The menu opens beside the clicked cell, not beside the whole grid.
    auto* clicked = grid().getCell (5);
    EXPECT_TRUE (ui.lastMenuTarget == clicked || clicked->isParentOf (ui.lastMenuTarget));
    EXPECT_EQ (cellName (5), "<EMPTY>");
}
} // namespace
