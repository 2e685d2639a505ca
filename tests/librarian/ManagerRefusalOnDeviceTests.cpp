// What the manager refuses and what it does when the device fails it: every refusal leaves
// the working copy and the device as they were (the device receives nothing), a failed read
// completes no operation, a failed export writes no file and says so.

#include "ManagerOnDeviceFixture.h"
#include "device/jobs/WorkerTaskFixture.h"

namespace
{
using namespace managertest;
using devicetest::Kind;

constexpr int storeAction = 27;

devicetest::Matcher storeOfPreset (int number)
{
    return [=] (const SimWire::Bytes& m)
    {
        SimWire::Command c;
        return SimWire::decodeCommand (m, c) && c.effectId == 0 && c.parameterId == 0 && c.action == storeAction &&
               c.data.size() >= 4 && SimWire::getInt32 (c.data, 0) == number;
    };
}

devicetest::Matcher anyRequest()
{
    return [] (const SimWire::Bytes&) { return true; };
}

class ManagerRefusals : public ManagerOnDeviceTest
{
protected:
    /** Slot data already read: commands on these slots need no worker. */
    void holdData (std::initializer_list<int> indices)
    {
        for (auto i : indices)
            slots().setSlotData (i, juce::MemoryBlock (64, true), false);
    }

    /** The flags and names of every slot, as one text. */
    juce::String slotsState()
    {
        juce::String text;
        for (int i = 0; i < slots().getCount(); ++i)
        {
            juce::String name;
            slots().getSlotName (i, name);
            text << (int)flagsOf (i) << name << "|" << cellName (i) << ";";
        }
        return text;
    }

    juce::String lastText() const { return ui.getCalls().empty() ? juce::String() : ui.getCalls().back().text; }

    /** Runs the window's worker to its end, letting every request the device left
        unanswered time out on the manual clock. */
    bool runWorkerThroughTimeOuts()
    {
        return waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                if (window->getWorker() == nullptr)
                    return true;
                if (device->waitUntilIdle (0) && link->getNumQueuedTransactions() == 0)
                    advance (VekManageThread::dumpTimeoutMs + 1);
                return window->getWorker() == nullptr;
            },
            std::chrono::seconds (60));
    }

    int countSent (const devicetest::Matcher& m) const
    {
        int n = 0;
        for (const auto& logged : device->getRequestLog())
            n += m (logged.bytes) ? 1 : 0;
        return n;
    }

    void dragSelectionOnto (int target, int dropKind)
    {
        grid().startDraggingSelection();
        grid().itemDroppedOnCell (grid().getCell (target), grid().getFirstSelectedCell(), dropKind, 0);
        deliver();
    }
};

TEST_F (ManagerRefusals, EachRefusalShowsItsTextAndChangesNothing)
{
    using Step = std::function<void()>;
    const Step nothing = [] {};
    const Step copyThree = [this]
    {
        holdData ({0, 1, 2});
        selectRange (0, 3);
        window->copyOrCut (false);
    };
    const Step changeOne = [this]
    {
        slots().setSlotName (40, "Changed", true);
        select ({2});
    };
    struct Case
    {
        const char* what;
        int tab;
        Step setUp, refused;
        const char* text;
    };
    const Case cases[] = {
        {"a paste of three from the second-last slot", VekManageDialog::presetsTab, copyThree,
         [this]
         {
             select ({SimContent::numPresets - 2});
             window->paste();
         },
         "Unable to complete the paste operation.\nThe number of items in the clipboard is greater than the "
         "available target items."},
        {"a paste of three onto two selected cells", VekManageDialog::presetsTab, copyThree,
         [this]
         {
             select ({20, 30});
             window->paste();
         },
         "Please select only one item as the start of the Paste operation and try again."},
        {"a paste of three with nothing selected", VekManageDialog::presetsTab, copyThree,
         [this]
         {
             select ({});
             window->paste();
         },
         "Please select only one item as the start of the Paste operation and try again."},
        {"a paste of one onto five, cancelled", VekManageDialog::presetsTab,
         [this]
         {
             holdData ({0});
             select ({0});
             window->copyOrCut (false);
         },
         [this]
         {
             selectRange (20, 5);
             window->paste();
         },
         "Are you sure you want to paste the single clipboard item to each of the selected items?"},
        {"a drop past the end", VekManageDialog::presetsTab, nothing,
         [this]
         {
             selectRange (0, 3);
             dragSelectionOnto (SimContent::numPresets - 2, 2);
         },
         "Unable to complete the drop operation.\nThe number of dragged items is greater than the available target "
         "items."},
        {"a swap that overlaps its sources", VekManageDialog::presetsTab, nothing,
         [this]
         {
             select ({4, 5});
             dragSelectionOnto (5, 3);
         },
         "Unable to complete the drop operation.\nThe target overlaps with one or more dragged items."},
        {"a target that cannot be queried", VekManageDialog::presetsTab,
         [this] { window->getCurrentMemory().displayItems[21]->flag = false; },
         [this]
         {
             select ({4, 5});
             dragSelectionOnto (20, 1);
         },
         "Unable to complete the drop operation.\nThe target contains one or more items that can not be queried."},
        {"eleven slots, the wait-time question cancelled", VekManageDialog::presetsTab, nothing,
         [this]
         {
             selectRange (0, 11);
             window->copyOrCut (true);
         },
         "Large Manage operations increase waiting times.\n\nDo you wish to continue?"},
        {"an export with unsaved changes", VekManageDialog::presetsTab, changeOne, [this] { window->startExport(); },
         "There are unsaved modifications pending.\nAll modifications must be saved before exporting presets or "
         "cabs."},
        {"Save All Blocks to Library with changes", VekManageDialog::presetsTab, changeOne,
         [this] { window->saveAllBlocksToLibrary(); },
         "The operation can not be run.\n\nThere are presets marked for modifications. Please update the modified "
         "presets or revert their changes and try again."},
        {"Save with nothing changed", VekManageDialog::presetsTab, nothing, [this] { window->confirmSave(); },
         "Nothing to save."},
        {"a rename of an empty cabinet", VekManageDialog::cabinetsTab, nothing,
         [this]
         {
             select ({40});
             window->beginRename();
         },
         "Unable to rename User Cab.\nThe cabinet data is either EMPTY or has been marked for deletion."},
        {"four files dropped onto the last three slots", VekManageDialog::presetsTab, nothing,
         [this] {
             window->importDroppedFiles ({"/a.syx", "/b.syx", "/c.syx", "/d.syx"}, SimContent::numPresets - 3);
         },
         "Unable to complete the drop operation.\nThe number of dragged items is greater than the available target "
         "items."},
        {"a folder dropped", VekManageDialog::presetsTab, nothing,
         [this] {
             window->importDroppedFiles ({juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()},
                                         10);
         },
         "Unable to import file.\nThe selected file format is not supported."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        open (c.tab);
        c.setUp();
        deliver();
        const auto before = slotsState();
        const auto requests = requestCount();
        const auto clipboard = window->getCurrentMemory().clipboard.size();
        ui.clear();
        c.refused();
        deliver();
        ASSERT_FALSE (ui.getCalls().empty());
        EXPECT_EQ (ui.getCalls().back().text, c.text);
        EXPECT_EQ (window->getWorker(), nullptr);
        EXPECT_EQ (requestCount(), requests);
        EXPECT_EQ (slotsState(), before);
        EXPECT_EQ (window->getCurrentMemory().clipboard.size(), clipboard);
        window.reset();
    }
}

TEST_F (ManagerRefusals, ARefusedStoreLeavesThatSlotChangedAndTheOthersWritten)
{
    const juce::String names[] = {presetName (0), presetName (1), presetName (2)};
    open();
    holdData ({});
    selectRange (0, 3);
    window->copyOrCut (false);
    ASSERT_TRUE (workerEnded());
    select ({50});
    window->paste();
    device->injectFault (0x01, {Kind::errorStatus, 5, 1, storeOfPreset (51)});
    ASSERT_TRUE (save());

    EXPECT_EQ (presetName (50), names[0]);
    EXPECT_EQ (presetName (52), names[2]);
    EXPECT_NE (presetName (51), names[1]);
    EXPECT_EQ (flagsOf (50), 0u);
    EXPECT_EQ (flagsOf (51), (juce::uint32)SLOT_MODIFIED);
    EXPECT_EQ (flagsOf (52), 0u);
    EXPECT_EQ (cellNumberColour (51), changedNumberColour);
    EXPECT_EQ (cellNumberColour (50), writtenNumberColour);
}

// A cut whose read never came would clear its source while its clipboard copy holds
// nothing; the next Save would then write the blank preset over the source.
TEST_F (ManagerRefusals, ACutWhoseReadIsLostWarnsAndChangesNothing)
{
    open();
    const auto name = presetName (3);
    device->injectFault (0x03, {Kind::drop, 0, 1, anyRequest()});
    select ({2, 3});
    window->copyOrCut (true);
    ASSERT_NE (window->getWorker(), nullptr);
    ASSERT_TRUE (runWorkerThroughTimeOuts());

    ASSERT_FALSE (ui.getCalls().empty());
    EXPECT_EQ (ui.getCalls().back().kind, "message");
    EXPECT_EQ (ui.getCalls().back().title, "Manage Presets");
    EXPECT_TRUE (ui.getCalls().back().text.startsWith ("Unable to complete the operation.")) << lastText();
    EXPECT_TRUE (ui.getCalls().back().text.contains ("A3")) << lastText();
    EXPECT_EQ (cellName (2), presetName (2));
    EXPECT_EQ (cellName (3), name);
    EXPECT_EQ (slots().firstChangedSlot(), -1);
    EXPECT_TRUE (window->getCurrentMemory().clipboard.isEmpty());
    EXPECT_EQ (window->getCurrentMemory().operation.pending, 0);
}

TEST_F (ManagerRefusals, AnExportWhoseReadFailsWritesNoFile)
{
    TempFolder folder;
    open();
    device->injectFault (0x03, {Kind::drop, 0, 1, anyRequest()});
    selectRange (0, 2);
    ui.answerFile (folder.get());
    window->startExport();
    ASSERT_TRUE (runWorkerThroughTimeOuts());

    EXPECT_TRUE (folder.get().findChildFiles (juce::File::findFiles, false).isEmpty());
    EXPECT_TRUE (host.bubbles.isEmpty());
    EXPECT_TRUE (lastText().startsWith ("Unable to complete the operation.")) << lastText();
}

// An empty cabinet has no data to export: before, it was written as an empty file and the
// export reported completion.
TEST_F (ManagerRefusals, AnExportOfAnEmptyCabinetStopsAndNamesIt)
{
    TempFolder folder;
    ASSERT_TRUE (cabWords (40).empty());
    open (VekManageDialog::cabinetsTab);
    select ({2, 40});
    ui.answerFile (folder.get());
    window->startExport();
    ASSERT_TRUE (workerEnded());

    EXPECT_TRUE (folder.get().findChildFiles (juce::File::findFiles, false).isEmpty());
    EXPECT_TRUE (host.bubbles.isEmpty());
    EXPECT_TRUE (lastText().startsWith ("Unable to export 041 <EMPTY>.")) << lastText();
}

TEST_F (ManagerRefusals, AnExportWhoseWriteFailsSaysSoAndNotComplete)
{
    TempFolder folder;
    open();
    select ({2});
    // A file stands where the folder should be: nothing can be written below it.
    const auto blocker = folder.get().getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto target = blocker.getChildFile ("one.syx");
    ui.answerFile (target);
    window->startExport();
    ASSERT_TRUE (workerEnded());

    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (host.bubbles.isEmpty());
    ASSERT_FALSE (ui.getCalls().empty());
    EXPECT_EQ (ui.getCalls().back().title, "ZQ3-Edit");
    EXPECT_TRUE (lastText().startsWith (target.getFullPathName() + ": ")) << lastText();
}

TEST_F (ManagerRefusals, ClosingDuringASaveWithOkKeepsWhatWasWritten)
{
    const juce::String names[] = {presetName (0), presetName (1)};
    const auto untouched = presetContent (61);
    open();
    selectRange (0, 2);
    window->copyOrCut (false);
    ASSERT_TRUE (workerEnded());
    select ({60});
    window->paste();
    // The second store goes unanswered: the worker waits there while the window closes.
    device->injectFault (0x01, {Kind::drop, 0, 1, storeOfPreset (61)});
    ui.answerBool (true);
    window->confirmSave();
    ASSERT_TRUE (waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            return countSent (storeOfPreset (61)) > 0;
        }));
    ui.answerBool (true);
    ASSERT_TRUE (window->closeManager());
    EXPECT_TRUE (window->isWorkerDraining());
    ASSERT_TRUE (runWorkerThroughTimeOuts());

    EXPECT_EQ (presetName (60), names[0]);
    EXPECT_EQ (presetContent (61), untouched);
}

// "<EMPTY>" is the name of a cleared slot: a cabinet renamed so counted as deleted and Save
// emptied the device's slot.
TEST_F (ManagerRefusals, ARenameToTheBlankNameIsRefused)
{
    const auto before = cabWords (2);
    open (VekManageDialog::cabinetsTab);
    select ({2});
    auto* cell = grid().getCell (2);
    ASSERT_TRUE (cell->startRename());
    cell->getRenameLabel().setText ("<EMPTY>", juce::sendNotificationSync);
    deliver();

    ASSERT_FALSE (ui.getCalls().empty());
    EXPECT_EQ (ui.getCalls().back().text, "This name is reserved.\nPlease enter a different name.");
    EXPECT_EQ (flagsOf (2), 0u);
    EXPECT_EQ (cellName (2), cabName (2));
    EXPECT_FALSE (window->isCabSlotEmptyOrDeleted (2));

    window->confirmSave();
    EXPECT_EQ (lastText(), "Nothing to save.");
    EXPECT_EQ (cabWords (2), before);
}
} // namespace
