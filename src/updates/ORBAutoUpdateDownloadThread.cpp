/*
 * Streams one installer to disk, verifies it and gives it its final name. The constructor only
 * prepares the request; run() does the work in a fixed order: open the writer, fetch, check the
 * hash, unwrap if asked, commit. The result starts at 0 and an early return leaves there whichever
 * code fits the failure. cancel() may come from another thread, so it works through an atomic flag
 * and the request, and run() looks at the flag between steps.
 */
#include "updates/ORBAutoUpdateDownloadThread.h"

#include "updates/InstallerFile.h"
#include "updates/InstallerWriter.h"

ORBAutoUpdateDownloadThread::ORBAutoUpdateDownloadThread (const juce::URL& url, const juce::String& path,
                                                          std::atomic<double>* progress, bool isWrapped,
                                                          const juce::String& keyString, const juce::String& sha,
                                                          const WebRequest::Options& options)
    : juce::Thread ("Download Thread")
    , address (url.toString (true))
    , installerPath (path)
    , progressTarget (progress)
    , wrapped (isWrapped)
    , key (keyString)
    , sha256 (sha)
    , request (requestOptions (options))
{
    request.onProgress = [this] (juce::int64 received, juce::int64 expected)
    {
        // With no known length the target gets 1.0; otherwise 300 of 1200 bytes gives 0.25, and
        // extra bytes cannot push it past 1.0.
        if (progressTarget != nullptr)
            progressTarget->store (expected > 0 ? juce::jlimit (0.0, 1.0, double (received) / double (expected)) : 1.0);
    };
}

ORBAutoUpdateDownloadThread::~ORBAutoUpdateDownloadThread()
{
    // The data and the request belong to the thread until it has ended.
    signalThreadShouldExit();
    // The wait below has no time limit, so the request must be ended first or deletion would last
    // as long as the transfer.
    cancel();
    stopThread (-1);
}

WebRequest::Options ORBAutoUpdateDownloadThread::requestOptions (WebRequest::Options options)
{
    options.maxBytes = maxInstallerBytes;
    // A large installer on a slow line may take long, but not for ever.
    options.totalDeadlineMs = installerDeadlineMs;
    return options;
}

void ORBAutoUpdateDownloadThread::cancel()
{
    // Set before the request is cancelled, so run() can see it even when no request is in flight
    // yet.
    cancelFlag = true;
    request.cancel();
}

juce::String ORBAutoUpdateDownloadThread::getFailureReason() const
{
    // The string has no lock; run() writes it, so it is withheld until the thread has ended.
    return isThreadRunning() ? juce::String() : failureReason;
}

juce::String ORBAutoUpdateDownloadThread::getInstallerPath() const
{
    std::lock_guard<std::mutex> lock (pathLock);
    return installerPath;
}

void ORBAutoUpdateDownloadThread::run()
{
    result = 0;
    const juce::File target (getInstallerPath());
    InstallerWriter writer (target.getParentDirectory(), target.getFileName());
    if (!writer.open (failureReason))
        return;

    // The installer goes to disk as it arrives; only a piece at a time is in memory.
    request.onBody = [&writer] (const void* piece, size_t size) { return writer.append (piece, size); };
    juce::MemoryBlock unused;
    const bool fetched = !cancelFlag && request.get (address, unused);

    // Tested first, because a cancelled fetch also counts as not fetched and would otherwise end
    // as 3.
    if (cancelFlag || request.getFailure() == WebRequest::Failure::cancelled)
    {
        failureReason = "Update canceled.";
        result = 2;
        return;
    }
    if (request.getFailure() == WebRequest::Failure::notStored)
    {
        failureReason = writer.getFailureReason();
        return;
    }
    if (!fetched || threadShouldExit())
    {
        failureReason = request.getFailureReason();
        result = 3;
        return;
    }
    // The hash covers the bytes as received, so it must be compared before unwrapping.
    if (!InstallerFile::matchesSha256Hex (writer.finishHash(), sha256))
    {
        failureReason = "The downloaded installer does not match the feed's checksum.";
        result = 3;
        return;
    }
    // A reason from the writer leaves the result at 0; without one, the unwrapping itself failed
    // and is flagged for the owner.
    if (wrapped && !writer.unwrap (key))
    {
        if (writer.getFailureReason().isNotEmpty())
        {
            failureReason = writer.getFailureReason();
            return;
        }
        unwrapFailed = true;
        failureReason = "An error was encountered while processing the installer.";
        result = 2;
        return;
    }
    // The last look at the flag: a cancel after this point no longer stops the commit.
    if (cancelFlag)
    {
        result = 2;
        return;
    }
    if (!writer.commit())
    {
        failureReason = writer.getFailureReason();
        return;
    }
    {
        std::lock_guard<std::mutex> lock (pathLock);
        installerPath = writer.getWrittenFile().getFullPathName();
    }
    result = 1;
}
