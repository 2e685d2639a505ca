/*
 * Opens the tools that live beside the editor: the tuner, the scene manager, the backup tool and
 * the preset-sharing window. The first three are passed to the main content and do nothing when it
 * is absent. Preset sharing has more to check: a configured service, an identified device and a
 * complete list of preset names. If names are missing, it marks the opening as pending and has
 * them read, so that it can be tried once more.
 */
#include "ZQ3CommandTarget.h"
#include "app/content/MainContentComponent.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/UiServices.h"
#include "sharing/VekChangeClient.h"

// True means the id is one of these tools, not that its window opened.
bool ZQ3CommandTarget::performToolCommand (int id)
{
    switch (id)
    {
        case CommandIds::showTuner:
            showTuner();
            return true;
        case CommandIds::manageScenes:
            toggleSceneManager();
            return true;
        case CommandIds::vekChange:
            openPresetSharing (true);
            return true;
        case CommandIds::corvaneBot:
            openBackupTool();
            return true;
        default:
            return false;
    }
}

void ZQ3CommandTarget::showTuner()
{
    if (panels == nullptr)
        return;
    // The panels hand out a general component, so the cast also covers main content of another
    // type by doing nothing.
    if (auto* content = dynamic_cast<MainContentComponent*> (panels->getMainContent()))
        content->showTuner();
}

void ZQ3CommandTarget::openBackupTool()
{
    if (panels == nullptr)
        return;
    if (auto* content = dynamic_cast<MainContentComponent*> (panels->getMainContent()))
        content->launchBackupTool ({});
}

void ZQ3CommandTarget::toggleSceneManager()
{
    if (panels == nullptr)
        return;
    if (auto* content = dynamic_cast<MainContentComponent*> (panels->getMainContent()))
        content->toggleSceneManager();
}

void ZQ3CommandTarget::openPresetSharing (bool mayRefreshNames)
{
    // Each attempt starts by clearing the mark, so an old request cannot open the window later.
    vekChangePending = false;
    const auto sources = getSources();
    if (sources.settings == nullptr)
        return;

    // Without a service the window would only show failed searches: say what is missing.
    auto* settingsFile = sources.settings->getUserSettings();
    if (settingsFile == nullptr || VekChangeClient::serviceAddressFromSettings (*settingsFile).isEmpty())
    {
        UiServices::get().showMessage (UiServices::Icon::warning, "Vek-Change",
                                       "No preset-sharing service is configured.\n\nSet SHARING_SERVICE_URL in the "
                                       "settings file to the service's https address.",
                                       getMainContent());
        return;
    }

    auto* dm = sources.deviceManager;
    if (dm == nullptr || panels == nullptr || window == nullptr || !deviceIdentity.valid ||
        !deviceIdentity.hasSystemInfo)
        return;

    juce::StringArray names;
    dm->getPresetNames (names, true);
    // As in the preset list, the names are complete only when their number equals the device's
    // preset count.
    if (names.size() == getNumDevicePresets())
    {
        panels->openPresetSharingWindow (deviceIdentity.version, deviceIdentity.systemInfo,
                                         sources.settings->presetNumberOffset, juce::Array<int> (20));
        return;
    }

    // The slot picker lists every preset by name: read them first, then open once more.
    if (!mayRefreshNames)
        return;
    // The mark is set even when a names job is already running, since the end of that job serves
    // just as well.
    vekChangePending = true;
    if (dm->isConnected() && !dm->getJob (DeviceJob::refreshPresetNames).isRunning())
        dm->refreshPresetNames();
}
