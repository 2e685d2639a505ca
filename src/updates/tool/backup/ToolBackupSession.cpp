/*
 * Receives a device's backup dumps over the MIDI link one request at a time and writes them to
 * checked .syx files in the receive folder. A run starts in begin or beginQueued; post hands the
 * request to the link, whose release notice triggers an async update, so receiveStep judges the
 * result on the message thread. Good replies gather in receiveBuffer until an item asks for a
 * file; bad ones lead to a retry. While a retry waits no notice is due, so receiveStep has to be
 * called again for the run to go on. Completion, cancelling and final failure end in finish.
 */
#include "updates/tool/backup/ToolBackupSession.h"

#include "data/CabinetData.h"
#include "data/presets/PresetTranslator.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/transport/MidiProcessing.h"
#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"
#include "model/texts/StringHelpers.h"
#include "platform/Clock.h"
#include "platform/RegularFile.h"
#include "updates/tool/device/ZQ3Device.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
const char* const backupCompleteText = "Backup complete.";
const char* const backupCancelledText = "Backup has been cancelled.";
const char* const partialWrittenText = "\nPartial backup file written to disk.";
const char* const timeoutText = "Message timeout: ";

/** Requests of ended sessions that the link still held; freed once it lets go. */
struct HeldBackupRequests
{
    juce::CriticalSection lock;
    std::vector<std::unique_ptr<SysExTransaction>> requests;

    void add (std::unique_ptr<SysExTransaction> request)
    {
        const juce::ScopedLock sl (lock);
        requests.push_back (std::move (request));
    }

    void purge()
    {
        const juce::ScopedLock sl (lock);
        // isQueued is the sign that the link still holds a request, so those still queued stay for
        // a later purge. Sessions purge when they are made, when they are destroyed and at each
        // receiveStep.
        requests.erase (
            std::remove_if (requests.begin(), requests.end(), [] (const auto& r) { return !r->isQueued(); }),
            requests.end());
    }
};

HeldBackupRequests& heldBackupRequests()
{
    // One list for all sessions, so a request can outlive the session that made it.
    static HeldBackupRequests held;
    return held;
}

bool isRealRequest (const juce::MidiMessage& m) { return m.getRawDataSize() > 2 && m.getRawData()[0] == 0xF0; }

/** The replies that carry the dump. A status reply only answered the request: in a file it
    would be sent to the device on a restore, and it belongs in no file of the tool's kinds. */
void appendDumpReplies (const SysExTransaction& request, juce::MemoryBlock& buffer)
{
    for (int i = 0; i < request.getNumReplies(); ++i)
    {
        juce::MidiMessage reply;
        // Slots for which getReply gives nothing are skipped, so the buffer holds whole messages
        // in the order they are stored in the request.
        if (request.getReply (i, reply) && !isSysExFunction (reply, SysExFunction::status))
            buffer.append (reply.getRawData(), static_cast<size_t> (reply.getRawDataSize()));
    }
}

/** How many messages of each dump start a backup file holds. */
struct BackupFileCounts
{
    int presets = 0, cabs = 0, systems = 0;
};

BackupFileCounts countBackupDumps (const juce::MemoryBlock& blob)
{
    BackupFileCounts counts;
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = blob.getSize();
    // The bound keeps bytes[i + 5] inside the block: 6 bytes are tested at i = 0 only. Stepping
    // byte by byte is enough to find each message, because SysEx data bytes stay below 0x80 and
    // cannot look like 0xF0.
    for (size_t i = 0; i + 6 <= size; ++i)
    {
        if (bytes[i] != 0xF0 || !hasMakerHeader (bytes + i, size - i))
            continue;
        switch (bytes[i + 5])
        {
            case 0x77:
                ++counts.presets;
                break;
            case 0x7A:
            case 0x5A:
                ++counts.cabs;
                break;
            case 0x51:
                ++counts.systems;
                break;
            default:
                break;
        }
    }
    return counts;
}

// The first kind found wins, in the order system, preset, cab: one preset with three cabs counts
// as toolFilePreset. Two presets up to numPresets - 1 make a bank, and numPresets or more make all
// banks. With no known dump the result is toolFileNone, which checkWrittenFile refuses.
ToolFileKind kindOfBackupFile (const BackupFileCounts& c)
{
    if (c.systems > 0)
        return toolFileSystem;
    if (c.presets > 0)
        return c.presets == 1                       ? toolFilePreset
               : c.presets >= ZQ3Device::numPresets ? toolFileAllPresetBanks
                                                    : toolFilePresetBank;
    if (c.cabs > 0)
        return c.cabs == 1 ? toolFileCab : toolFileCabBank;
    return toolFileNone;
}
} // namespace

ToolBackupSession::ToolBackupSession (MidiProcessing* linkToUse, cbDevice& deviceToUse, Reporter reporterToUse)
    : link (linkToUse)
    , device (deviceToUse)
    , reporter (std::move (reporterToUse))
{
    heldBackupRequests().purge();
}

ToolBackupSession::~ToolBackupSession()
{
    // The release notice goes first, then the pending update: the other way round, a release in
    // between could queue a new update for a session that is going away.
    dropRequest();
    cancelPendingUpdate();
    heldBackupRequests().purge();
}

void ToolBackupSession::dropRequest()
{
    if (backupRequest == nullptr)
        return;
    // The notice captures this, so it is removed before the request is let go; a late release then
    // cannot wake the session for a request it has given up.
    backupRequest->setReleaseNotice ({});
    if (backupRequest->isQueued())
    {
        // A queued request is cancelled; the one on the wire ends on its own. Either way the
        // link may still touch it, so it lives until the link lets go.
        if (link != nullptr)
            link->cancelTransactions ({backupRequest.get()});
        // Asked again because cancelling may have released the request already. If not, ownership
        // moves to the shared list; on both paths backupRequest ends up null.
        if (backupRequest->isQueued())
        {
            heldBackupRequests().add (std::move (backupRequest));
            return;
        }
    }
    backupRequest.reset();
}

//==============================================================================
bool ToolBackupSession::receiveFolderIsUsable (juce::String& whyNot) const
{
    // The path is tested as text first, since a juce::File should only be built from an absolute
    // path.
    if (receiveFolder.isEmpty() || !juce::File::isAbsolutePath (receiveFolder))
    {
        whyNot = "No folder is chosen for the backup files. Please choose one with Browse.";
        return false;
    }
    if (!juce::File (receiveFolder).isDirectory())
    {
        whyNot = "The folder for the backup files does not exist:\n" + receiveFolder;
        return false;
    }
    return true;
}

// A running backup refuses silently; an unusable folder is also told to the reporter, with true as
// its second argument, where finish passes false.
bool ToolBackupSession::mayBegin() const
{
    juce::String whyNot;
    if (busy)
        return false;
    if (!receiveFolderIsUsable (whyNot))
    {
        if (reporter)
            reporter (whyNot, true);
        return false;
    }
    return true;
}

bool ToolBackupSession::begin()
{
    // Checked before the items are queued, so a refused start leaves the device's queue as it was.
    // beginQueued checks again because it can also be called alone, with a queue that is already
    // filled.
    if (!mayBegin())
        return false;
    device.queueBackupItems();
    return beginQueued();
}

bool ToolBackupSession::beginQueued()
{
    if (!mayBegin())
        return false;
    receiveBuffer.reset();
    retryWait = false;
    tries = 0;
    cancelRequested = false;
    failedFiles.clear();
    writtenFiles.clear();
    keptFiles.clear();
    // The plan is counted before the first request is taken from the device; each accepted request
    // then counts as one step.
    run.start (device.countQueuedBackupRequests());
    requestNextBackupItem();
    // With nothing queued there is no first request: the session stays idle and the result is
    // false, without a call to the reporter.
    busy = backupRequest != nullptr;
    return busy;
}

// Only sets a flag. The request under way may still end well and its data is kept; receiveStep
// then finishes instead of asking for the next item, or drops the wait for a retry.
void ToolBackupSession::cancel()
{
    if (busy)
        cancelRequested = true;
}

//==============================================================================
void ToolBackupSession::requestNextBackupItem()
{
    // retryWait decides between sending the same request again and moving on to the next item, so
    // failAttempt must have set it for a repeat. It is cleared below, before posting, so that the
    // next receiveStep judges the new attempt.
    if (retryWait)
    {
        if (backupRequest != nullptr)
        {
            // Sent again as it was first: a cancel the link asked for on the last attempt, or a
            // count the matcher set from its replies, must not carry over.
            backupRequest->reset (backupRequest->getTimeout());
            backupRequest->clearReplies();
            backupRequest->setExpectedReplyCount (firstExpectedReplies);
        }
    }
    else
    {
        dropRequest();
        // The call also fills in the item's name, description, progress and writeNow, which belong
        // to this request until the next one. A null result means that no items are left.
        backupRequest = device.nextBackupRequest (namePrefix, itemFileName, itemDescription, itemProgress, writeNow);
        if (backupRequest != nullptr)
            firstExpectedReplies = backupRequest->getExpectedReplyCount();
        tries = 0;
        retryWaitStart = 0;
    }
    retryWait = false;

    post();
}

void ToolBackupSession::post()
{
    if (backupRequest == nullptr || !isRealRequest (backupRequest->request) || link == nullptr)
        return;
    // Set before posting, so that a request released at once is still noticed. The notice only
    // triggers the async update, which leaves all work on the session's state to the message
    // thread.
    backupRequest->setReleaseNotice ([this] { triggerAsyncUpdate(); });
    link->postTransaction (backupRequest.get());
}

void ToolBackupSession::handleAsyncUpdate() { receiveStep(); }

void ToolBackupSession::receiveStep()
{
    JUCE_ASSERT_MESSAGE_THREAD
    heldBackupRequests().purge();
    const auto now = Clock::nowMs();

    // The wait comes first because the request still carries the state of its failed attempt;
    // looking at that state again would use up another try.
    if (retryWait)
    {
        if (cancelRequested)
            finish (backupCancelledText, true); // no point waiting to send it again
        else if (std::abs (Clock::elapsed (retryWaitStart, now)) > static_cast<int> (retryWaitMs))
            requestNextBackupItem();
    }
    else if (backupRequest != nullptr)
    {
        switch (backupRequest->getState())
        {
            case SysExTransaction::complete:
            {
                juce::String whyNot;
                // The count must match exactly: one reply too many fails the attempt just as one
                // too few does.
                if (backupRequest->getNumReplies() != backupRequest->getExpectedReplyCount())
                {
                    failAttempt (now, "The reply is incomplete.");
                    break;
                }
                if (!ZQ3Device::checkBackupReplies (*backupRequest, &whyNot))
                {
                    failAttempt (now, whyNot);
                    break;
                }
                // Appended only after both checks, so a failed attempt leaves nothing behind to be
                // doubled by its retry. Items without writeNow pile up: if only the third of three
                // requests sets it, all three go into one file.
                appendDumpReplies (*backupRequest, receiveBuffer);
                run.stepDone();
                if (writeNow)
                {
                    writeNow = false;
                    // The result is not needed here: a failed file is noted in failedFiles and the
                    // run goes on. The buffer is emptied either way, so the next item starts a new
                    // file.
                    writeBackupFile (false);
                }
                // Tested after the append and the write, so an item that arrived whole is kept; if
                // it is still in the buffer, finish writes it to the partial file.
                if (cancelRequested)
                {
                    finish (backupCancelledText, true);
                    break;
                }
                requestNextBackupItem();
                if (backupRequest == nullptr)
                    finish (backupCompleteText, false);
                break;
            }
            case SysExTransaction::timedOut:
                failAttempt (now, "The device did not answer in time.");
                break;
            case SysExTransaction::cancelled:
                // The link stopped: nothing more can be received.
                if (link == nullptr || !link->isProcessing())
                    finish ("Backup stopped: the connection to the device was closed.", true);
                else
                    failAttempt (now, "The link cancelled the request.");
                break;
            // In other states the request is still under way, so an early call changes nothing.
            default:
                break;
        }
    }
    // During a retry wait the request is kept, so the session stays busy; after finish it is gone
    // and this agrees with the false set there.
    busy = backupRequest != nullptr;
}

// An item is sent at most maxRetries + 1 times. With maxRetries at 2, the first two failures raise
// tries to 1 and 2 and start a wait, and the third ends the whole run. The next item starts again
// from 0.
void ToolBackupSession::failAttempt (juce::uint32 now, const juce::String& why)
{
    lastFailure = why;
    if (tries < maxRetries)
    {
        retryWait = true;
        retryWaitStart = now;
        ++tries;
        return;
    }
    finish (timeoutText + itemDescription, true);
}

void ToolBackupSession::finish (juce::String text, bool writePartial)
{
    dropRequest();
    // Written before failedFiles is read below, so that a partial file which fails is listed too.
    // With an empty buffer no file is made.
    if (writePartial && !receiveBuffer.isEmpty())
    {
        if (writeBackupFile (true))
            text += partialWrittenText;
    }
    receiveBuffer.reset();
    if (!failedFiles.isEmpty())
    {
        const auto list = failedFiles.joinIntoString ("\n");
        // A run that reached its end loses the "complete" wording if a file failed; other endings
        // keep their text and get the list added.
        if (text == backupCompleteText)
            text = "The backup ended, but these files failed:\n" + list;
        else
            text += "\n\nThese files failed:\n" + list;
    }
    retryWait = false;
    writeNow = false;
    cancelRequested = false;
    busy = false;
    run.end (text);
    // Called last, when the flags and the buffer are already cleared, so the reporter finds an
    // idle session.
    if (reporter)
        reporter (text, false);
}

//==============================================================================
bool ToolBackupSession::writeBackupFile (bool partial)
{
    // The item's own file name is used if it has one; otherwise a name is made from the dump, and
    // only that one is moved aside for files already there.
    auto file = itemFileName.isNotEmpty() ? juce::File (receiveFolder).getChildFile (itemFileName)
                                          : makeBackupFileName (receiveBuffer, namePrefix);
    if (partial)
    {
        auto name = file.getFileName();
        // The ending is cut in either case of letters, so "Bank.SYX" becomes "Bank-partial.syx".
        if (name.endsWithIgnoreCase (".syx"))
            name = name.dropLastCharacters (4);
        file = file.getSiblingFile (name + "-partial" + ".syx");
    }

    juce::String error;
    const bool written = writeMemoryBlockToFile (error, file.getFullPathName(), receiveBuffer);
    // Has to run before the buffer is reset, because the check compares the file with it. A file
    // that was written but fails is renamed; one that could not be written is only listed.
    const bool ok = written && checkWrittenFile (file, error);
    if (ok)
        writtenFiles.add (file.getFullPathName());
    else if (written)
        failedFiles.add (file.getFileName() + ": " + error + " " + keepAsIncomplete (file));
    else
        failedFiles.add (file.getFileName() + ": " + error);
    receiveBuffer.reset();
    return ok;
}

// What was received is never thrown away: a file that fails its check stays on disk under a
// name that says so, where nothing would take it for a whole backup.
juce::String ToolBackupSession::keepAsIncomplete (const juce::File& file)
{
    auto name = file.getFileNameWithoutExtension() + "-incomplete";
    auto kept = file.getSiblingFile (name + ".syx");
    // A free name is sought first because moveFileTo replaces an existing target. A second failure
    // of "A.syx" is kept as "A-incomplete (2).syx".
    for (int n = 2; kept.exists(); ++n)
        kept = file.getSiblingFile (name + " (" + juce::String (n) + ").syx");
    // If the move fails, the file stays under its first name and is not added to keptFiles.
    if (!file.moveFileTo (kept))
        return "It was kept as it is.";
    keptFiles.add (kept.getFullPathName());
    return "It was kept as " + kept.getFileName() + ".";
}

bool ToolBackupSession::checkWrittenFile (const juce::File& file, juce::String& whyNot) const
{
    juce::MemoryBlock readBack;
    // Never more than what was written, plus one byte to see that it grew.
    if (RegularFile::read (file, readBack, static_cast<juce::int64> (receiveBuffer.getSize()) + 1) !=
        RegularFile::ReadResult::ok)
    {
        whyNot = "The file could not be read back.";
        return false;
    }
    if (readBack != receiveBuffer)
    {
        whyNot = "The file did not read back as it was written.";
        return false;
    }
    // The kind comes from the bytes read back, not from what was requested, and the device then
    // applies the check it uses for files to be sent. Another kind of device cannot do this, so
    // its files are refused here.
    const auto kind = kindOfBackupFile (countBackupDumps (readBack));
    const auto* zq3 = dynamic_cast<const ZQ3Device*> (&device);
    if (kind == toolFileNone || zq3 == nullptr)
    {
        whyNot = "The file holds no preset, cab or system data.";
        return false;
    }
    return zq3->checkFileForSending (readBack, kind, whyNot);
}

juce::File ToolBackupSession::makeBackupFileName (const juce::MemoryBlock& bytes, const juce::String& prefix) const
{
    juce::String name;
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    // More than 5 bytes are needed because b[5] chooses the kind of dump. Only the start of the
    // buffer is looked at, so a bank is named after its first message; another start leaves the
    // name empty.
    if (bytes.getSize() > 5 && b[0] == 0xF0 && b[1] == 0x00 && b[2] == 0x5E && b[3] == 0x21)
    {
        const auto function = b[5];
        if (function == 0x5A || function == 0x7A)
        {
            juce::MemoryBlock words;
            // A cab whose first two bytes are both 0xFF is given no name and so ends up as
            // "Unnamed".
            if (parseCabDump (bytes, words) && words.getSize() >= 2 &&
                !(static_cast<const juce::uint8*> (words.getData())[0] == 0xFF &&
                  static_cast<const juce::uint8*> (words.getData())[1] == 0xFF))
                unpackCabName (words, name);
        }
        else if (function == 0x77)
        {
            PresetTranslator translator;
            if (translator.parsePresetDump (bytes, b[4]))
                name = translator.getPresetName().trim();
        }
    }

    // Characters a file name should not hold (controls, and bytes past 7-bit) become blanks.
    juce::String cleaned;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        cleaned += (c < 0x20 || c >= 0x7F) ? juce::juce_wchar (' ') : c;
    }
    // Characters that are not legal in file names are dropped, so "A/B" becomes "AB". The fallback
    // below catches names with nothing left, or only dots.
    name = juce::File::createLegalFileName (cleaned.trim());
    if (name.isEmpty() || name.containsOnly ("."))
        name = "Unnamed";
    // Added after the fallback and before the search for a free name: with prefix "01-" a nameless
    // dump becomes "01-Unnamed.syx", then "01-Unnamed (2).syx".
    if (prefix.isNotEmpty())
        name = juce::File::createLegalFileName (prefix) + name;
    // A taken name gets " (2)", " (3)" and so on.
    const juce::File folder (receiveFolder);
    auto file = folder.getChildFile (name + ".syx");
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (name + " (" + juce::String (n) + ").syx");
    return file;
}

//==============================================================================
juce::String ToolBackupSession::getProgressText() const
{
    if (!busy)
        return {};
    return "Now receiving: " + itemDescription + (cancelRequested ? " (Cancel pending)" : "");
}

// The first source that applies wins: the run's plan, then the item's own progress, where a
// negative value means it has none, then the replies so far. With 3 of 8 replies the last gives
// 0.375; it is limited to 1 in case more arrive than expected, and a count of 0 or less gives 0
// instead of a division.
double ToolBackupSession::getProgress() const
{
    if (run.hasPlan())
        return run.getFraction();
    if (!busy)
        return 0.0;
    if (itemProgress >= 0.0)
        return itemProgress;
    if (backupRequest == nullptr || backupRequest->getExpectedReplyCount() <= 0)
        return 0.0;
    return juce::jlimit (0.0, 1.0,
                         static_cast<double> (backupRequest->getNumReplies()) /
                             static_cast<double> (backupRequest->getExpectedReplyCount()));
}
