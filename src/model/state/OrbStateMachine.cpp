/*
 * Tracks one run through a list of step codes: start clears the old run and stamps the time,
 * advance moves on, and finish records the outcome. The step list survives a reset, so the same
 * machine can be started again.
 */
#include "OrbStateMachine.h"

#include "platform/Clock.h"

void OrbStateMachine::reset()
{
    result = resultNone;
    stoppedAtStep = 0;
    running = false;
    stepIndex = 0;
    startTime = 0;
    stepTimeouts = 0;
}

void OrbStateMachine::advance()
{
    ++stepIndex;
    stepTimeouts = 0;
}

void OrbStateMachine::addStep (juce::int32 code, juce::uint8 flag)
{
    steps.add (code);
    stepFlags.add (flag);
}

juce::int32 OrbStateMachine::getStepCode (juce::int32 index) const
{
    if (index < 0)
        return 0;
    // With three steps, index 3 gives 1, which is what the current code becomes after the last
    // advance.
    if (index >= steps.size())
        return 1;
    return steps.getUnchecked (index);
}

bool OrbStateMachine::isCurrentStepRequired() const
{
    return juce::isPositiveAndBelow (stepIndex, stepFlags.size()) && stepFlags.getUnchecked (stepIndex) != 0;
}

void OrbStateMachine::setNotificationCodes (juce::int32 start, juce::int32 end)
{
    startCode = start;
    endCode = end;
}

void OrbStateMachine::getNotificationCodes (juce::int32& start, juce::int32& end) const
{
    start = startCode;
    end = endCode;
}

void OrbStateMachine::start()
{
    // Must come first, as reset clears the fields set below.
    reset();
    running = true;
    startTime = Clock::nowMs();
    result = resultRunning;
}

void OrbStateMachine::finish (juce::int32 r)
{
    running = false;
    result = r;
    // Stores the step's code, not its index.
    stoppedAtStep = getCurrentStepCode();
}
