// The notices of the services the editor follows: the device manager's job notices, the main
// window's pause notice and the cabinet picker's results; typed values; the modifier editor.

#include "editors/frame/FollowTestSupport.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/picker/PickerTestSupport.h"
#include "device/jobs/DeviceJobs.h"
#include "model/definitions/EffectTestSupport.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

using namespace editortest;

namespace
{
// Feeds the editor the change messages of the services it listens to and checks what it does to
// its controls and which requests it sends. NoticesTest shows amp1 with one plain control, whose
// enabled state stands for the whole page. Requests are counted from a size of the sent list taken
// just before the step under test. CabPickerTest builds on this with a real picker window and a
// cab1 page, and passes choices from the list through the window to the editor.
class NoticesTest : public ::testing::Test
{
protected:
    NoticesTest()
    {
        editor.showBlock (amp1);
        knob = &editor.adopt (std::make_unique<PlainControl>(), amp1, 12);
    }

    /** The device manager tells its listeners of a job notice, as its tick does. */
    void notice (int code)
    {
        // The code is posted, then taken as the pending one, and only then are the listeners
        // called. The assertion catches a code that never became pending, which would make the
        // checks after it meaningless.
        f.manager.postNotification (code);
        ASSERT_TRUE (f.manager.takePendingNotification());
        f.manager.sendSynchronousChangeMessage();
    }

    // Must stay above editor, whose initialiser calls into this fixture.
    FollowFixture f;
    FollowEditor& editor = f.makeFollowEditor();
    PlainControl* knob = nullptr;
};

// Counts the requests for all values of a block, starting at index from of the sent list, so
// earlier traffic is left out.
int updateUiRequests (const FollowFixture& f, size_t from, int block)
{
    return f.countRequests (from, block, PseudoParameter::allValues, DeviceAction::updateUi);
}
} // namespace

TEST_F (NoticesTest, APresetChangeCancelsAndDisablesAtItsStartAndReReadsTheBlockAtItsEnd)
{
    struct Case
    {
        int start, end;
    };

    // Three kinds of job share one rule, so each start is paired with its own end.
    for (const auto& c : {Case{notifyChangePresetStarted, notifyChangePresetEnded},
                          Case{notifyRevertPresetStarted, notifyRevertPresetEnded},
                          Case{notifyClearPresetStarted, notifyClearPresetEnded}})
    {
        SCOPED_TRACE (c.start);
        editor.requestParameterValue (amp1, 12); // something pending to cancel
        const int cancels = f.comm.link.cancelCalls;
        notice (c.start);
        EXPECT_GT (f.comm.link.cancelCalls, cancels);
        EXPECT_FALSE (knob->isEnabled());

        // Taken after the start notice, so whatever the cancelling sent does not count towards the
        // re-read.
        const auto sent = f.comm.link.sent.size();
        notice (c.end);
        EXPECT_TRUE (knob->isEnabled());
        EXPECT_EQ (updateUiRequests (f, sent, amp1), 1);
    }
}

TEST_F (NoticesTest, SceneNamesCopiesSwapsAndBypassLeaveThePageEnabledButASceneChangeDoesNot)
{
    // The control is enabled on entry and no end notice is sent between the codes, so one code
    // that disabled the page would also fail the ones after it.
    for (int code : {notifySceneNameStarted, notifyCopySceneStarted, notifySwapScenesStarted, notifyBypassStarted,
                     notifyBlockCopyStarted, notifyExportUserCabStarted})
    {
        SCOPED_TRACE (code);
        notice (code);
        EXPECT_TRUE (knob->isEnabled());
    }

    notice (notifyChangeSceneStarted);
    EXPECT_FALSE (knob->isEnabled());
    notice (notifySceneNameEnded);
    EXPECT_FALSE (knob->isEnabled()) << "another job's end does not enable the page";
    notice (notifyChangeSceneEnded);
    EXPECT_TRUE (knob->isEnabled());
}

TEST_F (NoticesTest, JobStartsDisableAndTheirEndsEnable)
{
    const int starts[] = {3,  7,  9,  11, 13, 15, 19, 21, 29, 31, 33, 35, 37,
                          39, 41, 47, 55, 57, 59, 63, 67, 69, 79, 83, 85, 113};
    // An end is its start plus one, such as 7 and 8. The starts 3, 21, 41, 63 and 79 have no such
    // partner in this list.
    const int ends[] = {8, 10, 12, 14, 16, 20, 30, 32, 34, 36, 38, 40, 48, 56, 58, 60, 68, 70, 84, 86, 114};

    for (int code : starts)
    {
        SCOPED_TRACE (code);
        // Enabled again before each code, so the disabling seen below comes from this code and not
        // from the previous one.
        editor.setControlsEnabled (true);
        notice (code);
        EXPECT_FALSE (knob->isEnabled());
    }

    for (int code : ends)
    {
        SCOPED_TRACE (code);
        // The opposite state is set here, so that an ignored end would leave the control disabled
        // and be noticed.
        editor.setControlsEnabled (false);
        notice (code);
        EXPECT_TRUE (knob->isEnabled());
    }
}

TEST_F (NoticesTest, TheChannelResetEndReReadsAndOnlyKnownSourcesAreHeard)
{
    auto sent = f.comm.link.sent.size();
    notice (notifyResetChannelEnded);
    EXPECT_EQ (updateUiRequests (f, sent, amp1), 1);

    // A broadcaster the editor does not know: nothing happens.
    juce::ChangeBroadcaster stranger;
    // With the page disabled, a wrong reaction to the stranger would show as an enabled control or
    // as a new request.
    editor.setControlsEnabled (false);
    sent = f.comm.link.sent.size();
    editor.changeListenerCallback (&stranger);
    EXPECT_FALSE (knob->isEnabled());
    EXPECT_EQ (f.comm.link.sent.size(), sent);
}

TEST_F (NoticesTest, ThePauseNoticeOfTheMainWindowEnablesOrDisablesThePage)
{
    f.followHost.code = 1;
    f.followHost.paused = true;
    editor.changeListenerCallback (&f.followHost);
    EXPECT_FALSE (knob->isEnabled());

    f.followHost.paused = false;
    editor.changeListenerCallback (&f.followHost);
    EXPECT_TRUE (knob->isEnabled());

    // Another code of the window changes nothing.
    f.followHost.code = 2;
    // The page is enabled at this point, so a paused host would disable it if the editor did not
    // look at the code first.
    f.followHost.paused = true;
    editor.changeListenerCallback (&f.followHost);
    EXPECT_TRUE (knob->isEnabled());
}

//==============================================================================
TEST_F (NoticesTest, TypedValuesAreScaledByTheDefinitionAndUndoable)
{
    // Three replies give three ways of scaling: a value type with a fixed range, a display scale
    // to divide by, and a scale of zero that must not be divided by.
    InfoReply zeroToTen;
    zeroToTen.valueType = 5;
    InfoReply scaled;
    scaled.displayScale = 4.0f;
    InfoReply noDivisor;
    noDivisor.displayScale = 0.0f;
    ASSERT_TRUE (storeReply (f.comm.effects, (juce::int16)amp1, 20, zeroToTen));
    ASSERT_TRUE (storeReply (f.comm.effects, (juce::int16)amp1, 21, scaled));
    ASSERT_TRUE (storeReply (f.comm.effects, (juce::int16)amp1, 22, noDivisor));

    struct Case
    {
        int parameter;
        float typed;
        int action;
        float sent;
    };

    // Parameter 20 is divided by ten and limited to 0 to 1, so 7.5 gives 0.75, 12 gives 1 and -3
    // gives 0; it goes out with action 2. Parameter 21 is divided by its scale, 10 / 4 = 2.5. A
    // zero scale (22) or no stored reply (23) sends the typed number unchanged with action 1.
    for (const auto& c : {Case{20, 7.5f, 2, 0.75f}, Case{20, 12.0f, 2, 1.0f}, Case{20, -3.0f, 2, 0.0f},
                          Case{21, 10.0f, 1, 2.5f}, Case{22, 3.25f, 1, 3.25f}, Case{23, 6.0f, 1, 6.0f}})
    {
        SCOPED_TRACE (juce::String (c.parameter) + " " + juce::String (c.typed));
        const auto sent = f.comm.link.sent.size();
        const int undoSteps = editor.getUndoManager().getNumActionsInCurrentTransaction();
        f.clock.advance (200); // each typed value its own undo step
        editor.sendTypedValue (amp1, (juce::uint16)c.parameter, c.typed);
        // Exactly one request may follow a typed value, which also makes index sent the right one
        // to decode.
        ASSERT_EQ (f.comm.link.sent.size(), sent + 1);
        const auto fields = f.comm.link.fieldsOf (sent);
        EXPECT_EQ (fields.parameterId, c.parameter);
        EXPECT_EQ (fields.action, c.action);
        EXPECT_FLOAT_EQ (getCommandFloat (fields), c.sent);
        EXPECT_TRUE (editor.getUndoManager().canUndo());
        juce::ignoreUnused (undoSteps);
    }
}

TEST_F (NoticesTest, TheModifierEditorIsTitledWithTheBlockAndParameterNames)
{
    juce::String blockName;
    ASSERT_TRUE (blockNameForId (amp1, blockName, false));
    editor.openModifierEditor (amp1, 12, "Drive");
    editor.openModifierEditor (amp1, 13, {});
    ASSERT_EQ (f.followHost.modifierDialogs.size(), 2);
    // Only the end of the recorded text is compared. It holds block, parameter and title, and the
    // dash with the parameter name drops out when there is no name.
    EXPECT_TRUE (f.followHost.modifierDialogs[0].endsWith ("/58/12 Edit Modifier: " + blockName + " - Drive"));
    EXPECT_TRUE (f.followHost.modifierDialogs[1].endsWith ("/58/13 Edit Modifier: " + blockName))
        << "no name given and none in the layouts";
}

//==============================================================================
namespace
{
// Adds a picker window, eight cabinet names and a cab1 page whose cached bank is 0 and number is
// 2. Tests open the picker, choose in it and deliver its messages by hand.
class CabPickerTest : public NoticesTest
{
protected:
    CabPickerTest()
    {
        PickerTest::fillColourEntries (depot, shippedEditorSkin());
        f.followHost.picker =
            std::make_unique<PickerWindow> (1538, 922, "PickerWindow", &f.config, &shippedEditorSkin(), &depot);
        for (int i = 0; i < 8; ++i)
        {
            // Name 5 is left empty to show how an unused slot is listed.
            f.comm.effects.addValueString ((juce::int16)cab1, EffectManager::cabinetNamesParameterId,
                                           i == 5 ? juce::String() : "Cab " + juce::String (i));
            // One code is added for each name, so the two lists stay the same length.
            f.comm.effects.addCabListCode (0);
        }
        editor.showBlock (cab1);
        f.cacheValue (cab1, 10, 0);
        f.cacheValue (cab1, 12, 2);
    }

    PickerWindow& picker() { return *f.followHost.picker; }

    // The list is dispatched before the window, because a choice travels from the list to the
    // window and from there to the editor. In the other order the window's own message would still
    // be waiting.
    void deliver()
    {
        picker().getList()->dispatchPendingMessages();
        picker().dispatchPendingMessages();
    }

    void open()
    {
        editor.getCabinetBehaviour().openPicker ((juce::int16)cab1, (juce::int16)0xFF04);
        // Moves the clock just past the opening guard, so that a following choice is not held back
        // by it.
        f.clock.advance (PickerWindow::openingGuardMs + 1);
    }

    void choose (int id)
    {
        PickerTest::selectIds (picker(), {id});
        picker().commitSelection (PickerWindow::commitClick);
        deliver();
    }

    ZQ3ImageDepot depot;
};
} // namespace

TEST_F (CabPickerTest, OpensOnTheUserCabinetsWithTheCurrentOneAndSendsAChoiceAsBankThenNumberWithoutUndo)
{
    open();
    ASSERT_TRUE (picker().isVisible());
    EXPECT_TRUE (editor.getCabinetBehaviour().isPickerOpen());
    // The picker starts on item 2 because parameter 12 was cached as 2 in the constructor.
    EXPECT_EQ (picker().getCurrentItemId(), 2);
    EXPECT_EQ (picker().getListKind(), 11);
    ASSERT_EQ (editor.getCabinetBehaviour().getPickerItems().size(), 8u);
    EXPECT_EQ (editor.getCabinetBehaviour().getPickerItems()[5].nameText, "<EMPTY>");
    EXPECT_TRUE (editor.getCabinetBehaviour().getPickerItems()[5].hasNameColour);
    EXPECT_EQ (editor.getCabinetBehaviour().getPickerItems()[3].nameText, "Cab 3");

    const auto sent = f.comm.link.sent.size();
    choose (3);
    const auto requests = f.requestsSince (sent);
    ASSERT_EQ (requests.size(), 2u);
    // Each entry is block, parameter and action. The bank (parameter 10) must go out before the
    // number (parameter 12), here with the values 0 and 3.
    EXPECT_EQ (requests[0], (std::array<int, 3>{cab1, 10, 1}));
    EXPECT_EQ (requests[1], (std::array<int, 3>{cab1, 12, 1}));
    EXPECT_FLOAT_EQ (getCommandFloat (f.comm.link.fieldsOf (sent)), 0.0f);
    EXPECT_FLOAT_EQ (getCommandFloat (f.comm.link.fieldsOf (sent + 1)), 3.0f);
    // Unlike a typed value, a cabinet choice leaves nothing to undo.
    EXPECT_FALSE (editor.getUndoManager().canUndo());
    EXPECT_FALSE (picker().isVisible()) << "an unpinned picker closes after a choice";
    EXPECT_FALSE (editor.getCabinetBehaviour().isPickerOpen());
}

TEST_F (CabPickerTest, APinnedPickerStaysOpenAfterAChoice)
{
    open();
    picker().setPinned (true);
    choose (4);
    EXPECT_TRUE (picker().isVisible());
    EXPECT_TRUE (editor.getCabinetBehaviour().isPickerOpen());
}

TEST_F (CabPickerTest, RefreshReopensWithTheSameSearchTextAndPin)
{
    open();
    picker().setPinned (true);
    picker().applyFilter ("Cab", 0);
    ASSERT_NE (picker().getSearchField(), nullptr);
    // The text goes into the field as well as the filter, since the reopened picker is later asked
    // for its search text.
    picker().getSearchField()->setValueText ("Cab");
    picker().buttonClicked (picker().getRefreshButton());
    deliver();
    EXPECT_TRUE (picker().isVisible()) << "the picker waits for the names";

    // The new name is stored before the end notice, because the notice makes the editor rebuild
    // its items from the stored names. Item 5 changes from the empty label to "New".
    f.manager.setCabinetName (0, 5, "New", 0);
    notice (notifyCabinetNamesEnded);
    ASSERT_TRUE (picker().isVisible());
    EXPECT_TRUE (picker().isPinned());
    EXPECT_EQ (picker().getSearchText(), "Cab");
    EXPECT_EQ (editor.getCabinetBehaviour().getPickerItems()[5].nameText, "New");
    // The reopened picker must still carry the parameter that open() passed, or the link between
    // picker and request would be lost.
    EXPECT_EQ (editor.getCabPicker().requestParameter, (juce::int16)0xFF04);
}

TEST_F (CabPickerTest, ClosingForgetsTheRequestAndAnotherEditorsPickerIsNotHeard)
{
    // The picker opened by someone else: its results are not this editor's.
    picker().showList (nullptr, PickerTest::numberedItems ({"a", "b"}), {}, 0, {});
    f.clock.advance (PickerWindow::openingGuardMs + 1);
    // The editor is registered by hand so that it really receives the message. It must then drop
    // it, because it has no picker request of its own.
    picker().addChangeListener (&editor);
    const auto sent = f.comm.link.sent.size();
    choose (1);
    EXPECT_EQ (f.comm.link.sent.size(), sent);
    // Removed again so that the open() below starts without the extra registration.
    picker().removeChangeListener (&editor);

    open();
    picker().cancel();
    deliver();
    EXPECT_FALSE (picker().isVisible());
    EXPECT_FALSE (editor.getCabinetBehaviour().isPickerOpen());
}

TEST_F (CabPickerTest, ImportingAUserCabReopensAnOpenPickerAndReReadsACabinetPage)
{
    open();
    const auto sent = f.comm.link.sent.size();
    notice (notifyImportUserCabEnded);
    EXPECT_TRUE (picker().isVisible());
    EXPECT_TRUE (editor.getCabinetBehaviour().isPickerOpen());
    EXPECT_EQ (updateUiRequests (f, sent, cab1), 1);

    // Behind a modal panel the page is not read.
    f.followHost.modal = true;
    // The size is taken again, because the first import has already sent a request for cab1.
    const auto later = f.comm.link.sent.size();
    notice (notifyImportUserCabEnded);
    EXPECT_EQ (updateUiRequests (f, later, cab1), 0);
}

TEST_F (CabPickerTest, ManageClosesThePickerAndRunsManageCabs)
{
    open();
    ASSERT_NE (picker().getManageButton(), nullptr);
    EXPECT_TRUE (picker().getManageButton()->isVisible()) << "shown for a Cabinet block";
    picker().buttonClicked (picker().getManageButton());
    deliver();
    // The host receives the command exactly once, and the picker has closed by then.
    EXPECT_EQ (f.followHost.buttonCommands, juce::Array<int> ({1303}));
    EXPECT_FALSE (picker().isVisible());
    EXPECT_FALSE (editor.getCabinetBehaviour().isPickerOpen());
}
