// The job that identifies the device: against a scripted link for its time-out rules, and
// end to end against the simulated device.

#include "DeviceManagerTestSupport.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "link/LinkFixture.h"
#include "link/LinkTestHelpers.h"
#include "link/transport/DeviceLock.h"
#include "platform/Clock.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

using namespace linktest;
using namespace devicetest;

namespace
{
/** What the scripted device does with one request: answer it or let it time out. */
using Responder = std::function<std::vector<juce::MidiMessage> (int function, int model, bool& answered)>;

// Checks the job that identifies the device in two settings. Over a fake link, runJob ticks the
// manager, notes each posted request here and asks a responder whether to complete it or let it
// time out, while a manual clock moves on. Over a real link, the same job runs against the
// simulated device and the device's request log is compared. In both, the effect manager and the
// model list are set up before the job starts.
struct Posted
{
    int function;
    int model;
};

class QueryVersionTest : public ::testing::Test, protected ManagerFixtureBase
{
protected:
    QueryVersionTest()
    {
        manager.setEffectManager (&effects);
        manager.setModelList();
    }

    void addModels (std::initializer_list<int> models)
    {
        for (auto m : models)
        {
            DeviceModelRecord record;
            record.modelId = m;
            manager.addModel (record);
        }
    }

    /** Runs the job to its end, answering each request as the responder says; collects
        the notification codes delivered. */
    void runJob (const Responder& respond)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE (manager.queryDeviceVersion());
        auto& job = manager.getJob (DeviceJob::queryDeviceVersion);
        size_t seen = 0;

        // The bound keeps a job that never ends from hanging the test: after 200 rounds of 10 ms,
        // two seconds on the manual clock, the loop gives up and the caller finds the job still
        // running.
        for (int i = 0; i < 200 && job.isRunning(); ++i)
        {
            if (manager.takePendingNotification())
                notifications.add (manager.getNotificationCode());
            manager.tick (false);
            clock.advance (10);

            // The index outlives the rounds, so each transaction is answered once. The size is
            // read again on each turn, so a request posted while another is being answered is
            // handled in the same round.
            for (; seen < link.posted.size(); ++seen)
            {
                auto& t = *link.posted[seen];
                const auto* bytes = t.request.getRawData();
                // The raw data begins with the 0xF0 status byte, which puts the model at index 4
                // and the function at index 5.
                const int function = bytes[5];
                const int model = bytes[4];
                posted.push_back ({function, model});

                bool answered = false;
                const auto replies = respond (function, model, answered);
                // An answer may hold no messages at all and still completes the transaction; only
                // the flag separates that from a time-out.
                if (answered)
                    FakeManagerLink::complete (t, replies);
                else
                    FakeManagerLink::finish (t, SysExTransaction::timedOut);
            }
        }
        // Collects a code posted by the last tick, after which the loop no longer runs.
        if (manager.takePendingNotification())
            notifications.add (manager.getNotificationCode());
    }

    std::vector<int> modelsAskedForVersion() const
    {
        std::vector<int> models;
        for (const auto& p : posted)
            if (p.function == 0x08)
                models.push_back (p.model);
        return models;
    }

    // The reply carries the model that was asked, so the version the manager stores can be
    // compared with the answering model of the case.
    static std::vector<juce::MidiMessage> versionReply (int model)
    {
        return {toMessage (frame (static_cast<juce::uint8> (model), 0x08, {2, 5, 0, 0, 0, 0, 0}))};
    }

    // Order matters here: members are destroyed in reverse, so the manager goes first, then the
    // scoped clock, and the clock it refers to last.
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    ZQ3DeviceManager manager{link, config};
    std::vector<Posted> posted;
    juce::Array<int> notifications;
};
} // namespace

// A recorded model that never answers its version query: three time-outs end the job.
TEST_F (QueryVersionTest, ThreeTimeoutsEndTheJobWithOneMessage)
{
    addModels ({21});
    runJob (
        [] (int function, int, bool& answered) -> std::vector<juce::MidiMessage>
        {
            // Only the probe, function 0x00, is answered, and its reply names model 21. Each
            // version query after it times out, and with the model known the job asks three times
            // instead of moving on through a list.
            answered = function == 0x00;
            if (answered)
                return {toMessage (frame (21, 0x64, {0x00, 0x00}))};
            return {};
        });

    auto& job = manager.getJob (DeviceJob::queryDeviceVersion);
    EXPECT_FALSE (job.isRunning());
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultTimedOut);
    EXPECT_EQ (modelsAskedForVersion(), (std::vector<int>{21, 21, 21}));

    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_TRUE (ui.getCalls()[0].text.contains ("Query device version"));
    EXPECT_EQ (notifications.getLast(), 1);
    EXPECT_FALSE (notifications.contains (4)); // the end code is not announced
    // The job that timed out must leave no request behind in the queue.
    EXPECT_EQ (manager.getNumQueuedRequests(), 0);
}

// Without an answer to the probe, each listed model is asked twice before the next.
TEST_F (QueryVersionTest, TheVersionStepMovesToTheNextModelAfterTwoTimeouts)
{
    struct Case
    {
        std::initializer_list<int> models;
        int answeringModel; // 0: none answers
        std::vector<int> expectedAsked;
        bool versionExpected;
    };
    const Case cases[] = {
        {{20, 21}, 21, {20, 20, 21}, true},
        {{21}, 0, {21, 21}, false}, // past the end of the list: the step passes without a version
    };

    for (const auto& c : cases)
    {
        // The cases share one fixture. The posted list has to be emptied because runJob counts
        // from zero and would otherwise finish the old transactions a second time.
        link.posted.clear();
        posted.clear();
        notifications.clear();
        ui.clear();
        // Starts the list afresh, so the second case asks 21 only and not the 20 added by the
        // first.
        manager.setModelList();
        addModels (c.models);

        runJob (
            [&] (int function, int model, bool& answered) -> std::vector<juce::MidiMessage>
            {
                // The probe matches neither branch below and times out, so no model is known and
                // the version step has to work through the list.
                answered = false;
                if (function == 0x08 && model == c.answeringModel)
                {
                    answered = true;
                    return versionReply (model);
                }
                if (function == 0x47 || function == 0x01)
                {
                    // Completed without a reply message, so these later steps do not time out and
                    // the job can still end as completed.
                    answered = true;
                    return {};
                }
                return {};
            });

        auto& job = manager.getJob (DeviceJob::queryDeviceVersion);
        EXPECT_FALSE (job.isRunning());
        EXPECT_EQ (modelsAskedForVersion(), c.expectedAsked);
        FirmwareVersionInfo info;
        // The second case runs on the same manager that obtained a version in the first, so this
        // also shows that the earlier version is not kept.
        EXPECT_EQ (manager.getVersionInfo (info, false), c.versionExpected);
        if (c.versionExpected)
        {
            EXPECT_EQ (info.modelId, c.answeringModel);
            EXPECT_EQ (getCurrentModelId(), c.answeringModel);
        }
        EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
        EXPECT_TRUE (ui.getCalls().empty());
    }
}

//==============================================================================
namespace
{
class QueryVersionDeviceTest : public LinkFixture
{
protected:
    QueryVersionDeviceTest()
    {
        manager.setEffectManager (&effects);
        manager.setModelList();
        DeviceModelRecord record;
        record.modelId = 21;
        manager.addModel (record);
        manager.setDeviceLockHolder (&lock);
    }

    ~QueryVersionDeviceTest() override
    {
        // The manager goes while its link still exists, then the link. The device lock is released
        // last, by hand, since a successful job leaves it held.
        managerHolder.reset();
        link.reset();
        releaseDeviceLock (lock);
    }

    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    DeviceLockHolder lock;
    MidiProcessingLink managerLink{*link};
    // Held by pointer so that the destructor can end the manager before the link; the reference
    // below must not be used after that.
    std::unique_ptr<ZQ3DeviceManager> managerHolder = std::make_unique<ZQ3DeviceManager> (managerLink, config);
    ZQ3DeviceManager& manager = *managerHolder;
};
} // namespace

TEST_F (QueryVersionDeviceTest, IdentifiesTheSimulatedDevice)
{
    ScriptedUiServices ui;
    ASSERT_TRUE (connect());
    ASSERT_TRUE (manager.queryDeviceVersion());
    auto& job = manager.getJob (DeviceJob::queryDeviceVersion);

    juce::Array<int> notifications;
    EXPECT_TRUE (waitFor (
        [&]
        {
            if (manager.takePendingNotification())
                notifications.add (manager.getNotificationCode());
            manager.tick (false);
            return !job.isRunning();
        }));
    if (manager.takePendingNotification())
        notifications.add (manager.getNotificationCode());

    ASSERT_FALSE (job.isRunning());
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (notifications, (juce::Array<int>{3, 4}));
    EXPECT_TRUE (ui.getCalls().empty());

    EXPECT_TRUE (manager.isModelKnown());
    EXPECT_EQ (manager.getAnsweredModel(), 21);
    FirmwareVersionInfo firmware;
    ASSERT_TRUE (manager.getVersionInfo (firmware, true));
    EXPECT_EQ (firmware.modelId, 21);
    DeviceSystemInfo system;
    ASSERT_TRUE (manager.getSystemInfo (system));
    EXPECT_GT (system.presetCount, 0);
    // The fixture only hands over the holder; the lock is held once the job has identified the
    // device.
    EXPECT_TRUE (isDeviceLockHeld (lock));

    // Every step that talks to the device asked it once.
    std::vector<int> functions;
    // A request too short to have a function byte at index 5 is skipped, not read past its end.
    for (const auto& r : device->getRequestLog())
        if (r.bytes.size() > 5)
            functions.push_back (r.bytes[5]);
    EXPECT_EQ (functions, (std::vector<int>{0x00, 0x08, 0x47, 0x01}));
}
