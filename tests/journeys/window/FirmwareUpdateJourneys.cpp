// Newer firmware, asked for from the Help menu and offered by the update service (a loopback
// server of the journey's own): the prompt opens the backup and firmware tool over the editor;
// once the tool closes, the editor takes the device up again.

#include "journeys/JourneyFixture.h"

#include "app/content/MainContentComponent.h"
#include "app/window/DeferredActions.h"
#include "model/settings/GlobalConfiguration.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "sim/SimContent.h"
#include "sim/SimDeviceState.h"
#include "support/servers/LoopbackHttpServer.h"
#include "updates/tool/window/CorvaneBotDialog.h"
#include "updates/tool/window/CorvaneBotWindow.h"

namespace journey
{
namespace
{
constexpr int firmwareJourneyPollFunction = 0x01;
constexpr int firmwareJourneyAmpBlock = 58, firmwareJourneyBassParameter = 12;
constexpr int firmwareJourneySecondPreset = 1; // "A2"

/** The service's firmware feed: the simulated ZQ3 (model 21, firmware 3.04) may take 4.00. */
std::string newerFirmwareFeed()
{
    return "<rss><PRODUCT modelID=\"21\" name=\"ZQ3\"><VERSION major=\"4\" revision=\"0\" compatibility=\"1\">"
           "<FIRMWARE url=\"\" isZip=\"0\"/></VERSION></PRODUCT></rss>";
}
} // namespace

TEST_F (Journey, NewerFirmwareOpensTheToolAndClosingItGivesTheDeviceBackToTheEditor)
{
    LoopbackHttpServer server;
    server.setBody ("/svc/rss/firmware/firmware.xml", newerFirmwareFeed(), "text/xml");
    auto& settings = *context().configuration->getUserSettings();
    settings.setValue (SettingKeys::updateServiceUrl, server.address ("/svc"));
    settings.setValue (SettingKeys::updateFeedSegment, "abcdefghijklmn");

    ui.answerNextQuestion (Answer::ok);
    ASSERT_TRUE (chooseFromMenuBar ("Help", "Check for Firmware Updates..."));
    ASSERT_TRUE (waitFor ([&] { return mainScreen().isBackupToolOpen() && find ("Browse") != nullptr; },
                          "OK opens the tool over the editor"));
    EXPECT_EQ (ui.lastQuestion().title, "Firmware Update");
    EXPECT_TRUE (ui.lastQuestion().text.startsWith ("Firmware update 4.00 is available.")) << ui.lastQuestion().text;
    EXPECT_TRUE (window().isToolLaunchedForFirmware());

    auto* tool = mainScreen().getBackupTool();
    ASSERT_NE (tool, nullptr);
    auto* toolWindow = tool->findParentComponentOfClass<CorvaneBotWindow>();
    ASSERT_NE (toolWindow, nullptr) << "the tool runs in its own window";
    EXPECT_TRUE (toolWindow->isCurrentlyModal()) << "modal over the editor";
    ASSERT_TRUE (waitFor ([&] { return tool->isIdentified(); }, "the tool has found the ZQ3 on the editor's ports"));

    // While the tool is open the check stays current and the editor polls nothing.
    EXPECT_EQ (window().getDeferredActions().getCurrent(), DeferredActions::checkFirmwareUpdate);
    const auto openMark = requestMark();
    // Meanwhile the device changes preset from its front panel.
    device().frontPanelEdit ([] (SimDeviceState& d) { d.selectPreset (firmwareJourneySecondPreset); });
    const auto secondName = onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; });
    ASSERT_TRUE (waitFor ([&] { return tool->isIdentified() && !tool->isBusy(); }, "the tool is idle"));
    EXPECT_EQ (countRequests (firmwareJourneyPollFunction, openMark), 0) << "the editor kept away from the link";

    auto* close = toolWindow->getCloseButton();
    ASSERT_NE (close, nullptr);
    ASSERT_TRUE (click (*close));
    ASSERT_TRUE (waitFor ([&] { return !mainScreen().isBackupToolOpen(); }, "the close button closes the tool"));

    // The firmware check has ended and the editor polls again.
    EXPECT_TRUE (waitFor ([&] { return window().getDeferredActions().getCurrent() == 0; },
                          "the firmware check ends with the tool"));
    // What the tool sent may have renamed presets: the names are read again first.
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_GT (context().configuration->getPollingInterval (0), 0) << "the polling intervals are back";
    const auto closedMark = requestMark();
    EXPECT_TRUE (waitFor ([&] { return countRequests (firmwareJourneyPollFunction, closedMark) >= 3; },
                          "the editor polls the device again"));

    // The main window follows the device: its new preset shows, and an edit reaches it.
    ASSERT_TRUE (waitFor ([&] { return find ("A2:") != nullptr && find (secondName) != nullptr; },
                          "the strip shows the device's preset " + secondName));
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (
        waitFor ([&] { return find ("FX1: Amp") != nullptr && find ("Bass") != nullptr; }, "the amp's page shows"));
    const auto before = deviceValue (firmwareJourneyAmpBlock, firmwareJourneyBassParameter);
    ASSERT_TRUE (dragBy ("Bass", {0, -40}));
    EXPECT_TRUE (waitFor ([&] { return deviceValue (firmwareJourneyAmpBlock, firmwareJourneyBassParameter) > before; },
                          "the device's Bass rises"));
    EXPECT_TRUE (waitUntilIdle());

    settings.removeValue (SettingKeys::updateServiceUrl);
    settings.removeValue (SettingKeys::updateFeedSegment);
}
} // namespace journey
