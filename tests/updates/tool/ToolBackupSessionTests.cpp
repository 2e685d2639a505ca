// Receive Mode against the simulated ZQ3 through the real link: files in a temporary receive
// folder, time from the manual clock, and a round trip into a second device started blank.

#include "updates/tool/backup/ToolBackupSession.h"

#include "ToolTestSupport.h"
#include "link/transport/MidiProcessing.h"
#include "link/transport/SysExTransaction.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ToolTest;

namespace
{
/** A folder nobody may write into for the test's lifetime: read-only for a normal user, the
    immutable flag for root; `locked` is false where neither works. */
class LockedBackupFolder
{
public:
    explicit LockedBackupFolder (const juce::File& f)
        : path (f.getFullPathName().toStdString())
    {
        // Permission bits don't stop root from writing, so chmod is only of use to other users.
        if (geteuid() != 0)
        {
            struct stat st
            {
            };
            // Masking with 0555 drops the three write bits and keeps read and search, so the
            // folder can still be listed while no file can be created in it.
            locked = stat (path.c_str(), &st) == 0 && chmod (path.c_str(), st.st_mode & 0555) == 0;
            oldMode = st.st_mode;
            return;
        }
        locked = setImmutable (true);
    }

    // The lock has to be lifted before the folder can be emptied. The guard is a local of the test
    // body, so it is destroyed before the fixture's TempFolder.
    ~LockedBackupFolder()
    {
        if (!locked)
            return;
        if (geteuid() != 0)
            chmod (path.c_str(), oldMode);
        else
            setImmutable (false);
    }

    bool locked = false;

private:
    // Reads the inode flags, changes the immutable bit alone and writes them back, so other flags
    // on the folder survive. Returns false where the folder can't be opened or the file system
    // refuses either ioctl, which leaves locked false and lets the test skip.
    bool setImmutable (bool on)
    {
        const int fd = open (path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close (fd);
        return done;
    }

    std::string path;
    // Holds the mode from before the chmod; it is used only when locked is true, so a failed stat
    // never leads to a chmod with 0.
    mode_t oldMode = 0;
};

// The size test comes first, so a shorter message is turned down before its bytes are indexed.
// Bank and slot both count from zero.
bool isBackupRequestFor (const SimWire::Bytes& m, int bank, int slot)
{
    return m.size() > 8 && m[5] == 0x03 && m[6] == bank && m[7] == slot;
}

// Joins a real link and a simulated device through one virtual backend, with the session under
// test on top. A test queues options through start, then drives the session by calling receiveStep
// from stepUntil, advance or settle, and reads the outcome from the reported messages, the files
// in the folder and the simulator's request log. Time-outs and retry waits follow the manual
// clock, so they pass only when advance is called, while waitUntil limits are given in real time.
class ToolBackupSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any request is built, since the model id goes into the request bytes. The old
        // value is kept for the destructor.
        previousModel = currentModelId.exchange (21);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a closed
        // link.
        ASSERT_TRUE (link->openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true));
        session.setReceiveFolder (folder.get().getFullPathName());
    }

    // This body runs before the members are destroyed, so the link is stopped while the session,
    // simulator and backend still exist.
    ~ToolBackupSessionTest() override
    {
        link->stopAndClosePorts();
        currentModelId.store (previousModel);
    }

    // The returned function holds this, so a session using it must not outlive the fixture. The
    // flag picks which of the two lists gets the text.
    ToolBackupSession::Reporter reporter()
    {
        return [this] (const juce::String& text, bool warning) { (warning ? warnings : messages).add (text); };
    }

    // Returns what beginQueued says: false means the session refused to begin, as it does for an
    // unusable receive folder.
    bool start (const BackupOptions& options)
    {
        device.queueBackupItems (options);
        return session.beginQueued();
    }

    /** Steps the session until it ends or the condition holds. */
    bool stepUntil (const std::function<bool()>& condition)
    {
        // The session is stepped before each look at the condition, so one step may already have
        // gone past the state a test waits for. The clock stands still here: a session waiting to
        // retry stays there until advance is called, and the wait then fails after 30 seconds.
        return waitUntil (
            [&]
            {
                session.receiveStep();
                return condition();
            },
            std::chrono::milliseconds (30000));
    }

    // Ends when the session is idle, whether it completed, failed or was cancelled; callers tell
    // these apart by the messages.
    bool runToEnd()
    {
        return stepUntil ([&] { return !session.isBusy(); });
    }

    /** Moves the clock and lets the link take at least one whole pass with the new time. */
    void advance (juce::uint32 ms)
    {
        const auto before = link->getCompletedPasses();
        clock.advance (ms);
        // Two completions are needed because a pass already running may have read the old time.
        // With 10 passes done before the move, the 11th may be that one, and the 12th must have
        // begun after it.
        waitUntil ([&] { return link->getCompletedPasses() >= before + 2; });
        session.receiveStep();
    }

    /** Lets the device answer what it received and the link match it, then steps once. */
    void settle()
    {
        // The device has to finish first; passes counted before its answer is out would prove
        // nothing about the link having matched it. A failure here leaves only this helper, not
        // the calling test.
        ASSERT_TRUE (sim->waitUntilIdle());
        const auto before = link->getCompletedPasses();
        waitUntil ([&] { return link->getCompletedPasses() >= before + 2; });
        session.receiveStep();
    }

    // Counts over the whole log since the simulator was made, so repeats of one request add up.
    size_t requestsLogged (const std::function<bool (const SimWire::Bytes&)>& which)
    {
        size_t n = 0;
        for (const auto& r : sim->getRequestLog())
            n += which (r.bytes) ? 1 : 0;
        return n;
    }

    juce::Array<juce::File> files() const
    {
        // Looks at the top level alone, so a file written into a subfolder would not be counted.
        auto list = folder.get().findChildFiles (juce::File::findFiles, false, "*");
        list.sort();
        return list;
    }

    ToolFileKind kindOf (const juce::File& f)
    {
        juce::MemoryBlock blob;
        // EXPECT and not ASSERT, because gtest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE (f.loadFileAsData (blob));
        juce::String error;
        return device.detectFileKind (blob, error);
    }

    int countOf (const juce::File& f, juce::uint8 function)
    {
        juce::MemoryBlock blob;
        EXPECT_TRUE (f.loadFileAsData (blob));
        // Fills the device's tally, which the next line reads, so the two calls have to stay
        // together and in this order.
        device.countFunctions (blob);
        return device.getFunctionCount (function);
    }

    static BackupOptions fullBackup()
    {
        BackupOptions o;
        o.system = o.allBanks = o.userCabBank = true;
        return o;
    }

    // Takes a pointer to the flag to set, so only (&BackupOptions::system) asks for the system
    // file and leaves the other options at their defaults.
    static BackupOptions only (bool BackupOptions::*item)
    {
        BackupOptions o;
        o.*item = true;
        return o;
    }

    // The order of these members matters. The clock is put in place before the simulator and link
    // are built and outlives them, since members are destroyed in reverse order.
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    TempFolder folder;
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> sim = std::make_unique<SimulatedZQ3> (backend);
    std::unique_ptr<MidiProcessing> link = std::make_unique<MidiProcessing> (backend);
    ScriptedZQ3Device device;
    juce::StringArray messages, warnings;
    // Declared after the link, the device and the message lists it works with, so it is built
    // after them and destroyed before them.
    ToolBackupSession session{link.get(), device, reporter()};
    juce::uint8 previousModel = 0;
};
} // namespace

TEST_F (ToolBackupSessionTest, AFullBackupWritesThreeFilesUnderOneTimestampEachReadingBackAsItsKind)
{
    ASSERT_TRUE (start (fullBackup()));
    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (messages, juce::StringArray ("Backup complete."));
    EXPECT_TRUE (warnings.isEmpty());
    EXPECT_TRUE (session.getFailedFiles().isEmpty());

    const auto stamp = "ZQ3-" + device.getBackupTimestamp();
    const auto list = files();
    ASSERT_EQ (list.size(), 3);
    struct Expected
    {
        const char* suffix;
        ToolFileKind kind;
    };
    for (const auto& e : {Expected{"-allBanks.syx", toolFileAllPresetBanks}, Expected{"-system.syx", toolFileSystem},
                          Expected{"-user-cab-bank-1.syx", toolFileCabBank}})
    {
        SCOPED_TRACE (e.suffix);
        const auto f = folder.file (stamp + e.suffix);
        ASSERT_TRUE (f.existsAsFile());
        EXPECT_EQ (kindOf (f), e.kind);
        juce::MemoryBlock blob;
        ASSERT_TRUE (f.loadFileAsData (blob));
        juce::String whyNot;
        // Holds each file to the check made before sending, so a backup that could not be restored
        // fails here.
        EXPECT_TRUE (device.checkFileForSending (blob, e.kind, whyNot)) << whyNot;
    }
    // One 0x77 message per preset and one 0x7A message per cab slot: nothing is missing or written
    // twice.
    EXPECT_EQ (countOf (folder.file (stamp + "-allBanks.syx"), 0x77), 104);
    EXPECT_EQ (countOf (folder.file (stamp + "-user-cab-bank-1.syx"), 0x7A), 256);
    EXPECT_EQ (session.getWrittenFiles().size(), 3);
}

// An empty user cab slot is answered with a status reply ahead of an empty dump: the backup
// takes it as the empty slot it is, and the file holds the dump, not the status.
TEST_F (ToolBackupSessionTest, EmptyCabSlotsBackUpAsEmptyDumpsToBackupComplete)
{
    // Empties the first slot, one inside the bank and the last, so both ends of the run are
    // covered.
    sim->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.setCabinet (0, {});
            s.setCabinet (7, {});
            s.setCabinet (255, {});
        });
    ASSERT_TRUE (start (only (&BackupOptions::userCabBank)));
    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (messages, juce::StringArray ("Backup complete."));

    const auto file = folder.file ("ZQ3-" + device.getBackupTimestamp() + "-user-cab-bank-1.syx");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (countOf (file, 0x7A), 256);
    juce::MemoryBlock blob;
    ASSERT_TRUE (file.loadFileAsData (blob));
    int statusReplies = 0;
    // Byte 5 is the function id, and 0x64 is the status reply that must not reach the file.
    for (const auto& m : messagesOf (blob))
        statusReplies += m.getRawData()[5] == 0x64 ? 1 : 0;
    EXPECT_EQ (statusReplies, 0);
    // A status ahead of an empty dump must not be taken as a failed attempt, so each slot is asked
    // for just once.
    EXPECT_EQ (session.getRetries(), 0);
    const auto slotRequests = requestsLogged ([] (const SimWire::Bytes& m) { return m[5] == 0x19; });
    EXPECT_EQ (slotRequests, 256u);
}

TEST_F (ToolBackupSessionTest, SingleItemsAreNamedFromTheirBytesWithThePrefix)
{
    sim->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            // The slash, colon and question mark are dropped from the file name, which leaves "AB
            // Lead".
            s.renamePreset (0, "A/B: Lead?");
            s.selectPreset (0);
            s.renamePreset (9, "Clean");
        });
    struct Case
    {
        BackupOptions options;
        const char* expected;
    };
    BackupOptions presetJ2 = only (&BackupOptions::onePreset);
    presetJ2.presetIndex = 9;
    BackupOptions cab3 = only (&BackupOptions::oneCab);
    cab3.cabNumber = 3;
    // Slot 200 gets no cab in this test, and the expected file name falls back to "Unnamed".
    BackupOptions emptyCab = only (&BackupOptions::oneCab);
    emptyCab.cabNumber = 200;
    // The order of the cases matters: presetJ2 runs twice, and the second run must find the first
    // file there and take the name with "(2)".
    for (const auto& c :
         {Case{only (&BackupOptions::currentPreset), "ZQ3-AB Lead.syx"}, Case{presetJ2, "ZQ3-Clean.syx"},
          Case{presetJ2, "ZQ3-Clean (2).syx"}, Case{cab3, "ZQ3-User Cab 3.syx"}, Case{emptyCab, "ZQ3-Unnamed.syx"}})
    {
        SCOPED_TRACE (c.expected);
        // Messages pile up over runs, so they are cleared to compare this run alone.
        messages.clear();
        ASSERT_TRUE (start (c.options));
        ASSERT_TRUE (runToEnd());
        EXPECT_EQ (messages, juce::StringArray ("Backup complete."));
        juce::StringArray names;
        for (const auto& f : files())
            names.add (f.getFileName());
        EXPECT_TRUE (folder.file (c.expected).existsAsFile()) << names.joinIntoString (", ");
    }
    // Five runs leave five files, so no run replaced the file of another.
    EXPECT_EQ (files().size(), 5);
}

TEST_F (ToolBackupSessionTest, NamesFromTheDeviceStayInsideTheReceiveFolder)
{
    struct Case
    {
        const char* presetName;
        const char* expected;
    };
    // Separators are dropped and tabs and line breaks become spaces. The dots of
    // "../../etc/passwd" may stay, because without slashes they can't lead out of the folder; a
    // name of dots or spaces alone becomes "Unnamed".
    for (const auto& c :
         {Case{"../../etc/passwd", "ZQ3-....etcpasswd.syx"}, Case{"..", "ZQ3-Unnamed.syx"}, Case{"a\\b", "ZQ3-ab.syx"},
          Case{"Tab\tand\nline", "ZQ3-Tab and line.syx"}, Case{"   ", "ZQ3-Unnamed.syx"}})
    {
        SCOPED_TRACE (c.presetName);
        sim->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                s.renamePreset (0, c.presetName);
                s.selectPreset (0);
            });
        messages.clear();
        ASSERT_TRUE (start (only (&BackupOptions::currentPreset)));
        ASSERT_TRUE (runToEnd());
        EXPECT_EQ (messages, juce::StringArray ("Backup complete."));
        // One entry on each pass shows that the list covers the current run and not earlier ones.
        ASSERT_EQ (session.getWrittenFiles().size(), 1);
        const juce::File written (session.getWrittenFiles()[0]);
        EXPECT_EQ (written.getParentDirectory(), folder.get());
        EXPECT_EQ (written.getFileName(), c.expected);
        // Two cases expect "ZQ3-Unnamed.syx"; were the first file left there, the second would be
        // named with "(2)".
        written.deleteFile();
    }
}

TEST_F (ToolBackupSessionTest, CancelMidBanksWritesThePartialFileAndNoCompletion)
{
    ASSERT_TRUE (start (only (&BackupOptions::allBanks)));
    // Uses >= because the log may grow by more than one between two looks.
    ASSERT_TRUE (stepUntil ([&] { return sim->getRequestLog().size() >= 5; }));
    session.cancel();
    // Cancel doesn't end the session at once: the request already out is still waited for, and the
    // progress text says so meanwhile.
    EXPECT_TRUE (session.getProgressText().endsWith (" (Cancel pending)"));
    ASSERT_TRUE (runToEnd());

    EXPECT_EQ (messages, juce::StringArray ("Backup has been cancelled.\nPartial backup file written to disk."));
    const auto stamp = "ZQ3-" + device.getBackupTimestamp();
    EXPECT_FALSE (folder.file (stamp + "-allBanks.syx").exists());
    const auto partial = folder.file (stamp + "-allBanks-partial.syx");
    ASSERT_TRUE (partial.existsAsFile());
    EXPECT_EQ (files().size(), 1);
    // What was received when Cancel took effect, and nothing went out after it.
    const auto sent = static_cast<int> (sim->getRequestLog().size());
    // Equal counts show that the reply to the last request sent before the cancel was kept as
    // well.
    EXPECT_EQ (countOf (partial, 0x77), sent);
    // With presets missing, the file must not pass for a full set of banks.
    EXPECT_EQ (kindOf (partial), toolFilePresetBank);
}

TEST_F (ToolBackupSessionTest, ADroppedRequestIsTriedFourTimesThenTimesOutWithAPartialFile)
{
    // Drops requests for bank 0, preset 2 alone, so the two presets before it are answered and
    // give the partial file its contents.
    sim->injectFault (0x03, {SimulatedZQ3::Fault::Kind::drop, 0, -1,
                             [] (const SimWire::Bytes& m) { return isBackupRequestFor (m, 0, 2); }});
    const auto thirdPreset = [] (const SimWire::Bytes& m) { return isBackupRequestFor (m, 0, 2); };
    ASSERT_TRUE (start (only (&BackupOptions::allBanks)));
    ASSERT_TRUE (stepUntil ([&] { return requestsLogged (thirdPreset) == 1; }));

    // Each attempt takes 3001 ms to time out in the link, and a wait of more than 1500 ms follows
    // before the next. The fourth time-out is final, so the loop leaves before another wait.
    for (size_t attempt = 1; attempt <= 4; ++attempt)
    {
        SCOPED_TRACE (attempt);
        ASSERT_EQ (requestsLogged (thirdPreset), attempt);
        advance (3001); // the link times the attempt out
        if (attempt == 4)
            break;
        // The wait is measured from the step at the end of the advance before it, so 1500 ms is
        // just short and the single millisecond below tips it over.
        advance (1500); // still waiting: not sent again yet
        EXPECT_EQ (requestsLogged (thirdPreset), attempt);
        EXPECT_TRUE (session.isBusy());
        advance (1);
        ASSERT_TRUE (stepUntil ([&] { return requestsLogged (thirdPreset) == attempt + 1; }));
    }
    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (requestsLogged (thirdPreset), 4u);
    EXPECT_EQ (messages,
               juce::StringArray ("Message timeout: Bank A, patch 3 (3 of 104)\nPartial backup file written to disk."));
    const auto partial = folder.file ("ZQ3-" + device.getBackupTimestamp() + "-allBanks-partial.syx");
    ASSERT_TRUE (partial.existsAsFile());
    // Presets 1 and 2 arrived before the third failed.
    EXPECT_EQ (countOf (partial, 0x77), 2);
}

TEST_F (ToolBackupSessionTest, AStatusReplyToTheSystemRequestLeavesNoSystemFile)
{
    // The device answers with an error status this time, so an attempt fails at once and only the
    // retry wait has to pass, not the link's 3000 ms time-out.
    sim->injectFault (0x43, {SimulatedZQ3::Fault::Kind::errorStatus, 5, -1, {}});
    const auto systemRequest = [] (const SimWire::Bytes& m) { return m[5] == 0x43; };
    ASSERT_TRUE (start (only (&BackupOptions::system)));
    for (size_t attempt = 1; attempt <= 4; ++attempt)
    {
        ASSERT_TRUE (stepUntil ([&] { return requestsLogged (systemRequest) == attempt; }));
        settle(); // the status reply taken: the retry wait starts now
        advance (1501);
    }
    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (requestsLogged (systemRequest), 4u);
    // No dump arrived, so there is no partial file, and the message has no line about one.
    EXPECT_EQ (messages, juce::StringArray ("Message timeout: System + Global Blocks + FC"));
    EXPECT_TRUE (files().isEmpty());
}

TEST_F (ToolBackupSessionTest, CancelDuringARetryWaitEndsThere)
{
    sim->injectFault (0x43, {SimulatedZQ3::Fault::Kind::drop, 0, -1, {}});
    ASSERT_TRUE (start (only (&BackupOptions::system)));
    ASSERT_TRUE (stepUntil ([&] { return sim->getRequestLog().size() == 1; }));
    advance (3001);
    ASSERT_TRUE (session.isBusy()); // waiting to try again
    session.cancel();
    // No request is out during a retry wait, so a single step is enough to end the session.
    session.receiveStep();
    EXPECT_FALSE (session.isBusy());
    EXPECT_EQ (messages, juce::StringArray ("Backup has been cancelled."));
    // Goes past the time the retry was due, to show that the cancel also called off the second
    // attempt.
    advance (1501);
    EXPECT_EQ (sim->getRequestLog().size(), 1u);
}

TEST_F (ToolBackupSessionTest, ARequestTheLinkCancelledIsTriedAgain)
{
    // A paused link cancels what is posted to it, and goes on serving once resumed.
    link->setPaused (true);
    ASSERT_TRUE (start (only (&BackupOptions::system)));
    // Steps the session until it has seen the cancelled request. The clock isn't moved, so the
    // wait can't run out before it is looked at.
    ASSERT_TRUE (waitUntil (
        [&]
        {
            session.receiveStep();
            return session.isWaitingToRetry();
        }));
    EXPECT_EQ (session.getRetries(), 1);
    link->setPaused (false);
    advance (1501);
    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (messages, juce::StringArray ("Backup complete."));
    // Only the second attempt reached the device; the cancelled one never left the link.
    EXPECT_EQ (sim->getRequestLog().size(), 1u);
    EXPECT_TRUE (folder.file ("ZQ3-" + device.getBackupTimestamp() + "-system.syx").existsAsFile());
}

TEST_F (ToolBackupSessionTest, TheLinkStoppedMidBackupEndsIt)
{
    ASSERT_TRUE (start (only (&BackupOptions::allBanks)));
    // Requests go out one after another, so by the third there are replies in hand to put in a
    // partial file.
    ASSERT_TRUE (stepUntil ([&] { return sim->getRequestLog().size() >= 3; }));
    link->stopAndClosePorts();
    ASSERT_TRUE (runToEnd());
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].startsWith ("Backup stopped: the connection to the device was closed."));
    EXPECT_TRUE (messages[0].contains ("Partial backup file written to disk."));
    EXPECT_TRUE (folder.file ("ZQ3-" + device.getBackupTimestamp() + "-allBanks-partial.syx").existsAsFile());
}

TEST_F (ToolBackupSessionTest, AReadOnlyReceiveFolderNamesTheFailedFile)
{
    // Locked before the start, yet the start must still succeed: the failure shows up when the
    // file is written, not when the folder is set.
    LockedBackupFolder locked (folder.get());
    if (!locked.locked)
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    ASSERT_TRUE (start (only (&BackupOptions::system)));
    ASSERT_TRUE (runToEnd());
    ASSERT_EQ (messages.size(), 1);
    EXPECT_FALSE (messages[0].contains ("Backup complete."));
    // The file name is followed by a colon and the reason, so the user can tell which file was
    // lost.
    EXPECT_TRUE (messages[0].contains ("ZQ3-" + device.getBackupTimestamp() + "-system.syx: ")) << messages[0];
    ASSERT_EQ (session.getFailedFiles().size(), 1);
    EXPECT_TRUE (files().isEmpty());
}

// What was received is never deleted: a file that fails its check (here: the description now
// serves another model, so the ZQ3's messages do not belong in it) stays under a name that
// says it is incomplete, and the message names it.
TEST_F (ToolBackupSessionTest, AFileThatFailsItsCheckIsKeptAsIncompleteAndNamed)
{
    ASSERT_TRUE (start (only (&BackupOptions::system)));
    // Changed after the start on purpose: the session begins under model 21, and the finished file
    // is then checked under model 16, which turns its messages down.
    device.setConnectedDevice (16, zq3Version(), zq3SystemInfo());
    ASSERT_TRUE (runToEnd());

    const auto name = "ZQ3-" + device.getBackupTimestamp() + "-system";
    const auto kept = folder.file (name + "-incomplete.syx");
    EXPECT_FALSE (folder.file (name + ".syx").exists());
    ASSERT_TRUE (kept.existsAsFile());
    // The system dump's opening message is still there, so the received data was kept and not just
    // an empty file.
    EXPECT_EQ (countOf (kept, 0x51), 1);
    EXPECT_EQ (session.getIncompleteFiles(), juce::StringArray (kept.getFullPathName()));
    EXPECT_TRUE (session.getWrittenFiles().isEmpty());
    ASSERT_EQ (messages.size(), 1);
    EXPECT_FALSE (messages[0].contains ("Backup complete."));
    EXPECT_TRUE (messages[0].contains (name + ".syx: ")) << messages[0];
    EXPECT_TRUE (messages[0].contains ("kept as " + name + "-incomplete.syx")) << messages[0];
}

// A second incomplete file of the same name does not replace the first.
TEST_F (ToolBackupSessionTest, AnIncompleteFileNeverReplacesAnother)
{
    BackupOptions cab3 = only (&BackupOptions::oneCab);
    cab3.cabNumber = 3;
    for (const auto* expected : {"ZQ3-User Cab 3-incomplete.syx", "ZQ3-User Cab 3-incomplete (2).syx"})
    {
        SCOPED_TRACE (expected);
        messages.clear();
        // The pass before left the device at model 16, so 21 is put back before the next start.
        device.setConnectedDevice (21, zq3Version(), zq3SystemInfo());
        ASSERT_TRUE (start (cab3));
        device.setConnectedDevice (16, zq3Version(), zq3SystemInfo());
        ASSERT_TRUE (runToEnd());
        EXPECT_TRUE (folder.file (expected).existsAsFile());
        ASSERT_EQ (messages.size(), 1);
        EXPECT_TRUE (messages[0].contains (juce::String ("kept as ") + expected)) << messages[0];
    }
    EXPECT_EQ (files().size(), 2);
}

TEST_F (ToolBackupSessionTest, TheReceiveFolderMustBeAnExistingAbsoluteFolder)
{
    // Four ways to be unusable: empty, relative, absolute but missing, and absolute but a plain
    // file.
    for (const auto& where : {juce::String(), juce::String ("relative/backups"),
                              folder.file ("missing").getFullPathName(), folder.file ("a file").getFullPathName()})
    {
        SCOPED_TRACE (where);
        // Puts a plain file where the last path points, so that path exists and is refused for not
        // being a folder.
        folder.file ("a file").replaceWithText ("x");
        warnings.clear();
        session.setReceiveFolder (where);
        EXPECT_FALSE (start (only (&BackupOptions::system)));
        EXPECT_FALSE (session.isBusy());
        EXPECT_EQ (warnings.size(), 1);
    }
    // Waits for the simulator first, so a request still on its way would show up in the log check
    // below.
    EXPECT_TRUE (sim->waitUntilIdle());
    EXPECT_TRUE (sim->getRequestLog().empty());
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (ToolBackupSessionTest, ASessionEndedMidRequestLeavesTheRequestToTheLink)
{
    sim->injectFault (0x43, {SimulatedZQ3::Fault::Kind::drop, 0, -1, {}});
    {
        ToolBackupSession early (link.get(), device, reporter());
        early.setReceiveFolder (folder.get().getFullPathName());
        device.queueBackupItems (only (&BackupOptions::system));
        ASSERT_TRUE (early.beginQueued());
        // The early session is destroyed right after this, with its request logged by the device
        // but unanswered.
        ASSERT_TRUE (waitUntil ([&] { return sim->getRequestLog().size() == 1; }));
    }
    // The link still holds the request and ends it with its time-out.
    advance (3001);
    // The link must be free again for the fixture's own session. The fault is set on 0x43, so this
    // preset request gets its answer.
    ASSERT_TRUE (start (only (&BackupOptions::currentPreset)));
    ASSERT_TRUE (runToEnd());
    EXPECT_EQ (messages, juce::StringArray ("Backup complete."));
}

TEST_F (ToolBackupSessionTest, TheBackupGoesOnAsTheLinkLetsGoOfEachRequest)
{
    // No tick at all: only the message loop runs.
    ASSERT_TRUE (start (only (&BackupOptions::allBanks)));
    ASSERT_TRUE (waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return !session.isBusy();
        },
        std::chrono::milliseconds (30000)));
    EXPECT_EQ (messages, juce::StringArray ("Backup complete."));
    // Exactly one request per preset: being driven by the message loop makes the session neither
    // skip nor repeat any.
    EXPECT_EQ (sim->getRequestLog().size(), 104u);
}

//==============================================================================
namespace
{
/** Sends a file as the tool's send does: its kind, the description's plan, the link's
    multi-message sender with the plan's time-outs, the message loop running until it ends. */
int sendAsTheTool (ScriptedZQ3Device& target, MidiProcessing& targetLink, const juce::File& file)
{
    juce::MemoryBlock blob;
    EXPECT_TRUE (file.loadFileAsData (blob));
    juce::String error;
    target.detectFileKind (blob, error);
    // Queued before buildSendPlan, which opens the dialog this script answers by pressing Send.
    target.scripts.push_back (
        [] (ScriptedZQ3Device& d, juce::Component& dialog)
        {
            // The script is handed only a component, so comparing it with the system dialog tells
            // which one is open; anything else is taken as the bank dialog.
            const auto which =
                &dialog == d.getDialog (cbDevice::Dialog::system) ? cbDevice::Dialog::system : cbDevice::Dialog::bank;
            d.press (which, "btnSend");
        });
    SendPlan plan;
    if (!target.buildSendPlan (file.getFileName(), blob, plan))
        return -1;

    auto& sender = targetLink.getSender();
    // One sender serves three files in a row, so time-outs from the file before are cleared first.
    sender.clearTimeoutEntries();
    sender.setDefaultTimeout (3000);
    for (const auto& t : plan.timeouts)
        sender.addTimeoutEntry (t.functionId, t.timeoutMs);
    sender.setNoReplyMode (!plan.acknowledges);
    if (!sender.loadAndStart (plan.data.getData(), plan.data.getSize(), 21, 1))
        return -2;
    waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return !SysExMultiMsgTimer::isBusy (sender.getState());
        },
        std::chrono::milliseconds (60000));
    // Read before resetState, which would wipe the result.
    const auto state = sender.getState();
    sender.resetState();
    return state;
}
} // namespace

TEST_F (ToolBackupSessionTest, ABackupSentToABlankDeviceMakesItByteForByteEqual)
{
    // The edits touch each kind of stored data: presets up to the last one, a loaded and an
    // emptied cab slot, and system bytes near the start and far into the block. Preset 17 is
    // selected, changed and stored in that order, so the new value ends up in the stored preset.
    sim->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.renamePreset (5, "Edited Five");
            s.selectPreset (17);
            s.setValue (58, 12, 0.25f);
            s.storePreset (17);
            s.renamePreset (103, "Last One");
            s.setCabinet (40, SimDeviceState::makeCabinet ("Loaded IR", 700, 40));
            s.setCabinet (3, {});
            s.systemData[7] = 99;
            s.systemData[2599] = 1;
        });
    ASSERT_TRUE (start (fullBackup()));
    ASSERT_TRUE (runToEnd());
    ASSERT_EQ (messages, juce::StringArray ("Backup complete."));

    // Shares the backend but has its own port name, so the second link reaches this device and not
    // the first.
    SimulatedZQ3 blank (backend, "ZQ3 Blank", SimulatedZQ3::Start::blank);
    MidiProcessing blankLink (backend);
    ASSERT_TRUE (blankLink.openPortsByName ("ZQ3 Blank", "ZQ3 Blank", true));
    const auto before = blank.snapshot();
    // If the two devices were equal already, the comparison at the end would prove nothing.
    ASSERT_NE (before, sim->snapshot());

    ScriptedZQ3Device target;
    const auto version = sim->inspect (
        [] (SimDeviceState& s)
        {
            FirmwareVersionInfo v;
            v.modelId = 21;
            v.major = (juce::uint32)s.firmwareMajor;
            v.minor = (juce::uint32)s.firmwareMinor;
            // Dividing as a float keeps the fraction: major 3 and minor 2 give 3.02, where
            // whole-number division would lose the minor part.
            v.version = (float)v.minor / 100.0f + (float)v.major;
            return v;
        });
    DeviceSystemInfo info;
    info.value0 = 21;
    info.value1 = 0;
    info.value2 = 256;
    info.value3 = 2;
    info.presetCount = 104;
    // The target must know its device before a plan is built for it; the version is taken from the
    // simulator the backup came from.
    target.setConnectedDevice (21, version, info);

    const auto stamp = "ZQ3-" + device.getBackupTimestamp();
    for (const auto* suffix : {"-system.syx", "-allBanks.syx", "-user-cab-bank-1.syx"})
    {
        SCOPED_TRACE (suffix);
        EXPECT_EQ (sendAsTheTool (target, blankLink, folder.file (stamp + suffix)), SysExMultiMsgTimer::done);
    }
    blankLink.stopAndClosePorts();

    const auto restored = blank.snapshot();
    const auto original = sim->snapshot();
    EXPECT_EQ (restored.systemData, original.systemData);
    // Comparing item by item names the preset or cab that differs; the whole comparison at the end
    // covers whatever these loops leave out.
    for (size_t i = 0; i < original.presets.size(); ++i)
        EXPECT_EQ (restored.presets[i], original.presets[i]) << "preset " << i;
    for (size_t i = 0; i < original.userCabinets.size(); ++i)
        EXPECT_EQ (restored.userCabinets[i], original.userCabinets[i]) << "cab " << i;
    EXPECT_EQ (restored, original);
}
