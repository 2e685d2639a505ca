#pragma once

#include <juce_events/juce_events.h>

class DeviceJobScheduler;
class OrbStateMachine;
class ZQ3GlobalConfiguration;

/** Decisions of the main window's 33 ms tick, kept apart from the window so that they can
    be checked without one. Message thread. */
class MainTimerSteps
{
public:
    /** What becomes of a pending pause or resume on this tick. */
    enum class PauseVerdict
    {
        refuse,  // a modal panel is open: drop the request and say why
        wait,    // the head job is in the middle of a step: ask again next tick
        proceed, // toggle now
    };

    /** `headJob`: the device manager's first queued job, or nullptr. A running job whose
        current step code is not 0 (past the end counts as a step) holds the toggle back. */
    static PauseVerdict decidePause (bool modalPanelVisible, const OrbStateMachine* headJob) noexcept;

    /** Writes the eight polling intervals: all 0 while the link is paused, the backup tool
        is open or polling is suspended; otherwise those of the refresh rate. */
    static void writePollingIntervals (ZQ3GlobalConfiguration& configuration, bool linkPaused, bool toolOpen);

    /** Delivers every notification the scheduler has queued, oldest first, each with its own
        synchronous change message of `broadcaster`, so a listener reads each code in turn.
        Returns how many were delivered. */
    static int deliverNotifications (DeviceJobScheduler& scheduler, juce::ChangeBroadcaster& broadcaster);
};
