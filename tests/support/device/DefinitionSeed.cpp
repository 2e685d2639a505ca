/*
 * Finds or makes the definition cache that belongs to the running executable and returns its file,
 * or an empty File on failure. The first look takes no lock, so a finished seed costs only a
 * directory search. When none is there, a file lock lets one process at a time look again and, if
 * still needed, run the caller's reader. The reader's cache is copied under a temporary name and
 * then renamed, which is what lets the first look go without the lock.
 */
#include "support/device/DefinitionSeed.h"

#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
/** The seed folder's lock, held while a runner looks for the seed and writes it. */
class SeedingTurn
{
public:
    explicit SeedingTurn (const juce::File& seedFolder)
    {
        seedFolder.createDirectory();
        const auto path = seedFolder.getChildFile ("seeding.lock").getFullPathName();
        fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // The lock is polled every 50 ms rather than waited for, so that a holder that hangs
        // cannot block this runner past the deadline. If the file could not be opened, the loop
        // ends at once and taken stays false.
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (6 * windowTimeoutMs);
        while (fd >= 0 && !(taken = ::flock (fd, LOCK_EX | LOCK_NB) == 0) &&
               juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (50);
    }
    ~SeedingTurn()
    {
        if (fd >= 0)
            ::close (fd); // lets the lock go
    }
    SeedingTurn (const SeedingTurn&) = delete;
    SeedingTurn& operator= (const SeedingTurn&) = delete;

    bool isTaken() const { return taken; }

private:
    int fd = -1;
    bool taken = false;
};

// The pattern skips copies in progress: "a.cache.part" does not end in ".cache". A folder that
// does not exist yet yields no matches and so an empty File.
juce::File findSeed (const juce::File& folder)
{
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.cache"))
        return f;
    return {};
}
} // namespace

juce::File seededDefinitionCache (const juce::File& seedFolder,
                                  const std::function<void (const KeepDefinitionCache& keep)>& readEveryDefinition)
{
    // Named for this build of the runner: its size and time.
    const auto runner = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto build = juce::String::toHexString (runner.getSize()) + "-" +
                       juce::String::toHexString (runner.getLastModificationTime().toMilliseconds());
    const auto folder = seedFolder.getChildFile (build);

    if (const auto seed = findSeed (folder); seed.existsAsFile())
        return seed;

    // The lock lies in the parent folder, so runners of different builds take turns as well. It is
    // held until the function returns, across the reading and the removal of old folders.
    const SeedingTurn turn (seedFolder);
    if (!turn.isTaken())
    {
        ADD_FAILURE() << "seeding the definition cache: another runner seeded it for too long";
        return {};
    }
    // Looked for again because the previous holder of the lock may have written the seed while
    // this runner waited.
    if (const auto seed = findSeed (folder); seed.existsAsFile())
        return seed;

    // Set from inside the callback, so the reader has to call keep before it returns; if it never
    // does, the result is an empty File.
    juce::File written;
    readEveryDefinition (
        [&] (const juce::File& cache)
        {
            // Kept in a private place first, then moved in whole: another runner may look at once.
            folder.createDirectory();
            const auto part = folder.getChildFile (cache.getFileName() + ".part");
            if (cache.copyFileTo (part) && part.moveFileTo (folder.getChildFile (cache.getFileName())))
                written = folder.getChildFile (cache.getFileName());
            else
                ADD_FAILURE() << "seeding the definition cache: could not keep " << cache.getFullPathName() << " in "
                              << folder.getFullPathName();
        });
    // Checked before the clean-up, so a failed seeding leaves the other builds' folders in place.
    if (!written.existsAsFile())
        return {};
    // Older builds' seeds are of no more use.
    for (const auto& old : seedFolder.findChildFiles (juce::File::findDirectories, false))
        if (old != folder)
            old.deleteRecursively();
    return written;
}
