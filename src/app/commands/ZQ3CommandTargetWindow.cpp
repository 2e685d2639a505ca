// The command target's port, tooltip, update-check and About commands, forwarded to the
// main window, and the converter settings of the cabinet browser.

#include "ZQ3CommandTarget.h"
#include "app/window/DeferredActions.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

// Returns false just for an id that no case lists, so a caller can tell that the command is not
// one of these. A listed id returns true even when the window or the settings are missing and the
// call below did nothing.
bool ZQ3CommandTarget::performWindowCommand (int id)
{
    switch (id)
    {
        case CommandIds::reopenMidiInput:
        case CommandIds::reopenMidiOutput:
            // Both port ids share this call, and the comparison picks the direction: true for
            // input, false for output.
            reopenMidiPort (id == CommandIds::reopenMidiInput);
            break;
        case CommandIds::applyTooltipSetting:
            applyTooltipSetting();
            break;
        case CommandIds::checkEditorUpdates:
            queueUpdateCheck (DeferredActions::checkSoftwareUpdate);
            break;
        case CommandIds::checkFirmwareUpdates:
            queueUpdateCheck (DeferredActions::checkFirmwareUpdate);
            break;
        case CommandIds::showAbout:
            showAbout();
            break;
        case CommandIds::irProcessingNone:
        case CommandIds::irProcessingAutoTrim:
        case CommandIds::irProcessingMinPhase:
            // The stored mode counts from 1: irProcessingNone gives 0 + 1 = 1. The ids must stay
            // consecutive and in the order of the settings values, since a gap or a swap would
            // store a different mode. The two cases below rely on the same arithmetic.
            setIrProcessingMode (id - CommandIds::irProcessingNone + 1);
            break;
        case CommandIds::irOutputNormal:
        case CommandIds::irOutputLumora:
            setIrOutputFormat (id - CommandIds::irOutputNormal + 1);
            break;
        case CommandIds::wavImportLeftOnly:
        case CommandIds::wavImportRightOnly:
        case CommandIds::wavImportBoth:
            setWavImportFormat (id - CommandIds::wavImportLeftOnly + 1);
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

// Hands the code to the window's deferred queue instead of starting the check here; without a
// window the request is dropped.
void ZQ3CommandTarget::queueUpdateCheck (int code)
{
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

// Expects the value counted from 1 that performWindowCommand works out; it is stored without a
// range check.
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
