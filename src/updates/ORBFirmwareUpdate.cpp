/*
 * Checks the firmware feed for one device model and downloads a chosen entry. Both the blocking
 * and the asynchronous check read through readFeedWith() and end in decide(), which keeps the
 * entry in info and picks the result code. startDownload() then hands the entry's address to a
 * download thread, and a timer polls until that thread has ended. The download result is -1 while
 * open; the first value of 0 or more closes the download, whether it came from the thread or from
 * cancelDownload().
 */
#include "updates/ORBFirmwareUpdate.h"

#include "link/messages/DeviceInfoMessages.h"
#include "model/settings/GlobalConfiguration.h"
#include "platform/web/WebAddressRule.h"
#include "updates/ORBFirmwareUpdateDownloadThread.h"
#include "updates/UpdateFeedFetch.h"
#include "updates/UpdateSettings.h"

namespace
{
// Third-generation models mark a beta firmware with this bit of the major.
constexpr juce::uint32 betaBit = 0x40;

// For other models the bit is left alone as an ordinary part of the major number.
bool marksBetaInMajor (juce::uint8 model) { return model == 16 || model == 17 || model == 18 || model == 20; }

} // namespace

ORBFirmwareUpdate::ORBFirmwareUpdate (juce::uint8 model, juce::uint32 major, juce::uint32 minor,
                                      const juce::String& versionText, juce::PropertySet* settingsFile,
                                      const WebRequest::Options& options)
    : modelId (model)
    , deviceMajor (major)
    , deviceMinor (minor)
    , currentVersionText (versionText)
    , settings (settingsFile)
    , requestOptions (options)
    , request (UpdateFeedFetch::feedOptions (options))
    , feedRead (UpdateFeedFetch::feedOptions (options))
{
    // The bit is taken out so that versions compare as plain numbers: model 16 with major 0x42
    // becomes major 2 with beta set. Left in, it would count as 66 and a release with major 2 or 3
    // would look older.
    if (marksBetaInMajor (modelId) && (deviceMajor & betaBit) != 0)
    {
        deviceMajor &= ~betaBit;
        beta = true;
    }
    loadSettings();
}

ORBFirmwareUpdate::~ORBFirmwareUpdate()
{
    // The timer's callback looks at the download thread, so it stops before that goes.
    stopTimer();
    downloadThread.reset();
}

void ORBFirmwareUpdate::loadSettings()
{
    // Without settings the folder stays empty, the check is not skipped and no feed address can be
    // built.
    if (settings == nullptr)
        return;
    firmwareFolder = UpdateSettings::folderOrHome (*settings, SettingKeys::firmwareUpdateDir);
    skipCheck = settings->getBoolValue (SettingKeys::firmwareUpdateSkipCheck, false);
}

juce::String ORBFirmwareUpdate::getSupportAddress() const
{
    return settings != nullptr ? UpdateSettings::supportAddress (*settings) : juce::String();
}

juce::String ORBFirmwareUpdate::getReadFailure() const
{
    // Locked because parseFirmwareFeed() may store the text from a worker while another thread
    // asks for it.
    std::lock_guard<std::mutex> lock (failureLock);
    return readFailure;
}

juce::String ORBFirmwareUpdate::getFeedAddress() const
{
    const auto base = settings != nullptr ? UpdateSettings::serviceBase (*settings) : juce::String();
    return base.isEmpty() ? juce::String() : base + feedPath;
}

void ORBFirmwareUpdate::setReadFailure (const juce::String& reason)
{
    std::lock_guard<std::mutex> lock (failureLock);
    readFailure = reason;
}

// Static, and given everything it needs, so that a worker can run it without touching the object.
bool ORBFirmwareUpdate::readFeedWith (WebRequest& feedRequest, const juce::String& address, juce::uint16 model,
                                      FirmwareUpdateInfo& entry, juce::String& failure)
{
    if (address.isEmpty())
    {
        failure = "No update service is set up: set UPDATE_SERVICE_URL in the settings file.";
        return false;
    }
    auto feed = UpdateFeedFetch::fetchXml (feedRequest, address, failure);
    if (feed == nullptr)
        return false;
    // Read, but nothing for this model: no newer firmware, not a failure.
    return readFirmwareFeed (*feed, model, entry,
                             [&feedRequest, &address] (const juce::String& notesUrl, const juce::String& fallback)
                             { return UpdateFeedFetch::fetchNotes (feedRequest, notesUrl, address, fallback); });
}

bool ORBFirmwareUpdate::parseFirmwareFeed (juce::uint16 model, FirmwareUpdateInfo& entry)
{
    // Stays empty when the feed was read, so storing it below also clears the reason left by an
    // earlier failure.
    juce::String failure;
    const bool read = readFeedWith (request, getFeedAddress(), model, entry, failure);
    setReadFailure (failure);
    return read;
}

bool ORBFirmwareUpdate::readFirmwareFeed (const juce::XmlElement& feedElement, juce::uint16 model,
                                          FirmwareUpdateInfo& entry, const NotesReader& readNotes)
{
    const auto* feed = &feedElement;
    bool found = false;
    // Filled aside and copied out only after a match, so the caller's entry is unchanged when the
    // feed has none for the model.
    FirmwareUpdateInfo read = entry;
    for (auto* product : feed->getChildWithTagNameIterator ("PRODUCT"))
    {
        const auto productModel = static_cast<juce::uint16> (UpdateFeedFetch::readNumber (*product, "modelID"));
        auto* version = product->getChildByName ("VERSION");
        // A product without a VERSION element is passed over as if it were not listed.
        if (productModel != model || version == nullptr)
            continue;

        // Only the first match starts from an empty entry; a later PRODUCT for the same model is
        // laid over it, so its version and flags win.
        if (!found)
            read = {};
        found = true;
        read.modelId = model;
        read.name = product->getStringAttribute ("name");
        read.major = UpdateFeedFetch::readNumber (*version, "major");
        read.revision = UpdateFeedFetch::readNumber (*version, "revision");
        read.compatibility = UpdateFeedFetch::readFlag (*version, "compatibility");
        read.eol = UpdateFeedFetch::readFlag (*version, "eol");

        if (auto* firmware = version->getChildByName ("FIRMWARE"))
        {
            read.file.url = firmware->getStringAttribute ("url");
            read.file.isZip = UpdateFeedFetch::readFlag (*firmware, "isZip");
            for (auto* asset : firmware->getChildWithTagNameIterator ("zipAsset"))
                read.file.assets.push_back ({asset->getStringAttribute ("filename"), asset->getStringAttribute ("name"),
                                             asset->getStringAttribute ("description"),
                                             asset->getStringAttribute ("releaseNotes")});
        }
        if (auto* notes = version->getChildByName ("RELEASENOTES"))
            read.releaseNotes = readNotes (notes->getStringAttribute ("url"), noReleaseNotesText);
        // The end-of-life notes are asked for only when the flag is set, which spares a needless
        // read.
        if (read.eol)
            if (auto* notes = version->getChildByName ("EOLNOTES"))
                read.eolNotes = readNotes (notes->getStringAttribute ("url"), noNotesText);
        if (auto* presets = version->getChildByName ("FACTORYPRESETS"))
        {
            // The presets carry no version of their own here; they take the firmware's, and count
            // as available only with an address.
            read.factoryPresetsUrl = presets->getStringAttribute ("url");
            read.factoryPresetsMajor = read.major;
            read.factoryPresetsRevision = read.revision;
            read.factoryPresetsAvailable = read.factoryPresetsUrl.isNotEmpty();
        }
    }

    if (!found)
        return false;
    entry = read;
    return true;
}

bool ORBFirmwareUpdate::isNewerFirmware (const FirmwareUpdateInfo& entry) const
{
    // The revision counts only between equal majors. For a device at 2.10, an entry 3.0 is newer
    // and 2.9 is not; an entry 2.10 is newer only if the device runs a beta.
    if (entry.major != deviceMajor)
        return entry.major > deviceMajor;
    if (entry.revision != deviceMinor)
        return entry.revision > deviceMinor;
    // The release replaces the beta it came from.
    return beta;
}

int ORBFirmwareUpdate::checkForUpdate (FirmwareUpdateInfo* out)
{
    // Cleared before the early return, so a skipped or failed check does not repeat an older
    // notice.
    endOfLifeNoticeDue = false;
    if (skipCheck)
        return noNewerFirmware;

    FirmwareUpdateInfo entry;
    const bool read = parseFirmwareFeed (modelId, entry);
    return decide (read, entry, out);
}

void ORBFirmwareUpdate::checkForUpdateAsync (std::function<void (int)> onResult, std::function<void()> onRead)
{
    JUCE_ASSERT_MESSAGE_THREAD
    endOfLifeNoticeDue = false;
    if (skipCheck)
    {
        // A read still under way is dropped, so its answer cannot follow the one given here. Both
        // callbacks run before this function returns, in the same order as after a real read.
        feedRead.cancel();
        if (onRead)
            onRead();
        onResult (noNewerFirmware);
        return;
    }

    // Carries the worker's outcome back to the message thread, where the object's own members are
    // then updated.
    struct Read
    {
        bool ok = false;
        FirmwareUpdateInfo entry;
        juce::String failure;
    };
    // The address is built here, on the message thread, and copied into the worker's function with
    // the model; the worker therefore needs neither the settings nor this object.
    feedRead.run<Read> (
        [address = getFeedAddress(), model = static_cast<juce::uint16> (modelId)] (WebRequest& worker)
        {
            Read read;
            read.ok = readFeedWith (worker, address, model, read.entry, read.failure);
            return read;
        },
        [this, onResult = std::move (onResult), onRead = std::move (onRead)] (Read& read)
        {
            if (onRead)
                onRead();
            // Stored before the result is handed over, so that onResult can already ask
            // getReadFailure() why nothing was found.
            setReadFailure (read.failure);
            onResult (decide (read.ok, read.entry, nullptr));
        });
}

void ORBFirmwareUpdate::cancelCheck() { feedRead.cancel(); }

int ORBFirmwareUpdate::decide (bool read, const FirmwareUpdateInfo& entry, FirmwareUpdateInfo* out)
{
    // Nothing read counts as no newer firmware, and info keeps the entry of the last successful
    // check.
    if (!read)
        return noNewerFirmware;
    info = entry;

    int result = noNewerFirmware;
    // A newer version outranks the end-of-life flag: an entry with both offers the update first,
    // and the notice comes only once the device is no longer behind it.
    if (isNewerFirmware (info))
    {
        result = info.compatibility ? newerCompatible : newerNotCompatible;
    }
    else if (info.eol)
    {
        // What showUpdateInfo() returns is not used; the flag and the result stand even when no
        // window took the notice.
        endOfLifeNoticeDue = true;
        showUpdateInfo (getEndOfLifeNotice());
        result = endOfLife;
    }
    if (out != nullptr)
        *out = info;
    return result;
}

void ORBFirmwareUpdate::getNewVersionText (juce::String& text, int& major, int& revision) const
{
    major = static_cast<int> (info.major);
    revision = static_cast<int> (info.revision);
    // Borrows the device message's formatting, so the feed's version reads like a device's own;
    // the feed's revision takes the place of the minor number.
    FirmwareVersionInfo version;
    version.major = info.major;
    version.minor = info.revision;
    version.modelId = static_cast<juce::uint8> (info.modelId);
    juce::String modelText;
    version.getModelAndVersionText (modelText, text);
}

ORBFirmwareUpdate::EndOfLifeNotice ORBFirmwareUpdate::getEndOfLifeNotice() const
{
    juce::String text;
    int major = 0, revision = 0;
    getNewVersionText (text, major, revision);
    return {text + finalVersionText, info.eolNotes};
}

//==============================================================================
bool ORBFirmwareUpdate::startDownload (const FirmwareUpdateInfo& entry)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Firmware not meant for the maker's tools is never fetched.
    if (!entry.compatibility || entry.file.url.isEmpty())
        return false;
    // The address comes from the feed: it obeys the rule for names from a reply.
    const auto feedAddress = getFeedAddress();
    // The check answers with the reason for a refusal, so an empty text means the address is
    // allowed. Without a feed address there is nothing to measure it against.
    if (feedAddress.isEmpty() || WebAddressRule::checkNamedBy (entry.file.url, feedAddress).isNotEmpty())
        return false;

    {
        std::lock_guard<std::mutex> lock (resultLock);
        // Reopens the download: a result left from an earlier one would make isDownloading() false
        // and pollDownload() ignore the new thread's end.
        downloadResult = -1;
    }
    progress = 0.0;
    // The old thread goes before the new one is made, since both are given the same progress
    // value; assigning directly would build the new one first.
    downloadThread.reset();
    downloadThread =
        std::make_unique<ORBFirmwareUpdateDownloadThread> (juce::URL (entry.file.url), &progress, requestOptions);
    downloadThread->startThread();
    // Each tick polls the thread, so its end is noticed up to about a second late.
    startTimer (watchIntervalMs);
    return true;
}

void ORBFirmwareUpdate::cancelDownload()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (downloadThread == nullptr)
        return;
    downloadThread->cancel();
    // A thread that has already ended keeps its own result for pollDownload() to collect, and a
    // result already stored is not replaced.
    if (!downloadThread->isThreadRunning() || getDownloadResult() >= 0)
        return;
    // The download ends here: the thread may still wait on its connection for a moment, but
    // nothing it reads counts any more, and Cancel closes the window as it is pressed.
    stopTimer();
    {
        std::lock_guard<std::mutex> lock (resultLock);
        downloadResult = ORBFirmwareUpdateDownloadThread::cancelled;
    }
    // Sent after the lock is released; listeners are expected to ask for the result, which takes
    // the same lock.
    sendChangeMessage();
}

bool ORBFirmwareUpdate::isDownloading() const
{
    // The running thread alone is not enough: after a cancel it may go on for a moment although
    // the result is already stored.
    return downloadThread != nullptr && downloadThread->isThreadRunning() && getDownloadResult() < 0;
}

bool ORBFirmwareUpdate::getDownloadedData (juce::MemoryBlock& out) const
{
    return downloadThread != nullptr && downloadThread->getData (out);
}

int ORBFirmwareUpdate::getDownloadResult() const
{
    std::lock_guard<std::mutex> lock (resultLock);
    return downloadResult;
}

void ORBFirmwareUpdate::pollDownload()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (downloadThread == nullptr || downloadThread->isThreadRunning())
        return;
    stopTimer();
    // After cancelDownload() the stored result stands, and no second change message is sent.
    if (getDownloadResult() >= 0)
        return;
    {
        std::lock_guard<std::mutex> lock (resultLock);
        // Read only now that the thread has ended, when its result can no longer change.
        downloadResult = downloadThread->getResult();
    }
    sendChangeMessage();
}

void ORBFirmwareUpdate::timerCallback() { pollDownload(); }
