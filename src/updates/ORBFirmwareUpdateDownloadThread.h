#pragma once

#include "platform/web/WebRequest.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** Downloads one firmware file into memory on the "Download Thread"; nothing is written
    to disk. Progress and the cancel flag are shared as atomics; the result and the bytes
    are read only after the thread has ended. Deleting the object cancels the request and
    waits for the thread to end before the data goes. */
class ORBFirmwareUpdateDownloadThread : public juce::Thread
{
public:
    /** Largest firmware accepted. */
    static constexpr juce::int64 maxFirmwareBytes = juce::int64 (64) << 20;

    enum Result
    {
        running = 0,
        done = 1,
        cancelled = 2,
        incomplete = 3
    };

    ORBFirmwareUpdateDownloadThread (const juce::URL& url, std::atomic<double>* progressTarget,
                                     const WebRequest::Options& options = {});
    ~ORBFirmwareUpdateDownloadThread() override;

    void cancel();

    /** After the thread has ended: the result (running while it runs). */
    int getResult() const;

    /** After the thread has ended with done: the bytes; false otherwise. */
    bool getData (juce::MemoryBlock& out) const;

private:
    void run() override;

    const juce::String address;
    std::atomic<double>* const progressTarget;
    WebRequest request;
    juce::MemoryBlock data;
    std::atomic<bool> cancelFlag{false};
    std::atomic<int> result{running};

    JUCE_DECLARE_NON_COPYABLE (ORBFirmwareUpdateDownloadThread)
};
