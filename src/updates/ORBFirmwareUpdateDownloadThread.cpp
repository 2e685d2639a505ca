/*
 * Runs one web request on a background thread and holds the bytes until they are collected. run()
 * fetches and then settles the result, and the getters answer from that result once the thread has
 * stopped. cancel() can be called from another thread.
 */
#include "updates/ORBFirmwareUpdateDownloadThread.h"

ORBFirmwareUpdateDownloadThread::ORBFirmwareUpdateDownloadThread (const juce::URL& url, std::atomic<double>* progress,
                                                                  const WebRequest::Options& options)
    : juce::Thread ("Download Thread")
    , address (url.toString (true))
    , progressTarget (progress)
    , request (
          [options]
          {
              // The caller's options are kept except for the size cap and total deadline, which
              // are replaced whatever they held.
              auto o = options;
              o.maxBytes = maxFirmwareBytes;
              o.totalDeadlineMs = std::numeric_limits<int>::max();
              return o;
          }())
{
    request.onProgress = [this] (juce::int64 received, juce::int64 expected)
    {
        // 5 of 20 bytes store 0.25; an unknown total stores 1.0.
        if (progressTarget != nullptr)
            progressTarget->store (expected > 0 ? juce::jlimit (0.0, 1.0, double (received) / double (expected)) : 1.0);
    };
}

ORBFirmwareUpdateDownloadThread::~ORBFirmwareUpdateDownloadThread()
{
    // The data and the request belong to the thread until it has ended.
    signalThreadShouldExit();
    cancel();
    stopThread (-1);
}

void ORBFirmwareUpdateDownloadThread::cancel()
{
    // Set first, so that a cancel before run() starts still prevents the fetch.
    cancelFlag = true;
    request.cancel();
}

int ORBFirmwareUpdateDownloadThread::getResult() const { return isThreadRunning() ? int (running) : result.load(); }

bool ORBFirmwareUpdateDownloadThread::getData (juce::MemoryBlock& out) const
{
    if (isThreadRunning() || result.load() != done || data.isEmpty())
        return false;
    out = data;
    return true;
}

void ORBFirmwareUpdateDownloadThread::run()
{
    const bool fetched = !cancelFlag && request.get (address, data);
    // Cancelling wins over a finished fetch.
    if (cancelFlag || request.getFailure() == WebRequest::Failure::cancelled)
        result = cancelled;
    else
        result = fetched && !threadShouldExit() ? done : incomplete;
    if (result != done)
        data.reset();
}
