/*
 * Adds job arguments, held steps and repeatable loops to the base step machine, whose own reset()
 * and advance() still do the basic work.
 */
#include "device/jobs/DeviceMgrStateMachine.h"

#include "device/jobs/DeviceJobs.h"

DeviceMgrStateMachine::DeviceMgrStateMachine()
{
    DeviceMgrStateMachine::reset();
    setPausesPolling();
}

void DeviceMgrStateMachine::reset()
{
    OrbStateMachine::reset();
    holdStep = false;
    fixedProgress = true;
    loopCount = 0;
    loopLimit = 0;
    bank = 0;
    number = 0;
    effectId = 0;
    channel = 0;
    idList.clearQuick();
    std::fill (std::begin (batchTarget), std::end (batchTarget), juce::uint8 (0));
    std::fill (std::begin (batchValue), std::end (batchValue), juce::uint8 (0));
    channelQueue.clearQuick();
    sysexData.reset();
    argument = 0;
    value = 0;
    text.clear();
}

void DeviceMgrStateMachine::advance()
{
    const auto code = getCurrentStepCode();

    // This code never changes loopCount, so the running job must count its passes. With loopLimit
    // 0 the loop end is passed straight through.
    if (code == stepLoopEnd && loopCount < loopLimit && stepIndex >= 1)
    {
        for (auto p = stepIndex - 1; p >= 0; --p)
        {
            if (getStepCode (p) == stepLoopStart)
            {
                // The loop body starts again; the loop start itself is not repeated.
                stepIndex = p + 1;
                return;
            }
        }
    }

    // A loop end ignores holdStep, so a hold left set in the body cannot stall it.
    if (code != stepLoopEnd && holdStep)
        return;

    OrbStateMachine::advance();
}
