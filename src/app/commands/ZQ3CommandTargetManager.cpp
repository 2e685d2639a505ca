// The command target as the owner of the preset and cabinet manager: the commands that open
// it, and the names it re-reads before the manager opens again.
#include "app/commands/ZQ3CommandTarget.h"

#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/UiServices.h"

namespace
{
constexpr int textDiscardForManager = 51;
constexpr int textManagePresets = 92;
} // namespace

// The discard question appears only when a device manager exists, its preset state can be read and
// the edited flag is non-zero. With no readable state the manager is opened directly. Cancelling
// leaves both the edit and the panels as they were.
void ZQ3CommandTarget::managePresets()
{
    auto* dm = getSources().deviceManager;
    PresetState state;
    if (dm != nullptr && dm->getPresetState (state) && state.getEdited() != 0)
    {
        // These English strings are what the question shows when there is no text store.
        juce::String title ("Manage Presets");
        juce::String text ("Warning: if you launch Manage Presets your unsaved changes will be discarded.\n\nDo you "
                           "wish to continue?");
        if (auto* texts = getSources().textStore)
        {
            texts->getLocalisedText (textManagePresets, title);
            texts->getLocalisedText (textDiscardForManager, text);
        }
        if (!UiServices::get().askOkCancel (UiServices::Icon::warning, title, text))
            return;
        // The question blocks until it is answered, so the device manager is fetched again instead
        // of reusing dm, which may no longer be valid by then.
        if (auto* stillThere = getSources().deviceManager)
            stillThere->revertPreset();
    }
    openManager (VekManageDialog::presetsTab);
}

void ZQ3CommandTarget::manageCabs() { openManager (VekManageDialog::cabinetsTab); }

void ZQ3CommandTarget::openManager (int tab)
{
    if (panels == nullptr || panels->getManager() == nullptr)
        return;
    if (!panels->closeModalPanels())
        return;
    // Closing the panels can change what they own, so the manager is looked up again after it
    // rather than kept from the first check.
    if (auto* manager = panels->getManager())
        manager->openManager (this, tab);
}

void ZQ3CommandTarget::managerClosed() { managerRefreshNote = noManagerRefresh; }

// A note is stored only when the name refresh was accepted. followManagerRefresh later matches it
// against the notification that ends the refresh, so a refused request never causes a reopening by
// itself.
void ZQ3CommandTarget::managerContentChanged (int kind)
{
    auto* dm = getSources().deviceManager;
    if (dm == nullptr)
        return;
    switch (kind)
    {
        case VekManageDialog::presetNames:
            if (dm->isConnected() && dm->refreshPresetNames())
                managerRefreshNote = managerPresetNames;
            break;
        case VekManageDialog::cabinetNames:
        case VekManageDialog::scratchpadNames:
            if (dm->isConnected() && dm->refreshCabinetNames())
                managerRefreshNote =
                    kind == VekManageDialog::cabinetNames ? managerCabinetNames : managerScratchpadNames;
            break;
        case VekManageDialog::blockLibrary:
            if (!dm->getJob (DeviceJob::libraryLoad).isRunning())
                dm->loadBlockLibrary();
            break;
        default:
            break;
    }
}

void ZQ3CommandTarget::followManagerRefresh (int code)
{
    int tab = -1;
    if (code == notifyPresetNamesEnded && managerRefreshNote == managerPresetNames)
        tab = VekManageDialog::presetsTab;
    else if (code == notifyCabinetNamesEnded && managerRefreshNote == managerCabinetNames)
        tab = VekManageDialog::cabinetsTab;
    else if (code == notifyCabinetNamesEnded && managerRefreshNote == managerScratchpadNames)
        tab = VekManageDialog::cabinetsTab + 1;
    if (tab < 0)
        return;
    // The note is cleared before opening, so one refresh reopens the manager at most once.
    managerRefreshNote = noManagerRefresh;
    openManager (tab);
}
