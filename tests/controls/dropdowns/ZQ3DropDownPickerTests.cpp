// The device drop-down's long lists in the shared picker: when the picker is used, what it
// is given, how its results come back, and that a control deleted while its list is open
// leaves nothing behind in the picker.

#include "controls/ControlTestSupport.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/picker/PickerTestSupport.h"
#include "controls/picker/PickerWindow.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/Clock.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
const char* const dropDownXml = R"(
<Widget name="dropdown1" bounds="10,20,120,60">
  <Widget name="dropdown" bounds="0,20,120,30" drawArrow="true"/>
  <Widget name="label" bounds="0,0,120,18" text="Type"/>
</Widget>)";

// Connects a real picker window to the control under a clock that the test moves by hand, so the
// guard time after opening passes without waiting. Popup menus still go to the scripted services.
class DropDownPickerTest : public ::testing::Test
{
protected:
    DropDownPickerTest()
    {
        ZQ3DropDownCtrlProps props;
        readZQ3DropDownCtrlProps (&skin.skin, widget (dropDownXml).get(), props);
        control = createZQ3DropDownCtrl (props);
        // This call is what makes the picker available; without it even long lists would open as
        // popup menus.
        control->setPicker (&picker);
        events = std::make_unique<EventRecorder> (*control);
    }

    // Clears the global modifier state for the tests that follow, then removes the recorder before
    // the control it was constructed on. The picker is a member and is still alive while the
    // control goes.
    ~DropDownPickerTest() override
    {
        juce::ModifierKeys::currentModifiers = {};
        events.reset();
        control.reset();
    }

    /** `count` entries "Item i" with the values 100 + i (so that ids and positions differ);
        entry 0 carries a picture. */
    static void setLabels (ZQ3DropDownCtrl& c, int count, const juce::Drawable* picture = nullptr)
    {
        // The texts carry a blank at each end so that trimming can be seen. The cast is needed
        // because the skin hands out a const picture while the label takes a non-const pointer.
        juce::Array<ValueLabel> labels;
        for (int i = 0; i < count; ++i)
            labels.add ({static_cast<juce::int16> (100 + i), " Item " + juce::String (i) + " ",
                         i == 0 ? const_cast<juce::Drawable*> (picture) : nullptr});
        c.setValueLabelList (labels);
    }

    /** Waits out the picker's guard against choices right after opening, then chooses
        the entry with `id` as a click would. */
    void choose (int id)
    {
        // The clock moves one millisecond past the guard. An ASSERT that fails below leaves only
        // this helper, and the calling test carries on.
        clock.advance (PickerWindow::openingGuardMs + 1);
        ASSERT_NE (picker.getList(), nullptr);
        ASSERT_TRUE (picker.getList()->selectCellById (id));
        // Committing only queues the result; the dispatch in the next statement delivers it to the
        // control before the helper returns.
        picker.commitSelection (PickerWindow::commitClick);
        picker.dispatchPendingMessages();
    }

    // Declaration order matters here: the scoped clock is built on this clock, and both have to
    // exist before the picker is constructed and outlive it.
    ManualClock clock{50000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    TestSkin skin;
    // Declared before the control, so the picker is destroyed after it.
    PickerWindow picker{1538, 922, "PickerWindow", nullptr, &shippedEditorSkin(), nullptr};
    std::unique_ptr<ZQ3DropDownCtrl> control;
    std::unique_ptr<EventRecorder> events;
};

// One way of opening a list: the entry count, whether Shift is held, and whether the picker is
// expected in place of a popup.
struct FormCase
{
    int entries;
    bool shift;
    bool picker;
};

// The limit is 40 entries: 39 open a popup and 40 the picker. Shift brings up the picker even for
// a list of 3.
TEST_F (DropDownPickerTest, LongListsAndShiftOpenThePickerShortOnesAPopup)
{
    const FormCase cases[] = {{39, false, false}, {40, false, true}, {120, false, true}, {3, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.entries) + (c.shift ? " with Shift" : ""));
        setLabels (*control, c.entries);
        juce::ModifierKeys::currentModifiers =
            c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        // The service is cleared for each case so that its calls are counted from 0, and the
        // popup, where one opens, is dismissed.
        ui.clear();
        ui.answerMenu (0);

        control->showList();
        juce::ModifierKeys::currentModifiers = {};

        EXPECT_EQ (picker.isVisible(), c.picker);
        EXPECT_EQ (control->isPickerOpen(), c.picker);
        EXPECT_EQ (ui.getCalls().size(), c.picker ? 0u : 1u);
        EXPECT_EQ (static_cast<int> (picker.getItems().size()), c.picker ? c.entries : 0);

        // The result of closeList says whether it closed a picker list, so it is false after a
        // popup and false again on the second call.
        EXPECT_EQ (control->closeList(), c.picker);
        EXPECT_FALSE (picker.isVisible());
        EXPECT_FALSE (control->closeList()); // closed already
    }
}

// An item's id is the entry's value, while its number is the position counted from 1: entry 0 has
// id 100 and number 001. The number has three digits because there are 120 entries, with two
// blanks on each side.
TEST_F (DropDownPickerTest, EntriesAreNumberedTrimmedWithTheirPicturesAndTheCurrentMarked)
{
    setLabels (*control, 120, skin.skin.getDrawable ("svg/green.svg", false));
    control->updateFromDevice (104, 0, {});
    // Set before the list opens; the two numbers return below as the picker's colour mode and list
    // kind.
    control->setFilterMode (1, 11);
    control->showList();

    const auto& items = picker.getItems();
    ASSERT_EQ (items.size(), 120u);
    EXPECT_EQ (items[0].id, 100);
    EXPECT_EQ (items[0].numberText, "  001  ");
    EXPECT_EQ (items[0].nameText, "Item 0");
    EXPECT_EQ (items[0].numberJustification, juce::Justification::centred);
    EXPECT_NE (items[0].image, nullptr);
    EXPECT_EQ (items[119].numberText, "  120  ");
    EXPECT_EQ (items[119].nameText, "Item 119");
    EXPECT_EQ (items[119].image, nullptr);
    EXPECT_EQ (picker.getCurrentItemId(), 104);

    // Manage and Refresh belong to the preset list; colours follow the control's filter mode.
    ASSERT_NE (picker.getManageButton(), nullptr);
    ASSERT_NE (picker.getRefreshButton(), nullptr);
    EXPECT_FALSE (picker.getManageButton()->isVisible());
    EXPECT_FALSE (picker.getRefreshButton()->isVisible());
    EXPECT_TRUE (picker.isColourMode());
    EXPECT_EQ (picker.getListKind(), 11);
}

// An entry count with the jumps expected for it, each as its label and the zero-based cell it
// leads to, which is the label's number minus 1.
struct JumpCase
{
    int entries;
    std::vector<std::pair<const char*, int>> jumps;
};

// The labels come in three sets: steps of 25 below 100 entries, of 50 from 100 to 199, and of 128
// from 200 on. A set is not cut to the list's length, so 40 entries still get the jump to cell 74.
TEST_F (DropDownPickerTest, CategoryJumpsFollowTheListLength)
{
    const JumpCase cases[] = {
        {40, {{"1", 0}, {"25", 24}, {"50", 49}, {"75", 74}}},
        {99, {{"1", 0}, {"25", 24}, {"50", 49}, {"75", 74}}},
        {100, {{"1", 0}, {"50", 49}, {"100", 99}, {"150", 149}}},
        {120, {{"1", 0}, {"50", 49}, {"100", 99}, {"150", 149}}},
        {199, {{"1", 0}, {"50", 49}, {"100", 99}, {"150", 149}}},
        {200, {{"1", 0}, {"128", 127}, {"256", 255}, {"384", 383}, {"512", 511}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entries);
        const auto jumps = ZQ3DropDownCtrl::categoryJumps (c.entries);
        // An assertion and not an expectation, because the loop below indexes both lists by the
        // same position.
        ASSERT_EQ (jumps.size(), c.jumps.size());
        for (size_t i = 0; i < jumps.size(); ++i)
        {
            EXPECT_EQ (jumps[i].label, c.jumps[i].first);
            EXPECT_EQ (jumps[i].cellIndex, c.jumps[i].second);
        }
    }

    // Opening hands them to the picker's Quick Jump, which stays hidden.
    setLabels (*control, 200);
    control->showList();
    auto* jump = picker.getQuickJump();
    ASSERT_NE (jump, nullptr);
    juce::Array<ValueLabel> labels;
    jump->getValueLabelList (labels);
    ASSERT_EQ (labels.size(), 5);
    EXPECT_EQ (labels[1].label, "128");
    // The value here is the cell index 127 and not the value of the entry in that cell, which is
    // 100 + 127 = 227.
    EXPECT_EQ (labels[1].value, 127);
    EXPECT_FALSE (jump->isVisible());
}

TEST_F (DropDownPickerTest, CabLockIsOfferedOnlyForTheAmpType)
{
    // The ids are looked up in the block catalogue by type. The assertions after this stop the
    // test if either type has no block.
    const int ampBlock = firstBlockIdOfType (10);
    const int cabBlock = firstBlockIdOfType (11);
    ASSERT_GT (ampBlock, 0);
    ASSERT_GT (cabBlock, 0);

    struct Case
    {
        int block, parameter;
        bool offered;
    };
    // The second and third case change one condition each, which shows that block and parameter
    // both have to match.
    for (const auto& c : {Case{ampBlock, 10, true}, Case{ampBlock, 11, false}, Case{cabBlock, 10, false}})
    {
        SCOPED_TRACE (juce::String (c.block) + "/" + juce::String (c.parameter));
        control->setBlockId (static_cast<juce::uint16> (c.block));
        control->setParameterId (static_cast<juce::int16> (c.parameter));
        setLabels (*control, 50);
        control->showList();

        auto* cabLock = picker.getCabLockButton();
        ASSERT_NE (cabLock, nullptr);
        EXPECT_EQ (cabLock->isVisible(), c.offered);
        EXPECT_FALSE (cabLock->getToggleState());
        control->closeList();
    }
}

TEST_F (DropDownPickerTest, AChoiceIsRequestedAndClosesTheListUnlessPinned)
{
    setLabels (*control, 60);
    control->updateFromDevice (100, 0, {});
    control->showList();
    // Empties the recorder so that the checks below see only what the choice itself causes.
    events->take();

    choose (107);
    EXPECT_EQ (control->getPendingValue(), 107);
    // Closing through a choice reports the change alone, with no further event for the closing.
    EXPECT_EQ (events->take(), (std::vector<EventRecorder::Event>{{ORBEvent::valueChanged, 0}}));
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (control->isPickerOpen());
    EXPECT_EQ (control->getValue(), 100); // until the device answers

    // Pinned: each choice is requested and the list stays open; closing sends 1.
    control->showList();
    // Pinning follows the opening, and it concerns only what happens after a choice: the request
    // goes out in the same way, but the window and the connection to it stay.
    picker.setPinned (true);
    choose (110);
    EXPECT_EQ (control->getPendingValue(), 110);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    EXPECT_TRUE (picker.isVisible());
    choose (111);
    EXPECT_EQ (control->getPendingValue(), 111);
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::valueChanged});
    EXPECT_TRUE (control->isPickerOpen());

    // Cancelling hides the list without a choice. Once the result is dispatched the control
    // reports focus, and the last requested value, 111, is kept.
    picker.cancel();
    picker.dispatchPendingMessages();
    EXPECT_FALSE (picker.isVisible());
    EXPECT_FALSE (control->isPickerOpen());
    EXPECT_EQ (events->takeCodes(), std::vector<int>{ORBEvent::focus});
    EXPECT_EQ (control->getPendingValue(), 111);
}

// The picker is shared, so the control has to notice when its list has been closed from outside
// and must not react to results that belong to a later opening.
TEST_F (DropDownPickerTest, ResultsForAnotherCallerAreNotTaken)
{
    setLabels (*control, 60);
    control->showList();
    events->take();

    // The main screen closes the picker and opens it for someone else.
    juce::ChangeListener* nobody = nullptr;
    picker.closePicker();
    EXPECT_FALSE (control->isPickerOpen());
    // Opened again without a listener and without entries, so whatever the picker sends from here
    // on must not reach the control.
    picker.showList (nobody, {}, {}, 0, {});
    picker.cancel();
    picker.dispatchPendingMessages();
    EXPECT_TRUE (events->take().empty());

    // Neither closing nor deleting the control closes the picker that is no longer its own.
    EXPECT_FALSE (control->closeList());
    EXPECT_TRUE (picker.isVisible());
    // The recorder goes first because it is attached to the control; the picker must stay visible
    // through the control's destruction.
    events.reset();
    control.reset();
    EXPECT_TRUE (picker.isVisible());
}

TEST_F (DropDownPickerTest, AControlDeletedWhileItsListIsOpenLeavesNothingBehind)
{
    setLabels (*control, 60);
    control->showList();
    ASSERT_TRUE (picker.isVisible());

    // A result is already on its way when the control goes.
    clock.advance (PickerWindow::openingGuardMs + 1);
    ASSERT_TRUE (picker.getList()->selectCellById (105));
    // Without a dispatch the result stays queued, so the control is deleted between the commit and
    // its delivery.
    picker.commitSelection (PickerWindow::commitClick);
    events.reset();
    control.reset();

    // Deleting the control closes the list it had open, unlike in the test before, where the
    // picker had passed to another caller.
    EXPECT_FALSE (picker.isVisible());
    picker.dispatchPendingMessages(); // under AddressSanitizer a dangling listener shows here
    picker.cancel();
    picker.dispatchPendingMessages();
    int id = 0;
    EXPECT_EQ (picker.getResult (id), PickerWindow::resultClosed);

    // The picker works on for the next control.
    auto other = std::unique_ptr<ZQ3DropDownCtrl> (createZQ3DropDownCtrl ({}));
    // Declared after the control so that it is destroyed before it; both are local and gone before
    // the fixture's picker.
    EventRecorder otherEvents (*other);
    other->setPicker (&picker);
    // With 45 entries the list is long enough for the picker without Shift.
    setLabels (*other, 45);
    other->showList();
    // The guard starts anew with each opening, so the clock has to be moved on again, which choose
    // does.
    choose (102);
    EXPECT_EQ (other->getPendingValue(), 102);
    EXPECT_EQ (otherEvents.takeCodes(), std::vector<int>{ORBEvent::valueChanged});
}

TEST_F (DropDownPickerTest, ReplacingOrLosingThePickerIsSafe)
{
    setLabels (*control, 60);
    control->showList();
    ASSERT_TRUE (control->isPickerOpen());

    // Another picker (or none) closes the list in the old one.
    control->setPicker (nullptr);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_EQ (control->getPicker(), nullptr);
    // Dismisses the popup that has to appear although the list has 60 entries, since there is no
    // picker to show it in.
    ui.answerMenu (0);
    control->showList();
    EXPECT_EQ (ui.getCalls().size(), 1u); // a popup without a picker

    // A picker deleted before the control is forgotten.
    auto shortLived =
        std::make_unique<PickerWindow> (1538, 922, "PickerWindow", nullptr, &shippedEditorSkin(), nullptr);
    control->setPicker (shortLived.get());
    control->showList();
    EXPECT_TRUE (control->isPickerOpen());
    // The control gets no call before this, so it has to learn of the deletion by itself:
    // getPicker turns null, and closeList must not reach for the deleted window.
    shortLived.reset();
    EXPECT_EQ (control->getPicker(), nullptr);
    EXPECT_FALSE (control->isPickerOpen());
    EXPECT_FALSE (control->closeList());
}
} // namespace
