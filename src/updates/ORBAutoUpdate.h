#pragma once

#include "platform/web/AsyncWebRequest.h"
#include "platform/web/WebRequest.h"
#include "updates/AutoUpdateInfo.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ORBAutoUpdateDownloadThread;

/** The software-update check and the installer download, without windows: reads the
    feed, holds the last AutoUpdateInfo, keeps the update settings, and runs one installer
    download at a time, watched every second on the message thread. When a download ends,
    the result code is stored under the object's lock and a change message is sent.
    A downloaded installer is written to disk and never started. */
class ORBAutoUpdate : public juce::ChangeBroadcaster, private juce::Timer
{
public:
    /** Products with a feed of their own; any other code has none. */
    struct Product
    {
        int code;
        const char* folder;
        const char* file;
    };

    /** Download results, as the thread reports them. */
    enum DownloadResult
    {
        downloadFailedToWrite = 0,
        downloadDone = 1,
        downloadCancelled = 2,
        downloadIncomplete = 3
    };

    static constexpr int watchIntervalMs = 1000;

    /** For the check thread: running version 0.0.0, no key. */
    ORBAutoUpdate (int productCode, juce::PropertySet* settings, const WebRequest::Options& options = {});
    ORBAutoUpdate (int productCode, juce::uint32 major, juce::uint32 minor, juce::uint32 revision,
                   juce::PropertySet* settings, const juce::String& installerKey,
                   const WebRequest::Options& options = {});
    ~ORBAutoUpdate() override;

    /** The product's feed file, or nullptr when the code has none. */
    static const Product* findProduct (int productCode);

    /** The feed address: base + "/rss/" + segment + "/" + folder + "/" + file. False (and
        nothing requested) when the product has no feed or the service is not set up. */
    virtual bool buildFeedUrl (juce::URL& out);

    /** The name of the product's folder on the service, shown in the end-of-life text. */
    virtual juce::String getProductFolderName() const;

    /** Reads the feed into `info`, blocking: for worker threads only (the request refuses
        the message thread). `urlKey` names the installer attribute of URL; empty picks this
        system's ("linux" with "linuxExtension" here). False when nothing was read: no feed,
        unreachable, not XML; getReadFailure says why. */
    bool parseUpdateFeed (const juce::String& urlKey, AutoUpdateInfo& info);

    /** The feed at `address` and the notes it names, read with `request` (on a worker).
        False, with `failure` set, when nothing was read. */
    static bool readFeedWith (WebRequest& request, const juce::String& address, const juce::String& urlKey,
                              AutoUpdateInfo& info, juce::String& failure);

    /** Reads the feed into the object's own info on a worker and calls `onDone` (read or
        not) on the message thread; the window never waits. A read running is superseded;
        cancelRequests or the object's end drops it. Message thread. */
    void readFeedAsync (const juce::String& urlKey, std::function<void (bool read)> onDone);
    /** A read of readFeedAsync runs. */
    bool isReadingFeed() const noexcept { return feedRead.isBusy(); }

    /** Fetches the notes at an address the feed names, with the text for an empty one. */
    using NotesReader = std::function<juce::String (const juce::String& url, const juce::String& fallback)>;

    /** Reads a fetched feed document. `urlKey` as for parseUpdateFeed. */
    static AutoUpdateInfo readUpdateFeed (const juce::XmlElement& feed, const juce::String& urlKey,
                                          const NotesReader& readNotes);

    /** Reads the feed into the object's own info; true when it was read. */
    bool readFeed (const juce::String& urlKey);

    const AutoUpdateInfo& getInfo() const noexcept { return info; }
    int getProductCode() const noexcept { return productCode; }
    UpdateVersion getRunningVersion() const noexcept { return running; }
    juce::String getReadFailure() const;

    /** Ends a feed or notes request in flight (from any thread; a read of readFeedAsync
        only from the message thread, and its answer is dropped); later blocking requests
        of this object are refused. */
    void cancelRequests();

    //==============================================================================
    juce::String getInstallerFolder() const { return installerFolder; }
    bool getSkipCheck() const noexcept { return skipCheck; }
    void setInstallerFolder (const juce::String& path);
    void storeSkipCheck (bool skip);

    /** Asks for the folder through UiServices, then starts the download there. False when
        the choice is cancelled or the download cannot start. */
    bool startInstallerDownload();
    bool startInstallerDownload (const AutoUpdateInfo& update, const juce::String& key);

    /** Starts the download into `folder` (the folder choice already made). False, with
        getDownloadFailure set, when the URL gives no usable file name or none was offered
        for this system. */
    bool startInstallerDownloadInto (const juce::File& folder, const AutoUpdateInfo& update, const juce::String& key);

    /** Sets the download's cancel flag; the result becomes 2. */
    void cancelDownload();

    /** The path the current download writes, or empty. */
    juce::String getInstallerPath() const;
    double getProgress() const noexcept { return progress.load(); }
    bool isDownloading() const;

    /** The last result stored when a download ended (message thread), -1 before. */
    int getDownloadResult() const;
    /** Why the last download or its start failed, for the host to show. */
    juce::String getDownloadFailure() const;

    /** The watch, callable directly: when the thread has ended, stores its result, sends
        the change message, and shows the unwrapping failure through UiServices. */
    void pollDownload();

    /** Texts shown to the user. */
    static constexpr const char* unwrapFailedText = "An error was encountered while processing the installer.";
    static constexpr const char* noReleaseNotesText = "No release notes available.";
    static constexpr const char* noNotesText = "No notes available.";

protected:
    /** The feed address for a product folder and file, under the configured service. */
    bool buildFeedUrlFor (const juce::String& folder, const juce::String& file, juce::URL& out) const;

    const int productCode;

private:
    void loadSettings();
    void timerCallback() override;
    void setDownloadResult (int result, const juce::String& failure);
    void setReadFailure (const juce::String& reason);
    juce::String feedAddressOrFailure (juce::String& failure);

    UpdateVersion running;
    AutoUpdateInfo info;
    juce::PropertySet* settings;
    juce::String installerFolder;
    bool skipCheck = false;
    juce::String installerKey;

    const WebRequest::Options requestOptions;
    WebRequest request;
    mutable std::mutex failureLock;
    juce::String readFailure;

    std::atomic<double> progress{0.0};
    mutable std::mutex resultLock;
    int downloadResult = -1;
    juce::String downloadFailure;
    std::unique_ptr<ORBAutoUpdateDownloadThread> downloadThread;
    AsyncWebRequest feedRead; // last: its answers touch the members above

    JUCE_DECLARE_NON_COPYABLE (ORBAutoUpdate)
};
