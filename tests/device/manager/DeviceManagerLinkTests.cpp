// The manager's requests over the real link to the simulated device.

#include "DeviceManagerTestSupport.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "link/LinkFixture.h"
#include "link/messages/PresetDumpMessages.h"
#include "support/fakes/ScriptedUiServices.h"

namespace
{
// Runs the device manager against a simulated device over a real link, where answers take time and
// the manager has to be ticked before their results show. Tests connect first, then post requests
// that reach the link through managerLink. Ticking until a condition holds lets the manager work
// through the answers, and its getters then show what was stored. One test posts its requests
// directly, the other has the steps of a job post them.
class ManagerLinkTest : public LinkFixture
{
protected:
    ManagerLinkTest() { manager.setEffectManager (&effects); }
    ~ManagerLinkTest() override
    {
        // The manager hands back its requests to the link as it goes: it goes first.
        managerHolder.reset();
        // Members are destroyed after this body, so config, effects and managerLink still exist
        // while the link shuts down.
        link.reset();
    }

    /** Ticks as the main window does until the condition holds, waiting briefly for the link. */
    bool tickUntil (const std::function<bool()>& condition)
    {
        return waitUntil (
            [&]
            {
                // The condition is checked after the tick, so it sees what that same tick has
                // handled.
                manager.takePendingNotification();
                manager.tick (false);
                return condition();
            });
    }

    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    MidiProcessingLink managerLink{*link};
    std::unique_ptr<ZQ3DeviceManager> managerHolder = std::make_unique<ZQ3DeviceManager> (managerLink, config);
    // Members are initialised in declaration order: managerLink has to exist before the manager is
    // built on it, and the holder before this reference binds to its object.
    ZQ3DeviceManager& manager = *managerHolder;
};
} // namespace

TEST_F (ManagerLinkTest, IdentityAndAPresetDumpFromTheDevice)
{
    ASSERT_TRUE (connect());

    juce::MidiMessage probe, version, info;
    ASSERT_TRUE (buildProbeMessage (probe));
    ASSERT_TRUE (buildVersionQuery (version, 21));
    ASSERT_TRUE (buildSystemInfoQuery (info, 21));
    ASSERT_NE (manager.postRequest (probe, 10000), nullptr);
    ASSERT_NE (manager.postRequest (version, 3000), nullptr);
    ASSERT_NE (manager.postRequest (info, 3000), nullptr);

    auto presetRequest = std::make_unique<SysExTransaction> (3000u);
    ASSERT_TRUE (buildPresetRequest (*presetRequest, {0, 3, 0}, 21));
    ASSERT_NE (manager.postTransaction (std::move (presetRequest)), nullptr);

    // An empty queue shows only that nothing is outstanding, not that the answers were good, so
    // the stored results are checked one by one below.
    ASSERT_TRUE (tickUntil ([&] { return manager.getNumQueuedRequests() == 0; }));

    EXPECT_TRUE (manager.isModelKnown());
    EXPECT_EQ (manager.getAnsweredModel(), 21);
    FirmwareVersionInfo firmware;
    ASSERT_TRUE (manager.getVersionInfo (firmware, true));
    EXPECT_EQ (firmware.modelId, 21);
    DeviceSystemInfo system;
    ASSERT_TRUE (manager.getSystemInfo (system));
    EXPECT_GT (system.presetCount, 0);

    juce::MemoryBlock dump;
    ASSERT_TRUE (manager.getPresetDump (dump));
    ASSERT_GT (dump.getSize(), 6u);
    EXPECT_TRUE (manager.isCompatibleSysEx (dump));
    EXPECT_TRUE (manager.setPresetDumpNumber (0, 5, dump));
}

// A job whose steps post through the manager: each step sees what the handler of the
// step before it stored.
TEST_F (ManagerLinkTest, AJobReadsTheVersionThenTheSystemInformation)
{
    ScriptedUiServices ui;
    ASSERT_TRUE (connect());

    // Starts false, so the test also fails if the system information step is not run at all. The
    // step writes it by reference, so it has to outlive the job.
    bool versionSeenBySysInfoStep = false;
    manager.setStepAction (stepQueryDeviceVersion,
                           [&] (DeviceMgrStateMachine&)
                           {
                               juce::MidiMessage m;
                               buildVersionQuery (m, 21);
                               manager.postStepRequest (m, 3000);
                           });
    manager.setStepAction (stepQuerySysInfo,
                           [&] (DeviceMgrStateMachine&)
                           {
                               FirmwareVersionInfo firmware;
                               // Read before this step posts anything, so it can be true only if
                               // the version answer was already stored when the step began.
                               versionSeenBySysInfoStep = manager.getVersionInfo (firmware, false);
                               juce::MidiMessage m;
                               buildSystemInfoQuery (m, 21);
                               manager.postStepRequest (m, 3000);
                           });

    auto& job = manager.getJob (DeviceJob::queryDeviceVersion);
    ASSERT_TRUE (manager.queryDeviceVersion());
    ASSERT_TRUE (tickUntil ([&] { return !job.isRunning(); }));

    // A job that failed has also stopped running, so the end of the wait does not prove success.
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_TRUE (versionSeenBySysInfoStep);
    DeviceSystemInfo system;
    EXPECT_TRUE (manager.getSystemInfo (system));
    EXPECT_EQ (manager.getNumQueuedRequests(), 0);
}
