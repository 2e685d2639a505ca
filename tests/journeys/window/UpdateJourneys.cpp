// The editor's own update: asked for from the Help menu, offered by the update service (a
// loopback server of the journey's own), downloaded into a folder the user chooses.

#include "journeys/JourneyFixture.h"

#include "model/settings/GlobalConfiguration.h"
#include "support/fakes/RecordingShell.h"
#include "support/processes/TempFolder.h"
#include "support/servers/LoopbackHttpServer.h"
#include "updates/windows/ORBAutoUpdateView.h"

namespace journey
{
namespace
{
/** Clicks the update dialog's OK with the real mouse once it shows. The dialog runs its own
    modal loop inside the editor's tick, so the click is started from a timer in that loop, and
    the journey's own deadlines cannot end that loop: a click the X server delivered before the
    dialog could take it (it happens on a loaded machine) is made again while the dialog stays,
    a bounded number of times. */
class OkOnTheUpdateDialog : private juce::Timer
{
public:
    explicit OkOnTheUpdateDialog (MainAppWindow& w)
        : window (w)
    {
        startTimer (50);
    }
    ~OkOnTheUpdateDialog() override { stopTimer(); }

    juce::String dialogText; // what the dialog said when it was clicked
    bool clicked = false;

private:
    static constexpr int maxClicks = 10;
    static constexpr juce::uint32 reclickAfterMs = 3000;

    void timerCallback() override
    {
        auto* view = window.getUpdateView();
        auto* ok = view != nullptr ? view->getOkButton() : nullptr;
        if (ok == nullptr || !ok->isShowing() || juce::Component::getCurrentlyModalComponent() == nullptr)
            return;
        const auto now = juce::Time::getMillisecondCounter();
        if (clicks >= maxClicks || (clicks > 0 && (now - lastClickMs < reclickAfterMs || process.isRunning())))
            return;
        dialogText = view->getInfoText();
        const auto p = ok->getScreenBounds().getCentre();
        // Beside the button first, then onto it: the first pointer event a new window gets may
        // find nothing under it.
        clicked = process.start (juce::StringArray{"xdotool", "mousemove", juce::String (p.x - 1), juce::String (p.y),
                                                   "mousemove", juce::String (p.x), juce::String (p.y), "click", "1"},
                                 0);
        ++clicks;
        lastClickMs = now;
    }

    int clicks = 0;
    juce::uint32 lastClickMs = 0;
    MainAppWindow& window;
    juce::ChildProcess process;
};
} // namespace

TEST_F (Journey, CheckingForEditorUpdatesDownloadsTheNewVersionAndRevealsItWithoutStartingIt)
{
    LoopbackHttpServer server;
    const std::string installer (50000, 'z');
    server.setBody ("/dl/zq3-edit-1.2.3.tar.gz", installer, "application/octet-stream");
    server.setBody ("/svc/rss/abcdefghijklmn/ZQ3-Edit/zq3-edit.xml",
                    "<rss><VERSION major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\"><URL linux=\"" +
                        server.address ("/dl/zq3-edit-1.2.3.tar.gz").toStdString() + "\"/></VERSION></rss>",
                    "text/xml");
    auto& settings = *context().configuration->getUserSettings();
    settings.setValue (SettingKeys::updateServiceUrl, server.address ("/svc"));
    settings.setValue (SettingKeys::updateFeedSegment, "abcdefghijklmn");

    RecordingShell shell;
    TempFolder downloads;
    ui.chooseNextFile (downloads.get());
    OkOnTheUpdateDialog okClick (window());

    ASSERT_TRUE (chooseFromMenuBar ("Help", "Check for Editor Updates..."));
    ASSERT_TRUE (waitFor ([&] { return ui.last ("message").text.contains ("saved as"); }, "the download ends"));

    EXPECT_TRUE (okClick.dialogText.contains ("Version 1.02.03 is available. You have version 1.00.09 installed."))
        << okClick.dialogText;
    const auto file = downloads.get().getChildFile ("zq3-edit-1.2.3.tar.gz");
    EXPECT_EQ (file.getSize(), (juce::int64)installer.size());
    EXPECT_TRUE (ui.last ("message").text.contains (file.getFullPathName())) << ui.last ("message").text;
    ASSERT_EQ (shell.calls.size(), 1u) << "revealed, never started";
    EXPECT_EQ (shell.calls[0].kind, "reveal");
    EXPECT_EQ (shell.calls[0].target, file.getFullPathName());

    // The editor keeps running: the window stays, the device is still served.
    EXPECT_TRUE (waitFor ([&] { return !window().isUpdateWindowShowing(); }, "the update window closes"));
    EXPECT_TRUE (window().isShowing());
    EXPECT_TRUE (window().isConnected());
    EXPECT_TRUE (waitUntilIdle());
    EXPECT_EQ (server.getRequestCount(), 2u) << "the feed, then the installer";
    settings.removeValue (SettingKeys::updateServiceUrl);
    settings.removeValue (SettingKeys::updateFeedSegment);
}
} // namespace journey
