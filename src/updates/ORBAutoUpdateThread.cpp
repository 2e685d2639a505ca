/*
 * Reads the update feed once in the background and keeps a single code for the owner. start()
 * stores the inputs without a lock, which works because it refuses while run() may be reading
 * them. The updater lives only inside run(); updaterLock guards the borrowed pointer through which
 * cancel() reaches it.
 */
#include "updates/ORBAutoUpdateThread.h"

#include "updates/ORBAutoUpdate.h"

ORBAutoUpdateThread::ORBAutoUpdateThread (const WebRequest::Options& options)
    : juce::Thread ("ORBAutoUpdateThread")
    , requestOptions (options)
{
}

ORBAutoUpdateThread::~ORBAutoUpdateThread()
{
    cancel();
    stopThread (-1);
}

bool ORBAutoUpdateThread::start (int product, juce::PropertySet* settingsFile, const UpdateVersion& runningVersion,
                                 const UpdateVersion& device, const juce::String& key)
{
    if (isThreadRunning())
        return false;
    productCode = product;
    settings = settingsFile;
    running = runningVersion;
    deviceFirmware = device;
    urlKey = key;
    result = UpdateCheckResult::none;
    {
        std::lock_guard<std::mutex> lock (updaterLock);
        cancelled = false;
    }
    startThread();
    return true;
}

bool ORBAutoUpdateThread::getResult (int& code) const
{
    if (isThreadRunning())
        return false;
    code = result.load();
    return true;
}

void ORBAutoUpdateThread::cancel()
{
    std::lock_guard<std::mutex> lock (updaterLock);
    cancelled = true;
    if (currentUpdater != nullptr)
        currentUpdater->cancelRequests();
}

std::unique_ptr<ORBAutoUpdate> ORBAutoUpdateThread::createUpdater (int product, juce::PropertySet* settingsFile)
{
    return std::make_unique<ORBAutoUpdate> (product, settingsFile, requestOptions);
}

void ORBAutoUpdateThread::run()
{
    auto updater = createUpdater (productCode, settings);
    if (updater == nullptr)
        return;
    {
        // Flag and pointer share one lock, so a cancel is either seen here or finds the updater to
        // stop.
        std::lock_guard<std::mutex> lock (updaterLock);
        if (cancelled)
            return;
        currentUpdater = updater.get();
    }

    AutoUpdateInfo info;
    if (updater->parseUpdateFeed (urlKey, info))
        result = compareUpdateVersions (info, running, deviceFirmware);

    // The pointer is cleared before the updater is destroyed on return; otherwise cancel() could
    // call into a deleted object.
    std::lock_guard<std::mutex> lock (updaterLock);
    currentUpdater = nullptr;
}
