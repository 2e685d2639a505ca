// MainAppWindow: what the window does when the device manager reports on a connection, the
// firmware check, the connection text and the About box.

#include "MainAppWindow.h"
#include "app/content/MainContentComponent.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/FirmwareCompatibility.h"
#include "app/startup/ZQ3EditApplication.h"
#include "controls/dialogs/GenericDialogContent.h"
#include "platform/UiServices.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/ZQ3AutoUpdate.h"

namespace
{
constexpr const char* productPageUrl = "https://www.corvane-audio.example/zq3-edit";
}

// A change message carries only its sender, so the sender is matched by pointer and its current
// code or result is fetched on arrival. Messages from any other source are ignored.
void MainAppWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (deviceManager != nullptr && source == deviceManager)
        handleDeviceNotification (deviceManager->getNotificationCode());
    else if (updater != nullptr && source == updater.get())
        handleDownloadResult (updater->getDownloadResult());
}

// Reached from the device manager's change messages and directly from checkVersionQueryEnd, which
// passes the end code for a version query that failed without reporting it.
void MainAppWindow::handleDeviceNotification (int code)
{
    switch (code)
    {
        case notifyPortsInUse:
            // Goes first: with both names cleared and the ports closed, no saved name is left to
            // open again while the preferences and the message are up.
            disconnectAndForgetPorts();
            performCommand (CommandIds::showPreferences);
            UiServices::get().showMessage (UiServices::Icon::info, "ZQ3-Edit",
                                           "The device you selected is in use by another Corvane Audio "
                                           "application.\n\nPlease quit that application before continuing with "
                                           "ZQ3-Edit.",
                                           this);
            break;

        case notifyQueryVersionEnded:
            // Cleared before the check because checkFirmwareVersion may put up a message box; a
            // checkVersionQueryEnd that runs meanwhile then returns at once and does not handle
            // the same end twice.
            awaitingVersion = false;
            // Three outcomes: compatible, version unreadable, or version read but refused. The
            // next branch relies on this call having just set deviceVersionKnown.
            if (checkFirmwareVersion())
            {
                // Must come before the queue call below, or it would drop the update check as
                // well.
                deferred.clear();
                if (configuration != nullptr && configuration->checkForUpdate)
                    deferred.queue (DeferredActions::backgroundUpdateCheck);
                startInitialization();
            }
            else if (!deviceVersionKnown)
            {
                // A reply lost on the way is common: the saved choice stays for the next start
                // or for the preferences, only this run stops trying the same ports.
                stopReopeningPorts();
            }
            else
            {
                // The version was read and refused, so the names are cleared too, unlike the
                // unreadable case above, which keeps them.
                disconnectAndForgetPorts();
            }
            updateConnectionStatus();
            break;

        case notifyInitializationEnded:
            // Every listener has had the end by the time the tick goes on to the panels.
            returnToKeptBlock = content != nullptr && content->hasKeptBlock();
            break;

        case notifyAllDefinitionsEnded:
            deferred.complete (DeferredActions::readAllDefinitions);
            break;

        default:
            break;
    }
}

void MainAppWindow::checkVersionQueryEnd()
{
    if (!awaitingVersion || deviceManager == nullptr)
        return;
    const auto& job = deviceManager->getJob (DeviceJob::queryDeviceVersion);
    // A job that completed reports its end code; one that gave up (its version request
    // timed out) says nothing, yet its version is just as missing.
    const auto result = job.getResult();
    // Only a timed-out or failed job is passed on from here; the handler clears awaitingVersion,
    // so one failure is handled once.
    if (!job.isRunning() && (result == OrbStateMachine::resultTimedOut || result == OrbStateMachine::resultFailed))
        handleDeviceNotification (notifyQueryVersionEnded);
}

void MainAppWindow::startInitialization()
{
    // Starts "Initialization" unless it runs and replaces the polling thread without
    // waiting for the old one.
    if (deviceManager != nullptr)
        deviceManager->startInitialization();
}

// Takes over the manager's version and shows the verdict's message itself, so callers only branch
// on the result. Both fields are stored before the message and also when reading failed, when
// deviceVersionKnown becomes false.
bool MainAppWindow::checkFirmwareVersion()
{
    FirmwareVersionInfo version;
    const bool valid = deviceManager != nullptr && deviceManager->getVersionInfo (version, false);
    deviceVersion = version;
    deviceVersionKnown = valid;

    const auto verdict = FirmwareCompatibility::check (valid, version);
    if (!verdict.compatible)
        UiServices::get().showMessage (UiServices::Icon::warning, verdict.title, verdict.text, this);
    return verdict.compatible;
}

// Works from the fields checkFirmwareVersion stored, so it has to run after it. Without a model
// text the status stays at "Connected! ".
void MainAppWindow::updateConnectionStatus()
{
    juce::String text ("Disconnected!");
    if (deviceVersionKnown)
    {
        text = "Connected! ";
        juce::String model, version;
        if (deviceVersion.getModelAndVersionText (model, version))
            text << model << " FW: " << version;
    }
    showStatus (text);
}

// An unchanged text returns early, which keeps repeated calls from filling the log; without a
// label every call is logged.
void MainAppWindow::showStatus (const juce::String& text)
{
    if (statusLabel != nullptr && statusLabel->getText() == text)
        return;
    if (statusLabel != nullptr)
        statusLabel->setText (text, juce::dontSendNotification);
    juce::Logger::writeToLog ("Status: " + text);
}

juce::String MainAppWindow::getStatusText() const
{
    return statusLabel != nullptr ? statusLabel->getText() : juce::String();
}

bool MainAppWindow::isConnectedLampShown() const { return connectedLamp != nullptr && connectedLamp->isVisible(); }

bool MainAppWindow::isDisconnectedLampShown() const
{
    return disconnectedLamp != nullptr && disconnectedLamp->isVisible();
}

// The names are cleared first because the reopen methods read them: finding them empty, each
// closes its port, releases the device lock and opens nothing.
void MainAppWindow::disconnectAndForgetPorts()
{
    if (configuration != nullptr)
    {
        configuration->midiIn.clear();
        configuration->midiOut.clear();
    }
    reopenInputPort();
    reopenOutputPort();
}

// Closes everything but leaves the configured names alone. Resetting savedPortGone means the port
// must be seen missing anew before a replug counts.
void MainAppWindow::stopReopeningPorts()
{
    reopeningStopped = true;
    savedPortGone = false;
    if (link != nullptr)
    {
        link->stopProcessing();
        link->closeInputPort();
        link->closeOutputPort();
    }
    if (deviceLockHolder != nullptr)
        releaseDeviceLock (*deviceLockHolder);
}

// Stops the whole link, not just the input, and releases the lock before trying the new port.
// Processing starts again only if the open succeeds; with no name, "<< none >>" or a failed open
// the link stays stopped.
void MainAppWindow::reopenInputPort()
{
    if (link == nullptr)
        return;
    reopeningStopped = false; // the user chose ports: the timer may try them again
    if (link->isProcessing())
        link->stopProcessing();
    link->closeInputPort();
    if (deviceLockHolder != nullptr)
        releaseDeviceLock (*deviceLockHolder);
    const auto name = configuration != nullptr ? configuration->midiIn : juce::String();
    if (name.isNotEmpty() && name != "<< none >>" && link->openInputPortByName (name))
        link->startProcessing (true, true);
}

// Same steps for the output. Called after reopenInputPort, it stops the processing that call may
// have started and restarts it once the output is open.
void MainAppWindow::reopenOutputPort()
{
    if (link == nullptr)
        return;
    reopeningStopped = false;
    if (link->isProcessing())
        link->stopProcessing();
    link->closeOutputPort();
    if (deviceLockHolder != nullptr)
        releaseDeviceLock (*deviceLockHolder);
    const auto name = configuration != nullptr ? configuration->midiOut : juce::String();
    if (name.isNotEmpty() && name != "<< none >>" && link->openOutputPortByName (name))
        link->startProcessing (true, true);
}

void MainAppWindow::applyTooltips (bool on) { setApplicationTooltipsEnabled (on); }

//==============================================================================
void MainAppWindow::showAboutBox()
{
    // The precision of 2 pads the last two numbers with a zero: 1, 2 and 3 give "Version 1.02.03".
    const auto version =
        juce::String::formatted ("Version %d.%0.2d.%0.2d", FirmwareCompatibility::editorMajor,
                                 FirmwareCompatibility::editorMinor, FirmwareCompatibility::editorRevision);
    showInfoDialog ("About ZQ3-Edit", version, "Visit the ZQ3-Edit page for updates", productPageUrl);
}

void MainAppWindow::showInfoDialog (const juce::String& title, const juce::String& message,
                                    const juce::String& linkText, const juce::String& linkUrl)
{
    // Lives on the stack and is handed over as not owned, so it must outlast the dialog. That
    // holds because runModal below returns only after the dialog has closed; an asynchronous
    // launch would need a body on the heap.
    GenericDialogContent body (context.lookAndFeel.dialogProps);
    body.setMessage (message);
    body.setHyperlink (linkText, linkUrl);
    body.showLogo();
    body.clearIcon();

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&body);
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colour (backgroundColour);
    options.componentToCentreAround = this;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.runModal();
}
