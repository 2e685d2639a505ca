#include "updates/ORBAutoUpdateDownloadThread.h"

#include "updates/InstallerFile.h"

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
        if (progressTarget != nullptr)
            progressTarget->store (expected > 0 ? juce::jlimit (0.0, 1.0, double (received) / double (expected)) : 1.0);
    };
}

ORBAutoUpdateDownloadThread::~ORBAutoUpdateDownloadThread()
{
    // The data and the request belong to the thread until it has ended.
    signalThreadShouldExit();
    cancel();
    stopThread (-1);
}

WebRequest::Options ORBAutoUpdateDownloadThread::requestOptions (WebRequest::Options options)
{
    options.maxBytes = maxInstallerBytes;
    // A large installer on a slow line may take long; the stall time-out still applies.
    options.totalDeadlineMs = std::numeric_limits<int>::max();
    return options;
}

void ORBAutoUpdateDownloadThread::cancel()
{
    cancelFlag = true;
    request.cancel();
}

juce::String ORBAutoUpdateDownloadThread::getFailureReason() const
{
    return isThreadRunning() ? juce::String() : failureReason;
}

void ORBAutoUpdateDownloadThread::run()
{
    result = 0;
    const bool fetched = !cancelFlag && request.get (address, data);

    if (cancelFlag || request.getFailure() == WebRequest::Failure::cancelled)
    {
        failureReason = "Update canceled.";
        result = 2;
        return;
    }
    if (!fetched || threadShouldExit())
    {
        failureReason = request.getFailureReason();
        result = 3;
        return;
    }
    if (!InstallerFile::matchesSha256 (data, sha256))
    {
        failureReason = "The downloaded installer does not match the feed's checksum.";
        result = 3;
        return;
    }
    if (wrapped && !unwrapInstaller (key, data))
    {
        unwrapFailed = true;
        failureReason = "An error was encountered while processing the installer.";
        result = 2;
        return;
    }
    if (cancelFlag)
    {
        result = 2;
        return;
    }
    result = writeInstallerFile (installerPath, data, failureReason) ? 1 : 0;
}
