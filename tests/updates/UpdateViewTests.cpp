// The update dialog and the firmware notice built from the editor's skin, with the modal
// run answered by the test; the real dialogs run in UpdateViewWindowTests.

#include "model/settings/GlobalConfiguration.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinManager.h"
#include "updates/ORBAutoUpdate.h"
#include "updates/UpdateTestSupport.h"
#include "updates/ZQ3AutoUpdate.h"
#include "updates/windows/ORBAutoUpdateView.h"
#include "updates/windows/ORBFirmwareUpdateView.h"

#include "support/fakes/RecordingShell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"
#include "support/skin/EmbeddedEditorSkin.h"

#include <gtest/gtest.h>

namespace
{
// Serves feeds from a loopback server to the update and notice views and checks the answer code,
// the texts and the button states that come out. A test puts its feed on the server first, then
// builds the updater and the view, then starts the check and waits for the callback. Where the
// view would open its dialog, the overridden runInfoDialog() copies what the view holds into plain
// fields and returns an answer. The fixture is declared first in each test, since updater and
// views take a pointer to its settings and must be gone before it.
const std::string editorFeedPath = UpdateServiceFixture::feedPath ("ZQ3-Edit", "zq3-edit.xml");
// Carries no feed segment, unlike the paths feedPath() builds, so it is written out in full.
const std::string noticeFeedPath = "/svc/rss/firmware/firmware.xml";
// Compared character for character, line breaks included: the closing blank line separates it from
// the version line that follows in the same text.
const juce::String preamble = "IMPORTANT!\nBefore clicking OK to install this update, please review the notes below to "
                              "ensure your hardware has the required firmware version!\n\n";

// One skin serves all tests here and lives until the program ends, so a view may keep the pointer
// it is given.
SkinManager& editorSkin()
{
    static SkinManager skin;
    // Runs on the first call only. The result is kept, so a failed load is reported again in each
    // test that asks for the skin, not just in the first.
    static const auto error = loadEmbeddedEditorSkin (skin);
    EXPECT_EQ (error, "");
    return skin;
}

/** Answers the dialog as the test says and remembers what it showed. */
struct AnsweredUpdateView : ORBAutoUpdateView
{
    using ORBAutoUpdateView::ORBAutoUpdateView;
    // Reads the view at the moment the dialog would be up. The buttons are checked for null
    // because a view built without a skin has none.
    bool runInfoDialog() override
    {
        ++runs;
        shownText = getInfoText();
        cancelVisible = getCancelButton() != nullptr && getCancelButton()->isVisible();
        // -1 stands for a missing button, which no expected position equals.
        okX = getOkButton() != nullptr ? getOkButton()->getX() : -1;
        return answer;
    }
    // Stands for Cancel until a test sets it, so tests that look only at the texts take the
    // declining path.
    bool answer = false;
    int runs = 0;
    juce::String shownText;
    bool cancelVisible = false;
    int okX = -1;
};

// Both attribute strings go in unchecked, so the caller writes the quotes. `rest` lands beside
// VERSION, not inside it. With major="2" and no URL attributes the result is <rss><VERSION
// major="2"><URL /></VERSION></rss>.
std::string versionFeed (const std::string& versionAttributes, const std::string& urlAttributes,
                         const std::string& rest = {})
{
    return "<rss><VERSION " + versionAttributes + "><URL " + urlAttributes + "/></VERSION>" + rest + "</rss>";
}

TEST (UpdateDialog, AnswersByFeedAndButton)
{
    const std::string linuxUrl = "linux=\"http://127.0.0.1:1/zq3.tar.gz\"";
    // The expected codes: 0 when no dialog is shown, 1 for OK on a compatible version with an
    // installer for this system, 2 for a refusal, 3 for OK when either of those two conditions is
    // missing. The installed version is 1.0.9, so a feed with 1.2.3 is an offer and one with 1.0.9
    // is not. End of life shows its dialog even at the same version and gives 2 for both buttons,
    // as there is nothing to install.
    const struct
    {
        const char* name;
        std::string feed;
        bool ok;
        int expected;
        bool dialogShown;
    } cases[] = {
        {"newer, compatible, OK", versionFeed ("major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\"", linuxUrl),
         true, 1, true},
        {"newer, compatible, Cancel",
         versionFeed ("major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\"", linuxUrl), false, 2, true},
        {"newer, not compatible, OK", versionFeed ("major=\"1\" minor=\"2\" revision=\"3\"", linuxUrl), true, 3, true},
        {"newer, compatible, no installer for this system, OK",
         versionFeed ("major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\"", "win=\"http://127.0.0.1:1/a.exe\""),
         true, 3, true},
        {"same version", versionFeed ("major=\"1\" minor=\"0\" revision=\"9\" compatibility=\"1\"", linuxUrl), true, 0,
         false},
        {"end of life, OK", versionFeed ("major=\"1\" minor=\"0\" revision=\"9\" eol=\"1\"", linuxUrl), true, 2, true},
        {"end of life, Cancel", versionFeed ("major=\"1\" minor=\"0\" revision=\"9\" eol=\"1\"", linuxUrl), false, 2,
         true},
        {"not XML", "this is no feed", true, 0, false},
    };
    // Server, updater and view are new for each case, so the run count starts at 0 and no earlier
    // answer carries over.
    for (const auto& c : cases)
    {
        UpdateServiceFixture f;
        f.server.setBody (editorFeedPath, c.feed, "text/xml");
        ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
        AnsweredUpdateView view (&editorSkin(), update);
        // Has to be set before the check starts, because runInfoDialog() returns it while the
        // check is still under way.
        view.answer = c.ok;
        // answerOf() gives -1 when the callback never comes, so a timeout cannot pass for the 0 of
        // "no dialog".
        EXPECT_EQ (answerOf ([&] (auto done) { view.showUpdateAvailable ({}, done); }), c.expected) << c.name;
        EXPECT_EQ (view.runs, c.dialogShown ? 1 : 0) << c.name;
    }
}

// The offer pads minor and revision to two digits: 1.2.3 is shown as 1.02.03 and the installed
// 1.0.9 as 1.00.09.
TEST (UpdateDialog, NewerVersionShowsPreambleAndVersionLine)
{
    UpdateServiceFixture f;
    // The release notes element is present but its address is empty, which leads to the
    // placeholder text checked at the end.
    f.server.setBody (editorFeedPath,
                      versionFeed ("major=\"1\" minor=\"2\" revision=\"3\" compatibility=\"1\"",
                                   "linux=\"http://127.0.0.1:1/zq3.tar.gz\"", "<RELEASENOTES url=\"\"/>"),
                      "text/xml");
    ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
    AnsweredUpdateView view (&editorSkin(), update);
    answerOf ([&] (auto done) { view.showUpdateAvailable ({}, done); });
    EXPECT_EQ (view.shownText, preamble + "Version 1.02.03 is available. You have version 1.00.09 installed.");
    EXPECT_TRUE (view.cancelVisible);
    // The place of OK with Cancel beside it; without Cancel it moves to 240, as the end of life
    // test expects.
    EXPECT_EQ (view.okX, 370);
    EXPECT_EQ (view.getNotesText(), ORBAutoUpdate::noReleaseNotesText);
}

// OK is pressed, yet the answer is `declined`. The version here is written without padding, 1.0.9,
// unlike in the offer texts.
TEST (UpdateDialog, EndOfLifeHidesCancelAndCentresOk)
{
    UpdateServiceFixture f;
    f.server.setBody (editorFeedPath, versionFeed ("major=\"1\" minor=\"0\" revision=\"9\" eol=\"1\"", "") + "",
                      "text/xml");
    ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
    AnsweredUpdateView view (&editorSkin(), update);
    view.answer = true;
    EXPECT_EQ (answerOf ([&] (auto done) { view.showUpdateAvailable ({}, done); }), ORBAutoUpdateView::declined);
    EXPECT_EQ (view.shownText, "1.0.9 is the final version of ZQ3-Edit. No future updates are planned.");
    EXPECT_FALSE (view.cancelVisible);
    EXPECT_EQ (view.okX, 240);
}

// The base class with 1 as its first argument reads a different feed and shows the version line
// alone. Minor and revision are absent from the feed and count as 0, hence 2.00.00.
TEST (UpdateDialog, OtherProductsHaveNoPreamble)
{
    UpdateServiceFixture f;
    f.server.setBody (UpdateServiceFixture::feedPath ("Corvane-Bot", "corvane-bot.xml"),
                      versionFeed ("major=\"2\" compatibility=\"1\"", ""), "text/xml");
    ORBAutoUpdate update (1, 1, 0, 0, &f.settings, {}, UpdateServiceFixture::shortTimeouts());
    AnsweredUpdateView view (&editorSkin(), update);
    answerOf ([&] (auto done) { view.showUpdateAvailable ({}, done); });
    EXPECT_EQ (view.shownText, "Version 2.00.00 is available. You have version 1.00.00 installed.");
}

// The feed offers a compatible version with an installer and the scripted answer is OK, so the
// result must be the same as with a skin.
TEST (UpdateDialog, WithoutSkinNothingIsBuiltAndTheAnswerStillComes)
{
    UpdateServiceFixture f;
    f.server.setBody (editorFeedPath, versionFeed ("major=\"2\" compatibility=\"1\"", "linux=\"http://h/x\""),
                      "text/xml");
    ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
    AnsweredUpdateView view (nullptr, update);
    view.answer = true;
    EXPECT_EQ (view.getOkButton(), nullptr);
    EXPECT_EQ (answerOf ([&] (auto done) { view.showUpdateAvailable ({}, done); }),
               ORBAutoUpdateView::acceptedAutomatic);
}

// A download whose progress view is not on screen is cancelled by the next watch.
TEST (UpdateDialog, DownloadWithoutItsWindowIsCancelled)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route slow;
    // Of these 65536 bytes only 1024 are sent before the server stalls, so the transfer cannot
    // complete ahead of the cancel.
    slow.body = std::string (64 * 1024, 'x');
    slow.delivery = LoopbackHttpServer::Delivery::stall;
    slow.sendBytes = 1024;
    f.server.setRoute ("/zq3.tar.gz", slow);
    ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
    AnsweredUpdateView view (&editorSkin(), update);
    TempFolder folder;
    // Filled by hand with nothing but the address: the download needs no feed and no check before
    // it.
    AutoUpdateInfo offer;
    offer.downloadUrl = f.server.address ("/zq3.tar.gz");
    ASSERT_TRUE (update.startInstallerDownloadInto (folder.get(), offer, {}));
    view.watchDownload();
    // The result stays negative while the download runs. It is polled here by hand, since this
    // wait runs no message loop.
    EXPECT_TRUE (waitUntil (
        [&]
        {
            update.pollDownload();
            return update.getDownloadResult() >= 0;
        }));
    EXPECT_EQ (update.getDownloadResult(), ORBAutoUpdate::downloadCancelled);
}

// A server without a length: the progress is full at once, while the body still arrives;
// the view then says "Processing..." and its Cancel can no longer be pressed.
TEST (UpdateDialog, FullProgressShowsProcessing)
{
    UpdateServiceFixture f;
    LoopbackHttpServer::Route noLength;
    // 8192 bytes in pieces of 1024 make 8 pieces, 100 ms apart. That leaves well over half a
    // second in which the progress is already 1.0 and the body is still on its way.
    noLength.body = std::string (8 * 1024, 'x');
    noLength.delivery = LoopbackHttpServer::Delivery::chunked;
    noLength.pieceBytes = 1024;
    noLength.pieceIntervalMs = 100;
    f.server.setRoute ("/zq3.tar.gz", noLength);
    ZQ3AutoUpdate update (1, 0, 9, &f.settings, UpdateServiceFixture::shortTimeouts());
    AnsweredUpdateView view (&editorSkin(), update);
    ASSERT_NE (view.getProgressCancelButton(), nullptr);
    EXPECT_EQ (view.getDownloadLabelText(), ORBAutoUpdateView::downloadingText);

    TempFolder folder;
    AutoUpdateInfo offer;
    offer.downloadUrl = f.server.address ("/zq3.tar.gz");
    ASSERT_TRUE (update.startInstallerDownloadInto (folder.get(), offer, {}));
    // The watch below has to come after this point, as it is the single one made and must find the
    // progress full.
    ASSERT_TRUE (waitUntil ([&] { return update.getProgress() == 1.0; }));
    // The view is not on screen, so this watch also cancels; what it shows is the point.
    view.watchDownload();
    EXPECT_EQ (view.getDownloadLabelText(), ORBAutoUpdateView::processingText);
    EXPECT_FALSE (view.getProgressCancelButton()->isEnabled());
    // JUCE keeps a component's alpha in one byte, so 0.3 comes back as about 0.298 or 0.302 and
    // needs the tolerance.
    EXPECT_NEAR (view.getProgressCancelButton()->getAlpha(), 0.3f, 0.01f);
    ASSERT_NE (view.getProgressBar(), nullptr);
    EXPECT_EQ (view.getProgressBar()->progress, 1.0);
    // The download has to end before the test does: the folder it writes to is declared after the
    // updater and so is destroyed first.
    EXPECT_TRUE (waitUntil (
        [&]
        {
            update.pollDownload();
            return update.getDownloadResult() >= 0;
        }));
}

//==============================================================================
struct AnsweredFirmwareView : ORBFirmwareUpdateView
{
    using ORBFirmwareUpdateView::ORBFirmwareUpdateView;
    // Looks at OK twice in one run, before and after ticking the toggle, then accepts.
    bool runInfoDialog() override
    {
        ++runs;
        shownText = getInfoText();
        okEnabledAtFirst = getOkButton() != nullptr && getOkButton()->isEnabled();
        // The synchronous notification lets the view react before the next line reads OK again.
        if (tickToggle && getReleaseNotesToggle() != nullptr)
            getReleaseNotesToggle()->setToggleState (true, juce::sendNotificationSync);
        okEnabledAfterToggle = getOkButton() != nullptr && getOkButton()->isEnabled();
        cancelVisible = getCancelButton() != nullptr && getCancelButton()->isVisible();
        return true;
    }
    int runs = 0;
    bool tickToggle = true;
    juce::String shownText;
    // Each starts at the opposite of what the test expects, so a run that never happened fails the
    // checks.
    bool okEnabledAtFirst = true, okEnabledAfterToggle = false, cancelVisible = true;
};

// Model 16, version 3 and revision 4 are the values the views below are built with, so the entry
// matches the installed firmware. The empty notes address leads to the placeholder text.
std::string endOfLifeFeed()
{
    return "<rss><PRODUCT modelID=\"16\" name=\"ZQ3\"><VERSION major=\"3\" revision=\"4\" eol=\"1\">"
           "<EOLNOTES url=\"\"/></VERSION></PRODUCT></rss>";
}

TEST (FirmwareNotice, OkWaitsForTheToggle)
{
    UpdateServiceFixture f;
    f.server.setBody (noticeFeedPath, endOfLifeFeed(), "text/xml");
    AnsweredFirmwareView view (&editorSkin(), 16, 3, 4, "3.04", &f.settings, UpdateServiceFixture::shortTimeouts());
    EXPECT_EQ (answerOf ([&] (auto done) { view.checkForUpdateAsync (done); }), ORBFirmwareUpdate::endOfLife);
    EXPECT_EQ (view.runs, 1);
    EXPECT_EQ (view.shownText, "3.04 is the final firmware version. No future updates are planned.");
    EXPECT_EQ (view.getNotesText(), ORBFirmwareUpdate::noNotesText);
    EXPECT_FALSE (view.okEnabledAtFirst);
    EXPECT_TRUE (view.okEnabledAfterToggle);
    EXPECT_FALSE (view.cancelVisible);

    // The toggle works in both directions: unticking it dims OK again, even after the run is over.
    view.getReleaseNotesToggle()->setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (view.getOkButton()->isEnabled());
    EXPECT_NEAR (view.getOkButton()->getAlpha(), 0.3f, 0.01f);
}

// The answer still reports the end of life, but the dialog is not run at all.
TEST (FirmwareNotice, WithoutSkinNothingIsShown)
{
    UpdateServiceFixture f;
    f.server.setBody (noticeFeedPath, endOfLifeFeed(), "text/xml");
    AnsweredFirmwareView view (nullptr, 16, 3, 4, "3.04", &f.settings, UpdateServiceFixture::shortTimeouts());
    EXPECT_EQ (answerOf ([&] (auto done) { view.checkForUpdateAsync (done); }), ORBFirmwareUpdate::endOfLife);
    EXPECT_EQ (view.runs, 0);
}

TEST (FirmwareNotice, LinkLabelOpensTheSupportPageAndHidesWithoutOne)
{
    UpdateServiceFixture f;
    {
        // Built while the settings hold no support address. The second view is built only after
        // the address is set.
        AnsweredFirmwareView unset (&editorSkin(), 16, 3, 4, "3.04", &f.settings);
        ASSERT_NE (unset.getLinkLabel(), nullptr);
        EXPECT_FALSE (unset.getLinkLabel()->isVisible());
    }
    f.settings.setValue (SettingKeys::supportUrl, "https://example.com/help");
    AnsweredFirmwareView view (&editorSkin(), 16, 3, 4, "3.04", &f.settings);
    auto* link = view.getLinkLabel();
    ASSERT_NE (link, nullptr);
    EXPECT_TRUE (link->isVisible());
    EXPECT_EQ (link->getText(), "https://example.com/help");

    // Has to exist before the click, as it records the page the view asks to open.
    RecordingShell shell;
    const auto now = juce::Time::getCurrentTime();
    // Names the label as both the event's component and its origin, as a real click on the label
    // would: a single click without a drag.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, {}, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, link, link, now, {2.0f, 2.0f}, now, 1, false);
    // The label reports its clicks to the view, as its mouse listener.
    view.mouseDown (click);
    // An assertion that stops the test, because the next lines read the first entry.
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "url");
    EXPECT_EQ (shell.calls[0].target, "https://example.com/help");
}
} // namespace
