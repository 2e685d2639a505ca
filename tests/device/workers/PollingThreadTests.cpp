// The polling thread against the simulated device over the real link, on the manual clock.

#include "device/comm/MidiProcessingLink.h"
#include "device/manager/PollingThread.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/LinkFixture.h"
#include "link/messages/DeviceCommand.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <cstring>

namespace
{
constexpr int controlBlockId = 2;

class PollingThreadTest : public LinkFixture
{
protected:
    PollingThreadTest() { config.setPollingIntervals(); }

    ~PollingThreadTest() override
    {
        // The poller lets go of its requests before the link goes.
        poller.reset();
        link.reset();
    }

    void startPolling()
    {
        ASSERT_TRUE (connect());
        ASSERT_TRUE (poller->startTask (WorkerTask::polling, 0));
    }

    /** Waits until the poller has made two whole passes more, so one began after the last
        clock move and the device has answered everything it asked. */
    bool waitForPasses()
    {
        const auto before = poller->getCompletedPasses();
        return waitFor ([&] { return poller->getCompletedPasses() >= before + 2; }) && device->waitUntilIdle();
    }

    bool advanceAndPoll (juce::uint32 ms)
    {
        clock.advance (ms);
        return waitForPasses();
    }

    /** Requests of one action (and parameter, unless -1) the device received. */
    int countRequests (int action, int parameterId = -1) const
    {
        int count = 0;
        for (const auto& logged : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (logged.bytes, c) && c.action == action &&
                (parameterId < 0 || c.parameterId == parameterId))
                ++count;
        }
        return count;
    }

    // The copies are try-locks that give false while the poller is publishing: retry.
    PresetState published (bool& valid)
    {
        PresetState state;
        valid = false;
        EXPECT_TRUE (waitFor ([&] { return poller->copyPolledPresetState (state, valid); }));
        return state;
    }

    std::vector<juce::int16> publishedBlockIds()
    {
        std::vector<BlockState> blocks;
        EXPECT_TRUE (waitFor ([&] { return poller->copyPolledBlockStates (blocks); }));
        std::vector<juce::int16> ids;
        for (const auto& b : blocks)
            ids.push_back (b.getBlockId());
        return ids;
    }

    /** The device's placed blocks in slot order, then the controllers block. */
    std::vector<juce::int16> deviceBlockIds()
    {
        std::vector<juce::int16> ids;
        device->inspect (
            [&] (SimDeviceState& s)
            {
                for (auto id : s.getEditBuffer().blockIds)
                    if (id > 0)
                        ids.push_back (static_cast<juce::int16> (id));
            });
        ids.push_back (controlBlockId);
        return ids;
    }

    static float cpuLoadOf (const PresetState& state)
    {
        float load = 0;
        std::memcpy (&load, state.bytes.data() + 12, sizeof (load));
        return load;
    }

    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    MidiProcessingLink managerLink{*link};
    std::unique_ptr<PollingThread> poller = std::make_unique<PollingThread> (managerLink, config, juce::uint8 (21));
};
} // namespace

TEST_F (PollingThreadTest, FirstPassPollsEverythingAndPublishesTheDevicesState)
{
    startPolling();
    ASSERT_TRUE (waitForPasses());

    bool valid = false;
    const auto state = published (valid);
    ASSERT_TRUE (valid);
    device->inspect (
        [&] (SimDeviceState& s)
        {
            EXPECT_EQ (state.getPresetNumber(), s.getCurrentPreset());
            EXPECT_EQ (state.getName().trim(), s.getEditBuffer().name);
            for (int slot = 0; slot < PresetState::numSlots; ++slot)
                EXPECT_EQ (state.getBlockId (slot), s.getEditBuffer().blockIds[(size_t)slot]);
        });
    EXPECT_EQ (publishedBlockIds(), deviceBlockIds());

    EXPECT_EQ (countRequests (DeviceAction::getPatch), 1);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (countRequests (DeviceAction::get, 19 + i), 1);
        EXPECT_EQ (countRequests (DeviceAction::getParam, 113 + i), 1);
    }
    EXPECT_EQ (countRequests (DeviceAction::get, 3), 3); // bypass of each occupied slot

    // Nothing is due until the clock moves.
    device->clearRequestLog();
    ASSERT_TRUE (waitForPasses());
    EXPECT_TRUE (device->getRequestLog().empty());
}

TEST_F (PollingThreadTest, AFrontPanelPresetChangeIsPublishedWithItsBlockStatesInTheSamePass)
{
    startPolling();
    ASSERT_TRUE (waitForPasses());
    device->clearRequestLog();

    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.renamePreset (s.getCurrentPreset(), "Front Panel");
            s.placeBlockInSlot (3, SimContent::findBlock (66)->effectType);
        });

    // 401 ms: the preset state is due, the block states (500 ms) are not.
    ASSERT_TRUE (advanceAndPoll (401));

    bool valid = false;
    const auto state = published (valid);
    ASSERT_TRUE (valid);
    EXPECT_EQ (state.getName().trim(), "Front Panel");
    EXPECT_GT (state.getBlockId (3), 0);
    EXPECT_EQ (countRequests (DeviceAction::getPatch), 1);
    EXPECT_EQ (countRequests (DeviceAction::get, PseudoParameter::query2013), 5);
    EXPECT_EQ (publishedBlockIds(), deviceBlockIds());
    EXPECT_EQ (publishedBlockIds().size(), 5u);
}

TEST_F (PollingThreadTest, AChangeOfProcessorLoadAloneIsPublishedButPollsNoBlockStates)
{
    startPolling();
    ASSERT_TRUE (waitForPasses());
    device->clearRequestLog();

    device->frontPanelEdit ([] (SimDeviceState& s) { s.processorLoad = 77.0f; });
    ASSERT_TRUE (advanceAndPoll (401));

    bool valid = false;
    EXPECT_FLOAT_EQ (cpuLoadOf (published (valid)), 77.0f);
    EXPECT_TRUE (valid);
    EXPECT_EQ (countRequests (DeviceAction::getPatch), 1);
    EXPECT_EQ (countRequests (DeviceAction::get, PseudoParameter::query2013), 0);

    // At 500 ms the block states are due by their own interval.
    ASSERT_TRUE (advanceAndPoll (100));
    EXPECT_EQ (countRequests (DeviceAction::get, PseudoParameter::query2013), 4);
}

// The device keeps a placed block's channel in the upper half of its slot's word: the poller
// reads the placed blocks by their ids, and a change of channel alone changes the preset
// state, so the block states are read again in the same pass.
TEST_F (PollingThreadTest, SlotWordsCarryTheChannelsAndAChannelChangeReadsTheBlockStatesAtOnce)
{
    constexpr int amp = SimDeviceState::ampBlock;
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.placeBlockIdInSlot (0, amp);
            s.setChannel (amp, 1);
            s.setValue (amp, 3, 1.0f); // bypassed
        });
    startPolling();
    ASSERT_TRUE (waitForPasses());

    const auto ampRecord = [&]
    {
        std::vector<BlockState> blocks;
        EXPECT_TRUE (waitFor ([&] { return poller->copyPolledBlockStates (blocks); }));
        for (const auto& b : blocks)
            if (b.getBlockId() == amp)
                return b;
        return BlockState();
    };

    bool valid = false;
    auto state = published (valid);
    ASSERT_TRUE (valid);
    EXPECT_EQ (state.getBlockId (0), amp);
    EXPECT_EQ (state.getSlotChannel (0), 1);
    EXPECT_EQ (publishedBlockIds(), deviceBlockIds());
    EXPECT_EQ (ampRecord().getChannel(), 1);
    juce::Array<juce::int32> bypass, patch, ampValues;
    ASSERT_TRUE (waitFor ([&] { return poller->copyPolledValues (bypass, patch, ampValues); }));
    EXPECT_EQ (bypass[0], 1);

    device->clearRequestLog();
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setChannel (amp, 2); });
    ASSERT_TRUE (advanceAndPoll (401)); // the block states' own interval has not come
    state = published (valid);
    EXPECT_EQ (state.getBlockId (0), amp);
    EXPECT_EQ (state.getSlotChannel (0), 2);
    EXPECT_EQ (countRequests (DeviceAction::get, PseudoParameter::query2013),
               static_cast<int> (deviceBlockIds().size()));
    EXPECT_EQ (ampRecord().getChannel(), 2);
}

TEST_F (PollingThreadTest, SkippedBlockPollingReadsNeitherBlockStatesNorBypass)
{
    poller->setBlockStatePollingSkipped (true);
    startPolling();
    ASSERT_TRUE (waitForPasses());

    EXPECT_EQ (countRequests (DeviceAction::getPatch), 1);
    EXPECT_EQ (countRequests (DeviceAction::get, PseudoParameter::query2013), 0);
    EXPECT_EQ (countRequests (DeviceAction::get, 3), 0);
    EXPECT_TRUE (publishedBlockIds().empty());

    // A forced poll after the switch is turned back reads them at once.
    poller->setBlockStatePollingSkipped (false);
    poller->requestBlockStatePoll();
    ASSERT_TRUE (waitForPasses());
    EXPECT_EQ (publishedBlockIds(), deviceBlockIds());
}

TEST_F (PollingThreadTest, AFailedReadPublishesZeroNotTheValueBefore)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (206, 113, 2.0f); });
    startPolling();
    ASSERT_TRUE (waitForPasses());

    juce::Array<juce::int32> bypass, patch, amp;
    ASSERT_TRUE (waitFor ([&] { return poller->copyPolledValues (bypass, patch, amp); }));
    ASSERT_EQ (amp.size(), 4);
    EXPECT_EQ (amp[0], 2);

    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::errorStatus, 5});
    ASSERT_TRUE (advanceAndPoll (401));

    ASSERT_TRUE (waitFor ([&] { return poller->copyPolledValues (bypass, patch, amp); }));
    EXPECT_EQ (amp[0], 0);
    bool valid = true;
    published (valid);
    EXPECT_FALSE (valid);
}

//==============================================================================
namespace
{
struct SilentCase
{
    const char* name;
    std::function<void (ZQ3GlobalConfiguration&)> silence;
    std::function<void (ZQ3GlobalConfiguration&)> resume;
};

class PollingIntervalsOffTest : public PollingThreadTest, public ::testing::WithParamInterface<SilentCase>
{
};
} // namespace

TEST_P (PollingIntervalsOffTest, PollsNothingWhileTheLoopRuns)
{
    GetParam().silence (config);
    startPolling();
    ASSERT_TRUE (waitForPasses());
    ASSERT_TRUE (advanceAndPoll (10000));

    EXPECT_TRUE (device->getRequestLog().empty());
    bool valid = true;
    published (valid);
    EXPECT_FALSE (valid);
    EXPECT_TRUE (poller->isThreadRunning());

    // Back on, it polls on its next pass.
    GetParam().resume (config);
    ASSERT_TRUE (waitForPasses());
    published (valid);
    EXPECT_TRUE (valid);
}

INSTANTIATE_TEST_SUITE_P (
    Intervals, PollingIntervalsOffTest,
    ::testing::Values (SilentCase{"Cleared", [] (auto& c) { c.clearPollingIntervals(); },
                                  [] (auto& c) { c.setPollingIntervals(); }},
                       SilentCase{"Suspended",
                                  [] (auto& c)
                                  {
                                      c.suspendPolling (false);
                                      c.updatePollingIntervals (false);
                                  },
                                  [] (auto& c)
                                  {
                                      c.suspendPolling (true);
                                      c.updatePollingIntervals (false);
                                  }},
                       // A job queued between two ticks of the window: the intervals are
                       // still set, and nobody writes them when it ends.
                       SilentCase{"SuspendedBeforeTheWindowsTick", [] (auto& c) { c.suspendPolling (false); },
                                  [] (auto& c) { c.suspendPolling (true); }},
                       SilentCase{"PausedOrModal", [] (auto& c) { c.updatePollingIntervals (true); },
                                  [] (auto& c) { c.updatePollingIntervals (false); }}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (PollingThreadTest, StoppingWhileItsRequestIsQueuedEndsAtOnceAndTakesItOutOfTheLink)
{
    ASSERT_TRUE (connect());

    // An unanswered request of the test holds the link, so the poller's first one queues.
    device->injectFault (0x08, {SimulatedZQ3::Fault::Kind::drop});
    auto blocker = request (0x08);
    ASSERT_TRUE (link->postTransaction (blocker.get()));
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 0; }));

    ASSERT_TRUE (poller->startTask (WorkerTask::polling, 0));
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 1; }));

    poller->signalStop();
    EXPECT_TRUE (poller->waitForThreadToEnd (2000));
    EXPECT_FALSE (poller->isThreadRunning());
    EXPECT_EQ (link->getNumQueuedTransactions(), 0);
    EXPECT_EQ (countRequests (DeviceAction::getPatch), 0);
    poller.reset();

    // The blocker runs on to its own time-out.
    EXPECT_EQ (blocker->getState(), SysExTransaction::pending);
    advance (3001);
    ASSERT_TRUE (waitForState (*blocker));
    EXPECT_EQ (blocker->getState(), SysExTransaction::timedOut);
}

//==============================================================================
namespace
{
class PollingManagerTest : public PollingThreadTest
{
protected:
    ~PollingManagerTest() override { manager.reset(); }

    ZQ3EffectManager effects;
    std::unique_ptr<ZQ3DeviceManager> manager = std::make_unique<ZQ3DeviceManager> (managerLink, config);
};
} // namespace

TEST_F (PollingManagerTest, TheManagerStartsAPollerAndCopiesWhatItPublished)
{
    manager->setEffectManager (&effects);
    ASSERT_TRUE (connect());
    manager->startInitialization();
    // The queued job suspends polling; cancelled, it lets the poller go on.
    manager->tick (true);

    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (s.getCurrentPreset(), "Polled"); });
    juce::String name;
    ASSERT_TRUE (waitFor (
        [&]
        {
            manager->copyPolledState();
            if (manager->getCurrentPresetName (name) && name.trim() == "Polled")
                return true;
            // The poller may have read the name before the edit: its next passes come by the
            // clock, which moves on once the device has answered what it was asked.
            device->waitUntilIdle (10000);
            clock.advance (100);
            return false;
        }));

    // Replacing the poller stops the old one without waiting on its device.
    manager->startInitialization();
    manager->tick (true);
    EXPECT_TRUE (waitFor (
        [&]
        {
            manager->copyPolledState();
            return manager->getCurrentPresetName (name);
        }));
}
