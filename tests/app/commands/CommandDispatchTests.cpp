// Dispatch: the low 16 bits name the command, the rows carried out here start their jobs,
// the invocation operations, keys shared by two commands, and the command lock.

#include "CommandTestSupport.h"
#include "app/startup/ApplicationContext.h"
#include "link/transport/MidiProcessing.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "support/fakes/ScriptedUiServices.h"

using namespace commandtest;

namespace
{
/** Starts "Query device version"'s bookkeeping as a version reply would, so the name jobs may start. */
void giveVersion (StateManager& manager) { devicetest::setVersion (manager, 21, 1, 0); }
} // namespace

TEST_F (CommandTargetTest, UpperBitsWithoutMeaningRunTheLowCommand)
{
    target.invokeCommand (1611 + (5 << 16));
    auto& job = manager.getJob (DeviceJob::bypassAllBlocks);
    ASSERT_TRUE (job.isRunning());
    EXPECT_EQ (job.argument, 1);

    // A second request leaves the running job and its argument alone.
    job.argument = 7;
    target.invokeCommand (1611);
    EXPECT_EQ (job.argument, 7);

    // Unknown and argument-free ids are accepted and do nothing.
    juce::ApplicationCommandTarget::InvocationInfo info (1999);
    EXPECT_TRUE (target.perform (info));
}

TEST_F (CommandTargetTest, RowsCarriedOutHereReachTheirReceivers)
{
    target.invokeCommand (1404);
    EXPECT_EQ (window.pauseRequests, 0); // no link: nothing to pause

    target.invokeCommand (1401);
    target.invokeCommand (1402);
    EXPECT_EQ (window.sizes, (juce::StringArray{"full", "normal"}));

    target.invokeCommand (1405);
    EXPECT_TRUE (manager.getJob (DeviceJob::queryAllParamDefinitions).isRunning());

    snapshots.insertFirst ("one", "/tmp/one.syx");
    target.invokeCommand (1901);
    EXPECT_EQ (snapshots.size(), 0);

    // Copy to all channels on the Amp (amp only) and on the Cab block.
    StateManager reference{link, config};
    ASSERT_TRUE (reference.copyChannelToAll (58, 1, AmpPart::ampOnly));
    target.invokeCommand (2622);
    auto& job = manager.getJob (DeviceJob::channelCopyToAll);
    ASSERT_TRUE (job.isRunning());
    EXPECT_EQ (job.argument, reference.getJob (DeviceJob::channelCopyToAll).argument);

    StateManager cabReference{link, config};
    ASSERT_TRUE (cabReference.copyChannelToAll (62, 3, AmpPart::withCabinet));
    StateManager other{link, config};
    ZQ3CommandTarget cabTarget{{&other, &config, nullptr, nullptr, nullptr}};
    cabTarget.invokeCommand (2666);
    ASSERT_TRUE (other.getJob (DeviceJob::channelCopyToAll).isRunning());
    EXPECT_EQ (other.getJob (DeviceJob::channelCopyToAll).argument,
               cabReference.getJob (DeviceJob::channelCopyToAll).argument);
}

TEST_F (CommandTargetTest, PauseGoesToTheWindowWhenThereIsALink)
{
    MidiProcessing midi (std::make_shared<VirtualMidiBackend>());
    ZQ3CommandTarget withLink{{&manager, &config, &midi, &snapshots, &commandManager}};
    withLink.invokeCommand (1404);
    EXPECT_EQ (window.pauseRequests, 0); // no window yet
    withLink.setMainWindow (&window);
    withLink.invokeCommand (1404);
    EXPECT_EQ (window.pauseRequests, 1);
}

TEST_F (CommandTargetTest, RefreshPresetNamesOnlyWhileConnected)
{
    giveVersion (manager);
    target.invokeCommand (2605);
    EXPECT_FALSE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
    manager.setConnected (true);
    target.invokeCommand (2605);
    EXPECT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
}

TEST_F (CommandTargetTest, ClearAsksFirstAndCancelLeavesThePreset)
{
    ScriptedUiServices ui;
    manager.setPresetState (4, false);

    ui.answerBool (false);
    target.invokeCommand (1100);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].text, "Are you sure you want to clear the current preset?");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_FALSE (manager.getJob (DeviceJob::clearPreset).isRunning());

    ui.answerBool (true);
    target.invokeCommand (1100);
    EXPECT_TRUE (manager.getJob (DeviceJob::clearPreset).isRunning());

    // Without a device manager nothing is asked.
    ui.clear();
    ZQ3CommandTarget bare{ZQ3CommandTarget::Sources{}};
    bare.invokeCommand (1100);
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (CommandTargetTest, InvocationsCarryTheirArgumentAndEditChecksThePreset)
{
    target.invokeInsertBlock (9);
    target.invokeLibraryInsert (3);
    EXPECT_EQ (target.performed, (juce::Array<int>{2000 + (9 << 16), 2002 + (3 << 16)}));

    target.performed.clear();
    manager.setPresetState (5, false, {66, 0, 0, 0});
    EXPECT_TRUE (target.invokeEditBlock (37));
    EXPECT_TRUE (target.invokeEditBlock (66));
    EXPECT_FALSE (target.invokeEditBlock (70));
    EXPECT_EQ (target.performed, (juce::Array<int>{2004 + (37 << 16), 2004 + (66 << 16)}));

    ZQ3CommandTarget bare{ZQ3CommandTarget::Sources{}};
    EXPECT_TRUE (bare.invokeEditBlock (1));
    EXPECT_FALSE (bare.invokeEditBlock (66));
}

//==============================================================================
// Space and Ctrl+B are each the default of two commands: a key runs the first registered
// one that is enabled.
TEST_F (CommandTargetTest, SharedKeysRunTheirEnabledCommand)
{
    commandManager.registerAllCommandsForTarget (&target);
    commandManager.setFirstCommandTarget (&target);
    commandManager.getKeyMappings()->resetToDefaultMappings();
    auto* keys = commandManager.getKeyMappings();

    manager.setPresetState (5, false, {66, 0, 0, 0});
    manager.setSlotBlock (0, 66, 0, 2);
    panels.shownBlock = 66;
    panels.effectEditor = true;

    const juce::KeyPress space (juce::KeyPress::spaceKey);
    const juce::KeyPress ctrlB ('B', juce::ModifierKeys::commandModifier, 0);

    // On the main screen: Bypass/Engage and the library Save.
    EXPECT_TRUE (keys->keyPressed (space, nullptr));
    EXPECT_TRUE (keys->keyPressed (ctrlB, nullptr));
    EXPECT_EQ (target.performed, (juce::Array<int>{1206, 1700}));

    // With the manager window open (a modal panel) and a browser entry selected: the
    // browser's pair.
    target.performed.clear();
    panels.modal = true;
    panels.managerVisible = true;
    panels.selectedCells = 1;
    EXPECT_TRUE (keys->keyPressed (space, nullptr));
    EXPECT_TRUE (keys->keyPressed (ctrlB, nullptr));
    EXPECT_EQ (target.performed, (juce::Array<int>{2209, 2200}));

    // Nothing selected in the browser: Space has no enabled command.
    target.performed.clear();
    panels.selectedCells = 0;
    EXPECT_FALSE (keys->keyPressed (space, nullptr));
    EXPECT_TRUE (target.performed.isEmpty());
}

//==============================================================================
TEST_F (CommandTargetTest, LockFollowsTheStartAndEndCodesOfTheLockingJobs)
{
    giveVersion (manager);
    manager.setConnected (true);
    ASSERT_TRUE (manager.refreshPresetNames());
    ASSERT_TRUE (manager.queryDeviceVersion());

    struct Step
    {
        int code;
        bool enabledAfter;
    };
    const Step steps[] = {
        {notifyQueryVersionStarted, false}, {notifyQueryVersionEnded, true}, {notifyPresetNamesStarted, false},
        {notifyChangePresetStarted, false}, {notifyPresetNamesEnded, true},  {notifyPresetNamesStarted, false},
        {notifyJobStopped, true},           {notifyChangePresetEnded, true}, {notifyCabinetNamesStarted, false},
        {notifyCabinetNamesEnded, true},
    };
    for (const auto& step : steps)
    {
        deliver (step.code);
        EXPECT_EQ (target.areCommandsEnabled(), step.enabledAfter) << step.code;
        EXPECT_EQ (isEnabled (2605), step.enabledAfter) << step.code;
        EXPECT_TRUE (isEnabled (1404)) << step.code;
    }
}

// A locking job whose end code never comes (it was cancelled, or the device went away)
// must not leave every command disabled.
TEST_F (CommandTargetTest, LockIsLiftedWhenNoLockingJobRunsOrTheDeviceIsGone)
{
    giveVersion (manager);
    manager.setConnected (true);
    ASSERT_TRUE (manager.refreshPresetNames());
    deliver (notifyPresetNamesStarted);
    EXPECT_FALSE (target.areCommandsEnabled());
    EXPECT_FALSE (isEnabled (1100));

    // Disconnected: the lock goes with the device.
    manager.setConnected (false);
    EXPECT_TRUE (target.areCommandsEnabled());
    EXPECT_TRUE (isEnabled (1100));

    // Connected again, locked again, then the job ends without its end code reaching us.
    manager.setConnected (true);
    deliver (notifyPresetNamesStarted);
    EXPECT_FALSE (target.areCommandsEnabled());
    manager.getJob (DeviceJob::refreshPresetNames).finish (OrbStateMachine::resultCancelled);
    EXPECT_TRUE (target.areCommandsEnabled());
    EXPECT_TRUE (isEnabled (1100));
}

TEST_F (CommandTargetTest, VersionEndTakesTheDeviceIdentity)
{
    EXPECT_FALSE (target.getDeviceIdentity().valid);
    giveVersion (manager);
    manager.setConnected (true);
    deliver (notifyQueryVersionEnded);
    EXPECT_TRUE (target.getDeviceIdentity().valid);
    EXPECT_TRUE (target.getDeviceIdentity().connected);
    EXPECT_EQ (target.getDeviceIdentity().version.modelId, 21);
}

// The context's members may go one by one (start-up without them, shutdown): the target
// reads them afresh and does nothing without them.
TEST (CommandTargetOfTheContext, ReadsTheMembersThatAreLeft)
{
    auto context = ApplicationContext::createStandalone();
    auto* target = context->commandTarget;
    ASSERT_NE (target, nullptr);

    context->deviceManager.reset();
    context->snapshotList.reset();
    juce::ApplicationCommandInfo info (1100);
    target->getCommandInfo (1100, info);
    EXPECT_EQ (info.shortName, "Clear Preset");
    ScriptedUiServices ui;
    EXPECT_TRUE (target->invokeCommand (1100));
    EXPECT_TRUE (target->invokeCommand (1901));
    EXPECT_TRUE (ui.getCalls().empty());
    context.reset();
}
