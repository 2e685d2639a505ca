// The command target's port, tooltip, update-check and About commands, forwarded to the
// main window, and the converter settings of the cabinet browser.

#include "app/ZQ3CommandTarget.h"
#include "model/ZQ3GlobalConfiguration.h"

// A listed id returns true even when its action did nothing for want of a window or settings; only
// an unlisted id returns false, and nothing runs for it.
bool ZQ3CommandTarget::performWindowCommand (int id)
{
    switch (id)
    {
        case 1406:
        case 1407:
            reopenMidiPort (id == 1406);
            break;
        case 1408:
            applyTooltipSetting();
            break;
        case 2300:
            queueUpdateCheck (2);
            break;
        case 2303:
            queueUpdateCheck (3);
            break;
        case 2301:
            showAbout();
            break;
        case 2225:
        case 2226:
        case 2227:
            // The menu ids become values counted from 1, so 2225 stores 1 and 2227 stores 3.
            // CommandInformation ticks its items by the same 1-based values, so the two must
            // change together.
            setIrProcessingMode (id - 2224);
            break;
        case 2228:
        case 2229:
            // The count restarts for this group: 2228 stores 1 and 2229 stores 2.
            setIrOutputFormat (id - 2227);
            break;
        case 2232:
        case 2233:
        case 2234:
            // Again counted from 1: 2232 stores 1 and 2234 stores 3.
            setWavImportFormat (id - 2231);
            break;
        default:
            return false;
    }
    return true;
}

void ZQ3CommandTarget::reopenMidiPort (bool input)
{
    if (window == nullptr)
        return;
    if (input)
        window->reopenInputPort();
    else
        window->reopenOutputPort();
}

void ZQ3CommandTarget::applyTooltipSetting()
{
    auto* settings = getSources().settings;
    if (window != nullptr && settings != nullptr)
        window->applyTooltips (settings->showTooltips);
}

void ZQ3CommandTarget::queueUpdateCheck (int code)
{
    // Without a window the request is dropped, not kept for a window that appears later.
    if (window != nullptr)
        window->queueDeferredAction (code);
}

void ZQ3CommandTarget::showAbout()
{
    if (window != nullptr)
        window->showAboutBox();
}

// The settings are written to the settings file with the others.
void ZQ3CommandTarget::setIrProcessingMode (int mode)
{
    if (auto* settings = getSources().settings)
        settings->irProcessingMode = mode;
}

void ZQ3CommandTarget::setIrOutputFormat (int format)
{
    if (auto* settings = getSources().settings)
        settings->irOutputFormat = format;
}

void ZQ3CommandTarget::setWavImportFormat (int format)
{
    if (auto* settings = getSources().settings)
        settings->wavImportFormat = format;
}
