// The manager window's opening and closing: the tab's cells filled from the device manager's
// names, the working copies, the polling it suspends while it shows, the closing questions
// and the switch between the tabs.
#include "librarian/ManagerTextIds.h"
#include "librarian/VekManageDialog.h"

#include "data/CabinetData.h"
#include "data/presets/PresetTranslator.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "librarian/VekManageThread.h"
#include "librarian/browser/BrowserChooserDlg.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "model/catalogues/PresetLocations.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/StringHelpers.h"
#include "platform/UiServices.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

namespace
{
// Same number as the kind under which finishWrittenSlot() stores a renamed cabinet's colour. If
// the two differed, the colour kept for a new name would not be found when the list is filled.
constexpr int cabinetsColourType = 11;
constexpr juce::uint32 presetBandColour = 0xFF292929;
// The same text stands in the search and transfer sources. A change in one alone would leave
// cleared cells in the plain name colour or let the reserved name through a rename.
const juce::String openingBlankName ("<EMPTY>");
} // namespace

// Also serves switchTab(), which calls it on a window already open, so the steps have to bear
// repeating. Their order is fixed: the version and system info feed the list filling, the filled
// items feed the slots and the grid, and the search and selection come once the grid has its
// cells.
void VekManageDialog::openManager (Listener* newListener, int tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    currentTab = tab;
    // A tab value other than the cabinets' works on the presets' memory, even one that matches
    // neither list below.
    currentMemory = tab == cabinetsTab ? &cabinetsMemory : &presetsMemory;
    context.deviceManager.getVersionInfo (deviceVersion, false);
    context.deviceManager.getSystemInfo (deviceSystemInfo);
    listener = newListener;
    makeBlankPreset();

    // A short name list disables the controls while the list is filled.
    controlsEnabled = true;
    // Stays -1 unless the presets are filled. Only a number from 0 up selects a cell further down,
    // so the cabinets open without a cell being picked here.
    int presetNumber = -1;
    if (tab == presetsTab)
    {
        title = getText (ManagerText::titlePresets, "Manage Presets");
        presetNumber = fillPresetsList();
    }
    else if (tab == cabinetsTab)
    {
        title = getText (ManagerText::titleCabs, "Manage Cabs");
        fillCabsList();
    }
    else
    {
        title = ManagerText::appTitle;
        currentMemory->displayItems.clear();
    }

    // The controls may have been disabled by a short name list just now.
    const bool shortList = !controlsEnabled;
    // Rebuilding the slots from the fresh names is also what discards edits that an earlier
    // showing of this tab left in them.
    syncSlotsFromItems();
    updateTabButtons();
    setControlsEnabled (!shortList);
    setVisible (true);
    setWantsKeyboardFocus (true);

    // Switching tabs comes through here without closeManager(), so the flag keeps one registration
    // paired with one removal.
    if (!listeningToDevice)
    {
        context.deviceManager.addChangeListener (this);
        listeningToDevice = true;
    }

    prepareBrowserPanel();
    if (splitter != nullptr)
    {
        // Both tabs remember their own splitter place, stored by closeManager(). It is set before
        // layoutPanels(), which takes the widths of the grid and the browser from the splitter's
        // edges.
        const double proportion =
            tab == cabinetsTab ? context.settings.browserSplitterCab : context.settings.browserSplitterPreset;
        splitter->setPosition (proportion, false);
    }
    layoutPanels();

    if (grid != nullptr)
    {
        grid->setLayoutMode (2, gridRows);
        juce::Array<const ScrollableListItem*> items;
        // The list order must be kept: the other methods use one index for the cell, its display
        // item and its slot.
        for (auto* item : currentMemory->displayItems)
            items.add (item);
        grid->setItems (items);
        // A slot named "<EMPTY>" counts as cleared: Save would empty the device's slot.
        grid->addReservedName (openingBlankName);
        for (int i = 0; i < grid->getNumCells(); ++i)
            setCellState (i, cellNormal);
    }
    // An empty text matches nothing, so this drops the positions found in the previous list and
    // gives the cells their plain colours.
    applySearch ({});
    if (grid != nullptr && presetNumber >= 0)
        grid->selectCellById (presetNumber);
    // The count left from the other tab or an earlier opening would be wrong.
    updateSelectionStatus();
    focusGrid();

    // A worker of a closed opening still ending: the window waits for it, showing its progress.
    if (worker != nullptr)
        setControlsEnabled (false);

    if (!firstOpeningDone)
    {
        firstOpeningDone = true;
        if (context.settings.promptManagerLoad)
        {
            const juce::String warning = getText (
                ManagerText::initialWarning,
                "This tool allows you to cut/copy/paste, drag-and-drop, swap, import/export, clear, rename, "
                "audition "
                "and more.\n\nMaking backups with Corvane-Bot is recommended before working with critical data.");
            // The window may be deleted while the message shows. After it nothing of this object
            // may be touched unless the pointer still holds.
            const SafePointer<VekManageDialog> self (this);
            UiServices::get().showMessage (UiServices::Icon::none, title, warning, this);
            if (self == nullptr)
                return;
        }
    }

    suspendPolling (true);
}

// openManager() turns both kinds of polling off as its last step and closeManager() turns them on
// at its end, so a close the user refuses leaves them off.
void VekManageDialog::suspendPolling (bool suspend)
{
    context.deviceManager.enablePresetStatePolling (!suspend);
    context.deviceManager.enableBlockStatePolling (!suspend);
}

// Builds the image that is written for cleared preset slots. It reads deviceVersion, so the
// version has to be fetched first. Without a translator, or when one of its three steps fails,
// blankPreset stays as it was.
void VekManageDialog::makeBlankPreset()
{
    const auto model = static_cast<juce::uint8> (deviceVersion.modelId);
    const auto* bytes = static_cast<const juce::uint8*> (blankPreset.getData());
    // The size is tested first because the terms after it read bytes 0 to 4. Byte 4 is the model,
    // so an image held for one model is built anew when another is connected and kept on later
    // openings with the same one.
    const bool held = blankPreset.getSize() > 5 && bytes[0] == 0xF0 && bytes[1] == 0x00 && bytes[2] == 0x5E &&
                      bytes[3] == 0x21 && bytes[4] == model;
    if (held || context.presetTranslator == nullptr)
        return;

    auto& translator = *context.presetTranslator;
    juce::MemoryBlock dump;
    if (translator.makeBlankPreset (model) && translator.translatePreset (model) && translator.buildPresetDump (dump))
        blankPreset = dump;
}

void VekManageDialog::buildBlankCab()
{
    // The fill comes before the name, so the bytes the name does not cover stay 0xFF. The other
    // way round the fill would wipe the name out.
    blankCab.setSize (blankCabBytes);
    blankCab.fillWith (0xFF);
    packCabName (blankCab, openingBlankName);
}

void VekManageDialog::getBlankImage (juce::MemoryBlock& out) const
{
    out = currentTab == cabinetsTab ? blankCab : blankPreset;
}

//==============================================================================
int VekManageDialog::fillPresetsList()
{
    // The number taken from this state is returned for openManager() to select. When the state
    // cannot be had, the result is 0 and the first preset is selected.
    PresetState state;
    juce::int32 current = 0;
    if (context.deviceManager.getPresetState (state))
        current = state.getPresetNumber();

    juce::StringArray names;
    context.deviceManager.getPresetNames (names, false);

    const int count = deviceVersion.getNumPresets (&deviceSystemInfo);
    // The rows follow the names actually held, not the expected count. With 128 expected and 100
    // held, a listener is told and the controls go off, yet 100 rows are still filled.
    if (names.size() != count && listener != nullptr)
    {
        setControlsEnabled (false);
        listener->managerContentChanged (currentTab);
    }

    juce::StringArray numbers;
    makePresetLocationNames (names.size(), " ", "  ", numbers);

    auto& items = presetsMemory.displayItems;
    items.clear();
    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = items.add (new ScrollableListItem());
        item->id = i;
        item->numberText = numbers[i];
        item->nameText = names[i].trim();
        item->hasRenameLimits = true;
        item->renamable = true;
        item->renameMaxLength = maxNameLength;
        item->renameAllowedCharacters = renameCharacters;
        item->flag = true; // queryable
        // Integer division bands the rows in fours: 0 to 3 give 0 and are banded, 4 to 7 give 1
        // and are not, 8 to 11 give 2 and are banded again.
        item->banded = (i / 4) % 2 == 0;
        item->bandColour = presetBandColour;
    }
    return current;
}

int VekManageDialog::fillCabsList()
{
    auto& items = cabinetsMemory.displayItems;
    items.clear();

    juce::StringArray names;
    juce::Array<juce::int32> kinds, numbers;
    const int bank = 0;
    context.deviceManager.getCabinetNames (bank, names, kinds, numbers);

    juce::StringArray numberTexts;
    makeNumberedNames (names.size(), " ", "  ", numberTexts);
    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = items.add (new ScrollableListItem());
        const auto name = names[i].trim();
        // The bank lies above the low eight bits; with bank 0 the id equals the row.
        item->id = bank * 256 + i;
        item->numberText = numberTexts[i];
        item->numberJustification = juce::Justification::centred;
        item->nameText = name;
        // Kind 0 puts a name in italics, except for the blank name, which stays upright whatever
        // its kind.
        item->italic = name != openingBlankName && kinds[i] == 0;
        item->hasRenameLimits = true;
        item->renamable = true;
        item->renameMaxLength = maxNameLength;
        item->renameAllowedCharacters = renameCharacters;
        item->flag = true;
        item->hasBackground = true;
        // The colour is looked up by the trimmed name, not by the slot, so cabinets of the same
        // name share one and a renamed cabinet needs its colour stored again.
        item->backgroundColour =
            static_cast<juce::uint32> (context.settings.colorAssignments.getColour (cabinetsColourType, name));
    }
    return -1;
}

void VekManageDialog::syncSlotsFromItems()
{
    auto& memory = *currentMemory;
    // A negative tab would become a huge number in the unsigned cast, hence the floor at 0.
    memory.slots.resize (static_cast<juce::uint32> (juce::jmax (0, currentTab)), memory.displayItems.size());
    for (int i = 0; i < memory.displayItems.size(); ++i)
        resetSlotFromItem (i);
}

void VekManageDialog::resetSlotFromItem (int index)
{
    auto& memory = *currentMemory;
    auto* slot = memory.slots.getSlot (index);
    const auto* item = memory.displayItems[index];
    if (slot == nullptr || item == nullptr)
        return;
    slot->reset();
    slot->name = item->nameText.trim();
    slot->colourTag = item->hasBackground ? 1 : 0;
    slot->colourKey = static_cast<juce::int32> (item->backgroundColour);
}

// Carries the names shown by the cells into the display items. confirmSave() calls it before the
// write, and the shorter of the two lists sets the range.
void VekManageDialog::syncItemNames()
{
    if (grid == nullptr)
        return;
    auto& items = currentMemory->displayItems;
    for (int i = 0; i < items.size() && i < grid->getNumCells(); ++i)
    {
        juce::String number, name;
        grid->getCell (i)->getTexts (number, name);
        items[i]->nameText = name;
    }
}

//==============================================================================
bool VekManageDialog::closeManager()
{
    // The result is false only when the window stays open. True also covers a window deleted while
    // a question was showing, so the caller cannot take the object for granted afterwards.
    JUCE_ASSERT_MESSAGE_THREAD
    if (auto* dialog = chooser.getComponent(); dialog != nullptr && dialog->isVisible())
        dialog->closeDialog (true);
    const bool open = portsOpen();
    if (open)
    {
        if (worker != nullptr && !workerDraining)
        {
            worker->setPaused (true);
            const int text = workerTask == VekManageThread::writePresets || workerTask == VekManageThread::writeCabs
                                 ? ManagerText::stopSave
                             : workerTask == VekManageThread::saveBlocksToLibrary ? ManagerText::stopBlockExport
                                                                                  : ManagerText::stopQuery;
            const SafePointer<VekManageDialog> self (this);
            const bool stop =
                UiServices::get().askOkCancel (UiServices::Icon::warning, title, getText (text), {}, {}, this);
            if (self == nullptr)
                return true;
            // The timer goes on during the question and may have ended the worker. The close is
            // then given up, whichever button was pressed, and the window stays with the results
            // just taken in.
            if (worker == nullptr)
                return false;
            if (!stop)
            {
                worker->setPaused (false);
                return false;
            }
            // It ends at its current request; the timer deletes it then. Its results belong to
            // this opening only and are dropped.
            worker->signalThreadShouldExit();
            // The exit request precedes the end of the pause, so the worker finds it on waking and
            // does not take up another item in between.
            worker->setPaused (false);
            workerDraining = true;
        }
        else if (worker == nullptr && currentMemory->slots.firstChangedSlot() != -1)
        {
            const SafePointer<VekManageDialog> self (this);
            const bool discard = UiServices::get().askOkCancel (UiServices::Icon::warning, title,
                                                                getText (ManagerText::closeWarning), {}, {}, this);
            if (self == nullptr)
                return true;
            if (!discard)
                return false;
        }
    }

    // A worker still running (the ports went away) belongs to this opening: its results are dropped.
    if (worker != nullptr && !workerDraining)
    {
        worker->signalThreadShouldExit();
        worker->setPaused (false);
        workerDraining = true;
    }

    if (currentTab == cabinetsTab)
        context.settings.browserScratchpad = 0;
    if (browserPanel != nullptr)
        browserPanel->clearSearch (true);
    if (splitter != nullptr)
        (currentTab == cabinetsTab ? context.settings.browserSplitterCab : context.settings.browserSplitterPreset) =
            splitter->getPosition();

    const bool refreshNames = presetsMemory.refreshNamesOnClose;
    emptyMemories();

    setWantsKeyboardFocus (false);
    setVisible (false);
    if (listeningToDevice)
    {
        context.deviceManager.removeChangeListener (this);
        listeningToDevice = false;
    }

    // Preset names are read again only after something was written to the device, and a refresh
    // already running is not started a second time.
    if (open && refreshNames && !context.deviceManager.getJob (DeviceJob::refreshPresetNames).isRunning())
        context.deviceManager.refreshPresetNames();
    presetsMemory.refreshNamesOnClose = false;
    cabinetsMemory.refreshNamesOnClose = false;

    if (listener != nullptr)
        listener->managerClosed();
    suspendPolling (false);
    return true;
}

// Both tabs are emptied, since switching leaves the other one's slots, clipboard and items in
// place until here.
void VekManageDialog::emptyMemories()
{
    presetsMemory.slots.resize (presetsTab, 0);
    cabinetsMemory.slots.resize (cabinetsTab, 0);
    for (auto* memory : {&presetsMemory, &cabinetsMemory})
    {
        memory->clipboard.clear();
        memory->dragBuffer.clear();
        memory->displayItems.clear();
        memory->operation.reset();
    }
    clearSearch();
    if (grid != nullptr)
        grid->setItems ({}, false);
}

void VekManageDialog::switchTab (int tab)
{
    // The worker's slots belong to this tab until it ends.
    if (isBusy())
    {
        // The pressed button may already show its tab as chosen; this brings the buttons back in
        // line with currentTab.
        updateTabButtons();
        return;
    }
    if (tab != currentTab)
    {
        bool go = true;
        if (currentMemory->slots.firstChangedSlot() != -1)
        {
            const SafePointer<VekManageDialog> self (this);
            go = UiServices::get().askOkCancel (
                UiServices::Icon::warning, title,
                "Warning: your unsaved changes will be discarded when switching tabs.\n\nDo you want to switch tabs?",
                {}, {}, this);
            if (self == nullptr)
                return;
        }
        // currentTab, currentMemory and the title change only in here, so the question above still
        // concerned the tab being left.
        if (go)
            openManager (listener, tab);
    }
    updateTabButtons();
}
