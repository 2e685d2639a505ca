// The manager while its worker runs: keys, commands, drops and pastes leave the working copy
// alone, a slot counts as saved only when it still holds what the device got, and what the
// worker finished before a close is kept. Also how the cells show what the slots hold.

#include "ManagerOnDeviceFixture.h"
#include "data/LibraryFolderFixture.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "device/jobs/DeviceJobs.h"

namespace
{
using namespace managertest;

// Adds to the device fixture what these tests need to catch the worker halfway. Latency slows the
// device, runUntil moves the clock in small steps, and slotTexts and showsDot turn slots and cells
// into something comparable.
class ManagerWhileWorking : public ManagerOnDeviceTest
{
protected:
    // JUCE maps commandModifier to Ctrl on Windows and Linux and to Cmd on macOS, so the same
    // cases hold on each platform. The text character stays 0.
    static juce::KeyPress ctrl (char letter, bool shift = false)
    {
        return juce::KeyPress (
            letter, juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0), 0);
    }

    /** Every slot as text: flags, name and data size. */
    juce::StringArray slotTexts() const
    {
        juce::StringArray all;
        for (int i = 0; i < slots().getCount(); ++i)
        {
            const auto* s = slots().getSlot (i);
            all.add (juce::String ((int)s->flags) + "|" + s->name + "|" + juce::String ((int)s->data.getSize()));
        }
        return all;
    }

    /** With a latency the device answers only as the clock moves: the worker stands still
        between two steps of this. */
    bool runUntil (const std::function<bool()>& done)
    {
        return waitUntil (
            [&]
            {
                // The clock moves first, then the message loop runs for 5 ms so that what the
                // worker posts is handled, and only then is the condition asked. The 60 seconds
                // are the limit for the whole wait, not for one step.
                advance (5);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                return done();
            },
            std::chrono::seconds (60));
    }

    bool finishWorker()
    {
        return runUntil ([&] { return window->getWorker() == nullptr; });
    }

    /** A1 copied to the clipboard, read from the device. */
    void copyA1()
    {
        // An ASSERT leaves only the function it stands in and needs that function to return void.
        // The calling test therefore goes on after a failure here.
        select ({0});
        window->copyOrCut (false);
        ASSERT_TRUE (workerEnded());
        ASSERT_EQ (window->getCurrentMemory().clipboard.size(), 1);
    }

    /** Copies A1, clears slots 10 to 13 and starts Save, the device answering a little
        slowly; returns the name A1 shows. */
    juce::String copyA1ClearFourAndSave()
    {
        // The order matters: the copy reads from the device too, so latency comes on only after
        // it. The "yes" is queued before confirmSave because the question is answered from the
        // script while that call runs.
        copyA1();
        const auto a1 = cellName (0);
        selectRange (9, 4);
        window->clearSelected();
        device->setLatencyMs (10);
        ui.answerBool (true);
        window->confirmSave();
        return a1;
    }

    void dragSelectionOnto (int target, int dropKind)
    {
        // The drop is handed straight to the grid, without mouse events. A selection must exist
        // first, as the first selected cell serves as the drag's source.
        auto* source = grid().getFirstSelectedCell();
        ASSERT_NE (source, nullptr);
        grid().startDraggingSelection();
        grid().itemDroppedOnCell (grid().getCell (target), source, dropKind, 0);
        deliver();
    }

    /** Whether the cell paints its changed dot: a strongly red pixel left of its number. */
    bool showsDot (int index) const
    {
        // The cell is rendered at scale 1 and the first 14 columns are searched, or fewer if the
        // cell is narrower. One matching pixel is enough, so the test depends on neither the dot's
        // exact place nor its size.
        auto* cell = grid().getCell (index);
        const auto image = cell->createComponentSnapshot (cell->getLocalBounds(), false, 1.0f);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < juce::jmin (image.getWidth(), 14); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > 180 && p.getGreen() < 90 && p.getBlue() < 90)
                    return true;
        return false;
    }
};

TEST_F (ManagerWhileWorking, DuringASaveNoKeyCommandDropOrPasteChangesASlotAndTheSaveEndsAsTheDeviceHoldsIt)
{
    open();
    const auto a1 = copyA1ClearFourAndSave();
    ASSERT_EQ (window->getWorkerTask(), VekManageThread::writePresets);
    // Kept so that later checks can tell that this same worker is still there, not one that a
    // command started in its place.
    auto* worker = window->getWorker();
    // Clearing left SLOT_EMPTY on slots 9 to 12, and a slot's flags fall to 0 once it is written.
    // Stopping at slot 9 gives one saved slot while the save is still under way.
    ASSERT_TRUE (runUntil ([&] { return flagsOf (9) == 0; })) << "the first cleared slot is written";
    EXPECT_FALSE (window->areControlsEnabled());

    // The clock is not stepped by runUntil again until finishWorker, so the worker adds no changes
    // of its own and this snapshot stays valid for all cases below.
    const auto before = slotTexts();
    // Drops the question that started the save. The check after the loop then sees only what the
    // keys caused.
    ui.clear();
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        std::vector<int> selected;
    };
    // The selections give the keys something to act on if they got through: slot 9 is already
    // written, 10 to 12 were cleared for this save, and the slots from 20 up hold presets not
    // involved in it.
    const Case cases[] = {
        {"Ctrl+V onto the written slot", ctrl ('V'), {9}},
        {"Ctrl+V onto four slots", ctrl ('V'), {9, 10, 11, 12}},
        {"Delete", juce::KeyPress (juce::KeyPress::deleteKey), {20}},
        {"Backspace", juce::KeyPress (juce::KeyPress::backspaceKey), {21}},
        {"Ctrl+X", ctrl ('X'), {22}},
        {"Ctrl+C", ctrl ('C'), {23}},
        {"Ctrl+Z", ctrl ('Z'), {10}},
        {"Shift+Ctrl+Z", ctrl ('Z', true), {}},
        {"Ctrl+I", ctrl ('I'), {24}},
        {"Ctrl+E", ctrl ('E'), {24}},
        {"Ctrl+S", ctrl ('S'), {}},
        {"F2", juce::KeyPress (juce::KeyPress::F2Key), {25}},
        {"Return", juce::KeyPress (juce::KeyPress::returnKey), {26}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Index -1 drops the selection of the case before, and the loop then adds this case's
        // cells one by one.
        grid().setCellSelected (-1, false, true, false);
        for (auto i : c.selected)
            grid().setCellSelected (i, true, false, false);
        EXPECT_TRUE (window->keyPressed (c.key)) << "taken, so it reaches nothing behind the window";
        EXPECT_EQ (slotTexts(), before);
        EXPECT_EQ (window->getWorker(), worker);
        EXPECT_EQ (window->getCurrentMemory().clipboard.size(), 1);
        // Cell 25 is the one the F2 case selects, so an editor opened by that key would show here.
        EXPECT_FALSE (grid().getCell (25)->isRenaming());
    }
    EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString (" / ");

    // The context menu's commands and a drop of cells do nothing either.
    select ({9});
    // Unlike keyPressed, which returns true to swallow the key, performCommand reports false when
    // the command was not carried out.
    for (int command : {managerPaste, managerClear, managerCut, managerRevertSelected, managerAlphabetize})
        EXPECT_FALSE (window->performCommand (command)) << command;
    select ({30, 31});
    dragSelectionOnto (9, 2);
    EXPECT_EQ (slotTexts(), before);
    EXPECT_EQ (window->getWorker(), worker);
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());

    ASSERT_TRUE (finishWorker());
    for (int k = 9; k < 13; ++k)
    {
        EXPECT_EQ (flagsOf (k), 0u) << k;
        EXPECT_EQ (cellName (k), "<EMPTY>") << k;
        EXPECT_EQ (cellNumberColour (k), writtenNumberColour) << k;
        EXPECT_TRUE (presetName (k).isEmpty()) << k;
    }
    // A1 is what the first case tried to paste onto slot 9, so its name must not have reached the
    // device.
    EXPECT_NE (presetName (9), a1);
    ASSERT_TRUE (window->closeManager());
    EXPECT_TRUE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());
}

TEST_F (ManagerWhileWorking, ASlotThatChangedAfterTheWorkerTookItStaysChangedAndTheNextSaveWritesIt)
{
    open();
    const auto a1 = copyA1ClearFourAndSave();
    ASSERT_NE (window->getWorker(), nullptr);
    // What the last slot holds now is not what its item carries to the device.
    ASSERT_FALSE (window->getWorker()->isItemDone (12));
    // Written to the slot list directly, since a paste through the window is refused while the
    // worker runs. Slot 12 is the last of the four, which leaves time to change it before its item
    // is done.
    ASSERT_TRUE (slots().copySlotFrom (12, window->getCurrentMemory().clipboard.getFirst()));
    ASSERT_TRUE (finishWorker());

    for (int k = 9; k < 12; ++k)
        EXPECT_EQ (flagsOf (k), 0u) << k;
    EXPECT_TRUE (presetName (12).isEmpty()) << "the device got the blank";
    EXPECT_EQ (flagsOf (12), (juce::uint32)SLOT_MODIFIED) << "so the slot is still to be saved";
    EXPECT_NE (cellNumberColour (12), writtenNumberColour);

    // Without latency the device no longer waits for the clock, so save() can run through.
    device->setLatencyMs (0);
    ASSERT_TRUE (save());
    EXPECT_EQ (presetName (12), a1);
    EXPECT_EQ (flagsOf (12), 0u);
}

TEST_F (ManagerWhileWorking, CtrlSWhileSlotsAreReadAsksNothing)
{
    open();
    // Makes slot 30 a pending change. Without one, Ctrl+S would have nothing to save and its
    // silence would prove nothing.
    ASSERT_TRUE (slots().setSlotName (30, "Changed", true));
    const auto itemName = window->getCurrentMemory().displayItems[30]->nameText;
    device->setLatencyMs (10);
    selectRange (0, 6);
    window->copyOrCut (false);
    ASSERT_EQ (window->getWorkerTask(), VekManageThread::readPresets);
    ui.clear();
    EXPECT_TRUE (window->keyPressed (ctrl ('S')));
    EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString (" / ");
    // The refused save must not touch the shown text either, and the name change must still be
    // pending once the read ends.
    EXPECT_EQ (window->getCurrentMemory().displayItems[30]->nameText, itemName);
    ASSERT_TRUE (finishWorker());
    EXPECT_EQ (window->getCurrentMemory().clipboard.size(), 6);
    EXPECT_EQ (flagsOf (30), (juce::uint32)SLOT_NAME_CHANGED);
}

TEST_F (ManagerWhileWorking, ClosingDuringSaveAllBlocksToLibraryKeepsTheBlocksAlreadyRead)
{
    librarytest::LibraryFolder library;
    ASSERT_TRUE (library.started);
    library.library.setConnectedDevice (21, 3, 0);
    manager.setBlockLibrary (&library.library);
    open();
    selectRange (0, 3);
    device->setLatencyMs (10);
    window->saveAllBlocksToLibrary();
    ASSERT_EQ (window->getWorkerTask(), VekManageThread::saveBlocksToLibrary);
    // Waits for the first of the three selected presets only, so the close comes while the job is
    // under way.
    ASSERT_TRUE (runUntil ([&] { return window->getWorker()->isItemDone (0); }))
        << "the first preset's blocks are read";

    // Queued before closeManager, which asks while the worker runs. The worker may outlive that
    // call, so its end is awaited before the files are counted.
    ui.answerBool (true);
    ASSERT_TRUE (window->closeManager());
    ASSERT_TRUE (finishWorker());
    EXPECT_TRUE (owner.kinds.contains (VekManageDialog::blockLibrary)) << "the library is read again";

    const auto written = library.folder().findChildFiles (juce::File::findFiles, true, "*.blk");
    ASSERT_GE (written.size(), 3) << "the first preset's blocks and its two controller blocks";
    juce::StringArray folders;
    for (const auto& f : written)
        folders.addIfNotAlreadyThere (f.getParentDirectory().getFileName());
    EXPECT_TRUE (folders[0].startsWith ("0001_") || folders[0].startsWith ("0000_")) << folders[0];

    // Every file is a whole block: a fresh library reads each one back.
    EXPECT_EQ (library.blocksReadBackByAFreshLibrary(), written.size());
}

TEST_F (ManagerWhileWorking, AnEmptySlotCopiedByADropShowsEmptyAsTheDeviceWillHoldIt)
{
    open();
    select ({3});
    window->clearSelected();
    // Read before the drop, to compare with the copy. Slots 2 and 3 land on 20 and 21, with the
    // cleared one second.
    const auto two = cellName (2);
    select ({2, 3});
    dragSelectionOnto (20, 2);
    ASSERT_TRUE (workerEnded());
    EXPECT_EQ (cellName (20), two);
    EXPECT_EQ (cellName (21), "<EMPTY>");
    // The copy takes over SLOT_EMPTY instead of becoming SLOT_MODIFIED, so the next save writes a
    // blank there.
    EXPECT_EQ (flagsOf (21), (juce::uint32)SLOT_EMPTY);
    EXPECT_EQ (cellNumberColour (21), changedNumberColour);
    EXPECT_TRUE (showsDot (21));

    ASSERT_TRUE (save());
    EXPECT_TRUE (presetName (21).isEmpty());
    EXPECT_EQ (cellName (21), "<EMPTY>");
}

TEST_F (ManagerWhileWorking, EveryChangedSlotShowsItsDotAlsoAfterARevert)
{
    open();
    // Fills the clipboard, which the "pasted into" case needs.
    copyA1();
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int cell;
    };
    const Case cases[] = {
        {"cleared", [this] { window->clearSelected(); }, 5},
        {"pasted into", [this] { window->paste(); }, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        select ({c.cell});
        c.change();
        ASSERT_NE (flagsOf (c.cell), 0u);
        EXPECT_TRUE (showsDot (c.cell));
        window->revertSlots (false, false);
        EXPECT_FALSE (showsDot (c.cell));
        // No cell is selected anew: the second change acts on the selection that the revert left
        // in place.
        c.change();
        EXPECT_EQ (cellNumberColour (c.cell), changedNumberColour);
        EXPECT_TRUE (showsDot (c.cell)) << "changed again after the revert";
    }
}
} // namespace
