#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/types.h>

/** A program started for an end-to-end test, with its output going to a log file.
    Stopped (SIGKILL) at the end if it is still running. */
class LaunchedProgram
{
public:
    /** `environment` holds "NAME=value" entries that replace or add to the test's own. */
    LaunchedProgram (const juce::String& executable, const juce::StringArray& arguments,
                     const juce::StringArray& environment = {});
    ~LaunchedProgram();

    bool isRunning();
    void sendSignal (int signal);

    /** Waits for the exit up to `timeoutMs` of real time; the exit code, or nothing. */
    std::optional<int> waitForExit (int timeoutMs);

    juce::String readLog() const { return logFile.loadFileAsString(); }

    /** Runs a command to its end and returns its standard output; a command still running
        after `timeoutMs` of real time is killed and gives nothing. (Under load a screenshot
        tool can wait forever on an X event that never comes.) */
    static juce::String runAndRead (const juce::StringArray& command, int timeoutMs = 30000);

    /** Polls `xdotool search --name` until a window with exactly this title appears, up to
        `timeoutMs` of real time; its window id, or empty. */
    static juce::String waitForWindow (const juce::String& title, int timeoutMs);

    /** The ids of the visible windows with exactly this title. */
    static juce::StringArray findVisibleWindows (const juce::String& title);

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
    juce::File logFile;
};
