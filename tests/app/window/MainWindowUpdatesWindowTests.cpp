// The main window's update checks (run under Xvfb): the quiet check after the simulated
// device connects, the editor's own check with its installer download, the firmware check,
// the order of the queued checks and closing the window while a check or a download runs.
// Every feed and installer comes from a loopback server of the test's own.

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentComponent.h"
#include "support/fakes/RecordingShell.h"
#include "support/processes/TempFolder.h"
#include "support/servers/LoopbackHttpServer.h"
#include "support/windows/MainWindowOnSimulator.h"
#include "support/windows/WindowTestSupport.h"
#include "updates/UpdateSettings.h"
#include "updates/ZQ3AutoUpdate.h"
#include "updates/windows/ORBAutoUpdateView.h"

#include <deque>

using namespace apptest;

// A named namespace: the runner is built as a unity build with the other main window tests.
namespace mainwindowupdates
{
constexpr int versionFunction = 0x08;
constexpr const char* segment = "abcdefghijklmn";
const std::string editorFeed = std::string ("/svc/rss/") + segment + "/ZQ3-Edit/zq3-edit.xml";
const std::string firmwareFeed = "/svc/rss/firmware/firmware.xml";
const std::string installerPath = "/dl/zq3-edit-1.2.3.tar.gz";

/** A feed of the editor offering `version`; `extra` goes inside VERSION's attributes. */
std::string editorOffer (const std::string& version, const std::string& attributes, const std::string& url,
                         const std::string& firmware = {})
{
    juce::StringArray parts;
    parts.addTokens (juce::String (version), ".", {});
    return "<rss><VERSION major=\"" + parts[0].toStdString() + "\" minor=\"" + parts[1].toStdString() +
           "\" revision=\"" + parts[2].toStdString() + "\" " + attributes + "><URL linux=\"" + url + "\"/></VERSION>" +
           firmware + "</rss>";
}

std::string firmwareOffer (const std::string& versionAttributes)
{
    return "<rss><PRODUCT modelID=\"21\" name=\"ZQ3\"><VERSION " + versionAttributes + "/></PRODUCT></rss>";
}

/** Answers the editor's modal update dialogs from a timer inside their loops, as a user
    would: OK or Cancel by the "Software Update" dialog's own buttons (Cancel when no answer
    was given), any other dialog closed as by Escape. Records the title and text of each.
    The "ZQ3-Edit Update" progress window is left alone. */
class DialogAnswerer : private juce::Timer
{
public:
    explicit DialogAnswerer (std::function<ORBAutoUpdateView*()> viewToAnswer)
        : view (std::move (viewToAnswer))
    {
        startTimer (20);
    }
    ~DialogAnswerer() override { stopTimer(); }

    void answer (bool ok) { answers.push_back (ok); }

    juce::StringArray shownTitled (const juce::String& title) const
    {
        juce::StringArray list;
        for (const auto& s : shown)
            if (s.title == title)
                list.add (s.text);
        return list;
    }

    struct Shown
    {
        juce::String title, text;
    };
    std::vector<Shown> shown;

private:
    void timerCallback() override
    {
        auto* modal = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        if (modal == nullptr || modal->getName() == "ZQ3-Edit Update")
        {
            answered = nullptr;
            return;
        }
        if (modal == answered)
            return; // its answer is on its way
        answered = modal;

        const bool ok = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        auto* v = view();
        const bool software = modal->getName() == "Software Update" && v != nullptr;
        shown.push_back ({modal->getName(), software ? v->getInfoText() : juce::String()});
        auto* button = software ? (ok ? v->getOkButton() : v->getCancelButton()) : nullptr;
        if (button != nullptr && button->isShowing())
            button->triggerClick();
        else
            modal->exitModalState (0);
    }

    std::function<ORBAutoUpdateView*()> view;
    std::deque<bool> answers;
    juce::DialogWindow* answered = nullptr;
};

class MainWindowUpdates : public MainWindowOnSimulator
{
protected:
    MainWindowUpdates()
        : MainWindowOnSimulator ("ZQ3 Updates", Definitions::seeded)
    {
        context->configuration->checkForUpdate = false;
        configure (true);
    }

    // The server, the shell and the folder outlive the window; the settings forget the server.
    ~MainWindowUpdates() override
    {
        closeWindow();
        configure (false);
    }

    juce::PropertiesFile& settings() { return *context->configuration->getUserSettings(); }

    void configure (bool on)
    {
        settings().setValue (SettingKeys::updateServiceUrl, on ? server.address ("/svc/") : juce::String());
        settings().setValue (SettingKeys::updateFeedSegment, on ? juce::String (segment) : juce::String());
        settings().setValue (SettingKeys::supportUrl, on ? server.address ("/support") : juce::String());
    }

    void open (bool connect = false)
    {
        if (!connect)
            context->configuration->midiIn = context->configuration->midiOut = {};
        MainWindowOnSimulator::open();
        if (HasFatalFailure())
            return;
        WebRequest::Options quick;
        quick.timeoutMs = 5000 * ZQ3_TEST_TIME_FACTOR;
        window->setUpdateRequestOptions (quick);
    }

    bool runUntil (const std::function<bool()>& condition, int timeoutMs = windowTimeoutMs)
    {
        return runMessageLoopUntil (condition, timeoutMs);
    }

    ::testing::AssertionResult connected()
    {
        if (runUntil ([&] { return window->getStatusText().startsWith ("Connected! ") && window->isConnected(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not connected: \"" << window->getStatusText()
                                             << "\", alerts: " << ui.getTexts().joinIntoString (" | ");
    }

    /** The feed offers 1.2.3 with its installer at `installerPath`, which sends a little and
        then stalls until the server releases its waits. */
    void serveStalledInstallerOffer()
    {
        LoopbackHttpServer::Route slow;
        slow.body = std::string (200000, 's');
        slow.delivery = LoopbackHttpServer::Delivery::stall;
        slow.sendBytes = 1000;
        server.setRoute (installerPath, slow);
        server.setBody (editorFeed,
                        editorOffer ("1.2.3", "compatibility=\"1\"", server.address (installerPath).toStdString()),
                        "text/xml");
    }

    /** Checks for an editor update, says Yes to the offer and chooses the folder to save into. */
    void checkAndAcceptTheOffer()
    {
        dialogs.answer (true);
        ui.answerFile (folder.get());
        command (CommandIds::checkEditorUpdates);
    }

    /** Performs a command as the menu does, once it is enabled (a running job may hold it). */
    void command (int id)
    {
        ASSERT_TRUE (runUntil ([&] { return context->commandManager->invokeDirectly (id, false); })) << id;
    }

    /** No update check current, queued or running (other actions may be). */
    bool idle()
    {
        const auto& d = window->getDeferredActions();
        for (int code : {DeferredActions::checkSoftwareUpdate, DeferredActions::checkFirmwareUpdate,
                         DeferredActions::backgroundUpdateCheck})
            if (d.getCurrent() == code || d.getQueue().contains (code))
                return false;
        return !window->hasOneShotTask();
    }

    size_t requestsFor (const std::string& path) const
    {
        size_t n = 0;
        for (const auto& r : server.getRequests())
            if (r.target == path)
                ++n;
        return n;
    }

    /** The calls of the scripted services with that title, as "kind: text". */
    juce::StringArray callsTitled (const juce::String& title) const
    {
        juce::StringArray list;
        for (const auto& c : ui.getCalls())
            if (c.title == title)
                list.add (c.kind + ": " + c.text);
        return list;
    }

    RecordingShell shell;
    LoopbackHttpServer server;
    TempFolder folder;
    DialogAnswerer dialogs{[this] { return window != nullptr ? window->getUpdateView() : nullptr; }};
};

//==============================================================================
// The quiet check after a connection.

TEST_F (MainWindowUpdates, QuietCheckPassesTheDevicesFirmwareWithoutItsBetaMark)
{
    // 0x43 is firmware 3 marked beta: 3.x meets a requirement of 3.0, not one of 4.0.
    const struct
    {
        const char* requirement;
        bool offered;
    } cases[] = {{"<FIRMWARE major=\"3\" minor=\"0\"/>", true}, {"<FIRMWARE major=\"4\" minor=\"0\"/>", false}};

    sim->getDevice().frontPanelEdit ([] (SimDeviceState& s) { s.firmwareMajor = 0x43; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requirement);
        server.clearRequests();
        ui.clear();
        server.setBody (editorFeed, editorOffer ("1.2.3", "compatibility=\"1\"", "", c.requirement), "text/xml");
        context->configuration->checkForUpdate = true;
        open (true);
        ASSERT_TRUE (connected());
        ASSERT_TRUE (runUntil ([&] { return requestsFor (editorFeed) >= 1 && idle(); }));

        // An offer reads the feed again for its dialog; a firmware too old ends in silence.
        EXPECT_EQ (requestsFor (editorFeed), c.offered ? 2u : 1u);
        const auto offers = dialogs.shownTitled ("Software Update");
        ASSERT_EQ (offers.size(), c.offered ? 1 : 0) << ui.getTexts().joinIntoString ("|");
        if (c.offered)
        {
            EXPECT_TRUE (offers[0].contains ("Version 1.02.03 is available. You have version 1.00.09 installed."))
                << offers[0];
        }
        EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString ("|");
        dialogs.shown.clear();
        window.reset();
        sim->getDevice().replug();
    }
}

TEST_F (MainWindowUpdates, QuietCheckOffOrNotConfiguredRequestsNothing)
{
    server.setBody (editorFeed, editorOffer ("1.2.3", "compatibility=\"1\"", ""), "text/xml");
    for (const bool configured : {true, false})
    {
        SCOPED_TRACE (configured);
        configure (configured);
        context->configuration->checkForUpdate = !configured; // off, or on without a service
        open (true);
        ASSERT_TRUE (connected());
        ASSERT_TRUE (runUntil ([&] { return idle(); }));
        EXPECT_FALSE (window->hasOneShotTask());
        window.reset();
        sim->getDevice().replug();
    }
    EXPECT_EQ (server.getRequestCount(), 0u);
    EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString ("|");
}

TEST_F (MainWindowUpdates, QuietResultsOtherThanAnOfferEndTheActionWithoutABox)
{
    const struct
    {
        const char* name;
        std::string feed;
    } cases[] = {
        {"install by hand", editorOffer ("1.2.3", "", "")},
        {"firmware too old", editorOffer ("1.2.3", "compatibility=\"1\"", "", "<FIRMWARE major=\"9\"/>")},
        {"not newer", editorOffer ("1.0.9", "compatibility=\"1\"", "")},
        {"not XML", "no feed here"},
    };
    open (true);
    ASSERT_TRUE (connected()); // firmware 3.04 is known
    ASSERT_TRUE (runUntil ([&] { return idle(); }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.clearRequests();
        server.setBody (editorFeed, c.feed, "text/xml");
        window->queueDeferredAction (DeferredActions::backgroundUpdateCheck);
        // The task may start and end between two looks; its request is what stays.
        ASSERT_TRUE (runUntil ([&] { return requestsFor (editorFeed) == 1u; }));
        ASSERT_TRUE (runUntil ([&] { return idle() && !window->hasOneShotTask(); }));
        EXPECT_EQ (requestsFor (editorFeed), 1u);
    }
    EXPECT_TRUE (ui.getCalls().empty()) << ui.getTexts().joinIntoString ("|");
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (MainWindowUpdates, QuietCheckWithoutADeviceVersionPassesAnUnknownFirmware)
{
    // Unknown firmware meets any requirement: the offer comes.
    server.setBody (editorFeed, editorOffer ("1.2.3", "compatibility=\"1\"", "", "<FIRMWARE major=\"99\"/>"),
                    "text/xml");
    open();
    window->queueDeferredAction (DeferredActions::backgroundUpdateCheck);
    ASSERT_TRUE (runUntil ([&] { return requestsFor (editorFeed) == 2 && idle(); }));
    EXPECT_EQ (dialogs.shownTitled ("Software Update").size(), 1);
}

//==============================================================================
// The editor's own check, from its command.

TEST_F (MainWindowUpdates, ManualCheckAnswersEveryKindOfFeed)
{
    LoopbackHttpServer::Route cut;
    cut.body = std::string (20000, 'x');
    cut.delivery = LoopbackHttpServer::Delivery::cutShort;
    cut.sendBytes = 1000;
    server.setRoute ("/dl/cut/zq3-edit.tar.gz", cut);

    const struct
    {
        const char* name;
        std::string route;
        std::string feed;
        bool asks; // the offer's question, then the folder
        juce::String expected;
    } cases[] = {
        {"none", editorFeed, editorOffer ("1.0.9", "compatibility=\"1\"", ""), false, "message: No update available."},
        {"manual", editorFeed, editorOffer ("1.2.3", "", ""), true,
         "message: The available update must be installed manually."},
        {"404", "/elsewhere", "", false, "message: The update information could not be read: "},
        {"not XML", editorFeed, "<html>not a feed", false, "message: The update information could not be read: "},
        {"cut short", editorFeed,
         editorOffer ("1.2.3", "compatibility=\"1\"", server.address ("/dl/cut/zq3-edit.tar.gz").toStdString()), true,
         "message: Download error."},
    };

    open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ui.clear();
        server.setRoute (editorFeed, LoopbackHttpServer::Route{404});
        if (c.route == editorFeed)
            server.setBody (editorFeed, c.feed, "text/xml");
        if (c.asks)
        {
            dialogs.answer (true);
            ui.answerFile (folder.get());
        }
        command (CommandIds::checkEditorUpdates);
        ASSERT_TRUE (
            runUntil ([&] { return callsTitled ("Software Update").joinIntoString ("|").contains (c.expected); }))
            << ui.getTexts().joinIntoString ("|");
        ASSERT_TRUE (runUntil ([&] { return idle() && !window->isUpdateWindowShowing(); }));
        if (juce::String (c.name) == "manual")
        {
            EXPECT_TRUE (callsTitled ("Software Update").joinIntoString ("|").contains (server.address ("/support")));
        }
    }
    EXPECT_TRUE (shell.calls.empty());
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (MainWindowUpdates, ADownloadedInstallerIsRevealedNeverStartedAndTheEditorKeepsRunning)
{
    const std::string installer (70000, 'i');
    server.setBody (installerPath, installer, "application/octet-stream");
    server.setBody (editorFeed,
                    editorOffer ("1.2.3", "compatibility=\"1\"", server.address (installerPath).toStdString()),
                    "text/xml");
    open();
    checkAndAcceptTheOffer();

    ASSERT_TRUE (runUntil ([&] { return callsTitled ("Software Update").joinIntoString ("|").contains ("saved as"); }))
        << ui.getTexts().joinIntoString ("|");
    const auto written = folder.get().getChildFile ("zq3-edit-1.2.3.tar.gz");
    EXPECT_EQ (written.loadFileAsString().length(), (int)installer.size());
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "reveal");
    EXPECT_EQ (shell.calls[0].target, written.getFullPathName());
    EXPECT_TRUE (callsTitled ("Software Update").joinIntoString ("|").contains (written.getFullPathName()));
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (runUntil ([&] { return idle(); }));
}

TEST_F (MainWindowUpdates, ACancelledOrUnsavedDownloadSaysSo)
{
    serveStalledInstallerOffer();
    open();

    checkAndAcceptTheOffer();
    ASSERT_TRUE (runUntil ([&] { return window->isUpdateWindowShowing(); }));
    auto* progress = window->getUpdateView()->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE (progress, nullptr);
    EXPECT_EQ (progress->getName(), "ZQ3-Edit Update");
    EXPECT_TRUE (progress->isShowing());
    window->getUpdater()->cancelDownload();
    ASSERT_TRUE (runUntil ([&] { return callsTitled ("Software Update").contains ("message: Update canceled."); }))
        << ui.getTexts().joinIntoString ("|");
    server.releaseWaits();

    // A chosen "folder" that cannot hold files: not saved, and that is said.
    server.setBody (installerPath, "installer", "application/octet-stream");
    const auto notAFolder = folder.get().getChildFile ("blocked");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    dialogs.answer (true);
    ui.answerFile (notAFolder);
    command (CommandIds::checkEditorUpdates);
    ASSERT_TRUE (runUntil (
        [&] {
            return callsTitled ("Software Update").joinIntoString ("|").contains ("The installer could not be saved: ");
        }))
        << ui.getTexts().joinIntoString ("|");
    EXPECT_EQ (notAFolder.loadFileAsString(), "x");
    EXPECT_TRUE (shell.calls.empty());
}

TEST_F (MainWindowUpdates, NotConfiguredChecksNameTheKeysAndRequestNothing)
{
    configure (false);
    open();
    command (CommandIds::checkEditorUpdates);
    ASSERT_TRUE (runUntil ([&] { return callsTitled ("Software Update").size() == 1; }));
    command (CommandIds::checkFirmwareUpdates);
    ASSERT_TRUE (runUntil ([&] { return callsTitled ("Firmware Update").size() == 1; }));
    for (const auto& text : ui.getTexts())
    {
        EXPECT_TRUE (text.contains ("UPDATE_SERVICE_URL")) << text;
        EXPECT_TRUE (text.contains ("UPDATE_FEED_SEGMENT")) << text;
    }
    EXPECT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (server.getRequestCount(), 0u);
    EXPECT_TRUE (runUntil ([&] { return idle(); }));
}

//==============================================================================
// The firmware check.

TEST_F (MainWindowUpdates, FirmwareAnswersTable)
{
    // The simulated device runs 3.04.
    const struct
    {
        const char* name;
        std::string feed;
        bool ok;
        juce::String expected; // empty: no box
        bool toolLaunched;
    } cases[] = {
        {"none", firmwareOffer ("major=\"3\" revision=\"4\" compatibility=\"1\""), true,
         "message: No firmware updates available.", false},
        {"other model only", "<rss><PRODUCT modelID=\"7\"><VERSION major=\"9\"/></PRODUCT></rss>", true,
         "message: No firmware updates available.", false},
        {"unreadable", "not xml", true, "message: The update information could not be read: ", false},
        {"end of life", firmwareOffer ("major=\"3\" revision=\"4\" eol=\"1\""), true, {}, false},
        {"manual", firmwareOffer ("major=\"3\" revision=\"9\""), true,
         "message: The available firmware update must be installed manually.", false},
        {"newer, Cancel", firmwareOffer ("major=\"4\" revision=\"0\" compatibility=\"1\""), false,
         "okCancel: Firmware update 4.00 is available.\nClick OK to open CorvaneBot and update the device.", false},
        {"newer, OK", firmwareOffer ("major=\"4\" revision=\"0\" compatibility=\"1\""), true,
         "okCancel: Firmware update 4.00 is available.\nClick OK to open CorvaneBot and update the device.", true},
    };

    open (true);
    ASSERT_TRUE (connected());
    ASSERT_TRUE (runUntil ([&] { return idle(); }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ui.clear();
        server.clearRequests();
        server.setBody (firmwareFeed, c.feed, "text/xml");
        window->getContent()->launchBackupTool ("earlier.syx"); // a file the prompt must not hand on
        if (c.expected.startsWith ("okCancel"))
            ui.answerBool (c.ok);
        command (CommandIds::checkFirmwareUpdates);
        ASSERT_TRUE (runUntil ([&] { return requestsFor (firmwareFeed) == 1 && idle(); }));
        const auto shown = callsTitled ("Firmware Update");
        if (c.expected.isEmpty())
            EXPECT_TRUE (shown.isEmpty()) << shown.joinIntoString ("|");
        else
            EXPECT_TRUE (shown.size() == 1 && shown[0].startsWith (c.expected)) << shown.joinIntoString ("|");
        if (juce::String (c.name) == "manual")
        {
            EXPECT_TRUE (shown[0].contains (server.address ("/support"))) << shown[0];
        }
        // Only the end of life brings the check's own notice.
        EXPECT_EQ (dialogs.shownTitled ("Firmware Update").size(), c.expected.isEmpty() ? 1 : 0);
        dialogs.shown.clear();
        EXPECT_EQ (window->isToolLaunchedForFirmware(), c.toolLaunched);
        if (c.toolLaunched)
        {
            EXPECT_EQ (window->getContent()->getPendingToolFile(), juce::String());
        }
    }
}

// The tool opens a moment after OK: a tick in that moment must not end the check, or the
// queue would start its next action on the link the tool is about to take.
TEST_F (MainWindowUpdates, ATickBeforeTheToolOpensKeepsTheFirmwareCheckCurrent)
{
    open (true);
    ASSERT_TRUE (connected());
    ASSERT_TRUE (runUntil ([&] { return idle(); }));
    server.setBody (firmwareFeed, firmwareOffer ("major=\"4\" revision=\"0\" compatibility=\"1\""), "text/xml");
    ui.answerBool (true);
    // Posted while the question shows: it runs after OK, before the tool's opening.
    int currentAfterTick = -1;
    ui.whileAsking = [this, &currentAfterTick]
    {
        juce::MessageManager::callAsync (
            [w = juce::Component::SafePointer<MainAppWindow> (window.get()), &currentAfterTick]
            {
                if (w == nullptr)
                    return;
                w->timerCallback();
                currentAfterTick = w->getDeferredActions().getCurrent();
            });
    };
    command (CommandIds::checkFirmwareUpdates);
    ASSERT_TRUE (runUntil ([&] { return currentAfterTick >= 0; }));
    ui.whileAsking = nullptr;
    EXPECT_TRUE (window->isToolLaunchedForFirmware());
    EXPECT_EQ (currentAfterTick, DeferredActions::checkFirmwareUpdate);
}

TEST_F (MainWindowUpdates, FirmwareCheckWithoutADeviceVersionAsksForTheDevice)
{
    server.setBody (firmwareFeed, firmwareOffer ("major=\"9\" compatibility=\"1\""), "text/xml");
    open();
    command (CommandIds::checkFirmwareUpdates);
    ASSERT_TRUE (runUntil ([&] { return idle() && !ui.getCalls().empty(); }));
    EXPECT_EQ (ui.getTexts(), juce::StringArray ("Connect the device to check for firmware updates."));
    EXPECT_EQ (server.getRequestCount(), 0u);
}

//==============================================================================
// The queue.

TEST_F (MainWindowUpdates, AQueuedCheckWaitsForTheUpdateWindowAndTheFirmwareCheck)
{
    serveStalledInstallerOffer();
    open();
    checkAndAcceptTheOffer();
    ASSERT_TRUE (runUntil ([&] { return window->isUpdateWindowShowing(); }));
    auto* shownObject = window->getUpdater();

    // A second check while the window shows waits; the object the window shows stays.
    command (CommandIds::checkEditorUpdates);
    ASSERT_TRUE (
        runUntil ([&] { return window->getDeferredActions().getCurrent() == DeferredActions::checkSoftwareUpdate; }));
    runUntil ([] { return false; }, 300);
    EXPECT_EQ (requestsFor (editorFeed), 1u);
    EXPECT_EQ (window->getUpdater(), shownObject);

    window->getUpdater()->cancelDownload();
    server.releaseWaits();
    ASSERT_TRUE (runUntil ([&] { return requestsFor (editorFeed) == 2 && idle(); }));
    EXPECT_TRUE (ui.getTexts().contains ("Update canceled."));
    EXPECT_EQ (dialogs.shownTitled ("Software Update").size(), 2) << "the second check ran once the window had gone";

    // 2303 then 2300 while the firmware check runs: the software check starts after it ends.
    ui.clear();
    server.setBody (editorFeed, editorOffer ("1.0.9", "compatibility=\"1\"", ""), "text/xml");
    command (CommandIds::checkFirmwareUpdates);
    command (CommandIds::checkEditorUpdates);
    ASSERT_TRUE (runUntil ([&] { return idle() && ui.getCalls().size() == 2; }));
    EXPECT_EQ (ui.getCalls()[0].title, "Firmware Update");
    EXPECT_EQ (ui.getCalls()[1].text, "No update available.");
}

TEST_F (MainWindowUpdates, ADevicePluggedInWhileTheUpdateWindowShowsIsQueriedAfterItCloses)
{
    serveStalledInstallerOffer();
    sim->getDevice().unplug();
    open (true);
    checkAndAcceptTheOffer();
    ASSERT_TRUE (runUntil ([&] { return window->isUpdateWindowShowing(); }));

    sim->getDevice().replug();
    // The ports open again (the lamp shows it) while the window's state waits.
    ASSERT_TRUE (runUntil ([&] { return context->deviceManager->isConnected(); }));
    runUntil ([] { return false; }, 500);
    EXPECT_FALSE (window->isConnected());
    EXPECT_EQ (countRequests (versionFunction), 0);

    window->getUpdater()->cancelDownload();
    server.releaseWaits();
    ASSERT_TRUE (connected());
    EXPECT_GE (countRequests (versionFunction), 1);
}

//==============================================================================
// Closing.

TEST_F (MainWindowUpdates, ClosingWhileTheQuietCheckWaitsOnASilentServerReturnsAtOnce)
{
    LoopbackHttpServer::Route silent;
    silent.delayMs = LoopbackHttpServer::maxWaitMs;
    silent.body = "<rss/>";
    server.setRoute (editorFeed, silent);
    open();
    window->setUpdateRequestOptions ({}); // the default 30 s time-out
    window->queueDeferredAction (DeferredActions::backgroundUpdateCheck);
    ASSERT_TRUE (runUntil ([&] { return window->hasOneShotTask() && requestsFor (editorFeed) == 1; }));

    const auto start = juce::Time::getMillisecondCounter();
    window.reset();
    const auto took = juce::Time::getMillisecondCounter() - start;
    // Cancelling ends the request within about a second (curl notices it between reads),
    // far from the 30 s time-out.
    EXPECT_LT (took, 2000u * ZQ3_TEST_TIME_FACTOR);
    server.releaseWaits();
}

TEST_F (MainWindowUpdates, ClosingDuringADownloadCancelsItAndLeavesNoFile)
{
    serveStalledInstallerOffer();
    open();
    window->setUpdateRequestOptions ({});
    checkAndAcceptTheOffer();
    ASSERT_TRUE (runUntil ([&] { return window->isUpdateWindowShowing() && requestsFor (installerPath) == 1; }));

    const auto start = juce::Time::getMillisecondCounter();
    window.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2000u * ZQ3_TEST_TIME_FACTOR);
    server.releaseWaits();
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (shell.calls.empty());
}
} // namespace mainwindowupdates
