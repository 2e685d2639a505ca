#pragma once

#include "SavedPortChoice.h"
#include "link/transport/DeviceLock.h"
#include "link/transport/MidiProcessing.h"

/** The main window's 33 ms tick while the link is not connected: at most once per 1000 ms,
    releases the device lock and reopens the saved ports that are not open (by index while
    the choice asks for it), then starts processing when at least one opened. */
class SavedPortReopener
{
public:
    /** True when this tick opened a port and started processing. */
    bool tick (MidiProcessing& link, DeviceLockHolder& holder, SavedPortChoice& choice);

private:
    bool attempted = false;
    juce::uint32 lastAttempt = 0;
};
