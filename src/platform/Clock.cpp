#include "platform/Clock.h"

namespace
{
SystemClock systemClock;
std::atomic<Clock*> installedClock { nullptr };
} // namespace

Clock& Clock::get() noexcept
{
    if (auto* c = installedClock.load (std::memory_order_acquire))
        return *c;

    return systemClock;
}

void Clock::install (Clock* clock) noexcept
{
    installedClock.store (clock, std::memory_order_release);
}

juce::uint32 SystemClock::getMillisecondCounter() const
{
    return juce::Time::getMillisecondCounter();
}

double SystemClock::getMillisecondCounterHiRes() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

juce::uint32 ManualClock::getMillisecondCounter() const
{
    return static_cast<juce::uint32> (micros.load() / 1000);
}

double ManualClock::getMillisecondCounterHiRes() const
{
    return static_cast<double> (micros.load()) / 1000.0;
}

ScopedClock::ScopedClock (Clock& c) noexcept
    : previous (installedClock.exchange (&c, std::memory_order_acq_rel))
{
}

ScopedClock::~ScopedClock()
{
    installedClock.store (previous, std::memory_order_release);
}
