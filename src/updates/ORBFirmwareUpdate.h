#pragma once

#include "platform/web/AsyncWebRequest.h"
#include "platform/web/WebRequest.h"
#include "updates/FirmwareUpdateInfo.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ORBFirmwareUpdateDownloadThread;

/** The firmware-update check and download, without windows: reads the firmware feed for
    one device model, decides whether its entry is newer than the device's firmware, and
    downloads a compatible entry into memory, watched every second on the message thread.
    When a download ends, the result is stored under the object's lock and a change
    message is sent. */
class ORBFirmwareUpdate : public juce::ChangeBroadcaster, private juce::Timer
{
public:
    /** Results of checkForUpdate. */
    enum CheckResult
    {
        noNewerFirmware = 0,
        newerCompatible = 1,
        endOfLife = 2,
        newerNotCompatible = 3
    };

    /** What the end-of-life notice shows. */
    struct EndOfLifeNotice
    {
        juce::String infoText;
        juce::String notes;
    };

    static constexpr int watchIntervalMs = 1000;
    static constexpr const char* feedPath = "/rss/firmware/firmware.xml";
    static constexpr const char* noReleaseNotesText = "No release notes available.";
    static constexpr const char* noNotesText = "No notes available.";
    static constexpr const char* finalVersionText = " is the final firmware version. No future updates are planned.";

    ORBFirmwareUpdate (juce::uint8 modelId, juce::uint32 firmwareMajor, juce::uint32 firmwareMinor,
                       const juce::String& currentVersionText, juce::PropertySet* settings,
                       const WebRequest::Options& options = {});
    ~ORBFirmwareUpdate() override;

    /** The feed address, or empty when the update service is not set up. */
    juce::String getFeedAddress() const;

    /** Reads the feed's entry for `modelId`, blocking: for worker threads only (the request
        refuses the message thread). False when nothing was read. */
    bool parseFirmwareFeed (juce::uint16 modelId, FirmwareUpdateInfo& entry);

    /** The feed at `address` and the notes its entry for `modelId` names, read with
        `request` (on a worker). False when there is no entry; `failure` is set when the
        feed could not be read at all. */
    static bool readFeedWith (WebRequest& request, const juce::String& address, juce::uint16 modelId,
                              FirmwareUpdateInfo& entry, juce::String& failure);

    using NotesReader = std::function<juce::String (const juce::String& url, const juce::String& fallback)>;

    /** Reads a fetched feed document's entry for `modelId` into `entry`; false when the
        feed has none. */
    static bool readFirmwareFeed (const juce::XmlElement& feed, juce::uint16 modelId, FirmwareUpdateInfo& entry,
                                  const NotesReader& readNotes);

    /** See CheckResult, blocking: for worker threads and checks without windows. `out`,
        when given, receives the entry whenever the feed gave one. */
    int checkForUpdate (FirmwareUpdateInfo* out);

    /** The check without waiting: the feed is read on a worker, then the result is decided
        (an end-of-life notice shown) on the message thread and handed to `onResult`, with
        the entry in getInfo(). `onRead`, when given, is called first, as soon as the read
        has ended (before a notice shows). A check running is superseded; cancelCheck or
        the object's end drops it. Message thread. */
    void checkForUpdateAsync (std::function<void (int result)> onResult, std::function<void()> onRead = {});
    bool isChecking() const noexcept { return feedRead.isBusy(); }
    void cancelCheck();

    bool isNewerFirmware (const FirmwareUpdateInfo& entry) const;
    void getNewVersionText (juce::String& text, int& major, int& revision) const;
    EndOfLifeNotice getEndOfLifeNotice() const;

    /** The last check found the line ended without a newer firmware. */
    bool wasEndOfLifeNoticeDue() const noexcept { return endOfLifeNoticeDue; }

    /** Starts downloading the entry into memory. Refused (false, nothing fetched) for an
        entry without the compatibility flag or without an address. */
    bool startDownload (const FirmwareUpdateInfo& entry);
    bool startDownload() { return startDownload (info); }
    /** Ends the download at once with the result "cancelled"; its thread stops on its own. */
    void cancelDownload();
    /** Until the download has a result. */
    bool isDownloading() const;
    double getProgress() const noexcept { return progress.load(); }

    /** The downloaded bytes, exactly; false when there is no finished download. */
    bool getDownloadedData (juce::MemoryBlock& out) const;

    /** The result stored when the download ended (message thread), -1 before. */
    int getDownloadResult() const;

    /** The watch, callable directly. */
    void pollDownload();

    const FirmwareUpdateInfo& getInfo() const noexcept { return info; }
    bool isBeta() const noexcept { return beta; }
    juce::uint32 getDeviceMajor() const noexcept { return deviceMajor; }
    bool getSkipCheck() const noexcept { return skipCheck; }
    juce::String getFirmwareFolder() const { return firmwareFolder; }
    /** Why the last feed read failed (no service, unreachable, not XML); empty when the
        feed was read, also when it has no entry for the model. */
    juce::String getReadFailure() const;
    /** The maker's support page, or empty when none is set (its link is then hidden). */
    juce::String getSupportAddress() const;

    void cancelRequests() { request.cancel(); }

protected:
    /** Where a window shows the end-of-life notice; true when it was accepted. Without
        windows nothing is shown. */
    virtual bool showUpdateInfo (const EndOfLifeNotice&) { return false; }

private:
    void loadSettings();
    void timerCallback() override;
    void setReadFailure (const juce::String& reason);
    /** The check's decision on what the feed gave (read: an entry for the model). */
    int decide (bool read, const FirmwareUpdateInfo& entry, FirmwareUpdateInfo* out);

    const juce::uint8 modelId;
    juce::uint32 deviceMajor;
    const juce::uint32 deviceMinor;
    const juce::String currentVersionText;
    bool beta = false;
    juce::PropertySet* settings;
    juce::String firmwareFolder;
    bool skipCheck = false;
    bool endOfLifeNoticeDue = false;

    FirmwareUpdateInfo info;
    const WebRequest::Options requestOptions;
    WebRequest request;
    mutable std::mutex failureLock;
    juce::String readFailure;

    std::atomic<double> progress{0.0};
    mutable std::mutex resultLock;
    int downloadResult = -1;
    std::unique_ptr<ORBFirmwareUpdateDownloadThread> downloadThread;
    AsyncWebRequest feedRead; // last: its answers touch the members above

    JUCE_DECLARE_NON_COPYABLE (ORBFirmwareUpdate)
};
