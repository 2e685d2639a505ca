/*
 * Drives a dialog that scans folders on a worker thread, from opening it with a list of folders to
 * reading its result and the entries it found. The fixture writes small preset files into a
 * temporary folder, and the tests then run the message loop until the dialog reports that no scan
 * is running. To cancel at a known point, a hook can hold the worker after its first file. Files
 * are chosen through scripted UI services, so no real chooser opens.
 */
#include "BrowserFixtures.h"
#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "librarian/browser/ZQ3BrowserChooserDlg.h"
#include "skin/ORBProgressBar.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

using namespace browsertest;

namespace
{
/** Counts the dialog's announcements. */
struct Announcements : juce::ChangeListener
{
    // A plain int is enough, because change callbacks arrive on the message thread, which is also
    // the thread that runs the tests.
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// Gives the message loop 2 ms before each check. A wait that only slept would block the very
// thread that has to deliver the worker's messages to the dialog.
bool runLoopUntil (const std::function<bool()>& condition)
{
    return waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            return condition();
        });
}

class BrowserChooserTest : public ::testing::Test
{
protected:
    BrowserChooserTest() { dialog.addChangeListener (&announced); }
    ~BrowserChooserTest() override
    {
        release.signal(); // a worker held in the hook must be let go before the dialog goes
        // `announced` is declared after `dialog`, so it is destroyed first. Unregistering it here
        // keeps the dialog from holding a pointer to a dead listener.
        dialog.removeChangeListener (&announced);
    }

    // Writes p0.syx, p1.syx and so on, holding presets named P0, P1 and so on. The seed i + 1
    // gives each file of one folder different words, while two folders filled this way start with
    // identical files.
    void fill (const juce::String& folder, int presets)
    {
        for (int i = 0; i < presets; ++i)
            writeFile (tmp.file (folder + "/p" + juce::String (i) + ".syx"),
                       presetFile (16, "P" + juce::String (i), i + 1));
    }

    /** Holds the worker after its first file until `release` is signalled. */
    void holdAfterFirstFile()
    {
        // The hook runs on the worker thread, so blocking in it stalls the scan and leaves the
        // message thread free. Only the first call waits, so a single release lets the rest of the
        // scan run through.
        dialog.getWorker().setFileScannedHook (
            [this]
            {
                if (++scanned == 1)
                {
                    started.signal();
                    // Waits without a timeout: a test that uses the hook has to signal `release`,
                    // and the fixture's destructor does so for one that ends early.
                    release.wait (-1);
                }
            });
    }

    juce::String status() const { return dialog.getProgressBar()->getStatusText(); }
    juce::String count() const { return dialog.getProgressLabel()->getText(); }

    TempFolder tmp;
    ZQ3BrowserChooserDlg dialog{nullptr, nullptr, &shippedEditorSkin()};
    Announcements announced;
    // Incremented on the worker thread and read by the tests on the message thread, hence atomic.
    std::atomic<int> scanned{0};
    // A signal sent before the other side waits is remembered until one wait consumes it, so it
    // does not matter which thread gets there first.
    juce::WaitableEvent started, release;
};
} // namespace

TEST_F (BrowserChooserTest, TheBoxIsCentredAndBuiltFromTheShippedSkin)
{
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    // The box is centred in the whole dialog: (1538 - 502) / 2 = 518 across, and (922 - 235) / 2 =
    // 343.5 down, which lands on 344.
    EXPECT_EQ (dialog.getDialogBounds(), juce::Rectangle<int> (518, 344, 502, 235));
    struct Shown
    {
        juce::Button* button;
        int x;
        const char* text;
    };
    for (const auto& [b, x, text] :
         {Shown{dialog.getBrowseButton(), 16, "BROWSE..."}, Shown{dialog.getCancelButton(), 278, "CANCEL"},
          Shown{dialog.getCloseButton(), 386, "OK"}})
    {
        ASSERT_NE (b, nullptr);
        EXPECT_NE (dynamic_cast<ZQ3RectTextBtn*> (b), nullptr) << "the device's text buttons";
        // The nested "btn" widget's place in the box, its size and its text.
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (518 + x, 344 + 192, 100, 30)) << text;
        EXPECT_EQ (b->getButtonText(), text);
    }
    ASSERT_NE (dialog.getTitleLabel(), nullptr);
    EXPECT_EQ (dialog.getTitleLabel()->getPosition(), juce::Point<int> (518, 344));
    ASSERT_NE (dialog.getProgressBar(), nullptr);
    EXPECT_EQ (dialog.getProgressBar()->getPosition(), juce::Point<int> (518 + 28, 344 + 140));
    // Building the dialog does not show it; that takes a call to showForFolders().
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (BrowserChooserTest, AnEmptyFolderListWaitsForBrowseAndCancelGivesThree)
{
    // An empty list still opens the dialog and returns true, but starts no scan. There is nothing
    // to accept yet, so only Browse and Cancel are enabled.
    ASSERT_TRUE (dialog.showForFolders (versionOf (16), browserModeUserCabs, {}, true, false));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_FALSE (dialog.getCloseButton()->isEnabled());
    EXPECT_TRUE (dialog.getBrowseButton()->isEnabled());
    EXPECT_TRUE (dialog.getCancelButton()->isEnabled());
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "BROWSE FOR CABS");
    EXPECT_EQ (dialog.getRecursiveCheck()->getButtonText(), "Include sub-folders when scanning");

    // With no scan running, one Escape closes the dialog at once as cancelled.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getResult(), BrowserChooserDlg::resultCancelled);
    // The change message is delivered through the message loop, so the count is checked while the
    // loop runs.
    EXPECT_TRUE (runLoopUntil ([this] { return announced.count == 1; }));
}

TEST_F (BrowserChooserTest, ACountIncludesTheEntriesKeptFromAnEarlierScan)
{
    fill ("two", 2);
    fill ("three", 3);
    ASSERT_TRUE (
        dialog.showForFolders (versionOf (16), browserModePresets, {tmp.file ("two").getFullPathName()}, true, false));
    EXPECT_FALSE (dialog.getCloseButton()->isEnabled()) << "no closing while scanning";
    ASSERT_TRUE (runLoopUntil ([this] { return !dialog.isScanning(); }));
    EXPECT_EQ (count(), "2 Presets Found");
    EXPECT_EQ (status(), "Scan Complete.");
    EXPECT_TRUE (dialog.getCloseButton()->isEnabled());

    // The last argument asks for appending, which getAppend() reports below. The 2 entries of the
    // first scan stay and 3 join them, giving 5, even though p0 and p1 hold the same bytes in both
    // folders: equal presets are not merged.
    ASSERT_TRUE (
        dialog.showForFolders (versionOf (16), browserModePresets, {tmp.file ("three").getFullPathName()}, true, true));
    ASSERT_TRUE (runLoopUntil ([this] { return !dialog.isScanning(); }));
    EXPECT_EQ (count(), "5 Presets Found");

    dialog.buttonClicked (dialog.getCloseButton());
    EXPECT_EQ (dialog.getResult(), BrowserChooserDlg::resultDone);
    EXPECT_TRUE (dialog.getAppend());
    // An OwnedArray deletes what it holds, so the entries taken from the dialog end with this
    // test.
    juce::OwnedArray<BrowserEntry> entries;
    dialog.takeFoundEntries (entries);
    EXPECT_EQ (entries.size(), 5);
}

TEST_F (BrowserChooserTest, EscapeAsksTheScanToStopAndASecondEscapeForgetsItsEntries)
{
    fill ("three", 3);
    holdAfterFirstFile();
    ASSERT_TRUE (dialog.showForFolders (versionOf (16), browserModePresets, {tmp.file ("three").getFullPathName()},
                                        true, false));
    // Once this returns, the worker is known to sit in the hook with one file scanned and two to
    // go, so the steps below do not depend on timing.
    ASSERT_TRUE (started.wait (10000));
    EXPECT_FALSE (dialog.showForFolders (versionOf (16), browserModePresets, {}, true, false))
        << "no second scan while the worker runs";

    // During a scan Escape only requests a stop: the key counts as handled, but the dialog stays
    // open.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Asked, not forced: the worker still sits in its file, and nothing waited for it.
    EXPECT_TRUE (dialog.getWorker().isThreadRunning());
    EXPECT_TRUE (dialog.isVisible());
    release.signal();

    ASSERT_TRUE (runLoopUntil ([this] { return !dialog.isScanning(); }));
    EXPECT_EQ (status(), "Scan Canceled.");
    EXPECT_EQ (scanned.load(), 1) << "no file after the first";
    EXPECT_EQ (dialog.getNumFoundEntries(), 1) << "what was found is kept";
    EXPECT_EQ (count(), "1 Preset Found");

    // Now that the scan has ended, the same key closes the dialog and discards the one entry that
    // was kept.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (dialog.getResult(), BrowserChooserDlg::resultCancelled);
    EXPECT_EQ (dialog.getNumFoundEntries(), 0);
}

TEST_F (BrowserChooserTest, ClosingAsCancelledDuringAScanDropsWhatItStillFinds)
{
    fill ("three", 3);
    holdAfterFirstFile();
    ASSERT_TRUE (dialog.showForFolders (versionOf (16), browserModePresets, {tmp.file ("three").getFullPathName()},
                                        true, false));
    ASSERT_TRUE (started.wait (10000));
    // Passing true closes the dialog as cancelled, as the result below shows, while the worker is
    // still held in its first file.
    dialog.closeDialog (true);
    EXPECT_TRUE (dialog.getWorker().isThreadRunning()) << "closing never waits for the worker";
    release.signal();
    ASSERT_TRUE (runLoopUntil ([this] { return !dialog.isScanning(); }));
    // A scan stopped at this point by Escape keeps one entry, as the test above shows. After a
    // cancelled close neither the dialog nor the worker may hold any.
    EXPECT_EQ (dialog.getNumFoundEntries(), 0);
    EXPECT_EQ (dialog.getWorker().getNumEntries(), 0);
    EXPECT_EQ (dialog.getResult(), BrowserChooserDlg::resultCancelled);
}

TEST_F (BrowserChooserTest, BrowseScansTheChosenFolderAndACancelledChooserChangesNothing)
{
    fill ("picked", 2);
    ScriptedUiServices ui;
    ASSERT_TRUE (dialog.showForFolders (versionOf (16), browserModePresets, {}, false, false));
    // No answer has been scripted yet, so the chooser counts as cancelled: the call is recorded,
    // but no scan starts.
    dialog.buttonClicked (dialog.getBrowseButton());
    EXPECT_FALSE (dialog.isScanning());
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "Choose a directory. ZQ3-Edit will automatically scan it for Presets.");

    ui.answerFile (tmp.file ("picked"));
    dialog.buttonClicked (dialog.getBrowseButton());
    // The label names the folder as soon as the click returns, before the message loop has run.
    EXPECT_EQ (dialog.getDirectoryLabel()->getText(), tmp.file ("picked").getFullPathName());
    ASSERT_TRUE (runLoopUntil ([this] { return !dialog.isScanning(); }));
    EXPECT_EQ (dialog.getNumFoundEntries(), 2);
}

// Before a scan the bar has nothing to show; after one it keeps the scan's last status until
// the dialog opens again waiting for a folder.
TEST_F (BrowserChooserTest, TheProgressBarShowsOnlyOnceAScanHasStarted)
{
    fill ("picked", 2);
    ScriptedUiServices ui;
    auto& bar = *dialog.getProgressBar();
    ASSERT_TRUE (dialog.showForFolders (versionOf (16), browserModePresets, {}, false, false));
    EXPECT_FALSE (bar.isVisible()) << "waiting for a folder";
    dialog.buttonClicked (dialog.getBrowseButton()); // the folder chooser dismissed
    EXPECT_FALSE (bar.isVisible());

    ui.answerFile (tmp.file ("picked"));
    dialog.buttonClicked (dialog.getBrowseButton());
    EXPECT_TRUE (bar.isVisible()) << "scanning";
    ASSERT_TRUE (runLoopUntil ([this] { return !dialog.isScanning(); }));
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (status(), "Scan Complete.");

    // The empty folder list is what hides the bar, even when the dialog is opened for appending
    // after a finished scan.
    ASSERT_TRUE (dialog.showForFolders (versionOf (16), browserModePresets, {}, false, true));
    EXPECT_FALSE (bar.isVisible()) << "opened again, waiting for a folder";
    ASSERT_TRUE (dialog.showForFolders (versionOf (16), browserModePresets, {tmp.file ("picked").getFullPathName()},
                                        true, true));
    EXPECT_TRUE (bar.isVisible()) << "a scan started at once";
    ASSERT_TRUE (runLoopUntil ([this] { return !dialog.isScanning(); }));
}

TEST (BrowserChooser, CountTexts)
{
    struct Case
    {
        int mode, count;
        const char* text;
    };
    // One found thing is named in the singular, none or several in the plural.
    const Case cases[] = {
        {0, 5, "5 Presets Found"},
        {0, 1, "1 Preset Found"},
        {0, 0, "0 Presets Found"},
        {1, 1, "1 User Cab Found"},
        {1, 2, "2 User Cabs Found"},
        {2, 7, "7 Omnira(tm) IRs Found"},
        {2, 1, "1 Omnira(tm) IR Found"},
        {3, 7, ""},
        {3, 1, ""},
    };
    // Mode 3 has no wording of its own and gives an empty text for one as well as for several.
    for (const auto& c : cases)
        EXPECT_EQ (BrowserChooserDlg::countText (c.mode, c.count), c.text) << c.mode << " " << c.count;
}
