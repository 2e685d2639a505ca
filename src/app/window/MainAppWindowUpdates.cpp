// MainAppWindow: the update checks of the deferred actions: the quiet check after a device
// connects, the editor's own update check with its installer download, and the firmware
// check with its prompt to open the backup and firmware tool.

#include "MainAppWindow.h"
#include "app/content/MainContentComponent.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/FirmwareCompatibility.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "updates/UpdateSettings.h"
#include "updates/ZQ3AutoUpdateThread.h"
#include "updates/windows/ORBAutoUpdateView.h"
#include "updates/windows/ORBFirmwareUpdateView.h"
#include "updates/windows/ServiceWaitWindow.h"
#include "updates/windows/UpdateDialogSupport.h"

namespace
{
constexpr const char* softwareTitle = "Software Update";
constexpr const char* firmwareTitle = "Firmware Update";
constexpr const char* unreadableText = "The update information could not be read: ";
constexpr const char* progressTitle = "ZQ3-Edit Update";

const UpdateVersion runningVersion{static_cast<juce::uint32> (FirmwareCompatibility::editorMajor),
                                   static_cast<juce::uint32> (FirmwareCompatibility::editorMinor),
                                   static_cast<juce::uint32> (FirmwareCompatibility::editorRevision)};

/** Where the manual-installation texts send the user. */
juce::String supportSiteText (const juce::PropertySet* settings)
{
    const auto address = settings != nullptr ? UpdateSettings::supportAddress (*settings) : juce::String();
    return address.isNotEmpty() ? "the support web site:\n" + address : juce::String ("the support web site.");
}
} // namespace

juce::PropertiesFile* MainAppWindow::getUpdateSettings() const
{
    return configuration != nullptr ? configuration->getUserSettings() : nullptr;
}

bool MainAppWindow::isUpdateWindowShowing() const { return updateView != nullptr && updateView->isWindowShowing(); }

void MainAppWindow::dropUpdateObject()
{
    // The progress window shows the view without owning it: it is closed first.
    if (updateView != nullptr)
        closeEnclosingDialog (updateView.get(), 0);
    updateView.reset();
    if (updater != nullptr)
        updater->removeChangeListener (this);
    updater.reset();
}

//==============================================================================
void MainAppWindow::startBackgroundUpdateCheck()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (oneShotTask != nullptr)
        return; // the running check ends the action when it is collected

    auto* settings = getUpdateSettings();
    // Not configured: nothing is requested and nothing is said.
    if (settings == nullptr || !UpdateSettings::isConfigured (*settings))
    {
        deferred.complete (DeferredActions::backgroundUpdateCheck);
        return;
    }

    UpdateVersion device{unknownFirmwareMajor, 0, 0};
    FirmwareVersionInfo version;
    if (deviceManager != nullptr && deviceManager->getVersionInfo (version, true))
        device = {version.major, version.minor, 0};

    oneShotTask = std::make_unique<ZQ3AutoUpdateThread> (updateRequestOptions);
    if (!oneShotTask->start (ZQ3AutoUpdate::productCode, settings, runningVersion, device, {}))
    {
        oneShotTask.reset();
        deferred.complete (DeferredActions::backgroundUpdateCheck);
    }
}

void MainAppWindow::collectOneShotTask()
{
    int result = 0;
    if (oneShotTask == nullptr || !oneShotTask->getResult (result))
        return;
    // An offer waits while the update window shows: the check would replace its object.
    if (result == UpdateCheckResult::offerUpdate && isUpdateWindowShowing())
        return;

    oneShotTask.reset(); // its thread has ended
    if (result == UpdateCheckResult::offerUpdate)
        checkSoftwareUpdate();
    else
        deferred.complete (DeferredActions::backgroundUpdateCheck);
}

//==============================================================================
void MainAppWindow::checkSoftwareUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* settings = getUpdateSettings();
    if (settings == nullptr || !UpdateSettings::isConfigured (*settings))
    {
        // The quiet check never gets here unconfigured; the user's own check says why.
        if (deferred.getCurrent() == DeferredActions::checkSoftwareUpdate)
            UiServices::get().showMessage (UiServices::Icon::info, softwareTitle, UpdateSettings::notConfiguredText,
                                           this);
        finishSoftwareCheck();
        return;
    }

    dropUpdateObject();
    updater = std::make_unique<ZQ3AutoUpdate> (runningVersion.major, runningVersion.minor, runningVersion.revision,
                                               settings, updateRequestOptions);
    updater->addChangeListener (this);
    updateView = std::make_unique<ORBAutoUpdateView> (skinManager, *updater);

    // The feed is read on a worker: the window goes on. The user's own check shows the
    // wait with Cancel; the quiet check's offer appears when the read ends.
    if (deferred.getCurrent() == DeferredActions::checkSoftwareUpdate)
        showServiceWait (softwareTitle,
                         [this]
                         {
                             if (updater != nullptr)
                                 updater->cancelRequests();
                             closeServiceWait();
                             finishSoftwareCheck();
                         });
    // The update object belongs to this window: its answer never outlives it.
    updater->readFeedAsync ({},
                            [this] (bool read)
                            {
                                closeServiceWait();
                                const int answer = read && updateView != nullptr
                                                       ? updateView->presentUpdate()
                                                       : int (ORBAutoUpdateView::noUpdateShown);
                                answerSoftwareCheck (answer);
                            });
}

void MainAppWindow::answerSoftwareCheck (int answer)
{
    auto* settings = getUpdateSettings();
    auto& ui = UiServices::get();
    switch (answer)
    {
        case ORBAutoUpdateView::acceptedAutomatic:
        {
            if (updater == nullptr || updateView == nullptr)
                break;
            juce::Component::SafePointer<juce::DialogWindow> progress (
                UpdateDialogSupport::launchProgressDialog (progressTitle, *updateView, this));
            if (!updater->startInstallerDownload())
            {
                if (progress != nullptr)
                    progress->exitModalState (0);
                // A cancelled folder choice says nothing; an installer that cannot be fetched says why.
                const auto reason = updater->getDownloadFailure();
                if (reason.isNotEmpty())
                    ui.showMessage (UiServices::Icon::warning, softwareTitle, reason, this);
            }
            break;
        }
        case ORBAutoUpdateView::acceptedManual:
            ui.showMessage (UiServices::Icon::info, softwareTitle,
                            "The available update must be installed manually.\n\nPlease download the latest "
                            "version of ZQ3-Edit from " +
                                supportSiteText (settings),
                            this);
            break;
        case ORBAutoUpdateView::noUpdateShown:
        {
            const auto reason = updater != nullptr ? updater->getReadFailure() : juce::String();
            ui.showMessage (UiServices::Icon::info, softwareTitle,
                            reason.isNotEmpty() ? unreadableText + reason : juce::String ("No update available."),
                            this);
            break;
        }
        default:
            break; // declined, or the end-of-life notice was shown
    }
    finishSoftwareCheck();
}

void MainAppWindow::finishSoftwareCheck()
{
    deferred.complete (DeferredActions::checkSoftwareUpdate);
    deferred.complete (DeferredActions::backgroundUpdateCheck);
}

void MainAppWindow::handleDownloadResult (int result)
{
    auto& ui = UiServices::get();
    switch (result)
    {
        case ORBAutoUpdate::downloadDone:
        {
            // Installers are never started from here: the file is shown to the user, who
            // installs it by hand, and the editor keeps running.
            const juce::File installer (updater->getInstallerPath());
            Shell::get().revealFile (installer);
            ui.showMessage (UiServices::Icon::info, softwareTitle,
                            "The installer was saved as\n" + installer.getFullPathName() +
                                "\n\nPlease quit ZQ3-Edit and install the update by hand.",
                            this);
            break;
        }
        case ORBAutoUpdate::downloadCancelled:
            ui.showMessage (UiServices::Icon::warning, softwareTitle, "Update canceled.", this);
            break;
        case ORBAutoUpdate::downloadIncomplete:
            ui.showMessage (UiServices::Icon::warning, softwareTitle, "Download error.", this);
            break;
        case ORBAutoUpdate::downloadFailedToWrite:
            ui.showMessage (UiServices::Icon::warning, softwareTitle,
                            "The installer could not be saved: " + updater->getDownloadFailure(), this);
            break;
        default:
            break;
    }
}

//==============================================================================
void MainAppWindow::checkFirmwareUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* settings = getUpdateSettings();
    auto& ui = UiServices::get();

    if (settings == nullptr || !UpdateSettings::isConfigured (*settings))
    {
        ui.showMessage (UiServices::Icon::info, firmwareTitle, UpdateSettings::notConfiguredText, this);
        finishFirmwareCheck();
        return;
    }
    // The command works with the ports closed: without the device's version there is
    // nothing to compare with.
    if (!deviceVersionKnown)
    {
        ui.showMessage (UiServices::Icon::info, firmwareTitle, "Connect the device to check for firmware updates.",
                        this);
        finishFirmwareCheck();
        return;
    }

    juce::String model, versionText;
    deviceVersion.getModelAndVersionText (model, versionText);
    firmwareCheck.reset();
    // With the editor's skin, so that an end-of-life notice has its widgets.
    firmwareCheck =
        std::make_unique<ORBFirmwareUpdateView> (skinManager, deviceVersion.modelId, deviceVersion.major,
                                                 deviceVersion.minor, versionText, settings, updateRequestOptions);
    showServiceWait (firmwareTitle,
                     [this]
                     {
                         if (firmwareCheck != nullptr)
                             firmwareCheck->cancelCheck();
                         closeServiceWait();
                         finishFirmwareCheck();
                     });
    // The feed is read on a worker; the wait closes before anything else shows.
    firmwareCheck->checkForUpdateAsync ([this] (int answer) { answerFirmwareCheck (answer); },
                                        [this] { closeServiceWait(); });
}

void MainAppWindow::answerFirmwareCheck (int answer)
{
    auto* settings = getUpdateSettings();
    auto& ui = UiServices::get();
    if (firmwareCheck != nullptr)
        firmwareCheck->getNewVersionText (newFirmwareText, newFirmwareMajor, newFirmwareRevision);

    switch (answer)
    {
        case ORBFirmwareUpdate::newerCompatible:
            if (ui.askOkCancel (UiServices::Icon::info, firmwareTitle,
                                "Firmware update " + newFirmwareText +
                                    " is available.\nClick OK to open CorvaneBot and update the device.",
                                {}, {}, this))
            {
                toolLaunchedForFirmware = true;
                if (content != nullptr)
                    content->launchBackupTool ({});
            }
            break;
        case ORBFirmwareUpdate::newerNotCompatible:
            ui.showMessage (UiServices::Icon::info, firmwareTitle,
                            "The available firmware update must be installed manually.\n\nPlease download the "
                            "latest firmware from " +
                                supportSiteText (settings),
                            this);
            break;
        case ORBFirmwareUpdate::noNewerFirmware:
        {
            const auto reason = firmwareCheck != nullptr ? firmwareCheck->getReadFailure() : juce::String();
            ui.showMessage (
                UiServices::Icon::info, firmwareTitle,
                reason.isNotEmpty() ? unreadableText + reason : juce::String ("No firmware updates available."), this);
            break;
        }
        default:
            break; // end of life: the check showed its own notice
    }
    finishFirmwareCheck();
}

void MainAppWindow::finishFirmwareCheck()
{
    if (!toolLaunchedForFirmware)
        deferred.complete (DeferredActions::checkFirmwareUpdate);
}

//==============================================================================
void MainAppWindow::showServiceWait (const juce::String& title, std::function<void()> onCancel)
{
    closeServiceWait();
    serviceWait = std::make_unique<ServiceWaitWindow> (title, this, std::move (onCancel));
}

void MainAppWindow::closeServiceWait() { serviceWait.reset(); }
