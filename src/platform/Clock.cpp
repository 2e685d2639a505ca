/*
 * Serves the clock in use from one shared slot. ScopedClock keeps the pointer that install()
 * returned and puts it back at the end, so nested scopes must end in reverse order.
 */
#include "platform/Clock.h"

#include "platform/ServiceSlot.h"

namespace
{
using ClockSlot = ServiceSlot<Clock, SystemClock>;
}

Clock& Clock::get() noexcept { return ClockSlot::get(); }

void Clock::install (Clock* clock) noexcept { ClockSlot::install (clock); }

juce::uint32 SystemClock::getMillisecondCounter() const { return juce::Time::getMillisecondCounter(); }

double SystemClock::getMillisecondCounterHiRes() const { return juce::Time::getMillisecondCounterHiRes(); }

// Rounds down: 1999 microseconds read as 1 ms.
juce::uint32 ManualClock::getMillisecondCounter() const { return static_cast<juce::uint32> (micros.load() / 1000); }

double ManualClock::getMillisecondCounterHiRes() const { return static_cast<double> (micros.load()) / 1000.0; }

ScopedClock::ScopedClock (Clock& c) noexcept
    : previous (ClockSlot::install (&c))
{
}

ScopedClock::~ScopedClock() { ClockSlot::install (previous); }
