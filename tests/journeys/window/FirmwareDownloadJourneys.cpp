// The tool's firmware offer taken up: F10 opens the backup and firmware tool, the update
// service (a loopback server of the journey's own) offers newer firmware, the user downloads
// it through the "Firmware Update" window.

#include "journeys/JourneyFixture.h"

#include "app/content/MainContentComponent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "model/settings/GlobalConfiguration.h"
#include "sim/SimWire.h"
#include "support/servers/LoopbackHttpServer.h"
#include "updates/panels/cbFirmwarePanel.h"
#include "updates/tool/firmware/ToolFirmwareOffer.h"
#include "updates/tool/window/CorvaneBotDialog.h"
#include "updates/tool/window/CorvaneBotWindow.h"
#include "updates/windows/ORBFirmwareUpdateView.h"

namespace journey
{
namespace
{
constexpr const char* firmwareFeedPath = "/svc/rss/firmware/firmware.xml";
constexpr const char* firmwarePath = "/fw/zq3-3.09.syx";

/** Firmware of kind 11 for the ZQ3: a start, data messages and an end. */
std::string zq3Firmware()
{
    SimWire::Bytes all;
    const auto add = [&] (std::uint8_t function, const SimWire::Bytes& payload)
    {
        const auto m = SimWire::frame (function, payload);
        all.insert (all.end(), m.begin(), m.end());
    };
    add (0x7D, {1, 2, 3, 4});
    for (std::uint8_t i = 0; i < 3; ++i)
        add (0x7E, {i, 12, 13, 14, 15, 16});
    add (0x7F, {17, 18});
    return std::string (all.begin(), all.end());
}

/** Words with the whitespace taken out: what a label shows, however it breaks its lines. */
juce::String withoutSpaces (const juce::String& s) { return s.removeCharacters (" \n\r\t"); }

class FirmwareDownloadJourney : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        // The simulated ZQ3 runs 3.04; the service offers 3.09, which the tool may install.
        server.setBody (firmwareFeedPath,
                        "<rss><PRODUCT modelID=\"21\" name=\"ZQ3\"><VERSION major=\"3\" revision=\"9\" "
                        "compatibility=\"1\"><FIRMWARE url=\"" +
                            server.address (firmwarePath).toStdString() + "\" isZip=\"0\"/></VERSION></PRODUCT></rss>",
                        "text/xml");
        settings().setValue (SettingKeys::updateServiceUrl, server.address ("/svc"));
        settings().setValue (SettingKeys::updateFeedSegment, "abcdefghijklmn");
    }

    void TearDown() override
    {
        server.releaseWaits();
        settings().removeValue (SettingKeys::updateServiceUrl);
        settings().removeValue (SettingKeys::updateFeedSegment);
        Journey::TearDown();
    }

    juce::PropertySet& settings() const { return *context().configuration->getUserSettings(); }
    CorvaneBotDialog& tool() const { return *mainScreen().getBackupTool(); }
    ToolFirmwareOffer& offer() const { return *tool().getFirmwareOffer(); }

    /** F10, the tool finds the ZQ3 and the service's offer shows in Send Mode. */
    ::testing::AssertionResult openToolWithOffer()
    {
        if (auto pressed = pressKeys ("F10"); !pressed)
            return pressed;
        if (auto open = waitFor ([&] { return mainScreen().isBackupToolOpen() && mainScreen().getBackupTool(); },
                                 "the tool opens over the editor");
            !open)
            return open;
        if (auto offered = waitFor (
                [&]
                {
                    return tool().isIdentified() && tool().getFirmwareOffer() != nullptr &&
                           offer().isFirmwareOffered() && !offer().isCheckWaiting();
                },
                "the service's offer arrives");
            !offered)
            return offered;
        if (!tool().isSendMode())
            if (auto clicked = click ("SEND MODE"); !clicked)
                return clicked;
        auto* available = tool().findWidget ("btnFirmwareAvailable");
        if (available == nullptr)
            return ::testing::AssertionFailure() << "the tool has no offer button";
        return waitFor ([&] { return isSeenByUser (*available); }, "the offer's button shows");
    }

    /** The offer's button, then Download on its panel. */
    ::testing::AssertionResult downloadTheOffer()
    {
        if (auto clicked = click (*tool().findWidget ("btnFirmwareAvailable")); !clicked)
            return clicked;
        if (auto shown = waitFor (
                [&]
                {
                    auto* panel = offer().getFirmwarePanel();
                    return panel != nullptr && panel->getDownloadButton() != nullptr &&
                           isSeenByUser (*panel->getDownloadButton());
                },
                "the offer's panel shows");
            !shown)
            return shown;
        return click (*offer().getFirmwarePanel()->getDownloadButton());
    }

    /** The "Firmware Update" window showing the download, if one shows. */
    static ORBFirmwareUpdateView* downloadWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* w = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); w != nullptr && w->isShowing())
                if (auto* view = dynamic_cast<ORBFirmwareUpdateView*> (w->getContentComponent()))
                    return view;
        return nullptr;
    }

    LoopbackHttpServer server;
};
} // namespace

TEST_F (FirmwareDownloadJourney, TheDownloadedFirmwaresButtonShowsItsWholeText)
{
    server.setBody (firmwarePath, zq3Firmware(), "application/octet-stream");
    ASSERT_TRUE (openToolWithOffer());
    ASSERT_TRUE (downloadTheOffer());

    auto* ready = dynamic_cast<ORBPaintedButton*> (tool().findWidget ("btnFirmwareReady"));
    ASSERT_NE (ready, nullptr);
    ASSERT_TRUE (waitFor ([&] { return offer().isFirmwareReady() && isSeenByUser (*ready); },
                          "the firmware is downloaded and ready"));
    const juce::String text = "Firmware update 3.09 is now ready to install. Click Begin to continue.";
    EXPECT_EQ (ready->ORBEffectParam::getName(), text);
    // Every word shows, none cut short with "...".
    EXPECT_EQ (withoutSpaces (ready->getShownLabelText()), withoutSpaces (text)) << ready->getShownLabelText();
    EXPECT_EQ (server.getRequestCount(), 2u);
}

TEST_F (FirmwareDownloadJourney, CancelEndsAStalledDownloadAtOnceAndLoadsNothing)
{
    // The server sends the start of the firmware, then goes silent.
    LoopbackHttpServer::Route stalled;
    stalled.body = zq3Firmware();
    stalled.contentType = "application/octet-stream";
    stalled.delivery = LoopbackHttpServer::Delivery::stall;
    stalled.sendBytes = 8;
    server.setRoute (firmwarePath, stalled);

    ASSERT_TRUE (openToolWithOffer());
    ASSERT_TRUE (downloadTheOffer());
    ASSERT_TRUE (waitFor ([&] { return downloadWindow() != nullptr && find (UpdateViewWidgets::downloadingText); },
                          "the download's window shows"));
    ASSERT_TRUE (server.waitForRequests (2));
    ASSERT_TRUE (waitFor ([&] { return downloadWindow()->isDownloading(); }, "the download waits on the server"));

    auto* cancel = downloadWindow()->getProgressCancelButton();
    ASSERT_NE (cancel, nullptr);
    // Timed from the press the editor has seen: the pointer's travel under load is not its time
    // (the button acts on the release).
    ASSERT_TRUE (isSeenByUser (*cancel));
    ASSERT_TRUE (input.press (screen::centreOf (*cancel), 1));
    const auto clickedAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (input.release (1));
    EXPECT_TRUE (waitFor ([&] { return downloadWindow() == nullptr && !offer().isDownloadWindowOpen(); },
                          "Cancel ends the download and closes its window", 1000 * ZQ3_TEST_TIME_FACTOR));
    EXPECT_LE ((int)(juce::Time::getMillisecondCounter() - clickedAt), 1000 * ZQ3_TEST_TIME_FACTOR);
    EXPECT_TRUE (waitFor ([&] { return ui.last ("message").text == ToolFirmwareOffer::canceledText; },
                          "the tool says the update was cancelled"));

    // Nothing was loaded to send, nor written anywhere.
    EXPECT_FALSE (offer().isFirmwareReady());
    EXPECT_FALSE (tool().isFirmwareReady());
    EXPECT_FALSE (isSeenByUser (*tool().findWidget ("btnFirmwareReady")));
    juce::Array<juce::File> written;
    juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .findChildFiles (written, juce::File::findFiles, true, "*.syx");
    EXPECT_TRUE (written.isEmpty()) << written[0].getFullPathName();

    // The tool answers, and once it closes, so does the main window.
    ASSERT_TRUE (canBeUsed ("RECEIVE MODE"));
    ASSERT_TRUE (click ("RECEIVE MODE"));
    ASSERT_TRUE (waitFor ([&] { return !tool().isSendMode(); }, "the tool is in Receive Mode"));
    auto* toolWindow = tool().findParentComponentOfClass<CorvaneBotWindow>();
    ASSERT_NE (toolWindow, nullptr);
    ASSERT_TRUE (click (*toolWindow->getCloseButton()));
    ASSERT_TRUE (waitFor ([&] { return !mainScreen().isBackupToolOpen(); }, "the tool closes"));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (click (">"));
    EXPECT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }) == 1; },
                          "the device changes to A2"));
}
} // namespace journey
