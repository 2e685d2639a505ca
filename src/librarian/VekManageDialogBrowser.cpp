// The manager window's browser panel: its place left of the grid, the splitter between them,
// its menu, the scan dialog's results, the search key and browser entries dropped on slots.

#include "librarian/VekManageDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/menus/MenuItemDefinition.h"
#include "controls/readouts/VekFxReadout.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "librarian/SlotImport.h"
#include "librarian/browser/BrowserChooserDlg.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "model/catalogues/CommandIds.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/SkinParsers.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

namespace
{
/** Opening a closed panel with neither a remembered nor a default proportion. */
constexpr double fallbackBrowserProportion = 1.0 / 3.0;

/** The commands of the browser panel's own menu, whose keys it shows beside its items. */
constexpr int browserMenuShortcutCommands[] = {CommandIds::browserMarkFavorites, CommandIds::browserUnmarkFavorites,
                                               CommandIds::browserToggleFavorites, CommandIds::browserClearSelected,
                                               CommandIds::browserShowInFolder};
} // namespace

// Null when no dialog was set or when it has been deleted since.
BrowserChooserDlg* VekManageDialog::getBrowserChooser() const noexcept { return chooser.getComponent(); }
juce::Button* VekManageDialog::getBrowserPanelButton() const noexcept { return btnBrowserPanel.get(); }
juce::Button* VekManageDialog::getBrowserMenuButton() const noexcept { return btnBrowserMenu.get(); }

void VekManageDialog::buildBrowserPanel (const juce::XmlElement& section)
{
    browserXOffset = readSkinInt (section, "browserXOffset");
    browserYOffset = readSkinInt (section, "browserYOffset");
    browserPanel = std::make_unique<ZQ3BrowserList> (&context.textStore, &context.settings, &context.skin);
    // Starts with no width; placeBrowserPanel gives the real bounds later. The offset is taken off
    // twice to leave equal margins: with an offset of 4 the panel runs from y 150 to 836 inside a
    // list area of 146 to 840.
    browserPanel->setBounds (listArea.getX() + browserXOffset, listArea.getY() + browserYOffset, 0,
                             listArea.getHeight() - 2 * browserYOffset);
    browserPanel->setListener (this);
    // Lets the panel accept cells dragged over from the grid, which carry this description.
    browserPanel->addAcceptedDragDescription (cellDragDescription);
    addAndMakeVisible (*browserPanel);
}

void VekManageDialog::placeBrowserPanel()
{
    // A closed panel is not hidden but gets an area of zero width, the same width that
    // toggleBrowserPanel tests.
    if (browserPanel != nullptr)
        browserPanel->setBounds (sidePanelArea);
    // The toggle button shows whether the panel is open, however it was opened or closed.
    if (btnBrowserPanel != nullptr)
        btnBrowserPanel->setToggleState (sidePanelArea.getWidth() > 0, juce::dontSendNotification);
}

void VekManageDialog::setBrowserChooser (BrowserChooserDlg* dialog)
{
    // The previous dialog is dropped before the new one is stored, so only one dialog reports
    // here. Setting the same dialog again leaves a single registration, and null just detaches.
    if (auto* old = chooser.getComponent())
        old->removeChangeListener (this);
    chooser = dialog;
    if (dialog != nullptr)
        dialog->addChangeListener (this);
}

void VekManageDialog::prepareBrowserPanel()
{
    if (browserPanel == nullptr)
        return;
    // The tab number serves directly as the panel's mode. The mode and deviceVersion must be
    // current when this runs, as the panel is handed their values here.
    browserPanel->setMode (currentTab);
    browserPanel->setVersionInfo (deviceVersion);
    browserPanel->setChooserDialog (chooser.getComponent());
    // Clears a favourites filter that an earlier opening may have left on.
    browserPanel->setShowOnlyFavorites (false);
    browserPanel->setEmptyListText ({});
    browserPanel->setAutoActivate (false);

    // The menu shows the keys the application gives these commands by default.
    juce::Array<ZQ3BrowserList::MenuShortcut> shortcuts;
    // Commands the manager does not know and commands without a default key are skipped; of
    // several default keys the first is taken.
    for (const int id : browserMenuShortcutCommands)
        if (const auto* info = context.commandManager.getCommandForID (id); info != nullptr)
            if (!info->defaultKeypresses.isEmpty())
                shortcuts.add ({id, info->defaultKeypresses.getFirst()});
    browserPanel->setMenuShortcuts (shortcuts);
}

//==============================================================================
void VekManageDialog::toggleBrowserPanel()
{
    if (splitter == nullptr)
        return;
    // Judged by the actual width and not by the button, so a panel dragged shut with the splitter
    // counts as closed.
    if (sidePanelArea.getWidth() > 0)
    {
        // Must be read before the splitter goes to 0, or 0 would be remembered. A panel closed at
        // 0.25 opens again at 0.25.
        rememberedProportion = splitter->getPosition();
        splitter->setPosition (0.0, true);
    }
    else
    {
        // Falls through three sources until one is above zero: with nothing remembered and a
        // default of 0, the panel opens at one third.
        double proportion = rememberedProportion;
        if (proportion <= 0.0)
            proportion = splitter->getDefaultPosition();
        if (proportion <= 0.0)
            proportion = fallbackBrowserProportion;
        splitter->setPosition (proportion, true);
    }
    // The splitter's message lays the panels out too; until it arrives they follow at once.
    layoutPanels();
}

void VekManageDialog::selectBrowserItems (int how)
{
    auto* list = browserPanel != nullptr ? browserPanel->getListControl() : nullptr;
    if (list == nullptr)
        return;
    // Any positive value selects all filled cells and any negative one inverts; only 0 deselects.
    if (how > 0)
        list->selectAllFilledCells();
    else if (how == 0)
        list->setCellSelected (-1, false, false, true);
    else
        list->invertSelection();
}

// Touches no member after the menu returns, because the chosen command may have removed the
// window; buttonClicked checks for that.
void VekManageDialog::showBrowserMenu()
{
    const auto* table =
        host.getMenuTable (currentTab == cabinetsTab ? ScreenHost::Menu::cabBrowser : ScreenHost::Menu::browser);
    // The command manager performs the chosen item, through the owner.
    showPopupMenuFromTable (table, &context.commandManager, btnBrowserMenu.get());
}

void VekManageDialog::takeChooserResult()
{
    auto* dialog = chooser.getComponent();
    // The dialog belongs to the main content and can report while the manager is hidden; such a
    // result is not taken.
    if (dialog == nullptr || browserPanel == nullptr || !isVisible())
        return;
    // Any other result leaves the panel's entries as they were.
    if (dialog->getResult() == BrowserChooserDlg::resultDone)
        browserPanel->takeChooserResults();
}

bool VekManageDialog::handleSearchKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // False leaves the key to the caller. Ctrl or Command with F3 is not handled here; Shift only
    // picks the field.
    if (key.getKeyCode() != juce::KeyPress::F3Key || mods.isCtrlDown() || mods.isCommandDown())
        return false;

    if (mods.isShiftDown())
    {
        // One text entry is closed before the other opens, so the two search fields are not edited
        // at once.
        if (editSearch != nullptr)
            editSearch->cancelTextEntry();
        if (browserPanel != nullptr)
            browserPanel->setSearchEditing (true);
        return true;
    }

    if (browserPanel != nullptr)
        browserPanel->setSearchEditing (false);
    if (editSearch != nullptr)
        editSearch->beginTextEntry();
    // The clear button is hidden as the text entry begins.
    if (btnSearchClear != nullptr)
        btnSearchClear->setVisible (false);
    // The key counts as used even when the skin gave no search field.
    return true;
}

//==============================================================================
bool VekManageDialog::isBrowserDrop() const
{
    if (grid == nullptr || browserPanel == nullptr)
        return false;
    // The drop source says something only about a drop, so other grid events are ruled out before
    // it is asked for.
    const int code = grid->getEventCode();
    if (code != OrbScrollableListCtrl::eventCellsDroppedShift &&
        code != OrbScrollableListCtrl::eventCellsDroppedOther && code != OrbScrollableListCtrl::eventCellsDropped)
        return false;
    auto* source = grid->getForeignDropSource();
    // The source is a cell somewhere inside the panel; isParentOf looks through all levels of
    // nesting.
    return source != nullptr && browserPanel->isParentOf (source);
}

void VekManageDialog::dropBrowserEntries()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    if (grid == nullptr || browserPanel == nullptr)
        return;
    const int start = grid->getDropIndex();
    // A negative index means the drop hit no cell, so there is no slot to start from.
    if (start < 0)
        return;

    juce::Array<BrowserEntry*> selected;
    browserPanel->getSelectedEntries (selected);
    // A JUCE array of plain pointers does not convert to one of const pointers, so they are copied
    // over one by one.
    juce::Array<const BrowserEntry*> entries;
    for (auto* e : selected)
        entries.add (e);

    // Works on the current tab's slots, from which showPlacedSlot then reads the new names.
    SlotImport import (currentMemory->slots, currentTab, &context.settings, &context.textStore, title);
    import.setDeviceModel (deviceVersion.modelId);
    // The import may ask or tell the user something, and the window could be deleted meanwhile.
    // The null test therefore comes before any member is used; an empty result means that nothing
    // was placed.
    const SafePointer<VekManageDialog> self (this);
    const auto filled = import.dropBrowserEntries (start, entries);
    if (self == nullptr || filled.isEmpty())
        return;

    // The old selection is cleared once and the filled slots are then added one by one: three
    // entries dropped on cell 5 leave 5, 6 and 7 selected.
    grid->setCellSelected (-1, false, false, true);
    for (const int index : filled)
    {
        showPlacedSlot (index);
        grid->setCellSelected (index, true, false, false);
    }
}

void VekManageDialog::showPlacedSlot (int index)
{
    auto* cell = grid != nullptr ? grid->getCell (index) : nullptr;
    juce::String name;
    // Without a cell or a slot name, the cell keeps what it shows.
    if (cell == nullptr || !currentMemory->slots.getSlotName (index, name))
        return;

    ScrollableListItem item;
    // The item is read, changed in one field and written back, so its other fields survive.
    cell->getItem (&item);
    item.hasBackground = false; // the colour tag belonged to what the slot held
    cell->setItem (&item);
    juce::String number, oldName;
    // Fetched for the number, which stays with the location; the old name is discarded.
    cell->getTexts (number, oldName);
    cell->setTexts (number, name);
    cell->setItalic (currentMemory->slots.isDeviceReadyCab (index));
    // Marks the cell as differing from the device, since the entry so far exists only in the
    // working copy.
    setCellState (index, cellChanged);
}
