/*
 * Drives the soak test from set-up to verdict: bursts of user actions alternate with rests until
 * the time is up, then come the final checks and the report. Faults are injected from inside
 * pause(), so they fall during actions as well as between them, while the cable is pulled only
 * between bursts. Broken invariants are collected on the way and become test failures at the very
 * end.
 */
#include "soak/SoakRun.h"

#include "sim/SimContent.h"
#include "soak/SoakOptions.h"

namespace soak
{
void SoakRun::SetUp()
{
    // Seeded before anything draws from it, since a replay depends on the same draws in the same
    // order.
    random.seed (options().seed);
    Journey::SetUp();
    if (HasFatalFailure())
        return;
    // A real device takes a few milliseconds over USB.
    device().setLatencyMs (3);
    // The images to compare with later, taken before the first action or fault.
    for (int n = 0; n < SimContent::numPresets; ++n)
        presetsAtStart[n] = device().inspect ([n] (SimDeviceState& d) { return d.presetImage (n); });
}

void SoakRun::TearDown()
{
    ui.forgetShown();
    ui.forgetPending();
    Journey::TearDown();
}

void SoakRun::pause (int ms)
{
    // The condition never holds, so the wait always lasts until its timeout.
    runMessageLoopUntil ([] { return false; }, ms,
                         [&]
                         {
                             maybeInjectFault();
                             noteMemory();
                         });
}

void SoakRun::runFor (double minutes)
{
    startedMs = juce::Time::getMillisecondCounter();
    const auto endMs = startedMs + static_cast<juce::uint32> (minutes * 60000.0);
    nextFaultMs = startedMs + static_cast<juce::uint32> (between (2000, 8000));
    nextReplugMs = startedMs + static_cast<juce::uint32> (between (40000, 100000));
    startWatch();

    juce::uint32 nextProgress = startedMs + 60000;
    while (juce::Time::getMillisecondCounter() < endMs)
    {
        // A burst of actions a moment apart, then a rest.
        for (int n = between (2, 10); n > 0 && juce::Time::getMillisecondCounter() < endMs; --n)
        {
            actOnce();
            lastAction = "a rest";
            pause (between (150, 1200));
        }
        pause (between (1000, 6000));

        const auto now = juce::Time::getMillisecondCounter();
        // No replug starts in the last ten seconds. The next one is timed from the end of this
        // one, however long the reconnect took.
        if (now >= nextReplugMs && now + 10000 < endMs)
        {
            unplugAndReplug();
            nextReplugMs = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (between (90000, 240000));
        }
        if (now >= nextProgress)
        {
            // The simulated device logs every request it gets; nothing here reads the log, so it
            // is emptied once a minute lest it count as the editor's memory.
            const auto requests = device().getRequestLog().size();
            device().clearRequestLog();
            std::cout << juce::String ((now - startedMs) / 60000.0, 1) << " min: " << figures.actions << " actions, "
                      << figures.faultsInjected << " faults, " << figures.replugs << " replugs, longest tick "
                      << juce::String (figures.longestTickMs, 0) << " ms, " << residentBytes() / 1024 << " KiB, "
                      << requests << " requests to the device since the last line" << std::endl;
            // Steps from the planned time, not from now, so a late line does not shift the later
            // ones.
            nextProgress += 60000;
        }
    }
    checkAtEnd();
    report();
    for (const auto& b : brokenInvariants)
        ADD_FAILURE() << b;
}

TEST_F (SoakRun, AScriptedUserAgainstAFailingDevice) { runFor (options().minutes); }
} // namespace soak
