// The block library workflows of the effect editor frame against the simulated device:
// Save and Save As, name conflicts, rename, delete, factory entries and Save All, with the
// library in a temporary folder and the name dialog built from the editor's skin.

#include "data/LibraryFolderFixture.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "editors/library/BlockLibraryWorkflows.h"
#include "editors/library/ZQ3BlockLibrarySaveDlg.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/SkinManager.h"
#include "support/fakes/RecordingShell.h"
#include "support/skin/EmbeddedEditorSkin.h"

using namespace devicetest;

namespace
{
// Plays the editor frame for the workflows. A test chooses the shown block, channel and library
// entry by setting the fields, and reads what the workflows reported back from the refresh counter
// and the bubble texts. A shown block of 0 is refused by startLibrarySave, so the fixture sets a
// real one before a test saves.
struct FrameHost : BlockLibraryWorkflows::Host
{
    juce::uint16 getShownBlockId() const override { return shownBlock; }
    int getCurrentChannel() const override { return channel; }
    int getShownLibraryId() const override { return shownEntry; }
    void refreshLibraryList() override { ++refreshes; }
    void showBubbleMessage (const juce::String& text) override { bubbles.add (text); }

    juce::uint16 shownBlock = 0;
    int channel = 0;
    int shownEntry = 0;
    int refreshes = 0;
    juce::StringArray bubbles;
};

// Joins the workflows to a simulated device, a library in a folder and the real name dialog. A
// save runs in stages: startLibrarySave starts a device read, onLibraryQueryDone takes the block
// that was read, and then either the assigned entry is overwritten or the dialog opens and waits
// for saveRequested or cancelRequested.
class LibraryWorkflowTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
        ASSERT_TRUE (folder.started);
        ASSERT_EQ (loadEmbeddedEditorSkin (skin), "");
        // The same three numbers head the block files these tests write, so the entries loaded
        // from them match the device the library is set to.
        folder.library.setConnectedDevice (21, 2, 5);

        block = SimContent::slotCandidates()[0];
        // The device and the manager must agree on the block: the manager's preset state says what
        // is in the preset, while the data of a save is read from the device.
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.placeBlockIdInSlot (0, block); });
        // The spaces around the preset name are deliberate. A later test expects the dialog to
        // offer the name without them.
        manager.setPresetState (currentPreset(), false, {block}, {}, "  My Preset ");
        // Names are looked up per effect type, so the helper entries carry this type to clash with
        // the block being saved.
        type = effectTypeForBlock (static_cast<juce::uint16> (block));
        host.shownBlock = static_cast<juce::uint16> (block);

        // The dialog builds its children from the skin when it is made.
        dialogHolder = std::make_unique<ZQ3BlockLibrarySaveDlg> (&skin, &folder.library);
        flowsHolder =
            std::make_unique<BlockLibraryWorkflows> (host, folder.library, &manager, dialogHolder.get(), nullptr);
    }

    // The workflows hold the dialog's raw pointer, and the dialog was given pointers to the skin
    // and the library, so they are released in the reverse order of their making.
    void TearDown() override
    {
        flowsHolder.reset();
        dialogHolder.reset();
    }

    ZQ3BlockLibrarySaveDlg& dialogRef() { return *dialogHolder; }

    /** An entry of the block's type read from a file in the library folder. */
    juce::uint16 addEntry (const juce::String& name, const juce::String& file)
    {
        int code = -1;
        juce::String message;
        const auto path = folder.write (file, {21, 2, 5, type, name});
        // Code and message are not passed on. A test that depends on the entry checks the returned
        // id against 0 instead.
        return folder.library.loadBlockFile (path, code, message);
    }

    // Builds a read-only entry in memory instead of loading it from a file. Its single chunk is
    // four zero bytes, so a test can tell by the size whether a block from the device has replaced
    // it. The library takes ownership of the entry.
    juce::uint16 addFactoryEntry (const juce::String& name)
    {
        auto entry = std::make_unique<LibraryBlock>();
        entry->effectType = type;
        entry->name = name;
        entry->readOnly = true;
        entry->addDataChunk (juce::MemoryBlock (4, true), false);
        return folder.library.addBlock (std::move (entry), false, false);
    }

    /** Reads the shown block from the device for a save in the mode and hands it over. */
    void save (int mode)
    {
        // A fatal assertion here leaves only this helper and not the calling test, so a failed
        // read shows up again in the checks that follow the call.
        ASSERT_TRUE (flowsHolder->startLibrarySave (mode));
        ASSERT_TRUE (runTransfer (DeviceJob::libraryQueryOne));
        // Must come after the transfer has finished, because it picks up the blocks that the
        // manager has read by then.
        flowsHolder->onLibraryQueryDone();
    }

    // Finds the text editor among the dialog's direct children and fills it without a change
    // notification. The closing check proves that the dialog takes its block name from that
    // editor.
    void typeName (const juce::String& name)
    {
        for (auto* child : dialogRef().getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                editor->setText (name, false);
        ASSERT_EQ (dialogRef().getBlockName(), name);
    }

    juce::StringArray namesOfType() const
    {
        juce::StringArray names;
        for (const auto& b : folder.library.getBlocks())
            if (b->effectType == type)
                names.add (b->name);
        return names;
    }

    librarytest::LibraryFolder folder;
    SkinManager skin;
    std::unique_ptr<ZQ3BlockLibrarySaveDlg> dialogHolder;
    FrameHost host;
    RecordingShell shell;
    std::unique_ptr<BlockLibraryWorkflows> flowsHolder;
    int block = 0;
    juce::int32 type = 0;
};
} // namespace

TEST_F (LibraryWorkflowTest, SaveOverwritesTheAssignedEntrySilentlyAndSaveAsAsks)
{
    const auto id = addEntry ("Lead", "lead.blk");
    ASSERT_NE (id, 0);
    // Assigned under -1 instead of a channel number. The save below still finds the entry while
    // the host's current channel is 0.
    folder.library.setAssignedBlockId (static_cast<juce::int16> (block), -1, id);
    // Cleared first, so that the matched flag seen after the save must have been set by the save.
    folder.library.clearAssignmentMatched (id);
    const auto file = juce::File (folder.library.findBlockById (id)->filePath);
    juce::MemoryBlock before, after;
    ASSERT_TRUE (file.loadFileAsData (before));

    // Mode 0 with an assigned entry goes straight through: no prompt, no dialog and nothing left
    // pending.
    save (0);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_FALSE (dialogRef().isVisible());
    EXPECT_FALSE (flowsHolder->hasPendingSave());
    const auto entry = folder.library.findBlockById (id);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->name, "Lead");
    EXPECT_FALSE (entry->modified); // written
    EXPECT_TRUE (folder.library.isAssignmentMatched (id));
    juce::OwnedArray<LibraryBlock> read;
    // The manager still holds the block it read, which allows the entry's data to be compared with
    // what came from the device.
    manager.copyLibraryBlocks (read);
    ASSERT_EQ (read.size(), 1);
    EXPECT_EQ (*entry->dataChunks[0], *read[0]->dataChunks[0]);
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_NE (after, before);
    // Still one entry, so the save replaced the data in place and did not add a second "Lead".
    EXPECT_EQ (folder.library.getNumBlocks(), 1);

    // Mode 1 opens the dialog although an entry is assigned, with that entry's name filled in.
    // Cancelling must also drop the pending save, or the block read for it would linger.
    save (1);
    EXPECT_TRUE (dialogRef().isVisible());
    EXPECT_EQ (dialogRef().getMode(), BlockLibraryWorkflows::modeSaveAs);
    EXPECT_EQ (dialogRef().getBlockName(), "Lead");
    flowsHolder->cancelRequested();
    EXPECT_FALSE (dialogRef().isVisible());
    EXPECT_FALSE (flowsHolder->hasPendingSave());
}

TEST_F (LibraryWorkflowTest, ANewNameAddsAnEntryUnderThePresetsName)
{
    // Nothing is assigned to the block here, so even a plain save has to ask for a name.
    save (0);
    ASSERT_TRUE (dialogRef().isVisible());
    EXPECT_EQ (dialogRef().getMode(), BlockLibraryWorkflows::modeSave);
    EXPECT_EQ (dialogRef().getBlockName(), "My Preset"); // trimmed

    flowsHolder->saveRequested();
    EXPECT_FALSE (dialogRef().isVisible());
    const auto entry = folder.library.findBlockByName (type, "My Preset");
    ASSERT_NE (entry, nullptr);
    EXPECT_TRUE (juce::File (entry->filePath).existsAsFile());
    EXPECT_TRUE (juce::File (entry->filePath).isAChildOf (folder.folder()));
    EXPECT_TRUE (entry->channelOnly); // the dialog's default: the current channel
    // A save for the current channel is assigned under that channel, 0 here, and not under the -1
    // used for the assignments in other tests.
    EXPECT_EQ (folder.library.getAssignedBlockId (static_cast<juce::int16> (block), 0), entry->libraryId);
    EXPECT_GE (host.refreshes, 1);
}

TEST_F (LibraryWorkflowTest, ANameInUseAsksBeforeOverwritingAndNeverOverwritesAFactoryEntry)
{
    const auto id = addEntry ("Taken", "taken.blk");
    const auto factory = addFactoryEntry ("Factory Clean");
    // A copy, since the entry's own chunk is overwritten later in the test.
    const auto oldData = *folder.library.findBlockById (id)->dataChunks[0];

    save (0);
    typeName ("Taken");
    // Answers are set up in advance, because the prompt is raised and answered inside
    // saveRequested.
    ui.answerBool (false); // Cancel
    flowsHolder->saveRequested();
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "okCancel");
    EXPECT_TRUE (dialogRef().isVisible());
    // Cancelling the prompt leaves the entry's data alone and the dialog open, so another name can
    // be tried with the block already read.
    EXPECT_EQ (*folder.library.findBlockById (id)->dataChunks[0], oldData);

    typeName ("Factory Clean");
    ui.clear();
    flowsHolder->saveRequested();
    ASSERT_EQ (ui.getCalls().size(), 1u);
    // A factory name gets a plain message with no choice to overwrite, and the entry keeps its
    // four-byte chunk.
    EXPECT_EQ (ui.getCalls()[0].kind, "message");
    EXPECT_TRUE (ui.getCalls()[0].text.contains ("Please enter a new name."));
    EXPECT_TRUE (dialogRef().isVisible());
    EXPECT_EQ (folder.library.findBlockById (factory)->dataChunks[0]->getSize(), 4u);

    typeName ("Taken");
    ui.clear();
    ui.answerBool (true); // OK
    // The third attempt on a single device read: the two refusals before it kept the pending save
    // alive.
    flowsHolder->saveRequested();
    EXPECT_FALSE (dialogRef().isVisible());
    EXPECT_NE (*folder.library.findBlockById (id)->dataChunks[0], oldData);
    EXPECT_EQ (folder.library.getAssignedBlockId (static_cast<juce::int16> (block), 0), id);
    // One "Taken" and one "Factory Clean": overwriting by name must not leave a duplicate behind.
    EXPECT_EQ (namesOfType().size(), 2);
}

TEST_F (LibraryWorkflowTest, RenameRefusesANameInUseAndFactoryEntriesStayAsTheyAre)
{
    const auto first = addEntry ("First", "first.blk");
    addEntry ("Second", "second.blk");
    const auto factory = addFactoryEntry ("Factory");

    host.shownEntry = first;
    // Renaming works on the entry shown in the library list and needs no device read, so the
    // dialog is up as soon as the call returns.
    flowsHolder->renameLibraryBlock();
    ASSERT_TRUE (dialogRef().isVisible());
    EXPECT_EQ (dialogRef().getMode(), BlockLibraryWorkflows::modeRename);
    EXPECT_EQ (dialogRef().getBlockName(), "First");

    typeName ("Second");
    // The name belongs to another entry of the same type. Rename offers no overwrite, only a
    // warning, and the dialog stays open for a different name.
    flowsHolder->saveRequested();
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_TRUE (dialogRef().isVisible());
    EXPECT_EQ (folder.library.findBlockById (first)->name, "First");

    typeName ("Renamed");
    flowsHolder->saveRequested();
    EXPECT_FALSE (dialogRef().isVisible());
    EXPECT_EQ (folder.library.findBlockById (first)->name, "Renamed");
    EXPECT_FALSE (folder.library.findBlockById (first)->modified);

    // A factory entry can be neither renamed nor deleted.
    host.shownEntry = factory;
    EXPECT_TRUE (flowsHolder->isLibraryEntryReadOnly());
    // Drops the earlier warning, so the empty list below proves that neither call on the factory
    // entry raised a prompt.
    ui.clear();
    flowsHolder->renameLibraryBlock();
    EXPECT_FALSE (dialogRef().isVisible());
    flowsHolder->deleteLibraryBlock();
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_NE (folder.library.findBlockById (factory), nullptr);
}

TEST_F (LibraryWorkflowTest, DeleteAsksAndTakesOnlyALibraryFileWithTheEntry)
{
    const auto kept = addEntry ("Kept", "kept.blk");
    const auto keptFile = juce::File (folder.library.findBlockById (kept)->filePath);
    // Gives the deletion an assignment to clean up as well. The lookup after it returns -1, the
    // answer for no assigned entry.
    folder.library.setAssignedBlockId (static_cast<juce::int16> (block), -1, kept);

    host.shownEntry = kept;
    ui.answerBool (false); // No
    flowsHolder->deleteLibraryBlock();
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "yesNo");
    EXPECT_EQ (ui.getCalls()[0].title, "Confirm Library Delete");
    EXPECT_NE (folder.library.findBlockById (kept), nullptr);
    EXPECT_TRUE (keptFile.existsAsFile());

    ui.answerBool (true);
    flowsHolder->deleteLibraryBlock();
    EXPECT_EQ (folder.library.findBlockById (kept), nullptr);
    EXPECT_FALSE (keptFile.exists());
    EXPECT_EQ (folder.library.getAssignedBlockId (static_cast<juce::int16> (block), -1), -1);

    // An entry loaded from a file dropped from elsewhere: the user's file stays.
    TempFolder elsewhere;
    // Written outside the library folder but loaded through the same call, so the file's location
    // is what differs from the first half.
    const auto dropped = librarytest::LibraryFolder::writeAt (elsewhere.file ("mine.blk"), {21, 2, 5, type, "Mine"});
    int code = -1;
    juce::String message;
    const auto mine = folder.library.loadBlockFile (dropped, code, message);
    ASSERT_NE (mine, 0);
    host.shownEntry = mine;
    ui.answerBool (true);
    flowsHolder->deleteLibraryBlock();
    EXPECT_EQ (folder.library.findBlockById (mine), nullptr);
    EXPECT_TRUE (juce::File (dropped).existsAsFile());
}

TEST_F (LibraryWorkflowTest, AReadThatFailedOrFoundNothingSavesNothing)
{
    ASSERT_TRUE (flowsHolder->startLibrarySave (0));
    EXPECT_TRUE (flowsHolder->hasPendingSave());
    // Hands over an empty result directly, marked as completed. A read that found nothing has to
    // end the pending save without opening the dialog.
    flowsHolder->takeQueriedBlock ({}, true, "P");
    EXPECT_FALSE (flowsHolder->hasPendingSave());
    EXPECT_FALSE (dialogRef().isVisible());
    // The read started above is still under way. Running it to its end clears the way for the next
    // save and leaves a real block in the manager.
    ASSERT_TRUE (runTransfer (DeviceJob::libraryQueryOne));

    juce::OwnedArray<LibraryBlock> read;
    manager.copyLibraryBlocks (read);
    ASSERT_EQ (read.size(), 1);
    ASSERT_TRUE (flowsHolder->startLibrarySave (1));
    ASSERT_TRUE (runTransfer (DeviceJob::libraryQueryOne));
    // This time there is a valid block, so the completion flag alone is the reason for saving
    // nothing.
    flowsHolder->takeQueriedBlock (read, false, "P"); // the job did not complete
    EXPECT_FALSE (flowsHolder->hasPendingSave());
    EXPECT_FALSE (dialogRef().isVisible());
    EXPECT_EQ (folder.library.getNumBlocks(), 0);

    // Nothing to save for no block or a shunt.
    host.shownBlock = 0;
    EXPECT_FALSE (flowsHolder->startLibrarySave (0));
    host.shownBlock = 210;
    EXPECT_FALSE (flowsHolder->startLibrarySave (0));
}

TEST_F (LibraryWorkflowTest, SaveAllTwiceKeepsEveryEntryAndFile)
{
    // The second run meets the names and files of the first, and must find new ones instead of
    // overwriting them.
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_TRUE (manager.saveBlockToLibrary (0));
        ASSERT_TRUE (runTransfer (DeviceJob::libraryQueryAll));
        flowsHolder->onSaveAllBlocksDone();
    }

    juce::OwnedArray<LibraryBlock> read;
    manager.copyLibraryBlocks (read);
    ASSERT_GE (read.size(), 1);
    const auto entries = folder.library.getBlocks();
    // The manager's list holds the blocks of the last run, so two runs over an unchanged preset
    // must give twice that number of entries.
    ASSERT_EQ ((int)entries.size(), 2 * read.size());

    // Inserting a value that is already in a set reports false, which exposes two entries sharing
    // a type and name, or sharing a file.
    std::set<juce::String> keys, files;
    for (const auto& e : entries)
    {
        EXPECT_TRUE (keys.insert (juce::String (e->effectType) + "/" + e->name).second) << e->name;
        EXPECT_TRUE (files.insert (e->filePath).second) << e->filePath;
        EXPECT_TRUE (juce::File (e->filePath).existsAsFile()) << e->filePath;
        EXPECT_TRUE (e->name.startsWith ("My Preset-")) << e->name;
        EXPECT_EQ (e->description, "My Preset");
    }
    juce::String blockName;
    blockNameForId (static_cast<juce::uint16> (block), blockName, false);
    // The first run's name stays plain: the preset name, a hyphen and the block's name, with
    // nothing added to it.
    EXPECT_NE (folder.library.findBlockByName (type, "My Preset-" + blockName), nullptr);
    EXPECT_EQ (host.bubbles, juce::StringArray ({"Save all Blocks completed.", "Save all Blocks completed."}));
}

TEST_F (LibraryWorkflowTest, ShowFolderRevealsTheEntrysFileOrTheLibraryFolder)
{
    // No entry is shown yet, so the folder itself is revealed. With an entry shown, the same call
    // reveals that entry's file.
    EXPECT_TRUE (flowsHolder->showLibraryFolder());
    const auto id = addEntry ("Shown", "shown.blk");
    host.shownEntry = id;
    EXPECT_TRUE (flowsHolder->hasLibrarySelection());
    EXPECT_TRUE (flowsHolder->showLibraryFolder());
    ASSERT_EQ (shell.calls.size(), 2u);
    EXPECT_EQ (shell.calls[0].target, folder.folder().getFullPathName());
    EXPECT_EQ (shell.calls[1].target, folder.library.findBlockById (id)->filePath);
}
