/*
 * Drives the firmware offer without its windows: a test server supplies the feed and the files, a
 * recording host stands in for the tool window, and scripted UI services collect the messages. A
 * typical test calls makeOffer, serveFeed and identifyAndTick in that order, then shows the panel
 * and downloads or cancels. The feed is checked once per identification, so a test that wants
 * another check first calls resetDeviceState. The skip list lives in the tool's settings, which
 * tests fill beforehand or read back to see what the offer stored.
 */
#include "ToolOfferTestSupport.h"
#include "ToolTestSupport.h"

#include "updates/panels/FirmwarePanelTestSupport.h"
#include "updates/panels/cbFirmwarePanel.h"
#include "updates/panels/cbMultiFirmwarePanel.h"

#include "sim/SimWire.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using tooloffer::blockOf;
using tooloffer::bodyOf;

/** A firmware file of kind 11 for `model`: a start, two data messages and an end. */
juce::MemoryBlock offerFirmwareFile (std::uint8_t model = 21)
{
    return tooloffer::firmwareFile ({{5, 6, 7, 8, 9, 10}, {11, 12, 13, 14, 15, 16}}, model);
}

/** The tool window as far as the offer sees it: panels are shown and closed, their answers
    go to the offer first. */
struct OfferHost : ToolFirmwareOffer::Host, cbPanel::Listener
{
    // Keeps a copy of each firmware handed over, so an empty list proves that nothing was made
    // ready to send.
    void loadFirmwareForSending (const juce::MemoryBlock& firmware) override { loaded.push_back (firmware); }
    void showPanel (cbPanel& panel) override
    {
        // Makes this host the receiver of the panel's answers. Without it a pressed button would
        // not get through to the offer.
        panel.setListener (this);
        shown.push_back (&panel);
    }
    void closePanels() override
    {
        // Counts the request, then tells the offer to let go of its panel, as the offer leaves the
        // closing to its host. A test therefore sees getFirmwarePanel return null after Cancel.
        ++panelsClosed;
        offer->closeFirmwarePanel();
    }
    void closeMultiFirmwarePanel() override { ++multiPanelsClosed; }
    juce::File getReceiveFolder() override { return receiveFolder; }
    void setReceiveFolder (const juce::File& folder) override { receiveFolder = folder; }
    void panelAccepted (cbPanel* panel) override { offer->panelAccepted (panel); }
    void panelDismissed (cbPanel* panel) override { offer->panelDismissed (panel); }

    // Set by makeOffer once the offer exists, since each of the two needs the other. It must be
    // set before a panel is answered or closed.
    ToolFirmwareOffer* offer = nullptr;
    std::vector<juce::MemoryBlock> loaded;
    // Not owned, and an entry may point to a panel that has since been closed, so the list serves
    // for comparing and counting only.
    std::vector<cbPanel*> shown;
    int panelsClosed = 0, multiPanelsClosed = 0;
    juce::File receiveFolder;
};

// Holds all that one offer talks to, so each test starts with empty settings, an empty record and
// a server of its own.
class ToolFirmwareOfferTest : public ::testing::Test
{
protected:
    // A test that needs a stored skip list or a changed feed address writes it to the settings
    // before this call.
    void makeOffer()
    {
        offer = std::make_unique<tooloffer::WindowlessOffer> (host, &::toolSkin(), &toolSettings, service.settings);
        // Follows the construction at once, so the host can pass answers on before anything is
        // shown.
        host.offer = offer.get();
        offer->setDevice (&device, 21, "ZQ3");
    }

    /** The device identified at major.minor, then the window's tick. */
    void identifyAndTick (juce::uint32 major, juce::uint32 minor)
    {
        // The version text is derived from the same numbers, so the two cannot disagree.
        FirmwareVersionInfo v;
        v.major = major;
        v.minor = minor;
        v.modelId = 21;
        juce::String model, text;
        v.getModelAndVersionText (model, text);
        offer->setDeviceInfo (true, v, text, ToolTest::zq3SystemInfo());
        // False says that no package panel is up; with true the check is skipped.
        offer->tick (false);
        // The feed is read on a worker; the offer is decided when its answer arrives.
        EXPECT_TRUE (dispatchUntil ([&] { return !offer->isCheckWaiting(); }));
    }

    /** The feed's entry for model 21; `url` is a path on the server, or empty for none. */
    void serveFeed (int major, int revision, bool compatible, const std::string& url = "/fw/zq3.syx",
                    bool isZip = false)
    {
        // For 5, 1 and true the entry gets major 5, revision 1 and compatibility 1, which the
        // offer shows as 5.01. An incompatible version has no compatibility attribute at all,
        // rather than one set to 0. Tests call this again between identifications to put another
        // version at the same path.
        std::string version = "major=\"" + std::to_string (major) + "\" revision=\"" + std::to_string (revision) + "\"";
        if (compatible)
            version += " compatibility=\"1\"";
        // With an empty url the version has no FIRMWARE element.
        std::string inner;
        if (!url.empty())
            inner = "<FIRMWARE url=\"" + service.server.address (url).toStdString() + "\"" +
                    (isZip ? " isZip=\"1\"" : "") + "/>";
        service.server.setBody (tooloffer::feedPath,
                                "<rss><PRODUCT modelID=\"21\" name=\"ZQ3\"><VERSION " + version + ">" + inner +
                                    "</VERSION></PRODUCT></rss>",
                                "text/xml");
    }

    size_t requestsFor (const std::string& path) const { return tooloffer::requestsFor (service.server, path); }

    /** Presses Download on the shown offer panel and waits until the download has ended:
        firmware loaded, a message shown, or `ended`. */
    bool downloadAndWait (const std::function<bool()>& ended = {})
    {
        auto* panel = offer->getFirmwarePanel();
        // Returns false when no panel is open or it has no Download button, so the caller's
        // assertion fails instead of a null pointer being used.
        if (panel == nullptr || panel->getDownloadButton() == nullptr)
            return false;
        // Counted before the click, so a message that the click itself brings up also ends the
        // wait.
        const auto messagesBefore = ui.getCalls().size();
        if (!clickAndWait (*panel->getDownloadButton(), [&] { return offer->isDownloadWindowOpen(); }))
            return false;
        // A failed download ends with a message and a good one with loaded firmware; a package
        // does neither, which is what `ended` is for. It is tested before the call because calling
        // an empty std::function throws. The host's loaded list must be empty beforehand, or the
        // wait ends at once.
        return tooloffer::pollDownloadUntil (
            *offer,
            [&] { return !host.loaded.empty() || ui.getCalls().size() > messagesBefore || (ended && ended()); });
    }

    // Members are destroyed in reverse order, so the offer, declared last, goes before the host,
    // the device, the settings and the server it was given.
    UpdateServiceFixture service;
    juce::PropertySet toolSettings;
    ZQ3Device device;
    OfferHost host;
    ScriptedUiServices ui;
    std::unique_ptr<tooloffer::WindowlessOffer> offer;
};

// An entry for 5.00 hides 5.00 but not 5.01, although the device at 4.10 is older than both.
TEST_F (ToolFirmwareOfferTest, SkippedVersionIsHiddenAndANewerOneOffered)
{
    toolSettings.setValue (ToolFirmwareOffer::skipListKey, "[21,5,0];");
    makeOffer();
    serveFeed (5, 0, true);
    identifyAndTick (4, 10);
    EXPECT_TRUE (offer->isCheckDone());
    EXPECT_FALSE (offer->isFirmwareOffered());
    EXPECT_EQ (offer->getAvailableText(), "");
    EXPECT_EQ (offer->showFirmwarePanel(), nullptr);

    // Without this the second tick would not read the feed again and 5.01 would go unseen.
    offer->resetDeviceState();
    serveFeed (5, 1, true);
    identifyAndTick (4, 10);
    EXPECT_TRUE (offer->isFirmwareOffered());
    EXPECT_TRUE (offer->isDownloadable());
    // The revision is shown with two digits: major 5 and revision 1 read 5.01.
    EXPECT_EQ (offer->getAvailableText(), "A new firmware update is available.\nClick here for more on 5.01");
    EXPECT_EQ (offer->getReadyText(), "Firmware update 5.01 is now ready to install. Click Begin to continue.");
    EXPECT_EQ (offer->getLoadedName(), "ZQ3 firmware 5.01");

    // Once per identification: further ticks read nothing.
    const auto feedReads = requestsFor (tooloffer::feedPath);
    // One read for each of the two identifications; the hidden version had to be read too before
    // it could be skipped.
    EXPECT_EQ (feedReads, 2u);
    offer->tick (false);
    EXPECT_EQ (requestsFor (tooloffer::feedPath), feedReads);
    EXPECT_TRUE (ui.getCalls().empty());
}

// Forcing lifts two barriers, the skip list and the rule that the version must be newer than the
// device's. It does not lift the third, the feed's compatibility mark.
TEST_F (ToolFirmwareOfferTest, CtrlForcesTheOfferButOnlyCompatibleFirmwareIsDownloadable)
{
    toolSettings.setValue (ToolFirmwareOffer::skipListKey, "[21,5,0];[16,2,0];");
    makeOffer();
    serveFeed (5, 0, true);
    identifyAndTick (5, 0); // the device already runs 5.00
    EXPECT_FALSE (offer->isFirmwareOffered());

    offer->resetDeviceState();
    offer->forceFirmwareOffer (21);
    // Only the entry of the forced model goes; the one for model 16 stays.
    EXPECT_EQ (toolSettings.getValue (ToolFirmwareOffer::skipListKey), "[16,2,0];");
    // The device already runs 5.00, and it is offered all the same.
    identifyAndTick (5, 0);
    EXPECT_TRUE (offer->isFirmwareOffered());
    EXPECT_TRUE (offer->isDownloadable());
    EXPECT_EQ (offer->getAvailableText(), "A new firmware update is available.\nClick here for more on 5.00");

    // Forced, but the feed does not let the tool install it: information only.
    offer->resetDeviceState();
    serveFeed (5, 0, false);
    offer->forceFirmwareOffer (21);
    identifyAndTick (5, 0);
    EXPECT_TRUE (offer->isFirmwareOffered());
    EXPECT_FALSE (offer->isDownloadable());
    EXPECT_EQ (offer->getAvailableText(), "Firmware 5.00 is available.");
    EXPECT_EQ (offer->getReadyText(), "");

    // A reset forgets the forced offer.
    offer->resetDeviceState();
    // The same feed and the same device version as just before, but no longer forced, so 5.00 is
    // not newer and is not offered.
    identifyAndTick (5, 0);
    EXPECT_FALSE (offer->isFirmwareOffered());
}

// The version is stored or forgotten when the panel is cancelled, according to the state of its
// box at that moment. The first half cancels with the button, the second with Escape.
TEST_F (ToolFirmwareOfferTest, CancelWithTheBoxTickedStoresTheVersionAndClearRemovesIt)
{
    makeOffer();
    serveFeed (5, 0, true);
    identifyAndTick (4, 10);
    auto* panel = offer->showFirmwarePanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (host.shown, (std::vector<cbPanel*>{panel}));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (250, 50, 550, 465));
    ASSERT_NE (panel->getSkipToggle(), nullptr);
    ASSERT_NE (panel->getCancelButton(), nullptr);
    // Sent synchronously, so whatever listens to the box has run before Cancel is clicked.
    panel->getSkipToggle()->setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (clickAndWait (*panel->getCancelButton(), [&] { return host.panelsClosed == 1; }));
    // Null because the host passed the closing on to the offer.
    EXPECT_EQ (offer->getFirmwarePanel(), nullptr);
    EXPECT_EQ (toolSettings.getValue (ToolFirmwareOffer::skipListKey), "[21,5,0];");

    // The next identification does not offer it again; a newer one is offered, and Cancel
    // with the box clear forgets the entry.
    offer->resetDeviceState();
    // The feed still holds 5.00, so only the stored entry can be what hides it.
    identifyAndTick (4, 10);
    EXPECT_FALSE (offer->isFirmwareOffered());
    offer->resetDeviceState();
    serveFeed (5, 2, true);
    identifyAndTick (4, 10);
    // Fetched anew, since the earlier pointer belongs to a panel that has been closed.
    panel = offer->showFirmwarePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (host.panelsClosed, 2);
    EXPECT_EQ (toolSettings.getValue (ToolFirmwareOffer::skipListKey), "");
    EXPECT_TRUE (host.loaded.empty());
}

// Follows one file from the server to the disk: the served, loaded, offered and saved bytes must
// all be equal.
TEST_F (ToolFirmwareOfferTest, CompatibleDownloadIsLoadedReadyToSendAndCanBeSaved)
{
    const auto firmware = offerFirmwareFile();
    service.server.setBody ("/fw/zq3-5.01.syx", bodyOf (firmware), "application/octet-stream");
    makeOffer();
    serveFeed (5, 1, true, "/fw/zq3-5.01.syx");
    identifyAndTick (5, 0);
    ASSERT_NE (offer->showFirmwarePanel(), nullptr);
    ASSERT_TRUE (downloadAndWait());

    EXPECT_EQ (offer->windowsLaunched, 1);
    EXPECT_EQ (host.panelsClosed, 1);
    EXPECT_FALSE (offer->isDownloadWindowOpen());
    ASSERT_EQ (host.loaded.size(), 1u);
    EXPECT_EQ (host.loaded[0], firmware);
    EXPECT_TRUE (offer->isFirmwareReady());
    EXPECT_EQ (offer->getFirmwareData(), firmware);
    EXPECT_TRUE (ui.getCalls().empty());
    // Exactly one request: showing the panel fetches nothing in advance, and the download is not
    // repeated.
    EXPECT_EQ (requestsFor ("/fw/zq3-5.01.syx"), 1u);

    // Saving needs Ctrl; the suggested name is a legal one in RCV_DIR, ".syx" is added.
    TempFolder folder;
    host.receiveFolder = folder.get();
    offer->saveFirmwareToFile (false);
    EXPECT_TRUE (ui.getCalls().empty());
    ui.answerFile (folder.file ("saved"));
    offer->saveFirmwareToFile (true);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "Save Firmware");
    // The name comes from the last part of the download address and the folder from the host.
    EXPECT_EQ (ui.getCalls()[0].initial, folder.file ("zq3-5.01.syx"));
    EXPECT_EQ (ui.getCalls()[0].patterns, "*.syx");
    juce::MemoryBlock written;
    // The answer was a file without an extension, and the firmware is found under the name with
    // .syx.
    ASSERT_TRUE (folder.file ("saved.syx").loadFileAsData (written));
    EXPECT_EQ (written, firmware);
    EXPECT_EQ (host.receiveFolder, folder.get());

    // Loading something else: the firmware is no longer ready and nothing is saved.
    offer->clearFirmware();
    offer->saveFirmwareToFile (true);
    // Still one call, the dialog from before: with the firmware cleared, even Ctrl brings up no
    // file dialog.
    EXPECT_EQ (ui.getCalls().size(), 1u);
}

// The offer still tells the user about the version, but each way to a download has to stay closed:
// the button, the panel's accept, the download window and the request.
TEST_F (ToolFirmwareOfferTest, FirmwareWithoutCompatibilityIsInformationOnly)
{
    // The file is really there to be fetched, so the count of 0 below shows that nobody asked for
    // it.
    service.server.setBody ("/fw/zq3.syx", bodyOf (offerFirmwareFile()));
    makeOffer();
    serveFeed (5, 1, false);
    identifyAndTick (5, 0);
    EXPECT_TRUE (offer->isFirmwareOffered());
    EXPECT_FALSE (offer->isDownloadable());
    EXPECT_EQ (offer->getAvailableText(), "Firmware 5.01 is available.");
    EXPECT_EQ (offer->getReadyText(), "");

    auto* panel = offer->showFirmwarePanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (panel->getDownloadButton(), nullptr);
    EXPECT_FALSE (panel->getDownloadButton()->isVisible());
    // Even an accept that reaches the offer downloads nothing.
    EXPECT_TRUE (offer->panelAccepted (panel));
    EXPECT_EQ (host.panelsClosed, 1);
    EXPECT_EQ (offer->windowsLaunched, 0);
    EXPECT_FALSE (offer->isDownloadWindowOpen());
    ASSERT_NE (offer->getUpdater(), nullptr);
    EXPECT_FALSE (offer->getUpdater()->isDownloading());
    EXPECT_EQ (requestsFor ("/fw/zq3.syx"), 0u);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_TRUE (host.loaded.empty());
    EXPECT_FALSE (offer->isFirmwareReady());
}

// Each file arrives complete as far as the transfer goes; it is the content that is refused. Rows
// go through the download first and then through acceptFirmwareData with the same bytes, and both
// ways must give the same reason.
TEST_F (ToolFirmwareOfferTest, DownloadThatIsNotFirmwareOfTheConnectedModelIsADownloadError)
{
    auto cutShort = offerFirmwareFile();
    // Takes the end of the last message with it, so that message never closes.
    cutShort.setSize (cutShort.getSize() - 3);
    auto badChecksum = offerFirmwareFile();
    // The byte before the closing one is the checksum; flipping one bit makes it wrong and leaves
    // the length as it was.
    static_cast<juce::uint8*> (badChecksum.getData())[badChecksum.getSize() - 2] ^= 0x01;
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        // Only has to occur somewhere in the message, so wording around it may differ.
        juce::String why; // what the message says after "Download error."
    } cases[] = {
        {"a preset", ToolTest::presetDump (21, 0, 0), "The file is not firmware of the ZQ3."},
        {"firmware of another model", offerFirmwareFile (16), "is for the " + cbDevice::modelName (16)},
        {"firmware cut short", cutShort, "cut short"},
        {"firmware with a bad checksum", badChecksum, "bad checksum"},
        {"not SysEx", blockOf (SimWire::Bytes{'P', 'K', 3, 4, 'n', 'o', 't'}), "The file is not firmware of the ZQ3."},
    };
    makeOffer();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Emptied for each row, so that the single call counted below is this row's own.
        ui.clear();
        service.server.setBody ("/fw/zq3.syx", bodyOf (c.bytes));
        // Makes the offer check again for each row, as it does so once per identification.
        offer->resetDeviceState();
        serveFeed (5, 1, true);
        identifyAndTick (5, 0);
        ASSERT_NE (offer->showFirmwarePanel(), nullptr);
        ASSERT_TRUE (downloadAndWait());
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
        EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
        EXPECT_TRUE (ui.getCalls()[0].text.startsWith ("Download error.\n")) << ui.getCalls()[0].text;
        EXPECT_TRUE (ui.getCalls()[0].text.contains (c.why)) << ui.getCalls()[0].text;
        EXPECT_TRUE (host.loaded.empty());
        EXPECT_FALSE (offer->isFirmwareReady());

        // A package entry with the same bytes is refused the same way.
        ui.clear();
        EXPECT_FALSE (offer->acceptFirmwareData (c.bytes));
        ASSERT_EQ (ui.getCalls().size(), 1u);
        EXPECT_TRUE (ui.getCalls()[0].text.startsWith ("Download error.\n")) << ui.getCalls()[0].text;
        EXPECT_TRUE (ui.getCalls()[0].text.contains (c.why)) << ui.getCalls()[0].text;
    }
    ui.clear();
    // The counterpart to the refusals: through the same call an undamaged file is taken without a
    // message.
    EXPECT_TRUE (offer->acceptFirmwareData (offerFirmwareFile()));
    EXPECT_TRUE (offer->isFirmwareReady());
    EXPECT_TRUE (ui.getCalls().empty());
}

// A package is not loaded for sending as a single file is. It goes to the device's own panel, from
// which its entries can be taken one at a time.
TEST_F (ToolFirmwareOfferTest, PackageOpensTheDevicesMultiFilePanel)
{
    juce::MemoryOutputStream zipBytes;
    {
        juce::ZipFile::Builder builder;
        const auto firmware = offerFirmwareFile();
        // The builder owns the stream and reads it only in writeToStream. The stream keeps its own
        // copy of the bytes, and level 0 stores them without compression.
        builder.addEntry (new juce::MemoryInputStream (firmware, true), 0, "a.syx", juce::Time());
        builder.writeToStream (zipBytes, nullptr);
    }
    service.server.setBody ("/fw/pkg.zip", bodyOf (zipBytes.getMemoryBlock()));
    makeOffer();
    serveFeed (5, 1, true, "/fw/pkg.zip", true);
    identifyAndTick (5, 0);
    ASSERT_NE (offer->showFirmwarePanel(), nullptr);
    auto* multi = device.getMultiFirmwarePanel();
    ASSERT_NE (multi, nullptr);
    // The first panel shown is the offer's own, so the second marks the end of the download: a
    // package brings neither loaded firmware nor a message to wait for.
    ASSERT_TRUE (downloadAndWait ([&] { return host.shown.size() == 2; }));
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (host.shown.back(), multi);
    EXPECT_TRUE (host.loaded.empty());
    juce::MemoryBlock entry;
    EXPECT_TRUE (multi->extractFile ("a.syx", entry));
    // The entry must come out of the package byte for byte as it went in.
    EXPECT_EQ (entry, offerFirmwareFile());

    // Dismissing this panel takes the host's other closing call, the one for the multi-file panel.
    EXPECT_TRUE (offer->panelDismissed (multi));
    EXPECT_EQ (host.multiPanelsClosed, 1);
}

TEST_F (ToolFirmwareOfferTest, WithoutAFeedAddressNothingIsCheckedOfferedOrSaid)
{
    service.settings.setValue (SettingKeys::updateServiceUrl, "");
    makeOffer();
    // 9.00 would be offered to a device at 5.00, so if the feed were read after all, the checks
    // below would fail.
    serveFeed (9, 0, true);
    identifyAndTick (5, 0);
    // The check counts as done rather than waiting, so later ticks do not try again.
    EXPECT_TRUE (offer->isCheckDone());
    EXPECT_FALSE (offer->isFirmwareOffered());
    EXPECT_EQ (offer->getAvailableText(), "");
    EXPECT_EQ (offer->getReadyText(), "");
    EXPECT_EQ (offer->showFirmwarePanel(), nullptr);
    EXPECT_EQ (service.server.getRequestCount(), 0u);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_TRUE (host.shown.empty());
}

// The two cases look alike from the server, which sees no request in either, but differ in state:
// without identification the check is still to come, while behind a package panel it is over.
TEST_F (ToolFirmwareOfferTest, CheckWaitsForIdentificationAndSkipsBehindAPackagePanel)
{
    makeOffer();
    serveFeed (5, 1, true);
    offer->setDeviceInfo (false, ToolTest::zq3Version(), "5.01", ToolTest::zq3SystemInfo());
    offer->tick (false);
    EXPECT_FALSE (offer->isCheckDone());
    FirmwareVersionInfo v = ToolTest::zq3Version();
    offer->setDeviceInfo (true, v, "5.01", ToolTest::zq3SystemInfo());
    // True stands for a package panel that is already up.
    offer->tick (true);
    EXPECT_TRUE (offer->isCheckDone());
    EXPECT_EQ (service.server.getRequestCount(), 0u);
}

// Malformed entries are dropped one by one and the good ones around them are kept, so a damaged
// setting loses no more than its bad parts. Writing the list back tidies it: spaces go, and a last
// entry without its semicolon gets one.
TEST_F (ToolFirmwareOfferTest, SkipListReadsOnlyWholeEntries)
{
    // Model 0 is not a valid entry, so 256 is dropped with it, while 277 - 256 = 21 is kept. A
    // number too large for an int, such as 99999999999, drops its entry, but a negative one like
    // -1 is kept.
    const struct
    {
        const char* text;
        const char* kept;
    } cases[] = {
        {"[21,5,0];[21,6,1];", "[21,5,0];[21,6,1];"},
        {"[0,1,2];", ""},
        {"[21,5];", ""},
        {"[21,5,0,1];", ""},
        {"[x,1,2];[16,a,2];", ""},
        {"[256,1,2];[277,1,2];", "[21,1,2];"}, // the model is a byte: 256 is 0
        {" [ 21 , 5 , 0 ] ;garbage;;[17,-1,3]", "[21,5,0];[17,-1,3];"},
        {"[21,99999999999,0];[21,1,2]", "[21,1,2];"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ToolFirmwareOffer::formatSkipList (ToolFirmwareOffer::loadSkipList (juce::String (c.text))), c.kept)
            << c.text;

    toolSettings.setValue (ToolFirmwareOffer::skipListKey, "[21,5,0];");
    makeOffer();
    // An entry covers its own version and all older ones of that model: with 5.0 stored, 4.99 is
    // skipped and 5.1 is not. The major number is compared first, so 99 in the revision does not
    // lift 4 above 5.
    EXPECT_TRUE (offer->isVersionSkipped (21, 5, 0));
    EXPECT_TRUE (offer->isVersionSkipped (21, 4, 99));
    EXPECT_FALSE (offer->isVersionSkipped (21, 5, 1));
    EXPECT_FALSE (offer->isVersionSkipped (16, 1, 0));
    // Replaces the model's entry even with a lower version, so 5.0 is no longer skipped.
    offer->setSkipEntry (21, 4, 9);
    EXPECT_FALSE (offer->isVersionSkipped (21, 5, 0));
    offer->setSkipEntry (21, 5, 99);
    EXPECT_FALSE (offer->isVersionSkipped (21, 6, 0));
    // Setting twice has left one entry, as a model has no more than one.
    EXPECT_EQ (offer->getSkipList().size(), 1);
}

TEST (ToolFirmwareOfferNames, SavedNameIsLegalAndStaysInItsFolder)
{
    const struct
    {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://h/fw/zq3-5.01.syx", "zq3-5.01.syx"},
        {"https://h/fw/a:b*c?.syx", "abc"},
        {"https://h/fw/get?file=../../x.syx", "get"},
        {"https://h/..", "firmware.syx"},
        {"https://h/fw/", "firmware.syx"},
        {"zq3.syx", "zq3.syx"},
        {"https://h/fw/...hidden", "hidden"},
        {"", "firmware.syx"},
        // A leading '~' would make the child a home folder (found by fuzzing).
        {"https://h/fw/~", "firmware.syx"},
        {"https://h/fw/~root", "root"},
        {"https://h/fw/~ 2 .~x.syx", "2 .~x.syx"},
        {"~ 2 [21,5,0],;,12];[6,14", "2 [2150]12][614"},
    };
    // Need not exist: only paths are compared, and no file is touched.
    const juce::File folder ("/tmp/zq3-folder");
    for (const auto& c : cases)
    {
        const auto name = ToolFirmwareOffer::makeFirmwareFileName (c.url);
        EXPECT_EQ (name, c.name) << c.url;
        // A name that still held a slash, .. or a leading tilde would resolve to a file with
        // another parent.
        EXPECT_EQ (folder.getChildFile (name).getParentDirectory(), folder) << c.url;
    }
}
} // namespace
