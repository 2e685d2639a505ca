// The update service answering late (a loopback server of the journey's own holds its reply,
// bounded, then answers): the editor and the backup tool never wait for it.

#include "journeys/JourneyFixture.h"

#include "app/content/MainContentComponent.h"
#include "app/window/DeferredActions.h"
#include "model/settings/GlobalConfiguration.h"
#include "support/processes/TempFolder.h"
#include "support/servers/LoopbackHttpServer.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"
#include "updates/tool/device/cbDevice.h"
#include "updates/tool/firmware/ToolFirmwareOffer.h"
#include "updates/tool/window/CorvaneBotDialog.h"
#include "updates/windows/ServiceWaitWindow.h"

#include <condition_variable>
#include <mutex>

namespace journey
{
namespace
{
// Drives the editor while its update service has taken a request but keeps the reply back. Each
// journey first builds a StalledService, which points the update settings at a loopback server
// whose handler blocks in a HeldReply, then starts a check and waits until one request has
// arrived. With the reply still held it shows that the backup tool or the editor carries on, and
// only afterwards calls release to see what the late answer does. The server's thread and the
// journey share the gate under one mutex.
constexpr const char* stalledFirmwareFeed = "/svc/rss/firmware/firmware.xml";
// The part after rss is the text the StalledService constructor stores as updateFeedSegment; the
// two have to match for the editor's request to reach the held route.
constexpr const char* stalledEditorFeed = "/svc/rss/abcdefghijklmn/ZQ3-Edit/zq3-edit.xml";
/** The longest the service holds a reply: longer than any step of a journey waits. */
constexpr int holdBoundMs = 180000;

/** A reply the server holds until the journey releases it, or the bound has passed. */
class HeldReply
{
public:
    /** Called on the server's thread for each request. */
    void hold()
    {
        std::unique_lock<std::mutex> lock (mutex);
        // Counted before the wait, so getArrived already reports a request whose reply is still
        // held.
        ++arrived;
        // The wait gives up the mutex, so getArrived and release can run meanwhile. The predicate
        // covers spurious wakes and a release that came first: released never goes back to false,
        // so later requests pass straight through. If 180000 ms, three minutes, go by without a
        // release, the reply goes out anyway.
        changed.wait_for (lock, std::chrono::milliseconds (holdBoundMs), [this] { return released; });
    }

    void release()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            released = true;
        }
        changed.notify_all();
    }

    int getArrived()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return arrived;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool released = false;
};

/** The service with one held route; released when the journey ends, so the server stops at once. */
struct StalledService
{
    StalledService (juce::PropertySet& settingsToUse, const std::string& path, const std::string& body)
        : settings (settingsToUse)
    {
        // The handler keeps its own reference to the gate and its own copy of the body, because it
        // runs on the server's thread after the constructor's arguments are gone.
        server.setHandler (path,
                           [held = held, body] (const LoopbackHttpServer::Request&)
                           {
                               held->hold();
                               LoopbackHttpServer::Route route;
                               route.body = body;
                               route.contentType = "text/xml";
                               return route;
                           });
        settings.setValue (SettingKeys::updateServiceUrl, server.address ("/svc"));
        settings.setValue (SettingKeys::updateFeedSegment, "abcdefghijklmn");
    }

    ~StalledService()
    {
        // Runs before the members are destroyed, and so before the server's own destructor, while
        // a handler may still sit in hold.
        held->release();
        settings.removeValue (SettingKeys::updateServiceUrl);
        settings.removeValue (SettingKeys::updateFeedSegment);
    }

    juce::PropertySet& settings;
    std::shared_ptr<HeldReply> held = std::make_shared<HeldReply>();
    LoopbackHttpServer server;
};

// An open JUCE popup menu counts as a modal component, so zero tells that the menu has closed. It
// also needs the wait window to be non-modal, as that one is still up when the journeys ask.
bool nothingModal() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }
} // namespace

// The reply is held from the tool's opening to the end of a full backup. A backup that waited for
// the firmware check would run into its own 60000 ms limit first, well short of the 180000 ms
// hold.
TEST_F (Journey, F10WhileTheFirmwareFeedStallsOpensTheToolABackupCompletesThenTheOfferAppears)
{
    StalledService service (*context().configuration->getUserSettings(), stalledFirmwareFeed,
                            "<rss><PRODUCT modelID=\"21\" name=\"ZQ3\"><VERSION major=\"4\" revision=\"0\" "
                            "compatibility=\"1\"><FIRMWARE url=\"\" isZip=\"0\"/></VERSION></PRODUCT></rss>");
    TempFolder folder;

    ASSERT_TRUE (pressKeys ("F10"));
    ASSERT_TRUE (waitFor ([&] { return mainScreen().isBackupToolOpen() && find ("RECEIVE MODE") != nullptr; },
                          "the tool opens over the editor"));
    auto* tool = mainScreen().getBackupTool();
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([&] { return tool->isIdentified(); }, "the tool has found the ZQ3 on the editor's ports"));
    // From here the request is known to be held, so isCheckWaiting below is tested against a check
    // that is really pending.
    ASSERT_TRUE (waitFor ([&] { return service.held->getArrived() == 1; }, "the tool asks the service for firmware"));
    auto* offer = tool->getFirmwareOffer();
    ASSERT_NE (offer, nullptr);
    EXPECT_TRUE (offer->isCheckWaiting());

    // Meanwhile a whole backup: Receive Mode, a folder, Begin, the options' OK.
    ASSERT_TRUE (canBeUsed ("RECEIVE MODE"));
    ASSERT_TRUE (click ("RECEIVE MODE"));
    ASSERT_TRUE (waitFor ([&] { return !tool->isSendMode(); }, "the tool is in Receive Mode"));
    ui.chooseNextFile (folder.get());
    ASSERT_TRUE (canBeUsed ("Browse"));
    ASSERT_TRUE (click ("Browse"));
    ASSERT_TRUE (canBeUsed ("Begin"));
    ASSERT_TRUE (click ("Begin"));
    auto* options = dynamic_cast<ZQ3BackupDialog*> (tool->getDevice()->getBackupPanel());
    ASSERT_NE (options, nullptr);
    ASSERT_TRUE (
        waitFor ([&] { return options->isShowing() && options->getOkButton() != nullptr; }, "the backup options show"));
    ASSERT_TRUE (click (*options->getOkButton()));
    ASSERT_TRUE (
        waitFor ([&] { return ui.last ("message").text == "Backup complete."; }, "the backup completes", 60000));
    ASSERT_TRUE (waitFor ([&] { return !tool->isBusy(); }, "the tool is idle again"));

    // The service has still not answered: nothing is offered yet.
    EXPECT_TRUE (offer->isCheckWaiting());
    EXPECT_FALSE (offer->isFirmwareOffered());

    service.held->release();
    ASSERT_TRUE (waitFor ([&] { return offer->isFirmwareOffered() && !offer->isCheckWaiting(); },
                          "the offer appears once the service answers"));
    // The feed's major 4 and revision 0 read as 4.00 in the text.
    EXPECT_EQ (offer->getAvailableText(), "A new firmware update is available.\nClick here for more on 4.00");
    // In Send Mode the offer's button shows its text.
    ASSERT_TRUE (canBeUsed ("SEND MODE"));
    ASSERT_TRUE (click ("SEND MODE"));
    auto* available = tool->findWidget ("btnFirmwareAvailable");
    ASSERT_NE (available, nullptr);
    EXPECT_TRUE (waitFor ([&] { return isSeenByUser (*available); }, "the offer's button shows"));
    // Still one request after the change of mode: the offer came from the held reply, not from a
    // second check.
    EXPECT_EQ (service.held->getArrived(), 1);
}

// Cancel is clicked while the reply is held, so the wait ends because of the click and not because
// the service answered. The release comes afterwards, to see what the late answer does.
TEST_F (Journey, CheckForEditorUpdatesWhileTheFeedStallsClosesTheMenuAndCancelEndsTheWait)
{
    StalledService service (*context().configuration->getUserSettings(), stalledEditorFeed,
                            "<rss><VERSION major=\"1\" minor=\"0\" revision=\"9\"/></rss>");

    ASSERT_TRUE (chooseFromMenuBar ("Help", "Check for Editor Updates..."));
    ASSERT_TRUE (waitFor ([&] { return find (ServiceWaitWindow::waitingText) != nullptr; }, "the wait shows", 1000));
    ASSERT_TRUE (waitFor ([&] { return service.held->getArrived() == 1; }, "the editor asks the service"));
    // The menu has closed and nothing holds the editor: its strip still answers a click.
    EXPECT_TRUE (waitFor ([&] { return nothingModal(); }, "the menu closes", 1000));
    // The menu is gone but the check is still the current deferred action, which the wait after
    // Cancel then sees end.
    EXPECT_EQ (window().getDeferredActions().getCurrent(), DeferredActions::checkSoftwareUpdate);

    ASSERT_TRUE (click (ServiceWaitWindow::cancelText));
    EXPECT_TRUE (waitFor (
        [&]
        {
            return find (ServiceWaitWindow::waitingText) == nullptr &&
                   window().getDeferredActions().getCurrent() != DeferredActions::checkSoftwareUpdate;
        },
        "Cancel ends the wait", 1000));
    EXPECT_EQ (ui.last ("message").text, "") << "a cancelled check says nothing";

    // The service's late answer is dropped: nothing is offered.
    service.held->release();
    // Lets the editor settle after the release: the checks below show that something did not
    // happen, and would mean little if made too early.
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (ui.last ("message").text, "");
    EXPECT_FALSE (window().isUpdateWindowShowing());
}

TEST_F (Journey, CheckForFirmwareUpdatesWhileTheFeedStallsClosesTheMenuAndCancelEndsTheWait)
{
    StalledService service (*context().configuration->getUserSettings(), stalledFirmwareFeed,
                            "<rss><PRODUCT modelID=\"21\" name=\"ZQ3\"><VERSION major=\"4\" revision=\"0\" "
                            "compatibility=\"1\"/></PRODUCT></rss>");

    ASSERT_TRUE (chooseFromMenuBar ("Help", "Check for Firmware Updates..."));
    ASSERT_TRUE (waitFor ([&] { return find (ServiceWaitWindow::waitingText) != nullptr; }, "the wait shows", 1000));
    ASSERT_TRUE (waitFor ([&] { return service.held->getArrived() == 1; }, "the editor asks the service"));
    EXPECT_TRUE (waitFor ([&] { return nothingModal(); }, "the menu closes", 1000));

    ASSERT_TRUE (click (ServiceWaitWindow::cancelText));
    EXPECT_TRUE (waitFor (
        [&]
        {
            return find (ServiceWaitWindow::waitingText) == nullptr &&
                   window().getDeferredActions().getCurrent() != DeferredActions::checkFirmwareUpdate;
        },
        "Cancel ends the wait", 1000));
    service.held->release();
    ASSERT_TRUE (waitUntilIdle());
    // The firmware check is watched through questions and the backup tool, where the editor check
    // is watched through messages and the update window.
    EXPECT_EQ (ui.lastQuestion().text, "") << "the late answer asks nothing";
    EXPECT_FALSE (mainScreen().isBackupToolOpen());
}
} // namespace journey
