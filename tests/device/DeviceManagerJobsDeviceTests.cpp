// The manager's jobs end to end against the simulated device: what each leaves on the
// device, and how a job ends when the device or the link fails it.

#include "DeviceManagerOperationTestSupport.h"
#include "device/MidiProcessingLink.h"
#include "link/BlockDataMessages.h"
#include "link/LinkFixture.h"
#include "model/BlockCatalogue.h"
#include "support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace devicetest;

namespace
{
// Puts an operations manager on top of the link and the simulated device of LinkFixture. Tests
// start a job on the manager, drive it with one of the run helpers, and then look at three things:
// the job's result, the messages that reached ui, and the state of the device.
class JobsOnDeviceTest : public LinkFixture
{
protected:
    JobsOnDeviceTest()
    {
        manager.setEffectManager (&effects);
        manager.setModelList();
        DeviceModelRecord record;
        record.modelId = 21;
        manager.addModel (record);
        // Ten names, "Preset 0" to "Preset 9", so that a test can tell a renamed preset from one
        // left alone.
        for (int i = 0; i < 10; ++i)
            effects.addValueString (1, EffectManager::presetNamesParameterId, "Preset " + juce::String (i));
    }

    // The manager works through managerLink, which refers to *link, so it has to go first. Members
    // are destroyed only after this body has run, hence the reset by hand; from then on the
    // reference `manager` must not be used.
    ~JobsOnDeviceTest() override
    {
        managerHolder.reset();
        link.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE (connect());
        // The jobs need a known device, so the version query runs to its end before any test
        // starts.
        ASSERT_TRUE (manager.queryDeviceVersion());
        ASSERT_TRUE (runToEnd (DeviceJob::queryDeviceVersion));
        ASSERT_EQ (manager.getJob (DeviceJob::queryDeviceVersion).getResult(), OrbStateMachine::resultCompleted);
        // What the query itself left behind is cleared, so the tests can compare messages,
        // notifications and request counts with exact values.
        ui.clear();
        notifications.clear();
        device->clearRequestLog();
    }

    // Ticks until the job has stopped, collecting the notifications on the way. True means just
    // that it ended; how it ended is in its result. The manual clock is not moved on here, so a
    // job that must run into a time-out needs runWithClock.
    bool runToEnd (DeviceJob which)
    {
        auto& job = manager.getJob (which);
        return tickUntil (
            manager, [&] { return !job.isRunning(); }, &notifications);
    }

    /** Runs a job that sends through the multi-message sender, whose pace follows the clock. */
    bool runTransfer (DeviceJob which)
    {
        auto& job = manager.getJob (which);
        // 3000 rounds of 2 ms allow the job 6 s of the manual clock. The bound turns a job that
        // hangs into a failed assertion and not into a test that never ends.
        for (int i = 0; i < 3000 && job.isRunning(); ++i)
        {
            // Picked up before each tick, so a notification is noted before the next step can
            // raise another one.
            if (manager.takePendingNotification())
                notifications.add (manager.getNotificationCode());
            manager.tick (false);
            advance (2);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1); // the sender's timer
        }
        return !job.isRunning();
    }

    /** Runs the job, moving the manual clock on by `stepMs` whenever the link waits for a
        reply that has not come; counts the function-1 requests the device received. */
    bool runWithClock (DeviceJob which, juce::uint32 stepMs)
    {
        auto& job = manager.getJob (which);
        for (int i = 0; i < 200 && job.isRunning(); ++i)
        {
            // Lets the device finish what it has received before the ticks, so a reply that is due
            // counts as arrived and is not mistaken for a missing one.
            device->waitUntilIdle();
            for (int k = 0; k < 30 && job.isRunning(); ++k)
            {
                if (manager.takePendingNotification())
                    notifications.add (manager.getNotificationCode());
                manager.tick (false);
                juce::Thread::sleep (1);
            }
            // The clock moves only while a request is still queued after 30 ticks. With a step one
            // millisecond longer than the time-out, 3001 for 3000, each move uses up one attempt;
            // a job that is busy with something else loses no time.
            if (job.isRunning() && manager.getNumQueuedRequests() > 0)
                advance (stepMs);
        }
        return !job.isRunning();
    }

    // Goes through the request log since it was last cleared, which SetUp does. The length is
    // tested before byte 5 is read, and the action is looked at only once the command has been
    // decoded. Requests that a fault drops are in the log too, so attempts can be counted.
    int countCommands (int action)
    {
        int n = 0;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (r.bytes.size() > 5 && r.bytes[5] == 0x01 && SimWire::decodeCommand (r.bytes, c) && c.action == action)
                ++n;
        }
        return n;
    }

    /** A continuous parameter of Amp 1, whose values copy back exactly; -1 when none. */
    static int continuousAmpParameter()
    {
        // The search starts at parameter 10 and takes the first continuous one. Callers must check
        // for -1 before they use the result as an index.
        for (int p = 10; p < 60; ++p)
            if (const auto* def = SimContent::findParameter (58, p); def != nullptr && def->isContinuous())
                return p;
        return -1;
    }

    int currentPreset()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); });
    }

    ScriptedUiServices ui;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    // Can be built here because the base class, with its link, is complete before the first member
    // is.
    MidiProcessingLink managerLink{*link};
    std::unique_ptr<OperationsManager> managerHolder = std::make_unique<OperationsManager> (managerLink, config);
    // Must stay below managerHolder: members are built in the order of their declaration, and this
    // one is bound to what the holder owns.
    OperationsManager& manager = *managerHolder;
    juce::Array<int> notifications;
};
} // namespace

TEST_F (JobsOnDeviceTest, ChangePresetAsksFirstWhenTheCurrentOneIsEdited)
{
    const struct
    {
        const char* name;
        bool edited, answer;
        int expectedPreset;
    } cases[] = {{"not edited", false, false, 12},
                 {"edited, confirmed", true, true, 13},
                 {"edited, cancelled", true, false, 13}};

    // The cases build on one another. The second leaves the device on preset 13, and the third
    // asks for 13 and cancels, so there the proof is the edited flag that survives and the empty
    // request log, not the preset number.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ui.clear();
        notifications.clear();
        device->clearRequestLog();
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                if (c.edited)
                    s.setValue (58, 3, 1.0f);
            });
        // The manager is told about the edit directly and does not have to read it from the
        // device; its question depends on this state.
        manager.setPresetState (currentPreset(), c.edited);
        // An answer is laid out only where a question is expected. The count of calls below then
        // shows that an unedited preset is changed without asking.
        if (c.edited)
            ui.answerBool (c.answer);

        const bool started = manager.changePreset (c.expectedPreset, true);
        EXPECT_EQ (started, !c.edited || c.answer);
        EXPECT_EQ (ui.getCalls().size(), c.edited ? 1u : 0u);
        if (started)
        {
            ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
            EXPECT_EQ (manager.getJob (DeviceJob::changePreset).getResult(), OrbStateMachine::resultCompleted);
            // Exactly these two codes in this order; a repeated or extra notification fails the
            // test too.
            EXPECT_EQ (notifications, (juce::Array<int>{23, 24}));
        }
        else
        {
            // A few ticks give a job that had started in spite of the refusal the chance to send
            // something.
            for (int i = 0; i < 5; ++i)
                manager.tick (false);
            EXPECT_TRUE (device->getRequestLog().empty());
        }
        EXPECT_EQ (currentPreset(), c.expectedPreset);
        // Changing the preset drops the edit, so it is still there only if the user cancelled.
        EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.isEdited(); }), c.edited && !c.answer);
    }
}

TEST_F (JobsOnDeviceTest, SceneChangeAndSceneName)
{
    ASSERT_TRUE (manager.changeScene (2));
    ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
    EXPECT_EQ (manager.getJob (DeviceJob::changeScene).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getScene(); }), 2);

    // The name goes to scene 1 while scene 2 is the current one, so it must follow the number
    // given and not the selection.
    ASSERT_TRUE (manager.setSceneName (1, "Lead Boost"));
    ASSERT_TRUE (runToEnd (DeviceJob::setSceneName));
    EXPECT_EQ (manager.getJob (DeviceJob::setSceneName).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[1]; }), "Lead Boost");
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (JobsOnDeviceTest, SaveStoresTheEditBufferAndNamesThePreset)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 3, 1.0f); });
    // Taken before the save, as the stored preset has to match the edit buffer as it was when the
    // job began.
    const auto edited = device->inspect ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); });
    manager.setPresetState (currentPreset(), true, {}, {}, "My Tone");

    ASSERT_TRUE (manager.savePreset (7));
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::savePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.presetImage (7); }), edited);
    EXPECT_FALSE (device->inspect ([] (SimDeviceState& s) { return s.isEdited(); }));
    juce::String name;
    // The manager's own list must follow the save: entry 7 was "Preset 7" and now has the name
    // handed over with the preset's state.
    ASSERT_TRUE (manager.getPresetName (7, name));
    EXPECT_EQ (name, "My Tone");
    EXPECT_TRUE (ui.getCalls().empty());
}

// The store may take the device a while: its request waits 10 s, not 3.
TEST_F (JobsOnDeviceTest, SaveWaitsTenSecondsForEachOfThreeAttempts)
{
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop});
    manager.setPresetState (currentPreset(), false, {}, {}, "Never Stored");
    const auto before = device->inspect ([] (SimDeviceState& s) { return s.presetImage (7); });

    ASSERT_TRUE (manager.savePreset (7));
    auto& job = manager.getJob (DeviceJob::savePreset);
    // Waits for the first request to reach the device, so that the times below are counted from a
    // request already sent.
    ASSERT_TRUE (tickUntil (manager, [&] { return countCommands (27) == 1; }));

    // 9 s is well past the usual 3 s and still short of 10. A request with the shorter time-out
    // would have been sent again by now and the count would be 2.
    advance (9000);
    for (int i = 0; i < 20; ++i)
        manager.tick (false);
    EXPECT_EQ (countCommands (27), 1);
    EXPECT_TRUE (job.isRunning());

    for (int attempt = 2; attempt <= 3; ++attempt)
    {
        // 9000 + 1100 = 10100 ms since the last request, just past the limit, so the next attempt
        // must come now. After the third, the same step ends the job.
        advance (1100);
        ASSERT_TRUE (tickUntil (manager, [&] { return countCommands (27) == attempt; }));
        advance (9000);
        for (int i = 0; i < 20; ++i)
            manager.tick (false);
        EXPECT_TRUE (job.isRunning());
    }
    advance (1100);
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultTimedOut);
    EXPECT_EQ (countCommands (27), 3);
    // Three attempts fail but the user gets a single message, which names the job and the step.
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
// What goes wrong in a round of the fault matrix. The first three are faults of the simulated
// device; unplug also takes the port away while a request is waiting.
enum class Failure
{
    drop,
    delay,
    errorStatus,
    unplug
};

// A failure together with the result the job must end with and a part of the message that the user
// must see.
struct FaultCase
{
    const char* name;
    Failure failure;
    juce::int32 result;
    const char* message; // what the one message says
};

const FaultCase faultCases[] = {
    {"dropped reply", Failure::drop, OrbStateMachine::resultTimedOut, "Communication time-out"},
    {"reply after the time-out", Failure::delay, OrbStateMachine::resultTimedOut, "Communication time-out"},
    {"non-zero status", Failure::errorStatus, OrbStateMachine::resultFailed, "did not carry out"},
    {"port unplugged", Failure::unplug, OrbStateMachine::resultPortsNotOpen, "Communication lost"},
};

// A job under test. The step name is looked for in the message, and timeoutMs is how long one
// attempt waits, which sets the step of the clock in runWithClock.
struct FaultJob
{
    const char* name;
    DeviceJob job;
    const char* stepName;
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
    // Eight rounds run on the same device and manager without a new start, so anything that a
    // failed job leaves behind shows up in the rounds after it.
    for (const auto& j : faultJobs)
    {
        for (const auto& f : faultCases)
        {
            SCOPED_TRACE (juce::String (j.name) + ", " + f.name);
            ui.clear();
            device->clearFaults();

            // Both the current preset and the stored image of preset 30 are noted, as the checks
            // further down accept the old state or the new one but nothing in between.
            const auto presetBefore = currentPreset();
            const auto storedBefore = device->inspect ([] (SimDeviceState& s) { return s.presetImage (30); });
            manager.setPresetState (presetBefore, false);

            switch (f.failure)
            {
                case Failure::drop:
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop});
                    break;
                case Failure::delay:
                    // The reply is held back for 100000 ms, longer than the three attempts of 10 s
                    // that a save makes, so it arrives only after the job has given up.
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::delay, 100000});
                    break;
                case Failure::errorStatus:
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::errorStatus, 5});
                    break;
                case Failure::unplug:
                    // The request is dropped as well; otherwise the reply could arrive and finish
                    // the job before the port is taken away.
                    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop});
                    break;
            }

            // Must differ from the current preset, or "changed" and "unchanged" would look the
            // same afterwards: on preset 30 the target is 31, elsewhere it is 30.
            const int target = presetBefore == 30 ? 31 : 30;
            ASSERT_TRUE (j.job == DeviceJob::changePreset ? manager.changePreset (target, false)
                                                          : manager.savePreset (30));
            auto& job = manager.getJob (j.job);
            if (f.failure == Failure::unplug)
            {
                // The port goes away only when a request is under way, so that it is a running job
                // which loses its link.
                ASSERT_TRUE (tickUntil (
                    manager, [&] { return manager.getNumQueuedRequests() > 0; }, &notifications));
                device->unplug();
                // As the main window's timer would: the lists are read again, and the link
                // looks at its ports once a second.
                link->refreshPortLists();
                // Takes the clock past the link's one-second check of its ports; the next line
                // waits until the loss has been noticed.
                advance (1100);
                ASSERT_TRUE (waitFor ([&] { return !managerLink.arePortsOpen(); }));
            }
            // One millisecond over the time-out for each step, 3001 or 10001, so each step ends
            // one attempt.
            ASSERT_TRUE (runWithClock (j.job, j.timeoutMs + 1));
            EXPECT_EQ (job.getResult(), f.result);

            // One message naming the failure and the job.
            ASSERT_EQ (ui.getCalls().size(), 1u);
            EXPECT_TRUE (ui.getCalls()[0].text.contains (f.message)) << ui.getCalls()[0].text;
            EXPECT_TRUE (ui.getCalls()[0].text.contains (j.stepName)) << ui.getCalls()[0].text;

            // The device: the change either happened or did not; nothing half done.
            const auto presetAfter = currentPreset();
            if (j.job == DeviceJob::changePreset)
                EXPECT_TRUE (presetAfter == presetBefore || presetAfter == target);
            else
            {
                // The reply can get lost after the device has stored the preset, so the image may
                // be the old one or the edit buffer's. Anything else would be half written.
                const auto storedAfter = device->inspect ([] (SimDeviceState& s) { return s.presetImage (30); });
                const auto current =
                    device->inspect ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); });
                EXPECT_TRUE (storedAfter == storedBefore || storedAfter == current);
            }

            // Still responsive: with the fault gone (and late answers out) the next job runs.
            device->clearFaults();
            if (f.failure == Failure::delay)
            {
                // Moves on until the delayed replies are due and waits until they are out, so that
                // none of them turns up in the middle of the next job.
                advance (100000);
                device->waitUntilIdle();
            }
            if (f.failure == Failure::unplug)
            {
                // After the port is back the lists must be read again before connecting, as the
                // link still works with the ones that lack the device.
                device->replug();
                link->refreshPortLists();
                ASSERT_TRUE (connect());
            }
            ui.clear();
            ASSERT_TRUE (manager.changeScene (1));
            ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
            EXPECT_EQ (manager.getJob (DeviceJob::changeScene).getResult(), OrbStateMachine::resultCompleted);
            EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getScene(); }), 1);
            EXPECT_TRUE (ui.getCalls().empty());
            // Back to scene 0, so that the change to scene 1 in the next round is a real change
            // again.
            ASSERT_TRUE (manager.changeScene (0));
            ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
        }
    }
}

//==============================================================================
TEST_F (JobsOnDeviceTest, BypassAndChannelChangesReachTheDevice)
{
    // Tells the manager which blocks the slots hold, here 58 and 70 with two empty ones. The
    // toggle below starts from this state, so without it there would be nothing to turn round.
    manager.setPresetState (currentPreset(), false, {58, 70, 0, 0}, {0, 0, 0, 0});
    ASSERT_TRUE (manager.setBlockBypass (58, 2, false)); // toggles the active block off
    ASSERT_TRUE (runToEnd (DeviceJob::bypassBlock));
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getValue (58, 3); }), 1.0f);

    // Three quick choices: the first goes out, the last one follows; the middle one is
    // superseded.
    ASSERT_TRUE (manager.setBlockChannel (58, 1, false));
    ASSERT_TRUE (manager.setBlockChannel (58, 2, false));
    ASSERT_TRUE (manager.setBlockChannel (58, 3, false));
    auto& job = manager.getJob (DeviceJob::setChannel);
    // The log holds three commands with action 1: one for the bypass and two for the channels.
    // Waiting for the count as well as for the job matters, as the job may look finished between
    // the first channel and the last.
    ASSERT_TRUE (tickUntil (
        manager, [&] { return !job.isRunning() && countCommands (1) == 3; }, &notifications));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getChannel (58); }), 3);
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (JobsOnDeviceTest, PresetDumpPastedIntoAnotherPreset)
{
    // The name marks the current preset, so that its arrival in preset 20 can be recognised.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (s.getCurrentPreset(), "Dumped"); });
    ASSERT_TRUE (manager.requestPresetDump (2));
    ASSERT_TRUE (runToEnd (DeviceJob::getPresetData));
    EXPECT_EQ (manager.getJob (DeviceJob::getPresetData).getResult(), OrbStateMachine::resultCompleted);
    juce::MemoryBlock dump;
    ASSERT_TRUE (manager.getPresetDump (dump));
    ASSERT_FALSE (dump.isEmpty());

    ASSERT_TRUE (manager.pastePreset (0, 20, &dump));
    // Preset data goes out in many messages through the sender, whose timer needs the message
    // loop; runTransfer runs that loop and moves the clock, which runToEnd does not.
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::pastePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getPresetName (20); }), "Dumped");
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (JobsOnDeviceTest, APresetDumpTheDeviceRefusesFailsTheJobAndLeavesNoOldDump)
{
    ASSERT_TRUE (manager.requestPresetDump (2));
    ASSERT_TRUE (runToEnd (DeviceJob::getPresetData));
    juce::MemoryBlock dump;
    manager.getPresetDump (dump);
    // There has to be an old dump first, or the empty one at the end would prove nothing.
    ASSERT_FALSE (dump.isEmpty());

    device->injectFault (0x03, {SimulatedZQ3::Fault::Kind::errorStatus, 5});
    // Mode 3 runs as the fileSnapshot job, while mode 2 above ran as getPresetData; the result
    // must be read from the right one.
    ASSERT_TRUE (manager.requestPresetDump (3));
    ASSERT_TRUE (runWithClock (DeviceJob::fileSnapshot, 3001));
    const auto result = manager.getJob (DeviceJob::fileSnapshot).getResult();
    EXPECT_TRUE (result == OrbStateMachine::resultFailed || result == OrbStateMachine::resultTimedOut) << result;
    // The earlier dump must not be handed out in place of the one that failed, as it would look
    // like the new answer.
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
    // Byte 4 of the dump holds the model, and the length was checked before it is written. The
    // rest stays as it was, so it is the model that makes the conversion fail.
    static_cast<juce::uint8*> (dump.getData())[4] = 3; // another model
    const auto before = device->inspect ([] (SimDeviceState& s) { return s.presetImage (20); });

    ASSERT_TRUE (manager.pastePreset (0, 20, &dump));
    ASSERT_TRUE (runTransfer (DeviceJob::pastePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::pastePreset).getResult(), OrbStateMachine::resultFailed);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, "Import Preset Error: Unable to convert preset data.");
    // The refusal comes before anything is stored: preset 20 has the same image as before the
    // paste.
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
        // The image and the other arguments are ignored. With no dump stored it reports failure,
        // as a converter does that can make nothing of its input.
        out = dump;
        return !dump.isEmpty();
    }
    juce::MemoryBlock dump;
};
} // namespace

TEST_F (JobsOnDeviceTest, CabinetExportAndImport)
{
    // A first export from another place, kept to compare with: the second one must replace it and
    // not return the same data again.
    ASSERT_TRUE (manager.exportUserCab (1, 1));
    ASSERT_TRUE (runToEnd (DeviceJob::exportUserCab));
    EXPECT_EQ (manager.getJob (DeviceJob::exportUserCab).getResult(), OrbStateMachine::resultCompleted);
    juce::MemoryBlock scratch;
    manager.getCabDump (scratch);
    EXPECT_FALSE (scratch.isEmpty());

    ASSERT_TRUE (manager.exportUserCab (0, 5));
    ASSERT_TRUE (runToEnd (DeviceJob::exportUserCab));
    StoredDumpConverter converter;
    manager.getCabDump (converter.dump);
    ASSERT_FALSE (converter.dump.isEmpty());
    EXPECT_NE (converter.dump, scratch);

    const auto original = device->inspect ([] (SimDeviceState& s) { return s.getCabinet (5); });
    // The cabinet on the device is overwritten between export and import. Without this the import
    // could do nothing and the last comparison would still hold.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setCabinet (5, SimDeviceState::makeCabinet ("Other", 64, 9)); });
    ASSERT_NE (device->inspect ([] (SimDeviceState& s) { return s.getCabinet (5); }), original);

    manager.setCabImageConverter (&converter);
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
    // The last number limits the fault to one request, so the second attempt gets through.
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::drop, 0, 1});
    ASSERT_TRUE (manager.setBlockChannel (58, 2, false));
    ASSERT_TRUE (runWithClock (DeviceJob::setChannel, 3001));
    EXPECT_EQ (manager.getJob (DeviceJob::setChannel).getResult(), OrbStateMachine::resultCompleted);
    // The dropped request was logged too: one lost and one answered make two.
    EXPECT_EQ (countCommands (1), 2);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getChannel (58); }), 2);
    EXPECT_TRUE (ui.getCalls().empty());
}

// The listing job hands its worker's text over and leaves the device where it was.
TEST_F (JobsOnDeviceTest, ListingNamesTakesTheWorkersTextAndReturnsToTheStartingPreset)
{
    manager.realWorkers = true;
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            // The new name exists only on the device, so finding it in the text shows that the
            // worker really read the preset.
            s.renamePreset (5, "Listed Five");
            s.selectPreset (3);
        });
    manager.setPresetState (3, false);

    ASSERT_TRUE (manager.listPresetAndSceneNames());
    auto& job = manager.getJob (DeviceJob::listPresetAndSceneNames);
    // The worker reads many presets and may take longer than a single wait, so the wait is
    // repeated up to ten times before the job counts as stuck.
    for (int i = 0; i < 10 && job.isRunning(); ++i)
        runToEnd (DeviceJob::listPresetAndSceneNames);
    ASSERT_FALSE (job.isRunning());
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_TRUE (manager.getPresetSceneNames().contains (": Listed Five\n"));
    // The job has to select other presets to read them, so it must put the device back on preset 3
    // at the end.
    EXPECT_EQ (currentPreset(), 3);
    EXPECT_TRUE (ui.getCalls().empty());
}

// Copy and paste through the clipboard with the device manager's own workers: the
// pasted preset takes the copied block's values.
TEST_F (JobsOnDeviceTest, ABlockCopiedFromOnePresetIsPastedIntoAnother)
{
    manager.realWorkers = true;
    const int parameter = continuousAmpParameter();
    ASSERT_GE (parameter, 0);

    const auto before = device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); });
    // Picks the end of the range away from the present value, 0.9 for one below 0.5 and 0.1
    // otherwise, so the edit always changes something.
    device->frontPanelEdit ([&] (SimDeviceState& s) { s.setValue (58, parameter, before < 0.5f ? 0.9f : 0.1f); });
    // Read back from the device, so that the comparison uses the value as the device holds it.
    const auto copied = device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); });
    manager.setPresetState (currentPreset(), true);

    ASSERT_TRUE (manager.copyBlock (58));
    ASSERT_TRUE (runToEnd (DeviceJob::blockCopy));
    ASSERT_TRUE (manager.hasBlockClipboard());

    device->frontPanelEdit ([] (SimDeviceState& s) { s.selectPreset (4); });
    manager.setPresetState (4, false);
    // Preset 4 must start with another value, or the paste would seem to work without doing
    // anything.
    ASSERT_NE (device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); }), copied);

    ASSERT_TRUE (manager.pasteBlock (58));
    ASSERT_TRUE (runTransfer (DeviceJob::blockPaste));
    EXPECT_EQ (manager.getJob (DeviceJob::blockPaste).getResult(), OrbStateMachine::resultCompleted);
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

    // 0.9 is what gets copied and 0.1 is what preset 4 holds before each paste, so the value found
    // afterwards tells which of the two is in place.
    device->frontPanelEdit ([&] (SimDeviceState& s) { s.setValue (58, parameter, 0.9f); });
    manager.setPresetState (currentPreset(), true);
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
        device->clearFaults();
        // Each case starts again from preset 4 with 0.1, whatever the one before it left there.
        device->frontPanelEdit ([&] (SimDeviceState& s)
                                {
                                    s.selectPreset (4);
                                    s.setValue (58, parameter, 0.1f);
                                });
        manager.setPresetState (4, false);
        ui.clear();
        // Set after the copy, and on function 0x74 alone, so the other requests of the paste are
        // still answered.
        device->injectFault (0x74, c.fault);

        ASSERT_TRUE (manager.pasteBlock (58));
        auto& job = manager.getJob (DeviceJob::blockPaste);
        // Like runTransfer but with steps of 20 ms: 6000 rounds make 120 s of the manual clock,
        // enough for the time-outs and repeats of a dropped message, where runTransfer stops after
        // 6 s.
        for (int i = 0; i < 6000 && job.isRunning(); ++i)
        {
            if (manager.takePendingNotification())
                notifications.add (manager.getNotificationCode());
            manager.tick (false);
            advance (20);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        ASSERT_FALSE (job.isRunning());
        // Both cases end as failed, the dropped one too: the job does not pass the sender's
        // time-out on as its own.
        EXPECT_EQ (job.getResult(), OrbStateMachine::resultFailed);
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_TRUE (ui.getCalls()[0].text.contains ("Block Paste")) << ui.getCalls()[0].text;

        const auto after = device->inspect ([&] (SimDeviceState& s) { return s.getValue (58, parameter); });
        EXPECT_TRUE (std::abs (after - 0.1f) < 1e-3f || std::abs (after - 0.9f) < 1e-3f) << after;
    }
}

//==============================================================================
// Every job that changes several places of the preset, run with the device manager's own
// workers: what each leaves on the device.
namespace
{
constexpr int reverb = 66;
// Stands in for a channel number where a job is to act on all four.
constexpr int everyChannel = 255;

/** A continuous parameter of the block; -1 when it has none. */
int continuousParameter (int blockId)
{
    for (int p = 10; p < 200; ++p)
        if (const auto* def = SimContent::findParameter (blockId, p); def != nullptr && def->isContinuous())
            return p;
    return -1;
}

// The parameter must exist, as the pointer is not checked; callers pass one that
// continuousParameter has found.
float defaultOf (int blockId, int parameter) { return SimContent::findParameter (blockId, parameter)->defaultValue; }

/** A continuous value the parameter does not hold by default. */
float editedValueOf (int blockId, int parameter) { return defaultOf (blockId, parameter) < 0.5f ? 0.8f : 0.2f; }

/** A value of one channel of the edit buffer, read without selecting the channel. */
float valueIn (SimDeviceState& s, int blockId, int channel, int parameter)
{
    const auto& blocks = s.getEditBuffer().blocks;
    const auto it = blocks.find (blockId);
    // A block without an entry in the edit buffer counts as having its default values, so a test
    // can ask for any block without putting it there first.
    if (it == blocks.end())
        return defaultOf (blockId, parameter);
    return it->second.channels[(size_t)channel][(size_t)parameter];
}

// The device writes to the selected channel, so the channel is switched, the value written and the
// old channel selected again. Without the last step a set-up would move the selection that some
// checks look at.
void setValueIn (SimDeviceState& s, int blockId, int channel, int parameter, float value)
{
    const auto current = s.getChannel (blockId);
    s.setChannel (blockId, channel);
    s.setValue (blockId, parameter, value);
    s.setChannel (blockId, current);
}

// A scene's own values: its record (name and settings), the three groups of four preset
// controller values and its output level.
constexpr int outputBlock = 42;
constexpr int presetController = 206;
// The colour of channel c is parameter 113 + c, so the four channels use 113 to 116.
constexpr int ampColour0 = 113;
// Each group takes 16 parameters, four for each scene. Group 0, scene 0 starts at 64, and the last
// one, group 2, scene 3, k 3, is 64 + 32 + 12 + 3 = 111, just below the amp's colours.
int scenePatchParameter (int group, int scene, int k) { return 64 + 16 * group + 4 * scene + k; }

// Everything that has to travel when a scene is copied or swapped, in a form that can be compared
// in one go. The comparison is exact, with no tolerance for the values.
struct SceneContent
{
    SimWire::Bytes record;
    std::vector<float> values;
    bool operator== (const SceneContent& other) const { return record == other.record && values == other.values; }
};

SceneContent sceneContent (SimDeviceState& s, int scene)
{
    SceneContent c{s.sceneRecord (scene), {}};
    // Twelve controller values, group by group, and then the output level. The order must be the
    // same for each scene, since two scenes are compared position by position.
    for (int group = 0; group < 3; ++group)
        for (int k = 0; k < 4; ++k)
            c.values.push_back (s.getValue (presetController, scenePatchParameter (group, scene, k)));
    c.values.push_back (s.getValue (outputBlock, 24 + scene));
    return c;
}

/** Gives a scene a name, record bytes and values of its own, told apart by `seed`. */
void fillScene (SimDeviceState& s, int scene, const juce::String& name, int seed)
{
    SimWire::Bytes record;
    SimWire::putText (record, name, 32, 0);
    // The name fills the first 32 bytes, and the rest up to the full record size depends on the
    // seed, kept below 0x80. With seed 3 byte 32 is 21 + 32 = 53, with seed 13 it is 123.
    for (int i = 32; i < SimDeviceState::sceneRecordSize; ++i)
        record.push_back (static_cast<std::uint8_t> ((seed * 7 + i) & 0x7F));
    s.writeSceneRecord (scene, record);

    auto set = [&] (int block, int parameter, int n)
    {
        const auto* def = SimContent::findParameter (block, parameter);
        ASSERT_NE (def, nullptr);
        // At least 1, as it is used as a divisor just below and a parameter may have a range
        // smaller than one step.
        const auto range = juce::jmax (1, static_cast<int> (def->maximum - def->minimum));
        // A continuous parameter gets 0.1 to 0.9, for example n = 13 gives 13 % 9 + 1 = 5 and so
        // 0.5. A stepped one gets a value above its minimum, so that it does not look untouched.
        s.setValue (block, parameter,
                    def->isContinuous() ? static_cast<float> (n % 9 + 1) / 10.0f
                                        : def->minimum + static_cast<float> (n % range + 1));
    };
    for (int group = 0; group < 3; ++group)
        for (int k = 0; k < 4; ++k)
            set (presetController, scenePatchParameter (group, scene, k), seed + 4 * group + k);
    set (outputBlock, 24 + scene, seed);
}

// One job of the long test below. The loop calls setUp, start and check in that order; they share
// what they remember through variables of the test that they capture by reference, so a case must
// not outlive the test.
struct JobCase
{
    const char* name;
    DeviceJob job;
    std::function<void()> setUp; // runs on a freshly selected preset
    std::function<bool()> start;
    std::function<void()> check;
};
} // namespace

TEST_F (JobsOnDeviceTest, EveryJobLeavesTheDeviceAsAsked)
{
    manager.realWorkers = true;
    const int p = continuousParameter (reverb);
    const int ampP = continuousParameter (SimDeviceState::ampBlock);
    const int cabP = continuousParameter (SimDeviceState::cabinetBlock);
    ASSERT_GE (p, 0);
    ASSERT_GE (ampP, 0);
    ASSERT_GE (cabP, 0);
    // x lies at least 0.3 away from the default, so edited and reset values cannot be confused
    // within the tolerance of 1e-3.
    const float x = editedValueOf (reverb, p), y = x < 0.5f ? 0.7f : 0.3f;
    constexpr int amp = SimDeviceState::ampBlock, cab = SimDeviceState::cabinetBlock;

    // What a set-up remembers for its check.
    int preset = 0;
    // The blocks in the four slots as they were before the set-up; the checks work out the new
    // order from them.
    std::array<int, 4> slots{};
    std::vector<SceneContent> scenes;
    float global60 = 0;

    auto onDevice = [this] (auto&& f) { return device->inspect (f); };
    auto edit = [this] (const SimulatedZQ3::Edit& e) { device->frontPanelEdit (e); };
    auto near = [] (float a, float b) { return std::abs (a - b) < 1e-3f; };
    auto run = [this] (DeviceJob which) { return runTransfer (which); };
    // Gives the four scenes different content, with names "Scene W" to "Scene Z" and seeds 3, 13,
    // 23 and 33, and then remembers what the device holds. The list is cleared first because
    // several cases use it.
    auto fillScenes = [&]
    {
        edit (
            [&] (SimDeviceState& s)
            {
                for (int sc = 0; sc < 4; ++sc)
                    fillScene (s, sc, "Scene " + juce::String::charToString ('W' + sc), 10 * sc + 3);
            });
        scenes.clear();
        for (int sc = 0; sc < 4; ++sc)
            scenes.push_back (onDevice ([&] (SimDeviceState& s) { return sceneContent (s, sc); }));
        // If these two were equal, copying or swapping them could not be seen.
        ASSERT_NE (scenes[1], scenes[2]);
    };
    auto sceneNow = [&] (int sc) { return onDevice ([&] (SimDeviceState& s) { return sceneContent (s, sc); }); };
    // The amp's channel colours, one value per channel in the preset controller.
    std::array<float, 4> colours{};
    auto setAmpColours = [&] (SimDeviceState& s)
    {
        for (int c = 0; c < 4; ++c)
        {
            const auto* def = SimContent::findParameter (presetController, ampColour0 + c);
            // The parameter may be continuous or stepped. The first kind gets 0.2 to 0.8, the
            // second counts up from the minimum and is held at the maximum so that the value stays
            // valid.
            colours[(size_t)c] = def->isContinuous()
                                     ? 0.2f * static_cast<float> (c + 1)
                                     : juce::jmin (def->maximum, def->minimum + static_cast<float> (c + 1));
            s.setValue (presetController, ampColour0 + c, colours[(size_t)c]);
        }
    };
    auto ampColour = [&] (int c)
    { return onDevice ([&] (SimDeviceState& s) { return s.getValue (presetController, ampColour0 + c); }); };
    auto sceneOnDevice = [&] { return onDevice ([] (SimDeviceState& s) { return s.getScene(); }); };
    auto ampIn = [&] (int channel)
    { return onDevice ([&] (SimDeviceState& s) { return valueIn (s, amp, channel, ampP); }); };
    auto cabIn = [&] (int channel)
    { return onDevice ([&] (SimDeviceState& s) { return valueIn (s, cab, channel, cabP); }); };
    // One channel of the amp and of its cabinet edited, and every channel its own colour.
    auto editAmpChannel = [&] (int channel)
    {
        edit (
            [&] (SimDeviceState& s)
            {
                setValueIn (s, amp, channel, ampP, editedValueOf (amp, ampP));
                setValueIn (s, cab, channel, cabP, editedValueOf (cab, cabP));
                setAmpColours (s);
            });
    };
    auto reverbIn = [&] (int channel)
    { return onDevice ([&] (SimDeviceState& s) { return valueIn (s, reverb, channel, p); }); };

    // The target scenes are given as a bit mask: 1 << 3 is scene 3 alone, and 0b1100 is scenes 2
    // and 3. The lambdas read preset, slots and scenes when they are called, not now, so the loop
    // below can fill these in for each case.
    const JobCase cases[] = {
        {"copy scene 1 to scene 3", DeviceJob::copyScene, fillScenes, [&] { return manager.copyScene (1, 1 << 3); },
         [&]
         {
             // The target must match the source in everything: name, record, controller values and
             // level. The other three scenes, the source among them, stay as they were.
             EXPECT_EQ (sceneNow (3), scenes[1]);
             for (int sc : {0, 1, 2})
                 EXPECT_EQ (sceneNow (sc), scenes[(size_t)sc]) << sc;
         }},
        {"copy scene 1 to the end", DeviceJob::copyScene, fillScenes, [&] { return manager.copyScene (1, 0b1100); },
         [&]
         {
             EXPECT_EQ (sceneNow (2), scenes[1]);
             EXPECT_EQ (sceneNow (3), scenes[1]);
             EXPECT_EQ (sceneNow (0), scenes[0]);
         }},
        {"swap scenes 1 and 2", DeviceJob::swapScenes, fillScenes, [&] { return manager.swapScenes (1, 2); },
         [&]
         {
             // Each scene is compared with the remembered content of the other; a swap without a
             // buffer would leave the same content in both.
             EXPECT_EQ (sceneNow (1), scenes[2]);
             EXPECT_EQ (sceneNow (2), scenes[1]);
             EXPECT_EQ (sceneNow (0), scenes[0]);
             EXPECT_EQ (sceneNow (3), scenes[3]);
         }},
        {"move the block of slot 0 to slot 2", DeviceJob::blockMove, [] {}, [&] { return manager.moveBlock (1, 0, 2); },
         [&]
         {
             // A move closes the gap: the block of slot 0 goes to slot 2, the blocks of slots 1
             // and 2 each step one to the left, and slot 3 is not touched.
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; }),
                        (std::array<int, 4>{slots[1], slots[2], slots[0], slots[3]}));
         }},
        {"copy the block of slot 2 to slot 3", DeviceJob::blockMove, [] {}, [&] { return manager.moveBlock (0, 2, 3); },
         [&]
         {
             // A block sits in one slot only: the device trades it with the target's block.
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; }),
                        (std::array<int, 4>{slots[0], slots[1], slots[3], slots[2]}));
         }},
        {"set the amp's channel in all scenes", DeviceJob::setChannelAllScenes,
         [&] { edit ([] (SimDeviceState& s) { s.selectScene (1); }); },
         [&] { return manager.setBlockChannel (amp, 2, true); },
         [&]
         {
             // The cabinet has to follow the amp's channel in each scene, although only the amp
             // was named.
             for (int sc = 0; sc < 4; ++sc)
             {
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getChannelInScene (amp, sc); }), 2) << sc;
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getChannelInScene (cab, sc); }), 2) << sc;
             }
             // The job may go through the scenes to do its work, so it must return to scene 1,
             // which the set-up selected.
             EXPECT_EQ (sceneOnDevice(), 1);
         }},
        {"bypass a block in all scenes", DeviceJob::bypassAllScenes,
         [&] { edit ([] (SimDeviceState& s) { s.selectScene (2); }); },
         [&] { return manager.setBlockBypass (reverb, 1, true); },
         [&]
         {
             for (int sc = 0; sc < 4; ++sc)
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (reverb, sc); }), 1.0f) << sc;
             EXPECT_EQ (sceneOnDevice(), 2);
         }},
        {"bypass every block of the scene", DeviceJob::bypassAllBlocks,
         [&] { edit ([] (SimDeviceState& s) { s.selectScene (1); }); },
         [&] { return manager.setBlockBypass (-1, 1, false); },
         [&]
         {
             for (int id : slots)
             {
                 // Empty slots and blocks without a bypass for each scene are left out. For the
                 // others scene 1 is bypassed and scene 0 is still active, so the job kept to the
                 // scene it was given.
                 if (id == 0 || !SimDeviceState::isSceneBypass (id, 3))
                     continue;
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (id, 1); }), 1.0f) << id;
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (id, 0); }), 0.0f) << id;
             }
         }},
        {"reset the current channel", DeviceJob::resetChannel,
         [&]
         {
             edit (
                 [&] (SimDeviceState& s)
                 {
                     // Two channels are edited but only channel 1 is reset; channel 2 shows that
                     // the job does not reach further than asked.
                     setValueIn (s, reverb, 1, p, x);
                     setValueIn (s, reverb, 2, p, x);
                     s.setChannel (reverb, 1);
                 });
         },
         [&] { return manager.resetBlockChannel (reverb, 1, 0); },
         [&]
         {
             EXPECT_EQ (reverbIn (1), defaultOf (reverb, p));
             EXPECT_EQ (reverbIn (2), x);
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getChannel (reverb); }), 1);
         }},
        {"reset every channel", DeviceJob::resetChannel,
         [&]
         {
             edit (
                 [&] (SimDeviceState& s)
                 {
                     for (int c = 0; c < 4; ++c)
                         setValueIn (s, reverb, c, p, x);
                     // Selected so that the check can see that the job, which works through four
                     // channels, ends on the one it started from.
                     s.setChannel (reverb, 1);
                 });
         },
         [&] { return manager.resetBlockChannel (reverb, everyChannel, 0); },
         [&]
         {
             for (int c = 0; c < 4; ++c)
                 EXPECT_EQ (reverbIn (c), defaultOf (reverb, p)) << c;
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getChannel (reverb); }), 1);
         }},
        {"reset the amp keeping its cabinet", DeviceJob::resetChannel,
         [&]
         {
             editAmpChannel (1);
             edit ([] (SimDeviceState& s) { s.setChannel (amp, 1); });
         },
         [&] { return manager.resetBlockChannel (amp, 1, 1); },
         [&]
         {
             // The last argument of 1 keeps the cabinet: the amp goes back to its default while
             // the cabinet's edit on the same channel stays.
             EXPECT_EQ (ampIn (1), defaultOf (amp, ampP));
             EXPECT_TRUE (near (cabIn (1), editedValueOf (cab, cabP)));
         }},
        {"revert the preset", DeviceJob::revertPreset,
         [&]
         {
             edit (
                 [&] (SimDeviceState& s)
                 {
                     // Parameter 60 of block 1 does not belong to the preset, so reverting must
                     // leave it alone. It is changed next to the reverb to tell the two kinds
                     // apart.
                     const auto* def = SimContent::findParameter (1, 60);
                     s.setValue (1, 60, def->isContinuous() ? 1.0f : def->maximum);
                     s.setValue (reverb, p, x);
                 });
             global60 = onDevice ([] (SimDeviceState& s) { return s.getValue (1, 60); });
             // Had the value stayed at zero, the check could not tell a kept setting from a lost
             // one.
             ASSERT_NE (global60, 0.0f);
             // Replaces the unedited state that the loop has set, since here the preset really has
             // something to revert.
             manager.setPresetState (preset, true);
         },
         [&] { return manager.revertPreset(); },
         [&]
         {
             EXPECT_EQ (reverbIn (0), defaultOf (reverb, p));
             EXPECT_FALSE (onDevice ([] (SimDeviceState& s) { return s.isEdited(); }));
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getValue (1, 60); }), global60);
         }},
        {"clear the preset", DeviceJob::clearPreset, [] {}, [&] { return manager.clearPreset(); },
         [&]
         {
             EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getPresetName (preset); }), "<EMPTY>");
             // An empty preset has no scene names and no blocks in its slots, besides the name
             // "<EMPTY>".
             for (int sc = 0; sc < 4; ++sc)
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[(size_t)sc]; }),
                            juce::String())
                     << sc;
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; }),
                        (std::array<int, 4>{}));
         }},
        {"copy the amp's channel B with its cabinet and paste it into channel D", DeviceJob::channelPaste,
         [&] { editAmpChannel (1); },
         [&]
         {
             // The copy is a job of its own and has to be finished before the paste can start. If
             // it fails, false makes the loop stop this case as not started.
             if (!manager.copyChannel (amp, 1, 0) || !run (DeviceJob::channelCopy))
                 return false;
             EXPECT_EQ (manager.getJob (DeviceJob::channelCopy).getResult(), OrbStateMachine::resultCompleted);
             EXPECT_TRUE (manager.channelClipboardHasCab());
             return manager.pasteChannel (amp, 3);
         },
         [&]
         {
             EXPECT_TRUE (near (ampIn (3), editedValueOf (amp, ampP)));
             EXPECT_TRUE (near (cabIn (3), editedValueOf (cab, cabP)));
             // Channel 2 lies between source and target and was never edited; it must keep its
             // values and its own colour, while channel 3 takes the colour of channel 1.
             EXPECT_EQ (ampIn (2), defaultOf (amp, ampP));
             EXPECT_EQ (ampColour (3), colours[1]);
             EXPECT_EQ (ampColour (2), colours[2]);
         }},
        {"copy a channel to all", DeviceJob::channelCopyToAll,
         [&] { edit ([&] (SimDeviceState& s) { setValueIn (s, reverb, 1, p, x); }); },
         [&] { return manager.copyChannelToAll (reverb, 1, 0); },
         [&]
         {
             for (int c = 0; c < 4; ++c)
                 EXPECT_TRUE (near (reverbIn (c), x)) << c;
         }},
        {"copy a channel to another", DeviceJob::copyChannelTo,
         [&] { edit ([&] (SimDeviceState& s) { setValueIn (s, reverb, 1, p, x); }); },
         [&] { return manager.copyChannelTo (reverb, 1, 2, 0); },
         [&]
         {
             EXPECT_TRUE (near (reverbIn (2), x));
             EXPECT_TRUE (near (reverbIn (1), x));
             // Channel 3 was not named as a target and still has its default, which tells this job
             // from the one that copies to all.
             EXPECT_EQ (reverbIn (3), defaultOf (reverb, p));
         }},
        {"swap two channels of the amp", DeviceJob::swapChannels, [&] { editAmpChannel (0); },
         [&] { return manager.swapChannels (amp, 0, 2, 0); },
         [&]
         {
             // Channel 0 was edited and channel 2 was not, so after the swap the edit sits in 2
             // and the defaults in 0. The cabinet and the colours have to change places along with
             // the amp.
             EXPECT_TRUE (near (ampIn (2), editedValueOf (amp, ampP)));
             EXPECT_TRUE (near (cabIn (2), editedValueOf (cab, cabP)));
             EXPECT_TRUE (near (ampIn (0), defaultOf (amp, ampP)));
             EXPECT_TRUE (near (cabIn (0), defaultOf (cab, cabP)));
             EXPECT_EQ (ampColour (0), colours[2]);
             EXPECT_EQ (ampColour (2), colours[0]);
         }},
        {"read one block for the library", DeviceJob::libraryQueryOne,
         [&] { edit ([&] (SimDeviceState& s) { setValueIn (s, reverb, 0, p, x); }); },
         [&] { return manager.saveBlockToLibrary (reverb); },
         [&]
         {
             juce::OwnedArray<LibraryBlock> blocks;
             manager.copyLibraryBlocks (blocks);
             ASSERT_EQ (blocks.size(), 1);
             EXPECT_EQ (blocks[0]->sourceEffectId, reverb);
             ASSERT_GE (blocks[0]->getNumDataChunks(), 1);
             BlockData data;
             // The stored chunk has to be readable again as block data, not merely present.
             ASSERT_TRUE (parseBlockDataBlob (*blocks[0]->dataChunks[0], data));
             EXPECT_EQ (data.blockId, reverb);
             // Checked before the value is read, as the list may be shorter than the parameter's
             // number.
             ASSERT_GT (data.values.size(), p);
             // Values are stored as whole ten-thousandths, so 0.8 is expected as 8000 and 0.2 as
             // 2000.
             EXPECT_EQ (data.values[p], juce::roundToInt (x * 10000.0f));
         }},
        {"read every block of the preset for the library", DeviceJob::libraryQueryAll, [] {},
         [&] { return manager.saveBlockToLibrary (0); },
         [&]
         {
             juce::OwnedArray<LibraryBlock> blocks;
             manager.copyLibraryBlocks (blocks);
             juce::Array<int> read, expected;
             for (const auto* b : blocks)
                 read.add (b->sourceEffectId);
             // The blocks must come in the order of their slots, with the empty ones left out and
             // the controller block added at the end.
             for (int id : slots)
                 if (id != 0)
                     expected.add (id);
             expected.add (ID_CONTROL);
             EXPECT_EQ (read, expected);
             for (const auto* b : blocks)
                 EXPECT_GE (b->getNumDataChunks(), 1) << b->sourceEffectId;
         }},
    };

    // Each case gets a preset of its own, from 20 upwards, so that what one case leaves in the
    // edit buffer or stores does not reach the next.
    int next = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        preset = next++;
        edit ([&] (SimDeviceState& s) { s.selectPreset (preset); });
        // Read before the set-up runs, because the checks of the slot jobs start from this order.
        slots = onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
        manager.setPresetState (preset, false);
        c.setUp();
        // Cleared after the set-up, so that the messages counted below come from the job alone.
        ui.clear();

        ASSERT_TRUE (c.start());
        // All cases go through runTransfer: some jobs send through the timed sender, and the
        // others do not mind the clock moving.
        ASSERT_TRUE (run (c.job));
        EXPECT_EQ (manager.getJob (c.job).getResult(), OrbStateMachine::resultCompleted);
        EXPECT_TRUE (ui.getCalls().empty()) << (ui.getCalls().empty() ? juce::String() : ui.getCalls()[0].text);
        c.check();
    }
}

// The batch steps through the listed presets, stores each with the parameter set, and
// leaves the device on the preset and scene it started on.
TEST_F (JobsOnDeviceTest, BatchSetChangesEveryListedPresetAndReturnsToTheStart)
{
    manager.realWorkers = true;
    const int p = continuousParameter (reverb);
    ASSERT_GE (p, 0);
    const float x = editedValueOf (reverb, p);
    // Preset 3 with scene 2 is neither a listed preset nor the first scene, so a job that just
    // ends on its last preset or on scene 0 is noticed.
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.selectPreset (3);
            s.selectScene (2);
        });
    manager.setPresetState (3, false);

    ZQ3DeviceManager::BatchDescription description{};
    juce::uint32 bits = 0;
    // The value travels as the bit pattern of the float; memcpy gets at it without reading the
    // float through a pointer of another type.
    std::memcpy (&bits, &x, 4);
    const juce::uint32 fields[] = {static_cast<juce::uint32> (reverb), static_cast<juce::uint32> (p), 1};
    // Twelve bytes, low byte first: two for the block, two for the parameter, four for the 1 and
    // four for the float. Block 66 becomes 42 00, and a value of 0.8 has the bits 0x3F4CCCCD and
    // becomes CD CC 4C 3F. The rest of the description stays zero from its initialisation.
    description[0] = static_cast<juce::uint8> (fields[0]);
    description[1] = static_cast<juce::uint8> (fields[0] >> 8);
    description[2] = static_cast<juce::uint8> (fields[1]);
    description[3] = static_cast<juce::uint8> (fields[1] >> 8);
    for (int i = 0; i < 4; ++i)
    {
        description[(size_t)(4 + i)] = static_cast<juce::uint8> (fields[2] >> (8 * i));
        description[(size_t)(8 + i)] = static_cast<juce::uint8> (bits >> (8 * i));
    }

    ASSERT_TRUE (manager.batchSetParameter ({6, 7}, -1, description));
    ASSERT_TRUE (runTransfer (DeviceJob::batchSetParameter));
    EXPECT_EQ (manager.getJob (DeviceJob::batchSetParameter).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (currentPreset(), 3);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getScene(); }), 2);

    for (int stored : {6, 7})
    {
        // Selecting the preset loads it from the device's store, so the values read next were
        // really saved and are not left over in the edit buffer.
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.selectPreset (stored); });
        // All four channels must hold the new value, not just the one that happened to be
        // selected.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR (device->inspect ([&] (SimDeviceState& s) { return valueIn (s, reverb, c, p); }), x, 1e-3f)
                << stored << ", channel " << c;
    }
}
