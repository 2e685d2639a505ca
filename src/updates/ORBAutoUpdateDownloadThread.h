#pragma once

#include "platform/web/WebRequest.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

/** Downloads one installer on the "Download Thread" straight into a private temporary
    file in the chosen folder (InstallerWriter), hashing it as it arrives, checks it against
    the feed's sha256 when one was given, unwraps it when the feed marks it encrypted, and
    gives it a free name: an existing file is never replaced. Progress and the cancel flag
    are shared as atomics; the result and the failure reason are read only after the thread
    has ended. Deleting the object cancels the request and waits for the thread to end. */
class ORBAutoUpdateDownloadThread : public juce::Thread
{
public:
    /** Largest installer accepted. */
    static constexpr juce::int64 maxInstallerBytes = juce::int64 (512) << 20;
    /** The whole download, on the program's clock. */
    static constexpr int installerDeadlineMs = 60 * 60 * 1000;

    ORBAutoUpdateDownloadThread (const juce::URL& url, const juce::String& installerPath,
                                 std::atomic<double>* progressTarget, bool wrapped, const juce::String& key,
                                 const juce::String& sha256 = {}, const WebRequest::Options& options = {});
    ~ORBAutoUpdateDownloadThread() override;

    /** Sets the cancel flag and ends the request in flight. */
    void cancel();

    /** The path asked for; after a successful download, the file written (another free
        name when that one was taken meanwhile). */
    juce::String getInstallerPath() const;

    /** After the thread has ended: 0 not written, 1 done, 2 cancelled or refused, 3 cut
        short, not opened or not the expected bytes. */
    int getResult() const noexcept { return result.load(); }
    juce::String getFailureReason() const;
    /** After the thread has ended: unwrapping failed (the owner shows the message). */
    bool didUnwrapFail() const noexcept { return unwrapFailed.load(); }

    static WebRequest::Options requestOptions (WebRequest::Options options);

private:
    void run() override;

    const juce::String address;
    mutable std::mutex pathLock;
    juce::String installerPath;
    std::atomic<double>* const progressTarget;
    const bool wrapped;
    const juce::String key;
    const juce::String sha256;

    WebRequest request;
    std::atomic<bool> cancelFlag{false};
    std::atomic<int> result{0};
    std::atomic<bool> unwrapFailed{false};
    juce::String failureReason;

    JUCE_DECLARE_NON_COPYABLE (ORBAutoUpdateDownloadThread)
};
