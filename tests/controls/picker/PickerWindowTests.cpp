// The picker window on screen: choosing by click, activation and Save, pinning, the ways
// to close, the opening guard on the manual clock, results, menus, Cab Lock, keys and export.

#include "PickerTestSupport.h"
#include "support/processes/TempFolder.h"
#include "support/windows/WindowTestSupport.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/readouts/VekFxReadout.h"

#include <cstring>

namespace PickerWindowTest
{
using namespace PickerTest;

/** The picker as the main content hosts it: a hidden child of a window of the overlay's size. */
struct WindowRig : Rig
{
    // The base `Rig` has already built the picker when this body runs, so `*picker` can be handed
    // to the host. `addChildComponent` leaves visibility as it is: the picker stays hidden until
    // `showList`. The host is a real desktop window because some tests wait for `isShowing` and
    // send pointer clicks through the window system.
    explicit WindowRig (bool withConfiguration = true)
        : Rig (withConfiguration)
    {
        host.setSize (overlayWidth, overlayHeight);
        host.addChildComponent (*picker);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
    }

    // `host` belongs to this struct and the picker to the base, so the host is destroyed first.
    // Detaching its children here keeps the still living picker from being the child of a
    // component that is going away.
    ~WindowRig() { host.removeAllChildren(); }

    /** Makes the cell of `id` the only selected one, as a click on it would. */
    void select (int id)
    {
        // A cell that does not match is explicitly deselected, so what an earlier step selected
        // does not linger. An id that no cell has therefore leaves nothing selected.
        auto* list = picker->getList();
        for (int i = 0; i < list->getNumCells(); ++i)
            list->setCellSelected (i, list->getCell (i)->getId() == id, false, false);
    }

    /** The list reports `code` for the selected cell, as after a click (1) or double click (2). */
    void listEvent (int code)
    {
        // `deliver` dispatches the list's message before the picker's. That order matters:
        // handling the list's event is what makes the picker queue its own result, so the test's
        // listener has run by the time this returns.
        picker->getList()->sendEvent (code);
        deliver();
    }

    // Gives only the code of the picker's last decision, read directly and not through the
    // listener, so it also works after the listener has been forgotten.
    int result()
    {
        int id = -1;
        return picker->getResult (id);
    }

    // The id starts at -1 so that a value written by `getResult` can be told from one left
    // untouched. After a cancel the picker writes 0, which would look the same as no write if the
    // start value were 0.
    int firstId()
    {
        int id = -1;
        picker->getResult (id);
        return id;
    }

    juce::Component host;
};

// The ids follow the order of the names: Clean is 1 and "001", Crunch 2, Lead 3, Ambient 4, Bass
// 5, Acoustic 6. The tests rely on these ids, so inserting or moving a name changes what they
// expect.
std::vector<ScrollableListItem> presets()
{
    return numberedItems ({"Clean", "Crunch", "Lead", "Ambient", "Bass", "Acoustic"});
}

TEST (PickerWindowChoosing, SaveModeDecidesWhetherClickOrActivationChooses)
{
    WindowRig rig;
    rig.open (presets());
    ASSERT_TRUE (rig.picker->isVisible());
    EXPECT_FALSE (rig.picker->getSaveButton()->isEnabled()) << "Save waits for a selection";

    // Save hidden: a click chooses, an activation is ignored.
    rig.select (3);
    // Sent before the click and with cell 3 already selected, so a count of 0 can only mean that
    // the double click itself was passed over, not that there was nothing to choose.
    rig.listEvent (2);
    EXPECT_EQ (rig.listener.calls, 0);
    rig.listEvent (1);
    EXPECT_EQ (rig.listener.calls, 1);
    EXPECT_EQ (rig.listener.lastCode, PickerWindow::resultChosen);
    EXPECT_EQ (rig.listener.lastIds, juce::Array<int> ({3}));
    EXPECT_EQ (rig.picker->getCurrentItemId(), 3);

    // Save shown: the activation chooses, a click only selects.
    rig.picker->setSaveMode (true);
    rig.select (5);
    // With Save shown the click leaves the count at 1 but enables the Save button, so the picker
    // did handle the event; it just did not treat it as a decision.
    rig.listEvent (1);
    EXPECT_EQ (rig.listener.calls, 1);
    EXPECT_TRUE (rig.picker->getSaveButton()->isEnabled());
    rig.listEvent (2);
    EXPECT_EQ (rig.listener.calls, 2);
    EXPECT_EQ (rig.listener.lastIds, juce::Array<int> ({5}));
}

TEST (PickerWindowChoosing, ACallerThatMayRefuseAChoiceMarksItCurrentOnlyOnceTaken)
{
    WindowRig rig;
    // Reads the mark from the cells themselves, so that the tests can compare it with
    // `getCurrentItemId`: the drawn state and the stored id have to move together. An id without a
    // cell counts as not current.
    const auto isCurrent = [&] (int id)
    {
        auto* list = rig.picker->getList();
        for (int i = 0; i < list->getNumCells(); ++i)
            if (list->getCell (i)->getId() == id)
                return list->getCell (i)->isCurrent();
        return false;
    };

    rig.open (presets(), {}, 1);
    // This has to come after `open`, because an opening sets the option back to marking choices at
    // once. The last part of the test depends on that reset.
    rig.picker->setChoiceMarksCurrent (false);
    rig.select (3);
    rig.listEvent (1);
    ASSERT_EQ (rig.listener.calls, 1);
    EXPECT_EQ (rig.listener.lastIds, juce::Array<int> ({3}));
    // While the caller decides, the entry that was current still reads as current.
    EXPECT_EQ (rig.picker->getCurrentItemId(), 1);
    EXPECT_TRUE (isCurrent (1));
    EXPECT_FALSE (isCurrent (3));

    // Stands for the caller accepting the choice. The mark moves from 1 to 3 in the cells and in
    // the stored id, while the selection stays on 3.
    rig.picker->markCurrent (3);
    EXPECT_EQ (rig.picker->getCurrentItemId(), 3);
    EXPECT_TRUE (isCurrent (3));
    EXPECT_FALSE (isCurrent (1));
    EXPECT_EQ (rig.picker->getList()->getFirstSelectedCell()->getId(), 3);

    // Each opening starts again with choices marked as they are made.
    rig.open (presets(), {}, 1);
    // The option is not set again after reopening, so entry 4 becomes current as soon as it is
    // chosen, without a call to `markCurrent`.
    rig.select (4);
    rig.listEvent (1);
    EXPECT_EQ (rig.picker->getCurrentItemId(), 4);
    EXPECT_TRUE (isCurrent (4));
}

/** Counts the presses that reach it. */
struct PressCounter : public juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

/** Counts the presses any window of the program saw. */
struct AnyPressCounter : public juce::MouseListener
{
    // The desktop keeps only a pointer to a global listener, so the registration must end with
    // this object. Being global, the counter also sees presses that the picker or its click guard
    // takes, which lets a test wait until both presses of a double click have really been read.
    AnyPressCounter() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~AnyPressCounter() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseDown (const juce::MouseEvent&) override { ++count; }
    int count = 0;
};

/** A caller as the editors are: on a choice it takes the id and closes the picker. */
struct ClosingCaller : public juce::ChangeListener
{
    explicit ClosingCaller (PickerWindow& p)
        : picker (p)
    {
    }
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // Only a choice is recorded, but the picker is closed on whatever result arrives. A second
        // choice delivered for the same double click would show up as a second id in `chosen`.
        int id = 0;
        if (picker.getResult (id) == PickerWindow::resultChosen)
            chosen.add (id);
        picker.closePicker();
    }
    PickerWindow& picker;
    juce::Array<int> chosen;
};

/** A picker that closes on a choice, over a window that counts the presses reaching it. */
struct PickerOverAWindow
{
    // `rig` must stay declared before `caller`, since the caller is built from the rig's picker.
    // `below` comes after `rig` as well, so it is destroyed first and leaves the host while the
    // host still exists.
    PickerOverAWindow()
        : caller (*rig.picker)
    {
        below.setBounds (rig.host.getLocalBounds());
        // A component added later lies above the earlier ones, so `below` would cover the picker;
        // the next call brings the picker back on top. The host is then raised too, because the
        // clicks come from the real pointer and go to the topmost window on the screen.
        rig.host.addAndMakeVisible (below);
        rig.picker->toFront (false);
        rig.host.toFront (true);
        // `Rig::open` would register the rig's own listener, so the picker is opened by hand with
        // the closing caller. The clock then has to be moved past the opening guard here, or the
        // first click would be ignored.
        rig.picker->showList (&caller, presets(), {}, 1, {});
        rig.clock.advance (PickerWindow::openingGuardMs + 1);
    }

    // Gives null when no cell has the id; the tests assert on that before they aim the pointer at
    // the cell.
    ScrollableListCell* cellWithId (int id) const
    {
        for (int i = 0; i < rig.picker->getList()->getNumCells(); ++i)
            if (rig.picker->getList()->getCell (i)->getId() == id)
                return rig.picker->getList()->getCell (i);
        return nullptr;
    }

    WindowRig rig;
    PressCounter below;
    ClosingCaller caller;
};

// With Save hidden the first press of a double click chooses and the caller closes the picker:
// the second press must not land on what lay under the list.
TEST (PickerWindowChoosing, ADoubleClickChoosesOnceAndLeavesWhatLiesBelowAlone)
{
    PickerOverAWindow p;
    // The names bind to the members in the order of their declaration, so reordering the members
    // of `PickerOverAWindow` would change what they refer to.
    auto& [rig, below, caller] = p;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rig.picker->isShowing(); }));
    auto* target = p.cellWithId (3);
    ASSERT_NE (target, nullptr);

    // Until the window has seen the pointer arrive, X may hand the first press to no one.
    ASSERT_TRUE (moveRealPointerOnto (*target, target->getLocalBounds().getCentre()));
    AnyPressCounter presses;
    ASSERT_TRUE (runXdotool ({"click", "--repeat", "2", "--delay", "80", "1"}));
    const auto& guard = rig.picker->getClickGuard();
    // Both conditions are needed. Without the wait for two presses, `below.presses` could be 0
    // merely because the second press had not been read yet; without the hidden picker, the choice
    // might not have reached the caller.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return presses.count >= 2 && !rig.picker->isVisible(); }));

    EXPECT_EQ (caller.chosen, juce::Array<int> ({3}));
    EXPECT_EQ (below.presses, 0);
    // The cover takes the second press; on a thread slow enough to read both presses before
    // the choice closed the list, the list took it.
    EXPECT_LE (guard.getTakenPresses(), 1);

    // Once the double-click time is over, presses reach the window again.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !guard.isTakingEveryPress(); }));
    ASSERT_TRUE (runXdotool ({"click", "1"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return below.presses > 0; }));
    EXPECT_LE (guard.getTakenPresses(), 1);
}

// On a busy thread the second press of a double click may be read after the double-click time
// has run out by the clock: it is judged by its own time, and a later press still goes through.
TEST (PickerWindowChoosing, ASecondPressReadLateStillLeavesWhatLiesBelowAlone)
{
    PickerOverAWindow p;
    auto& [rig, below, caller] = p;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rig.picker->isShowing(); }));
    auto* target = p.cellWithId (4);
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (moveRealPointerOnto (*target, target->getLocalBounds().getCentre()));

    // The clock's double-click time runs out before the second press, 150 ms after the first,
    // is read: as if the thread had been busy that long.
    const auto doubleClickMs = juce::MouseEvent::getDoubleClickTimeout();
    // The timeout is a setting of the whole process. At 1 ms it has long expired when the second
    // press comes 150 ms later, so a guard that only looked at the current time would let that
    // press through.
    juce::MouseEvent::setDoubleClickTimeout (1);
    AnyPressCounter presses;
    // The two outcomes are stored and asserted only after the timeout is restored. A failing
    // `ASSERT_TRUE` leaves the function at once, and the tests that follow would then run with a
    // double-click time of 1 ms.
    const bool clicked = runXdotool ({"click", "--repeat", "2", "--delay", "150", "1"});
    const bool read = runMessageLoopUntil ([&] { return presses.count >= 2 && !rig.picker->isVisible(); });
    juce::MouseEvent::setDoubleClickTimeout (doubleClickMs);
    ASSERT_TRUE (clicked);
    ASSERT_TRUE (read);

    EXPECT_EQ (caller.chosen, juce::Array<int> ({4}));
    EXPECT_EQ (below.presses, 0) << "the second press reached the window below";

    // A press well after the double click goes through.
    const auto& guard = rig.picker->getClickGuard();
    // Measured with the real millisecond counter, not the rig's manual clock, because the presses
    // come from the window system. The wait of more than 500 ms sets the next press clearly apart
    // from the double click.
    const auto readAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return !guard.isTakingEveryPress() && juce::Time::getMillisecondCounter() > readAt + 500; }));
    ASSERT_TRUE (runXdotool ({"click", "1"}));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return below.presses > 0; }));
}

TEST (PickerWindowChoosing, ReturnSendsTheEventThatChoosesInEachMode)
{
    // With Save hidden event 2 is ignored, and with Save shown event 1 only selects, so sending
    // the same one of these two in both modes would fail one pass. A new rig for each pass lets
    // both expect exactly one call.
    for (const bool saveShown : {false, true})
    {
        WindowRig rig;
        rig.open (presets());
        rig.picker->setSaveMode (saveShown);
        rig.select (4);
        EXPECT_TRUE (rig.picker->getList()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        rig.deliver();
        EXPECT_EQ (rig.listener.calls, 1) << saveShown;
        EXPECT_EQ (rig.listener.lastIds, juce::Array<int> ({4})) << saveShown;
    }
}

TEST (PickerWindowChoosing, SaveChoosesEverySelectedEntryOrAsksForOne)
{
    WindowRig rig;
    rig.open (presets());
    rig.picker->setSaveMode (true);
    rig.picker->getList()->setCellSelected (0, false, true, false);
    // Called directly because the button waits for a selection and there is none. The result is a
    // message through the UI services and no call to the listener: an empty selection is not a
    // decision.
    rig.picker->saveSelection();
    rig.deliver();
    EXPECT_EQ (rig.listener.calls, 0);
    ASSERT_EQ (rig.ui.getCalls().size(), 1u);
    EXPECT_EQ (rig.ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (rig.ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (rig.ui.getCalls()[0].text, "You must select an item from the list.");

    selectIds (*rig.picker, {2, 5, 6});
    // `selectIds` selects without events, so the picker has not been told to enable Save. A
    // disabled JUCE button ignores `triggerClick`, and the wait below would then run out.
    rig.picker->getSaveButton()->setEnabled (true);
    rig.picker->getSaveButton()->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.listener.calls > 0; }, 10000));
    EXPECT_EQ (rig.listener.lastCode, PickerWindow::resultChosen);
    EXPECT_EQ (rig.listener.lastIds, juce::Array<int> ({2, 5, 6}));
    EXPECT_EQ (rig.picker->getCurrentItemId(), 0); // Save does not move the current entry
}

TEST (PickerWindowChoosing, OpeningWithCtrlPinsAndArrowKeysChooseEachEntry)
{
    WindowRig rig;
    // The modifiers are global state in JUCE. Ctrl is set only around the opening, which is when
    // the picker reads it to pin itself, and cleared right after so that the key presses below are
    // not taken as Ctrl combinations.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    rig.open (presets(), {}, 1);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_TRUE (rig.picker->isPinned());
    EXPECT_TRUE (rig.picker->getPushpinButton()->getToggleState());

    std::vector<int> chosen;
    for (int step = 0; step < 2; ++step)
    {
        EXPECT_TRUE (rig.picker->getList()->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
        rig.deliver();
        // Starting from current entry 1, the first Down chooses 2 and the second chooses 3. The id
        // is copied in each step because the next delivery overwrites `lastIds`.
        chosen.push_back (rig.listener.lastIds[0]);
    }
    EXPECT_EQ (chosen, (std::vector<int>{2, 3}));
    EXPECT_EQ (rig.listener.calls, 2);

    // Unpinned, arrows only move.
    rig.picker->setPinned (false);
    // The list still handles the key, as its return value shows, but no choice follows: the count
    // stays at the 2 made while pinned.
    EXPECT_TRUE (rig.picker->getList()->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    rig.deliver();
    EXPECT_EQ (rig.listener.calls, 2);
}

TEST (PickerWindowChoosing, PushpinTogglesPinning)
{
    WindowRig rig;
    rig.open (presets());
    EXPECT_FALSE (rig.picker->isPinned());
    // The handler is called directly, so it runs at once without a message loop. It also bypasses
    // the button's own click handling, so the toggle state checked afterwards must have been set
    // by the picker.
    rig.picker->buttonClicked (rig.picker->getPushpinButton());
    EXPECT_TRUE (rig.picker->isPinned());
    EXPECT_TRUE (rig.picker->getPushpinButton()->getToggleState());
    rig.picker->buttonClicked (rig.picker->getPushpinButton());
    EXPECT_FALSE (rig.picker->isPinned());
}

TEST (PickerWindowGuard, ChoicesWithinTwoHundredMillisecondsOfOpeningAreIgnored)
{
    // 0xFFFFFFF0 is 16 ms before the 32-bit counter returns to 0, so with a guard of 200 ms the
    // guard ends at 184. Comparing the time now with start plus guard can go wrong here; the
    // unsigned difference between now and start stays right.
    const juce::uint32 starts[] = {5000u, 0xFFFFFFF0u}; // the second wraps within the guard
    for (const auto start : starts)
    {
        WindowRig rig;
        // The clock has to be set before `showList`, since the guard counts from the moment of
        // opening.
        rig.clock.setMs (start);
        rig.picker->showList (&rig.listener, presets(), {}, 0, {});
        rig.select (2);
        // Exactly `openingGuardMs` after opening still counts as inside the guard, and 1 ms more
        // is outside. The ignored click is dropped and not kept for later: the count reaches 1,
        // not 2, after the second event.
        rig.clock.advance (PickerWindow::openingGuardMs);
        rig.listEvent (1);
        EXPECT_EQ (rig.listener.calls, 0) << start;
        rig.clock.advance (1);
        rig.listEvent (1);
        EXPECT_EQ (rig.listener.calls, 1) << start;
        EXPECT_EQ (rig.listener.lastIds, juce::Array<int> ({2})) << start;
    }
}

TEST (PickerWindowClosing, EscapeCloseCancelAndTheDimmedAreaGiveOne)
{
    const std::vector<std::pair<const char*, std::function<void (WindowRig&)>>> ways{
        {"Escape",
         [] (WindowRig& r) { EXPECT_TRUE (r.picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); }},
        {"Close", [] (WindowRig& r) { r.picker->getCloseButton()->triggerClick(); }},
        {"Cancel",
         [] (WindowRig& r)
         {
             // Cancel, like Save, is hidden after construction, so it is tried in the mode in
             // which the picker asks for a decision by button.
             r.picker->setSaveMode (true);
             r.picker->getCancelButton()->triggerClick();
         }},
        {"dimmed area",
         [] (WindowRig& r) {
             // The dialog starts at (145, 57) in the overlay, so (5, 5) lies on the dimmed area
             // around it.
             r.picker->mouseDown (ControlTest::mouseAt (*r.picker, {5.0f, 5.0f}));
         }},
        {"cancel()", [] (WindowRig& r) { r.picker->cancel(); }},
    };
    for (const auto& [what, act] : ways)
    {
        WindowRig rig;
        rig.open (presets());
        act (rig);
        // `triggerClick` only posts a message, so the message loop must run before the result
        // exists. The ways that act at once go through the same wait, as their change message is
        // asynchronous too.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.listener.calls > 0; }, 10000)) << what;
        EXPECT_EQ (rig.listener.lastCode, PickerWindow::resultClosed) << what;
        EXPECT_TRUE (rig.listener.lastIds.isEmpty()) << what;
        EXPECT_TRUE (rig.picker->isVisible()) << what << ": the caller closes it";
    }
}

TEST (PickerWindowClosing, RefreshAndManageAskTheCaller)
{
    WindowRig rig;
    rig.open (presets());
    rig.picker->getRefreshButton()->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.listener.calls > 0; }, 10000));
    EXPECT_EQ (rig.listener.lastCode, PickerWindow::resultRefresh);
    rig.picker->getManageButton()->triggerClick();
    // The count still includes the call from Refresh, so this waits for a second one. Waiting for
    // more than 0 would return at once and read the old code.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.listener.calls > 1; }, 10000));
    EXPECT_EQ (rig.listener.lastCode, PickerWindow::resultManage);
}

TEST (PickerWindowClosing, AClickInTheDialogsEmptyAreaDoesNothing)
{
    WindowRig rig;
    rig.open (presets());
    // With the dialog at (145, 57) the first point is (745, 812): below the list, which ends at y
    // 807, and above the bottom buttons, which start at 818. The second is (475, 61), near the
    // dialog's top edge.
    const auto dialog = rig.picker->getDialogBounds();
    ASSERT_FALSE (dialog.isEmpty());
    // Between the list and the bottom buttons, and in the title strip left of the bank.
    for (const auto p : {juce::Point<float> (dialog.getX() + 600.0f, dialog.getY() + 755.0f),
                         juce::Point<float> (dialog.getX() + 330.0f, dialog.getY() + 4.0f)})
        rig.picker->mouseDown (ControlTest::mouseAt (*rig.picker, p));
    rig.deliver();
    EXPECT_EQ (rig.listener.calls, 0);
    EXPECT_EQ (rig.result(), PickerWindow::resultNone);
}

TEST (PickerWindowResults, SeveralResultsBeforeTheListenerRunsReadAsTheLast)
{
    WindowRig rig;
    rig.open (presets());
    rig.select (2);
    rig.picker->commitSelection (PickerWindow::commitClick);
    rig.select (6);
    rig.picker->commitSelection (PickerWindow::commitClick);
    EXPECT_EQ (rig.listener.calls, 0); // asynchronous
    // Both commits happened before this single dispatch. The broadcaster merges pending changes
    // into one message, and the listener reads the picker's state at delivery, so it sees entry 6
    // and never learns of 2.
    rig.picker->dispatchPendingMessages();
    EXPECT_EQ (rig.listener.calls, 1);
    EXPECT_EQ (rig.listener.lastIds, juce::Array<int> ({6}));
}

TEST (PickerWindowResults, GetResultAfterClosingStillGivesTheLastCode)
{
    WindowRig rig;
    rig.open (presets());
    rig.select (4);
    rig.picker->commitSelection (PickerWindow::commitClick);
    // Closing comes before any dispatch, so the listener has not read the choice. The code and id
    // must therefore be kept in the picker itself and survive its being hidden.
    rig.picker->closePicker();
    EXPECT_FALSE (rig.picker->isVisible());
    EXPECT_EQ (rig.result(), PickerWindow::resultChosen);
    EXPECT_EQ (rig.firstId(), 4);

    // Reopening keeps it until a new decision.
    rig.open (presets());
    EXPECT_EQ (rig.result(), PickerWindow::resultChosen);
    rig.picker->cancel();
    EXPECT_EQ (rig.result(), PickerWindow::resultClosed);
    // Cancelling replaces the earlier choice completely: the id reads 0, not the old 4 and not the
    // -1 that `firstId` starts with.
    EXPECT_EQ (rig.firstId(), 0);
}

TEST (PickerWindowResults, ClosingForgetsTheListener)
{
    WindowRig rig;
    rig.open (presets());
    rig.picker->closePicker();
    // The cancel comes after the closing, so a listener still registered would be called by the
    // dispatch below. Without that dispatch a count of 0 would prove nothing, as messages are
    // asynchronous.
    rig.picker->cancel();
    rig.picker->dispatchPendingMessages();
    EXPECT_EQ (rig.listener.calls, 0);
}

TEST (PickerWindowCabLock, ShiftShowsCabLockUntilReleasedUnlessClickedOn)
{
    WindowRig rig;
    rig.open (presets());
    auto* cabLock = rig.picker->getCabLockButton();
    ASSERT_NE (cabLock, nullptr);

    // Hidden: Shift does nothing.
    rig.picker->syncCabLockWithShift (true);
    EXPECT_FALSE (cabLock->getToggleState());

    rig.picker->setCabLockVisible (true);
    rig.picker->syncCabLockWithShift (true);
    EXPECT_TRUE (cabLock->getToggleState());
    rig.picker->syncCabLockWithShift (false);
    EXPECT_FALSE (cabLock->getToggleState());

    // Clicked on: it stays on whatever Shift does.
    cabLock->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.picker->isCabLockEngagedByClick(); }, 10000));
    EXPECT_TRUE (cabLock->getToggleState());
    // Pressing and releasing Shift is the sequence that switched Cab Lock off above. After a click
    // the same sequence must leave it on.
    rig.picker->syncCabLockWithShift (true);
    rig.picker->syncCabLockWithShift (false);
    EXPECT_TRUE (cabLock->getToggleState());
}

TEST (PickerWindowCabLock, TheTickAsksForTheShiftKeyOnlyWhileCabLockFollowsIt)
{
    WindowRig rig;
    int asked = 0;
    bool shift = true;
    // Takes the place of the system's keyboard query for the overload without an argument, and
    // counts how often it is used. The lambda holds references, so changing `shift` below changes
    // the next answer.
    rig.picker->setShiftKeySource (
        [&]
        {
            ++asked;
            return shift;
        });

    // Closed, or open without Cab Lock: every tick passes without asking the system.
    rig.picker->syncCabLockWithShift();
    rig.open (presets());
    rig.picker->syncCabLockWithShift();
    EXPECT_EQ (asked, 0);

    rig.picker->setCabLockVisible (true);
    rig.picker->syncCabLockWithShift();
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (rig.picker->getCabLockButton()->getToggleState());

    shift = false;
    rig.picker->syncCabLockWithShift();
    EXPECT_EQ (asked, 2);
    EXPECT_FALSE (rig.picker->getCabLockButton()->getToggleState());

    // Clicked on, it no longer follows the key.
    rig.picker->getCabLockButton()->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.picker->isCabLockEngagedByClick(); }, 10000));
    // The count stays at 2: once the click holds Cab Lock on, the key's state cannot matter and
    // the tick skips the query.
    rig.picker->syncCabLockWithShift();
    EXPECT_EQ (asked, 2);
}

TEST (PickerWindowCabLock, AChoiceCarriesTheToggleIntoTheConfiguration)
{
    WindowRig rig;
    rig.open (presets());
    rig.picker->setCabLockVisible (true);
    rig.picker->syncCabLockWithShift (true);
    rig.select (1);
    rig.picker->commitSelection (PickerWindow::commitClick);
    EXPECT_TRUE (rig.configuration->cabLockPending);

    rig.picker->syncCabLockWithShift (false);
    // Entry 1 is still selected, so the same choice is committed again. It overwrites the earlier
    // true with false, which shows that the toggle is carried over in both directions.
    rig.picker->commitSelection (PickerWindow::commitClick);
    EXPECT_FALSE (rig.configuration->cabLockPending);

    // Hidden Cab Lock leaves the configuration alone.
    rig.configuration->cabLockPending = true;
    rig.picker->setCabLockVisible (false);
    rig.picker->commitSelection (PickerWindow::commitClick);
    EXPECT_TRUE (rig.configuration->cabLockPending);
}

TEST (PickerWindowKeys, F3FocusesTheSearchField)
{
    WindowRig rig;
    rig.open (presets());
    // Shown by hand because there is no search text yet; otherwise the check that F3 hides it
    // would pass without F3 doing anything.
    rig.picker->getSearchClearButton()->setVisible (true);
    EXPECT_TRUE (rig.picker->keyPressed (juce::KeyPress (juce::KeyPress::F3Key)));
    EXPECT_TRUE (rig.picker->getSearchField()->isTextEditorOpen());
    EXPECT_FALSE (rig.picker->getSearchClearButton()->isVisible());
    EXPECT_FALSE (rig.picker->keyPressed (juce::KeyPress ('a')));
}

TEST (PickerWindowKeys, TypedSearchFiltersAndShowsTheClearButton)
{
    WindowRig rig;
    rig.open (presets());
    auto* search = rig.picker->getSearchField();
    search->beginTextEntry();
    ASSERT_TRUE (search->isTextEditorOpen());
    auto* label = search->getLabel();
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    // Only "Crunch" contains these letters, and only when case is ignored, so the filter must
    // leave id 2 alone.
    label->getCurrentTextEditor()->setText ("CR");
    // False keeps the typed text. True would discard it, and there would be nothing to search for.
    label->hideEditor (false);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return visibleIds (*rig.picker).size() == 1u; }, 10000));
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{2}));
    EXPECT_TRUE (rig.picker->getSearchClearButton()->isVisible());

    rig.picker->getSearchClearButton()->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return visibleIds (*rig.picker).size() == 6u; }, 10000));
    EXPECT_EQ (rig.picker->getSearchText(), "");
}

TEST (PickerWindowMenus, FilterByColorAndAssignColorGoThroughThePopupMenu)
{
    WindowRig rig;
    // The colour is stored under list 0 and the item's name, so `setFilterMode` below must use the
    // same 0 to find it. The cast is needed because an opaque ARGB value does not fit a positive
    // signed 32-bit number.
    rig.configuration->colorAssignments.setColour (0, "Lead", static_cast<juce::int32> (red));
    rig.open (presets());
    rig.picker->setFilterMode (true, 0);

    // The answer is queued before the click, because the menu asks for it as soon as it opens.
    rig.ui.answerMenu (2); // Red
    rig.picker->getFilterColourButton()->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return rig.picker->getColourFilter() == red; }, 10000));
    EXPECT_EQ (rig.ui.lastMenuTarget, rig.picker->getFilterColourButton());
    EXPECT_EQ (rig.ui.lastMenu.getNumItems(), 7);
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{3}));

    // The context menu of a selected cell: Blue is the sixth entry.
    selectIds (*rig.picker, {3});
    rig.ui.answerMenu (PickerWindow::assignColourFirstId + 5);
    rig.listEvent (10);
    EXPECT_EQ (rig.configuration->colorAssignments.getColour (0, "Lead"), static_cast<juce::int32> (blue));
    // Lead has just changed from red to blue while the filter is still red, so it drops out of the
    // list at once, without the filter being set again.
    EXPECT_TRUE (visibleIds (*rig.picker).empty());
    juce::PopupMenu::MenuItemIterator it (rig.ui.lastMenu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Assign Color");
    ASSERT_NE (it.getItem().subMenu, nullptr);
    EXPECT_EQ (it.getItem().subMenu->getNumItems(), 7);

    // Out of colour mode there is no Assign Color menu.
    rig.picker->setFilterMode (false, 0);
    // Earlier menus are already in the call log, so the test compares the count before and after
    // instead of expecting an empty log.
    const auto menus = rig.ui.getCalls().size();
    rig.listEvent (10);
    EXPECT_EQ (rig.ui.getCalls().size(), menus);
}

TEST (PickerWindowMenus, MultiSelectModePinsAndSelectsSeveral)
{
    WindowRig rig;
    rig.open (presets());
    rig.picker->buttonClicked (rig.picker->getMultiSelectButton());
    EXPECT_FALSE (rig.picker->isPinned()) << "only in colour mode";

    rig.picker->setFilterMode (true, 0);
    rig.picker->buttonClicked (rig.picker->getMultiSelectButton());
    EXPECT_TRUE (rig.picker->isPinned());
    EXPECT_TRUE (rig.picker->getList()->isMultiSelection());
    EXPECT_TRUE (rig.picker->getMultiSelectButton()->getToggleState());
    // Leaving the mode undoes both of its effects, the pin and the multiple selection.
    rig.picker->buttonClicked (rig.picker->getMultiSelectButton());
    EXPECT_FALSE (rig.picker->isPinned());
    EXPECT_FALSE (rig.picker->getList()->isMultiSelection());
}

TEST (PickerWindowMenus, FilesDroppedOnACellPointToTheManager)
{
    WindowRig rig;
    rig.open (presets());
    rig.listEvent (6);
    ASSERT_EQ (rig.ui.getCalls().size(), 1u);
    EXPECT_EQ (rig.ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (rig.ui.getCalls()[0].text,
               "Drag and Drop is supported through Manage Presets found in the Tools menu of this program.\n"
               "You can also switch to Manage Presets using the \"Manage\" button (below).");
}

TEST (PickerWindowLayout, BuiltFromTheSkinCentredAndPainted)
{
    WindowRig rig;
    // A 1248 x 808 dialog centred in 1538 x 922.
    EXPECT_EQ (rig.picker->getDialogBounds(), juce::Rectangle<int> (145, 57, 1248, 808));
    EXPECT_EQ (rig.picker->getList()->getBounds(), juce::Rectangle<int> (153, 113, 1232, 694));
    EXPECT_EQ (rig.picker->getCloseButton()->getBounds(), juce::Rectangle<int> (145 + 1194, 57 + 15, 25, 25));
    EXPECT_EQ (rig.picker->getSaveButton()->getBounds(), juce::Rectangle<int> (145 + 999, 57 + 761, 109, 38));
    EXPECT_EQ (rig.picker->getCloseButton()->getTooltip(), "Close");
    EXPECT_TRUE (rig.picker->getMultiSelectButton()->getTooltip().startsWith ("MULTI-SELECT MODE\n"));

    // The states after construction.
    EXPECT_FALSE (rig.picker->isVisible());
    EXPECT_TRUE (rig.picker->getManageButton()->isVisible());
    EXPECT_TRUE (rig.picker->getRefreshButton()->isVisible());
    EXPECT_FALSE (rig.picker->getSaveButton()->isVisible());
    EXPECT_FALSE (rig.picker->getCancelButton()->isVisible());
    EXPECT_FALSE (rig.picker->getQuickJump()->isVisible());
    EXPECT_FALSE (rig.picker->getSortButton()->isVisible());
    EXPECT_FALSE (rig.picker->getCabLockButton()->isVisible());
    EXPECT_FALSE (rig.picker->getTitleLabel()->isVisible());

    rig.open (presets());
    const auto image = ControlTest::paintToImage (*rig.picker);
    const auto corner = image.getPixelAt (2, 2);
    // Pixel (2, 2) is outside the dialog, where only the dimming is painted. The image is read by
    // its alpha, about half, with a tolerance of 2 for rounding.
    EXPECT_NEAR (corner.getAlpha(), 0x7F, 2);
    // Point (475, 107) is inside the dialog and just above the list, which starts at y 113. The
    // next sample, (1353, 793), is inside the list near its lower right corner.
    const auto strip = image.getPixelAt (145 + 330, 57 + 50);
    EXPECT_EQ (strip.getARGB(), 0xFF333333u);
    const auto viewport = image.getPixelAt (153 + 1200, 113 + 680);
    EXPECT_EQ (viewport.getARGB(), 0xFF191919u);
}

TEST (PickerWindowLayout, CallerConfigurationShowsAndHidesControls)
{
    WindowRig rig;
    rig.open (presets());
    rig.picker->setTitle (true, "Save a Copy To");
    EXPECT_TRUE (rig.picker->getTitleLabel()->isVisible());
    EXPECT_EQ (rig.picker->getTitleLabel()->getText(), "Save a Copy To");
    rig.picker->setManageVisible (false);
    rig.picker->setRefreshVisible (false);
    rig.picker->setSortOptions (true, true);
    EXPECT_FALSE (rig.picker->getManageButton()->isVisible());
    EXPECT_FALSE (rig.picker->getRefreshButton()->isVisible());
    EXPECT_TRUE (rig.picker->getSortButton()->isVisible());
    EXPECT_TRUE (rig.picker->isSortedByName());
    rig.picker->setControlsEnabled (false);
    EXPECT_FALSE (rig.picker->getList()->isEnabled());
    EXPECT_FALSE (rig.picker->getCloseButton()->isEnabled());
    rig.picker->setControlsEnabled (true);
    rig.picker->setCategoryItems ({{"Clean", 0}, {"Drive", 24}});
    EXPECT_EQ (rig.picker->getQuickJump()->getValueLabelCount(), 2);
    EXPECT_EQ (rig.picker->getQuickJump()->getLabelForValue (24), "Drive");
    // Filling the quick jump does not show it; its items and its visibility are separate.
    EXPECT_FALSE (rig.picker->getQuickJump()->isVisible());

    // Closing puts back the defaults: the buttons hidden above return, while title, sort button
    // and sorting by name go. Settings of one caller thus do not carry over to the next opening.
    rig.picker->closePicker();
    EXPECT_TRUE (rig.picker->getManageButton()->isVisible());
    EXPECT_TRUE (rig.picker->getRefreshButton()->isVisible());
    EXPECT_FALSE (rig.picker->getSortButton()->isVisible());
    EXPECT_FALSE (rig.picker->isSortedByName());
    EXPECT_FALSE (rig.picker->getTitleLabel()->isVisible());
    EXPECT_FALSE (rig.picker->isPinned());
}

class PickerExport : public ::testing::Test
{
protected:
    juce::String read (const juce::File& f)
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
    }

    // The test framework builds a new fixture for each test, so each gets its own folder and can
    // count the files in it.
    TempFolder folder;
};

TEST_F (PickerExport, WritesEveryItemTrimmedAsUtf8WithoutAMark)
{
    WindowRig rig;
    auto items = numberedItems ({"  Clean  ", juce::String::fromUTF8 ("Cr\xc3\xa8me"), "Lead"});
    items[2].numberText = " 003 ";
    rig.open (items, {}, 0, "Lead"); // the search hides two of them
    ASSERT_EQ (visibleIds (*rig.picker).size(), 1u);

    const auto target = folder.get().getChildFile ("list.txt");
    // Longer than the 32 bytes or so that are exported, so an export that overwrote from the start
    // without shortening the file would leave a tail and fail the comparison.
    target.replaceWithText ("old contents that are longer than the new ones ...............................");
    rig.ui.answerFile (target);

    // Shift+Ctrl+Alt click in the title strip.
    const auto dialog = rig.picker->getDialogBounds();
    // The point is (475, 87), in the title strip. The three modifiers make the difference: a plain
    // click in the empty part of the strip does nothing, as the closing tests show.
    rig.picker->mouseDown (ControlTest::mouseAt (
        *rig.picker, {dialog.getX() + 330.0f, dialog.getY() + 30.0f},
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier |
                            juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier)));

    ASSERT_FALSE (rig.ui.getCalls().empty());
    EXPECT_EQ (rig.ui.getCalls()[0].kind, "save");
    EXPECT_EQ (rig.ui.getCalls()[0].title, "Export List Items");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    const char* expected = "001,Clean\n002,Cr\xc3\xa8me\n003,Lead\n";
    // Compared as raw bytes, because reading the file as text could hide a leading byte order
    // mark. The three lines also show that the export takes the whole list and not just the one
    // item left by the search, and that " 003 " was trimmed like the name.
    EXPECT_EQ (bytes, juce::MemoryBlock (expected, std::strlen (expected)))
        << juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
    // One entry means that the target alone is left and no helper file remains beside it.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_EQ (rig.listener.calls, 0);
    EXPECT_EQ (rig.ui.getCalls().size(), 1u) << "no warning on success";
}

TEST_F (PickerExport, NoItemsGiveAnEmptyFileAndCancellingWritesNothing)
{
    WindowRig rig;
    rig.open ({});
    const auto target = folder.get().getChildFile ("empty.txt");
    target.replaceWithText ("old");
    rig.ui.answerFile (target);
    rig.picker->exportListItems();
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);

    // The one queued file was used up by the first export. This call still asks, which makes the
    // second entry in the log, but without an answer it neither writes nor warns.
    rig.picker->exportListItems(); // no answer: cancelled
    EXPECT_EQ (rig.ui.getCalls().size(), 2u);
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (PickerExport, AFailedWriteKeepsWhatWasThereAndWarns)
{
    // The chosen path cannot be written: under a plain file, or a folder itself.
    const auto blocker = folder.get().getChildFile ("notafolder.txt");
    blocker.replaceWithText ("keep me");
    const auto dir = folder.get().getChildFile ("adir");
    dir.createDirectory();
    dir.getChildFile ("inside.txt").replaceWithText ("inside");

    // `blocker` is a plain file, so nothing can be created beneath it, and `dir` exists as a
    // folder, so no file can take its name. Both fail whatever the rights of the user running the
    // test.
    for (const auto& target : {blocker.getChildFile ("list.txt"), dir})
    {
        WindowRig rig;
        rig.open (presets());
        rig.ui.answerFile (target);
        rig.picker->exportListItems();

        // The first call is the question for the file and the second the warning, so a failure is
        // reported exactly once.
        ASSERT_EQ (rig.ui.getCalls().size(), 2u) << target.getFullPathName();
        const auto& warning = rig.ui.getCalls()[1];
        EXPECT_EQ (warning.icon, UiServices::Icon::warning);
        EXPECT_EQ (warning.title, "Export List Items");
        EXPECT_TRUE (warning.text.contains (target.getFullPathName())) << warning.text;
        EXPECT_GT (warning.text.fromFirstOccurrenceOf ("\n", false, false).trim().length(), 0)
            << "the system's reason follows";
    }
    EXPECT_EQ (read (blocker), "keep me");
    EXPECT_EQ (read (dir.getChildFile ("inside.txt")), "inside");
    // The two entries are the blocker and the folder, and the folder still holds its one file. A
    // failed export must not leave a partly written file in either place.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}
} // namespace PickerWindowTest
