// The manager's jobs end to end against the simulated device: what each leaves on the
// device, and how a job ends when the device or the link fails it.

#include "device/jobs/JobsOnDeviceFixture.h"

using namespace devicetest;

TEST_F (JobsOnDeviceTest, ChangePresetAsksFirstWhenTheCurrentOneIsEdited)
{
    // The cases run in order on the same device. The third starts on preset 13, where the second
    // left it, and expectedPreset serves both as the preset asked for and as the one found
    // afterwards.
    const struct
    {
        const char* name;
        bool edited, answer;
        int expectedPreset;
    } cases[] = {{"not edited", false, false, 12},
                 {"edited, confirmed", true, true, 13},
                 {"edited, cancelled", true, false, 13}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ui.clear();
        notifications.clear();
        device->clearRequestLog();
        // Edits the device's own state, while setPresetState below tells the manager about it. The
        // question depends on what the manager knows, so both have to agree.
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                if (c.edited)
                    s.setValue (58, 3, 1.0f);
            });
        manager.setPresetState (currentPreset(), c.edited);
        // The answer has to be in place before changePreset, which asks during the call and
        // returns false when the user declines.
        if (c.edited)
            ui.answerBool (c.answer);

        const bool started = manager.changePreset (c.expectedPreset, true);
        EXPECT_EQ (started, !c.edited || c.answer);
        // An unedited preset must be left without a question, so the number of calls matters as
        // well as the outcome.
        EXPECT_EQ (ui.getCalls().size(), c.edited ? 1u : 0u);
        if (started)
        {
            ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
            EXPECT_EQ (manager.getJob (DeviceJob::changePreset).getResult(), OrbStateMachine::resultCompleted);
            // The array comparison fixes the order as well as the content: a repeated or
            // additional notification fails it.
            EXPECT_EQ (notifications, (juce::Array<int>{23, 24}));
        }
        else
        {
            // A few ticks give a job that was started in spite of the refusal the chance to send
            // something, which the empty log then rules out.
            for (int i = 0; i < 5; ++i)
                manager.tick (false);
            EXPECT_TRUE (device->getRequestLog().empty());
        }
        EXPECT_EQ (currentPreset(), c.expectedPreset);
        // Changing the preset discards the edit, so the edited flag survives only where the user
        // cancelled.
        EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.isEdited(); }), c.edited && !c.answer);
    }
}

TEST_F (JobsOnDeviceTest, SceneChangeAndSceneName)
{
    ASSERT_TRUE (manager.changeScene (2));
    ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
    EXPECT_EQ (manager.getJob (DeviceJob::changeScene).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getScene(); }), 2);

    // Scene 1 is renamed while scene 2 is active, which shows that the index picks the scene and
    // not the current one.
    ASSERT_TRUE (manager.setSceneName (1, "Lead Boost"));
    ASSERT_TRUE (runToEnd (DeviceJob::setSceneName));
    EXPECT_EQ (manager.getJob (DeviceJob::setSceneName).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[1]; }), "Lead Boost");
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (JobsOnDeviceTest, SaveStoresTheEditBufferAndNamesThePreset)
{
    // The edit makes the buffer differ from the stored preset, so the comparison below can tell
    // whether the edited sound was stored.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 3, 1.0f); });
    const auto edited = device->inspect ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); });
    // The name under which the preset is saved comes from the manager's state and not from
    // savePreset's argument.
    manager.setPresetState (currentPreset(), true, {}, {}, "My Tone");

    ASSERT_TRUE (manager.savePreset (7));
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::savePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.presetImage (7); }), edited);
    EXPECT_FALSE (device->inspect ([] (SimDeviceState& s) { return s.isEdited(); }));
    juce::String name;
    // Asks the manager's own list of names, which has to follow the save without being read from
    // the device again.
    ASSERT_TRUE (manager.getPresetName (7, name));
    EXPECT_EQ (name, "My Tone");
    EXPECT_TRUE (ui.getCalls().empty());
}

// The store may take the device a while: its request waits 10 s, not 3.
TEST_F (JobsOnDeviceTest, SaveWaitsTenSecondsForEachOfThreeAttempts)
{
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop});
    manager.setPresetState (currentPreset(), false, {}, {}, "Never Stored");
    // Preset 7 as stored before the attempts; it must be identical once they have all failed.
    const auto before = device->inspect ([] (SimDeviceState& s) { return s.presetImage (7); });

    ASSERT_TRUE (manager.savePreset (7));
    auto& job = manager.getJob (DeviceJob::savePreset);
    // The clock may move only after the first command has arrived, otherwise the wait would not be
    // measured from the start of the request.
    ASSERT_TRUE (tickUntil (manager, [&] { return countCommands (27) == 1; }));

    // 9 s would be enough for three 3 s time-outs. The ticks after it let the manager act, so a
    // second command here would mean that the short time-out is in use.
    advance (9000);
    for (int i = 0; i < 20; ++i)
        manager.tick (false);
    EXPECT_EQ (countCommands (27), 1);
    EXPECT_TRUE (job.isRunning());

    for (int attempt = 2; attempt <= 3; ++attempt)
    {
        // 9000 + 1100 = 10100 ms is just past the 10 s limit, so the next attempt goes out now and
        // not earlier.
        advance (1100);
        ASSERT_TRUE (tickUntil (manager, [&] { return countCommands (27) == attempt; }));
        advance (9000);
        for (int i = 0; i < 20; ++i)
            manager.tick (false);
        EXPECT_TRUE (job.isRunning());
    }
    // The third attempt runs out here. The job ends instead of sending a fourth command, and the
    // count below stays at 3.
    advance (1100);
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultTimedOut);
    EXPECT_EQ (countCommands (27), 3);
    // Three failed attempts give one message, shown when the job gives up.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_TRUE (ui.getCalls()[0].text.contains ("Save Preset : patch_save"));
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.presetImage (7); }), before);
    juce::String name;
    ASSERT_TRUE (manager.getPresetName (7, name));
    EXPECT_EQ (name, "Preset 7"); // not stored, so not renamed
}

//==============================================================================
namespace
{
// The ways in which a request can fail in the matrix below. The first three are faults of the
// device's answer, the last is the loss of the port itself.
enum class Failure
{
    drop,
    delay,
    errorStatus,
    unplug
};

struct FaultCase
{
    const char* name;
    Failure failure;
    // The result the job must end with, which depends on the kind of failure and not on the job.
    juce::int32 result;
    const char* message; // what the one message says
};

// A dropped reply and one that comes too late look the same to the manager, so they share a result
// and a message. A refusal and a lost port have to be told apart from them.
const FaultCase faultCases[] = {
    {"dropped reply", Failure::drop, OrbStateMachine::resultTimedOut, "Communication time-out"},
    {"reply after the time-out", Failure::delay, OrbStateMachine::resultTimedOut, "Communication time-out"},
    {"non-zero status", Failure::errorStatus, OrbStateMachine::resultFailed, "did not carry out"},
    {"port unplugged", Failure::unplug, OrbStateMachine::resultPortsNotOpen, "Communication lost"},
};

struct FaultJob
{
    const char* name;
    DeviceJob job;
    // The text by which the message names the job and the step that failed.
    const char* stepName;
    // The time one attempt waits, by which the test chooses how far to move the clock.
    juce::uint32 timeoutMs;
};

const FaultJob faultJobs[] = {
    {"change preset", DeviceJob::changePreset, "Change Preset : patch_change", 3000},
    {"save", DeviceJob::savePreset, "Save Preset : patch_save", 10000},
};
} // namespace

// Whatever fails, the job ends with its error, one message names the failure, the
// device is left as it was or as asked, and the manager takes the next job.
TEST_F (JobsOnDeviceTest, FaultMatrixOverChangePresetAndSave)
{
    for (const auto& j : faultJobs)
    {
        // Each of the two jobs meets each of the four faults on the same device, eight rounds in
        // all, so a round has to put right whatever it disturbed before the next one begins.
        for (const auto& f : faultCases)
        {
            SCOPED_TRACE (juce::String (j.name) + ", " + f.name);
            ui.clear();
            device->clearFaults();

            const auto presetBefore = currentPreset();
            const auto storedBefore = device->inspect ([] (SimDeviceState& s) { return s.presetImage (30); });
            // Marked as not edited, so that the preset change is not held up by a question.
            manager.setPresetState (presetBefore, false);

            switch (f.failure)
            {
                case Failure::drop:
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop});
                    break;
                case Failure::delay:
                    // 100 s is longer than three save attempts of 10 s each, so the reply cannot
                    // arrive while the job is still waiting.
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::delay, 100000});
                    break;
                case Failure::errorStatus:
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::errorStatus, 5});
                    break;
                case Failure::unplug:
                    // The reply is dropped here as well, so the request is still open when the
                    // port is pulled further down.
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop});
                    break;
            }

            // An earlier round may have left the device on 30. Choosing 31 in that case keeps the
            // change a real one.
            const int target = presetBefore == 30 ? 31 : 30;
            ASSERT_TRUE (j.job == DeviceJob::changePreset ? manager.changePreset (target, false)
                                                          : manager.savePreset (30));
            auto& job = manager.getJob (j.job);
            if (f.failure == Failure::unplug)
            {
                // Unplugging waits until a request is queued, so the failure strikes a job at work
                // and not one that has yet to begin.
                ASSERT_TRUE (tickUntil (
                    manager, [&] { return manager.getNumQueuedRequests() > 0; }, &notifications));
                device->unplug();
                // As the main window's timer would: the lists are read again, and the link
                // looks at its ports once a second.
                link->refreshPortLists();
                advance (1100);
                // The job is run on only after the link has noticed the loss; otherwise it could
                // end as a time-out instead of with the lost-port result.
                ASSERT_TRUE (waitFor ([&] { return !managerLink.arePortsOpen(); }));
            }
            // One millisecond more than the job's time-out is the smallest step that makes a
            // waiting attempt expire.
            ASSERT_TRUE (runWithClock (j.job, j.timeoutMs + 1));
            EXPECT_EQ (job.getResult(), f.result);

            // One message naming the failure and the job.
            ASSERT_EQ (ui.getCalls().size(), 1u);
            EXPECT_TRUE (ui.getCalls()[0].text.contains (f.message)) << ui.getCalls()[0].text;
            EXPECT_TRUE (ui.getCalls()[0].text.contains (j.stepName)) << ui.getCalls()[0].text;

            // The device: the change either happened or did not; nothing half done.
            const auto presetAfter = currentPreset();
            // A missing reply does not tell whether the command was carried out, so both outcomes
            // are accepted, but no third one.
            if (j.job == DeviceJob::changePreset)
                EXPECT_TRUE (presetAfter == presetBefore || presetAfter == target);
            else
            {
                const auto storedAfter = device->inspect ([] (SimDeviceState& s) { return s.presetImage (30); });
                const auto current =
                    device->inspect ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); });
                // The stored preset must be the old one or the full edit buffer. A mixture of the
                // two would match neither.
                EXPECT_TRUE (storedAfter == storedBefore || storedAfter == current);
            }

            // Still responsive: with the fault gone (and late answers out) the next job runs.
            device->clearFaults();
            if (f.failure == Failure::delay)
            {
                // Moves the clock to the end of the delay so that the late answers come out now
                // and do not reach the follow-up job as if they were its own.
                advance (100000);
                device->waitUntilIdle();
            }
            if (f.failure == Failure::unplug)
            {
                // After an unplugging the port lists have to be read again before connect can find
                // the device.
                device->replug();
                link->refreshPortLists();
                ASSERT_TRUE (connect());
            }
            // Drops the message that the fault was meant to cause, so the later check covers the
            // follow-up job alone.
            ui.clear();
            ASSERT_TRUE (manager.changeScene (1));
            ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
            EXPECT_EQ (manager.getJob (DeviceJob::changeScene).getResult(), OrbStateMachine::resultCompleted);
            EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getScene(); }), 1);
            EXPECT_TRUE (ui.getCalls().empty());
            // Back to scene 0, so that the change to scene 1 in the next round is again a change.
            ASSERT_TRUE (manager.changeScene (0));
            ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
        }
    }
}

//==============================================================================
TEST_F (JobsOnDeviceTest, BypassAndChannelChangesReachTheDevice)
{
    // The manager is told which blocks the preset holds and that block 58 is not bypassed, so that
    // a toggle has a state to start from.
    manager.setPresetState (currentPreset(), false, {58, 70, 0, 0}, {0, 0, 0, 0});
    ASSERT_TRUE (manager.setBlockBypass (58, 2, false)); // toggles the active block off
    ASSERT_TRUE (runToEnd (DeviceJob::bypassBlock));
    // Value 1 of parameter 3 means bypassed.
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getValue (58, 3); }), 1.0f);

    // Three quick choices: the first goes out, the last one follows; the middle one is
    // superseded.
    ASSERT_TRUE (manager.setBlockChannel (58, 1, false));
    ASSERT_TRUE (manager.setBlockChannel (58, 2, false));
    ASSERT_TRUE (manager.setBlockChannel (58, 3, false));
    auto& job = manager.getJob (DeviceJob::setChannel);
    // The log has not been cleared since the bypass, so the 3 is made up of one command for the
    // bypass and two for the channel, the first choice and the last.
    ASSERT_TRUE (tickUntil (
        manager, [&] { return !job.isRunning() && countCommands (1) == 3; }, &notifications));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getChannel (58); }), 3);
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (JobsOnDeviceTest, PresetDumpPastedIntoAnotherPreset)
{
    // The new name travels inside the dump, which makes the pasted preset recognisable in its new
    // place.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (s.getCurrentPreset(), "Dumped"); });
    // The argument also decides which job runs: 2 starts getPresetData, while 3, used in the next
    // test, starts fileSnapshot.
    ASSERT_TRUE (manager.requestPresetDump (2));
    ASSERT_TRUE (runToEnd (DeviceJob::getPresetData));
    EXPECT_EQ (manager.getJob (DeviceJob::getPresetData).getResult(), OrbStateMachine::resultCompleted);
    juce::MemoryBlock dump;
    ASSERT_TRUE (manager.getPresetDump (dump));
    ASSERT_FALSE (dump.isEmpty());

    ASSERT_TRUE (manager.pastePreset (0, 20, &dump));
    // A paste is made of many messages, so it is driven by runTransfer and not by the plain
    // runToEnd.
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::pastePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getPresetName (20); }), "Dumped");
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (JobsOnDeviceTest, APresetDumpTheDeviceRefusesFailsTheJobAndLeavesNoOldDump)
{
    // A first dump that succeeds is needed, so that there is an old one which the failure could
    // leave behind.
    ASSERT_TRUE (manager.requestPresetDump (2));
    ASSERT_TRUE (runToEnd (DeviceJob::getPresetData));
    juce::MemoryBlock dump;
    manager.getPresetDump (dump);
    ASSERT_FALSE (dump.isEmpty());

    device->injectFault (0x03, {SimulatedZQ3::Fault::Kind::errorStatus, 5});
    ASSERT_TRUE (manager.requestPresetDump (3));
    ASSERT_TRUE (runWithClock (DeviceJob::fileSnapshot, 3001));
    const auto result = manager.getJob (DeviceJob::fileSnapshot).getResult();
    // Both endings are accepted, as a refused dump may be reported as a failure or may leave the
    // job waiting until its attempts run out.
    EXPECT_TRUE (result == OrbStateMachine::resultFailed || result == OrbStateMachine::resultTimedOut) << result;
    // The variable still holds the first dump, so this call has to empty it and not just leave it
    // alone when there is nothing to give.
    manager.getPresetDump (dump);
    EXPECT_TRUE (dump.isEmpty());
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_TRUE (ui.getCalls()[0].text.contains ("File Snapshot : patch_dump"));
}

TEST_F (JobsOnDeviceTest, PastingADumpOfAnotherModelChangesNothing)
{
    ASSERT_TRUE (manager.requestPresetDump (2));
    ASSERT_TRUE (runToEnd (DeviceJob::getPresetData));
    juce::MemoryBlock dump;
    manager.getPresetDump (dump);
    ASSERT_GT (dump.getSize(), 5u);
    // Byte 4 carries the model in the SysEx header. The rest of the dump stays valid, so the model
    // is the one reason to refuse it.
    static_cast<juce::uint8*> (dump.getData())[4] = 3; // another model
    const auto before = device->inspect ([] (SimDeviceState& s) { return s.presetImage (20); });

    // The paste is accepted and started; the wrong model comes to light while the job runs, so the
    // failure is in the job's result.
    ASSERT_TRUE (manager.pastePreset (0, 20, &dump));
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::pastePreset).getResult(), OrbStateMachine::resultFailed);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, "Import Preset Error: Unable to convert preset data.");
    // The refusal must come before anything is written, so preset 20 is compared as a whole.
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.presetImage (20); }), before);
}

namespace
{
/** Hands back a dump made earlier, as the converter would build it from an image. */
struct StoredDumpConverter : CabImageConverter
{
    juce::String unpackCabName (const juce::MemoryBlock&) override { return "Imported"; }
    bool buildCabDump7A (const juce::MemoryBlock&, int, juce::uint16, const FirmwareVersionInfo&,
                         const DeviceSystemInfo*, juce::MemoryBlock& out) override
    {
        out = dump;
        return !dump.isEmpty();
    }
    juce::MemoryBlock dump;
};
} // namespace

TEST_F (JobsOnDeviceTest, CabinetExportAndImport)
{
    // This first export leaves a dump in the manager. The second export below must replace it,
    // which the comparison with scratch shows.
    ASSERT_TRUE (manager.exportUserCab (1, 1));
    ASSERT_TRUE (runToEnd (DeviceJob::exportUserCab));
    EXPECT_EQ (manager.getJob (DeviceJob::exportUserCab).getResult(), OrbStateMachine::resultCompleted);
    juce::MemoryBlock scratch;
    manager.getCabDump (scratch);
    EXPECT_FALSE (scratch.isEmpty());

    ASSERT_TRUE (manager.exportUserCab (0, 5));
    ASSERT_TRUE (runToEnd (DeviceJob::exportUserCab));
    StoredDumpConverter converter;
    // The exported dump goes straight into the converter, so the import sends back exactly what
    // the device delivered.
    manager.getCabDump (converter.dump);
    ASSERT_FALSE (converter.dump.isEmpty());
    EXPECT_NE (converter.dump, scratch);

    const auto original = device->inspect ([] (SimDeviceState& s) { return s.getCabinet (5); });
    // Cabinet 5 is overwritten with another one; without that, an import that did nothing would
    // leave the expected cabinet in place.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setCabinet (5, SimDeviceState::makeCabinet ("Other", 64, 9)); });
    ASSERT_NE (device->inspect ([] (SimDeviceState& s) { return s.getCabinet (5); }), original);

    // Has to be set before the import, which turns the image into a dump through it. The manager
    // gets a pointer, so the converter must exist until the job has ended.
    manager.setCabImageConverter (&converter);
    // The image's content does not matter here, because the converter ignores it.
    ASSERT_TRUE (manager.importUserCab (0, 5, juce::MemoryBlock (4096, true)));
    const bool ended = runTransfer (DeviceJob::importUserCab);
    ASSERT_TRUE (ended);
    EXPECT_EQ (manager.getJob (DeviceJob::importUserCab).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getCabinet (5); }), original);
    EXPECT_TRUE (ui.getCalls().empty());
}

// A channel change whose first attempt goes unanswered is sent again, not dropped.
TEST_F (JobsOnDeviceTest, ATimedOutChannelChangeIsSentAgain)
{
    // The last number limits the fault to one command, so the second attempt is answered.
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop, 0, 1});
    ASSERT_TRUE (manager.setBlockChannel (58, 2, false));
    ASSERT_TRUE (runWithClock (DeviceJob::setChannel, 3001));
    EXPECT_EQ (manager.getJob (DeviceJob::setChannel).getResult(), OrbStateMachine::resultCompleted);
    // Exactly two commands: the lost one and its repetition. A retry that succeeds is not worth a
    // message, so the user sees none.
    EXPECT_EQ (countCommands (1), 2);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getChannel (58); }), 2);
    EXPECT_TRUE (ui.getCalls().empty());
}

// The listing job hands its worker's text over and leaves the device where it was.
TEST_F (JobsOnDeviceTest, ListingNamesTakesTheWorkersTextAndReturnsToTheStartingPreset)
{
    // Lets the manager start its own worker threads, which the listing needs in order to produce
    // its text.
    manager.realWorkers = true;
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            // Preset 5 is renamed first and preset 3 selected afterwards, so the listed name
            // belongs to a preset other than the one the device has to return to.
            s.renamePreset (5, "Listed Five");
            s.selectPreset (3);
        });
    manager.setPresetState (3, false);

    ASSERT_TRUE (manager.listPresetAndSceneNames());
    auto& job = manager.getJob (DeviceJob::listPresetAndSceneNames);
    // The listing goes through many presets and may outlast one call of runToEnd, so it is
    // continued for up to ten rounds. The limit makes a stuck job fail the test instead of hanging
    // it.
    for (int i = 0; i < 10 && job.isRunning(); ++i)
        runToEnd (DeviceJob::listPresetAndSceneNames);
    ASSERT_FALSE (job.isRunning());
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    // The colon before and the line break after the name make sure that the name stands complete
    // at the end of its line.
    EXPECT_TRUE (manager.getPresetSceneNames().contains (": Listed Five\n"));
    EXPECT_EQ (currentPreset(), 3);
    EXPECT_TRUE (ui.getCalls().empty());
}

// Copy and paste through the clipboard with the device manager's own workers: the
// pasted preset takes the copied block's values.
TEST_F (JobsOnDeviceTest, ABlockCopiedFromOnePresetIsPastedIntoAnother)
{
    manager.realWorkers = true;
    // A continuous parameter keeps values such as 0.1 and 0.9, where a stepped one could round
    // them. A negative result means that none was found.
    const int parameter = continuousAmpParameter();
    ASSERT_GE (parameter, 0);

    const auto before = device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); });
    // Picks the value farther from the present one: 0.3 becomes 0.9 and 0.7 becomes 0.1, so the
    // edit changes it by at least 0.4.
    device->frontPanelEdit ([&] (SimDeviceState& s) { s.setValue (58, parameter, before < 0.5f ? 0.9f : 0.1f); });
    // Read back from the device instead of reusing the number that was set, because the device may
    // store it slightly rounded.
    const auto copied = device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); });
    manager.setPresetState (currentPreset(), true);

    ASSERT_TRUE (manager.copyBlock (58));
    ASSERT_TRUE (runToEnd (DeviceJob::blockCopy));
    ASSERT_TRUE (manager.hasBlockClipboard());

    device->frontPanelEdit ([] (SimDeviceState& s) { s.selectPreset (4); });
    // The preset was changed on the device's side, so the manager has to be told before it pastes.
    manager.setPresetState (4, false);
    // Preset 4 must hold another value beforehand, or the paste would prove nothing.
    ASSERT_NE (device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); }), copied);

    ASSERT_TRUE (manager.pasteBlock (58));
    ASSERT_TRUE (runTransfer (DeviceJob::blockPaste));
    EXPECT_EQ (manager.getJob (DeviceJob::blockPaste).getResult(), OrbStateMachine::resultCompleted);
    // Block data carries values as 16-bit words, so the pasted one may differ a little by
    // rounding.
    EXPECT_NEAR (device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); }), copied, 1e-3f);
    EXPECT_TRUE (ui.getCalls().empty());
}

// A paste whose block data the device drops or refuses ends as failed with one message,
// and the block keeps either its old values or the pasted ones.
TEST_F (JobsOnDeviceTest, APasteTheDeviceDoesNotTakeFailsItsJob)
{
    manager.realWorkers = true;
    const int parameter = continuousAmpParameter();
    ASSERT_GE (parameter, 0);

    // The copied value is 0.9 and each case sets the target to 0.1, far enough apart to tell
    // afterwards which one the block holds.
    device->frontPanelEdit ([&] (SimDeviceState& s) { s.setValue (58, parameter, 0.9f); });
    manager.setPresetState (currentPreset(), true);
    // One copy serves both cases, so a failed paste must leave the clipboard usable for the next
    // one.
    ASSERT_TRUE (manager.copyBlock (58));
    ASSERT_TRUE (runToEnd (DeviceJob::blockCopy));

    const struct
    {
        const char* name;
        SimulatedZQ3::Fault fault;
    } cases[] = {
        {"dropped block data", {SimulatedZQ3::Fault::Kind::drop}},
        {"refused block data", {SimulatedZQ3::Fault::Kind::errorStatus, 5}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fault of the case before must be gone before the device is prepared again.
        device->clearFaults();
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                s.selectPreset (4);
                s.setValue (58, parameter, 0.1f);
            });
        manager.setPresetState (4, false);
        ui.clear();
        // The fault is tied to the block-data header, so the reads that come before it in the
        // paste still succeed.
        device->injectFault (0x74, c.fault);

        ASSERT_TRUE (manager.pasteBlock (58));
        auto& job = manager.getJob (DeviceJob::blockPaste);
        // Drives the job by hand in place of the manager's timer: pass on the worker's
        // notification, tick, then let the device, the clock and the message loop move on a
        // little.
        ASSERT_TRUE (waitUntil (
            [&]
            {
                collectNotification();
                manager.tick (false);
                // Checked straight after the tick, so the clock does not move again once the job
                // has ended.
                if (!job.isRunning())
                    return true;
                // The device finishes its work before the clock moves, so a slow machine cannot
                // turn an answer that is on its way into a time-out.
                device->waitUntilIdle (10000);
                // Small steps of 20 ms let the sender's pauses between messages pass, and add up
                // to its time-out where no answer comes.
                advance (20);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                return !job.isRunning();
            },
            std::chrono::seconds (60)));
        // Dropped and refused data end alike here, unlike in the fault matrix, where a dropped
        // reply ends as timed out: the worker meets the fault, and the job reports that its worker
        // failed.
        EXPECT_EQ (job.getResult(), OrbStateMachine::resultFailed);
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_TRUE (ui.getCalls()[0].text.contains ("Block Paste")) << ui.getCalls()[0].text;

        const auto after = device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); });
        // Either the old 0.1 or the pasted 0.9 is accepted. A value in between or elsewhere would
        // mean that damaged data had reached the block.
        EXPECT_TRUE (std::abs (after - 0.1f) < 1e-3f || std::abs (after - 0.9f) < 1e-3f) << after;
    }
}
