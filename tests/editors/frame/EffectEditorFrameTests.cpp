// The effect editor frame: the shown block, its title and buttons, the edits of its own
// controls, the polling throttles, the amp colours, the job notices and the replies.

#include "EffectEditorFrameTestSupport.h"

#include "controls/blocks/ZQ3BlockComponent.h"
#include "controls/buttons/RectTextButton.h"
#include "model/catalogues/CommandIds.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"

using namespace frametest;

namespace
{
// Action codes, compared with the third number of a recorded request. A request reads as block,
// parameter, action, value, so {58, 10, 1, 3} sets parameter 10 of block 58 to 3.
constexpr int messageSet = 1, messageToggle = 7, messageGet = 13;

// Each test publishes a device state, builds the frame, drives it by direct calls and then reads
// the titles, the buttons or the requests left in comm.link.sent. Requests are judged from a
// remembered size of that list, so whatever was sent during set-up does not count.
class EffectEditorFrame : public ::testing::Test, public FrameFixture
{
protected:
    // The modifier state is a static of JUCE that outlives the fixture. Clearing it here, not at
    // the end of a test, also covers a test that a failed ASSERT leaves early with Shift still
    // held.
    void TearDown() override { juce::ModifierKeys::currentModifiers = {}; }

    /** Moves past the value-poll interval and runs one update cycle. */
    void tick()
    {
        // The clock has to move before the update: the cycle compares against the time it finds,
        // so the other order would leave the polls throttled.
        clock.advance (1000);
        frame->updateFromDevice();
    }

    // Counts the requests sent since `from` that match in block, parameter and action. The value
    // is ignored, so a repeated set with another value counts too.
    int count (size_t from, int block, int parameter, int action) const
    {
        int n = 0;
        for (const auto& r : requestsSince (from))
            n += ((int)r[0] == block && (int)r[1] == parameter && (int)r[2] == action) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F (EffectEditorFrame, SelectingTheShownBlockAgainOnlyRerunsTheEditors)
{
    // The first list gives the block in each slot, the second the block states as id, current
    // channel and number of channels: 58 sits in the first slot, on channel 0 of 4.
    publish ({58, 0, 0, 0}, {block (58, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);
    ASSERT_EQ (f.getTitleText(), "FX1: Amp");
    // Shown by hand, so that finding it hidden further down proves the repeated selection hid it.
    mix->component.setVisible (true);

    // The amp moves to the second slot: a fresh selection would title it "FX2: ".
    publish ({0, 58, 0, 0}, {block (58, 0, 4)});
    f.setEffect (58, true);

    EXPECT_EQ (f.getTitleText(), "FX1: Amp") << "the title stays";
    EXPECT_EQ (f.getStandardEditor()->getBlockId(), 58);
    EXPECT_FALSE (mix->component.isVisible()) << "the mix and routing panel is hidden";

    // A different id is a real selection and replaces the shown block, unlike the repeat above.
    f.setEffect (42, true);
    EXPECT_EQ (f.getShownBlockId(), 42);
}

// A move or another preset puts the shown block in another slot: the next update cycle titles
// it by the slot it now holds.
TEST_F (EffectEditorFrame, TheTitleFollowsTheShownBlockIntoAnotherSlot)
{
    // 58 is the fourth entry, hence the "FX4: " prefix: the prefix is the position in the list
    // counted from one.
    publish ({62, 0, 0, 58}, {block (62, 0, 4), block (58, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);
    tick();
    ASSERT_EQ (f.getTitleText(), "FX4: Amp");

    // Another preset, whose amp is in the first slot.
    publish ({58, 62, 0, 0}, {block (58, 0, 4), block (62, 0, 4)}, 8);
    tick();
    EXPECT_EQ (f.getTitleText(), "FX1: Amp");
    EXPECT_EQ (f.getShownBlockId(), 58);

    // The same preset, the amp moved on to the third slot.
    publish ({62, 0, 58, 0}, {block (62, 0, 4), block (58, 0, 4)}, 8);
    // The last argument of the publish stays 8 here but changed to 8 in the step before, so the
    // title is shown to follow both a change of preset and a move inside one.
    tick();
    EXPECT_EQ (f.getTitleText(), "FX3: Amp");
}

TEST_F (EffectEditorFrame, TitlesNameTheSlotTheShuntAndTheInputWithoutPrefix)
{
    publish ({0, 62, 210, 0}, {block (62, 0, 4), block (210, 0, 1)});
    auto& f = makeFrame();

    f.setEffect (62, true);
    EXPECT_EQ (f.getTitleText(), "FX2: Cab");

    // The shunt now holds the first slot. It gets a slot prefix like other blocks in the list,
    // whereas the input below is in no slot and gets none.
    publish ({210, 62, 0, 0}, {block (210, 0, 1), block (62, 0, 4)});
    f.setEffect (210, true);
    EXPECT_EQ (f.getTitleText(), "FX1: Shunt");
    EXPECT_FALSE (f.getLibraryDropDown()->isVisible()) << "shunts have no library";

    f.setEffect (37, true);
    EXPECT_EQ (f.getTitleText(), "Input");
    ASSERT_NE (f.getBlockIcon(), nullptr);
    EXPECT_TRUE (f.getBlockIcon()->isVisible());
    EXPECT_EQ (f.getBlockIcon()->getIconText(), "IN");

    // This block has neither title nor icon, so both must disappear although the input has just
    // shown them.
    f.setEffect (206, true);
    EXPECT_FALSE (f.getBlockNameField()->isVisible());
    EXPECT_FALSE (f.getBlockIcon()->isVisible());
    EXPECT_EQ (f.getTitleText(), "");
}

TEST_F (EffectEditorFrame, OneChannelShowsNoButtonsAndFourAreCentredInTheirBox)
{
    publish ({58, 0, 0, 0}, {block (58, 2, 1)});
    auto& f = makeFrame();
    f.setEffect (58, true);

    ASSERT_EQ (f.getNumChannelButtons(), 4);
    // The return value is the block's channel count, not the number of visible buttons: with one
    // channel it is 1 while all four stay hidden, since there is nothing to choose.
    EXPECT_EQ (f.updateChannelButtons(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (f.getChannelButton (i)->isVisible()) << i;

    publish ({58, 0, 0, 0}, {block (58, 2, 4)});
    EXPECT_EQ (f.updateChannelButtons(), 4);
    const auto box = f.getChannelBox().bounds;
    const int w = f.getChannelButton (0)->getWidth();
    // Half the box less two button widths centres a row of four. In a box 200 wide with buttons of
    // 30, the row starts 100 - 60 = 40 in, and the others follow at 70, 100 and 130. The casts to
    // int stand where they do because the comparison with the button's position is exact.
    const int firstX = (int)box.getX() + (int)(box.getWidth() * 0.5f - (float)w * 2.0f);
    for (int i = 0; i < 4; ++i)
    {
        auto* b = f.getChannelButton (i);
        EXPECT_TRUE (b->isVisible()) << i;
        EXPECT_EQ (b->getX(), firstX + i * w) << i;
        // The channel in the block state counts from zero, so the 2 published above lights the
        // third button only.
        EXPECT_EQ (b->getToggleState(), i == 2) << i;
    }
    EXPECT_EQ (f.getCurrentChannel(), 2);

    // Without the block's state every button hides.
    publish ({0, 0, 0, 0});
    EXPECT_EQ (f.updateChannelButtons(), 0);
    EXPECT_FALSE (f.getChannelButton (2)->isVisible());
}

TEST_F (EffectEditorFrame, TheAmpTypeWithShiftFirstKeepsTheCabinetFromFollowing)
{
    publish ({58, 0, 0, 0}, {block (58, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);
    auto* type = f.getTypeDropDown();
    ASSERT_NE (type, nullptr);
    ASSERT_EQ (type->getParameterId(), 10);
    ASSERT_TRUE (type->isVisible());

    // Without Shift and without Cab Lock: only the type.
    auto from = comm.link.sent.size();
    // The choice is queued and then dispatched by hand, so the request is in the list on the next
    // line without a running message loop.
    type->setPendingValueAndNotify (3);
    type->dispatchPendingMessages();
    auto sent = requestsSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], (std::array<float, 4>{58, 10, messageSet, 3.0f}));

    // With Shift: parameter 151 = 1 goes first (once the first type has been answered).
    comm.link.releaseAll();
    f.poll();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // The size is taken again after the poll, which may send requests of its own that must not
    // count as part of the edit.
    from = comm.link.sent.size();
    type->setPendingValueAndNotify (5);
    type->dispatchPendingMessages();
    sent = requestsSince (from);
    ASSERT_EQ (sent.size(), 2u);
    // Checked by position and not just by presence: the device has to hear about the cabinet
    // before the type arrives, because the type is what the cabinet would follow.
    EXPECT_EQ (sent[0], (std::array<float, 4>{58, 151, messageSet, 1.0f}));
    EXPECT_EQ (sent[1], (std::array<float, 4>{58, 10, messageSet, 5.0f}));

    // The picker's one-shot Cab Lock does the same once, and is used up.
    juce::ModifierKeys::currentModifiers = {};
    comm.link.releaseAll();
    f.poll();
    // Shift was released above, so this flag is the only thing left that can cause the extra
    // request.
    comm.configuration.cabLockPending = true;
    from = comm.link.sent.size();
    type->setPendingValueAndNotify (6);
    type->dispatchPendingMessages();
    EXPECT_EQ (count (from, 58, 151, messageSet), 1);
    EXPECT_FALSE (comm.configuration.cabLockPending);
}

TEST_F (EffectEditorFrame, RoutingButtonsSendToggleWhenTheyToggleAndSetOtherwise)
{
    auto& f = makeFrame();
    ZQ3RectTextBtn toggling ("toggling"), plain ("plain");
    toggling.setBlockId (206);
    toggling.setParameterId (63);
    // This setting alone decides the action: the button that toggles itself sends the toggle
    // action with value 0, while the plain one sends a set with its own value, 2.
    toggling.setClickingTogglesState (true);
    plain.setBlockId (206);
    plain.setParameterId (64);
    plain.setValue (2);
    mix->controls.add (&toggling);
    mix->controls.add (&plain);
    // The buttons were added to the panel after the frame was built, so it has to go through the
    // controls again before their notifications reach it.
    f.rebuildRoutingPanel();

    const auto from = comm.link.sent.size();
    toggling.notify (2, true, 0);
    plain.notify (2, true, 0);
    const auto sent = requestsSince (from);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0], (std::array<float, 4>{206, 63, messageToggle, 0.0f}));
    EXPECT_EQ (sent[1], (std::array<float, 4>{206, 64, messageSet, 2.0f}));

    // The buttons are locals and are destroyed when the test body ends, while the frame belongs to
    // the fixture and would live on until after that.
    frame.reset(); // stops listening before the buttons go
}

TEST_F (EffectEditorFrame, NoValueIsAskedForWhileFiftyRequestsWait)
{
    publish ({58, 62, 0, 0}, {block (58, 0, 4), block (62, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);
    // Done before the queue is filled, so the silence checked next comes from the limit and not
    // from a frame that does not know its blocks yet.
    f.updateFromDevice(); // takes the preset state

    // 50 and 49 are the two sides of the limit: at 50 a cycle sends nothing, at 49 it polls again.
    comm.link.waiting = 50;
    auto from = comm.link.sent.size();
    tick();
    EXPECT_TRUE (requestsSince (from).empty()) << "fifty waiting: nothing is polled";

    comm.link.waiting = 49;
    from = comm.link.sent.size();
    tick();
    EXPECT_EQ (count (from, 58, 10, messageGet), 1) << "the type drop-down's value";
    EXPECT_EQ (count (from, 58, EffectEditorContent::channelNamesParameter, messageGet), 1);
    // Channel names are asked for the blocks in the slots, not just the shown one: 62 is never
    // selected here.
    EXPECT_EQ (count (from, 62, EffectEditorContent::channelNamesParameter, messageGet), 1);

    // Polling stopped (interval 0) sends nothing however long the wait.
    comm.link.releaseAll();
    f.poll();
    // The queue was emptied just before, so the limit cannot explain the silence. An interval of 0
    // has to mean off, although any elapsed time would exceed it.
    comm.configuration.clearPollingIntervals();
    from = comm.link.sent.size();
    tick();
    EXPECT_TRUE (requestsSince (from).empty());
}

TEST_F (EffectEditorFrame, AChosenAmpColourReachesThePresetControlBlock)
{
    // The last list holds a colour index for each channel. 9 lies outside the palette on purpose,
    // to show that the swatch is then left alone.
    publish ({58, 0, 0, 0}, {block (58, 0, 4)}, 7, {2, 9, 0, 6});
    auto& f = makeFrame();
    f.setEffect (58, true);
    ASSERT_EQ (f.getNumAmpColourButtons(), 4);
    EXPECT_TRUE (f.getAmpColourButton (0)->isVisible());

    f.updateAmpColourButtons();
    const auto face = [&] (int i)
    { return f.getAmpColourButton (i)->getRecord (RectTextButton::normalRecord).shapes[1].colour; };
    EXPECT_EQ (face (0), 0xFFFFFF00u) << "index 2";
    EXPECT_EQ (face (1), 0xFFFFFFFFu) << "index 9 has no colour: the swatch stays as it was";
    EXPECT_EQ (face (3), 0xFFCD00FFu);

    f.buttonClicked (f.getAmpColourButton (3));
    EXPECT_TRUE (host.paletteShown);
    EXPECT_EQ (host.paletteChannel, 3);
    // The palette opens on the index published for the clicked channel, here 6 for channel 3.
    EXPECT_EQ (host.paletteIndex, 6);
    EXPECT_EQ (host.paletteListener, &f);

    const auto from = comm.link.sent.size();
    f.channelColourChosen (3, 4);
    const auto sent = requestsSince (from);
    ASSERT_EQ (sent.size(), 1u);
    // The request goes to block 206, not to the amp 58 whose swatch was clicked, and its value is
    // the index chosen in the palette.
    EXPECT_EQ (sent[0], (std::array<float, 4>{206, 116, messageSet, 4.0f}));
    EXPECT_FALSE (host.paletteShown);

    // A dismissal while hidden is harmless.
    f.paletteDismissed();
    EXPECT_FALSE (host.paletteShown);

    // Other blocks show no swatches.
    f.setEffect (42, true);
    EXPECT_FALSE (f.getAmpColourButton (0)->isVisible());
}

// Built before any block is chosen (no device yet), the frame shows nothing of a block.
TEST_F (EffectEditorFrame, ABuiltFrameShowsNoBlockUntilOneIsChosen)
{
    auto& f = makeFrame();
    ASSERT_EQ (f.getShownBlockId(), 0);
    // Collects the names of everything visible, so one failure lists all the offenders at once.
    juce::StringArray shown;
    const auto check = [&] (juce::Component* c, const char* what)
    {
        // isVisible reads the component's own flag and not its parents', so a control left visible
        // inside a hidden parent is still reported. A control that was not built counts as not
        // shown.
        if (c != nullptr && c->isVisible())
            shown.add (what);
    };
    check (f.getBlockIcon(), "icon");
    check (f.getBlockNameField(), "title");
    check (f.getChannelLabel(), "channel label");
    check (f.getChannelArrow(), "channel menu");
    check (f.getLibraryArrow(), "library menu");
    check (f.getSeparatorField(), "separator");
    check (f.getTypeDropDown(), "type");
    check (f.getLibraryDropDown(), "library");
    check (f.getExpertButton(), "expert button");
    for (int i = 0; i < EffectEditorContent::numChannels; ++i)
    {
        check (f.getChannelButton (i), "channel button");
        check (f.getAmpColourButton (i), "amp colour swatch");
    }
    EXPECT_TRUE (shown.isEmpty()) << shown.joinIntoString (", ");

    // The amp shows its swatches.
    publish ({58, 0, 0, 0}, {block (58, 0, 4)});
    f.setEffect (58, true);
    EXPECT_TRUE (f.getAmpColourButton (0)->isVisible());
}

// The note on reading every definition says why only when saved definitions were outdated.
TEST (EffectEditorFrameTexts, TheDefinitionsNoteExplainsAMismatchOnly)
{
    using Read = ZQ3DeviceManager::DefinitionsRead;
    const std::pair<Read, const char*> cases[] = {
        {Read::outdated, "Reading Block Definitions.\n\nThis occurs when saved definitions do not match those in "
                         "the connected device.\n"},
        {Read::noneSaved, "Reading Block Definitions.\n"},
        {Read::askedByUser, "Reading Block Definitions.\n"},
    };
    for (const auto& [reason, text] : cases)
        EXPECT_EQ (EffectEditorContent::definitionsReadText (reason), text) << static_cast<int> (reason);
}

TEST_F (EffectEditorFrame, JobCodesShowTheBubbleCancelRequestsAndLeaveTheExpertView)
{
    publish ({58, 0, 0, 0}, {block (58, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);

    announce (15);
    ASSERT_EQ (host.bubbles.size(), 1);
    EXPECT_EQ (host.bubbles[0],
               "Reading Block Definitions.\n\nThis occurs when saved definitions do not match those in "
               "the connected device.\n");
    EXPECT_EQ (host.bubbleTimes[0], 10000);
    EXPECT_FALSE (f.getTypeDropDown()->isEnabled()) << "a start code disables";
    announce (16);
    EXPECT_TRUE (f.getTypeDropDown()->isEnabled()) << "its end code enables";

    // Asks for values first, so that there are requests waiting for the next code to cancel.
    f.getStandardEditor()->requestPageValues();
    const int cancelsBefore = comm.link.cancelCalls;
    announce (23);
    EXPECT_GT (comm.link.cancelCalls, cancelsBefore) << "pending requests are cancelled";
    EXPECT_FALSE (f.getChannelButton (0)->isEnabled());

    // Emptied so that the command found afterwards can only come from code 28, which also enables
    // the controls that 23 disabled.
    host.buttonCommands.clear();
    announce (28);
    EXPECT_TRUE (host.buttonCommands.contains (CommandIds::expertViewOff));
    EXPECT_TRUE (f.getChannelButton (0)->isEnabled());

    // The window's pause notice follows the link's pause state.
    host.code = 1;
    host.paused = true;
    // The synchronous form calls the listeners before it returns, so the effect can be checked at
    // once. The code stays 1 for both messages, and only the pause state differs.
    host.sendSynchronousChangeMessage();
    EXPECT_FALSE (f.getTypeDropDown()->isEnabled());
    host.paused = false;
    host.sendSynchronousChangeMessage();
    EXPECT_TRUE (f.getTypeDropDown()->isEnabled());
}

TEST_F (EffectEditorFrame, ChannelNameRepliesAreHeldToFourAndReadWithinTheList)
{
    publish ({58, 62, 0, 0}, {block (58, 0, 4), block (62, 0, 4)});
    auto& f = makeFrame();
    f.updateFromDevice();

    // Six names come in for a block in the second slot: the blanks around the first are trimmed,
    // and the last two are dropped because a block has four channels at most.
    f.onListReply (62, juce::StringArray ({" Clean ", "Crunch", "Lead", "Solo", "Extra", "More"}));
    EXPECT_EQ (f.getChannelNames (1).names, juce::StringArray ({"Clean", "Crunch", "Lead", "Solo"}));

    juce::String name = "unchanged";
    f.getChannelName (62, 0, name);
    EXPECT_EQ (name, "Clean");
    // The values lie just below and just past the four names, and 65535 is what -1 becomes as an
    // unsigned 16-bit number. The caller's string must be left untouched, not emptied.
    for (const int bad : {-1, 4, 5, 65535})
    {
        name = "unchanged";
        f.getChannelName (62, bad, name);
        EXPECT_EQ (name, "unchanged") << bad;
    }
    name = "unchanged";
    f.getChannelName (99, 0, name);
    EXPECT_EQ (name, "unchanged") << "a block in no slot";

    // A reply for a block in no slot changes nothing.
    f.onListReply (99, juce::StringArray ({"X"}));
    // Slot 0 is checked because a failed search for the block must not fall back to the first
    // slot.
    EXPECT_EQ (f.getChannelNames (0).names.size(), 0);
}

TEST_F (EffectEditorFrame, AValueReplyIsShownOnTheTypeDropDownAndCached)
{
    publish ({58, 0, 0, 0}, {block (58, 1, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);

    ParameterValueInfo info;
    info.effectId = 58;
    info.parameterId = 10;
    info.intValue = 4;
    info.floatValue = 4.0f;
    info.text = "Type 4";
    f.onParameterValue (info);

    EXPECT_EQ (f.getTypeDropDown()->getValue(), 4);
    EXPECT_EQ (f.getTypeDropDown()->getValueText(), "Type 4");
    ParameterValueInfo cached;
    // The test sets no channel in the reply. The 1 looked up here is the current channel from the
    // published block state, which the frame adds when it stores the value.
    EXPECT_TRUE (comm.effects.getParameterValue (58, 10, 1, cached)) << "stored for the block's channel";
    EXPECT_EQ (cached.intValue, 4);
}

TEST_F (EffectEditorFrame, ExpertModeHidesTheStandardEditorAndTheSeparator)
{
    publish ({58, 0, 0, 0}, {block (58, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);
    EXPECT_TRUE (f.getSeparatorField()->isVisible());

    f.setExpertMode (true);
    EXPECT_FALSE (f.getStandardEditor()->isVisible());
    EXPECT_FALSE (f.getSeparatorField()->isVisible());
    EXPECT_TRUE (f.getExpertButton()->getToggleState());

    f.setExpertMode (false);
    EXPECT_TRUE (f.getStandardEditor()->isVisible());
    EXPECT_FALSE (f.getExpertButton()->getToggleState());

    // The expert switch performs the view commands.
    host.buttonCommands.clear();
    // Set without a notification, so the handler runs just once, by the direct call below. It
    // reads the toggle state to choose the command: on gives 2606, off gives 2607.
    f.getExpertButton()->setToggleState (true, juce::dontSendNotification);
    f.buttonClicked (f.getExpertButton());
    f.getExpertButton()->setToggleState (false, juce::dontSendNotification);
    f.buttonClicked (f.getExpertButton());
    EXPECT_EQ (host.buttonCommands, (juce::Array<int>{2606, 2607}));
}

TEST_F (EffectEditorFrame, TheMixRoutingPanelNamesTheBlockCommandsActOn)
{
    publish ({58, 0, 0, 0}, {block (58, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);

    f.showMixRouting (true, 1);
    EXPECT_TRUE (f.isMixRoutingShown());
    // While the panel is open no block counts as shown, so the id that commands act on comes from
    // the panel's own context block, set below.
    EXPECT_EQ (f.getShownBlockId(), 0);
    mix->contextBlock = 208;
    EXPECT_EQ (f.getCurrentEffectId(), 208);
    EXPECT_EQ (f.getCurrentPageIndex(), 1);

    // 58 was the block before the panel opened, but the shown id is 0 by now, so selecting it must
    // close the panel and bring the block back.
    f.setEffect (58, true);
    EXPECT_FALSE (f.isMixRoutingShown());
    EXPECT_EQ (f.getCurrentEffectId(), 58);
}

// With no library entry of the shown block's type the list is empty: an arrow key on it
// chooses nothing, so nothing is inserted (and no "not found" warning follows).
TEST_F (EffectEditorFrame, AnArrowOnAnEmptyLibraryListInsertsNothing)
{
    publish ({58, 0, 0, 0}, {block (58, 0, 4)});
    auto& f = makeFrame();
    f.setEffect (58, true);
    auto* library = f.getLibraryDropDown();
    ASSERT_NE (library, nullptr);
    ASSERT_TRUE (library->isVisible());

    // Both directions are tried, since on an empty list each could step to an index that does not
    // exist.
    for (const int code : {juce::KeyPress::downKey, juce::KeyPress::upKey})
    {
        // The key counts as handled even though there is nothing to choose.
        EXPECT_TRUE (library->keyPressed (juce::KeyPress (code)));
        // A choice would only be queued by the key press. Dispatching here lets it reach the
        // frame, so the empty list of inserts below really means that none was made.
        library->dispatchPendingMessages();
    }
    EXPECT_TRUE (host.libraryInserts.isEmpty()) << host.libraryInserts[0];
}
