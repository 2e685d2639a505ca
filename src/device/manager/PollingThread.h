#pragma once

#include "device/manager/DeviceManagerInterfaces.h"
#include "link/messages/DeviceCommand.h"

#include <atomic>

class ZQ3GlobalConfiguration;

/** The long-lived "PollingThread": asks the device for the current preset state with the
    preset controller's values, the states of the placed blocks and the slots' bypass
    values, each at its own interval, and publishes what it read under `publishedLock`.
    The intervals come from the configuration on every pass; an interval of 0 polls
    nothing, and while polling is suspended every interval counts as 0. Its destructor stops the thread and waits for it
   to end. */
class PollingThread final : public PollingWorker, private juce::Thread
{
public:
    PollingThread (ManagerLink& link, ZQ3GlobalConfiguration& configuration, juce::uint8 modelId);
    ~PollingThread() override;

    // JobWorker
    bool startTask (juce::int32 task, juce::int32 argument) override;
    bool isThreadRunning() const override { return juce::Thread::isThreadRunning(); }
    void signalStop() override;
    juce::String getProgressText() const override { return {}; }

    // PollingWorker
    bool waitForThreadToEnd (int timeoutMs) override { return waitForThreadToExit (timeoutMs); }

    // PolledStateSource: the copies never wait for the lock.
    bool copyPolledPresetState (PresetState& state, bool& stateValid) override;
    bool copyPolledBlockStates (std::vector<BlockState>& states) override;
    bool copyPolledValues (juce::Array<juce::int32>& slotBypass, juce::Array<juce::int32>& patchValues,
                           juce::Array<juce::int32>& ampChannelValues) override;
    void setPresetStatePollingSkipped (bool skipped) override;
    void setBlockStatePollingSkipped (bool skipped) override;
    void requestPresetStatePoll() override;
    void requestBlockStatePoll() override;

    /** How many passes of the loop have finished: lets a caller that moved the clock wait
        until a whole pass has seen the new time. */
    juce::uint64 getCompletedPasses() const noexcept override
    {
        return completedPasses.load (std::memory_order_acquire);
    }

    static constexpr int numSlots = PresetState::numSlots;
    static constexpr juce::uint32 requestTimeoutMs = 3000;

private:
    /** The switches and the last poll times, read together under `publishedLock`. */
    struct Schedule
    {
        bool skipPresetState = false, skipBlockStates = false;
        juce::uint32 lastPreset = 0, lastBlocks = 0, lastBypass = 0;
    };

    void run() override;
    void runPolling();
    Schedule readSchedule() const;
    void pollPresetState();
    bool publishPresetState();
    void pollBlockStates();
    void pollBypass();

    bool readPresetState (bool force);
    bool readBlockState (int blockId, BlockState& record);
    bool readGlobalValue (int index, juce::int32& value);
    bool readGlobalParam (int parameterId, juce::int32& value);
    bool readBypass (int blockId, juce::int32& value);

    /** Posts the message as a request and waits for its end; true with the first reply
        when it completed. A stop request cancels a request still queued. */
    bool request (const juce::MidiMessage& message, juce::MidiMessage& reply);
    /** Watches a posted request until it ends; false when it must be left to the link. */
    bool waitForRequest (SysExTransaction& transaction);
    /** The configuration's interval, or 0 while polling is suspended. */
    juce::int32 pollingInterval (int index) const noexcept;
    bool isDue (juce::int32 interval, juce::uint32 lastPoll, juce::uint32 now) const noexcept;
    /** How long to sleep after a pass: until the next poll is due, within the bounds below. */
    int millisecondsUntilDue() const;

    static constexpr int minWaitMs = 1;
    static constexpr int maxWaitMs = 33; // the main window's tick, which writes the intervals

    ManagerLink& link;
    ZQ3GlobalConfiguration& config;
    DeviceCommand command; // polling thread only

    juce::CriticalSection workingStateLock;
    bool workingStateValid = false;
    PresetState workingState;

    juce::CriticalSection workingBlocksLock;
    std::vector<BlockState> workingBlocks;

    juce::CriticalSection publishedLock;
    bool publishedStateValid = false;
    PresetState publishedState;
    std::vector<BlockState> publishedBlocks;
    std::array<juce::int32, numSlots> slotBypass{}, patchValues{}, ampChannelValues{};
    bool presetStatePollingSkipped = false, blockStatePollingSkipped = false;
    juce::uint32 lastPresetStatePoll = 0, lastBlockStatePoll = 0, lastBypassPoll = 0;

    std::atomic<juce::uint64> completedPasses{0};

    JUCE_DECLARE_NON_COPYABLE (PollingThread)
};
