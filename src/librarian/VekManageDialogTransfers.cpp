/*
 * Moves slot contents between the working copies and the device through one worker at a time. An
 * operation that needs contents first lists the slots lacking them, has the worker read those, and
 * is completed when the data is in, or at once if nothing is lacking. A save hands over the
 * changed slots instead, and those already written are settled while the rest are still on their
 * way. A timer polls the worker, and its results must be taken before endWorker() deletes it.
 */
#include "librarian/ManagerTextIds.h"
#include "librarian/VekManageDialog.h"

#include "controls/buttons/ZQ3RectTextBtn.h"
#include "data/CabinetData.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "librarian/VekManageThread.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/UiServices.h"
#include "skin/ORBProgressBar.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

namespace
{
// Ten slots still go without a question; eleven ask first.
constexpr int largeOperation = 10;
constexpr int cabinetColourKind = 11;
constexpr int presetColourKind = 0;
const juce::String emptySlotName ("<EMPTY>");
} // namespace

//==============================================================================
bool VekManageDialog::beginRename()
{
    if (grid == nullptr || grid->getNumSelectedCells() != 1 || isBusy())
        return false;
    auto* cell = grid->getFirstSelectedCell();
    const int index = grid->getCellIndex (cell);
    if (currentTab == cabinetsTab)
    {
        if (isCabSlotEmptyOrDeleted (index))
        {
            UiServices::get().showMessage (UiServices::Icon::warning, title, getText (ManagerText::cabRename), this);
            return false;
        }
    }
    // The result is true even for a cell that cannot be renamed or is being renamed already; in
    // both cases no new edit starts.
    if (cell->isRenamable() && !cell->isRenaming())
        cell->startRename();
    return true;
}

void VekManageDialog::finishRename()
{
    if (grid == nullptr || grid->getNumSelectedCells() != 1)
        return;
    auto* cell = grid->getFirstSelectedCell();
    const int index = grid->getCellIndex (cell);
    juce::String number, name;
    cell->getTexts (number, name);
    // The grid refuses the blank name; a slot named so would be emptied by Save. While a
    // worker runs the slot keeps what it was handed over as.
    if (name.trim() == emptySlotName || isBusy())
    {
        // Only the cell has to be put back, since the slot still holds the old name. Its flags
        // tell whether the cell was shown as changed before.
        juce::uint32 slotFlags = 0;
        currentMemory->slots.getSlotFlags (index, slotFlags);
        showSlotInCell (index, slotFlags != 0 ? cellChanged : cellNormal);
        return;
    }
    if (!currentMemory->slots.setSlotName (index, name.trim(), true))
        return;
    setCellState (index, cellChanged);

    // Its content is read now, so that a save can write it back with the new name.
    auto& operation = currentMemory->operation;
    // Starts from an emptied operation, so that no selection or drop target of an earlier one is
    // checked or fetched along with this slot.
    operation.reset();
    operation.pending = 1;
    operation.kind = ManagerOperation::fetchOnly;
    operation.selectionList.add (index);
    // If the slot is empty or its content is held already, no worker is started and the operation
    // completes within this call.
    runPendingOperation();
}

//==============================================================================
void VekManageDialog::confirmSave()
{
    // A save asked for while a worker runs would ask and then write nothing.
    if (isBusy())
        return;
    const SafePointer<VekManageDialog> self (this);
    if (currentMemory->slots.firstChangedSlot() == -1)
    {
        UiServices::get().showMessage (UiServices::Icon::warning, title, getText (ManagerText::nothingToSave), this);
        return;
    }
    const bool ok =
        UiServices::get().askOkCancel (UiServices::Icon::warning, title, getText (ManagerText::save), {}, {}, this);
    if (self == nullptr || !ok)
        return;
    syncItemNames();
    startSave();
}

void VekManageDialog::startSave()
{
    if (worker != nullptr)
        return;
    juce::Array<int> changed;
    currentMemory->slots.getChangedSlots (changed);
    startWorker (currentTab == cabinetsTab ? VekManageThread::writeCabs : VekManageThread::writePresets, changed, true);
}

// Has to run while the worker still exists, because the device's answer is asked from it. The
// flags are read at the top since they are cleared further down, and the name flag decides about
// the colour.
void VekManageDialog::finishWrittenSlot (int index)
{
    auto& slots = currentMemory->slots;
    juce::uint32 slotFlags = 0;
    if (!slots.getSlotFlags (index, slotFlags))
        return;
    if ((slotFlags & SLOT_NAME_CHANGED) != 0)
    {
        juce::uint8 tag = 0;
        juce::int32 key = 0;
        juce::String name;
        slots.getSlotColourTag (index, tag, key);
        slots.getSlotName (index, name);
        // Colours are stored by name, so a renamed slot would come up without its own at the next
        // filling unless it is assigned to the new name. Tag 0 means the slot carries no colour.
        if (tag != 0)
            context.settings.colorAssignments.setColour (
                currentTab == cabinetsTab ? cabinetColourKind : presetColourKind, name, key);
    }
    slots.resetSlotFlags (index);
    setCellState (index, cellWritten);
    currentMemory->refreshNamesOnClose = true;

    // The device's own answer goes into the name lists at once.
    juce::String deviceName;
    juce::int32 kind = 255;
    if (worker != nullptr && worker->getItemDeviceName (index, deviceName, kind))
    {
        const auto* item = currentMemory->displayItems[index];
        if (currentTab == cabinetsTab)
            context.deviceManager.setCabinetName (0, index, deviceName, kind);
        else if (item != nullptr)
            context.deviceManager.setPresetName (item->id, deviceName);
    }
}

//==============================================================================
void VekManageDialog::runPendingOperation()
{
    // The checks come first, then the question about the waiting time, then the reading, so a
    // refused drop neither asks nor reads.
    auto& memory = *currentMemory;
    auto& operation = memory.operation;
    if (operation.pending == 0)
        return;

    const int count = memory.slots.getCount();
    const int length = operation.selectionList.size();
    const int target = operation.dropTarget;
    auto refuse = [this] (int text)
    { UiServices::get().showMessage (UiServices::Icon::warning, title, getText (text), this); };

    if (target >= 0)
    {
        // The last target has to exist. With 128 slots, three items dropped on 126 would end at
        // 128 and are refused; two end at 127 and fit.
        if (target + length - 1 >= count)
            return refuse (ManagerText::tooFewTargets);
        for (int i = target; i < target + length; ++i)
        {
            // Only a swap minds an overlap: with 4 and 5 selected and the drop on 5, slot 5 would
            // be source and target at once. Copying and moving go on.
            if (operation.kind == ManagerOperation::dropSwap && operation.selectionList.contains (i))
                return refuse (ManagerText::targetOverlaps);
            if (const auto* item = memory.displayItems[i]; item != nullptr && !item->flag)
                return refuse (ManagerText::targetNotQueryable);
        }
    }

    if (length > largeOperation && context.settings.promptManagerWaitTime)
    {
        const SafePointer<VekManageDialog> self (this);
        const bool go = UiServices::get().askOkCancel (UiServices::Icon::warning, title,
                                                       getText (ManagerText::waitTime), {}, {}, this);
        if (self == nullptr || !go)
            return;
    }

    // Picks the slots whose content must come from the device: in range, not empty and not held
    // yet. Leaving held content alone also keeps an unsaved edit from being replaced by the
    // device's version.
    auto wanted = [&] (int index)
    {
        juce::uint32 slotFlags = 0;
        memory.slots.getSlotFlags (index, slotFlags);
        const bool emptyCab = currentTab == cabinetsTab && isCabSlotEmptyOrDeleted (index);
        return index < count && (slotFlags & SLOT_EMPTY) == 0 && !emptyCab && !memory.slots.hasSlotData (index);
    };
    operation.fetchList.clearQuick();
    for (auto index : operation.selectionList)
        if (wanted (index))
            operation.fetchList.add (index);
    // The targets' contents are read as well: dropping 2 and 3 on 10 lists 2, 3, 10 and 11 when
    // none of them is held.
    if (target >= 0)
        for (int i = target; i < target + length; ++i)
            if (wanted (i))
                operation.fetchList.add (i);

    // With nothing to read the operation is finished before this returns. Otherwise it stays
    // pending, and endWorker() completes it after the data has been stored.
    if (operation.fetchList.isEmpty())
        completePendingOperation();
    else
        startWorker (currentTab == cabinetsTab ? VekManageThread::readCabs : VekManageThread::readPresets,
                     operation.fetchList, false);
}

// The pending mark is the guard: it is cleared after the work, and a further call then does
// nothing.
void VekManageDialog::completePendingOperation()
{
    auto& operation = currentMemory->operation;
    if (operation.pending == 0)
        return;
    switch (operation.kind)
    {
        case ManagerOperation::copy:
        case ManagerOperation::cut:
            finishCopyOrCut();
            break;
        case ManagerOperation::dropCopy:
        case ManagerOperation::dropMove:
            finishDragCopyOrMove();
            break;
        case ManagerOperation::dropSwap:
            finishSwap();
            break;
        case ManagerOperation::exportFiles:
        {
            // The export asks for files: the window may be gone when it returns.
            const SafePointer<VekManageDialog> self (this);
            exportSelection();
            // The operation is part of this object, so clearing its pending mark below would write
            // into freed memory if the window were gone.
            if (self == nullptr)
                return;
            break;
        }
        case ManagerOperation::alphabetize:
            finishAlphabetize();
            break;
        // A fetchOnly operation ends here with nothing to do, as its data already lies in the
        // slots.
        default:
            break;
    }
    operation.pending = 0;
    const bool drop = operation.kind == ManagerOperation::dropCopy || operation.kind == ManagerOperation::dropMove ||
                      operation.kind == ManagerOperation::dropSwap;
    if (drop && grid != nullptr)
        grid->setCellSelected (-1, false, true, false);
}

//==============================================================================
bool VekManageDialog::startWorker (int task, const juce::Array<int>& slotIndices, bool writing)
{
    // The result is false when a worker is already there or the new thread does not start, and in
    // neither case are the controls switched off here.
    if (worker != nullptr)
        return false;

    auto& memory = *currentMemory;
    handedOver.clear();
    auto newWorker = std::make_unique<VekManageThread> (&context.deviceManager.getManagerLink(), deviceVersion);
    // The definitions, the library and the number offset, which reading blocks needs.
    newWorker->setContext (context.deviceManager.getWorkerContext());
    newWorker->clearItems();
    for (auto index : slotIndices)
    {
        const auto* item = memory.displayItems[index];
        // An index without an item or a cell is left out, and the others still go to the worker.
        if (item == nullptr || grid == nullptr || grid->getCell (index) == nullptr)
            continue;
        // Full copies, kept for the tasks that send contents out. slotIsAsHandedOver() compares
        // with them later to tell whether a slot was edited in the meantime; a read has nothing to
        // compare.
        if (const auto* slot = memory.slots.getSlot (index);
            slot != nullptr && task != VekManageThread::readPresets && task != VekManageThread::readCabs)
            handedOver[index] = *slot;
        if (!writing)
        {
            newWorker->addItem (index, item->id);
            continue;
        }

        juce::uint32 slotFlags = 0;
        juce::String name;
        juce::MemoryBlock data;
        memory.slots.getSlotFlags (index, slotFlags);
        memory.slots.getSlotName (index, name);
        memory.slots.getSlotData (index, data);
        const bool empty = (slotFlags & SLOT_EMPTY) != 0;
        if (currentTab == cabinetsTab)
        {
            // An emptied cabinet is sent as the blank image, so its place on the device is
            // overwritten and not skipped. A new name is packed into the local data alone, which
            // leaves the slot equal to the copy in handedOver.
            if (empty || isCabSlotEmptyOrDeleted (index))
                data = blankCab;
            else if ((slotFlags & SLOT_NAME_CHANGED) != 0)
                packCabName (data, name);
            newWorker->addItem (index, item->id, data, 0, {});
        }
        else
        {
            // Unlike a cabinet, a preset keeps its data as it is, and the new name travels beside
            // it with a 1 to say that it changed.
            newWorker->addItem (index, item->id, empty ? blankPreset : data,
                                (slotFlags & SLOT_NAME_CHANGED) != 0 ? 1 : 0, name);
        }
    }

    worker = std::move (newWorker);
    workerTask = task;
    workerDraining = false;
    startTimer (pollIntervalMs);
    // To timerCallback() a thread that never started would look like one that has ended. The
    // worker is therefore dropped here, before a tick could take results from it.
    if (!worker->startTask (task))
    {
        worker.reset();
        handedOver.clear();
        stopTimer();
        return false;
    }
    // At once, not at the first tick: the grid takes no drop from now on.
    setControlsEnabled (false);
    return true;
}

void VekManageDialog::timerCallback()
{
    if (worker == nullptr)
    {
        stopTimer();
        return;
    }

    // Read before settling, so that an item finished just before the end is settled too.
    const bool ended = !worker->isThreadRunning();
    const bool writes = workerTask == VekManageThread::writePresets || workerTask == VekManageThread::writeCabs ||
                        workerTask == VekManageThread::saveBlocksToLibrary;
    // While a closed opening drains, its lists have been emptied or filled anew, so an index from
    // the worker no longer stands for the same edit and nothing is settled.
    if (!workerDraining && writes)
        settleWrittenSlots();

    if (!ended)
    {
        setControlsEnabled (false);
        if (progressBar != nullptr)
        {
            juce::String text;
            progressBar->progress = worker->getProgress (text);
            progressBar->setStatusText (text);
            progressBar->setVisible (true);
            progressBar->repaint();
        }
        return;
    }
    endWorker();
}

// Runs at each tick of a write, so finished slots change their look one by one while the worker
// goes on. A slot edited after it was handed over stays changed and goes out with the next save.
void VekManageDialog::settleWrittenSlots()
{
    // What the device got changed it, whatever the slot holds now: its names are read again.
    const bool writes = workerTask == VekManageThread::writePresets || workerTask == VekManageThread::writeCabs;
    for (const auto& sent : handedOver)
        if (writes && worker->isItemDone (sent.first))
            currentMemory->refreshNamesOnClose = true;

    juce::Array<int> changed;
    currentMemory->slots.getChangedSlots (changed);
    for (auto index : changed)
        if (worker->isItemDone (index) && slotIsAsHandedOver (index))
            finishWrittenSlot (index);
}

// All five fields have to agree. A slot sent as "Lead" and renamed "Solo" during the write differs
// in its name, so it is not taken as saved. An index that was not handed over gives false too.
bool VekManageDialog::slotIsAsHandedOver (int index) const
{
    const auto sent = handedOver.find (index);
    const auto* slot = currentMemory->slots.getSlot (index);
    if (sent == handedOver.end() || slot == nullptr)
        return false;
    const auto& was = sent->second;
    return slot->flags == was.flags && slot->name == was.name && slot->colourTag == was.colourTag &&
           slot->colourKey == was.colourKey && slot->data == was.data;
}

// Stores what the worker read and returns the slots it has nothing usable for. One failure does
// not stop the rest: their data stays in the slots, and a new attempt reads only what is still
// lacking.
juce::Array<int> VekManageDialog::applyFetchedData()
{
    auto& memory = *currentMemory;
    juce::Array<int> missing;
    for (auto index : memory.operation.fetchList)
    {
        juce::MemoryBlock data;
        if (!worker->getItemData (index, data) || data.isEmpty())
        {
            missing.add (index);
            continue;
        }
        // A cabinet is kept as the words parsed from its dump, and a dump that cannot be parsed
        // counts as not read. A preset is kept as it came.
        if (currentTab == cabinetsTab)
        {
            juce::MemoryBlock words;
            if (!parseCabDump (data, words) || words.isEmpty())
            {
                missing.add (index);
                continue;
            }
            memory.slots.setSlotData (index, words, false);
        }
        else
        {
            memory.slots.setSlotData (index, data, false);
        }
    }
    return missing;
}

void VekManageDialog::endWorker()
{
    stopTimer();
    // Copied out because the members are cleared before the results are acted on. By the time an
    // operation completes or a message shows, no worker is in place and startWorker() would accept
    // a new task.
    const bool drained = workerDraining;
    const int task = workerTask;
    const bool read = !drained && (task == VekManageThread::readPresets || task == VekManageThread::readCabs);
    juce::Array<int> missing;
    if (read)
        missing = applyFetchedData();
    // The blocks read before a close are the user's as well: they go into the library.
    if (task == VekManageThread::saveBlocksToLibrary)
        storeLibraryBlocks();

    worker.reset();
    handedOver.clear();
    workerTask = 0;
    workerDraining = false;
    if (progressBar != nullptr)
        progressBar->setVisible (false);
    // A drained worker can end after the window was closed. The controls are then left alone,
    // since openManager() sets them at the next opening.
    if (isVisible())
        setControlsEnabled (true);
    if (task == VekManageThread::saveBlocksToLibrary && listener != nullptr)
        listener->managerContentChanged (blockLibrary);

    // A write was settled by the timer and a drained read is dropped, so only the read of a live
    // opening has an operation to complete.
    if (!read)
        return;
    if (missing.isEmpty())
    {
        completePendingOperation();
        return;
    }
    // An operation on data that never came would copy nothing over its targets (and a cut
    // or move would empty its sources): it is dropped, and nothing changes.
    currentMemory->operation.pending = 0;
    juce::StringArray names;
    for (auto index : missing)
        names.add (describeSlot (index));
    // The message comes last because the window may be deleted while it shows, and nothing of the
    // object is used afterwards.
    UiServices::get().showMessage (UiServices::Icon::warning, title,
                                   "Unable to complete the operation.\nThese slots could not be read from the "
                                   "device:\n" +
                                       names.joinIntoString ("\n"),
                                   this);
}
