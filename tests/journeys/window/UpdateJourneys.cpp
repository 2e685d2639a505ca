// The editor's own update: asked for from the Help menu, offered by the update service (a
// loopback server of the journey's own), downloaded into a folder the user chooses.

#include "journeys/JourneyFixture.h"

#include "model/settings/GlobalConfiguration.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingShell.h"
#include "support/TempFolder.h"
#include "updates/windows/ORBAutoUpdateView.h"

namespace journey
{
namespace
{
/** Clicks the update dialog's OK with the real mouse once it shows. The dialog runs its own
    modal loop inside the editor's tick, so the click is started from a timer in that loop. */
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
    void timerCallback() override
    {
        auto* view = window.getUpdateView();
        auto* ok = view != nullptr ? view->getOkButton() : nullptr;
        if (clicked || ok == nullptr || !ok->isShowing() || juce::Component::getCurrentlyModalComponent() == nullptr)
            return;
        dialogText = view->getInfoText();
        const auto p = ok->getScreenBounds().getCentre();
        clicked = process.start (
            juce::StringArray{"xdotool", "mousemove", juce::String (p.x), juce::String (p.y), "click", "1"}, 0);
    }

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
