/*
 * Checks how a device lock is named after a model and a pair of ports, and that it keeps a second
 * process out while a holder has it. The second process is a forked child that tries to acquire
 * the lock and reports by its exit code, because holders within one process do not exclude each
 * other. Port names contain the process id and part of a fresh UUID, so separate runs do not
 * compete for the same lock.
 */
#include "link/transport/DeviceLock.h"

#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
juce::String uniquePort (const char* base)
{
    return juce::String (base) + " " + juce::String (static_cast<int> (::getpid())) + " " +
           juce::Uuid().toString().substring (0, 8);
}
// Another process asking for the lock, as a second copy of the application would; with a
// scope, one whose ZQ3_DEVICE_LOCK_SCOPE differs (another test runner).
bool otherProcessAcquires (const juce::String& in, const juce::String& out, const char* scope = nullptr)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Changes the environment of the child alone; the scope of the test process stays as it
        // was.
        if (scope != nullptr)
            ::setenv ("ZQ3_DEVICE_LOCK_SCOPE", scope, 1);
        // The child exits with 1 for acquired and 0 for refused. It leaves through _exit so that
        // exit handlers inherited from the test process do not run in it.
        DeviceLockHolder h;
        ::_exit (acquireDeviceLock (h, 21, in, out, false) ? 1 : 0);
    }
    int status = 0;
    ::waitpid (pid, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 1;
}
} // namespace

// The model is written in hex, so 21 becomes 15. Outer blanks are trimmed, inner ones become
// dashes, slashes and backslashes become underscores, and the 0x01 character is dropped.
TEST (DeviceLockName, FollowsTheNamingAndIsASafeFileName)
{
    struct Case
    {
        int model;
        const char* in;
        const char* out;
        const char* expected;
    };
    const Case cases[] = {
        {21, "My Device In", "My Device Out", "ORB.15.My-Device-In.My-Device-Out"},
        {21, "  My Device In \t", " My Device Out", "ORB.15.My-Device-In.My-Device-Out"},
        {0x1A2, "a/b", "..\\x", "ORB.1A2.a_b._._x"},
        {3, "tab\x01here", "", "ORB.3.tabhere."},
    };
    for (const auto& c : cases)
    {
        const auto name = makeDeviceLockName ((juce::uint16)c.model, c.in, c.out);
        EXPECT_EQ (name, c.expected) << c.in;
        EXPECT_FALSE (name.containsChar ('/'));
        EXPECT_FALSE (name.contains (".."));
    }
    const auto longName = makeDeviceLockName (21, juce::String::repeatedString ("x", 400), "y");
    EXPECT_LE (longName.getNumBytesAsUTF8(), 200u);
    // The inputs differ only after 400 equal characters, beyond the limit, so a shortened name
    // must still depend on the part that was cut.
    EXPECT_NE (longName, makeDeviceLockName (21, juce::String::repeatedString ("x", 400), "z"));
}

TEST (DeviceLock, RefusedToASecondProcessAndFreedOnRelease)
{
    ScriptedUiServices ui;
    const auto in = uniquePort ("In"), out = uniquePort ("Out");
    DeviceLockHolder holder;
    ASSERT_TRUE (acquireDeviceLock (holder, 21, in, out, true));
    EXPECT_TRUE (isDeviceLockHeld (holder));
    EXPECT_TRUE (ui.getCalls().empty());

    EXPECT_FALSE (otherProcessAcquires (in, out));
    EXPECT_FALSE (otherProcessAcquires ("  " + in + " ", out + "\t")); // same lock despite surrounding blanks
    EXPECT_TRUE (otherProcessAcquires (in, out + "x"));
    EXPECT_TRUE (otherProcessAcquires (in, out, "another-runner"));

    releaseDeviceLock (holder);
    EXPECT_FALSE (isDeviceLockHeld (holder));
    EXPECT_TRUE (otherProcessAcquires (in, out));
}

TEST (DeviceLock, HoldersInOneProcessDoNotReleaseEachOther)
{
    const auto in = uniquePort ("In"), out = uniquePort ("Out");
    auto first = std::make_unique<DeviceLockHolder>();
    DeviceLockHolder second;
    ASSERT_TRUE (acquireDeviceLock (*first, 21, in, out, false));
    ASSERT_TRUE (acquireDeviceLock (second, 21, in, out, false));
    // Both holders have the same lock here, so releasing one must not free it for other processes.
    releaseDeviceLock (second);

    EXPECT_FALSE (otherProcessAcquires (in, out)); // still held by the first holder
    destroyDeviceLockHolder (first);
    EXPECT_EQ (first, nullptr);
}

TEST (DeviceLock, LockFileThatCannotBeOpenedIsNotAcquired)
{
    ScriptedUiServices ui;
    const auto in = uniquePort ("In"), out = uniquePort ("Out");
    const auto blocker = getDeviceLockFile (makeDeviceLockName (21, in, out));
    // A directory at the exact path of the lock file makes opening that file fail, with no other
    // process involved.
    ASSERT_TRUE (blocker.createDirectory());
    DeviceLockHolder holder;
    EXPECT_FALSE (acquireDeviceLock (holder, 21, in, out, true));
    EXPECT_FALSE (isDeviceLockHeld (holder));
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].text, "The device you selected is in use by another Corvane Audio application.\n\n"
                                      "Please quit that application before continuing with ZQ3-Edit.");
    blocker.deleteRecursively();
}
