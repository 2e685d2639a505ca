// The pipe between a refused start and the running instance, in one process.

#include "app/startup/SingleInstanceChannel.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// This limit bounds the message loop wait and is also the timeout given to most sends; a passing
// test does not spend it, since each wait ends as soon as its condition holds.
constexpr int deadlineMs = 10000;

/** Runs the message loop until the condition holds or the deadline passes. */
bool dispatchUntil (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (deadlineMs);
    // The condition is tested before any dispatching, so one that already holds returns true
    // without running the loop.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        // Short 5 ms slices let callbacks posted to this thread run between two checks; a plain
        // sleep would leave them queued.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Writes one raw message of the channel's kind to the pipe. */
class RawWriter final : public juce::InterprocessConnection
{
public:
    // The false makes the callbacks run on the connection's own thread, so a writer needs no
    // message loop. The magic number has to be the channel's, or the receiving side would discard
    // the bytes before looking at their content.
    RawWriter()
        : juce::InterprocessConnection (false, SingleInstanceChannel::messageMagic)
    {
    }
    // JUCE needs the disconnect in the derived destructor: the connection's thread may still call
    // the virtual callbacks, which must not happen once this part of the object is gone.
    ~RawWriter() override { disconnect(); }
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override {}
};

// True means only that the bytes were written, not that the channel accepted them; a dropped
// message also gives true, so callers have to look at what the handler received.
bool writeRaw (const juce::String& channelName, const juce::MemoryBlock& bytes)
{
    RawWriter writer;
    return writer.connectToPipe (channelName, 1000) && writer.sendMessage (bytes);
}

/** The channel's folder was made: the test may plant things in it. */
bool privateFolderReady (const SingleInstanceChannel& channel)
{
    return channel.getFolder() != juce::File() && channel.getFolder().isDirectory();
}

// The byte count leaves out the terminating null, so "ZQ3-Edit" becomes exactly 8 bytes.
juce::MemoryBlock utf8 (const juce::String& s) { return {s.toRawUTF8(), s.getNumBytesAsUTF8()}; }

/** $XDG_RUNTIME_DIR set to a folder for the test's length. */
class ScopedRuntimeDir
{
public:
    explicit ScopedRuntimeDir (const juce::File& folder)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change of the environment.
        if (const char* old = std::getenv ("XDG_RUNTIME_DIR"))
            previous = old;
        // Kept apart from the text so that a variable that was set but empty is restored as empty,
        // and one that was not set is removed again.
        had = std::getenv ("XDG_RUNTIME_DIR") != nullptr;
        ::setenv ("XDG_RUNTIME_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedRuntimeDir()
    {
        if (had)
            ::setenv ("XDG_RUNTIME_DIR", previous.c_str(), 1);
        else
            ::unsetenv ("XDG_RUNTIME_DIR");
    }

private:
    std::string previous;
    bool had = false;
};

/** Collects what is written to the log while it lives. */
class LogCapture final : public juce::Logger
{
public:
    // The logger is global and JUCE does not own it. The destructor leaves no logger set rather
    // than the earlier one, so use one capture at a time and create it before the call whose
    // output matters.
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

// lstat reports a symbolic link as a link instead of following it. A path that cannot be read
// gives 0, which fails S_ISREG and S_ISFIFO but would satisfy a "no bits for others" check, so
// test the type first.
int modeOf (const juce::File& f)
{
    // The struct keyword is needed because stat is also the name of a function; the empty braces
    // zero the fields.
    struct stat info
    {
    };
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode) : 0;
}

// Member order matters: the run-time folder exists before the variable points to it, and the
// variable is restored before the folder goes. Channels are locals of the test bodies, so they end
// before the list their handler fills.
class ChannelTest : public ::testing::Test
{
protected:
    TempFolder home;
    TempFolder runtime; // made 0700, as a session's run-time folder is
    ScopedRuntimeDir runtimeDir{runtime.get()};
    juce::StringArray received;
    SingleInstanceChannel::Handler record = [this] (const juce::String& commandLine) { received.add (commandLine); };
};
} // namespace

TEST_F (ChannelTest, NamesFollowTheApplicationAndTheHomeFolder)
{
    TempFolder otherHome;
    const auto name = SingleInstanceChannel::makeChannelName ("ZQ3-Edit", home.get());
    EXPECT_TRUE (name.startsWith ("ZQ3-Edit_"));
    EXPECT_EQ (name, SingleInstanceChannel::makeChannelName ("ZQ3-Edit", home.get()));
    EXPECT_NE (name, SingleInstanceChannel::makeChannelName ("ZQ3-Edit", otherHome.get()));
    EXPECT_NE (name, SingleInstanceChannel::makeChannelName ("ZQ3-Other", home.get()));
    // The name becomes part of file names such as name + ".lock", so it may hold no separators.
    EXPECT_FALSE (name.containsAnyOf ("/\\ "));
}

TEST_F (ChannelTest, ARefusedStartHandsItsCommandLineToTheRunningOne)
{
    SingleInstanceChannel running ("ZQ3-Edit", home.get());
    ASSERT_TRUE (running.claim (record));
    // Checked apart from claim, which also returns true when the pipe could not be set up.
    ASSERT_TRUE (running.isListening());

    SingleInstanceChannel refused ("ZQ3-Edit", home.get());
    // Sending needs no claim first. The quotes and the space must arrive unchanged.
    ASSERT_TRUE (refused.sendToRunningInstance ("--simulate \"my preset.syx\"", deadlineMs));
    ASSERT_TRUE (dispatchUntil ([this] { return received.size() == 1; }));
    EXPECT_EQ (received[0], "--simulate \"my preset.syx\"");

    // The pipe stays open for the next start.
    SingleInstanceChannel another ("ZQ3-Edit", home.get());
    // An empty command line is still a message: the handler runs and gets an empty string.
    ASSERT_TRUE (another.sendToRunningInstance ({}, deadlineMs));
    ASSERT_TRUE (dispatchUntil ([this] { return received.size() == 2; }));
    EXPECT_EQ (received[1], juce::String());
}

TEST_F (ChannelTest, ForeignAndOversizedMessagesAreDropped)
{
    SingleInstanceChannel running ("ZQ3-Edit", home.get());
    // Listening alone takes the pipe without going through claim.
    ASSERT_TRUE (running.listen (record));
    const auto name = running.getPipeFile().getFullPathName();

    // A message is the application's name, a slash and the command line. This one names another
    // application; the next has the right name but no slash.
    ASSERT_TRUE (writeRaw (name, utf8 ("Other-App/--open x")));
    ASSERT_TRUE (writeRaw (name, utf8 ("ZQ3-Edit")));
    juce::MemoryBlock big (static_cast<size_t> (SingleInstanceChannel::maxMessageBytes) + 1, false);
    big.fillWith ('a');
    // The nine bytes "ZQ3-Edit/" make the prefix valid, so the one byte over the limit is the only
    // reason left to drop it.
    std::memcpy (big.getData(), "ZQ3-Edit/", 9);
    ASSERT_TRUE (writeRaw (name, big));
    ASSERT_TRUE (writeRaw (name, utf8 ("ZQ3-Edit/last")));

    // Messages arrive in order: once the last is in, the ones before it were dropped.
    ASSERT_TRUE (dispatchUntil ([this] { return received.size() >= 1; }));
    EXPECT_EQ (received, juce::StringArray ("last"));

    // The sender has a limit too: a listener is running here, so the false comes from the length
    // and not from a missing receiver.
    SingleInstanceChannel refused ("ZQ3-Edit", home.get());
    EXPECT_FALSE (refused.sendToRunningInstance (juce::String::repeatedString ("x", 5000), deadlineMs));
}

TEST_F (ChannelTest, NobodyListeningMeansNotSent)
{
    SingleInstanceChannel refused ("ZQ3-Edit", home.get());
    // With no listener the call may use up its whole timeout, hence the short one.
    EXPECT_FALSE (refused.sendToRunningInstance ("--x", 300));
}

TEST_F (ChannelTest, LockAndPipesLiveInAFolderOnlyTheUserCanEnter)
{
    SingleInstanceChannel running ("ZQ3-Edit", home.get());
    ASSERT_TRUE (running.claim (record));
    ASSERT_TRUE (running.isListening());

    const auto folder = runtime.file ("ZQ3-Edit");
    EXPECT_EQ (running.getFolder(), folder);
    // The mask strips the file type bits from the mode, leaving the permissions to compare.
    EXPECT_EQ (modeOf (folder) & 0777, 0700);
    const auto name = running.getChannelName();
    EXPECT_TRUE (S_ISREG (modeOf (folder.getChildFile (name + ".lock"))));
    EXPECT_EQ (modeOf (folder.getChildFile (name + ".lock")) & 077, 0);
    // JUCE adds "_in" and "_out" to the pipe's path, one FIFO for each direction.
    EXPECT_TRUE (S_ISFIFO (modeOf (folder.getChildFile (name + "_in"))));
    EXPECT_TRUE (S_ISFIFO (modeOf (folder.getChildFile (name + "_out"))));
    // Nothing in the folders every user shares.
    EXPECT_FALSE (juce::File ("/tmp/" + name + "_in").exists());
    EXPECT_FALSE (juce::File ("/var/tmp/" + name + ".lock").exists());
}

TEST_F (ChannelTest, AHeldLockRefusesTheNextClaimUntilItIsLetGo)
{
    // Held by pointer so that the lock can be released in the middle of the test.
    auto running = std::make_unique<SingleInstanceChannel> ("ZQ3-Edit", home.get());
    ASSERT_TRUE (running->claim (record));
    SingleInstanceChannel second ("ZQ3-Edit", home.get());
    // Both objects are in one process, so the lock has to exclude another object and not just
    // another process.
    EXPECT_FALSE (second.claim (record));
    EXPECT_FALSE (second.isListening());

    running.reset();
    // The second channel is still alive here: its refused claim must not hold anything that blocks
    // this one.
    SingleInstanceChannel third ("ZQ3-Edit", home.get());
    EXPECT_TRUE (third.claim (record));
}

TEST_F (ChannelTest, ALockThatCannotBeOpenedIsSaidInTheLogAndTheProgramStillStarts)
{
    // The probe is never claimed. It has the same application and home as the channel below, so it
    // gives the same paths.
    SingleInstanceChannel probe ("ZQ3-Edit", home.get());
    ASSERT_TRUE (privateFolderReady (probe));
    // A folder where the lock file should be: it cannot be opened.
    ASSERT_TRUE (probe.getLockFile().createDirectory());

    LogCapture log;
    SingleInstanceChannel channel ("ZQ3-Edit", home.get());
    // A lock that cannot be opened lets the start go on, unlike a lock held by another channel,
    // which makes claim return false.
    EXPECT_TRUE (channel.claim (record));
    EXPECT_TRUE (log.lines.joinIntoString ("\n").contains ("could not be opened")) << log.lines.joinIntoString ("\n");
}

TEST_F (ChannelTest, APipeThatIsNotTheUsersOwnIsNeverTakenOver)
{
    SingleInstanceChannel probe ("ZQ3-Edit", home.get());
    ASSERT_TRUE (privateFolderReady (probe));
    // An ordinary file stands where the incoming FIFO belongs.
    const juce::File planted (probe.getPipeFile().getFullPathName() + "_in");
    ASSERT_TRUE (planted.replaceWithText ("planted"));

    LogCapture log;
    SingleInstanceChannel channel ("ZQ3-Edit", home.get());
    EXPECT_TRUE (channel.claim (record)) << "the program still starts";
    EXPECT_FALSE (channel.isListening());
    // Unchanged text shows that the file was neither replaced nor written to.
    EXPECT_EQ (planted.loadFileAsString(), "planted");
    EXPECT_TRUE (log.lines.joinIntoString ("\n").contains ("not listening")) << log.lines.joinIntoString ("\n");
}

TEST_F (ChannelTest, ARunTimeFolderOthersMayEnterIsNotUsed)
{
    ASSERT_EQ (::chmod (runtime.get().getFullPathName().toRawUTF8(), 0777), 0);
    SingleInstanceChannel channel ("ZQ3-Edit", home.get());
    EXPECT_NE (channel.getFolder(), runtime.file ("ZQ3-Edit"));
    // Two outcomes are accepted: no folder at all, or another one closed to group and others.
    if (channel.getFolder() != juce::File())
    {
        EXPECT_EQ (modeOf (channel.getFolder()) & 077, 0);
    }
    // The checks above are EXPECTs, so this line is reached and the folder gets its mode back even
    // when one fails.
    ASSERT_EQ (::chmod (runtime.get().getFullPathName().toRawUTF8(), 0700), 0);
}
