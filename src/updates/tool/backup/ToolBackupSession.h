#pragma once

#include "updates/tool/backup/ToolRunProgress.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class MidiProcessing;
class SysExTransaction;
class cbDevice;

/** The backup tool's Receive Mode: takes the device description's queued backup items one
    request at a time, posts each to the link, collects the replies, writes them into files in
    the receive folder, retries a failed request and reports the end. The tool window owns it
    and drives it from its tick; everything runs on the message thread.

    Every file is written atomically, read back, compared and checked as whole dumps of its
    kind; a file that fails is kept with "-incomplete" in its name and named at the end, and
    "Backup complete." is shown only when every file passed. */
class ToolBackupSession : private juce::AsyncUpdater
{
public:
    /** Shows a text to the user: the end of a backup (an information box) or, with `warning`,
        a refusal or a file that could not be written. */
    using Reporter = std::function<void (const juce::String& text, bool warning)>;

    ToolBackupSession (MidiProcessing* link, cbDevice& device, Reporter reporter);
    /** Cancels a request still queued on the link; one the link still holds is freed only once
        it lets go. */
    ~ToolBackupSession();

    /** RCV_DIR: where the files go. It must be an existing folder given by an absolute path. */
    void setReceiveFolder (const juce::String& folder) { receiveFolder = folder; }
    const juce::String& getReceiveFolder() const noexcept { return receiveFolder; }

    /** Starts a backup of the items the device description queues (`cbDevice::queueBackupItems`,
        from its backup panel) and posts the first request. False, with a warning reported, when
        the receive folder is not usable or a backup runs; false without a report when nothing
        was queued. */
    bool begin();
    /** The same for items the caller has already queued on the description. */
    bool beginQueued();

    /** Cancel: the current request ends the backup when it completes; a retry wait ends at once. */
    void cancel();

    /** One step of the backup; the window calls it on every tick while the link is connected,
        and it runs at once whenever the link lets go of the request. */
    void receiveStep();

    /** A request exists or waits to be retried. */
    bool isBusy() const noexcept { return busy; }
    bool isCancelRequested() const noexcept { return cancelRequested; }
    /** A request failed and waits to be sent again; how often it was retried so far. */
    bool isWaitingToRetry() const noexcept { return retryWait; }
    int getRetries() const noexcept { return tries; }

    /** "Now receiving: " and the item while busy, with " (Cancel pending)" once cancelled;
        empty when idle. */
    juce::String getProgressText() const;
    /** Requests answered over requests planned for the whole backup, 0 to 1; it stays at its
        last value once the backup has ended (full after a complete one). Without a plan from
        the description: the item's share, or the current request's share of its replies. */
    double getProgress() const;
    int getRequestsPlanned() const noexcept { return run.getPlanned(); }
    int getRequestsDone() const noexcept { return run.getDone(); }
    /** The first line of the text the last backup ended with; empty before any end and from
        the next start on. */
    const juce::String& getOutcome() const noexcept { return run.getOutcome(); }
    /** The last backup's end has been seen: outcome and bar start afresh. */
    void clearOutcome() { run.clear(); }

    /** The path a buffer without an item file name is written to: the preset's or cab's name
        from the bytes (else "Unnamed"), made a legal file name, after the prefix, with ".syx",
        as a child of the receive folder that does not exist yet. */
    juce::File makeBackupFileName (const juce::MemoryBlock& bytes, const juce::String& prefix) const;

    /** Files that failed in this backup, each with why. */
    const juce::StringArray& getFailedFiles() const noexcept { return failedFiles; }
    /** Files written and checked in this backup. */
    const juce::StringArray& getWrittenFiles() const noexcept { return writtenFiles; }
    /** Files of this backup that failed their check, kept under their "-incomplete" names. */
    const juce::StringArray& getIncompleteFiles() const noexcept { return keptFiles; }

    static constexpr juce::uint32 retryWaitMs = 1500;
    static constexpr int maxRetries = 3;

private:
    /** The link let go of the request: the step runs at once, not at the next tick. */
    void handleAsyncUpdate() override;
    void post();
    void requestNextBackupItem();
    /** Writes the receive buffer and checks the file; false when it failed (named at the end). */
    bool writeBackupFile (bool partial);
    /** Ends the backup: the text, a partial file when bytes were received, the failed files. */
    void finish (juce::String text, bool writePartial);
    void failAttempt (juce::uint32 now, const juce::String& why);
    void dropRequest();
    bool checkWrittenFile (const juce::File& file, juce::String& whyNot) const;
    /** Renames a file that failed its check to its "-incomplete" name; says where it is. */
    juce::String keepAsIncomplete (const juce::File& file);
    bool receiveFolderIsUsable (juce::String& whyNot) const;
    /** Not busy and the receive folder usable; otherwise says why through the reporter. */
    bool mayBegin() const;

    MidiProcessing* const link;
    cbDevice& device;
    Reporter reporter;
    juce::String receiveFolder;

    std::unique_ptr<SysExTransaction> backupRequest;
    int firstExpectedReplies = 1;
    juce::String itemFileName;
    juce::String namePrefix;
    juce::MemoryBlock receiveBuffer;
    bool writeNow = false;
    bool retryWait = false;
    int tries = 0;
    juce::uint32 retryWaitStart = 0;
    juce::String itemDescription;
    double itemProgress = -1.0;
    bool cancelRequested = false;
    bool busy = false;
    juce::String lastFailure;
    ToolRunProgress run;

    juce::StringArray failedFiles, writtenFiles, keptFiles;

    JUCE_DECLARE_NON_COPYABLE (ToolBackupSession)
};
