/*
 * Lets a test play the part of the polling thread without starting one. TestManager hands out a
 * FakePoller whenever the manager asks for a polling thread and remembers the latest. The test
 * writes preset, block and value data straight into that poller, and copyPolledState() brings it
 * into the manager. ModelTest wraps this sequence in publish(). Thread life is a shared flag, so a
 * test decides when a poller counts as ended.
 */
#pragma once

// A device manager with a polling thread the test controls, for the model tests.

#include "DeviceManagerTestSupport.h"
#include "link/LinkTestHelpers.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace devicetest
{
/** A polling thread whose published data the test sets; a busy lock refuses copies. */
struct FakePoller : public PollingWorker
{
    // The flag is shared so that a test can keep its own reference and still use it after the
    // poller is deleted. The counter is optional and is not owned.
    explicit FakePoller (std::shared_ptr<std::atomic<bool>> r, int* deletedWhileRunning = nullptr)
        : running (std::move (r))
        , deletedRunning (deletedWhileRunning)
    {
    }
    ~FakePoller() override
    {
        // Deleting a poller whose flag is still set is counted rather than asserted, so the test
        // can check the total at the point it chooses.
        if (deletedRunning != nullptr && running->load())
            ++*deletedRunning;
    }

    bool startTask (juce::int32 task, juce::int32) override
    {
        startedTask = task;
        running->store (true);
        return true;
    }
    bool isThreadRunning() const override { return running->load(); }
    void signalStop() override
    {
        // The request is counted even when endsWhenAsked is false; such a poller keeps running
        // until the test clears the flag.
        ++stopRequests;
        if (endsWhenAsked)
            running->store (false);
    }
    juce::String getProgressText() const override { return {}; }
    // Returns at once whatever the timeout: true if the flag is already cleared, false otherwise.
    bool waitForThreadToEnd (int) override { return !running->load(); }

    bool copyPolledPresetState (PresetState& s, bool& valid) override
    {
        // A refusal leaves both outputs untouched. It differs from an invalid state, where the
        // copy succeeds and valid is set to false.
        if (busy)
            return false;
        s = state;
        valid = stateValid;
        return true;
    }
    bool copyPolledBlockStates (std::vector<BlockState>& out) override
    {
        if (busy)
            return false;
        out = blocks;
        return true;
    }
    bool copyPolledValues (juce::Array<juce::int32>& b, juce::Array<juce::int32>& p,
                           juce::Array<juce::int32>& a) override
    {
        if (busy)
            return false;
        b = bypass;
        p = patch;
        a = amp;
        return true;
    }
    // The sense is the reverse of the manager's switch: enablePresetStatePolling (false) arrives
    // here as true.
    void setPresetStatePollingSkipped (bool s) override { presetSkipped = s; }
    void setBlockStatePollingSkipped (bool s) override { blockSkipped = s; }
    void requestPresetStatePoll() override { ++presetPollRequests; }
    void requestBlockStatePoll() override { ++blockPollRequests; }

    std::shared_ptr<std::atomic<bool>> running;
    int* deletedRunning;
    bool endsWhenAsked = true;
    int stopRequests = 0;
    juce::int32 startedTask = -1;
    bool busy = false;
    PresetState state;
    bool stateValid = true;
    std::vector<BlockState> blocks;
    juce::Array<juce::int32> bypass, patch, amp;
    bool presetSkipped = false, blockSkipped = false;
    int presetPollRequests = 0, blockPollRequests = 0;
};

class TestManager : public ZQ3DeviceManager
{
public:
    using ZQ3DeviceManager::ZQ3DeviceManager;

    FakePoller* lastPoller = nullptr;
    int deletedWhileRunning = 0;
    // Copied into a poller when it is created, so it has to be set before startInitialization().
    bool pollersEndWhenAsked = true;

protected:
    std::unique_ptr<PollingWorker> createPollingThread() override
    {
        auto p = std::make_unique<FakePoller> (std::make_shared<std::atomic<bool>> (false), &deletedWhileRunning);
        p->endsWhenAsked = pollersEndWhenAsked;
        // A plain pointer taken before ownership passes to the caller; it dangles once that poller
        // is deleted.
        lastPoller = p.get();
        return p;
    }
};

inline juce::Array<ZQ3DeviceManager::ScratchCabinet>
scratch (std::initializer_list<ZQ3DeviceManager::ScratchCabinet> entries)
{
    juce::Array<ZQ3DeviceManager::ScratchCabinet> list;
    for (const auto& e : entries)
        list.add (e);
    return list;
}

inline BlockState blockState (juce::int16 id, juce::uint16 channel)
{
    BlockState b;
    b.setBlockId (id);
    b.setChannel (channel);
    return b;
}

class ModelTest : public ::testing::Test, protected ManagerFixtureBase
{
protected:
    ModelTest() { manager.setEffectManager (&effects); }

    /** Starts a poller publishing a preset with these FX-slot blocks and copies it. */
    FakePoller& publish (std::initializer_list<juce::int32> slotIds, juce::int32 preset = 7)
    {
        if (manager.lastPoller == nullptr)
            manager.startInitialization();
        auto& p = *manager.lastPoller;
        // Clears slots left by an earlier call, but only in the preset state: blocks, bypass,
        // patch, amp and busy keep what the test last set.
        p.state = PresetState();
        p.state.setPresetNumber (preset);
        int slot = 0;
        for (auto id : slotIds)
            p.state.setBlockId (slot++, id);
        manager.copyPolledState();
        return p;
    }

    ManualClock clock;
    // Declared before the manager, so it is constructed first and destroyed after it.
    ScopedClock scopedClock{clock};
    TestManager manager{link, config};
};
} // namespace devicetest
