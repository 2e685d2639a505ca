#pragma once

#include <juce_core/juce_core.h>

/** One multi-step device operation: an ordered list of step codes that a scheduler
    runs one step at a time, with what the scheduler and the user interface need to
    know while it runs. What a code means is up to the subclass and its scheduler.
    Used on the message thread only. */
class OrbStateMachine
{
public:
    /** How a machine ended (or that it has not). */
    enum Result
    {
        resultNone = 0,
        resultRunning = 1,
        resultCompleted = 2,
        resultPortsNotOpen = 3,
        resultTimedOut = 4,
        resultCancelled = 5,
        resultFailed = 6 // the device refused a step, or a step could not be carried out
    };

    OrbStateMachine() = default;
    virtual ~OrbStateMachine() = default;

    /** Clears the run state; the steps, codes, texts and display settings stay. */
    virtual void reset();

    /** Moves to the next step. */
    virtual void advance();

    /** Appends a step; `flag` 1 marks it as required. Only while setting up. */
    void addStep (juce::int32 code, juce::uint8 flag);

    /** The code at `index`: 1 at or past the end, 0 for a negative index. */
    juce::int32 getStepCode (juce::int32 index) const;
    juce::int32 getCurrentStepCode() const { return getStepCode (stepIndex); }
    bool isCurrentStepRequired() const;

    void setNotificationCodes (juce::int32 start, juce::int32 end);
    void getNotificationCodes (juce::int32& start, juce::int32& end) const;

    void setBusyText (const juce::String& text) { busyText = text; }
    const juce::String& getBusyText() const noexcept { return busyText; }

    bool isRunning() const noexcept { return running; }
    juce::int32 getResult() const noexcept { return result; }
    juce::int32 getStoppedAtStep() const noexcept { return stoppedAtStep; }

    /** Resets, then marks the machine running from now. */
    void start();

    /** Ends the run with `result` (2 to 6) at the current step. */
    void finish (juce::int32 result);

    bool running = false;
    juce::int32 stepIndex = 0;
    juce::int32 startCode = 0;
    juce::int32 endCode = 0;
    juce::Array<juce::int32> steps;
    juce::Array<juce::uint8> stepFlags;
    juce::String label;
    juce::String busyText{"Please wait... Communicating"};
    bool showsProgress = true;
    juce::int32 progressDelay = 125;
    bool showsWaitCursor = true;
    bool reportsTimeout = true;
    juce::uint32 startTime = 0;
    juce::uint8 stepTimeouts = 0;
    juce::int32 result = resultNone;
    juce::int32 stoppedAtStep = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (OrbStateMachine)
};
