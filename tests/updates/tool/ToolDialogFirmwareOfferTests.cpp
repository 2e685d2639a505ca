// The tool window with its firmware offer wired: the feed on the tests' own loopback server,
// the simulated ZQ3 behind the editor's link.
#include "ToolDialogTestSupport.h"
#include "ToolOfferTestSupport.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "model/settings/GlobalConfiguration.h"
#include "updates/panels/FirmwarePanelTestSupport.h"
#include "updates/panels/cbFirmwarePanel.h"

using namespace tooldialog;

namespace
{
// Drives the tool window from finding a firmware update to sending it, with a local server as the
// update service and a simulated device as the receiver. A dialog subclass swaps in an offer
// without windows, so a test polls the download itself. The feed has to be served before the
// device is identified, because identification leads to the check that reads it. Work advances by
// ticks, so button states are mostly read after one. Results are judged by the server's request
// counts and the device's message log.
const std::string wiredOfferFirmwarePath = "/fw/zq3-5.01.syx";

/** A firmware file of kind 11 for the ZQ3: a start, three data messages and an end. */
juce::MemoryBlock wiredOfferFirmware()
{
    // Each inner list becomes one data message, here of 6, 6 and 3 bytes, so the last is shorter.
    // With start and end that makes five messages, a total the send tests count on.
    return tooloffer::firmwareFile ({{5, 6, 7, 8, 9, 10}, {11, 12, 13, 14, 15, 16}, {21, 22, 23}});
}

/** The tool window whose offer is windowless. */
class WindowlessOfferDialog : public CorvaneBotDialog
{
public:
    WindowlessOfferDialog (const PanelContext& c, ScreenHost& h, MidiProcessing& l, const SkinManager& s,
                           juce::PropertySet& feedSet)
        : CorvaneBotDialog (c, h, l, s)
        , link (&l)
        , skin (&s)
        , feed (feedSet)
    {
    }

    // Null when there is no offer or it is of another type; identifyWithOffer() asserts on this
    // before the tests use it.
    tooloffer::WindowlessOffer* offer() { return dynamic_cast<tooloffer::WindowlessOffer*> (getFirmwareOffer()); }

protected:
    // A call from the base constructor would not reach this override, and the members it reads are
    // set only after the base is built. The offer therefore has to be created after construction.
    std::unique_ptr<ToolFirmwareOffer> createFirmwareOffer (ToolFirmwareOffer::Host& host,
                                                            juce::PropertySet* toolSettings) override
    {
        return std::make_unique<tooloffer::WindowlessOffer> (host, skin, toolSettings, feed, link, this);
    }

private:
    MidiProcessing* link;
    const SkinManager* skin;
    // Held by reference and not owned, so the set must outlive the dialog.
    juce::PropertySet& feed;
};

class ToolDialogFirmwareOfferTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The values are copied, so a test that wants other feed settings must change
        // editorSettings; a later change to service.settings has no effect here.
        editorSettings.addAllPropertiesFrom (service.settings);
    }

    std::unique_ptr<CorvaneBotDialog> makeDialog() override
    {
        return std::make_unique<WindowlessOfferDialog> (panelContext, screen, *link, skin, editorSettings);
    }

    // The unchecked cast holds because makeDialog() builds no other type. The tool must have been
    // opened first.
    WindowlessOfferDialog& tool() { return static_cast<WindowlessOfferDialog&> (*dialog); }

    /** Opens the tool, forgets a skip entry an earlier run may have left, and identifies. */
    void identifyWithOffer()
    {
        openTool();
        // A failed assertion leaves only this helper, which is why callers check HasFatalFailure()
        // afterwards.
        ASSERT_NE (tool().offer(), nullptr);
        tool().offer()->removeSkipEntry (21);
        // Being identified is not enough: the feed check must also have finished and no longer be
        // waiting, or the button states would depend on timing.
        ASSERT_TRUE (tickUntil (
            [&]
            { return dialog->isIdentified() && tool().offer()->isCheckDone() && !tool().offer()->isCheckWaiting(); }));
        tick();
    }

    /** The feed names 5.01 for the ZQ3, installable by the tool, at `wiredOfferFirmwarePath`. */
    void serveCompatibleFeed()
    {
        // Major 5 with revision 1 is what the window shows as 5.01. The firmware URL is put
        // together at run time from the server's own address.
        service.server.setBody (tooloffer::feedPath,
                                "<rss><PRODUCT modelID=\"21\" name=\"ZQ3\"><VERSION major=\"5\" revision=\"1\" "
                                "compatibility=\"1\"><FIRMWARE url=\"" +
                                    service.server.address (wiredOfferFirmwarePath).toStdString() +
                                    "\"/></VERSION></PRODUCT></rss>",
                                "text/xml");
        service.server.setBody (wiredOfferFirmwarePath, tooloffer::bodyOf (wiredOfferFirmware()),
                                "application/octet-stream");
    }

    juce::String label (const char* name)
    {
        // A missing or differently typed button yields a readable text, so the comparison fails
        // with a clear message instead of a crash.
        auto* b = dynamic_cast<ORBPaintedButton*> (dialog->findWidget (name));
        return b != nullptr ? b->ORBEffectParam::getName() : juce::String ("<no button>");
    }

    // The namespace is needed: inside the class the bare name finds this one-argument method and
    // hides the free function.
    size_t requestsFor (const std::string& path) const { return tooloffer::requestsFor (service.server, path); }

    /** Firmware requests (start, data, end) the simulated device received. */
    int firmwareMessagesLogged() const { return countLogged (0x7D) + countLogged (0x7E) + countLogged (0x7F); }

    UpdateServiceFixture service;
};

TEST_F (ToolDialogFirmwareOfferTest, OfferedFirmwareIsDownloadedLoadedAndSentWhole)
{
    serveCompatibleFeed();
    identifyWithOffer();
    ASSERT_FALSE (HasFatalFailure());

    const juce::String availableText = "A new firmware update is available.\nClick here for more on 5.01";
    EXPECT_TRUE (shown ("btnFirmwareAvailable"));
    EXPECT_EQ (label ("btnFirmwareAvailable"), availableText);
    EXPECT_FALSE (shown ("btnFirmwareReady"));
    EXPECT_EQ (requestsFor (tooloffer::feedPath), 1u);

    // The offer panel takes the field; the button steps aside while it shows.
    press ("btnFirmwareAvailable");
    auto* panel = tool().offer()->getFirmwarePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), dialog.get());
    EXPECT_TRUE (panel->isVisible());
    EXPECT_FALSE (shown ("btnBegin"));
    // The step controls change at once when the panel opens, but the offer button is checked only
    // after this tick.
    tick();
    EXPECT_FALSE (shown ("btnFirmwareAvailable"));

    // Download: the panel's answer reaches the offer through the window.
    ASSERT_NE (panel->getDownloadButton(), nullptr);
    // Accepting the download removes the panel, so the panel pointer must not be used after this
    // click.
    ASSERT_TRUE (clickAndWait (*panel->getDownloadButton(), [&] { return tool().offer()->isDownloadWindowOpen(); }));
    EXPECT_EQ (tool().offer()->windowsLaunched, 1);
    EXPECT_EQ (tool().offer()->getFirmwarePanel(), nullptr);
    EXPECT_TRUE (shown ("btnBegin"));
    // Polling also ends on a message box, so a failed download stops here and its text is reported
    // by the next check.
    ASSERT_TRUE (tooloffer::pollDownloadUntil (*tool().offer(),
                                               [&] { return dialog->isFirmwareReady() || !messages().isEmpty(); }));
    EXPECT_TRUE (messages().isEmpty()) << messages().joinIntoString ("|");
    EXPECT_EQ (dialog->getLoadedData(), wiredOfferFirmware());
    EXPECT_EQ (dialog->getLoadedName(), "ZQ3 firmware 5.01");
    EXPECT_EQ (dialog->getFileKind(), toolFileFirmware);
    tick();
    EXPECT_TRUE (shown ("btnFirmwareReady"));
    EXPECT_EQ (label ("btnFirmwareReady"), "Firmware update 5.01 is now ready to install. Click Begin to continue.");
    EXPECT_FALSE (shown ("btnFirmwareAvailable"));

    // A click on the ready button without Ctrl asks nothing.
    const auto callsBefore = ui.getCalls().size();
    press ("btnFirmwareReady");
    EXPECT_EQ (ui.getCalls().size(), callsBefore);

    // Begin sends every message of the firmware to the device.
    ASSERT_EQ (firmwareMessagesLogged(), 0);
    press ("btnBegin");
    // Checked before waiting, since a transfer that never began would satisfy the wait for idle
    // immediately.
    ASSERT_TRUE (dialog->isBusy());
    ASSERT_TRUE (tickUntil ([&] { return !dialog->isBusy(); }));
    EXPECT_EQ (countLogged (0x7D), 1);
    EXPECT_EQ (countLogged (0x7E), 3);
    EXPECT_EQ (countLogged (0x7F), 1);
    juce::MemoryBlock sent;
    // Byte 5 holds the message type. Joining the matching requests in log order means a lost,
    // repeated, reordered or altered message makes the comparison with the file fail.
    for (const auto& r : sim->getRequestLog())
        if (r.bytes.size() > 5 && (r.bytes[5] == 0x7D || r.bytes[5] == 0x7E || r.bytes[5] == 0x7F))
            sent.append (r.bytes.data(), r.bytes.size());
    EXPECT_EQ (sent, wiredOfferFirmware());
    EXPECT_EQ (requestsFor (wiredOfferFirmwarePath), 1u);
}

TEST_F (ToolDialogFirmwareOfferTest, AnotherFileLoadedReplacesTheFirmwareAndHidesTheReadyButton)
{
    serveCompatibleFeed();
    identifyWithOffer();
    ASSERT_FALSE (HasFatalFailure());
    // Hands the bytes to the offer and then to the window, reaching the ready state without a
    // download.
    ASSERT_TRUE (tool().offer()->acceptFirmwareData (wiredOfferFirmware()));
    dialog->loadDataToSend (wiredOfferFirmware(), {}, true);
    tick();
    ASSERT_TRUE (shown ("btnFirmwareReady"));

    dialog->openFileToSend (writeFile ("preset.syx", ToolTest::presetDump (21, 0, 0)).getFullPathName());
    ASSERT_EQ (dialog->getFileKind(), toolFilePreset) << messages().joinIntoString ("|");
    tick();
    EXPECT_FALSE (dialog->isFirmwareReady());
    EXPECT_FALSE (tool().offer()->isFirmwareReady());
    EXPECT_TRUE (tool().offer()->getFirmwareData().isEmpty());
    EXPECT_FALSE (shown ("btnFirmwareReady"));
    // The offer itself stands: the firmware can be fetched again.
    EXPECT_TRUE (shown ("btnFirmwareAvailable"));

    // Receive Mode shows neither button.
    press ("btnTabRecv");
    tick();
    EXPECT_FALSE (shown ("btnFirmwareAvailable"));
    EXPECT_FALSE (shown ("btnFirmwareReady"));
}

TEST_F (ToolDialogFirmwareOfferTest, ALostConnectionForgetsTheOfferAndTheNextIdentificationChecksAgain)
{
    serveCompatibleFeed();
    identifyWithOffer();
    ASSERT_FALSE (HasFatalFailure());
    ASSERT_TRUE (shown ("btnFirmwareAvailable"));
    // The panel is opened first so that the lost connection has something to close.
    press ("btnFirmwareAvailable");
    ASSERT_NE (tool().offer()->getFirmwarePanel(), nullptr);

    link->stopProcessing();
    tick();
    EXPECT_EQ (tool().offer()->getFirmwarePanel(), nullptr);
    EXPECT_FALSE (tool().offer()->isFirmwareOffered());
    EXPECT_FALSE (shown ("btnFirmwareAvailable"));

    ASSERT_TRUE (link->startProcessing (true, true));
    ASSERT_TRUE (tickUntil (
        [&] { return dialog->isIdentified() && tool().offer()->isCheckDone() && !tool().offer()->isCheckWaiting(); }));
    tick();
    // One feed request for each of the two identifications.
    EXPECT_EQ (requestsFor (tooloffer::feedPath), 2u);
    EXPECT_TRUE (shown ("btnFirmwareAvailable"));
}

TEST_F (ToolDialogFirmwareOfferTest, APackageRowIsSentOnlyAsFirmwareOfTheConnectedModel)
{
    serveCompatibleFeed();
    identifyWithOffer();
    ASSERT_FALSE (HasFatalFailure());

    // A row holding a preset is refused before anything is loaded or sent.
    auto preset = ToolTest::presetDump (21, 0, 0);
    dialog->sendFirmwareData (preset);
    ASSERT_EQ (messages(), juce::StringArray ("Download error.\nThe file is not firmware of the ZQ3."));
    EXPECT_FALSE (dialog->isBusy());
    EXPECT_TRUE (dialog->getLoadedData().isEmpty());
    // Gives a wrongly started send the chance to reach the device before its preset headers are
    // counted.
    tick();
    EXPECT_EQ (countLogged (0x77), 0);

    auto firmware = wiredOfferFirmware();
    dialog->sendFirmwareData (firmware);
    ASSERT_TRUE (dialog->isBusy());
    ASSERT_TRUE (tickUntil ([&] { return !dialog->isBusy(); }));
    // One start, three data messages and one end.
    EXPECT_EQ (firmwareMessagesLogged(), 5);
}

TEST_F (ToolDialogFirmwareOfferTest, WithoutAFeedAddressBothButtonsStayHiddenAndNothingIsRequested)
{
    serveCompatibleFeed();
    // Changed before the tool opens and checks. The feed stays served, so a request made anyway
    // would be answered and counted.
    editorSettings.setValue (SettingKeys::updateServiceUrl, "");
    identifyWithOffer();
    ASSERT_FALSE (HasFatalFailure());
    // Extra ticks leave room for a late check to show itself.
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_FALSE (tool().offer()->isFirmwareOffered());
    EXPECT_FALSE (shown ("btnFirmwareAvailable"));
    EXPECT_FALSE (shown ("btnFirmwareReady"));
    EXPECT_EQ (service.server.getRequestCount(), 0u);
    EXPECT_TRUE (messages().isEmpty());

    // Its click shows nothing either.
    press ("btnFirmwareAvailable");
    EXPECT_EQ (tool().offer()->getFirmwarePanel(), nullptr);
    EXPECT_TRUE (shown ("btnBegin"));
}
} // namespace
