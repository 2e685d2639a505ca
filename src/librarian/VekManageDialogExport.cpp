// The manager window's transfers to and from disk: export of slots to ".syx" files, import
// of chosen or dropped files into slots, and the blocks of chosen presets saved to the
// block library.
#include "librarian/ManagerTextIds.h"
#include "librarian/VekManageDialog.h"

#include "data/CabinetData.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "librarian/SlotImport.h"
#include "librarian/VekManageThread.h"
#include "librarian/browser/BrowserFileDecision.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/StringHelpers.h"
#include "platform/UiServices.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

namespace
{
// Moves slot data between the working copy and files, and preset blocks into the block library.
// Export has two halves: startExport() drops the selected slots' data and queues the operation,
// and exportSelection() later asks for a destination, builds every dump and only then writes.
// Import hands files to SlotImport, which fills the slots, after which the cells are redrawn.
// Saving blocks starts a worker on the marked slots, and storeLibraryBlocks() collects its result.
// Dialogs can outlive the window, so a SafePointer is tested before members are used again where
// work follows one.
constexpr int exportBank = 0;
constexpr int exportSlot = 0;
const juce::String exportSuffix (".syx");
} // namespace

//==============================================================================
void VekManageDialog::startExport()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    // An edit lives only in the working copy, while the export takes its data from the device, so
    // one changed slot anywhere in the tab stops it.
    if (currentMemory->slots.firstChangedSlot() != -1)
    {
        UiServices::get().showMessage (UiServices::Icon::warning, title, getText (ManagerText::exportUnsaved), this);
        return;
    }
    const auto selected = getSelectedIndices();
    if (selected.isEmpty())
        return;
    setUpOperation (ManagerOperation::exportFiles, selected, -1);
    // Every exported slot is read fresh from the device.
    for (auto index : selected)
        currentMemory->slots.freeSlotData (index);
    runPendingOperation();
}

// Second half of the export. It expects the data of the recorded slots to have been read again
// since startExport() released it.
void VekManageDialog::exportSelection()
{
    auto& memory = *currentMemory;
    auto& operation = memory.operation;
    // The list is copied, not referenced, because the choosers below let other events run while it
    // is still needed.
    const auto selection = operation.selectionList;
    // Clearing this before the dialogs means that every return below leaves no operation pending.
    operation.pending = 0;
    if (selection.isEmpty())
        return;

    juce::String folder = context.settings.mruDirectory;
    defaultToDocumentsFolder (folder);
    folder = juce::File::addTrailingSeparator (folder);
    const auto chooserTitle = getText (ManagerText::exportTitle, "Export Preset");
    // Number "07" and name "Lead" give "07_Lead".
    auto baseNameOf = [this] (int index)
    {
        juce::String number, name;
        if (auto* cell = grid != nullptr ? grid->getCell (index) : nullptr)
            cell->getTexts (number, name);
        return number.trim() + "_" + name.trim();
    };

    // The files first: nothing is written before every name is known.
    juce::StringArray paths;
    juce::String exportFolder;
    const SafePointer<VekManageDialog> self (this);
    if (selection.size() == 1)
    {
        // A preset name may hold characters that file names don't allow, such as a slash, so these
        // are removed before the name is suggested.
        const auto suggested = juce::File (folder + juce::File::createLegalFileName (baseNameOf (selection[0])));
        auto chosen = UiServices::get().chooseFileToSave (chooserTitle, suggested, "*.syx");
        if (self == nullptr || chosen == juce::File())
            return;
        // The suffix is appended, not exchanged, so "Lead.v2" becomes "Lead.v2.syx" and keeps its
        // ".v2". The test ignores case, so "Lead.SYX" stays as typed.
        if (!chosen.hasFileExtension (exportSuffix))
            chosen = chosen.getSiblingFile (chosen.getFileName() + exportSuffix);
        paths.add (chosen.getFullPathName());
        exportFolder = chosen.getParentDirectory().getFullPathName();
    }
    else
    {
        // With several slots only a folder is chosen and paths stays empty; the names are made in
        // the writing loop.
        const auto chosen = UiServices::get().chooseFolder (chooserTitle, juce::File (folder));
        if (self == nullptr || chosen == juce::File())
            return;
        exportFolder = chosen.getFullPathName();
    }
    // Remembered as soon as a place is chosen, even if the export fails later.
    context.settings.mruDirectory = exportFolder;

    // A slot without data, or a cabinet that makes no dump, is no file: the export stops
    // at it rather than leave an empty file behind.
    juce::Array<juce::MemoryBlock> dumps;
    // Builds all dumps before any file is written, so a slot that can't be exported leaves nothing
    // on disk.
    for (auto index : selection)
    {
        juce::MemoryBlock data, dump;
        memory.slots.getSlotData (index, data);
        // Cabinet data has to be wrapped into a dump first, while preset data is written just as
        // it was read.
        const bool built = currentTab == cabinetsTab
                               ? buildCabDump7A (data, exportBank, exportSlot, deviceVersion, &deviceSystemInfo, dump)
                               : !(dump = data).isEmpty();
        // The slot's data is released whether or not the dump could be built, since data already
        // holds the bytes.
        memory.slots.freeSlotData (index);
        if (!built || dump.isEmpty())
        {
            UiServices::get().showMessage (UiServices::Icon::warning, title,
                                           "Unable to export " + describeSlot (index) +
                                               ".\nThe slot holds no data that can be written to a file.",
                                           this);
            return;
        }
        dumps.add (dump);
    }

    for (int i = 0; i < selection.size(); ++i)
    {
        // Past the end of paths the result is an empty string, which is how the files of a
        // multiple export get a generated name here.
        juce::String path = paths[i];
        if (path.isEmpty() && !makeUniqueFileName (exportFolder, baseNameOf (selection[i]), exportSuffix, false, path))
            return;
        juce::String error;
        // A failed write ends the export; files written earlier in the loop stay on disk.
        if (!writeMemoryBlockToFile (error, path, dumps.getReference (i)))
        {
            UiServices::get().showMessage (UiServices::Icon::warning, ManagerText::appTitle, path + ": " + error, this);
            return;
        }
    }
    host.showBubbleMessage ("Export complete.", -1);
}

//==============================================================================
void VekManageDialog::importSelected()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    const auto selected = getSelectedIndices();
    if (selected.size() != 1)
        return;
    SlotImport import (currentMemory->slots, currentTab, &context.settings, &context.textStore, title);
    import.setDeviceModel (deviceVersion.modelId);
    // importFile() may open dialogs, so the window may be gone when it returns.
    const SafePointer<VekManageDialog> self (this);
    const bool placed = import.importFile (selected.getFirst());
    if (self != nullptr && placed)
        showSlotInCell (selected.getFirst(), cellChanged);
}

// Places dropped files into consecutive slots from target on. It works in two passes, first
// reading and checking every file, then placing them, so that one unsuitable file stops the whole
// drop before a slot is changed.
void VekManageDialog::importDroppedFiles (const juce::StringArray& droppedPaths, int target)
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    if (grid == nullptr || grid->getCell (target) == nullptr)
        return;
    // Files are placed by name without regard to case, not in the order they were dropped: "b.syx"
    // and "A.syx" on slot 10 put A in 10 and b in 11.
    auto paths = droppedPaths;
    paths.sort (true);
    const int count = paths.size();
    // The last file must still land on an existing slot: with 100 slots, three files fit at target
    // 97 (100) but not at 98 (101).
    if ((juce::int64)target + count > (juce::int64)currentMemory->slots.getCount())
    {
        UiServices::get().showMessage (UiServices::Icon::warning, title, getText (ManagerText::tooFewTargets), this);
        return;
    }

    SlotImport import (currentMemory->slots, currentTab, &context.settings, &context.textStore, title);
    import.setDeviceModel (deviceVersion.modelId);
    const SafePointer<VekManageDialog> self (this);
    juce::OwnedArray<BrowserEntry> records;
    for (const auto& path : paths)
    {
        // juce::File expects an absolute path, so an empty or relative one is turned into an empty
        // File, which the test below rejects.
        const juce::File file (path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path)
                                                                                      : juce::File());
        // The array owns the record from here on, so the early returns below free it.
        auto* record = records.add (new BrowserEntry());
        if (file == juce::File() || !file.existsAsFile() || !BrowserFileDecision::readWholeFile (file, record->data))
        {
            UiServices::get().showMessage (UiServices::Icon::warning, title, getText (ManagerText::importNotSupported),
                                           this);
            return;
        }
        if (!import.checkImportFile (file.getFullPathName(), record->data, count != 1) || self == nullptr)
            return;
        record->path = file.getFullPathName();
        record->name = file.getFileNameWithoutExtension();
        record->kind = currentTab == cabinetsTab ? browserEntryUserCab : browserEntryPreset;
    }

    grid->setCellSelected (-1, false, true, false);
    // A refused entry leaves its slot out of the redraw and the selection, and the files after it
    // keep their own positions.
    for (int i = 0; i < records.size(); ++i)
        if (import.importEntryIntoSlot (*records.getUnchecked (i), target + i))
        {
            showSlotInCell (target + i, cellChanged);
            grid->setCellSelected (target + i, true, false, false);
        }
}

//==============================================================================
void VekManageDialog::saveAllBlocksToLibrary()
{
    // Nothing changes the working copy while a worker runs.
    if (isBusy())
        return;
    // Looks at the whole tab, not just the selection. With no changed slot left, the
    // resetSlotFlags() calls below have no pending edit to lose.
    if (currentMemory->slots.firstChangedSlot() != -1)
    {
        UiServices::get().showMessage (
            UiServices::Icon::info, ManagerText::appTitle,
            "The operation can not be run.\n\nThere are presets marked for modifications. Please update the modified "
            "presets or revert their changes and try again.",
            this);
        return;
    }
    const auto selected = getSelectedIndices();
    // A worker object that still exists blocks a new start, in addition to the isBusy() test
    // above.
    if (selected.isEmpty() || worker != nullptr)
        return;
    // The slots are marked before the worker starts; if it can't start, the same slots are reset
    // again.
    for (auto index : selected)
        currentMemory->slots.markSlot (index);
    if (!startWorker (VekManageThread::saveBlocksToLibrary, selected, false))
        for (auto index : selected)
            currentMemory->slots.resetSlotFlags (index);
}

// Takes over the blocks a worker has collected. The worker must still exist when this is called,
// as it is used without a test.
void VekManageDialog::storeLibraryBlocks()
{
    juce::OwnedArray<LibraryBlock> blocks;
    worker->takeLibraryBlocks (blocks);
    auto* library = context.deviceManager.getBlockLibrary();
    if (library == nullptr || blocks.isEmpty())
        return;
    // Each block leaves the array as it is wrapped in a unique_ptr, so it has exactly one owner at
    // every moment. Taking index 0 each time keeps the worker's order.
    while (!blocks.isEmpty())
        library->addBlock (std::unique_ptr<LibraryBlock> (blocks.removeAndReturn (0)), true, true);
    // Saved once after the last block rather than after each one.
    library->saveModifiedBlocks();
}
