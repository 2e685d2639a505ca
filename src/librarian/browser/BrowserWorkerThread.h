#pragma once

#include "librarian/browser/BrowserFileDecision.h"
#include "link/messages/DeviceInfoMessages.h"

#include <atomic>
#include <functional>
#include <memory>

class PresetTranslator;

/** The browser's scan worker: walks the folders (or single files) it is given, asks the
    per-file decision about each candidate and keeps one entry per usable file or dump.
    The scan dialog sets it up while it is not running, starts it, polls the count and the
    progress text and takes the entries once it has ended. It shows nothing itself.

    Asked to exit it finishes the current file and ends, keeping what it found. It is never
    killed: the destructor waits for the thread to end, so no lock is left held. */
class BrowserWorkerThread : public juce::Thread
{
public:
    BrowserWorkerThread();
    ~BrowserWorkerThread() override;

    //==============================================================================
    // Message thread, while the thread is not running.
    void setScanMode (int mode);
    void setVersionInfo (const FirmwareVersionInfo& info);
    void setFolders (const juce::StringArray& folders, bool recursive, bool bankFiles);
    void setWavImportFormat (int format);

    /** Called on the worker thread after each file; tests use it to stop a walk at a
        known place. */
    void setFileScannedHook (std::function<void()> hook) { fileScannedHook = std::move (hook); }

    //==============================================================================
    // Any thread.
    int getNumEntries() const;
    /** Appends every entry found and not yet taken (ownership passes), then empties the
        progress text. */
    void takeEntries (juce::OwnedArray<BrowserEntry>& destination);
    juce::String getCurrentFile() const;
    void clearEntries();
    /** Files of the last walk that were not regular files (named pipes, devices, sockets) and
        so were never opened. */
    int getNumSkipped() const noexcept { return skipped.load(); }

    void run() override;

private:
    void scanPath (const juce::File& file, const BrowserFileDecision::Options& options);
    void addEntry (const juce::File& file, BrowserFileDecision::Found&& found);

    juce::OwnedArray<BrowserEntry> entries;
    juce::int32 nextEntryId = 0;
    mutable juce::CriticalSection entriesLock;

    FirmwareVersionInfo versionInfo;
    mutable juce::CriticalSection versionLock;

    int mode = browserModePresets;
    mutable juce::CriticalSection modeLock;

    juce::StringArray folders;
    bool recursive = true;
    bool bankFiles = true;
    juce::CriticalSection foldersLock;

    juce::String progressText;
    mutable juce::CriticalSection progressLock;

    int wavImportFormat = 3;
    mutable juce::CriticalSection formatLock;

    std::atomic<int> skipped{0};

    std::unique_ptr<PresetTranslator> translator; // this thread's own
    std::function<void()> fileScannedHook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserWorkerThread)
};
