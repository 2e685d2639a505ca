#pragma once

#include <juce_core/juce_core.h>

/** The main window's queue of deferred actions: codes run one at a time, oldest first,
    each staying current (and blocking the queue) until it completes. Message thread. */
class DeferredActions
{
public:
    static constexpr int readAllDefinitions = 1;
    static constexpr int checkSoftwareUpdate = 2;
    static constexpr int checkFirmwareUpdate = 3;
    static constexpr int backgroundUpdateCheck = 5;

    /** Appends the code unless the queue holds it already; the current code may be queued
        again. False when it was already queued. */
    bool queue (int code);

    /** When no action is current and one is queued, the oldest leaves the queue, becomes
        current and is returned; otherwise 0. */
    int startNext();

    /** Ends the current action when it is `code`. */
    void complete (int code) noexcept;

    /** Ends the current action when what it waits for is over: action 1 once its
        definitions job no longer runs (a cancelled job never reports its end), action 3
        once the tool it opened for the firmware has been closed. */
    void checkCompletion (bool definitionsJobRunning, bool toolLaunchedForFirmware, bool toolOpen) noexcept;

    /** Forgets every queued action and the current one. */
    void clear();

    int getCurrent() const noexcept { return current; }
    const juce::Array<int>& getQueue() const noexcept { return pending; }

private:
    int current = 0;
    juce::Array<int> pending;
};
