#pragma once

#include "model/state/OrbStateMachine.h"

/** One device-manager job: the step machine plus the arguments its operation writes
    after starting it, and the hold and loop rules of its steps. Message thread only. */
class DeviceMgrStateMachine : public OrbStateMachine
{
public:
    /** A queued channel change. */
    struct ChannelChange
    {
        juce::uint16 effectId = 0;
        juce::int32 channel = 0;
    };

    DeviceMgrStateMachine();

    /** Clears the run state and every argument; `pausesPolling` and the set-up stay. */
    void reset() override;

    /** Loops back from a loop-end step while passes remain, stays on a held step,
        otherwise moves on. */
    void advance() override;

    void setPausesPolling() noexcept { pausesPolling = true; }
    bool getPausesPolling() const noexcept { return pausesPolling; }

    bool holdStep = false;
    bool fixedProgress = true;
    juce::int32 loopCount = 0;
    juce::int32 loopLimit = 0;
    juce::uint16 bank = 0;
    juce::uint16 number = 0;
    juce::uint16 effectId = 0;
    juce::int32 channel = 0;
    juce::Array<juce::int32> idList;
    juce::uint8 batchTarget[8] = {};
    juce::uint8 batchValue[4] = {};
    juce::Array<ChannelChange> channelQueue;
    juce::MemoryBlock sysexData;
    juce::int32 argument = 0;
    juce::int32 value = 0;
    juce::String text;
    bool pausesPolling = false;

private:
    JUCE_DECLARE_NON_COPYABLE (DeviceMgrStateMachine)
};
