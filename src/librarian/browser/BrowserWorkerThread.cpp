/*
 * Walks folders and single files on its own thread and collects a BrowserEntry for each usable
 * item found. run() copies the settings into one Options value, then sends each candidate to
 * scanPath, which lets BrowserFileDecision judge the content and passes the results to addEntry.
 * Entries and progress text have separate locks so that another thread can poll them or take them
 * during a walk. Settings belong before the start: run() holds foldersLock to its end, so a
 * setFolders call made meanwhile would block until the walk is over.
 */
#include "librarian/browser/BrowserWorkerThread.h"

#include "data/cabinets/IrConverter.h"
#include "data/presets/PresetTranslator.h"
#include "platform/RegularFile.h"

BrowserWorkerThread::BrowserWorkerThread()
    : juce::Thread ("BrowserWorkerThread")
    , translator (std::make_unique<PresetTranslator>())
{
}

BrowserWorkerThread::~BrowserWorkerThread()
{
    // Never killed: the walk checks the flag before every file and each file is bounded.
    signalThreadShouldExit();
    // -1 waits without a time limit. The wait belongs in this destructor because run() uses
    // members of this class, which are destroyed before the juce::Thread base.
    waitForThreadToExit (-1);
}

void BrowserWorkerThread::setScanMode (int newMode)
{
    const juce::ScopedLock sl (modeLock);
    mode = newMode;
}

void BrowserWorkerThread::setVersionInfo (const FirmwareVersionInfo& info)
{
    const juce::ScopedLock sl (versionLock);
    versionInfo = info;
}

void BrowserWorkerThread::setFolders (const juce::StringArray& newFolders, bool shouldRecurse, bool withBankFiles)
{
    const juce::ScopedLock sl (foldersLock);
    folders = newFolders;
    recursive = shouldRecurse;
    bankFiles = withBankFiles;
}

void BrowserWorkerThread::setWavImportFormat (int format)
{
    const juce::ScopedLock sl (formatLock);
    wavImportFormat = format;
}

int BrowserWorkerThread::getNumEntries() const
{
    const juce::ScopedLock sl (entriesLock);
    return entries.size();
}

void BrowserWorkerThread::takeEntries (juce::OwnedArray<BrowserEntry>& destination)
{
    {
        const juce::ScopedLock sl (entriesLock);
        // Ownership moves by copying the pointers and then emptying the array with false, which
        // deletes nothing. Deleting here would leave the destination with dangling pointers.
        for (int i = 0; i < entries.size(); ++i)
            destination.add (entries.getUnchecked (i));
        entries.clearQuick (false);
    }
    const juce::ScopedLock sl (progressLock);
    progressText.clear();
}

juce::String BrowserWorkerThread::getCurrentFile() const
{
    const juce::ScopedLock sl (progressLock);
    return progressText;
}

void BrowserWorkerThread::clearEntries()
{
    const juce::ScopedLock sl (entriesLock);
    // Unlike the hand-over in takeEntries, this deletes the entries.
    entries.clear();
}

void BrowserWorkerThread::addEntry (const juce::File& file, BrowserFileDecision::Found&& found)
{
    const juce::ScopedLock sl (entriesLock);
    auto* entry = entries.add (new BrowserEntry());
    entry->path = file.getFullPathName();
    entry->name = found.name;
    entry->kind = found.kind;
    entry->data = std::move (found.data);
    // The counter is guarded by entriesLock and is not reset between walks, so entries of a later
    // walk do not reuse the ids of an earlier one.
    entry->id = nextEntryId++;

    // This is taken while entriesLock is held. takeEntries releases entriesLock before it takes
    // progressLock, so the two locks are never requested in opposite orders.
    const juce::ScopedLock pl (progressLock);
    progressText = file.getFileName();
}

void BrowserWorkerThread::scanPath (const juce::File& file, const BrowserFileDecision::Options& options)
{
    // A named pipe or a device would block the open (and the scan with it): never opened.
    if (!RegularFile::isRegular (file))
    {
        // A skipped file still calls the hook, so the hook runs once for every path given to
        // scanPath.
        ++skipped;
        if (fileScannedHook)
            fileScannedHook();
        return;
    }

    const auto extension = BrowserFileDecision::extensionOf (file.getFileName());
    std::vector<BrowserFileDecision::Found> found;
    // The extension and mode choose the route: read the whole file into memory, open it as a
    // size-limited WAV stream, or leave found empty so that nothing is added.
    if (BrowserFileDecision::readsWholeFile (extension, options.mode))
    {
        juce::MemoryBlock bytes;
        if (BrowserFileDecision::readWholeFile (file, bytes))
            BrowserFileDecision::decide (bytes, extension, options, *translator, found);
    }
    else if (BrowserFileDecision::readsWavFile (extension, options.mode))
    {
        if (auto stream = RegularFile::openStream (file, IrConverter::maxWavFileBytes))
            BrowserFileDecision::decideWav (std::move (stream), file.getFileName(), options, found);
    }

    // One file can give several entries; they share the path but each gets its own id.
    for (auto& f : found)
        addEntry (file, std::move (f));

    if (fileScannedHook)
        fileScannedHook();
}

void BrowserWorkerThread::run()
{
    const juce::ScopedLock sl (foldersLock);
    // Only the skip count starts afresh. Entries not yet taken stay, and new ones are added after
    // them.
    skipped = 0;

    // Each setting is copied once under its lock, so the whole walk uses the same values even if a
    // setter is called meanwhile.
    BrowserFileDecision::Options options;
    {
        const juce::ScopedLock vl (versionLock);
        options.deviceModel = versionInfo.modelId;
    }
    {
        const juce::ScopedLock ml (modeLock);
        options.mode = mode;
    }
    {
        const juce::ScopedLock fl (formatLock);
        options.wavImportFormat = wavImportFormat;
    }
    options.bankFiles = bankFiles;

    const auto pattern = BrowserFileDecision::filePatternForMode (options.mode);
    for (const auto& path : folders)
    {
        if (threadShouldExit())
            break;
        // juce::File expects an absolute path, so empty and relative ones are passed over.
        if (path.isEmpty() || !juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);
        if (file.isDirectory())
        {
            // An empty pattern rules out folders in this mode, but files named directly are still
            // scanned.
            if (pattern.isEmpty())
                continue;
            // A link back to a folder above would otherwise be walked for ever.
            for (const auto& child : juce::RangedDirectoryIterator (file, recursive, pattern, juce::File::findFiles,
                                                                    juce::File::FollowSymlinks::noCycles))
            {
                // This leaves only the inner loop; the check at the top of the outer loop then
                // ends the walk.
                if (threadShouldExit())
                    break;
                scanPath (child.getFile(), options);
            }
        }
        else if (file.existsAsFile())
        {
            scanPath (file, options);
        }
    }
}
