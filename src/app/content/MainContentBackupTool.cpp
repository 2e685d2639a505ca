// MainContentComponent: the backup and firmware tool, built on demand with its own skin and
// run modally over the editor on the editor's link.
#include "app/content/MainContentComponent.h"

#include "app/startup/EmbeddedResources.h"
#include "app/window/MainAppWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/transport/MidiProcessing.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "updates/tool/device/ZQ3Device.h"
#include "updates/tool/look/CorvaneBotLookAndFeel.h"
#include "updates/tool/window/CorvaneBotDialog.h"
#include "updates/tool/window/CorvaneBotWindow.h"

namespace mainContentTool
{
constexpr double toolSkinEngineVersion = 2.0;
}

/** Everything the tool needs while it runs, in the order it is built. */
struct MainContentComponent::BackupToolParts
{
    ZQ3Device device;
    SkinManager skin;
    std::unique_ptr<CorvaneBotLookAndFeel> lookAndFeel;
    std::unique_ptr<CorvaneBotDialog> dialog;
    std::unique_ptr<CorvaneBotWindow> window;

    ~BackupToolParts()
    {
        // The window lets go of the dialog, the dialog and the send dialogs of their look.
        window.reset();
        device.applyLookAndFeel (nullptr);
        if (dialog != nullptr)
            dialog->setLookAndFeel (nullptr);
        dialog.reset();
        lookAndFeel.reset();
    }
};

void MainContentComponent::BackupToolPartsDeleter::operator() (BackupToolParts* parts) const { delete parts; }

bool MainContentComponent::isBackupToolInMultiFirmware() const noexcept
{
    return backupTool != nullptr && backupTool->isShowingMultiFirmwarePanel();
}

bool MainContentComponent::isBackupToolBusy() const noexcept { return backupTool != nullptr && backupTool->isBusy(); }

void MainContentComponent::handleAsyncUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (isBackupToolOpen() || link == nullptr || panelContext == nullptr)
        return;

    // The editor polls nothing from the moment the tool opens, not only from the next tick.
    if (configuration != nullptr)
        configuration->updatePollingIntervals (true);

    auto parts = std::unique_ptr<BackupToolParts, BackupToolPartsDeleter> (new BackupToolParts());

    juce::String inputId, outputId;
    if (!link->getCurrentPortIdentifier (true, inputId))
        inputId.clear();
    if (!link->getCurrentPortIdentifier (false, outputId))
        outputId.clear();

    const auto archiveBytes = EmbeddedResources::toolSkinArchive();
    juce::MemoryInputStream stream (archiveBytes.data, archiveBytes.size, false);
    juce::ZipFile archive (&stream, false);
    // A tool skin that does not load keeps the tool closed, without a word.
    if (parts->skin.loadArchive (archive, "__components.xml", mainContentTool::toolSkinEngineVersion).isNotEmpty())
        return;

    parts->lookAndFeel = std::make_unique<CorvaneBotLookAndFeel> (&parts->skin);
    parts->lookAndFeel->loadAllSkins();
    parts->device.buildSendDialogs (&parts->skin);
    parts->device.applyLookAndFeel (parts->lookAndFeel.get());

    // A panel on the editor's context and screen, lent the link while it runs.
    parts->dialog = std::make_unique<CorvaneBotDialog> (*panelContext, *this, *link, parts->skin);
    auto& dialog = *parts->dialog;
    dialog.setLookAndFeel (parts->lookAndFeel.get());
    dialog.setReleaseNotes (CorvaneBotDialog::readReleaseNotes (archive));
    dialog.addDevice (&parts->device);
    dialog.setPortsSelectable (false);
    dialog.setToolVersion();
    dialog.selectDeviceAndPorts (inputId, outputId);
    if (pendingToolFile.isNotEmpty())
    {
        dialog.openFileToSend (pendingToolFile);
        pendingToolFile.clear();
    }

    backupTool = &dialog;
    backupToolParts = std::move (parts);

    const juce::Component::SafePointer<MainContentComponent> safeThis (this);
    auto closed = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->finishBackupTool();
    };
    if (backupToolRunner)
        backupToolRunner (dialog, std::move (closed));
    else
        runBackupToolWindow (dialog, std::move (closed));
}

void MainContentComponent::runBackupToolWindow (CorvaneBotDialog& dialog, std::function<void()> closed)
{
    // Modal over the editor without a nested loop: the editor's timer and whoever triggered
    // the tool go on; the window's end calls back.
    auto window = std::make_unique<CorvaneBotWindow> (dialog);
    window->setLookAndFeel (&dialog.getLookAndFeel());
    window->centreAroundComponent (this, window->getWidth(), window->getHeight());
    window->setVisible (true);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([closed] (int) { closed(); }), false);
    if (backupToolParts != nullptr)
        backupToolParts->window = std::move (window);
}

void MainContentComponent::closeBackupToolWindow()
{
    if (backupToolParts == nullptr)
        return;
    if (auto* window = backupToolParts->window.get())
    {
        window->exitModalState (0);
        window->setVisible (false);
        return;
    }
    // A runner without a window: the end is ours to call.
    finishBackupTool();
}

void MainContentComponent::finishBackupTool()
{
    if (backupToolParts == nullptr)
        return;
    if (backupToolParts->window != nullptr)
        backupToolParts->window->setLookAndFeel (nullptr);
    backupTool = nullptr;
    backupToolParts.reset();
    // Without a window manager nothing redraws what the tool's window covered: the editor does.
    if (auto* top = getTopLevelComponent())
        top->repaint();

    // What the tool sent may have changed the device's names.
    if (deviceManager != nullptr && deviceManager->isConnected())
        deviceManager->refreshPresetNames();
}
