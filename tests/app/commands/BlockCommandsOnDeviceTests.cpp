// The block commands of the grid and the effect editor against the simulated device: the
// command target acting on a real grid through the panels, with the device manager's own
// workers.

#include "app/commands/ZQ3CommandTarget.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "editors/grid/GridOnDeviceFixture.h"

using namespace devicetest;

namespace
{
/** The main window's answers for a grid, and records of what goes to the effect editor. */
struct GridPanels final : public CommandPanels
{
    // The selection and slot calls go to the real grid, so a command's effect can be read back
    // from the device.
    bool getSelectedGridSlot (int& slot) const override { return grid->getSelectedSlot (slot); }
    int getSelectedBlockId() const override { return grid->getSelectedBlockId(); }
    int getShownBlockId() const override { return shownBlock; }
    bool placeBlockInSelectedSlot (int type) override { return grid->placeBlockInSelectedSlot (type); }
    bool setGridLinkType (int slot, int mode) override { return grid->setLinkType (slot, mode); }
    // Recorded only; the grid's own selection is left as it is.
    void setPendingGridSelection (int blockId) override { pendingSelections.add (blockId); }
    ZQ3ComponentComm* getEditorRequests() override { return grid; }
    bool startLibrarySave (int mode) override
    {
        // Keeps the mode in the text, so mode 1 reads "save 1". Returning true reports the save as
        // started.
        library.add ("save " + juce::String (mode));
        return true;
    }
    void renameLibraryBlock() override { library.add ("rename"); }
    void deleteLibraryBlock() override { library.add ("delete"); }
    void showLibraryFolder() override { library.add ("folder"); }

    // Borrowed from the fixture and null until SetUp; the grid calls above use it unchecked.
    GridUnitContent* grid = nullptr;
    int shownBlock = 0;
    juce::Array<int> pendingSelections;
    juce::StringArray library;
};

class BlockCommandsTest : public GridOnDevice
{
protected:
    void SetUp() override
    {
        // The base goes first because the grid pointer is read right after it.
        GridOnDevice::SetUp();
        panels.grid = grid.get();
        target.setPanels (&panels);
    }

    void TearDown() override
    {
        // Detaches the panels before the base's teardown, so the target cannot reach the grid
        // through them from then on. The panels are also declared after the target and would be
        // destroyed before it.
        target.setPanels (nullptr);
        GridOnDevice::TearDown();
    }

    ZQ3BlockLibraryManager library;
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, nullptr, nullptr, &library}};
    GridPanels panels;
};
} // namespace

TEST_F (BlockCommandsTest, DeleteAndInsertActOnTheSelectedSlotOnTheDevice)
{
    // With no selection the command must stop before queuing anything, which the request count
    // shows without waiting for the device.
    target.invokeCommand (1203); // nothing selected: nothing sent
    EXPECT_EQ (grid->getNumPendingRequests(), 0);

    grid->selectColumn (1, false);
    target.invokeCommand (1203);
    ASSERT_TRUE (settleGrid());
    EXPECT_EQ (slotsOnDevice()[1], 0);

    const int fresh = SimContent::slotCandidates()[4];
    // The slot is not selected again: the selection on column 1 has to survive the deletion for
    // the insert to land there.
    target.invokeInsertBlock (fresh);
    ASSERT_TRUE (settleGrid());
    EXPECT_EQ (slotsOnDevice()[1], fresh);
    // The neighbouring slot still holds its block, so neither command reached beyond the selected
    // one.
    EXPECT_EQ (slotsOnDevice()[0], ids[0]);
}

TEST_F (BlockCommandsTest, CutCopiesThenEmptiesButNotWhileAnotherCopyRuns)
{
    grid->selectColumn (2, false);
    // Occupies the copy job with another block. A cut that emptied the slot now would lose its
    // block, since the clipboard is about to receive ids[0].
    ASSERT_TRUE (manager.copyBlock (ids[0])); // a copy is running
    target.invokeCommand (1200);
    EXPECT_EQ (grid->getNumPendingRequests(), 0);
    // The running job keeps its argument: the refused cut did not redirect it to ids[2].
    EXPECT_EQ (manager.getJob (DeviceJob::blockCopy).argument, ids[0]);
    ASSERT_TRUE (runTransfer (DeviceJob::blockCopy));
    EXPECT_EQ (slotsOnDevice()[2], ids[2]);

    // With the job free the same command goes through: the job now names ids[2], and after the
    // transfer the clipboard has that block's type and slot 2 reads 0.
    target.invokeCommand (1200);
    EXPECT_EQ (manager.getJob (DeviceJob::blockCopy).argument, ids[2]);
    ASSERT_TRUE (runTransfer (DeviceJob::blockCopy));
    ASSERT_TRUE (settleGrid());
    EXPECT_EQ (manager.getBlockClipboardType(), effectTypeForBlock (static_cast<juce::uint16> (ids[2])));
    EXPECT_EQ (slotsOnDevice()[2], 0);
}

TEST_F (BlockCommandsTest, RoutingSetsTheSelectedSlotsLinkOnly)
{
    grid->selectColumn (0, false);
    target.invokeCommand (2601);
    EXPECT_EQ (grid->getNumPendingRequests(), 0); // slot 0 has no link

    grid->selectColumn (2, false);
    target.invokeCommand (2601);
    ASSERT_TRUE (settleGrid());
    // The same device value is read after both commands, 1 after 2601 and 0 after 2600, so a
    // command that did nothing would fail one of the two checks.
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getValue (206, 21); }), 1.0f);
    target.invokeCommand (2600);
    ASSERT_TRUE (settleGrid());
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getValue (206, 21); }), 0.0f);
}

TEST_F (BlockCommandsTest, PastingAnEmptyClipboardOrAMissingLibraryEntryChangesNothing)
{
    grid->selectColumn (1, false);
    target.invokeCommand (1202);
    EXPECT_FALSE (manager.getJob (DeviceJob::blockPaste).isRunning());

    target.invokeLibraryInsert (77);
    // One call in total: the paste from the empty clipboard showed no message, and the one
    // recorded belongs to the library insert.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "Block Libary Insert");
    EXPECT_TRUE (ui.getCalls()[0].text.contains ("Library object not found."));
    // Compares the whole row of slots, not just the selected one.
    EXPECT_EQ (slotsOnDevice(), ids);
}

TEST_F (BlockCommandsTest, PastingTheClipboardOntoTheSameTypeReselectsTheBlock)
{
    grid->selectColumn (0, false);
    ASSERT_TRUE (manager.copyBlock (ids[0]));
    ASSERT_TRUE (runTransfer (DeviceJob::blockCopy));

    target.invokeCommand (1202);
    // The reselection is requested as soon as the command runs, before the paste has been
    // transferred.
    EXPECT_EQ (panels.pendingSelections, juce::Array<int> ({ids[0]}));
    ASSERT_TRUE (manager.getJob (DeviceJob::blockPaste).isRunning());
    // The paste is aimed at the block already in the slot, whose type matches the clipboard
    // because it was copied from there.
    EXPECT_EQ (manager.getJob (DeviceJob::blockPaste).effectId, ids[0]);
    ASSERT_TRUE (runTransfer (DeviceJob::blockPaste));
    EXPECT_EQ (manager.getJob (DeviceJob::blockPaste).getResult(), OrbStateMachine::resultCompleted);
}

TEST_F (BlockCommandsTest, ChannelClipboardOfAnotherTypeIsRefused)
{
    // No column is selected in this test; the block the paste is checked against is the one the
    // editor shows.
    panels.shownBlock = ids[1];
    ASSERT_TRUE (manager.copyChannel (ids[0], 0, AmpPart::withCabinet));
    ASSERT_TRUE (runTransfer (DeviceJob::channelCopy));
    // A precondition of the test: if both blocks had the same type, there would be nothing to
    // refuse.
    ASSERT_NE (manager.getChannelClipboardType(), effectTypeForBlock (static_cast<juce::uint16> (ids[1])));

    target.invokeCommand (2510);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_TRUE (ui.getCalls()[0].text.contains ("does not match the selected block type"));
    EXPECT_FALSE (manager.getJob (DeviceJob::channelPaste).isRunning());
}

TEST_F (BlockCommandsTest, LibraryCommandsGoToTheEffectEditor)
{
    // The save mode follows the id, 1700 giving 0 and 1701 giving 1. The list is compared in
    // order, so a command that called two panel functions or none would show.
    for (int id : {1700, 1701, 1702, 1703, 1704})
        target.invokeCommand (id);
    EXPECT_EQ (panels.library, juce::StringArray ({"save 0", "save 1", "rename", "delete", "folder"}));
}
