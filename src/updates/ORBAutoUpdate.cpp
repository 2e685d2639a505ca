/*
 * Reads a product's update feed into an AutoUpdateInfo and runs the installer download that may
 * follow. A read goes either through `request`, blocking the caller, or through `feedRead`, whose
 * worker fills a result of its own that is copied to `info` afterwards; both use the same address
 * building and parser. Starting a download checks the address, file name and folder, sets the
 * stored result to -1 and hands the work to a thread. A timer polls that thread and stores its
 * result once. Read failures and download results have a mutex each.
 */
#include "updates/ORBAutoUpdate.h"

#include "model/settings/GlobalConfiguration.h"
#include "platform/UiServices.h"
#include "platform/web/WebAddressRule.h"
#include "updates/InstallerFile.h"
#include "updates/InstallerWriter.h"
#include "updates/ORBAutoUpdateDownloadThread.h"
#include "updates/UpdateFeedFetch.h"
#include "updates/UpdateSettings.h"

namespace
{
// The code selects the entry; folder and file become the last two parts of the feed address, so
// code 2 ends in "/Vek-Edit/vek-edit.xml".
constexpr ORBAutoUpdate::Product products[] = {
    {1, "Corvane-Bot", "corvane-bot.xml"}, {2, "Vek-Edit", "vek-edit.xml"},   {3, "Impulsor", "impulsor.xml"},
    {4, "LT5-Edit", "lt5-edit.xml"},       {5, "Impulsor3", "impulsor3.xml"}, {6, "NR6-Edit", "nr6-edit.xml"},
};

// The installer attribute of this system. The feed knows "win" and "mac" too; a Linux
// user must never be handed another system's installer.
const char* const systemUrlKey = "linux";
const char* const systemExtensionKey = "linuxExtension";
} // namespace

ORBAutoUpdate::ORBAutoUpdate (int product, juce::PropertySet* settingsFile, const WebRequest::Options& options)
    : ORBAutoUpdate (product, 0, 0, 0, settingsFile, {}, options)
{
}

ORBAutoUpdate::ORBAutoUpdate (int product, juce::uint32 major, juce::uint32 minor, juce::uint32 revision,
                              juce::PropertySet* settingsFile, const juce::String& key,
                              const WebRequest::Options& options)
    : productCode (product)
    , running{major, minor, revision}
    , settings (settingsFile)
    , installerKey (key)
    , requestOptions (options)
    , request (UpdateFeedFetch::feedOptions (options))
    , feedRead (UpdateFeedFetch::feedOptions (options))
{
    loadSettings();
}

ORBAutoUpdate::~ORBAutoUpdate()
{
    // The timer stops first, so no poll can meet a thread being taken down. The thread holds a
    // pointer to `progress` and must go before that member does.
    stopTimer();
    downloadThread.reset();
}

const ORBAutoUpdate::Product* ORBAutoUpdate::findProduct (int code)
{
    for (const auto& p : products)
        if (p.code == code)
            return &p;
    return nullptr;
}

bool ORBAutoUpdate::buildFeedUrlFor (const juce::String& folder, const juce::String& file, juce::URL& out) const
{
    // Settings are optional; without them there is no service, and `out` stays untouched as on the
    // other refusal.
    if (settings == nullptr)
        return false;
    const auto base = UpdateSettings::serviceBase (*settings);
    const auto segment = UpdateSettings::feedSegment (*settings);
    if (base.isEmpty() || segment.isEmpty())
        return false;
    out = juce::URL (base + "/rss/" + segment + "/" + folder + "/" + file);
    return true;
}

bool ORBAutoUpdate::buildFeedUrl (juce::URL& out)
{
    const auto* product = findProduct (productCode);
    return product != nullptr && buildFeedUrlFor (product->folder, product->file, out);
}

juce::String ORBAutoUpdate::getProductFolderName() const
{
    const auto* product = findProduct (productCode);
    return product != nullptr ? juce::String (product->folder) : juce::String();
}

juce::String ORBAutoUpdate::getReadFailure() const
{
    std::lock_guard<std::mutex> lock (failureLock);
    return readFailure;
}

void ORBAutoUpdate::cancelRequests()
{
    // `request` serves the blocking reads. A call from another thread leaves a read in `feedRead`
    // running.
    request.cancel();
    if (juce::MessageManager::existsAndIsCurrentThread())
        feedRead.cancel();
}

void ORBAutoUpdate::setReadFailure (const juce::String& reason)
{
    std::lock_guard<std::mutex> lock (failureLock);
    readFailure = reason;
}

// An empty result means failure, with the text in `failure`. Both ways of reading start here, and
// buildFeedUrl is virtual, so a derived class's address reaches both.
juce::String ORBAutoUpdate::feedAddressOrFailure (juce::String& failure)
{
    juce::URL url;
    if (!buildFeedUrl (url))
    {
        failure = "No update service is set up: set UPDATE_SERVICE_URL and UPDATE_FEED_SEGMENT in the settings file.";
        return {};
    }
    return url.toString (true);
}

// Static and given everything it needs, so a worker can run it without touching the object. `out`
// is written only when the feed was fetched and parsed.
bool ORBAutoUpdate::readFeedWith (WebRequest& feedRequest, const juce::String& address, const juce::String& urlKey,
                                  AutoUpdateInfo& out, juce::String& failure)
{
    auto feed = UpdateFeedFetch::fetchXml (feedRequest, address, failure);
    if (feed == nullptr)
        return false;
    // The notes are fetched while the feed is being parsed, over the same request, so cancelling
    // that request covers them as well. The feed's address goes along with each notes address.
    out = readUpdateFeed (*feed, urlKey,
                          [&feedRequest, &address] (const juce::String& notesUrl, const juce::String& fallback)
                          { return UpdateFeedFetch::fetchNotes (feedRequest, notesUrl, address, fallback); });
    return true;
}

bool ORBAutoUpdate::parseUpdateFeed (const juce::String& urlKey, AutoUpdateInfo& out)
{
    // Cleared first, so after a successful read getReadFailure does not show an older reason.
    setReadFailure ({});
    juce::String failure;
    const auto address = feedAddressOrFailure (failure);
    if (address.isEmpty() || !readFeedWith (request, address, urlKey, out, failure))
    {
        setReadFailure (failure);
        return false;
    }
    return true;
}

void ORBAutoUpdate::readFeedAsync (const juce::String& urlKey, std::function<void (bool)> onDone)
{
    JUCE_ASSERT_MESSAGE_THREAD
    setReadFailure ({});
    juce::String failure;
    const auto address = feedAddressOrFailure (failure);
    if (address.isEmpty())
    {
        // An earlier read is dropped too; otherwise its answer could still fill `info` after this
        // failure was reported.
        feedRead.cancel();
        setReadFailure (failure);
        // Here the callback runs before readFeedAsync returns, so a caller must be ready for it at
        // once.
        onDone (false);
        return;
    }

    // Carries all that the worker finds out, so the object's members change only when the answer
    // is handled.
    struct Read
    {
        bool ok = false;
        AutoUpdateInfo info;
        juce::String failure;
    };
    // The first function captures copies and not `this`, as it runs on the worker. The second one
    // uses the members.
    feedRead.run<Read> (
        [address, urlKey] (WebRequest& worker)
        {
            Read read;
            read.ok = readFeedWith (worker, address, urlKey, read.info, read.failure);
            return read;
        },
        [this, onDone = std::move (onDone)] (Read& read)
        {
            // A failed read leaves the last good `info` in place.
            if (read.ok)
                info = read.info;
            setReadFailure (read.ok ? juce::String() : read.failure);
            // Called last, so the callback finds `info` and the failure text already up to date.
            onDone (read.ok);
        });
}

// Elements that are missing leave their defaults. Without VERSION the offer is 0.0.0, which is
// newer than no running version, so nothing is offered.
AutoUpdateInfo ORBAutoUpdate::readUpdateFeed (const juce::XmlElement& feedElement, const juce::String& urlKey,
                                              const NotesReader& readNotes)
{
    const auto* feed = &feedElement;
    AutoUpdateInfo read;
    if (auto* version = feed->getChildByName ("VERSION"))
    {
        read.version = {UpdateFeedFetch::readNumber (*version, "major"),
                        UpdateFeedFetch::readNumber (*version, "minor"),
                        UpdateFeedFetch::readNumber (*version, "revision")};
        read.compatibility = UpdateFeedFetch::readFlag (*version, "compatibility");
        read.eol = UpdateFeedFetch::readFlag (*version, "eol");
        // An absent attribute leaves the flag false, without asking readFlag what an empty text
        // means.
        if (version->getStringAttribute ("encrypted").isNotEmpty())
            read.encrypted = UpdateFeedFetch::readFlag (*version, "encrypted");

        if (auto* urlElement = version->getChildByName ("URL"))
        {
            // Without an address for this system there is nothing to download.
            read.downloadUrl =
                urlElement->getStringAttribute (urlKey.isNotEmpty() ? urlKey : juce::String (systemUrlKey));
            read.installerExtension = urlElement->getStringAttribute (systemExtensionKey);
            read.sha256 = urlElement->getStringAttribute ("sha256");
        }
    }

    // The fallback text is for an element that is there; without the element the notes stay empty.
    if (auto* notes = feed->getChildByName ("RELEASENOTES"))
        read.releaseNotes = readNotes (notes->getStringAttribute ("url"), noReleaseNotesText);
    // End-of-life notes cost a request of their own, so they are read only when the flag is set.
    if (read.eol)
        if (auto* notes = feed->getChildByName ("EOLNOTES"))
            read.eolNotes = readNotes (notes->getStringAttribute ("url"), noNotesText);

    // Without this element the required firmware stays 0.0.0, which every device version meets.
    if (auto* firmware = feed->getChildByName ("FIRMWARE"))
        read.requiredFirmware = {UpdateFeedFetch::readNumber (*firmware, "major"),
                                 UpdateFeedFetch::readNumber (*firmware, "minor"),
                                 UpdateFeedFetch::readNumber (*firmware, "revision")};
    return read;
}

// Fills `info` on the calling thread without a lock, so getInfo should not be used elsewhere until
// this returns.
bool ORBAutoUpdate::readFeed (const juce::String& urlKey) { return parseUpdateFeed (urlKey, info); }

//==============================================================================
void ORBAutoUpdate::loadSettings()
{
    // Without settings the folder stays empty and the check is not skipped.
    if (settings == nullptr)
        return;
    installerFolder = UpdateSettings::folderOrHome (*settings, SettingKeys::autoUpdateDir);
    skipCheck = settings->getBoolValue (SettingKeys::autoUpdateSkipCheck, false);
}

void ORBAutoUpdate::setInstallerFolder (const juce::String& path)
{
    // An absolute path passes through unchanged; a relative one is resolved now, so the stored
    // folder does not depend on where the program is started next. "installers" under "/opt/app"
    // becomes "/opt/app/installers".
    installerFolder = juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
    if (settings != nullptr)
        settings->setValue (SettingKeys::autoUpdateDir, installerFolder);
}

void ORBAutoUpdate::storeSkipCheck (bool skip)
{
    // The value held here changes even without a settings file; it then lasts only as long as the
    // object.
    skipCheck = skip;
    if (settings != nullptr)
        settings->setValue (SettingKeys::autoUpdateSkipCheck, skip);
}

//==============================================================================
bool ORBAutoUpdate::startInstallerDownload() { return startInstallerDownload (info, installerKey); }

bool ORBAutoUpdate::startInstallerDownload (const AutoUpdateInfo& update, const juce::String& key)
{
    const auto folder = UiServices::get().chooseFolder ("Save installer to...", juce::File (installerFolder));
    // A cancelled choice is not a failure: the failure text keeps what it held before.
    if (folder == juce::File())
        return false;
    return startInstallerDownloadInto (folder, update, key);
}

// Every refusal comes before the old download is replaced, so a refused start leaves that download
// and its result alone and changes only the failure text. The last check runs after the folder has
// been stored, so the folder setting may change even then.
bool ORBAutoUpdate::startInstallerDownloadInto (const juce::File& folder, const AutoUpdateInfo& update,
                                                const juce::String& key)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto refuse = [this] (const juce::String& reason)
    {
        std::lock_guard<std::mutex> lock (resultLock);
        downloadFailure = reason;
        return false;
    };

    if (update.downloadUrl.isEmpty())
        return refuse ("The update offers no installer for this system: please install it by hand.");

    // The address comes from the feed: it obeys the rule for names from a reply.
    juce::URL feedUrl;
    // The feed's own address is built again here because the installer's address is judged against
    // it.
    if (!buildFeedUrl (feedUrl))
        return refuse ("No update service is set up: set UPDATE_SERVICE_URL and UPDATE_FEED_SEGMENT in the "
                       "settings file.");
    // An empty text means that the address may be used; any other text is the reason shown to the
    // user.
    if (const auto refused = WebAddressRule::checkNamedBy (update.downloadUrl, feedUrl.toString (true));
        refused.isNotEmpty())
        return refuse (refused);

    juce::String reason;
    const auto name = InstallerFile::fileNameFor (update.downloadUrl, update.installerExtension, reason);
    if (name.isEmpty())
        return refuse (reason);

    // Stored first because it makes the path absolute; the child check and the free name below
    // both work on that stored form.
    setInstallerFolder (folder.getFullPathName());
    if (InstallerFile::childOf (juce::File (installerFolder), name, reason) == juce::File())
        return refuse (reason);
    // Never over a file the user has: the next free name, as backups are named.
    const auto target = InstallerWriter::freeFileIn (juce::File (installerFolder), name);

    {
        // -1 marks a download whose end has not been stored yet; pollDownload relies on it to
        // report each end once.
        std::lock_guard<std::mutex> lock (resultLock);
        downloadFailure.clear();
        downloadResult = -1;
    }
    progress = 0.0;
    // The old thread goes before the new one is built. Assignment alone would build the new one
    // first, and two threads would share `progress`.
    downloadThread.reset();
    downloadThread =
        std::make_unique<ORBAutoUpdateDownloadThread> (juce::URL (update.downloadUrl), target.getFullPathName(),
                                                       &progress, update.encrypted, key, update.sha256, requestOptions);
    downloadThread->startThread();
    // An end between two ticks is noticed at the next one, so the result may come up to about a
    // second late.
    startTimer (watchIntervalMs);
    return true;
}

void ORBAutoUpdate::cancelDownload()
{
    // Only asks the thread to stop. The result still arrives through pollDownload once the thread
    // has ended.
    if (downloadThread != nullptr)
        downloadThread->cancel();
}

juce::String ORBAutoUpdate::getInstallerPath() const
{
    // Stays available after the download has ended, until another one replaces the thread.
    return downloadThread != nullptr ? downloadThread->getInstallerPath() : juce::String();
}

bool ORBAutoUpdate::isDownloading() const { return downloadThread != nullptr && downloadThread->isThreadRunning(); }

int ORBAutoUpdate::getDownloadResult() const
{
    std::lock_guard<std::mutex> lock (resultLock);
    return downloadResult;
}

juce::String ORBAutoUpdate::getDownloadFailure() const
{
    std::lock_guard<std::mutex> lock (resultLock);
    return downloadFailure;
}

void ORBAutoUpdate::setDownloadResult (int result, const juce::String& failure)
{
    {
        // Result and reason are stored together, and the lock is released before the message goes
        // out, so a listener calling the getters finds the new values.
        std::lock_guard<std::mutex> lock (resultLock);
        downloadResult = result;
        downloadFailure = failure;
    }
    sendChangeMessage();
}

void ORBAutoUpdate::pollDownload()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (downloadThread == nullptr || downloadThread->isThreadRunning())
        return;
    // The thread has ended, so there is nothing left to watch.
    stopTimer();
    // Already stored: a direct call after the timer's must not show the warning or send the
    // message again. With result 3 the first poll stores it and the second returns here.
    if (getDownloadResult() >= 0)
        return;

    // The thread never shows a message itself: it might wait on a message thread that
    // waits for it.
    if (downloadThread->didUnwrapFail())
        UiServices::get().showMessage (UiServices::Icon::warning, {}, unwrapFailedText);
    // Taken only after the thread has ended, when it can no longer change these values.
    setDownloadResult (downloadThread->getResult(), downloadThread->getFailureReason());
}

void ORBAutoUpdate::timerCallback() { pollDownload(); }
