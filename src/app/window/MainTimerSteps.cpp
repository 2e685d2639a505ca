/*
 * Stateless helpers for the main window's timer: one judges whether a pause request may go ahead,
 * one passes the pause state on to the polling intervals, and one empties the scheduler's
 * notification queue.
 */
#include "MainTimerSteps.h"

#include "device/jobs/DeviceJobScheduler.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/state/OrbStateMachine.h"

MainTimerSteps::PauseVerdict MainTimerSteps::decidePause (bool modalPanelVisible,
                                                          const OrbStateMachine* headJob) noexcept
{
    // The panel is tested first, so it refuses the request even while a job is mid-step.
    if (modalPanelVisible)
        return PauseVerdict::refuse;
    if (headJob != nullptr && headJob->isRunning() && headJob->getCurrentStepCode() != 0)
        return PauseVerdict::wait;
    return PauseVerdict::proceed;
}

void MainTimerSteps::writePollingIntervals (ZQ3GlobalConfiguration& configuration, bool linkPaused, bool toolOpen)
{
    configuration.updatePollingIntervals (linkPaused || toolOpen);
}

int MainTimerSteps::deliverNotifications (DeviceJobScheduler& scheduler, juce::ChangeBroadcaster& broadcaster)
{
    int delivered = 0;
    while (scheduler.takePendingNotification())
    {
        broadcaster.sendSynchronousChangeMessage();
        ++delivered;
    }
    return delivered;
}
