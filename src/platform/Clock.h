#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Where all time comes from. Production reads juce::Time; tests install a manual
    clock so that long time-outs are tested without waiting. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** Milliseconds since some start point: 32-bit and wrapping. */
    virtual juce::uint32 getMillisecondCounter() const = 0;

    /** Milliseconds with sub-millisecond resolution. */
    virtual double getMillisecondCounterHiRes() const = 0;

    /** How long a thread may sleep, in real milliseconds, waiting for `ms` of this clock's
        time to pass: `ms` itself on a clock that follows real time. */
    virtual int getRealWaitMs (int ms) const { return ms; }

    /** The clock in use. Never null. */
    static Clock& get() noexcept;

    /** Installs a clock for the whole process; nullptr restores the system clock.
        The caller keeps ownership and must uninstall before destroying it. */
    static void install (Clock* clock) noexcept;

    /** Shorthands for the installed clock. */
    static juce::uint32 nowMs() noexcept { return get().getMillisecondCounter(); }
    static double nowMsHiRes() noexcept { return get().getMillisecondCounterHiRes(); }

    /** Signed distance from `earlier` to `later`, correct across the 32-bit wrap. */
    static constexpr juce::int32 elapsed (juce::uint32 earlier, juce::uint32 later) noexcept
    {
        return static_cast<juce::int32> (later - earlier);
    }

    /** Milliseconds since `earlier` on the installed clock. */
    static juce::int32 elapsedSince (juce::uint32 earlier) noexcept { return elapsed (earlier, nowMs()); }
};

/** The production clock. */
class SystemClock final : public Clock
{
public:
    juce::uint32 getMillisecondCounter() const override;
    double getMillisecondCounterHiRes() const override;
};

/** A clock that only moves when told to; safe to read and move from any thread. */
class ManualClock final : public Clock
{
public:
    explicit ManualClock (juce::uint32 startMs = 1000) noexcept
        : micros (static_cast<juce::uint64> (startMs) * 1000)
    {
    }

    juce::uint32 getMillisecondCounter() const override;
    double getMillisecondCounterHiRes() const override;
    /** It may be moved at any moment: a waiting thread looks every millisecond. */
    int getRealWaitMs (int) const override { return 1; }

    void advance (juce::uint32 ms) noexcept { micros.fetch_add (static_cast<juce::uint64> (ms) * 1000); }
    void advanceMicros (juce::uint64 us) noexcept { micros.fetch_add (us); }
    void setMs (juce::uint32 ms) noexcept { micros.store (static_cast<juce::uint64> (ms) * 1000); }

private:
    std::atomic<juce::uint64> micros;
};

/** Installs a clock for a scope and restores the previous one afterwards. */
class ScopedClock
{
public:
    explicit ScopedClock (Clock& c) noexcept;
    ~ScopedClock();

    ScopedClock (const ScopedClock&) = delete;
    ScopedClock& operator= (const ScopedClock&) = delete;

private:
    Clock* previous;
};
