// Folders only the user can enter, and new files made in them without following a link.
#include "platform/PrivateFolder.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// lstat describes a link itself, not its target. The result also holds the file type bits, so
// callers mask it with 0777; a failed call gives 0.
int modeOf (const juce::File& f)
{
    // Declares a zeroed variable, not a new type. The word struct is needed because a function is
    // also called stat.
    struct stat info
    {
    };
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode) : 0;
}
} // namespace

TEST (PrivateFolder, OnlyAFolderOfTheUsersOwnThatNobodyElseMayEnterIsFit)
{
    TempFolder temp;
    ASSERT_TRUE (temp.file ("open").createDirectory());
    // Modes are set explicitly because those of a new folder depend on the process's umask.
    ASSERT_EQ (::chmod (temp.file ("open").getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_TRUE (temp.file ("kept").createDirectory());
    ASSERT_EQ (::chmod (temp.file ("kept").getFullPathName().toRawUTF8(), 0700), 0);
    // The target is a fit folder, so only being a link can get this one refused.
    ASSERT_EQ (
        ::symlink (temp.file ("kept").getFullPathName().toRawUTF8(), temp.file ("link").getFullPathName().toRawUTF8()),
        0);
    ASSERT_TRUE (temp.file ("file").replaceWithText ("x"));
    // Giving a folder to another user normally takes root, so the "theirs" case is skipped for
    // others. Its mode is 0700, which leaves the owner as the only reason to refuse it.
    const bool canGiveAway = ::geteuid() == 0;
    if (canGiveAway)
    {
        ASSERT_TRUE (temp.file ("theirs").createDirectory());
        ASSERT_EQ (::chmod (temp.file ("theirs").getFullPathName().toRawUTF8(), 0700), 0);
        ASSERT_EQ (::chown (temp.file ("theirs").getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }

    struct Case
    {
        const char* name;
        bool fit;
    };
    const Case cases[] = {
        {"new", true}, {"kept", true}, {"open", false}, {"link", false}, {"file", false}, {"theirs", false},
    };
    for (const auto& c : cases)
    {
        if (juce::String (c.name) == "theirs" && !canGiveAway)
            continue;
        // ensure creates "new", which does not exist yet. An empty answer means the folder is fit;
        // otherwise the text says why not.
        const auto reason = PrivateFolder::ensure (temp.file (c.name));
        EXPECT_EQ (reason.isEmpty(), c.fit) << c.name << ": " << reason;
    }
    EXPECT_EQ (modeOf (temp.file ("new")) & 0777, 0700);
    // A folder that is not fit is left as it was.
    EXPECT_EQ (modeOf (temp.file ("open")) & 0777, 0755);
}

TEST (PrivateFolder, TheRunTimeFolderIsUsedOnlyWhenFitElseTheUsersOwnUnderTheFallback)
{
    TempFolder runtime, fallback;
    juce::String reason;
    EXPECT_EQ (PrivateFolder::choose (runtime.get().getFullPathName(), fallback.get(), "ZQ3-Edit", reason),
               runtime.file ("ZQ3-Edit"));

    // The effective user id is part of the name, so users sharing a fallback get separate folders:
    // id 1000 gives "ZQ3-Edit-1000".
    const auto own = fallback.file ("ZQ3-Edit-" + juce::String (static_cast<juce::int64> (::geteuid())));
    // Opening the run-time folder to everyone makes it unfit, which sends the same call to the
    // fallback. Empty and relative paths below end there too.
    ASSERT_EQ (::chmod (runtime.get().getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (PrivateFolder::choose (runtime.get().getFullPathName(), fallback.get(), "ZQ3-Edit", reason), own);
    EXPECT_EQ (PrivateFolder::choose ({}, fallback.get(), "ZQ3-Edit", reason), own);
    EXPECT_EQ (PrivateFolder::choose ("relative/dir", fallback.get(), "ZQ3-Edit", reason), own);
    EXPECT_EQ (modeOf (own) & 0777, 0700);

    // A fallback someone else could enter is no folder at all.
    ASSERT_EQ (::chmod (own.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (PrivateFolder::choose ({}, fallback.get(), "ZQ3-Edit", reason), juce::File());
    EXPECT_TRUE (reason.isNotEmpty());
}

TEST (PrivateFolder, NewFilesNeverOpenAnExistingFileOrLink)
{
    TempFolder temp;
    const auto victim = temp.file ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("keep"));
    // The first name is taken by a link and the second by a file, so the new file becomes
    // notes-3.pdf. Writing through the link would have changed victim.txt.
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), temp.file ("notes.pdf").getFullPathName().toRawUTF8()),
               0);
    ASSERT_TRUE (temp.file ("notes-2.pdf").replaceWithText ("old"));

    const auto file = PrivateFolder::writeNewFile (temp.get(), "notes", ".pdf", juce::MemoryBlock ("new", 3));
    EXPECT_EQ (file, temp.file ("notes-3.pdf"));
    EXPECT_EQ (file.loadFileAsString(), "new");
    EXPECT_EQ (modeOf (file) & 0777, 0600);
    EXPECT_EQ (victim.loadFileAsString(), "keep");
    EXPECT_EQ (temp.file ("notes-2.pdf").loadFileAsString(), "old");

    // A missing folder is not created; the empty File reports the failure.
    EXPECT_EQ (PrivateFolder::writeNewFile (temp.file ("missing"), "notes", ".pdf", {}), juce::File());
}
