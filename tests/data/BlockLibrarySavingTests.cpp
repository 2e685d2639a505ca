// The block library writes its changed blocks under composed names and removes blocks with
// their files; a failed write or delete is reported and loses nothing.

#include "LibraryFolderFixture.h"
#include "support/fakes/ScriptedUiServices.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace librarytest;

namespace
{
// One message from F0 to F7. Its byte 21 is the model makeBlock sets and its 58 is the
// sourceEffectId, so the data agrees with the block around it. The first test compares these
// twelve bytes with what comes back from disk.
const juce::uint8 blockData[] = {0xF0, 0x00, 0x5E, 0x21, 21, 0x74, 58, 0, 0, 0, 0x12, 0xF7};

// Builds a block without a filePath, so a save has to compose one. An empty `typeName` leaves the
// folder to `effectType` (10 gives Amplifier), and `stamp` decides whether date and time follow
// the name. `modified` is left as the constructor sets it; tests that depend on it set it or pass
// it to addBlock.
std::unique_ptr<LibraryBlock> makeBlock (juce::int32 effectType, const juce::String& name,
                                         const juce::String& typeName = {}, bool stamp = true)
{
    auto block = std::make_unique<LibraryBlock>();
    block->setDeviceVersion (21, 2, 5);
    block->effectType = effectType;
    block->sourceEffectId = 58;
    block->name = name;
    block->typeName = typeName;
    block->timestampInFileName = stamp;
    block->addDataChunk (juce::MemoryBlock (blockData, sizeof (blockData)), true);
    return block;
}

/** Makes a file or folder unchangeable for the test's lifetime: read-only for a normal user;
    for root, whom permissions do not stop, the file system's immutable flag. `locked` is
    false where neither works. */
class Unchangeable
{
public:
    explicit Unchangeable (const juce::File& f)
        : path (f.getFullPathName().toStdString())
    {
        if (geteuid() != 0)
        {
            struct stat st
            {
            };
            // The mode is read before it is changed, and a failed stat skips the chmod. Masking
            // with 0555 takes write permission from owner, group and others: 0755 becomes 0555,
            // 0644 becomes 0444.
            locked = stat (path.c_str(), &st) == 0 && chmod (path.c_str(), st.st_mode & 0555) == 0;
            // Kept so the destructor can give back the old permissions. It is used only when
            // `locked` is true, which implies that stat filled it.
            oldMode = st.st_mode;
            return;
        }
        // Root in a container may lack the right to set this flag, and some file systems do not
        // have it; both leave `locked` false, and the test skips itself.
        locked = setImmutable (true);
    }

    // Undoes the lock by the same route the constructor took. Where the lock did not take, nothing
    // was changed and nothing is put back.
    ~Unchangeable()
    {
        if (!locked)
            return;
        if (geteuid() != 0)
            chmod (path.c_str(), oldMode);
        else
            setImmutable (false);
    }

    // To be checked right after construction: without the lock the write or delete would succeed,
    // and the test would fail for a reason that has nothing to do with the library.
    bool locked = false;

private:
    // Works for a folder as well as a file, since both can be opened read-only and the flag is
    // changed through the descriptor, not by writing content. False means that the open or one of
    // the two ioctl calls failed.
    bool setImmutable (bool on)
    {
        const int fd = open (path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            // FS_IOC_SETFLAGS replaces the whole set, so the flags read above are passed back with
            // this one bit changed.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // Reached whether the ioctl calls worked or not, so a failure does not leave the
        // descriptor open.
        close (fd);
        return done;
    }

    std::string path;
    mode_t oldMode = 0;
};

// Each test runs on a fresh fixture object, so the number of recorded calls belongs to that test
// alone. The usual path is add, saveModifiedBlocks, then a new findBlockById and a look at the
// file.
class LibrarySavingTest : public ::testing::Test, protected LibraryFolder
{
protected:
    // Adds the block as modified, so the next saveModifiedBlocks writes it, and passes false last,
    // so the device version from makeBlock stays. The id returned still finds the entry after a
    // save; 0 would mean that nothing was added.
    juce::uint16 add (std::unique_ptr<LibraryBlock> block) { return library.addBlock (std::move (block), true, false); }

    /** The entry's file relative to the library folder, with "/" between names. */
    juce::String relativeFile (juce::uint16 id) const
    {
        // A missing entry gives a readable text, so the comparison in the test fails with a
        // message instead of crashing on null.
        const auto entry = library.findBlockById (id);
        return entry == nullptr ? juce::String ("<no entry>")
                                : juce::File (entry->filePath).getRelativePathFrom (folder());
    }

    /** The block read back from its file, or null. */
    static std::unique_ptr<LibraryBlock> readBack (const juce::String& path)
    {
        // Reads into a new block outside the library, so a test sees what is on disk and not what
        // the entry remembers. The block is handed out when the code is blockFileOkay and
        // destroyed otherwise.
        auto block = std::make_unique<LibraryBlock>();
        return block->readBlockFile (path) == blockFileOkay ? std::move (block) : nullptr;
    }

    // Records the messages the library shows; an empty getCalls() is how the tests check that
    // nothing was reported.
    ScriptedUiServices ui;
};

// Checks the shape of the stamp, not that its digits form a real date. The length is tested first
// so that all 16 characters exist before they are indexed: underscore at 0, eight digits at 1 to
// 8, underscore at 9, six digits at 10 to 15.
bool endsWithStamp (const juce::String& text, const juce::String& suffix)
{
    // "_YYYYMMDD_HHMMSS" + suffix
    if (!text.endsWith (suffix) || text.length() < 16 + suffix.length())
        return false;
    const auto stamp = text.dropLastCharacters (suffix.length()).getLastCharacters (16);
    return stamp[0] == '_' && stamp[9] == '_' && stamp.substring (1, 9).containsOnly ("0123456789") &&
           stamp.substring (10).containsOnly ("0123456789");
}
} // namespace

TEST_F (LibrarySavingTest, ANewBlockIsSavedUnderItsTypeAndName)
{
    ASSERT_TRUE (started);
    // A type name may hold two levels, split at the first slash or backslash; later separators are
    // dropped. A level of dots alone vanishes, and with no level left the folder is "unnamed". The
    // block's name is a single level, so "../../evil" becomes "evil". All cases stay in one
    // library, so a new case needs an expected path of its own, or it would be given a number such
    // as "(2)".
    const struct
    {
        const char* what;
        juce::int32 type;
        const char* name;
        const char* typeName;
        bool stamp;
        const char* expected; // relative to the library folder, before any stamp and ".blk"
    } cases[] = {
        {"catalogue name, legal name, stamp", 10, " Crunch: 1 ", "", true, "Amplifier/Crunch 1"},
        {"no stamp", 10, "Crunch 2", "", false, "Amplifier/Crunch 2"},
        {"own type folder", 12, "Hall", "Rooms", false, "Rooms/Hall"},
        {"empty name", 10, "   ", "", false, "Amplifier/unnamed"},
        {"type without catalogue name", 999, "X", "", false, "unnamed/X"},
        {"type folder climbing out", 10, "Lead", "../x", false, "x/Lead"},
        {"folder inside a folder", 10, "Lead", "a/b", false, "a/b/Lead"},
        {"folder inside a folder, backslash", 10, "Lead", "20261217-103000\\0001_Big: Rig", false,
         "20261217-103000/0001_Big Rig/Lead"},
        {"a third level joins the second", 10, "Lead", "a/b\\c/d", false, "a/bcd/Lead"},
        {"inner level climbing out", 10, "Lead", "a/..", false, "a/Lead"},
        {"outer level empty", 10, "Lead", "/b", false, "b/Lead"},
        {"both levels climbing out", 10, "Lead", "../..", false, "unnamed/Lead"},
        {"type folder only dots", 10, "Dots", "..", false, "unnamed/Dots"},
        {"name climbing out", 10, "../../evil", "", false, "Amplifier/evil"},
        {"name with backslash", 10, "a\\b", "", false, "Amplifier/ab"},
        {"name from the home folder", 10, "~/x", "~", false, "unnamed/x"},
    };
    for (const auto& c : cases)
    {
        const auto id = add (makeBlock (c.type, c.name, c.typeName, c.stamp));
        ASSERT_NE (id, 0) << c.what;
        ASSERT_TRUE (library.findBlockById (id)->modified) << c.what;
        // Saving inside the loop leaves this call one modified block to write: the one just added.
        library.saveModifiedBlocks();

        // Looked up again, because a save puts a new object in the entry's place.
        const auto entry = library.findBlockById (id);
        ASSERT_NE (entry, nullptr) << c.what;
        EXPECT_FALSE (entry->modified) << c.what;
        const juce::File file (entry->filePath);
        EXPECT_TRUE (file.existsAsFile()) << c.what << ": " << entry->filePath;
        EXPECT_TRUE (file.isAChildOf (folder())) << c.what << ": " << entry->filePath;

        const auto relative = relativeFile (id);
        if (c.stamp)
        {
            EXPECT_TRUE (endsWithStamp (relative, ".blk")) << c.what << ": " << relative;
            // 20 characters: 16 for the stamp and 4 for ".blk".
            EXPECT_EQ (relative.dropLastCharacters (20), c.expected) << c.what;
        }
        else
        {
            EXPECT_EQ (relative, juce::String (c.expected) + ".blk") << c.what;
        }

        // What was written reads back as the entry.
        const auto back = readBack (entry->filePath);
        ASSERT_NE (back, nullptr) << c.what;
        // Compared with the entry's name, not with the file name, which has lost characters such
        // as the colon in "Crunch: 1".
        EXPECT_EQ (back->name, entry->name) << c.what;
        EXPECT_EQ (back->effectType, entry->effectType) << c.what;
        EXPECT_EQ (back->uuid, entry->uuid) << c.what;
        EXPECT_EQ (back->modelId, 21) << c.what;
        EXPECT_EQ (back->firmwareMajor, 2) << c.what;
        EXPECT_EQ (back->firmwareMinor, 5) << c.what;
        juce::MemoryBlock data;
        ASSERT_TRUE (back->getDataChunk (0, data)) << c.what;
        EXPECT_EQ (data, juce::MemoryBlock (blockData, sizeof (blockData))) << c.what;
    }
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (library.getNumBlocks(), static_cast<int> (std::size (cases)));
}

TEST_F (LibrarySavingTest, ABlockWithAFileIsWrittenToItAndTheOthersStay)
{
    const auto ownPath = write ("Amplifier/own.blk", {21, 2, 5, 10, "Old"});
    const auto untouchedPath = write ("Amplifier/untouched.blk", {21, 2, 5, 10, "Untouched"});
    int code = -1;
    juce::String message;
    // Loading gives an entry that is not modified. own.blk is not loaded; its path enters the
    // library through the block below.
    const auto loaded = library.loadBlockFile (untouchedPath, code, message);
    ASSERT_NE (loaded, 0);
    const auto untouchedBefore = juce::File (untouchedPath).getLastModificationTime();

    const auto fresh = add (makeBlock (10, "Fresh", {}, false));
    auto renamed = makeBlock (10, "Renamed");
    // A path that is already set wins over a composed one: this block is called "Renamed" and asks
    // for a stamp, yet it goes to own.blk.
    renamed->filePath = ownPath;
    const auto own = add (std::move (renamed));

    library.saveModifiedBlocks();

    EXPECT_EQ (relativeFile (fresh), "Amplifier/Fresh.blk");
    EXPECT_EQ (library.findBlockById (own)->filePath, ownPath);
    const auto back = readBack (ownPath);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->name, "Renamed"); // the existing file was replaced

    // An entry that was not modified is not written.
    EXPECT_EQ (juce::File (untouchedPath).getLastModificationTime(), untouchedBefore);
    // The three are own, untouched and Fresh; a file composed for "Renamed" would be a fourth.
    EXPECT_EQ (folder().getChildFile ("Amplifier").getNumberOfChildFiles (juce::File::findFiles), 3);
    EXPECT_TRUE (ui.getCalls().empty());
}

// Two names that become one file name, or a new block named as a loaded entry's file: each
// entry keeps a file of its own.
TEST_F (LibrarySavingTest, ANewBlockNeverTakesAnotherEntrysFile)
{
    int code = -1;
    juce::String message;
    const auto loadedPath = write ("Amplifier/Lead.blk", {21, 2, 5, 10, "Lead"});
    ASSERT_NE (library.loadBlockFile (loadedPath, code, message), 0);

    // Both names lose their last character and become "Lead", which the loaded entry's file
    // already holds. The first gets "(2)"; the second, saved in the same call, must also find that
    // one taken and gets "(3)".
    const auto first = add (makeBlock (10, "Lead?", {}, false));
    const auto second = add (makeBlock (10, "Lead*", {}, false));
    library.saveModifiedBlocks();

    EXPECT_EQ (relativeFile (first), "Amplifier/Lead(2).blk");
    EXPECT_EQ (relativeFile (second), "Amplifier/Lead(3).blk");
    // Reading all three shows that no save went over another entry's file, and that the name
    // stored inside keeps the "?" and "*" that the file name drops.
    for (const auto& [path, name] : {std::pair<juce::String, juce::String> (loadedPath, "Lead"),
                                     {library.findBlockById (first)->filePath, "Lead?"},
                                     {library.findBlockById (second)->filePath, "Lead*"}})
    {
        const auto back = readBack (path);
        ASSERT_NE (back, nullptr) << path;
        EXPECT_EQ (back->name, name) << path;
    }

    // A file no entry owns is replaced, as any file of the composed name is.
    const auto stray = folder().getChildFile ("Amplifier/Stray.blk");
    // With plain text here beforehand, a block read back from this path must come from the save.
    ASSERT_TRUE (stray.replaceWithText ("old bytes"));
    const auto third = add (makeBlock (10, "Stray", {}, false));
    library.saveModifiedBlocks();
    EXPECT_EQ (relativeFile (third), "Amplifier/Stray.blk");
    ASSERT_NE (readBack (stray.getFullPathName()), nullptr);
    EXPECT_TRUE (ui.getCalls().empty());
}

// A saved block is found again by the next "Library Load".
TEST_F (LibrarySavingTest, ASavedBlockReloadsFromItsFile)
{
    const auto id = add (makeBlock (10, "Crunch"));
    // The uuid is copied before the reset drops the entry. It is stored in the file, so it finds
    // the block whatever library id the reload gives it.
    const auto uuid = library.findBlockById (id)->uuid;
    library.saveModifiedBlocks();
    const auto path = library.findBlockById (id)->filePath;

    library.resetLibrary();
    ASSERT_TRUE (library.startLibraryScan());
    juce::String name;
    int code = -1;
    int attempts = 0;
    while (library.loadNextLibraryFile (name, code))
    {
        ++attempts;
        EXPECT_EQ (code, blockFileOkay);
    }
    // One attempt: the scan met the saved file and nothing else.
    EXPECT_EQ (attempts, 1);
    const auto reloaded = library.findBlockByUuid (uuid);
    ASSERT_NE (reloaded, nullptr);
    EXPECT_EQ (reloaded->filePath, path);
    EXPECT_EQ (reloaded->name, "Crunch");
    EXPECT_FALSE (reloaded->modified);
}

// A save replaces the entry with a changed copy instead of changing it in place, so code that
// still holds the old pointer does not see the block alter under it. Such code has to call
// findBlockById again to learn the new path and state.
TEST_F (LibrarySavingTest, AnEntryHeldDuringASaveStaysAsItWas)
{
    const auto id = add (makeBlock (10, "Crunch", {}, false));
    const auto held = library.findBlockById (id);
    library.saveModifiedBlocks();

    EXPECT_TRUE (held->modified);
    EXPECT_TRUE (held->filePath.isEmpty());
    const auto now = library.findBlockById (id);
    EXPECT_NE (now, held);
    EXPECT_FALSE (now->modified);
    EXPECT_EQ (now->uuid, held->uuid);
    // Id and uuid carry over to the copy, so an id kept elsewhere still leads to the block.
    EXPECT_EQ (now->libraryId, id);
}

TEST_F (LibrarySavingTest, AFailedWriteKeepsTheBlockModifiedForTheNextSave)
{
    // The type folder's name is taken by a plain file, so the folder cannot be made.
    const auto blocker = folder().getChildFile ("Amplifier");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    // The failing block is added before the good one, so a save that went in this order and
    // stopped at the first error would leave "Hall" modified.
    const auto failing = add (makeBlock (10, "Crunch", {}, false));
    const auto fine = add (makeBlock (12, "Hall", {}, false));

    library.saveModifiedBlocks();

    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].title, "Library Write");
    EXPECT_TRUE (library.findBlockById (failing)->modified);
    // With the path still empty, the next save composes it again, and the result is "Crunch.blk"
    // without a number.
    EXPECT_TRUE (library.findBlockById (failing)->filePath.isEmpty());
    EXPECT_FALSE (library.findBlockById (fine)->modified); // the others are still written

    // With the cause gone, the block is saved without being added or marked again. The count of
    // calls stays at 1, so the second save reported nothing.
    ASSERT_TRUE (blocker.deleteFile());
    library.saveModifiedBlocks();
    EXPECT_FALSE (library.findBlockById (failing)->modified);
    EXPECT_EQ (relativeFile (failing), "Amplifier/Crunch.blk");
    EXPECT_EQ (ui.getCalls().size(), 1u);
}

TEST_F (LibrarySavingTest, AReadOnlyFolderKeepsTheBlockModified)
{
    const auto typeFolder = folder().getChildFile ("Amplifier");
    // Made beforehand, so that what fails is creating the file inside the folder, not making the
    // folder as in the test before.
    ASSERT_TRUE (typeFolder.createDirectory());
    const auto id = add (makeBlock (10, "Crunch", {}, false));
    {
        Unchangeable readOnly (typeFolder);
        if (!readOnly.locked)
            GTEST_SKIP() << "this file system cannot make a folder read-only";

        library.saveModifiedBlocks();
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_EQ (ui.getCalls()[0].title, "Library Write");
        EXPECT_TRUE (library.findBlockById (id)->modified);
        // Nothing half written may remain under the final name.
        EXPECT_FALSE (typeFolder.getChildFile ("Crunch.blk").exists());
    }
    // The lock ended with the scope above, so the same block can now be written.
    library.saveModifiedBlocks();
    EXPECT_TRUE (typeFolder.getChildFile ("Crunch.blk").existsAsFile());
    EXPECT_FALSE (library.findBlockById (id)->modified);
}

TEST_F (LibrarySavingTest, NothingIsSavedWithoutConfiguration)
{
    // Without the fixture's set-up this manager has no library folder. Blocks can still be added
    // and found, but a save leaves them modified, and composing a path gives an empty juce::File.
    ZQ3BlockLibraryManager bare;
    const auto id = bare.addBlock (makeBlock (10, "Crunch"), true, false);
    bare.saveModifiedBlocks();
    EXPECT_TRUE (bare.findBlockById (id)->modified);
    EXPECT_TRUE (bare.findBlockById (id)->filePath.isEmpty());
    EXPECT_EQ (bare.composeBlockFilePath (*bare.findBlockById (id), "_x"), juce::File());
}

TEST_F (LibrarySavingTest, AddingStampsTheConnectedDeviceAndCountsIds)
{
    // Firmware 7.3 here against the 2.5 from makeBlock, so the version found later tells whether
    // addBlock stamped the block.
    library.setConnectedDevice (21, 7, 3);
    // 65535 is the largest 16-bit id. Counting on would wrap to 0, which addBlock returns when it
    // adds nothing, so the numbering continues at 1.
    library.setNextLibraryId (65535);

    auto plain = makeBlock (10, "Plain");
    // Cleared so that a flag found set afterwards can come only from addBlock.
    plain->modified = false;
    const auto first = library.addBlock (std::move (plain), false, false);
    const auto second = library.addBlock (makeBlock (10, "Marked"), true, false);
    auto stampedBlock = makeBlock (10, "Stamped");
    stampedBlock->modified = false;
    const auto stamped = library.addBlock (std::move (stampedBlock), false, true);

    EXPECT_EQ (first, 65535);
    EXPECT_EQ (second, 1); // never 0
    EXPECT_EQ (stamped, 2);
    EXPECT_EQ (library.addBlock (nullptr, true, true), 0);

    EXPECT_FALSE (library.findBlockById (first)->modified);
    EXPECT_EQ (library.findBlockById (first)->firmwareMajor, 2);
    EXPECT_TRUE (library.findBlockById (second)->modified);
    const auto s = library.findBlockById (stamped);
    // Stamping changes the block, so it counts as modified although the second argument was false.
    EXPECT_TRUE (s->modified);
    EXPECT_EQ (s->modelId, 21);
    EXPECT_EQ (s->firmwareMajor, 7);
    EXPECT_EQ (s->firmwareMinor, 3);
    EXPECT_EQ (library.getBlock (2), s); // appended
}

TEST_F (LibrarySavingTest, RemovingABlockTakesItsFileWhenAsked)
{
    int code = -1;
    juce::String message;
    const auto keptPath = write ("kept.blk", {21, 2, 5, 10, "Kept"});
    const auto gonePath = write ("gone.blk", {21, 2, 5, 10, "Gone"});
    const auto byIdPath = write ("byid.blk", {21, 2, 5, 10, "ById"});
    const auto kept = library.findBlockById (library.loadBlockFile (keptPath, code, message));
    const auto gone = library.findBlockById (library.loadBlockFile (gonePath, code, message));
    const auto byId = library.loadBlockFile (byIdPath, code, message);
    ASSERT_TRUE (kept != nullptr && gone != nullptr && byId != 0);
    library.setAssignedBlockId (58, -1, gone->libraryId);

    // The second argument decides what happens to the file; removeBlockById has no such argument
    // and deletes it. `kept` and `gone` were fetched before, so their uuid can still be read after
    // the entries have left.
    EXPECT_TRUE (library.removeBlock (kept->uuid, false));
    EXPECT_TRUE (juce::File (keptPath).existsAsFile());
    EXPECT_TRUE (library.removeBlock (gone->uuid, true));
    EXPECT_FALSE (juce::File (gonePath).exists());
    EXPECT_EQ (library.getAssignedBlockId (58, -1), gone->libraryId); // assignments stay

    EXPECT_TRUE (library.removeBlockById (byId));
    EXPECT_FALSE (juce::File (byIdPath).exists());

    EXPECT_EQ (library.getNumBlocks(), 0);
    // A uuid without an entry gives false and touches no file, even with deletion asked for:
    // kept.blk is still there afterwards.
    EXPECT_FALSE (library.removeBlock (kept->uuid, true));
    EXPECT_FALSE (library.removeBlockById (byId));
    EXPECT_TRUE (juce::File (keptPath).existsAsFile());

    // A block whose file is already gone, or that never had one, leaves quietly.
    const auto unsaved = add (makeBlock (10, "Unsaved"));
    // This block has no filePath yet, so there is nothing to delete and nothing to report.
    EXPECT_TRUE (library.removeBlockById (unsaved));
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (LibrarySavingTest, AFileThatCannotBeDeletedIsReportedAndTheEntryLeaves)
{
    const auto path = write ("Amplifier/stuck.blk");
    int code = -1;
    juce::String message;
    const auto id = library.loadBlockFile (path, code, message);
    ASSERT_NE (id, 0);
    {
        // Deleting needs a changeable folder (or, for root, a changeable file).
        Unchangeable fixedFolder (geteuid() == 0 ? juce::File (path) : juce::File (path).getParentDirectory());
        if (!fixedFolder.locked)
            GTEST_SKIP() << "this file system cannot protect a file from deletion";

        // True says that the entry left, not that the file did; the failed delete shows in the
        // message alone.
        EXPECT_TRUE (library.removeBlockById (id));
        EXPECT_TRUE (juce::File (path).existsAsFile());
    }
    EXPECT_EQ (library.findBlockById (id), nullptr);

    ASSERT_EQ (ui.getCalls().size(), 1u);
    const auto& call = ui.getCalls()[0];
    EXPECT_EQ (call.kind, "messageAsync");
    EXPECT_EQ (call.icon, UiServices::Icon::warning);
    EXPECT_EQ (call.title, "Library");
    const auto head = "Failed deleting file:" + path + "\n\nwriteAccess(";
    EXPECT_TRUE (call.text.startsWith (head)) << call.text;
    EXPECT_TRUE (call.text.endsWith ("), hidden(0).")) << call.text;
    // Whether the folder or the file itself is locked depends on who runs the test, so the digit
    // may be 0 or 1. It is cut out between the head and the next bracket, while the text around it
    // must match exactly.
    const auto flag = call.text.fromFirstOccurrenceOf (head, false, false).upToFirstOccurrenceOf (")", false, false);
    EXPECT_TRUE (flag == "0" || flag == "1") << call.text;
}
