// The manager window's context menu, its enable rules and its keys.
#include "librarian/VekManageDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/readouts/VekFxReadout.h"
#include "data/CabinetData.h"
#include "librarian/ManagerMenuTables.h"
#include "platform/UiServices.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

namespace
{
// Decides which commands are available and sends them to the methods that do the work. The context
// menu is built from a table, with isCommandEnabled() deciding each row, and the chosen id goes to
// performCommand(). Keys take a shorter way: keyPressed() tests its own conditions and calls the
// same editing methods directly. Nothing here stores the selection; it is read from the grid each
// time. While a worker runs, no menu opens and no command starts, but Escape still works.
const juce::String emptyCabName ("<EMPTY>");
constexpr juce::uint16 erasedCabWord = 0xFFFF;

/** The keys the window acts on (Escape aside), whatever their condition. */
bool isEditingKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    // These keys count with or without modifiers, unlike the letters below.
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey || code == juce::KeyPress::F2Key ||
        code == juce::KeyPress::F3Key || code == juce::KeyPress::returnKey)
        return true;
    // The command key is Ctrl on Windows and Linux and Cmd on macOS. Alt is ruled out because
    // AltGr arrives as Ctrl+Alt on Windows and would turn typed characters into commands.
    if (!mods.isCommandDown() || mods.isAltDown())
        return false;
    const auto letter = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (code));
    return juce::String ("CXVIESZA").containsChar (letter);
}
} // namespace

//==============================================================================
juce::Array<int> VekManageDialog::getSelectedIndices() const
{
    // The indices come in the order in which the grid lists its selected cells. Without a grid the
    // list is empty, so callers that test for an empty selection are covered for that case too.
    juce::Array<int> indices;
    if (grid == nullptr)
        return indices;
    juce::Array<ScrollableListCell*> cells;
    grid->getSelectedCells (cells);
    for (auto* cell : cells)
        if (const int index = grid->getCellIndex (cell); index >= 0)
            indices.add (index);
    return indices;
}

// Goes from the cheapest test to the dearest: the text in the cell, the slot's flag, then the
// stored data. A slot whose data can't be read, or is too short, counts as not empty.
bool VekManageDialog::isCabSlotEmptyOrDeleted (int index) const
{
    if (grid != nullptr)
        if (auto* cell = grid->getCell (index))
        {
            juce::String number, name;
            cell->getTexts (number, name);
            // This must stay the same text that showClearedCell() and showSlotInCell() write,
            // since a slot cleared in the window is recognised by it here.
            if (name.trim() == emptyCabName)
                return true;
        }

    const auto& slots = currentMemory->slots;
    juce::uint32 slotFlags = 0;
    if (slots.getSlotFlags (index, slotFlags) && (slotFlags & SLOT_EMPTY) != 0)
        return true;

    juce::MemoryBlock data;
    if (!slots.getSlotData (index, data) || data.getSize() < 2)
        return false;
    juce::MemoryBlock words;
    // The stored data is the image itself; a dump is parsed to its image first.
    if (!parseCabDump (data, words))
        words = data;
    // Parsing may leave less than the two bytes that the next test reads.
    if (words.getSize() < 2)
        return false;
    // An image that begins with the bytes FF FF is taken as erased, and its name isn't looked at.
    if (juce::ByteOrder::littleEndianShort (words.getData()) == erasedCabWord)
        return true;
    juce::String name;
    return unpackCabName (words, name) && name == emptyCabName;
}

int VekManageDialog::countEmptySelectedCabs() const
{
    int count = 0;
    for (auto index : getSelectedIndices())
        if (isCabSlotEmptyOrDeleted (index))
            ++count;
    return count;
}

//==============================================================================
bool VekManageDialog::isCommandEnabled (int commandId) const
{
    if (grid == nullptr)
        return false;
    const auto selected = getSelectedIndices();
    const int count = selected.size();
    const bool cabs = currentTab == cabinetsTab;
    // True only if every selected slot has a display item with its flag set. With no selection the
    // loop finds no objection, so the final count test makes the answer false.
    auto allQueryable = [&]
    {
        for (auto index : selected)
            if (const auto* item = currentMemory->displayItems[index]; item == nullptr || !item->flag)
                return false;
        return count > 0;
    };

    switch (commandId)
    {
        case managerSelectAll:
            return true;
        case managerRename:
        {
            if (count != 1)
                return false;
            const auto* cell = grid->getCell (selected.getFirst());
            return cell != nullptr && cell->isRenamable() && !(cabs && isCabSlotEmptyOrDeleted (selected.getFirst()));
        }
        case managerClear:
            // Cabinets can be cleared as long as one selected slot isn't empty: two empty ones out
            // of three give 2 < 3, which enables it. No selection gives 0 < 0, which doesn't.
            return cabs ? countEmptySelectedCabs() < count : count > 0;
        case managerCopy:
        case managerCut:
        case managerExport:
        case managerSaveAllBlocks:
            return allQueryable();
        case managerPaste:
            // The selection plays no part here; paste() checks it and tells the user what is
            // wrong.
            return !currentMemory->clipboard.isEmpty();
        case managerLoad:
        {
            // The same conditions as in loadSelected(), which should change along with these.
            juce::uint32 slotFlags = 0;
            return !cabs && count == 1 && currentMemory->slots.getSlotFlags (selected.getFirst(), slotFlags) &&
                   (slotFlags & SLOT_MODIFIED) == 0;
        }
        case managerImport:
            return count == 1;
        case managerRevertSelected:
            return count > 0;
        case managerAlphabetize:
            // The sort works on a first index and a count, so a selection with gaps can't be
            // offered.
            return count > 1 && grid->isSelectionContiguous();
        default:
            return false;
    }
}

bool VekManageDialog::showContextMenu()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (grid == nullptr || isBusy())
        return false;
    juce::PopupMenu menu;
    for (const auto* row = ManagerMenuTables::getContextMenu (currentTab); row->commandId != menuTableEndId; ++row)
    {
        if (row->commandId == menuSeparatorId)
        {
            menu.addSeparator();
            continue;
        }
        // Other marker rows in the table are no commands and get no menu item.
        if (isMenuSentinelId (row->commandId))
            continue;
        juce::PopupMenu::Item item (menuRowText (row->shortName));
        item.itemID = row->commandId;
        item.isEnabled = isCommandEnabled (row->commandId);
        item.shortcutKeyDescription = ManagerMenuTables::getKeyText (row->commandId);
        menu.addItem (std::move (item));
    }

    // The window may be destroyed while the menu is open. A result of 0 means that the menu was
    // closed without a choice.
    const SafePointer<VekManageDialog> self (this);
    const int chosen = UiServices::get().showPopupMenu (menu, UiServices::menuAnchorUnderMouse (*grid));
    if (self == nullptr || chosen == 0)
        return false;
    return performCommand (chosen);
}

// Doesn't ask isCommandEnabled() again; the methods it calls make their own checks. The busy test
// is repeated because a worker may have started while the menu was open. True means that the
// command was passed on, not that it changed something; for a rename it is the result of
// beginRename().
bool VekManageDialog::performCommand (int commandId)
{
    if (isBusy())
        return false;
    switch (commandId)
    {
        case managerSelectAll:
            grid->selectAllFilledCells();
            break;
        case managerRename:
            return beginRename();
        case managerClear:
            clearSelected();
            break;
        case managerCopy:
            copyOrCut (false);
            break;
        case managerPaste:
            paste();
            break;
        case managerCut:
            copyOrCut (true);
            break;
        case managerLoad:
            loadSelected();
            break;
        case managerImport:
            importSelected();
            break;
        case managerExport:
            startExport();
            break;
        case managerRevertSelected:
            revertSlots (false, false);
            break;
        case managerSaveAllBlocks:
            saveAllBlocksToLibrary();
            break;
        case managerAlphabetize:
            alphabetizeSelected();
            break;
        default:
            return false;
    }
    return true;
}

//==============================================================================
bool VekManageDialog::keyPressed (const juce::KeyPress& key)
{
    // A key read together with the click before it acts on what the click selected.
    if (grid != nullptr)
    {
        // Handling the waiting events may destroy the window. The key then counts as used, and no
        // member is touched any more.
        const SafePointer<VekManageDialog> self (this);
        grid->deliverWaitingCellEvents();
        if (self == nullptr)
            return true;
    }
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    // Counted after the waiting events have been delivered, so that it includes the latest click.
    const int selected = grid != nullptr ? grid->getNumSelectedCells() : 0;
    const bool command = mods.isCommandDown() && !mods.isAltDown();
    auto isLetter = [&] (char letter)
    { return command && juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (code)) == letter; };

    // Tested before isBusy(), so Escape reaches closeManager() even while a worker runs.
    if (code == juce::KeyPress::escapeKey)
    {
        closeManager();
        return true;
    }
    // While a worker runs the working copy stays as it was handed over: the keys are taken
    // and do nothing, and none reaches the main window behind.
    if (isBusy())
        return isEditingKey (key);
    // When a condition such as this one isn't met, the key isn't used up: it falls through to
    // handleSearchKey() and, if that declines it, to whoever handles keys next.
    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && selected > 0)
    {
        clearSelected();
        return true;
    }
    if (isLetter ('C') && selected > 0)
    {
        copyOrCut (false);
        return true;
    }
    if (isLetter ('X') && selected > 0)
    {
        copyOrCut (true);
        return true;
    }
    // Needs only a filled clipboard, so that with an unsuitable selection paste() can show its
    // warning.
    if (isLetter ('V') && !currentMemory->clipboard.isEmpty())
    {
        paste();
        return true;
    }
    if (isLetter ('I') && selected == 1)
    {
        importSelected();
        return true;
    }
    if (isLetter ('E') && selected > 0)
    {
        startExport();
        return true;
    }
    if (isLetter ('S'))
    {
        confirmSave();
        return true;
    }
    if (isLetter ('Z'))
    {
        // With Shift every slot is reverted after a question; without it only the selection is,
        // and no question is asked.
        const bool all = mods.isShiftDown();
        revertSlots (all, all);
        return true;
    }
    if (code == juce::KeyPress::F2Key && selected == 1)
    {
        beginRename();
        return true;
    }
    // F3 and Shift+F3 move the text entry between the two search fields.
    if (handleSearchKey (key))
        return true;
    return false;
}
