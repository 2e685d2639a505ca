/*
 * Keeps action codes waiting in order and lets one run at a time. queue appends, startNext takes
 * the oldest while `current` is 0, and complete, checkCompletion or clear sets it back to 0 for
 * the next.
 */
#include "DeferredActions.h"

bool DeferredActions::queue (int code)
{
    if (pending.contains (code))
        return false;
    pending.add (code);
    return true;
}

int DeferredActions::startNext()
{
    if (current != 0 || pending.isEmpty())
        return 0;
    current = pending.removeAndReturn (0);
    return current;
}

void DeferredActions::complete (int code) noexcept
{
    if (current == code)
        current = 0;
}

void DeferredActions::checkCompletion (bool definitionsJobRunning, bool toolLaunchedForFirmware, bool toolOpen) noexcept
{
    if (current == readAllDefinitions && !definitionsJobRunning)
        current = 0;
    else if (current == checkFirmwareUpdate && toolLaunchedForFirmware && !toolOpen)
        current = 0;
}

void DeferredActions::clear()
{
    pending.clear();
    current = 0;
}
