#include "TimedFlag.h"

#include "platform/Clock.h"

void TimedFlag::start() noexcept
{
    set = true;
    startMs = Clock::nowMs();
}

bool TimedFlag::isSet() noexcept
{
    const auto now = Clock::nowMs();

    // Unsigned difference: a start time just before the counter wrapped still ages correctly.
    if (set && (now - startMs) > static_cast<juce::uint32> (duration))
    {
        set = false;
        return false;
    }

    return set;
}
