/*
 * Checks an update feed for firmware for the connected device, offers what it finds, downloads it
 * and passes it on for sending. Polling through tick() starts a check once the device is
 * identified; decideOffer() turns the answer into texts and flags, which showFirmwarePanel()
 * relies on. Accepting that panel starts the download, and the updater's change message leads to
 * onFirmwareDownloadFinished(), where a zip goes to the device's multi-firmware panel and a single
 * file must pass acceptFirmwareData(). Versions the user declined live in a skip list kept in the
 * tool settings. resetDeviceState() clears the offer so that the next device gets its own check.
 */
#include "updates/tool/firmware/ToolFirmwareOffer.h"

#include "link/transport/MidiProcessing.h"
#include "model/texts/StringHelpers.h"
#include "platform/UiServices.h"
#include "updates/ORBFirmwareUpdate.h"
#include "updates/UpdateSettings.h"
#include "updates/panels/cbFirmwarePanel.h"
#include "updates/panels/cbMultiFirmwarePanel.h"
#include "updates/tool/device/cbDevice.h"
#include "updates/windows/ORBFirmwareUpdateView.h"
#include "updates/windows/UpdateDialogSupport.h"

#include <limits>

namespace
{
// A settings text cannot hold more models than a byte names.
constexpr int maxSkipEntries = 256;

// Besides the three firmware kinds, toolFileFlexiCab passes too, so acceptFirmwareData() lets such
// a file through to the device's own check.
bool isFirmwareKind (ToolFileKind kind)
{
    return kind == toolFileFirmware || kind == toolFileFlexiCab || kind == toolFileFirmware60 ||
           kind == toolFileFirmware71;
}

/** A decimal integer of at most ten digits, optionally negative, that fits 32 bits. */
bool readSkipNumber (const juce::String& token, juce::int32& out)
{
    // On failure out is left untouched. Only a leading minus is stripped, so "-5" is read while
    // "+5" and "--5" are refused.
    const auto t = token.trim();
    const auto digits = t.startsWithChar ('-') ? t.substring (1) : t;
    if (digits.isEmpty() || digits.length() > 10 || !digits.containsOnly ("0123456789"))
        return false;
    // Ten digits cannot overflow the 64-bit value, but they can exceed 32 bits: "2147483648"
    // passes the digit test and is refused by the range test below.
    const auto value = t.getLargeIntValue();
    if (value < std::numeric_limits<juce::int32>::min() || value > std::numeric_limits<juce::int32>::max())
        return false;
    out = static_cast<juce::int32> (value);
    return true;
}
} // namespace

ToolFirmwareOffer::ToolFirmwareOffer (Host& h, const SkinManager* skin, juce::PropertySet* tool,
                                      juce::PropertySet* feed, MidiProcessing* l, juce::Component* o,
                                      const WebRequest::Options& options)
    : host (h)
    , toolSkin (skin)
    , toolSettings (tool)
    , feedSettings (feed)
    , link (l)
    , owner (o)
    , requestOptions (options)
{
    // The list is read once, here; later changes are made in memory and written back by
    // saveSkipList().
    loadSkipList();
}

ToolFirmwareOffer::~ToolFirmwareOffer()
{
    firmwarePanel.reset();
    dropUpdater();
}

// The progress view and the updater are one object (see createUpdater()), so the dialog has to
// close while updater still owns it; after the reset progressView would dangle. Clearing
// downloadWindowOpen lets showFirmwarePanel() work again even if the download never reported an
// end.
void ToolFirmwareOffer::dropUpdater()
{
    if (updater != nullptr)
        updater->removeChangeListener (this);
    // A progress window left open would show nothing once its updater has gone.
    if (progressView != nullptr)
        closeEnclosingDialog (progressView, 0);
    progressView = nullptr;
    updater.reset();
    downloadWindowOpen = false;
}

//==============================================================================
void ToolFirmwareOffer::setDevice (cbDevice* newDevice, juce::uint8 modelId, const juce::String& name)
{
    // The pointer is borrowed, not owned. With a null device tick() does nothing and
    // acceptFirmwareData() refuses every file.
    device = newDevice;
    selectedModelId = modelId;
    entryName = name;
}

void ToolFirmwareOffer::setDeviceInfo (bool isIdentified, const FirmwareVersionInfo& version, const juce::String& text,
                                       const DeviceSystemInfo& info)
{
    // This flag is what lets tick() start a check, and the version stored with it is the one
    // handed to the updater for comparison.
    identified = isIdentified;
    versionInfo = version;
    versionText = text;
    systemInfo = info;
}

// Starts no check itself. It removes the model's skip entry, which would otherwise hide the offer,
// and sets a flag that decideOffer() reads when a check ends. resetDeviceState() clears the flag,
// so a call made before the reset is lost.
void ToolFirmwareOffer::forceFirmwareOffer (int modelId)
{
    removeSkipEntry (modelId);
    saveSkipList();
    forceOffer = true;
}

// Clearing checkDone and identified together means the next check waits until setDeviceInfo()
// reports a device again. The updater object stays alive with its work cancelled;
// checkFirmwareUpdate() replaces it later.
void ToolFirmwareOffer::resetDeviceState()
{
    checkDone = false;
    setOffer ({}, {}, false, false);
    offeredFirmware = {};
    offeredVersionText.clear();
    offeredMajor = offeredMinor = 0;
    clearFirmware();
    forceOffer = false;
    identified = false;
    // The firmware was for the device that has gone, and so was a check still waiting.
    if (updater != nullptr && updater->isDownloading())
        updater->cancelDownload();
    if (updater != nullptr)
        updater->cancelCheck();
}

void ToolFirmwareOffer::tick (bool multiFirmwarePanelShown)
{
    if (device == nullptr || !device->checksFirmwareUpdates() || !identified || checkDone)
        return;
    if (multiFirmwarePanelShown)
    {
        // With the multi-firmware panel showing, the check counts as done without reading the
        // feed, so closing that panel does not bring one up until resetDeviceState().
        checkDone = true;
        return;
    }
    checkFirmwareUpdate();
}

// checkDone is set before anything can fail, so a missing service or a failed read is not retried
// on every tick.
void ToolFirmwareOffer::checkFirmwareUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    checkDone = true;
    // No update service set up: nothing is read, offered or said.
    if (feedSettings == nullptr || UpdateSettings::serviceBase (*feedSettings).isEmpty())
    {
        setOffer ({}, {}, false, false);
        return;
    }

    // Must come before createUpdater(), which overwrites progressView: the old dialog could no
    // longer be found and closed afterwards.
    dropUpdater();
    updater = createUpdater (selectedModelId, versionInfo.major, versionInfo.minor, versionText);
    if (updater == nullptr)
        return;
    updater->addChangeListener (this);
    // The feed is read on a worker: the tool's modes, Begin and Escape stay usable, and the
    // offer appears when the read ends. The updater is this offer's: its answer never
    // outlives it.
    updater->checkForUpdateAsync ([this] (int result) { decideOffer (result); });
}

bool ToolFirmwareOffer::isCheckWaiting() const noexcept { return updater != nullptr && updater->isChecking(); }

// Runs when the feed read ends and maps its result to the offer's two texts and two flags. A
// forced offer first turns "nothing newer" into a newer version: if the feed names the same
// firmware the device has and marks it compatible, the user is still offered it for download.
void ToolFirmwareOffer::decideOffer (int result)
{
    if (updater == nullptr)
        return;
    // Only an entry the feed gave replaces what was offered.
    if (updater->getInfo().modelId != 0)
        offeredFirmware = updater->getInfo();
    updater->getNewVersionText (offeredVersionText, offeredMajor, offeredMinor);

    // A forced offer stands for whatever the feed names for the model, but only firmware the
    // tool may install is offered for download.
    if (forceOffer && result == ORBFirmwareUpdate::noNewerFirmware && offeredFirmware.modelId != 0)
        result =
            offeredFirmware.compatibility ? ORBFirmwareUpdate::newerCompatible : ORBFirmwareUpdate::newerNotCompatible;

    const auto& v = offeredVersionText;
    switch (result)
    {
        case ORBFirmwareUpdate::newerCompatible:
            // A skipped version clears the texts but keeps both flags as they were, so an offer
            // made earlier can still be opened as a panel. After resetDeviceState() both flags are
            // false and nothing is offered.
            if (isVersionSkipped (selectedModelId, offeredMajor, offeredMinor))
                setOffer ({}, {}, firmwareOffered, downloadable);
            else
                setOffer ("A new firmware update is available.\nClick here for more on " + v,
                          "Firmware update " + v + " is now ready to install. Click Begin to continue.", true, true);
            break;
        case ORBFirmwareUpdate::newerNotCompatible:
            // No ready text and no download: the panel can be opened, but showFirmwarePanel()
            // hides its download button.
            setOffer ("Firmware " + v + " is available.", {}, true, false);
            break;
        case ORBFirmwareUpdate::endOfLife:
            setOffer ({}, {}, firmwareOffered, downloadable);
            break;
        default:
            setOffer ({}, {}, false, false);
            break;
    }
}

// Replaces all four values at once, so a text from an earlier offer cannot remain beside the flags
// of a new one.
void ToolFirmwareOffer::setOffer (const juce::String& available, const juce::String& ready, bool offered,
                                  bool canDownload)
{
    availableText = available;
    readyText = ready;
    firmwareOffered = offered;
    downloadable = canDownload;
}

juce::String ToolFirmwareOffer::getLoadedName() const { return entryName + " firmware " + offeredVersionText; }

// Drops the held bytes together with the flag, since saveFirmwareToFile() looks only at
// firmwareReady before writing them.
void ToolFirmwareOffer::clearFirmware()
{
    firmwareReady = false;
    firmwareData.reset();
}

//==============================================================================
cbFirmwarePanel* ToolFirmwareOffer::showFirmwarePanel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!firmwareOffered || downloadWindowOpen || updater == nullptr)
        return nullptr;

    // Destroys the previous panel before the next is built; assigning alone would construct the
    // new one while the old still existed.
    firmwarePanel.reset();
    firmwarePanel = std::make_unique<cbFirmwarePanel> (toolSkin);
    firmwarePanel->setBounds (cbPanel::panelX, cbPanel::panelY, cbPanel::panelWidth, cbPanel::panelHeight);
    firmwarePanel->setInfo (versionInfo, offeredFirmware);
    // Information only: there is nothing the tool may download.
    if (auto* download = firmwarePanel->getDownloadButton(); download != nullptr && !downloadable)
        download->setVisible (false);
    host.showPanel (*firmwarePanel);
    // The panel stays owned here, so the caller's pointer is valid only until closeFirmwarePanel()
    // or the next call of this method.
    return firmwarePanel.get();
}

void ToolFirmwareOffer::closeFirmwarePanel() { firmwarePanel.reset(); }

// Returns true only for a panel handled here, the firmware panel or the device's multi-firmware
// panel; false leaves the panel to the caller.
bool ToolFirmwareOffer::panelAccepted (cbPanel* panel)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (panel == nullptr)
        return false;
    if (panel == firmwarePanel.get())
    {
        bool failed = false;
        if (updater != nullptr && isDownloadable())
        {
            if (updater->startDownload())
            {
                // Blocks showFirmwarePanel() while the download runs; onFirmwareDownloadFinished()
                // or dropUpdater() clears it.
                downloadWindowOpen = true;
                launchDownloadWindow();
            }
            else
            {
                failed = true;
            }
        }
        // Closing comes before the alert, so the error does not appear over a panel that is still
        // open. The outcome is kept in a local until then.
        host.closePanels();
        if (failed)
            showAlert (true, downloadErrorText);
        return true;
    }
    if (device != nullptr && panel == device->getMultiFirmwarePanel())
    {
        host.closeMultiFirmwarePanel();
        return true;
    }
    return false;
}

bool ToolFirmwareOffer::panelDismissed (cbPanel* panel)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (panel == nullptr)
        return false;
    if (panel == firmwarePanel.get())
    {
        if (updater != nullptr)
        {
            // The tick box works both ways: ticked stores the offered version, unticked removes
            // any entry, so a version skipped earlier is offered again by a later check.
            if (firmwarePanel->isSkipTicked())
                setSkipEntry (versionInfo.modelId, offeredMajor, offeredMinor);
            else
                removeSkipEntry (versionInfo.modelId);
            saveSkipList();
        }
        host.closePanels();
        return true;
    }
    if (device != nullptr && panel == device->getMultiFirmwarePanel())
    {
        host.closeMultiFirmwarePanel();
        return true;
    }
    return false;
}

//==============================================================================
void ToolFirmwareOffer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Comparing with the current updater ignores a message from any other broadcaster. The null
    // test matters because updater itself may be null.
    if (source != nullptr && source == updater.get())
        onFirmwareDownloadFinished();
}

void ToolFirmwareOffer::onFirmwareDownloadFinished()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (updater == nullptr)
        return;
    const int result = updater->getDownloadResult();
    // A negative result means there is no outcome to act on, so the window stays open and the flag
    // stays set.
    if (result < 0)
        return;
    downloadWindowOpen = false;
    // Its window goes before anything is said, so that nothing is left to cancel behind a message.
    if (progressView != nullptr)
        closeEnclosingDialog (progressView, 0);

    switch (result)
    {
        case 1:
        {
            juce::MemoryBlock bytes;
            if (!updater->getDownloadedData (bytes) || bytes.isEmpty())
                return;
            // A zip is not kept in firmwareData, so firmwareReady is unchanged by it and
            // saveFirmwareToFile() has nothing new to save. Only a single file takes that route.
            if (offeredFirmware.file.isZip)
                showMultiFirmwarePanel (bytes);
            else if (acceptFirmwareData (bytes))
                host.loadFirmwareForSending (firmwareData);
            break;
        }
        case 2:
            showAlert (false, canceledText);
            break;
        default:
            showAlert (true, downloadErrorText);
            break;
    }
}

// The panel belongs to the device, not to this object. It gets the device's details and the
// package before it is shown.
void ToolFirmwareOffer::showMultiFirmwarePanel (const juce::MemoryBlock& package)
{
    auto* panel = device != nullptr ? device->getMultiFirmwarePanel() : nullptr;
    if (panel == nullptr)
        return;
    panel->setDeviceInfo (versionInfo, systemInfo);
    panel->setPackage (package, offeredFirmware);
    // The lambda copies the link pointer instead of capturing this, so it does not depend on this
    // object's lifetime, but the link must outlive the panel's use of it.
    if (link != nullptr)
        panel->setTransferSource ([l = link] { return l->getSender().getProgress(); });
    host.showPanel (*panel);
}

// Decides whether downloaded bytes may be sent to the selected model, and keeps them only if so.
// On refusal the user sees the reason, and firmware accepted earlier stays in place with its flag.
bool ToolFirmwareOffer::acceptFirmwareData (const juce::MemoryBlock& bytes)
{
    JUCE_ASSERT_MESSAGE_THREAD
    bool fit = false;
    juce::String whyNot;
    if (device != nullptr && !bytes.isEmpty())
    {
        // The device is told which unit is connected before it judges the file or supplies the
        // model name for the messages.
        device->setConnectedDevice (selectedModelId, versionInfo, systemInfo);
        juce::String errorText;
        const auto kind = device->detectFileKind (bytes, errorText);
        const auto* b = static_cast<const juce::uint8*> (bytes.getData());
        // The size test comes first so that b[4] is never read past the end. Byte 4 is compared as
        // the model id: if it differs from the selected one and has a known name, the message can
        // name that model. An id without a name falls through to the tests below.
        const bool ofAnotherModel = bytes.getSize() > 5 && b[0] == 0xF0 && b[1] == 0x00 && b[2] == 0x5E &&
                                    b[3] == 0x21 && b[4] != selectedModelId && cbDevice::modelName (b[4]).isNotEmpty();
        if (ofAnotherModel)
            whyNot =
                "The file is for the " + cbDevice::modelName (b[4]) + ", not the " + device->connectedModelName() + ".";
        else if (!isFirmwareKind (kind))
            whyNot = "The file is not firmware of the " + device->connectedModelName() + ".";
        else
            fit = device->checkFileForSending (bytes, kind, whyNot);
    }
    if (!fit)
    {
        // The user learns why, e.g. the model the firmware is for.
        showAlert (true, whyNot.isNotEmpty() ? downloadErrorText + juce::String ("\n") + whyNot
                                             : juce::String (downloadErrorText));
        return false;
    }
    // The bytes are copied before the flag is set, so firmwareReady stands for data that passed
    // every test above.
    firmwareData = bytes;
    firmwareReady = true;
    return true;
}

// Does nothing unless Ctrl is held and accepted firmware is present.
void ToolFirmwareOffer::saveFirmwareToFile (bool ctrlHeld)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!ctrlHeld || !firmwareReady)
        return;

    // The host's folder may be unset or gone, in which case the dialog starts in the user's home
    // folder.
    auto folder = host.getReceiveFolder();
    if (!juce::File::isAbsolutePath (folder.getFullPathName()) || !folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto suggested = folder.getChildFile (makeFirmwareFileName (offeredFirmware.file.url));
    auto chosen = UiServices::get().chooseFileToSave (saveTitle, suggested, firmwarePattern);
    if (chosen == juce::File())
        return;
    // The extension is appended rather than swapped: "a.bin" becomes "a.bin.syx", while "a.syx" is
    // left alone.
    if (!chosen.hasFileExtension (".syx"))
        chosen = chosen.getSiblingFile (chosen.getFileName() + ".syx");

    juce::String error;
    if (!writeMemoryBlockToFile (error, chosen.getFullPathName(), firmwareData))
    {
        showAlert (true, error);
        return;
    }
    // Remembered only after a successful write, so a cancelled or failed save leaves the receive
    // folder as it was.
    host.setReceiveFolder (chosen.getParentDirectory());
}

juce::String ToolFirmwareOffer::makeFirmwareFileName (const juce::String& url)
{
    // The query and fragment are not part of the name; the name never leaves its folder.
    const auto path = url.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    // For "files/a.syx?v=2" this leaves "a.syx". A path ending in "/" leaves an empty name, as
    // does ".." once the loop below has stripped its dots, and both end up as "firmware.syx".
    auto name = juce::File::createLegalFileName (path.fromLastOccurrenceOf ("/", false, false)).trim();
    // Nor does it start with '~': as a child of a folder that would name a home folder.
    while (name.startsWithChar ('.') || name.startsWithChar ('~'))
        name = name.substring (1).trim();
    return name.isNotEmpty() ? name : juce::String ("firmware.syx");
}

void ToolFirmwareOffer::launchDownloadWindow()
{
    if (progressView != nullptr)
        UpdateDialogSupport::launchProgressDialog (ORBFirmwareUpdateView::dialogTitle, *progressView, owner);
}

// Builds one object with two roles: it is returned as the updater that owns it, while progressView
// keeps a plain pointer to it as the window's content. Resetting the updater therefore destroys
// the view as well.
std::unique_ptr<ORBFirmwareUpdate> ToolFirmwareOffer::createUpdater (juce::uint8 modelId, juce::uint32 major,
                                                                     juce::uint32 minor, const juce::String& text)
{
    auto view =
        std::make_unique<ORBFirmwareUpdateView> (toolSkin, modelId, major, minor, text, feedSettings, requestOptions);
    progressView = view.get();
    return view;
}

void ToolFirmwareOffer::showAlert (bool warning, const juce::String& text)
{
    UiServices::get().showMessage (warning ? UiServices::Icon::warning : UiServices::Icon::info, alertTitle, text,
                                   owner);
}

//==============================================================================
juce::Array<SkippedFirmwareEntry> ToolFirmwareOffer::loadSkipList (const juce::String& text)
{
    juce::Array<SkippedFirmwareEntry> out;
    for (const auto& piece : juce::StringArray::fromTokens (text, ";", {}))
    {
        if (out.size() >= maxSkipEntries)
            break;
        // The text "[1,11,0];[2,9,4];" gives two entries; the empty piece after the last semicolon
        // has no three numbers and is passed over. A malformed piece is dropped alone, without
        // losing the others.
        const auto numbers = juce::StringArray::fromTokens (piece.removeCharacters ("[]"), ",", {});
        if (numbers.size() != 3)
            continue;
        juce::int32 values[3] = {};
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            ok = readSkipNumber (numbers[i], values[i]);
        const auto model = static_cast<juce::uint8> (values[0]);
        // Model 0 is refused, as it stands for no model in decideOffer() too.
        if (ok && model != 0)
            out.add ({model, values[1], values[2]});
    }
    return out;
}

// Writes the form loadSkipList() reads back, e.g. "[1,11,0];" for model 1, version 11.0. The two
// must change together.
juce::String ToolFirmwareOffer::formatSkipList (const juce::Array<SkippedFirmwareEntry>& entries)
{
    juce::String text;
    for (const auto& e : entries)
        text << "[" << static_cast<int> (e.modelId) << "," << e.major << "," << e.minor << "];";
    return text;
}

void ToolFirmwareOffer::loadSkipList()
{
    skipped = toolSettings != nullptr ? loadSkipList (toolSettings->getValue (skipListKey))
                                      : juce::Array<SkippedFirmwareEntry>();
}

// Without tool settings the list still works, but only for the lifetime of this object.
void ToolFirmwareOffer::saveSkipList()
{
    if (toolSettings != nullptr)
        toolSettings->setValue (skipListKey, formatSkipList (skipped));
}

// Returns the index of the first entry for the model, or -1. The id is narrowed to a byte to match
// how entries store it.
int ToolFirmwareOffer::findSkipEntry (int modelId) const
{
    for (int i = 0; i < skipped.size(); ++i)
        if (skipped.getReference (i).modelId == static_cast<juce::uint8> (modelId))
            return i;
    return -1;
}

bool ToolFirmwareOffer::isVersionSkipped (int modelId, int major, int minor) const
{
    const int i = findSkipEntry (modelId);
    if (i < 0)
        return false;
    const auto& e = skipped.getReference (i);
    // Skipping a version also skips everything older. With 11.2 stored, 11.2, 11.1 and 10.9 are
    // skipped, while 11.3 and 12.0 are offered; the minor number counts only when the majors are
    // equal.
    return major != e.major ? major < e.major : minor <= e.minor;
}

// Overwrites the model's existing entry instead of adding a second, because findSkipEntry() would
// stop at the older one. The change is in memory until saveSkipList().
void ToolFirmwareOffer::setSkipEntry (int modelId, int major, int minor)
{
    const SkippedFirmwareEntry entry{static_cast<juce::uint8> (modelId), major, minor};
    const int i = findSkipEntry (modelId);
    if (i >= 0)
        skipped.set (i, entry);
    else
        skipped.add (entry);
}

// A model without an entry is no error; the list simply stays as it is.
void ToolFirmwareOffer::removeSkipEntry (int modelId)
{
    const int i = findSkipEntry (modelId);
    if (i >= 0)
        skipped.remove (i);
}
