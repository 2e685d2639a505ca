// Reading the block library on a worker, alone and as the "Library Load" job, with the
// real link and the simulated device attached.

#include "data/LibraryFolderFixture.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/LinkFixture.h"

using namespace librarytest;

namespace
{
// Rebuilds the block library from a folder of files on a worker thread, first through runTask and
// then as a job that manager ticks carry forward. The fixture joins a link to the simulated device
// with a temporary library folder. A test writes its files, starts the load and reads the library
// only after the worker has exited or the job has stopped running. Block count, next id and
// progress text then show which files were tried and which were kept.
class LibraryLoadTest : public LinkFixture, protected LibraryFolder
{
protected:
    LibraryLoadTest()
    {
        link->startProcessing (true, true);
        EXPECT_TRUE (connect());
        EXPECT_TRUE (started);
    }

    /** Writes n loadable blocks, some in sub-folders. */
    void writeBlocks (int n)
    {
        // Even numbers go to the root and odd ones to Amp: three blocks become 0.blk, Amp/1.blk
        // and 2.blk, so a load that ignored sub-folders would count two.
        for (int i = 0; i < n; ++i)
            write ((i % 2 == 0 ? "" : "Amp/") + juce::String (i) + ".blk", {21, 2, 5, 10, "Block " + juce::String (i)});
    }

    /** Leaves something for the load to throw away: a block, an assignment, a moved counter. */
    void fillWithStaleState()
    {
        int code = 0;
        juce::String message;
        const auto stale = writeAt (root.file ("stale.blk"));
        // With the counter at 40 the stale block takes id 40, far from the ids a fresh load gives,
        // so a counter that was not reset would show.
        library.setNextLibraryId (40);
        ASSERT_EQ (library.loadBlockFile (stale, code, message), 40);
        library.setAssignedBlockId (58, 0, 40);
    }

    /** Task 11 on a worker of its own; its last progress text. */
    juce::String runTask()
    {
        FirmwareVersionInfo version;
        version.modelId = 21;
        DeviceManagerThread worker (&managerLink, version);
        WorkerContext context;
        context.library = &library;
        // The context must be set before the task starts, because the worker takes its library
        // from it; without one the task leaves everything as it is.
        worker.setContext (context);
        EXPECT_TRUE (worker.startTask (WorkerTask::readBlockLibrary, 0));
        // The worker and its context are locals, so the thread has to end before they go out of
        // scope; after the wait the progress text is also final.
        EXPECT_TRUE (worker.waitForThreadToExit (5000));
        return worker.getProgressText();
    }

    // Built from the link of the LinkFixture base, which is complete before the members here are
    // initialised.
    MidiProcessingLink managerLink{*link};
};
} // namespace

TEST (LibraryProgress, TheSpinnerTurnsOncePerFourPasses)
{
    const char* expected[] = {"|", "/", "-", "\\", "|", "/"};
    for (int pass = 0; pass < 6; ++pass)
        EXPECT_EQ (DeviceManagerThread::libraryProgressText (pass),
                   juce::String ("Reading Library: ") + expected[pass]);
}

TEST_F (LibraryLoadTest, TheTaskEmptiesTheLibraryAndReadsEveryFile)
{
    struct Case
    {
        int files;
        const char* lastText; // one text per pass after a loaded file
    };
    // An empty folder ends after the first attempt: no pass is shown.
    const Case cases[] = {
        {0, "Initializing..."}, {1, "Reading Library: |"}, {3, "Reading Library: -"}, {6, "Reading Library: /"}};
    for (const auto& c : cases)
    {
        // Starts each case from an empty folder, or the files of the case before would be counted
        // again.
        folder().deleteRecursively();
        folder().createDirectory();
        fillWithStaleState();
        writeBlocks (c.files);

        // The last pass has index files - 1, taken modulo four: six files end on pass 5, which
        // shows the same sign as pass 1, a slash.
        EXPECT_EQ (runTask(), juce::String (c.lastText)) << c.files;
        EXPECT_EQ (library.getNumBlocks(), c.files) << c.files;
        // Ids restart at 1, so six loaded files use 1 to 6 and leave 7.
        EXPECT_EQ (library.getNextLibraryId(), c.files + 1) << c.files;
        EXPECT_EQ (library.getNumAssignments(), 0) << c.files;
        EXPECT_EQ (library.findBlockByPath (root.file ("stale.blk").getFullPathName()), nullptr);
    }
}

TEST_F (LibraryLoadTest, FailedFilesCountAsPassesButNotAsBlocks)
{
    writeBlocks (2);
    write ("foreign.blk", {16, 2, 5, 10, "Foreign"});
    LibraryFolder::truncate (write ("cut.blk"), 30);

    EXPECT_EQ (runTask(), "Reading Library: \\"); // four attempts
    EXPECT_EQ (library.getNumBlocks(), 2);
    // A failed file uses up no id: the two good blocks hold 1 and 2.
    EXPECT_EQ (library.getNextLibraryId(), 3);
    EXPECT_TRUE (library.hasLoggedErrors());
}

TEST_F (LibraryLoadTest, WithoutALibraryTheTaskDoesNothing)
{
    FirmwareVersionInfo version;
    DeviceManagerThread worker (&managerLink, version);
    ASSERT_TRUE (worker.startTask (WorkerTask::readBlockLibrary, 0));
    ASSERT_TRUE (worker.waitForThreadToExit (5000));
    EXPECT_EQ (worker.getProgressText(), "Initializing...");
}

TEST_F (LibraryLoadTest, TheLibraryLoadJobRunsTheTaskOnTheFolderTheSettingsNameNow)
{
    ZQ3DeviceManager manager (managerLink, config);
    manager.setBlockLibrary (&library);
    // Two blocks in the old folder against three in the new one: the final count tells which
    // folder was read.
    writeBlocks (2);

    // The setting moves after start-up: the job reads the new folder.
    TempFolder moved;
    config.blocksDefsDir = moved.get().getFullPathName();
    const auto newFolder = moved.file (BlockLibraryManager::libraryFolderName);
    ASSERT_TRUE (newFolder.createDirectory());
    for (int i = 0; i < 3; ++i)
        writeAt (newFolder.getChildFile (juce::String (i) + ".blk"), {21, 2, 5, 10, "Moved " + juce::String (i)});

    auto& job = manager.getJob (DeviceJob::libraryLoad);
    ASSERT_TRUE (manager.loadBlockLibrary());
    EXPECT_TRUE (manager.loadBlockLibrary()); // already running: not queued twice
    EXPECT_EQ (manager.getNumQueuedJobs(), 1);

    juce::Array<int> notifications;
    ASSERT_TRUE (waitFor (
        [&]
        {
            if (manager.takePendingNotification())
                notifications.add (manager.getNotificationCode());
            manager.tick (false);
            clock.advance (10);
            return !job.isRunning();
        }));
    // The tick that ends the job can still post a code, and the loop stops before it would collect
    // it.
    if (manager.takePendingNotification())
        notifications.add (manager.getNotificationCode());

    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (notifications, juce::Array<int> ({9, 10}));
    EXPECT_FALSE (manager.hasWorker());
    ASSERT_EQ (library.getNumBlocks(), 3);
    EXPECT_TRUE (library.getBlock (0)->name.startsWith ("Moved "));
    EXPECT_EQ (library.getLibraryFolder(), newFolder);
}
