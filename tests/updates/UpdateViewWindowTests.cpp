// The update dialog, the firmware notice and the progress view run for real on the
// display: modal dialogs driven by a timer inside their loops, one click by the real mouse.

#include "model/settings/GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "updates/UpdateTestSupport.h"
#include "updates/ZQ3AutoUpdate.h"
#include "updates/windows/ORBAutoUpdateView.h"
#include "updates/windows/ORBFirmwareUpdateView.h"
#include "updates/windows/ServiceWaitWindow.h"
#include "updates/windows/UpdateDialogSupport.h"

#include "support/processes/TempFolder.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
// Opens the real windows and checks what they show and which answer or download result they leave
// behind. Asking a view for its answer blocks in a modal loop, so a ModalDriver must exist before
// that call; its timer then works the dialog from inside the loop. What the steps see goes into
// locals that are checked once the loop has returned. The progress windows do not block: the test
// opens one, runs the message loop by hand and learns from a safe pointer turning null that the
// window is gone.
const std::string softwareFeed = UpdateServiceFixture::feedPath ("ZQ3-Edit", "zq3-edit.xml");

// Loaded once and kept until the program ends. Being in an unnamed namespace, it is separate from
// any function of the same name elsewhere.
SkinManager& editorSkin()
{
    static SkinManager skin;
    static const auto error = loadEmbeddedEditorSkin (skin);
    EXPECT_EQ (error, "");
    return skin;
}

/** Runs steps from a timer while a modal loop runs: each step answers whether it is done;
    the next runs only after it. Past the deadline the modal component is ended with 0, so a
    failing test never hangs. */
class ModalDriver : private juce::Timer
{
public:
    // The timer starts right here, so steps may run before the dialog is up and have to answer
    // false until it is. They refer to the test's locals, which therefore have to be declared
    // before the driver.
    explicit ModalDriver (std::vector<std::function<bool()>> stepsToRun)
        : steps (std::move (stepsToRun))
    {
        startTimer (20);
    }
    ~ModalDriver() override { stopTimer(); }

    // Tells a dialog closed by its steps from one ended by the deadline, which is why the tests
    // check it besides the answer.
    bool finished() const noexcept { return next == steps.size(); }

private:
    void timerCallback() override
    {
        // At most one step a tick. The index is checked first, because ticks go on after the last
        // step is done.
        if (next < steps.size() && steps[next]())
            ++next;
        // Checked even when all steps are done, so a dialog that the last step failed to close is
        // ended as well.
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            stopTimer();
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (0);
        }
    }

    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    // Counted from the driver's construction and shared by all steps, not granted to each of them.
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (windowTimeoutMs);
};

/** A click by the real mouse on the component's centre, in steps a modal loop's timer can take
    without waiting: the pointer moves beside the centre and onto it, again and again (the
    framework finds no component for the first pointer events a new window gets), and the
    button goes down only once the framework names the target under the pointer. On a bare X
    server the first click on a window that has just opened is now and then lost: while the
    target still shows a second after a click, it is clicked again. */
struct RealClick : private juce::Timer
{
    ~RealClick() override { stopTimer(); }

    /** True once the click has been sent. */
    bool step (juce::Component& target)
    {
        // One command at a time: a new one waits until the last xdotool has exited, so moves and
        // clicks cannot overtake each other. It returns at once, since waiting here would block
        // the modal loop.
        if (process.isRunning())
            return false;
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        // A pointer that happens to lie over the target does not count until this object has moved
        // it at least once. A child of the target under the pointer is as good as the target.
        if (moves > 0 && (under == &target || target.isParentOf (under)))
        {
            clicked = &target;
            clickedAt = juce::Time::getMillisecondCounter();
            startTimer (100);
            // If the command cannot be started this is false, and the driver tries the step again
            // on its next tick.
            return process.start (juce::StringArray{"xdotool", "click", "1"}, 0);
        }
        // Worked out anew for each move, so a window that has shifted in the meantime is still
        // hit.
        const auto p = target.getScreenBounds().getCentre();
        ++moves;
        // Going one pixel aside first makes sure there is motion to report even when the pointer
        // is already in place: for a centre at 400, 300 it goes to 401, 300 and then to 400, 300.
        process.start (juce::StringArray{"xdotool", "mousemove", juce::String (p.x + 1), juce::String (p.y),
                                         "mousemove", juce::String (p.x), juce::String (p.y)},
                       0);
        return false;
    }

    juce::ChildProcess process;
    // `moves` holds back the click until the pointer has been placed; `retries` counts only the
    // clicks after the first.
    int moves = 0, retries = 0;

private:
    void timerCallback() override
    {
        // Comes before the retry so that no further click is sent once the target has gone, where
        // it would land on whatever lies behind the closed dialog.
        if (clicked == nullptr || !clicked->isShowing())
        {
            stopTimer();
            return;
        }
        // The time is reset with each retry, so clicks stay more than a second apart.
        if (!process.isRunning() && juce::Time::getMillisecondCounter() > clickedAt + 1000)
        {
            ++retries;
            clickedAt = juce::Time::getMillisecondCounter();
            process.start (juce::StringArray{"xdotool", "click", "1"}, 0);
        }
    }

    // Turns null by itself if the button is deleted along with its dialog while the timer still
    // runs.
    juce::Component::SafePointer<juce::Component> clicked;
    juce::uint32 clickedAt = 0;
};

// The installer address is always present, so the attributes alone decide between an offer that
// can be installed and an end of life.
std::string offer (const std::string& attributes)
{
    return "<rss><VERSION " + attributes + "><URL linux=\"http://127.0.0.1:1/zq3.tar.gz\"/></VERSION></rss>";
}

// The member order matters: the updater takes a pointer to the fixture's settings and the view
// refers to the updater, so they are built in this order and destroyed in reverse. The feed is set
// last, which is early enough because it is read only when the check starts.
struct SoftwareDialog
{
    explicit SoftwareDialog (const std::string& feed) { f.server.setBody (softwareFeed, feed, "text/xml"); }
    UpdateServiceFixture f;
    ZQ3AutoUpdate update{1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts()};
    ORBAutoUpdateView view{&editorSkin(), update};

    bool dialogShowing() { return view.getInfoComponent().isShowing(); }
    // Null as long as the info component has not been put into a dialog window, so steps test it
    // before use.
    juce::DialogWindow* dialog() { return view.getInfoComponent().findParentComponentOfClass<juce::DialogWindow>(); }
};

TEST (UpdateDialogWindow, OfferIsShownAndOkByTheMouseAccepts)
{
    SoftwareDialog d (offer ("major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\""));
    juce::String title, text;
    bool cancelShown = false;
    // Declared before the driver, whose step uses it on each tick, and so destroyed after it.
    RealClick click;
    ModalDriver driver ({[&]
                         {
                             // The feed has to be fetched before the dialog opens, so the first
                             // ticks find nothing to work on.
                             if (!d.dialogShowing() || d.dialog() == nullptr)
                                 return false;
                             // Read before the click, since the dialog may be gone afterwards. The
                             // step repeats until the click is sent, so these are simply read
                             // again on each tick.
                             title = d.dialog()->getName();
                             text = d.view.getInfoText();
                             cancelShown = d.view.getCancelButton()->isShowing();
                             return click.step (*d.view.getOkButton());
                         }});
    EXPECT_EQ (answerOf ([&] (auto done) { d.view.showUpdateAvailable ({}, done); }),
               ORBAutoUpdateView::acceptedAutomatic);
    EXPECT_TRUE (driver.finished());
    // A lost first click is reported but does not fail the test.
    if (click.retries > 0)
        std::cerr << "The first click on the new window was lost; clicked " << click.retries << " more time(s)\n";
    EXPECT_EQ (title, "Software Update");
    EXPECT_TRUE (text.endsWith ("Version 1.02.03 is available. You have version 1.00.09 installed."));
    EXPECT_TRUE (text.startsWith ("IMPORTANT!\n"));
    EXPECT_TRUE (cancelShown);
    EXPECT_FALSE (d.view.isWindowShowing());
}

/** What a window's own title bar shows, whatever draws the screen's windows: its title in a
    bar the window draws itself (a native one is the window manager's, and a bare display has
    none), above its content. Empty when the window shows no title. */
juce::String ownTitleOf (juce::DialogWindow& window)
{
    // The content has to begin below the bar: one starting at y = 0 under a bar 26 high would
    // cover the title, and the result is empty.
    if (window.isUsingNativeTitleBar() || window.getTitleBarHeight() <= 0 || window.getContentComponent() == nullptr ||
        window.getContentComponent()->getY() < window.getTitleBarHeight())
        return {};
    return window.getName();
}

TEST (UpdateDialogWindow, TheOfferAndTheDownloadShowTheirTitleOnABareDisplay)
{
    SoftwareDialog d (offer ("major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\""));
    juce::String offerTitle;
    ModalDriver driver ({[&]
                         {
                             if (!d.dialogShowing() || d.dialog() == nullptr)
                                 return false;
                             offerTitle = ownTitleOf (*d.dialog());
                             // In JUCE triggerClick() only posts the click, so the step returns
                             // before the button acts and the dialog closes.
                             d.view.getCancelButton()->triggerClick();
                             return true;
                         }});
    EXPECT_EQ (answerOf ([&] (auto done) { d.view.showUpdateAvailable ({}, done); }), ORBAutoUpdateView::declined);
    EXPECT_TRUE (driver.finished());
    EXPECT_EQ (offerTitle, "Software Update");

    // Returns with the window open, and the same view now serves as its content.
    juce::Component::SafePointer<juce::DialogWindow> progress (
        UpdateDialogSupport::launchProgressDialog ("ZQ3-Edit Update", d.view, nullptr));
    ASSERT_NE (progress, nullptr);
    EXPECT_EQ (ownTitleOf (*progress), "ZQ3-Edit Update");
    closeEnclosingDialog (progress, 0);
    // The window has to be gone before the test ends, because it shows a view that belongs to `d`.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return progress == nullptr; }));

    // The wait for the service before the offer, likewise.
    ServiceWaitWindow wait ("Software Update", nullptr, [] {});
    // This window is itself the dialog window, so its title can be checked without running a loop.
    EXPECT_EQ (ownTitleOf (wait), "Software Update");
}

TEST (UpdateDialogWindow, CancelAndEscapeDecline)
{
    // A fresh dialog for each way out; both have to give the same answer.
    for (const bool useEscape : {false, true})
    {
        SoftwareDialog d (offer ("major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\""));
        ModalDriver driver ({[&]
                             {
                                 if (!d.dialogShowing() || d.dialog() == nullptr)
                                     return false;
                                 // The key is handed straight to the dialog, so the test does not
                                 // depend on which window has the keyboard focus. The call goes
                                 // through Component, where keyPressed() is public, and reaches
                                 // the dialog's own handling as a virtual call.
                                 if (useEscape)
                                     static_cast<juce::Component*> (d.dialog())
                                         ->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                                 else
                                     d.view.getCancelButton()->triggerClick();
                                 return true;
                             }});
        EXPECT_EQ (answerOf ([&] (auto done) { d.view.showUpdateAvailable ({}, done); }), ORBAutoUpdateView::declined)
            << useEscape;
        EXPECT_TRUE (driver.finished());
    }
}

TEST (UpdateDialogWindow, EndOfLifeHidesCancelAndAnswersTwo)
{
    SoftwareDialog d (offer ("major=\"1\" minor=\"0\" revision=\"9\" eol=\"1\""));
    // Starts as true, so the check below fails if the step never ran.
    bool cancelShown = true;
    ModalDriver driver ({[&]
                         {
                             if (!d.dialogShowing())
                                 return false;
                             cancelShown = d.view.getCancelButton()->isShowing();
                             d.view.getOkButton()->triggerClick();
                             return true;
                         }});
    // OK was pressed, yet an end of life leaves nothing to install and the answer is that of a
    // refusal.
    EXPECT_EQ (answerOf ([&] (auto done) { d.view.showUpdateAvailable ({}, done); }), ORBAutoUpdateView::declined);
    EXPECT_TRUE (driver.finished());
    EXPECT_FALSE (cancelShown);
}

//==============================================================================
struct RecordingFirmwareView : ORBFirmwareUpdateView
{
    using ORBFirmwareUpdateView::ORBFirmwareUpdateView;
    // Runs the real dialog and keeps its result, because the check answers endOfLife whether or
    // not the notice was accepted.
    bool runInfoDialog() override { return (accepted = ORBFirmwareUpdateView::runInfoDialog()); }
    bool accepted = false;
};

TEST (FirmwareNoticeWindow, OkWaitsForItsToggle)
{
    UpdateServiceFixture f;
    f.server.setBody ("/svc/rss/firmware/firmware.xml",
                      "<rss><PRODUCT modelID=\"16\" name=\"ZQ3\"><VERSION major=\"3\" revision=\"4\" eol=\"1\"/>"
                      "</PRODUCT></rss>",
                      "text/xml");
    RecordingFirmwareView view (&editorSkin(), 16, 3, 4, "3.04", &f.settings, UpdateServiceFixture::shortTimeouts());
    juce::String title;
    bool okEnabledAtFirst = true;
    int pressesWhileDimmed = 0;
    // Three steps: press OK while it is dimmed, tick the toggle after a pause, then press OK once
    // it is enabled.
    ModalDriver driver ({[&]
                         {
                             if (!view.getInfoComponent().isShowing())
                                 return false;
                             title =
                                 view.getInfoComponent().findParentComponentOfClass<juce::DialogWindow>()->getName();
                             okEnabledAtFirst = view.getOkButton()->isEnabled();
                             view.getOkButton()->triggerClick();
                             return true;
                         },
                         [&]
                         {
                             // The dimmed OK did nothing: the notice still shows.
                             if (++pressesWhileDimmed < 5)
                                 return false;
                             // Reached on the fifth tick, about 100 ms after the press, which
                             // gives a posted click time to act. Had the notice closed, the toggle
                             // would stay unticked, the third step would wait in vain for OK and
                             // finished() would be false.
                             if (!view.getInfoComponent().isShowing())
                                 return true;
                             view.getReleaseNotesToggle()->triggerClick();
                             return true;
                         },
                         [&]
                         {
                             // The toggle's click is posted too, so OK may become enabled only on
                             // a later tick.
                             if (!view.getOkButton()->isEnabled())
                                 return false;
                             view.getOkButton()->triggerClick();
                             return true;
                         }});
    EXPECT_EQ (answerOf ([&] (auto done) { view.checkForUpdateAsync (done); }), ORBFirmwareUpdate::endOfLife);
    EXPECT_TRUE (driver.finished());
    EXPECT_EQ (title, "Firmware Update");
    EXPECT_FALSE (okEnabledAtFirst);
    EXPECT_TRUE (view.accepted);
}

//==============================================================================
TEST (UpdateProgressWindow, ClosesWhenTheInstallerIsWritten)
{
    UpdateServiceFixture f;
    f.server.setBody ("/zq3.tar.gz", std::string (200000, 'z'));
    ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
    ORBAutoUpdateView view (&editorSkin(), update);
    juce::Component::SafePointer<juce::DialogWindow> window (
        UpdateDialogSupport::launchProgressDialog ("ZQ3-Edit Update", view, nullptr));
    ASSERT_NE (window, nullptr);
    // The view must be on screen before the download starts, since the watch cancels a download
    // whose view is not showing.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return view.isShowing(); }));
    EXPECT_EQ (view.getDownloadLabelText(), "Downloading update...");

    TempFolder folder;
    AutoUpdateInfo info;
    info.downloadUrl = f.server.address ("/zq3.tar.gz");
    ASSERT_TRUE (update.startInstallerDownloadInto (folder.get(), info, {}));
    // The test neither polls nor closes anything: the view does both while the message loop runs.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window == nullptr; }));
    EXPECT_EQ (update.getDownloadResult(), ORBAutoUpdate::downloadDone);
    // The file takes its name from the last part of the address and must hold all the bytes
    // served.
    EXPECT_EQ (folder.get().getChildFile ("zq3.tar.gz").getSize(), 200000);
}

TEST (UpdateProgressWindow, CancelEndsTheDownloadAndTheWindow)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route stall;
    stall.body = std::string (100000, 'z');
    stall.delivery = LoopbackHttpServer::Delivery::stall;
    // 1000 of 100000 bytes arrive and then nothing more, so the download is still running when
    // Cancel is pressed.
    stall.sendBytes = 1000;
    f.server.setRoute ("/zq3.tar.gz", stall);
    ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
    ORBAutoUpdateView view (&editorSkin(), update);
    juce::Component::SafePointer<juce::DialogWindow> window (
        UpdateDialogSupport::launchProgressDialog ("ZQ3-Edit Update", view, nullptr));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return view.isShowing(); }));

    TempFolder folder;
    AutoUpdateInfo info;
    info.downloadUrl = f.server.address ("/zq3.tar.gz");
    ASSERT_TRUE (update.startInstallerDownloadInto (folder.get(), info, {}));
    // Waits for the request to reach the server, so that Cancel meets a transfer under way and not
    // one yet to begin.
    ASSERT_TRUE (f.server.waitForRequests (1));
    view.getProgressCancelButton()->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window == nullptr; }));
    EXPECT_EQ (update.getDownloadResult(), ORBAutoUpdate::downloadCancelled);
    // A cancelled download leaves no file under the installer's name, not even the part received.
    EXPECT_FALSE (folder.get().getChildFile ("zq3.tar.gz").exists());
}

// The view runs this download itself and keeps the bytes, so there is neither an updater nor a
// folder.
TEST (FirmwareProgressWindow, ClosesWhenTheFirmwareIsInMemory)
{
    UpdateServiceFixture f;
    f.server.setBody ("/fw.bin", std::string (300000, 'f'));
    ORBFirmwareUpdateView view (&editorSkin(), 16, 3, 1, "3.01", &f.settings, UpdateServiceFixture::shortTimeouts());
    juce::Component::SafePointer<juce::DialogWindow> window (
        UpdateDialogSupport::launchProgressDialog ("Firmware Update", view, nullptr));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return view.isShowing(); }));
    EXPECT_EQ (view.getDownloadLabelText(), "Downloading update...");

    // Filled by hand, so no feed is served and no check comes first.
    FirmwareUpdateInfo entry;
    entry.compatibility = true;
    entry.file.url = f.server.address ("/fw.bin");
    ASSERT_TRUE (view.startDownload (entry));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window == nullptr; }));
    // 1 means complete and 2, in the next test, cancelled. Only after that are the bytes asked
    // for.
    EXPECT_EQ (view.getDownloadResult(), 1);
    juce::MemoryBlock data;
    EXPECT_TRUE (view.getDownloadedData (data));
    EXPECT_EQ (data.getSize(), 300000u);
}

TEST (FirmwareProgressWindow, ClosingTheWindowCancelsTheDownload)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route stall;
    stall.body = std::string (100000, 'f');
    stall.delivery = LoopbackHttpServer::Delivery::stall;
    // The stall keeps the download open, so it cannot end by itself before the window closes.
    stall.sendBytes = 1000;
    f.server.setRoute ("/fw.bin", stall);
    ORBFirmwareUpdateView view (&editorSkin(), 16, 3, 1, "3.01", &f.settings, UpdateServiceFixture::shortTimeouts());
    juce::Component::SafePointer<juce::DialogWindow> window (
        UpdateDialogSupport::launchProgressDialog ("Firmware Update", view, nullptr));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return view.isShowing(); }));

    FirmwareUpdateInfo entry;
    entry.compatibility = true;
    entry.file.url = f.server.address ("/fw.bin");
    ASSERT_TRUE (view.startDownload (entry));
    // Without this wait the window could close before the transfer had begun.
    ASSERT_TRUE (f.server.waitForRequests (1));
    // The user closes the window: the next watch cancels what it showed.
    window->exitModalState (0);
    // Waits for the result and not for the window: the window closes first, and the cancel follows
    // from a later watch.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return view.getDownloadResult() >= 0; }));
    EXPECT_EQ (view.getDownloadResult(), 2);
}
} // namespace
