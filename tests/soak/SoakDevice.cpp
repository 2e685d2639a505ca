// The failing device of the soak run: answers dropped, late, broken or refused, stray and
// foreign messages, and now and then the cable pulled and plugged in again.

#include "soak/SoakRun.h"

#include "platform/Clock.h"

namespace soak
{
namespace
{
using Kind = SimulatedZQ3::Fault::Kind;

/** The functions the editor's traffic uses most; commands (function 1) above all. */
constexpr int otherFunctions[] = {0x03, 0x08, 0x12, 0x19, 0x1A, 0x1B, 0x1F, 0x47};

juce::String nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::drop:
            return "drop";
        case Kind::delay:
            return "delay";
        case Kind::corruptChecksum:
            return "corrupt";
        case Kind::wrongEffectId:
            return "wrong effect";
        case Kind::errorStatus:
            return "refuse";
        case Kind::stopAfter:
            return "cut short";
        case Kind::stray:
            return "stray";
        case Kind::foreign:
            return "foreign";
        case Kind::spread:
            return "spread";
    }
    return "?";
}
} // namespace

void SoakRun::maybeInjectFault()
{
    const auto now = juce::Time::getMillisecondCounter();
    if (now < nextFaultMs)
        return;
    // One fault every few seconds on average: a device that misbehaves now and then.
    nextFaultMs = now + static_cast<juce::uint32> (between (1500, 9000));

    static const Kind kinds[] = {Kind::drop,          Kind::delay,       Kind::corruptChecksum,
                                 Kind::wrongEffectId, Kind::errorStatus, Kind::stopAfter,
                                 Kind::stray,         Kind::foreign,     Kind::spread};
    SimulatedZQ3::Fault fault;
    fault.kind = kinds[between (0, static_cast<int> (std::size (kinds)) - 1)];
    fault.times = between (1, 2);
    switch (fault.kind)
    {
        case Kind::delay:
            fault.value = between (100, 4500);
            break;
        case Kind::errorStatus:
            fault.value = between (1, 6);
            break;
        case Kind::stopAfter:
            fault.value = between (0, 2);
            break;
        case Kind::spread:
            fault.value = between (5, 400);
            break;
        default:
            break;
    }
    const int function =
        chance (0.7) ? 0x01 : otherFunctions[between (0, static_cast<int> (std::size (otherFunctions)) - 1)];
    device().injectFault (function, fault);
    ++figures.faultsInjected;
    ++figures.faultsByKind[nameOf (fault.kind)];
}

void SoakRun::unplugAndReplug()
{
    ++figures.replugs;
    lastAction = "unplug and replug";
    device().unplug();
    // The editor notices the cable gone; a user waits a moment before plugging it back.
    runMessageLoopUntil ([&] { return !window().isConnected(); }, 10000);
    pause (between (800, 4000));

    device().replug (chance (0.3));
    const auto plugged = juce::Time::getMillisecondCounterHiRes();
    const bool back = runMessageLoopUntil ([&] { return window().isConnected(); }, 30000, [&] { noteMemory(); });
    const auto took = juce::Time::getMillisecondCounterHiRes() - plugged;
    figures.reconnectMs.push_back (took);
    if (!back)
        broken ("replug " + juce::String (figures.replugs) + ": not connected again after 30 s; " +
                editor->describeState());
    else if (took > reconnectAllowedMs)
        broken ("replug " + juce::String (figures.replugs) + ": connected again only after " + juce::String (took, 0) +
                " ms");
    // The start-up jobs after connecting run before the user goes on.
    waitUntilIdle (3 * windowTimeoutMs);
}
} // namespace soak
