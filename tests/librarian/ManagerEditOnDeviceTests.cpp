// The manager's editing commands end to end: the window hosted headless edits its working
// copy, Save writes it through its worker and the simulated device ends as the user meant.

#include "ManagerOnDeviceFixture.h"
#include "data/LibraryFolderFixture.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "device/jobs/DeviceJobs.h"

namespace
{
using namespace managertest;

// Runs the manager's commands on a headless window and compares the simulated device before and
// after. A command first changes only the working copy, which shows in the cell names, slot flags
// and number colours; the device changes when `save()` runs. Commands that need a slot's content
// start a worker to read it, so the tests wait with `workerEnded()` before they go on. Expected
// names and contents are read from the device before the edit, since afterwards it holds the
// result.
class ManagerEditOnDevice : public ManagerOnDeviceTest
{
protected:
    /** Drags the selected cells onto `target` as the grid reports a drop: kind 2 with Shift
        (copy), 1 with Ctrl (move), 3 plain (swap). */
    void dragSelectionOnto (int target, int dropKind)
    {
        // The first selected cell stands for the one under the mouse, so a selection must exist
        // before this is called.
        auto* source = grid().getFirstSelectedCell();
        ASSERT_NE (source, nullptr);
        grid().startDraggingSelection();
        grid().itemDroppedOnCell (grid().getCell (target), source, dropKind, 0);
        deliver();
    }
};

TEST_F (ManagerEditOnDevice, CopyA1ToA3OntoC1ToC3AndSaveWritesThemThere)
{
    // Taken before the window opens, as the originals that the saved slots are compared with.
    const juce::String names[] = {presetName (0), presetName (1), presetName (2)};
    const juce::String contents[] = {presetContent (0), presetContent (1), presetContent (2)};
    // Slot 11 lies right behind the last target, 10, so it would show a paste or save that ran one
    // slot too far.
    const auto untouched = presetContent (11);
    open();

    selectRange (0, 3);
    window->copyOrCut (false);
    // Copying needs the presets' contents, not just their names, so the clipboard is complete only
    // after this worker has ended.
    ASSERT_EQ (window->getWorkerTask(), VekManageThread::readPresets);
    ASSERT_TRUE (workerEnded());
    ASSERT_EQ (window->getCurrentMemory().clipboard.size(), 3);

    // Only the first target is selected; the paste runs on from there, so three presets fill slots
    // 8, 9 and 10. With four slots to a letter, C1 is slot 8.
    select ({8});
    window->paste();
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (cellName (8 + k), names[k]);
        EXPECT_EQ (flagsOf (8 + k), (juce::uint32)SLOT_MODIFIED);
        EXPECT_EQ (cellNumberColour (8 + k), changedNumberColour);
    }
    EXPECT_EQ (flagsOf (0), 0u); // the copy leaves its sources alone

    ASSERT_TRUE (save());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (presetName (8 + k), names[k]);
        EXPECT_EQ (presetContent (8 + k), contents[k]);
        // Saving clears the modified flag, but the number keeps a colour of its own that tells a
        // written slot from an untouched one.
        EXPECT_EQ (flagsOf (8 + k), 0u);
        EXPECT_EQ (cellNumberColour (8 + k), writtenNumberColour);
    }
    EXPECT_EQ (presetContent (11), untouched);
    EXPECT_EQ (presetName (0), names[0]);

    // Closing re-reads the device's names.
    ASSERT_TRUE (window->closeManager());
    EXPECT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
}

TEST_F (ManagerEditOnDevice, CutAndPasteMovesAPresetAndSaveEmptiesItsSource)
{
    const auto name = presetName (1);
    const auto content = presetContent (1);
    open();
    select ({1});
    window->copyOrCut (true);
    ASSERT_TRUE (workerEnded());
    // The cut empties the source in the working copy at once, before anything is pasted. The
    // device's slot follows at the save.
    EXPECT_EQ (cellName (1), "<EMPTY>");
    EXPECT_EQ (flagsOf (1), (juce::uint32)SLOT_EMPTY);
    EXPECT_EQ (cellNumberColour (1), changedNumberColour);

    select ({13});
    window->paste();
    EXPECT_EQ (cellName (13), name);
    ASSERT_TRUE (save());

    EXPECT_EQ (presetName (13), name);
    EXPECT_EQ (presetContent (13), content);
    EXPECT_TRUE (presetName (1).isEmpty());
    // An empty name alone could come from a rename, so the content must have changed as well.
    EXPECT_NE (presetContent (1), content);
}

TEST_F (ManagerEditOnDevice, TheThreeDropsCopyMoveAndSwapOnTheDevice)
{
    struct Case
    {
        const char* what;
        int dropKind;
        int source, target;
        bool sourceKeeps; // the sources still hold their presets afterwards
        bool swapped;     // the targets' presets went to the sources
    };
    // The cases run one after another on the same device, so their slots must not overlap: 4 and 5
    // go to 20 and 21, 8 and 9 to 24 and 25, 12 and 13 to 28 and 29.
    const Case cases[] = {
        {"Shift drop copies", 2, 4, 20, true, false},
        {"Ctrl drop moves", 1, 8, 24, false, false},
        {"plain drop swaps", 3, 12, 28, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Read afresh in each round, before the drop, for both sides: a swap has to be checked in
        // both directions.
        const juce::String sources[] = {presetContent (c.source), presetContent (c.source + 1)};
        const juce::String targets[] = {presetContent (c.target), presetContent (c.target + 1)};
        const juce::String sourceNames[] = {presetName (c.source), presetName (c.source + 1)};
        const juce::String targetNames[] = {presetName (c.target), presetName (c.target + 1)};
        open();
        select ({c.source, c.source + 1});
        dragSelectionOnto (c.target, c.dropKind);
        ASSERT_TRUE (workerEnded());
        EXPECT_EQ (grid().getNumSelectedCells(), 0);
        EXPECT_EQ (cellName (c.target), sourceNames[0]);
        EXPECT_EQ (cellName (c.target + 1), sourceNames[1]);
        // The source cell tells the three drops apart: after the copy slot 4 keeps its name, after
        // the move slot 8 shows `<EMPTY>`, and after the swap slot 12 shows the former name of
        // slot 28.
        EXPECT_EQ (cellName (c.source), c.sourceKeeps ? sourceNames[0] : c.swapped ? targetNames[0] : "<EMPTY>");
        ASSERT_TRUE (save());

        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ (presetContent (c.target + k), sources[k]);
            EXPECT_EQ (presetName (c.target + k), sourceNames[k]);
            // The targets are checked alike for each kind of drop; only what is left in the
            // sources depends on it.
            if (c.sourceKeeps)
                EXPECT_EQ (presetContent (c.source + k), sources[k]);
            else if (c.swapped)
                EXPECT_EQ (presetContent (c.source + k), targets[k]);
            else
                EXPECT_TRUE (presetName (c.source + k).isEmpty());
        }
        // Closed in each round, because the next one opens the manager again.
        ASSERT_TRUE (window->closeManager());
    }
}

TEST_F (ManagerEditOnDevice, AlphabetizeSortsARunAndSaveWritesTheOrder)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            // The lower-case "alpha" matters: an order by character code would put it after
            // "Bravo" and "Charlie", while the test expects it first.
            s.renamePreset (24, "Charlie");
            s.renamePreset (25, "alpha");
            s.renamePreset (26, "Bravo");
        });
    // The presets were renamed on the device itself, so the names have to be loaded again before
    // the manager opens.
    loadNamesFromDevice();
    // Read after the renaming and kept by name, so the checks can follow each preset to its new
    // slot: 25 to 24, 26 to 25 and 24 to 26.
    const auto alpha = presetContent (25), bravo = presetContent (26), charlie = presetContent (24);
    open();
    // Sorting is not offered until a run of cells is selected.
    EXPECT_FALSE (window->isCommandEnabled (managerAlphabetize));
    selectRange (24, 3);
    ASSERT_TRUE (window->isCommandEnabled (managerAlphabetize));
    window->alphabetizeSelected();
    ASSERT_TRUE (workerEnded());
    EXPECT_EQ (cellName (24), "alpha");
    EXPECT_EQ (cellName (25), "Bravo");
    EXPECT_EQ (cellName (26), "Charlie");
    ASSERT_TRUE (save());

    EXPECT_EQ (presetName (24), "alpha");
    EXPECT_EQ (presetContent (24), alpha);
    EXPECT_EQ (presetContent (25), bravo);
    EXPECT_EQ (presetContent (26), charlie);
}

TEST_F (ManagerEditOnDevice, ClearingAPresetWritesTheBlankAndItsNameShowsEmpty)
{
    open();
    select ({5});
    window->clearSelected();
    EXPECT_EQ (cellName (5), "<EMPTY>");
    EXPECT_EQ (flagsOf (5), (juce::uint32)SLOT_EMPTY);
    ASSERT_TRUE (save());

    EXPECT_TRUE (presetName (5).isEmpty());
    const auto blocks = device->inspect (
        [] (SimDeviceState& s)
        {
            // Selecting the preset brings it into the edit buffer, where its block ids can be
            // read.
            s.selectPreset (5);
            return s.getEditBuffer().blockIds;
        });
    // The empty initializer makes four zeros, so each of the preset's four block ids must be 0.
    EXPECT_EQ (blocks, (std::array<int, 4>{}));
    juce::StringArray names;
    manager.getPresetNames (names, false);
    // The device's own name for the slot is empty; the manager's list puts `<EMPTY>` in its place.
    EXPECT_EQ (names[5], "<EMPTY>");
}

TEST_F (ManagerEditOnDevice, ClearingACabinetClearsTheDevicesSlot)
{
    // The slot must hold a cabinet at the start, or finding it empty at the end would prove
    // nothing.
    ASSERT_FALSE (cabWords (3).empty());
    open (VekManageDialog::cabinetsTab);
    select ({3});
    window->clearSelected();
    EXPECT_EQ (cellName (3), "<EMPTY>");
    ASSERT_TRUE (save());

    EXPECT_TRUE (cabWords (3).empty());
    int clears = 0;
    for (const auto& r : device->getRequestLog())
        clears += r.bytes.size() > 8 && r.bytes[5] == 0x1B ? 1 : 0;
    EXPECT_EQ (clears, 1);
}

TEST_F (ManagerEditOnDevice, RenamingACabinetWritesItsImageUnderTheNewName)
{
    // Kept from before the renaming; the new name is packed into this copy later to make the
    // expected image.
    auto before = wordsToBlock (cabWords (2));
    open (VekManageDialog::cabinetsTab);
    select ({2});
    auto* cell = grid().getCell (2);
    ASSERT_TRUE (cell->startRename());
    // The synchronous notification tells the label's listeners of the new text before the call
    // returns, as an edit by the user would.
    cell->getRenameLabel().setText ("Renamed Cab", juce::sendNotificationSync);
    deliver();
    EXPECT_EQ (flagsOf (2), (juce::uint32)SLOT_NAME_CHANGED);
    ASSERT_TRUE (workerEnded()); // its content is read for the save
    ASSERT_TRUE (save());

    EXPECT_EQ (cabName (2), "Renamed Cab");
    // Only the name is replaced in the old image, so the comparison also shows that the rest of
    // the cabinet came through the save unchanged.
    ASSERT_TRUE (packCabName (before, "Renamed Cab"));
    EXPECT_EQ (wordsToBlock (cabWords (2)), before);
}

TEST_F (ManagerEditOnDevice, ExportedPresetsAndACabinetDropBackOntoOtherSlots)
{
    TempFolder folder;
    const juce::String contents[] = {presetContent (0), presetContent (1), presetContent (2)};
    open();

    // Three presets into a folder.
    selectRange (0, 3);
    // The answer has to be in place before the export starts, because the export asks for its
    // destination.
    ui.answerFile (folder.get());
    window->startExport();
    ASSERT_TRUE (workerEnded());
    auto files = folder.get().findChildFiles (juce::File::findFiles, false, "*.syx");
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (host.bubbles, juce::StringArray ("Export complete."));
    EXPECT_EQ (config.mruDirectory, folder.get().getFullPathName());

    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.getFullPathName());
    // One drop position serves all three files, which fill slots 40, 41 and 42.
    window->importDroppedFiles (paths, 40);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (flagsOf (40 + k), (juce::uint32)SLOT_MODIFIED);
    EXPECT_EQ (grid().getNumSelectedCells(), 3);
    ASSERT_TRUE (save());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (presetContent (40 + k), contents[k]) << k;

    // One cabinet to a chosen name without extension.
    ASSERT_TRUE (window->closeManager());
    loadNamesFromDevice();
    // A cabinet as the device holds one it was sent: its image carries the device's
    // resolution byte, so an import takes it as it is.
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            auto words = s.getCabinet (4);
            // Replaces the top byte of the word and keeps the lower three: 0x12345678 would become
            // 0xA0345678.
            words[7] = (words[7] & 0x00FFFFFFu) | 0xA0000000u;
            s.setCabinet (4, words);
        });
    // Loaded again because the cabinet was changed on the device after the previous load.
    loadNamesFromDevice();
    open (VekManageDialog::cabinetsTab);
    const auto cab = cabWords (4);
    select ({4});
    ui.answerFile (folder.get().getChildFile ("one cab"));
    window->startExport();
    ASSERT_TRUE (workerEnded());
    // The chosen name had no extension; the export is expected to add `.syx`.
    const auto cabFile = folder.get().getChildFile ("one cab.syx");
    ASSERT_TRUE (cabFile.existsAsFile());
    window->importDroppedFiles ({cabFile.getFullPathName()}, 30);
    EXPECT_EQ (cellName (30), cabName (4));
    ASSERT_TRUE (save());
    // Compares whole images, so the way through the file and back must not alter a single word.
    EXPECT_EQ (cabWords (30), cab);
}

TEST_F (ManagerEditOnDevice, SaveAllBlocksToLibraryWritesBlockFilesTheLibraryReloads)
{
    librarytest::LibraryFolder library;
    ASSERT_TRUE (library.started);
    library.library.setConnectedDevice (21, 3, 0);
    manager.setBlockLibrary (&library.library);
    open();
    select ({0});
    window->saveAllBlocksToLibrary();
    // The mark is set at once, while the worker is still to write the files, and is gone when it
    // has finished.
    EXPECT_EQ (flagsOf (0), (juce::uint32)SLOT_MARKED);
    ASSERT_EQ (window->getWorkerTask(), VekManageThread::saveBlocksToLibrary);
    ASSERT_TRUE (workerEnded());

    EXPECT_EQ (flagsOf (0), 0u);
    EXPECT_EQ (cellNumberColour (0), writtenNumberColour);
    // The window's owner has to be told that the block library changed.
    EXPECT_TRUE (owner.kinds.contains (VekManageDialog::blockLibrary));
    const auto written = library.folder().findChildFiles (juce::File::findFiles, true, "*.blk");
    ASSERT_GE (written.size(), 3); // the preset's blocks and the two controller blocks

    // A fresh library reads every one of them back from the folder.
    EXPECT_EQ (library.blocksReadBackByAFreshLibrary(), written.size());
}
} // namespace
