// What the screen shows after a menu closes and when the editor speaks on its own: a message a
// menu item brings opens over the editor drawn again where the menu was, the update offered at a
// connection shows its title, and the tool's help buttons name the setting they need.

#include "journeys/JourneyFixture.h"
#include "journeys/JourneyRealDialogs.h"

#include "app/content/MainContentComponent.h"
#include "app/window/DeferredActions.h"
#include "model/settings/GlobalConfiguration.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/servers/LoopbackHttpServer.h"
#include "updates/tool/window/CorvaneBotDialog.h"
#include "updates/windows/ORBAutoUpdateView.h"

namespace journey
{
// Drives the editor through its menu bar, its queue of deferred actions and the backup tool, and
// checks what a user then sees. A menu choice or an update offer opens a window with a loop of its
// own, so the first two tests look at the screen from inside it, through a callback or a timer,
// and judge the findings afterwards. The help button test reads the recorded messages instead.
// What a test sets on shared objects, such as the `ui` callback or the feed settings, is taken
// back once it has been used.
TEST_F (Journey, AMessageAMenuItemBringsOpensOverTheEditorDrawnAgainWhereTheMenuWas)
{
    // Built before the menu opens, so that it can note the menu's window coming and the editor
    // painting over that place later.
    PaintProbe probe (mainScreen());
    bool menuGone = false, drawnAgain = false;
    juce::String painted;
    // Runs while the message is still up. After the wait it would be too late to tell what lay
    // under the message, so the findings are kept in locals.
    ui.whileShown = [&] (const JourneyUi::Shown&)
    {
        menuGone = !anotherWindowShows (window());
        drawnAgain = probe.drewAgainWhereTheLastWindowWas();
        painted = probe.describe();
    };
    // Without a sharing service the item only says so, at once.
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Vek-Change..."));
    ASSERT_TRUE (
        waitFor ([&] { return ui.last ("message").title == "Vek-Change"; }, "the editor says what is missing"));
    // The callback writes to locals of this test by reference, so it must not stay set when they
    // go out of scope.
    ui.whileShown = nullptr;
    EXPECT_TRUE (ui.last ("message").text.contains ("SHARING_SERVICE_URL")) << ui.last ("message").text;

    // Without this, a menu that never opened would let the check for its being gone pass.
    EXPECT_TRUE (probe.sawAnotherWindow()) << "the menu never showed";
    EXPECT_TRUE (menuGone) << "the menu was still on the screen under the message";
    EXPECT_TRUE (drawnAgain) << "the editor was not drawn again where the menu was before the message: " << painted;
}

namespace
{
/** Reads the update offer's window as it shows and presses its Cancel with the real mouse,
    from inside the offer's loop. */
class OnTheUpdateOffer : private juce::Timer
{
public:
    explicit OnTheUpdateOffer (MainAppWindow& w)
        : window (w)
    {
        startTimer (50);
    }
    // Stopped before the members go, so that no tick reaches a half-destroyed object.
    ~OnTheUpdateOffer() override { stopTimer(); }

    juce::String windowName, titleShown, text;
    // Starts as true so that the test's EXPECT_FALSE holds only after a real window was read.
    bool nativeTitleBar = true;

private:
    void timerCallback() override
    {
        auto* view = window.getUpdateView();
        auto* cancel = view != nullptr ? view->getCancelButton() : nullptr;
        auto* dialog = cancel != nullptr ? cancel->findParentComponentOfClass<juce::DialogWindow>() : nullptr;
        // Most ticks end here: no offer yet, its button not showing, xdotool still at work, or a
        // press under 3 seconds old. After a press at 10000 ms, a tick at 12950 returns and one at
        // 13000 may press again, in case the first press went astray. The unsigned difference
        // stays right when the counter wraps.
        if (dialog == nullptr || !cancel->isShowing() || process.isRunning() ||
            juce::Time::getMillisecondCounter() - lastClickMs < 3000)
            return;
        // The texts are read once, at the first showing; later ticks only press again.
        if (windowName.isEmpty())
        {
            windowName = dialog->getName();
            text = view->getInfoText();
            nativeTitleBar = dialog->isUsingNativeTitleBar();
            // The window's own bar, above its content, is where its title shows on any display.
            const auto* content = dialog->getContentComponent();
            // `titleShown` stays empty unless the bar has a height and the content starts below
            // it. With a bar of 26, content at y 26 passes, while content at y 0 would cover the
            // title.
            if (!nativeTitleBar && dialog->getTitleBarHeight() > 0 && content != nullptr &&
                content->getY() >= dialog->getTitleBarHeight())
                titleShown = dialog->getName();
        }
        const auto p = cancel->getScreenBounds().getCentre();
        // Stepping in from one pixel to the left makes the pointer really move even if it already
        // rests on the centre: for (400, 300) it goes to (399, 300), then (400, 300), then clicks.
        // The process is not waited for, since the offer's loop must keep running to receive the
        // click.
        process.start (juce::StringArray{"xdotool", "mousemove", juce::String (p.x - 1), juce::String (p.y),
                                         "mousemove", juce::String (p.x), juce::String (p.y), "click", "1"},
                       0);
        lastClickMs = juce::Time::getMillisecondCounter();
    }

    MainAppWindow& window;
    juce::ChildProcess process;
    juce::uint32 lastClickMs = 0;
};
} // namespace

TEST_F (Journey, TheUpdateOfferedWhenTheDeviceConnectsShowsItsTitle)
{
    LoopbackHttpServer server;
    // The path joins the two settings made below: `/svc` from the service address and the segment
    // after `rss`. If either changes, this path must follow.
    server.setBody ("/svc/rss/abcdefghijklmn/ZQ3-Edit/zq3-edit.xml",
                    "<rss><VERSION major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\"><URL linux=\"" +
                        server.address ("/dl/zq3-edit-1.2.3.tar.gz").toStdString() + "\"/></VERSION></rss>",
                    "text/xml");
    auto& settings = *context().configuration->getUserSettings();
    settings.setValue (SettingKeys::updateServiceUrl, server.address ("/svc"));
    settings.setValue (SettingKeys::updateFeedSegment, "abcdefghijklmn");
    context().configuration->checkForUpdate = true;

    // What a connection queues when CHECK_FOR_UPDATE is on: the quiet check.
    OnTheUpdateOffer offer (window());
    window().queueDeferredAction (DeferredActions::backgroundUpdateCheck);
    ASSERT_TRUE (waitFor ([&] { return offer.windowName.isNotEmpty(); }, "the editor offers the update"));
    // Both must hold: the window has gone and the action that opened it has finished.
    ASSERT_TRUE (
        waitFor ([&] { return window().getDeferredActions().getCurrent() == 0 && !window().isUpdateWindowShowing(); },
                 "Cancel declines the offer"));

    // The feed's minor 2 and revision 3 are shown with two digits each.
    EXPECT_TRUE (offer.text.contains ("Version 1.02.03 is available.")) << offer.text;
    EXPECT_FALSE (offer.nativeTitleBar) << "a title only a window manager would draw";
    EXPECT_EQ (offer.titleShown, "Software Update");
    EXPECT_TRUE (window().isConnected());
    settings.removeValue (SettingKeys::updateServiceUrl);
    settings.removeValue (SettingKeys::updateFeedSegment);
}

TEST_F (Journey, TheToolsHelpButtonsNameTheSettingTheyNeed)
{
    ASSERT_TRUE (pressKeys ("F10"));
    ASSERT_TRUE (waitFor ([&] { return mainScreen().isBackupToolOpen() && find ("Browse") != nullptr; },
                          "the tool opens over the editor"));
    auto* tool = mainScreen().getBackupTool();
    ASSERT_NE (tool, nullptr);

    struct Case
    {
        const char* button;
        const char* setting;
    };
    for (const auto& c : {Case{"btnManual", "TOOL_MANUAL_URL"}, Case{"btnForum", "FORUM_URL"}})
    {
        auto* button = tool->findWidget (c.button);
        ASSERT_NE (button, nullptr) << c.button;
        // Counted before the click, because the first button's message is still on record. If 1 is
        // recorded after `btnManual`, `btnForum` has to wait for 2.
        const auto shownBefore = ui.getShown().size();
        ASSERT_TRUE (click (*button));
        ASSERT_TRUE (
            waitFor ([&] { return ui.getShown().size() > shownBefore; }, "the button says why it opens nothing"));
        const auto said = ui.last ("message").text;
        EXPECT_TRUE (said.startsWith ("No address is configured for this link.")) << said;
        EXPECT_TRUE (said.contains (c.setting)) << c.button << ": " << said;
    }

    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (waitFor ([&] { return !mainScreen().isBackupToolOpen(); }, "Escape closes the idle tool"));
}
} // namespace journey
