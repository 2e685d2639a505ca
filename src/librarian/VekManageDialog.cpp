#include "librarian/VekManageDialog.h"
#include "librarian/ManagerTextIds.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/readouts/VekFxReadout.h"
#include "data/CabinetData.h"
#include "data/presets/PresetTranslator.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "librarian/VekManageThread.h"
#include "librarian/browser/BrowserChooserDlg.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "model/catalogues/PresetLocations.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "model/texts/StringHelpers.h"
#include "platform/UiServices.h"
#include "skin/ORBProgressBar.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/SkinManager.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
constexpr int cabinetsEffectType = 11;
constexpr juce::uint32 presetStripeColour = 0xFF292929;
constexpr juce::uint32 numberColours[] = {0xFF808080, 0xFFFF0000, 0xFF008000};
constexpr juce::uint32 emptyNameColour = 0xFF666666;
const juce::String blankName ("<EMPTY>");
} // namespace

const juce::String VekManageDialog::renameCharacters (
    " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',");
const juce::Rectangle<int> VekManageDialog::panelArea (24, 90, 1490, 808);
const juce::Rectangle<int> VekManageDialog::listArea (25, 146, 1488, 694);

VekManageDialog::VekManageDialog (const PanelContext& c, ScreenHost& h)
    : context (c)
    , host (h)
{
    setName ("VekManageDialog");
    setSize (windowWidth, windowHeight);
    setUnscaledBounds (0, 0, windowWidth, windowHeight);
    buildBlankCab();
    buildFromSkin();
    cabinetsMemory.slots.resize (cabinetsTab, 0);
    setVisible (false);
}

VekManageDialog::~VekManageDialog()
{
    stopTimer();
    if (listeningToDevice)
        context.deviceManager.removeChangeListener (this);
    // The worker ends at its current request and is then deleted; it is never killed.
    if (worker != nullptr)
        worker->signalThreadShouldExit();
    worker.reset();
    if (grid != nullptr)
        grid->removeChangeListener (this);
    if (editSearch != nullptr)
        editSearch->removeChangeListener (this);
    if (splitter != nullptr)
        splitter->removeChangeListener (this);
    if (auto* dialog = chooser.getComponent())
        dialog->removeChangeListener (this);
}

juce::String VekManageDialog::getText (int id, const juce::String& fallback) const
{
    juce::String text;
    if (!context.textStore.getLocalisedText (id, text))
        text = fallback;
    return text;
}

bool VekManageDialog::portsOpen() const { return context.deviceManager.getManagerLink().arePortsOpen(); }

juce::Button* VekManageDialog::getSearchClearButton() const noexcept { return btnSearchClear.get(); }
juce::Button* VekManageDialog::getSaveButton() const noexcept { return btnSave.get(); }
juce::Button* VekManageDialog::getCloseButton() const noexcept { return btnCancel.get(); }
juce::Button* VekManageDialog::getRefreshButton() const noexcept { return btnRefresh.get(); }

//==============================================================================
void VekManageDialog::openManager (Listener* newListener, int tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    currentTab = tab;
    currentMemory = tab == cabinetsTab ? &cabinetsMemory : &presetsMemory;
    context.deviceManager.getVersionInfo (deviceVersion, false);
    context.deviceManager.getSystemInfo (deviceSystemInfo);
    listener = newListener;
    makeBlankPreset();

    // A short name list disables the controls while the list is filled.
    controlsEnabled = true;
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
    syncSlotsFromItems();
    updateTabButtons();
    setControlsEnabled (!shortList);
    setVisible (true);
    setWantsKeyboardFocus (true);

    if (!listeningToDevice)
    {
        context.deviceManager.addChangeListener (this);
        listeningToDevice = true;
    }

    prepareBrowserPanel();
    if (splitter != nullptr)
    {
        const double proportion =
            tab == cabinetsTab ? context.settings.browserSplitterCab : context.settings.browserSplitterPreset;
        splitter->setPosition (proportion, false);
    }
    layoutPanels();

    if (grid != nullptr)
    {
        grid->setLayoutMode (2, gridRows);
        juce::Array<const ScrollableListItem*> items;
        for (auto* item : currentMemory->displayItems)
            items.add (item);
        grid->setItems (items);
        // A slot named "<EMPTY>" counts as cleared: Save would empty the device's slot.
        grid->addReservedName (blankName);
        for (int i = 0; i < grid->getNumCells(); ++i)
            setCellState (i, cellNormal);
    }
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
                "This tool allows you to to cut/copy/paste, drag-and-drop, swap, import/export, clear, rename, "
                "audition "
                "and more.\n\nMaking backups with Corvane-Bot is recommended before working with critical data.");
            const SafePointer<VekManageDialog> self (this);
            UiServices::get().showMessage (UiServices::Icon::none, title, warning, this);
            if (self == nullptr)
                return;
        }
    }

    suspendPolling (true);
}

void VekManageDialog::suspendPolling (bool suspend)
{
    context.deviceManager.enablePresetStatePolling (!suspend);
    context.deviceManager.enableBlockStatePolling (!suspend);
}

void VekManageDialog::makeBlankPreset()
{
    const auto model = static_cast<juce::uint8> (deviceVersion.modelId);
    const auto* bytes = static_cast<const juce::uint8*> (blankPreset.getData());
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
    blankCab.setSize (blankCabBytes);
    blankCab.fillWith (0xFF);
    packCabName (blankCab, blankName);
}

void VekManageDialog::getBlankImage (juce::MemoryBlock& out) const
{
    out = currentTab == cabinetsTab ? blankCab : blankPreset;
}

//==============================================================================
int VekManageDialog::fillPresetsList()
{
    PresetState state;
    juce::int32 current = 0;
    if (context.deviceManager.getPresetState (state))
        current = state.getPresetNumber();

    juce::StringArray names;
    context.deviceManager.getPresetNames (names, false);

    const int count = deviceVersion.getNumPresets (&deviceSystemInfo);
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
        item->banded = (i / 4) % 2 == 0;
        item->bandColour = presetStripeColour;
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
        item->id = bank * 256 + i;
        item->numberText = numberTexts[i];
        item->numberJustification = juce::Justification::centred;
        item->nameText = name;
        item->italic = name != blankName && kinds[i] == 0;
        item->hasRenameLimits = true;
        item->renamable = true;
        item->renameMaxLength = maxNameLength;
        item->renameAllowedCharacters = renameCharacters;
        item->flag = true;
        item->hasBackground = true;
        item->backgroundColour =
            static_cast<juce::uint32> (context.settings.colorAssignments.getColour (cabinetsEffectType, name));
    }
    return -1;
}

void VekManageDialog::syncSlotsFromItems()
{
    auto& memory = *currentMemory;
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

    if (open && refreshNames && !context.deviceManager.getJob (DeviceJob::refreshPresetNames).isRunning())
        context.deviceManager.refreshPresetNames();
    presetsMemory.refreshNamesOnClose = false;
    cabinetsMemory.refreshNamesOnClose = false;

    if (listener != nullptr)
        listener->managerClosed();
    suspendPolling (false);
    return true;
}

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

void VekManageDialog::setControlsEnabled (bool enabled)
{
    controlsEnabled = enabled;
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             grid.get(), editSearch.get(), btnSearchClear.get(), btnCloseSmall.get(), btnCancel.get(), btnRefresh.get(),
             btnSave.get(), tabPresets.get(), tabCabs.get(), browserPanel.get()})
        if (c != nullptr)
            c->setEnabled (enabled);
}

void VekManageDialog::notifyListener (bool refreshNames, bool reloadLibrary)
{
    if (listener == nullptr)
        return;
    if (refreshNames)
    {
        setControlsEnabled (false);
        listener->managerContentChanged (currentTab);
    }
    if (reloadLibrary)
        listener->managerContentChanged (blockLibrary);
}

void VekManageDialog::switchTab (int tab)
{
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
        if (go)
            openManager (listener, tab);
    }
    updateTabButtons();
}

void VekManageDialog::updateTabButtons()
{
    if (tabPresets != nullptr)
        tabPresets->setToggleState (currentTab == presetsTab, juce::dontSendNotification);
    if (tabCabs != nullptr)
        tabCabs->setToggleState (currentTab == cabinetsTab, juce::dontSendNotification);
}

void VekManageDialog::focusGrid()
{
    if (grid != nullptr && isShowing() && grid->isShowing())
        grid->grabKeyboardFocus();
}

//==============================================================================
void VekManageDialog::applySearch (const juce::String& text)
{
    searchMatches.clearQuick();
    if (grid == nullptr)
        return;

    const int count = juce::jmin (grid->getNumCells(), currentMemory->slots.getCount());
    for (int i = 0; i < count; ++i)
    {
        auto* cell = grid->getCell (i);
        juce::String number, name;
        cell->getTexts (number, name);
        const bool match =
            text.isNotEmpty() && ((context.settings.searchNumberAndName && number.containsIgnoreCase (text)) ||
                                  name.containsIgnoreCase (text));
        resetCellNameColour (i, match);
        if (match)
            searchMatches.add (cell->getRow() + grid->getRows() * cell->getColumn());
    }

    if (labelSearchStatus != nullptr)
    {
        juce::String status;
        if (text.isNotEmpty())
            status = juce::String (searchMatches.size()) +
                     (searchMatches.size() == 1 ? " matching item" : " matching items");
        labelSearchStatus->setText (status, juce::dontSendNotification);
    }
    for (auto* b : {btnPrevious.get(), btnNext.get()})
        if (b != nullptr)
            b->setVisible (text.isNotEmpty());

    if (!searchMatches.isEmpty())
        grid->scrollCellIntoView (grid->getCell (searchMatches.getFirst()));
}

void VekManageDialog::resetCellNameColour (int index, bool match)
{
    auto* cell = grid != nullptr ? grid->getCell (index) : nullptr;
    if (cell == nullptr)
        return;
    if (match)
    {
        cell->setNameColour (searchMatchColour);
        cell->setSelectedNameColour (searchMatchColour);
        return;
    }
    juce::String number, name;
    cell->getTexts (number, name);
    cell->setNameColour (name.trim() == blankName ? emptyNameColour : namesColour);
    cell->setSelectedNameColour (namesColourSelected);
}

void VekManageDialog::clearSearch()
{
    if (editSearch != nullptr)
    {
        editSearch->cancelTextEntry();
        editSearch->setValueText ({});
    }
    applySearch ({});
}

void VekManageDialog::findMatch (bool forward)
{
    if (grid == nullptr || searchMatches.isEmpty())
        return;

    int reference = -1;
    if (auto* first = grid->getFirstSelectedCell())
        reference = first->getRow() + grid->getRows() * first->getColumn();

    int found = -1;
    if (forward)
    {
        for (auto m : searchMatches)
            if (reference < 0 || m > reference)
            {
                found = m;
                break;
            }
    }
    else
    {
        for (int i = searchMatches.size(); --i >= 0;)
            if (reference < 0 || searchMatches[i] < reference)
            {
                found = searchMatches[i];
                break;
            }
    }
    if (found < 0)
        return;
    grid->setCellSelected (found, true, true, false);
    grid->scrollCellIntoView (grid->getCell (found));
}

void VekManageDialog::updateSelectionStatus()
{
    if (labelStatusBar == nullptr || grid == nullptr)
        return;
    const int n = grid->getNumSelectedCells();
    labelStatusBar->setText (n == 0 ? juce::String()
                                    : juce::String (n) + (n == 1 ? " item selected" : " items selected"),
                             juce::dontSendNotification);
}

void VekManageDialog::setCellState (int index, int state)
{
    auto* cell = grid != nullptr ? grid->getCell (index) : nullptr;
    if (cell == nullptr || !juce::isPositiveAndBelow (state, 3))
        return;
    cell->setNumbersColour (numberColours[state]);
    cell->setSelectedNumbersColour (numberColours[state]);
    cell->setFavorite (state == cellChanged);
    const bool match = searchMatches.contains (cell->getRow() + grid->getRows() * cell->getColumn());
    resetCellNameColour (index, match);
}

//==============================================================================
void VekManageDialog::showHelpOverlay()
{
    const juce::String face ("Fonts/Roboto-Medium.ttf");
    juce::Font regular =
        context.skin.getTypeface (face) != nullptr ? context.skin.getFont (face, 20.0f) : juce::Font (14.0f);
    juce::Font bold = regular.boldened();
    const juce::Colour colour (0xFFD9D9D9);

    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    auto add = [&] (const juce::String& s, bool strong) { text.append (s, strong ? bold : regular, colour); };
    const juce::String gap ("\n\n");
    if (currentTab == cabinetsTab)
    {
        add ("Use ", false);
        add ("Manage Cabs", true);
        add (" to install, organize, and manage the user cabs on your device. You can import, drag and drop, "
             "rename, copy/paste, clear, and more." +
                 gap + "The ",
             false);
        add ("Browser panel", true);
        add (" on the left is a staging area where you can view cabs from a folder or bank file on your computer. "
             "Use the Browser menu (top) to load cabs, or drag files or folders directly into this area to open them "
             "for staging." +
                 gap +
                 "Then, drag and drop cabs from the Browser panel into the user cab slots on the right to prepare "
                 "them for loading into your ZQ3." +
                 gap + "After making any changes, click the ",
             false);
        add ("Save", true);
        add (" button to make them permanent. Unsaved changes are shown in red with a dot." + gap +
                 "Use Shift or Ctrl/Cmd to select multiple entries in either the Browser or the main Cab Slot area." +
                 gap + "Ctrl-click or right-click any entry for additional options." + gap,
             false);
    }
    else
    {
        add ("Use ", false);
        add ("Manage Presets", true);
        add (" to view, organize, and manage the presets on your device. You can drag and drop, rename, copy/paste, "
             "clear presets, import, export, and more." +
                 gap + "The ",
             false);
        add ("Browser panel", true);
        add (" on the left is a staging area where you can view presets from a folder or bank file on your "
             "computer. Use the Browser menu (top) to load presets, or drag files or folders directly into this area "
             "to open them for staging." +
                 gap +
                 "Then, drag and drop presets from the Browser panel into the preset slots on the right to prepare "
                 "them for loading into your ZQ3." +
                 gap +
                 "After making any changes, click the Save button to make them permanent. Unsaved changes are shown "
                 "in red with a dot." +
                 gap +
                 "Use Shift or Ctrl/Cmd to select multiple entries in either the Browser or the main Presets area." +
                 gap + "Ctrl-click or right-click any entry for additional options." + gap,
             false);
    }

    juce::AttributedString hint;
    hint.setJustification (juce::Justification::centred);
    hint.append ("(Click or ESC to close)", regular.withHeight (15.0f), colour);

    FieldBoxProps box;
    box.radius = 20.0f;
    box.fillColour = 0xFF212121;
    box.strokeWidth = 2.0f;
    box.strokeColour = 0xFF545454;
    box.bounds = {346.0f, 208.0f, 846.0f, 506.0f};

    juce::Array<ScreenHost::HelpText> texts;
    texts.add ({text, {396.0f, 258.0f, 746.0f, 406.0f}});
    texts.add ({hint, {396.0f, 646.0f, 746.0f, 18.0f}});
    host.showHelpTexts (box, texts);
}

//==============================================================================
void VekManageDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x7F000000));
    g.setColour (juce::Colour (0xFF333333));
    g.fillRoundedRectangle (panelArea.toFloat(), 6.0f);
    g.setColour (juce::Colour (viewportColour));
    g.fillRect (listArea);
    if (hasSearchField)
        paintFieldBox (g, searchFieldBox);
}

void VekManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &context.deviceManager)
        handleDeviceNotification();
    else if (grid != nullptr && source == grid.get())
        handleGridEvent();
    else if (editSearch != nullptr && source == static_cast<juce::ChangeBroadcaster*> (editSearch.get()))
        handleSearchEvent();
    else if (chooser != nullptr && source == static_cast<juce::ChangeBroadcaster*> (chooser.getComponent()))
        takeChooserResult();
    else if (splitter != nullptr && source == splitter.get())
    {
        const int code = splitter->getEventCode();
        if (code == 1 || code == 2)
        {
            layoutPanels();
            focusGrid();
        }
    }
}

void VekManageDialog::handleDeviceNotification()
{
    if (!isVisible())
        return;
    switch (context.deviceManager.getNotificationCode())
    {
        case notifyCabinetNamesStarted:
        case notifyChangePresetStarted:
            setControlsEnabled (false);
            break;
        case notifyCabinetNamesEnded:
        case notifyChangePresetEnded:
            if (worker == nullptr)
                setControlsEnabled (true);
            break;
        default:
            break;
    }
}

void VekManageDialog::handleGridEvent()
{
    bool focus = true;
    if (isBrowserDrop())
        dropBrowserEntries();
    switch (grid->getEventCode())
    {
        case OrbScrollableListCtrl::eventRenameMayStart:
            focus = beginRename();
            break;
        case OrbScrollableListCtrl::eventRenameAccepted:
            finishRename();
            break;
        case OrbScrollableListCtrl::eventActivate:
            loadSelected();
            break;
        case OrbScrollableListCtrl::eventCellsDroppedShift:
        case OrbScrollableListCtrl::eventCellsDroppedOther:
        case OrbScrollableListCtrl::eventCellsDropped:
            handleListDrop (grid->getEventCode());
            break;
        case OrbScrollableListCtrl::eventFilesOnCell:
        {
            juce::StringArray paths;
            if (auto* cell = grid->getCell (grid->getDropIndex()))
                cell->getDroppedFiles (paths);
            importDroppedFiles (paths, grid->getDropIndex());
            break;
        }
        case OrbScrollableListCtrl::eventMenuRelease:
            focus = showContextMenu();
            break;
        default:
            break;
    }
    updateSelectionStatus();
    if (focus)
        focusGrid();
}

void VekManageDialog::handleSearchEvent()
{
    const int code = editSearch->getEventCode();
    if (code == ORBEvent::valueTyped)
    {
        applySearch (editSearch->getDisplayedText());
        if (btnSearchClear != nullptr)
            btnSearchClear->setVisible (true);
    }
    else if (btnSearchClear != nullptr)
    {
        btnSearchClear->setVisible (code != ORBEvent::focus);
    }
}

void VekManageDialog::buttonClicked (juce::Button* button)
{
    bool focus = true;
    if (button == btnCloseSmall.get() || button == btnCancel.get())
    {
        closeManager();
        return;
    }
    if (btnSearchClear != nullptr && button == btnSearchClear.get())
        clearSearch();
    else if (button == btnRefresh.get())
    {
        focus = false;
        notifyListener (true, false);
    }
    else if (button == btnNext.get() || button == btnPrevious.get())
        findMatch (button == btnNext.get());
    else if (button == btnBrowserPanel.get())
        toggleBrowserPanel();
    else if (button == btnBrowserMenu.get())
    {
        const SafePointer<VekManageDialog> self (this);
        showBrowserMenu();
        if (self == nullptr)
            return;
    }
    else if (button == btnBrowserHelp.get())
    {
        focus = false;
        showHelpOverlay();
    }
    else if (button == btnSave.get())
        confirmSave();
    else if (button == tabPresets.get() || button == tabCabs.get())
        switchTab (button == tabCabs.get() ? cabinetsTab : presetsTab);
    if (focus)
        focusGrid();
}

void VekManageDialog::rescale (bool apply)
{
    applyScaleTo (*this, apply);
    if (splitter != nullptr)
        splitter->setPosition (splitter->getPosition(), true);
}
