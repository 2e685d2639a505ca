#pragma once

#include <juce_core/juce_core.h>

/** A flag that clears itself a fixed time after it was started: the edit hold of a control
    binding and the query hold of a change-tracking record. A plain value, copied freely;
    time comes from Clock. */
struct TimedFlag
{
    static constexpr juce::int32 defaultDurationMs = 3000;

    bool set = false;
    juce::uint32 startMs = 0;
    juce::uint32 spareA = 0;
    juce::uint32 spareB = 0;
    juce::String spareTextA;
    juce::String spareTextB;
    juce::int32 duration = defaultDurationMs;

    /** The change record of a value request: answers received, and the values before and
        after the last one. */
    juce::int32 replyCount = 0;
    juce::int32 previousValue = 0;
    juce::int32 currentValue = 0;

    /** Sets the flag and notes the time. */
    void start() noexcept;

    /** True while the flag is set and no more than `duration` ms have passed; an expired
        flag is cleared here. */
    bool isSet() noexcept;

    void clear() noexcept { set = false; }
};
