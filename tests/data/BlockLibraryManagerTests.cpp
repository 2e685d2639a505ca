// The block library: start-up, the folder scan, the checks against the connected device,
// and the lists that a reload empties.

#include "LibraryFolderFixture.h"
#include "support/fakes/ScriptedUiServices.h"

#include <atomic>
#include <map>
#include <thread>

using namespace librarytest;

namespace
{
// The tests write block files into a temporary library folder and let the library load them, by a
// whole scan through scanAll() or one path at a time through loadBlockFile(). The order in which a
// scan meets the files is not relied on, so results are sorted, counted or looked up by path
// before they are compared.
class LibraryTest : public ::testing::Test, protected LibraryFolder
{
protected:
    /** Runs the scan to its end; per attempt the result code and the name given back. The
        text of a failure is checked here. */
    std::vector<std::pair<int, juce::String>> scanAll()
    {
        std::vector<std::pair<int, juce::String>> attempts;
        EXPECT_TRUE (library.startLibraryScan());
        // The limit ends the loop even if the scan never reports that it is finished.
        for (int guard = 0; guard < 1000; ++guard)
        {
            // Set afresh for every attempt, so that a value the call left alone can be told from
            // one it wrote. The name has to stay "untouched" on a failure, and the message has to
            // lose "stale" on a success.
            juce::String name = "untouched", message = "stale";
            int code = -1;
            // False means that no file was left to try, so this turn is not recorded as an
            // attempt.
            if (!library.loadNextLibraryFile (name, code, &message))
                break;
            attempts.emplace_back (code, name);
            if (code == blockFileOkay)
                EXPECT_TRUE (message.isEmpty());
            else
                EXPECT_TRUE (message.startsWith (folder().getFullPathName()) && message.contains (".blk: ")) << message;
        }
        return attempts;
    }

    juce::StringArray blockNames() const
    {
        juce::StringArray names;
        for (int i = 0; i < library.getNumBlocks(); ++i)
            names.add (library.getBlock (i)->name);
        // Sorted with case taken into account, because the entries' own order follows the scan.
        names.sort (false);
        return names;
    }
};
} // namespace

TEST_F (LibraryTest, StartUpMakesTheLibraryFolderAndCountsFromOne)
{
    EXPECT_TRUE (started);
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_EQ (library.getLibraryFolder(), folder());
    // Ids start at 1, since 0 is what a failed load returns.
    EXPECT_EQ (library.getNextLibraryId(), 1);
    EXPECT_EQ (library.getNumBlocks(), 0);
}

TEST_F (LibraryTest, AFolderThatCannotBeMadeIsReported)
{
    // The fake is not handed to the library, so it has to exist before startUp() wants to show its
    // message.
    ScriptedUiServices ui;
    // A plain file in the place of a parent folder makes creating the folder fail without any
    // change to access rights.
    const auto blocker = root.file ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    ZQ3GlobalConfiguration other{"in", "out", "colours.dat"};
    other.blocksDefsDir = blocker.getFullPathName(); // "Library" would have to go inside a file

    ZQ3BlockLibraryManager lib;
    EXPECT_FALSE (lib.startUp (other));
    // Asserted, because the lines below index the first call.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].title, "Library");
    EXPECT_TRUE (ui.getCalls()[0].text.startsWith ("Unable to create Library directory: "));
    EXPECT_TRUE (ui.getCalls()[0].text.endsWith ("\nPlease correct the Library path in the Preferences::Workspace."));
}

TEST_F (LibraryTest, NothingIsScannedWithoutConfigurationOrScan)
{
    ZQ3BlockLibraryManager bare;
    juce::String name = "untouched";
    int code = -1;
    // A manager that was never given a configuration has no folder to scan, so both calls return
    // false.
    EXPECT_FALSE (bare.startLibraryScan());
    EXPECT_FALSE (bare.loadNextLibraryFile (name, code));

    // Configured but never started.
    write ("a.blk");
    // The folder now holds a file that would load, so the refusal can only come from the missing
    // startLibraryScan().
    EXPECT_FALSE (library.loadNextLibraryFile (name, code));
    EXPECT_EQ (name, "untouched");
    EXPECT_EQ (library.getNumBlocks(), 0);
}

TEST_F (LibraryTest, TheScanWalksNestedFoldersAndGivesNamesOnlyOnSuccess)
{
    // The device is model 21 with firmware 2.5. Against it, a block saved at 2.4 is accepted, one
    // at 2.6 is too new, model 16 is foreign and effect type 999 does not exist.
    library.setConnectedDevice (21, 2, 5);
    write ("a.blk");
    write ("Amplifier/deeper/b.blk", {21, 2, 4, 10, "Lead"});
    write ("foreign.blk", {16, 2, 5, 10, "Other"});
    write ("newer.blk", {21, 2, 6, 10, "Future"});
    write ("no-such-type.blk", {21, 2, 5, 999, "Odd"});
    LibraryFolder::truncate (write ("cut.blk"), 20);
    write ("notes.txt"); // not a block file by its name
    // The name contains ".blk" but does not end with it, so it must not be picked up.
    write ("Amplifier/also.blk.bak");

    const auto attempts = scanAll();
    std::map<int, int> codes;
    juce::StringArray loadedNames;
    for (const auto& [code, name] : attempts)
    {
        ++codes[code];
        if (code == blockFileOkay)
            loadedNames.add (name);
        else
            EXPECT_EQ (name, "untouched") << code;
    }

    // Eight files were written, and the two whose names do not end in .blk are not even tried. The
    // other six give two loaded blocks and four failures.
    EXPECT_EQ (attempts.size(), 6u);
    EXPECT_EQ (codes[blockFileOkay], 2);
    EXPECT_EQ (codes[blockFileWrongDevice], 1);
    EXPECT_EQ (codes[blockFileWrongFirmware], 1);
    EXPECT_EQ (codes[blockFileIncompatibleEffectType], 1);
    // A file cut short may fail on its format or on its checksum. Either code will do, so the two
    // counts are added.
    EXPECT_EQ (codes[blockFileInvalidFormat] + codes[blockFileBadChecksum], 1);
    loadedNames.sort (false);
    EXPECT_EQ (loadedNames.joinIntoString (","), "a.blk,b.blk");

    // Two blocks of one type and name: the later one is renamed in memory.
    EXPECT_EQ (blockNames().joinIntoString (","), "Lead,Lead(1)");
    // The two loaded blocks took ids 1 and 2. The four failed files used up none, so the next id
    // is 3.
    EXPECT_EQ (library.getNextLibraryId(), 3);
    EXPECT_NE (library.getBlock (0)->libraryId, library.getBlock (1)->libraryId);

    // Every failure is one log line: the path, ": " and the text of its code.
    EXPECT_TRUE (library.hasLoggedErrors());
    // The log lies inside the library folder, so it has to be read before that folder is deleted
    // below.
    const auto log = folder().getChildFile (BlockLibraryManager::logFileName).loadFileAsString();
    EXPECT_TRUE (log.contains (folder().getChildFile ("foreign.blk").getFullPathName() +
                               ": The block's device Id did not match the connected device's Id."));
    EXPECT_TRUE (log.contains (folder().getChildFile ("no-such-type.blk").getFullPathName() +
                               ": Effect type is incompatible with the connected device."));
    EXPECT_TRUE (log.contains ("newer.blk: The block was saved using"));

    // A new scan clears the flag; a clean folder leaves it clear.
    folder().deleteRecursively();
    // The folder is made again because the next scan has to start in it, this time with no files
    // and no log.
    folder().createDirectory();
    EXPECT_TRUE (scanAll().empty());
    EXPECT_FALSE (library.hasLoggedErrors());
}

TEST_F (LibraryTest, BlocksAreCheckedAgainstTheConnectedDevice)
{
    struct Case
    {
        const char* name;
        juce::uint16 deviceModel;
        juce::uint8 deviceMajor, deviceMinor;
        juce::uint16 model;
        juce::uint8 major, minor;
        int code;
    };
    // A block loads if its version is not above the device's, with the major number compared
    // first: 6.0 is refused by a 5.1 device although its minor number is smaller. The value 0x45
    // is 0x40 plus 5 and is compared as 5. Model 0 is refused even with no device connected, where
    // the two numbers would match.
    const Case cases[] = {
        {"no device yet: any ZQ3 firmware", 0, 0, 0, 21, 9, 99, blockFileOkay},
        {"same firmware", 21, 5, 1, 21, 5, 1, blockFileOkay},
        {"device newer", 21, 5, 2, 21, 5, 1, blockFileOkay},
        {"block newer minor", 21, 5, 0, 21, 5, 1, blockFileWrongFirmware},
        {"block newer major", 21, 5, 1, 21, 6, 0, blockFileWrongFirmware},
        {"beta block counts as its version", 21, 5, 1, 21, 0x45, 1, blockFileOkay},
        {"beta device counts as its version", 21, 0x45, 1, 21, 5, 1, blockFileOkay},
        {"other model, unsupported", 21, 5, 1, 16, 1, 0, blockFileWrongDevice},
        {"model 20 below its firmware", 21, 5, 1, 20, 0, 99, blockFileWrongFirmware},
        {"model 20 needs translation, which is refused", 21, 5, 1, 20, 1, 0, blockFileIncompatibleEffectType},
        {"model 0 is no device", 0, 0, 0, 0, 0, 0, blockFileWrongDevice},
    };
    for (const auto& c : cases)
    {
        library.setConnectedDevice (c.deviceModel, c.deviceMajor, c.deviceMinor);
        EXPECT_TRUE (library.isConnectedDevice (c.deviceModel, c.deviceMajor, c.deviceMinor));
        // Every row writes to the same path, so each load reads the block of its own row.
        const auto path = write ("case.blk", {c.model, c.major, c.minor, 10, "Case"});
        int code = -1;
        juce::String message;
        const auto id = library.loadBlockFile (path, code, message);
        EXPECT_EQ (code, c.code) << c.name;
        // The id, the message and the number of entries must all agree with the code: a failure
        // gives id 0, some text and no entry.
        EXPECT_EQ (id != 0, c.code == blockFileOkay) << c.name;
        EXPECT_EQ (message.isEmpty(), c.code == blockFileOkay) << c.name;
        EXPECT_EQ (library.getNumBlocks(), c.code == blockFileOkay ? 1 : 0) << c.name;
        // Empties the library, so that the count in the next row starts from nothing.
        library.resetLibrary();
    }
}

TEST_F (LibraryTest, LoadingAPathAgainReplacesItsEntry)
{
    const auto path = write ("a.blk");
    int code = -1;
    juce::String message;
    const auto first = library.loadBlockFile (path, code, message);
    const auto second = library.loadBlockFile (path, code, message);
    EXPECT_EQ (first, 1);
    // The old entry is replaced but its id is not reused, so an id kept from before the second
    // load does not lead to the new entry.
    EXPECT_EQ (second, 2);
    ASSERT_EQ (library.getNumBlocks(), 1);
    EXPECT_EQ (library.getBlock (0)->libraryId, 2);
    EXPECT_EQ (library.getBlock (0)->name, "Lead"); // not renamed against its own old entry

    // Once the file is damaged, the old entry goes and none comes in its place.
    LibraryFolder::truncate (path, 10);
    // The old entry is dropped even though the load fails, so the library does not go on offering
    // a block whose file can no longer be read.
    EXPECT_EQ (library.loadBlockFile (path, code, message), 0);
    // The variable still holds the result of the load before, so this also shows that a failed
    // call writes its code.
    EXPECT_NE (code, blockFileOkay);
    EXPECT_EQ (library.getNumBlocks(), 0);
    EXPECT_TRUE (message.startsWith (path + ": "));
}

// "Library Load" empties the library while a window may hold an entry: the entry it holds
// stays readable until the window lets go of it.
TEST_F (LibraryTest, AHeldEntryOutlivesAReloadOfTheLibrary)
{
    write ("a.blk");
    write ("b.blk", {21, 2, 5, 10, "Rhythm"});
    EXPECT_EQ (scanAll().size(), 2u);
    // Which file received id 1 depends on the scan, so the name is noted below instead of being
    // assumed.
    const auto held = library.findBlockById (1);
    ASSERT_NE (held, nullptr);
    const auto heldName = held->name;
    // Watches the entry without keeping it alive, so it can tell whether held alone is enough to
    // do so.
    std::weak_ptr<const LibraryBlock> watched = held;

    library.resetLibrary();
    EXPECT_EQ (library.getNumBlocks(), 0);
    EXPECT_EQ (library.findBlockById (1), nullptr);
    EXPECT_EQ (held->name, heldName);
    EXPECT_EQ (held->libraryId, 1);

    EXPECT_EQ (scanAll().size(), 2u);
    // Looked up by path, because the path stays the same over a reload while the entry is a new
    // object.
    const auto fresh = library.findBlockByPath (held->filePath);
    ASSERT_NE (fresh, nullptr);
    EXPECT_NE (fresh, held); // a new entry, the held one untouched
    EXPECT_EQ (fresh->name, heldName);

    EXPECT_FALSE (watched.expired());
    // Reads the entry through a plain pointer after clearBlocks() to show that the same object is
    // still in place. It stays valid only as long as held does.
    const auto* raw = held.get();
    library.clearBlocks();
    EXPECT_EQ (library.getBlocks().size(), 0u);
    EXPECT_EQ (raw->name, heldName);
}

// The worker reloads while the message thread reads entries (run under the thread
// sanitizer too).
TEST_F (LibraryTest, EntriesReadWhileTheLibraryReloads)
{
    write ("a.blk");
    write ("b.blk", {21, 2, 5, 10, "Rhythm"});
    EXPECT_EQ (scanAll().size(), 2u);

    std::atomic<bool> done{false};
    std::thread reloader (
        [&]
        {
            // A fixed number of reloads, so the loop on the message thread ends when the worker is
            // through.
            for (int round = 0; round < 40; ++round)
            {
                library.resetLibrary();
                if (library.startLibraryScan())
                {
                    juce::String name;
                    int code = 0;
                    while (library.loadNextLibraryFile (name, code))
                    {
                    }
                }
            }
            done = true;
        });

    while (!done.load())
    {
        // Whichever moment of a reload this meets, a listed entry must already carry its whole
        // name. The two files have different names, so no "(1)" is ever appended.
        for (const auto& block : library.getBlocks())
        {
            EXPECT_TRUE (block->name == "Lead" || block->name == "Rhythm") << block->name;
        }
        // Between the reset and the first loaded file the library is empty and this gives null.
        // The entry is held for the whole block, so the worker may drop it in the meantime.
        if (auto first = library.getBlock (0))
        {
            EXPECT_FALSE (first->name.isEmpty());
        }
    }
    reloader.join();
    // The last round ended with a complete scan, so both blocks are back.
    EXPECT_EQ (library.getNumBlocks(), 2);
}

TEST_F (LibraryTest, ASharedUuidIsReplacedInMemory)
{
    // juce::Uuid's default constructor makes a random id, not a null one.
    const juce::Uuid same;
    write ("one.blk", {}, same);
    write ("two.blk", {21, 2, 5, 10, "Rhythm"}, same);
    EXPECT_EQ (scanAll().size(), 2u);
    ASSERT_EQ (library.getNumBlocks(), 2);
    EXPECT_NE (library.getBlock (0)->uuid, library.getBlock (1)->uuid);
    // Either file may be met first, and the first one keeps the shared uuid, so the check allows
    // both.
    EXPECT_TRUE (library.getBlock (0)->uuid == same || library.getBlock (1)->uuid == same);
}

TEST_F (LibraryTest, ClearingBlocksAndAssignments)
{
    write ("a.blk");
    write ("b.blk", {21, 2, 5, 10, "Rhythm"});
    scanAll();
    ASSERT_EQ (library.getNumBlocks(), 2);

    library.setAssignedBlockId (5, -1, 7);
    library.setAssignedBlockId (5, 2, 9); // removes the entire-block assignment
    library.setAssignedBlockId (6, 0, 1);
    EXPECT_EQ (library.getAssignedBlockId (5, 2), 9);
    // Here -1 has two meanings: as the channel it is the entire block, as the result it means that
    // nothing is assigned.
    EXPECT_EQ (library.getAssignedBlockId (5, -1), -1);
    EXPECT_EQ (library.getAssignedBlockId (6, 0), 1);
    library.setAssignedBlockId (6, -1, 2); // an entire-block assignment replaces every channel's
    EXPECT_EQ (library.getAssignedBlockId (6, 0), -1);
    EXPECT_EQ (library.getAssignedBlockId (6, -1), 2);

    library.clearAssignedBlockIds();
    EXPECT_EQ (library.getNumAssignments(), 0);
    EXPECT_EQ (library.getAssignedBlockId (5, 2), -1);
    EXPECT_EQ (library.getNumBlocks(), 2); // the blocks stay

    library.clearBlocks();
    EXPECT_EQ (library.getNumBlocks(), 0);
    // The two loads used ids 1 and 2. Because the counter goes on from 3, an id from before the
    // clearing is not given to another block until the counter is set back.
    EXPECT_EQ (library.getNextLibraryId(), 3); // clearing alone keeps counting
    library.setNextLibraryId (1);
    EXPECT_EQ (library.getNextLibraryId(), 1);
}

TEST_F (LibraryTest, TheCounterNeverHandsOutZero)
{
    // 0 means "not loaded" to every caller.
    library.setNextLibraryId (65535);
    int code = -1;
    juce::String message;
    EXPECT_EQ (library.loadBlockFile (write ("a.blk"), code, message), 65535);
    // 65535 is the largest value a juce::uint16 holds, and adding 1 would wrap it round to 0. The
    // counter steps over that to 1, so this load still returns an id that reads as loaded.
    EXPECT_EQ (library.loadBlockFile (write ("b.blk"), code, message), 1);
    EXPECT_EQ (library.getNextLibraryId(), 2);
}
