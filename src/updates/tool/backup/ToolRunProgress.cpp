/*
 * Does the counting for a run's progress: start takes a negative plan as 0, and getFraction
 * answers 0 without a plan instead of dividing by zero.
 */
#include "updates/tool/backup/ToolRunProgress.h"

void ToolRunProgress::start (int plannedSteps)
{
    planned = juce::jmax (0, plannedSteps);
    done = 0;
    outcome.clear();
}

void ToolRunProgress::clear()
{
    planned = 0;
    done = 0;
    outcome.clear();
}

double ToolRunProgress::getFraction() const noexcept
{
    if (planned <= 0)
        return 0.0;
    return juce::jlimit (0.0, 1.0, static_cast<double> (done) / static_cast<double> (planned));
}
