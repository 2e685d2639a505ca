/*
 * Exercises a state machine that walks a list of step codes by index, from construction through
 * start, advance, finish and reset. The fixture builds a three-step machine under a manually
 * driven clock, so start times can be compared exactly. Other tests build their own machine,
 * either with no steps or as a subclass that counts resets. Several tests write the public fields
 * directly to set up states that the methods must then clear or keep.
 */
#include "model/state/OrbStateMachine.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
class OrbStateMachineTest : public ::testing::Test
{
protected:
    OrbStateMachineTest()
    {
        // The second argument is the required flag. Codes 10 and 30 carry 1 and code 20 carries 0,
        // so a single advance moves from a required step to an optional one.
        machine.addStep (10, 1);
        machine.addStep (20, 0);
        machine.addStep (30, 1);
    }

    // Declaration order matters: the clock is built before the scope object that refers to it and
    // destroyed after it.
    ManualClock clock{5000};
    ScopedClock scopedClock{clock};
    OrbStateMachine machine;
};

TEST (OrbStateMachineDefaults, NewMachine)
{
    OrbStateMachine m;
    EXPECT_FALSE (m.isRunning());
    EXPECT_EQ (m.getResult(), OrbStateMachine::resultNone);
    EXPECT_EQ (m.getBusyText(), "Please wait... Communicating");
    EXPECT_TRUE (m.showsProgress);
    EXPECT_EQ (m.progressDelay, 125);
    EXPECT_TRUE (m.showsWaitCursor);
    EXPECT_TRUE (m.reportsTimeout);
    EXPECT_TRUE (m.label.isEmpty());

    // Without steps the machine reads as being past its end from the start.
    EXPECT_EQ (m.getCurrentStepCode(), 1);
    EXPECT_FALSE (m.isCurrentStepRequired());
    // Starting from -1 proves that the call writes both zeros itself.
    juce::int32 start = -1, end = -1;
    m.getNotificationCodes (start, end);
    EXPECT_EQ (start, 0);
    EXPECT_EQ (end, 0);
}

TEST_F (OrbStateMachineTest, StepCodesAndFlagsByIndex)
{
    // An index before the first step reads as 0 and one at or past the end as 1, so 3 and 1000
    // give the same code.
    EXPECT_EQ (machine.getStepCode (-1), 0);
    EXPECT_EQ (machine.getStepCode (0), 10);
    EXPECT_EQ (machine.getStepCode (2), 30);
    EXPECT_EQ (machine.getStepCode (3), 1);
    EXPECT_EQ (machine.getStepCode (1000), 1);

    EXPECT_TRUE (machine.isCurrentStepRequired());
    machine.advance();
    EXPECT_EQ (machine.getCurrentStepCode(), 20);
    EXPECT_FALSE (machine.isCurrentStepRequired());

    machine.stepIndex = -1;
    EXPECT_FALSE (machine.isCurrentStepRequired());
    EXPECT_EQ (machine.getCurrentStepCode(), 0);
}

TEST_F (OrbStateMachineTest, RunsThroughItsStepsAndRecordsHowItEnded)
{
    // Moving the clock before the start shows that the time is taken in start(): 5000 + 250 =
    // 5250.
    clock.advance (250);
    machine.start();
    EXPECT_TRUE (machine.isRunning());
    EXPECT_EQ (machine.getResult(), OrbStateMachine::resultRunning);
    EXPECT_EQ (machine.startTime, 5250u);
    EXPECT_EQ (machine.getCurrentStepCode(), 10);

    // Timeouts are counted per step, so advance() has to clear a count left by the previous step.
    machine.stepTimeouts = 2;
    machine.advance();
    EXPECT_EQ (machine.stepTimeouts, 0);
    EXPECT_EQ (machine.getCurrentStepCode(), 20);

    machine.finish (OrbStateMachine::resultTimedOut);
    EXPECT_FALSE (machine.isRunning());
    EXPECT_EQ (machine.getResult(), OrbStateMachine::resultTimedOut);
    EXPECT_EQ (machine.getStoppedAtStep(), 20);

    // A new run starts from the first step.
    machine.start();
    EXPECT_EQ (machine.getCurrentStepCode(), 10);
    EXPECT_EQ (machine.getStoppedAtStep(), 0);
    // Three advances take the index from 0 to 3, past the last step, so finish() records the end
    // code 1 instead of a listed code.
    for (int i = 0; i < 3; ++i)
        machine.advance();
    machine.finish (OrbStateMachine::resultCompleted);
    EXPECT_EQ (machine.getStoppedAtStep(), 1);
    EXPECT_EQ (machine.getResult(), OrbStateMachine::resultCompleted);
}

TEST_F (OrbStateMachineTest, ResetClearsOnlyTheRunState)
{
    // Values differ from the defaults, such as 500 against 125, so a reset that restored defaults
    // would be noticed.
    machine.setNotificationCodes (7, 8);
    machine.label = "Query device version";
    machine.setBusyText ("Reading...");
    machine.showsProgress = false;
    machine.progressDelay = 500;
    machine.reportsTimeout = false;

    machine.start();
    machine.advance();
    machine.stepTimeouts = 1;
    machine.finish (OrbStateMachine::resultCancelled);
    machine.reset();

    EXPECT_FALSE (machine.isRunning());
    EXPECT_EQ (machine.getResult(), OrbStateMachine::resultNone);
    EXPECT_EQ (machine.getStoppedAtStep(), 0);
    EXPECT_EQ (machine.stepIndex, 0);
    EXPECT_EQ (machine.startTime, 0u);
    EXPECT_EQ (machine.stepTimeouts, 0);

    EXPECT_EQ (machine.steps, (juce::Array<juce::int32>{10, 20, 30}));
    EXPECT_EQ (machine.stepFlags, (juce::Array<juce::uint8>{1, 0, 1}));
    juce::int32 start = 0, end = 0;
    machine.getNotificationCodes (start, end);
    EXPECT_EQ (start, 7);
    EXPECT_EQ (end, 8);
    EXPECT_EQ (machine.label, "Query device version");
    EXPECT_EQ (machine.getBusyText(), "Reading...");
    EXPECT_FALSE (machine.showsProgress);
    EXPECT_EQ (machine.progressDelay, 500);
    EXPECT_FALSE (machine.reportsTimeout);
}

TEST (OrbStateMachineSubclass, StartGoesThroughTheVirtualReset)
{
    struct Counting : OrbStateMachine
    {
        void reset() override
        {
            // Counts the call, then hands over to the base class so that the run state is still
            // cleared.
            ++resets;
            OrbStateMachine::reset();
        }
        int resets = 0;
    };

    Counting m;
    m.start();
    // Exactly one reset per start. As reset() leaves the machine not running, start() has to mark
    // it running afterwards.
    EXPECT_EQ (m.resets, 1);
    EXPECT_TRUE (m.isRunning());
}
} // namespace
