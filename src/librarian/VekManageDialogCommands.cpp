// The manager window's editing commands: clear, copy, cut, paste, revert, alphabetize, load
// and the drops of cells within the grid. Each changes only the tab's working copy.
#include "librarian/ManagerTextIds.h"
#include "librarian/VekManageDialog.h"
#include "librarian/browser/ZQ3BrowserList.h"

#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "platform/UiServices.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

namespace
{
// Applies the editing commands to the slots of currentMemory and redraws each cell it changes, so
// that the grid and the working copy agree. Clear, paste and revert act at once on the selection.
// Copy, cut, alphabetize and internal drops first record what to do through setUpOperation() and
// call runPendingOperation(); the matching finish method then reads that record, does the work and
// sets pending back to 0. The clipboard and the drag buffer hold copies of slot records, so later
// changes to the source slots don't reach them. Loading a preset asks the device to switch and
// leaves the slots alone.
const juce::String cmdClearedName ("<EMPTY>");
} // namespace

//==============================================================================
juce::String VekManageDialog::describeSlot (int index) const
{
    // Both texts are trimmed before and after joining, so "12 " and " Lead" give "12 Lead", an
    // empty name gives just "12", and a missing cell or grid gives an empty string.
    juce::String number, name;
    if (grid != nullptr)
        if (auto* cell = grid->getCell (index))
            cell->getTexts (number, name);
    return (number.trim() + " " + name.trim()).trim();
}

// Rebuilds a cell from its slot record. Call it after the slot has changed, since it reads the
// record as it stands; an index without a cell or a slot is ignored.
void VekManageDialog::showSlotInCell (int index, int state)
{
    auto* cell = grid != nullptr ? grid->getCell (index) : nullptr;
    const auto* slot = currentMemory->slots.getSlot (index);
    if (cell == nullptr || slot == nullptr)
        return;
    // Starting from the cell's own item keeps the fields not set below, such as its image and id.
    ScrollableListItem shown (cell->getItem());
    // A slot to be emptied shows what the device will hold.
    shown.nameText = (slot->flags & SLOT_EMPTY) != 0 ? cmdClearedName : slot->name;
    // A tag of 0 means no background; the colour is still copied but then has no use.
    shown.hasBackground = slot->colourTag != 0;
    shown.backgroundColour = static_cast<juce::uint32> (slot->colourKey);
    shown.italic = currentTab == cabinetsTab && currentMemory->slots.isDeviceReadyCab (index);
    cell->setItem (&shown);
    setCellState (index, state);
    cell->repaint();
}

// Draws a cell as emptied without reading the slot, so callers use it only once clearSlot() has
// returned true.
void VekManageDialog::showClearedCell (int index)
{
    auto* cell = grid != nullptr ? grid->getCell (index) : nullptr;
    if (cell == nullptr)
        return;
    ScrollableListItem shown (cell->getItem());
    shown.nameText = cmdClearedName;
    shown.hasBackground = false;
    shown.italic = false;
    cell->setItem (&shown);
    setCellState (index, cellChanged);
    cell->repaint();
}

// The cell is redrawn only when the slot took the record, so a refused copy leaves the grid as it
// was.
void VekManageDialog::copyRecordIntoSlot (int index, const SlotRecord& record)
{
    if (currentMemory->slots.copySlotFrom (index, &record))
        showSlotInCell (index, cellChanged);
}

// Records one operation for the finish methods. The reset comes first so that nothing of the
// previous operation remains, which is why selection must be a list of the caller's own and not
// operation.selectionList. Operations without a target pass -1 as dropTarget.
void VekManageDialog::setUpOperation (int kind, const juce::Array<int>& selection, int dropTarget)
{
    auto& operation = currentMemory->operation;
    operation.reset();
    operation.pending = 1;
    operation.kind = kind;
    operation.selectionList = selection;
    operation.dropTarget = dropTarget;
}

//==============================================================================
void VekManageDialog::clearSelected()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    for (auto index : getSelectedIndices())
    {
        // A cabinet slot that is already empty is passed over, so clearing it again doesn't mark
        // it as changed.
        if (currentTab == cabinetsTab && isCabSlotEmptyOrDeleted (index))
            continue;
        if (currentMemory->slots.clearSlot (index))
            showClearedCell (index);
    }
}

void VekManageDialog::copyOrCut (bool cut)
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    const auto selected = getSelectedIndices();
    if (selected.isEmpty())
        return;
    // The clipboard isn't touched yet; finishCopyOrCut() fills it from the slots listed here.
    setUpOperation (cut ? ManagerOperation::cut : ManagerOperation::copy, selected, -1);
    runPendingOperation();
}

// Replaces the whole clipboard with copies of the recorded slots, in selection order. Slots that
// can't be found are left out, so the clipboard can be shorter than the selection. Gaps aren't
// kept either: slots 3, 5 and 9 become entries 0, 1 and 2.
void VekManageDialog::finishCopyOrCut()
{
    auto& memory = *currentMemory;
    const bool cut = memory.operation.kind == ManagerOperation::cut;
    memory.clipboard.clear();
    for (auto index : memory.operation.selectionList)
    {
        const auto* slot = memory.slots.getSlot (index);
        if (slot == nullptr)
            continue;
        // The copy has to come before clearSlot(), or a cut would put the emptied slot on the
        // clipboard.
        memory.clipboard.add (new SlotRecord (*slot));
        if (cut && memory.slots.clearSlot (index))
            showClearedCell (index);
    }
    memory.operation.pending = 0;
}

// Pastes in one of two ways: a single record into every selected slot, or the whole clipboard into
// a run that starts at the one selected slot. The clipboard is only read, so the same content can
// be pasted again.
void VekManageDialog::paste()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    auto& memory = *currentMemory;
    const int clipboardSize = memory.clipboard.size();
    if (clipboardSize == 0)
        return;
    const auto selected = getSelectedIndices();
    const int count = memory.slots.getCount();
    auto warn = [this] (int text)
    { UiServices::get().showMessage (UiServices::Icon::warning, title, getText (text), this); };

    if (clipboardSize == 1 && selected.size() > 1)
    {
        // The window may be destroyed while the question is open, so self is tested before any
        // member is used again.
        const SafePointer<VekManageDialog> self (this);
        const bool ok = UiServices::get().askOkCancel (UiServices::Icon::warning, title,
                                                       getText (ManagerText::pasteOneToMany), {}, {}, this);
        if (self == nullptr || !ok)
            return;
        for (auto index : selected)
            copyRecordIntoSlot (index, *memory.clipboard.getFirst());
        return;
    }
    // An empty selection ends here too, even with a single record on the clipboard.
    if (selected.size() != 1)
        return warn (ManagerText::pasteSelectOne);

    const int start = selected.getFirst();
    // The whole run is checked before the first write, so a paste that doesn't fit changes
    // nothing. With 128 slots and a start of 126, two records fit (128) and three don't (129). The
    // 64-bit sum can't overflow.
    if ((juce::int64)count < (juce::int64)clipboardSize + start)
        return warn (ManagerText::pasteTooFewTargets);
    for (int k = 0; k < clipboardSize; ++k)
        copyRecordIntoSlot (start + k, *memory.clipboard.getUnchecked (k));
}

// Puts slots and cells back to what the display items hold. With all set it covers every cell of
// the grid, otherwise the selection; ask counts only together with all.
void VekManageDialog::revertSlots (bool all, bool ask)
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    if (grid == nullptr)
        return;
    juce::Array<int> targets;
    if (all)
    {
        // With nothing changed there is nothing to undo, so the user isn't asked.
        if (currentMemory->slots.firstChangedSlot() == -1)
            return;
        if (ask)
        {
            const SafePointer<VekManageDialog> self (this);
            const bool ok = UiServices::get().askOkCancel (UiServices::Icon::warning, title,
                                                           getText (ManagerText::undoAll), {}, {}, this);
            if (self == nullptr || !ok)
                return;
        }
        for (int i = 0; i < grid->getNumCells(); ++i)
            targets.add (i);
    }
    else
    {
        targets = getSelectedIndices();
    }

    for (auto index : targets)
    {
        // The slot, its display item and its cell must all exist; an index that lacks one of them
        // is skipped and the rest go on.
        const auto* item = currentMemory->displayItems[index];
        auto* cell = grid->getCell (index);
        if (currentMemory->slots.getSlot (index) == nullptr || item == nullptr || cell == nullptr)
            continue;
        resetSlotFromItem (index);
        // The display item holds what the device reported: name, colour tag and italic flag.
        // The cell keeps its own dot image, which a later change shows.
        ScrollableListItem shown (*item);
        const auto& current = cell->getItem();
        // The image is duplicated while the cell's old item is still in place, because setItem()
        // replaces the item that current refers to.
        shown.image = current.image != nullptr ? current.image->createCopy() : nullptr;
        shown.imageColumnWidth = current.imageColumnWidth;
        shown.imageSize = current.imageSize;
        cell->setItem (&shown);
        setCellState (index, cellNormal);
        cell->repaint();
    }
}

void VekManageDialog::alphabetizeSelected()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    const auto selected = getSelectedIndices();
    // Sorting needs at least two slots.
    if (selected.size() < 2)
        return;
    setUpOperation (ManagerOperation::alphabetize, selected, -1);
    runPendingOperation();
}

void VekManageDialog::finishAlphabetize()
{
    auto& memory = *currentMemory;
    const auto& selection = memory.operation.selectionList;
    if (!selection.isEmpty())
    {
        // The selection is passed as a first index and a count, so 4, 5, 6 becomes (4, 3). It
        // therefore has to be one contiguous run, and isCommandEnabled() offers the command only
        // for such a run.
        memory.slots.sortSlotsByName (selection.getFirst(), selection.size());
        // The display items keep what the device reported, which Revert goes back to.
        for (auto index : selection)
        {
            // A slot that carries neither flag after the sort keeps its cell as it is and isn't
            // shown as changed.
            juce::uint32 slotFlags = 0;
            if (memory.slots.getSlotFlags (index, slotFlags) && (slotFlags & (SLOT_MODIFIED | SLOT_NAME_CHANGED)) != 0)
                showSlotInCell (index, cellChanged);
        }
    }
    memory.operation.pending = 0;
}

void VekManageDialog::loadSelected()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    if (currentTab != presetsTab || grid == nullptr)
        return;
    const auto selected = getSelectedIndices();
    if (selected.size() != 1)
        return;
    juce::uint32 slotFlags = 0;
    // A modified slot is refused because the device still holds the earlier preset, and
    // changePreset() would load that one instead of what the grid shows.
    if (!currentMemory->slots.getSlotFlags (selected.getFirst(), slotFlags) || (slotFlags & SLOT_MODIFIED) != 0)
        return;
    const auto* item = currentMemory->displayItems[selected.getFirst()];
    if (item == nullptr)
        return;
    // Its "Change Preset" job disables the controls until it ends (notification 24).
    context.deviceManager.changePreset (item->id, false);
    grid->selectCellById (item->id);
    if (browserPanel != nullptr)
        browserPanel->clearSelectionMarks();
}

//==============================================================================
void VekManageDialog::handleListDrop (int eventCode)
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    if (grid == nullptr)
        return;
    juce::Array<int> dragged;
    int target = -1;
    if (grid->isInternalDrop())
    {
        if (!grid->getPendingMove (dragged, target) || dragged.isEmpty() || target < 0)
            return;
        // A drop onto the dragged cells themselves does nothing.
        bool ontoItself = true;
        // Dragging 4, 5, 6 onto 4 finds 4, 5 and 6 all in the list and stops. Dropped onto 5 the
        // range is 5 to 7, and 7 isn't in the list, so the drop goes on.
        for (int i = target; i < target + dragged.size(); ++i)
            ontoItself = ontoItself && dragged.contains (i);
        if (ontoItself)
            return;
        // Shift copies and the "Other" event moves; any other event code that arrives here swaps.
        const int kind = eventCode == OrbScrollableListCtrl::eventCellsDroppedShift   ? ManagerOperation::dropCopy
                         : eventCode == OrbScrollableListCtrl::eventCellsDroppedOther ? ManagerOperation::dropMove
                                                                                      : ManagerOperation::dropSwap;
        setUpOperation (kind, dragged, target);
        runPendingOperation();
    }
    // A drop from the browser panel has placed its entries already (dropBrowserEntries).
}

// Carries out a drop that copies or moves, with the drag buffer between source and target so that
// the user's clipboard stays untouched.
void VekManageDialog::finishDragCopyOrMove()
{
    auto& memory = *currentMemory;
    auto& operation = memory.operation;
    const bool move = operation.kind == ManagerOperation::dropMove;
    memory.dragBuffer.clear();
    for (auto index : operation.selectionList)
    {
        const auto* slot = memory.slots.getSlot (index);
        if (slot == nullptr)
            continue;
        // All dragged slots are buffered before any target is written, because the two ranges may
        // overlap. Dragging 4, 5, 6 onto 5 overwrites slots 5 and 6, whose earlier content is then
        // still in the buffer.
        memory.dragBuffer.add (new SlotRecord (*slot));
        if (move && memory.slots.clearSlot (index))
            showClearedCell (index);
    }

    if ((juce::int64)memory.slots.getCount() < (juce::int64)memory.dragBuffer.size() + operation.dropTarget)
        UiServices::get().showMessage (UiServices::Icon::warning, title, getText (ManagerText::tooFewTargets), this);
    else
        for (int k = 0; k < memory.dragBuffer.size(); ++k)
            copyRecordIntoSlot (operation.dropTarget + k, *memory.dragBuffer.getUnchecked (k));
    operation.pending = 0;
}

// Swaps pair by pair: dragging 2 and 3 onto 7 exchanges 2 with 7, then 3 with 8. A pair that
// swapSlots() refuses is passed over and the others still go ahead.
void VekManageDialog::finishSwap()
{
    auto& memory = *currentMemory;
    auto& operation = memory.operation;
    for (int k = 0; k < operation.selectionList.size(); ++k)
    {
        const int from = operation.selectionList.getUnchecked (k);
        const int to = operation.dropTarget + k;
        if (!memory.slots.swapSlots (from, to))
            continue;
        showSlotInCell (from, cellChanged);
        showSlotInCell (to, cellChanged);
    }
    operation.pending = 0;
}
