// What a new user meets first: the menu bar, the small tool windows and the dialogs of the
// Help menu, and the feedback of commands asked for from the menus.

#include "journeys/JourneyFixture.h"

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentComponent.h"
#include "app/menus/MenuBarHost.h"
#include "app/window/ReleaseNotesViewer.h"
#include "app/window/ZQ3LookAndFeel.h"
#include "controls/buttons/ORBToggleButton.h"
#include "controls/dialogs/GenericDialogContent.h"
#include "controls/readouts/V3BubbleMessage.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/fakes/RecordingShell.h"
#include "tools/leveling/PresetLevelingWindow.h"

namespace journey
{
namespace
{
/** Lets the messages already queued, and those they post in turn, be handled: each hop
    posts behind everything queued so far, so two hops cover a callback that posts again. */
void letQueuedMessagesRun (int hops = 3)
{
    for (int i = 0; i < hops; ++i)
    {
        // The flag is shared with the callback because the wait can give up first; a callback that
        // runs later then still writes to live memory.
        auto done = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        runMessageLoopUntil ([&] { return done->load(); });
    }
}

/** How many pixels of an image area are close to a colour, fully drawn. */
int pixelsNear (const juce::Image& image, juce::Colour wanted, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Each channel must differ by less than the tolerance on its own: with 24, a wanted
            // value of 245 accepts 222 and above. The alpha test leaves out faint,
            // half-transparent edge pixels.
            if (c.getAlpha() > 200 && std::abs (c.getRed() - wanted.getRed()) < tolerance &&
                std::abs (c.getGreen() - wanted.getGreen()) < tolerance &&
                std::abs (c.getBlue() - wanted.getBlue()) < tolerance)
                ++count;
        }
    return count;
}

/** How many pixels of a menu title are drawn in the colour of a highlighted title. */
int highlightedPixels (MenuBarHost& host, const ZQ3LookAndFeel& lf, int index)
{
    auto& bar = host.getBar();
    const auto names = host.getModel().getMenuBarNames();
    auto& barLf = bar.getLookAndFeel();
    // A title starts where the widths of those before it end: for index 2, x is the width of title
    // 0 plus that of title 1. The widths come from the bar's own look and feel, so they match how
    // the bar lays itself out.
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += barLf.getMenuBarItemWidth (bar, i, names[i]);
    const juce::Rectangle<int> area (x, 0, barLf.getMenuBarItemWidth (bar, index, names[index]), bar.getHeight());
    // Passing false keeps the snapshot at the size asked for, rather than clipping it to the bar's
    // bounds.
    return pixelsNear (bar.createComponentSnapshot (area, false), lf.menuBar.selectedTextColour);
}
} // namespace

// Opens one menu with the mouse and the next with the keyboard, so the pointer and the open menu
// disagree about which title is current; the highlight has to follow the menu.
TEST_F (Journey, OnlyTheOpenMenusTitleIsHighlightedWhenTheNextMenuIsOpenedWithTheArrowKey)
{
    auto* host = mainScreen().menuBar.get();
    ASSERT_NE (host, nullptr);
    const auto names = host->getModel().getMenuBarNames();
    const int preset = names.indexOf ("Preset"), block = names.indexOf ("Block");
    // A missing name gives index -1, which would make the pixel counts below measure the wrong
    // part of the bar.
    ASSERT_GE (preset, 0);
    ASSERT_GE (block, 0);

    juce::Point<int> title;
    ASSERT_TRUE (findMenuTitle ("Preset", title));
    // Popup menus are top-level windows of their own, so leaving out the main window keeps the
    // same words inside the editor from being taken for a menu item.
    const auto notMainWindow = [] (juce::Component& top) { return dynamic_cast<MainAppWindow*> (&top) == nullptr; };
    ASSERT_TRUE (input.click (title));
    ASSERT_TRUE (waitFor ([&] { return findShowingItem ("Display Preset List...", notMainWindow) != nullptr; },
                          "the Preset menu opens"));

    // The pointer stays on "Preset" while the arrow key opens the next menu.
    ASSERT_TRUE (pressKeys ("Right"));
    ASSERT_TRUE (waitFor ([&] { return findShowingItem ("Full Reset Current Channel", notMainWindow) != nullptr; },
                          "the Block menu opens"));
    // The item can be showing before the title bar has caught up, so pending messages run before
    // the colours are measured.
    letQueuedMessagesRun();

    // This count also proves that the measurement works: with a wrong colour or area both counts
    // would be zero, and the check on "Preset" would pass for nothing.
    EXPECT_GT (highlightedPixels (*host, context().lookAndFeel, block), 0) << "the open menu's title is highlighted";
    EXPECT_EQ (highlightedPixels (*host, context().lookAndFeel, preset), 0)
        << "\"Preset\" still looks open while \"Block\" is";

    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (waitFor ([&] { return findShowingItem ("Full Reset Current Channel", notMainWindow) == nullptr; },
                          "the menu closes"));
}

TEST_F (Journey, PresetLevelingOpensCentredOnTheEditorAndNamesWhatItsKnobAndHelpAreAbout)
{
    // With a stored position the window could open there instead, and the centring check below
    // would test something else.
    ASSERT_TRUE (context().configuration->levelingWindowState.isEmpty()) << "a first start stores no position";
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Preset Leveling"));
    auto* leveling = mainScreen().getLevelingWindow();
    ASSERT_NE (leveling, nullptr);
    ASSERT_TRUE (waitFor ([&] { return leveling->isShowing(); }, "the leveling window opens"));

    const auto centre = leveling->getScreenBounds().getCentre();
    const auto editorCentre = window().getScreenBounds().getCentre();
    // Whole-number centres drop half pixels, so a small offset is allowed: one pixel off on both
    // axes is about 1.41 and passes, while (2, 1) is about 2.24 and fails.
    EXPECT_LE (centre.getDistanceFrom (editorCentre), 2.0f)
        << "opened at " << leveling->getScreenBounds().toString() << ", the editor is at "
        << window().getScreenBounds().toString();

    // The lone knob left of the amp's section says which level it sets.
    auto* presetLevel = find ("Preset Level");
    ASSERT_NE (presetLevel, nullptr) << "no knob labelled \"Preset Level\"";
    // Makes sure the label found belongs to this window and not to a control of the main editor.
    EXPECT_EQ (presetLevel->getTopLevelComponent(), leveling);

    // The question button's tooltip names the help it shows.
    juce::SettableTooltipClient* question = nullptr;
    // The button is looked up by its component name, so the tooltip check after the loop stays
    // independent of how it was found. A control of that name without tooltip support leaves the
    // pointer null and fails the assertion.
    for (auto* control : leveling->getPanel().getEditor().getControls())
        if (control->getName() == "Setting Levels")
            question = dynamic_cast<juce::SettableTooltipClient*> (control);
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTooltip(), "Setting Levels");

    // Moved by the user, closed and opened again, it stays where it was put.
    leveling->setTopLeftPosition (1000, 560);
    // The menu item works as a toggle: chosen while the window shows, it hides it, and chosen
    // again it brings it back. The window object is kept in between, which is why the same pointer
    // serves for all the checks.
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Preset Leveling"));
    ASSERT_TRUE (waitFor ([&] { return !leveling->isVisible(); }, "the leveling window closes"));
    ASSERT_TRUE (chooseFromMenuBar ("Tools", "Preset Leveling"));
    ASSERT_TRUE (waitFor ([&] { return leveling->isShowing(); }, "the leveling window opens again"));
    EXPECT_EQ (leveling->getScreenPosition(), juce::Point<int> (1000, 560));
}

TEST_F (Journey, TheReleaseNotesShowTheirTitleAndCloseWithTheirCloseButton)
{
    ASSERT_TRUE (chooseFromMenuBar ("Help", "View Release Notes..."));
    auto* viewer = context().commandTarget->getReleaseNotesViewer();
    ASSERT_NE (viewer, nullptr);
    // Closing may delete the dialog. The safe pointer then turns null, and the last wait accepts
    // that as closed just as it accepts a hidden dialog.
    juce::Component::SafePointer<juce::DialogWindow> dialog (viewer->getDialog());
    ASSERT_TRUE (waitFor ([&] { return dialog != nullptr && dialog->isShowing() && viewer->isShowing(); },
                          "the release notes show"));
    EXPECT_TRUE (viewer->getText().startsWith ("ZQ3-Edit Release Notes"));

    // The title is drawn on the dialog's own title bar.
    ASSERT_GT (dialog->getTitleBarHeight(), 0);
    // The strip is the full width of the dialog and as high as its title bar, starting at the top
    // edge.
    const auto titleBar = dialog->getLocalBounds().withHeight (dialog->getTitleBarHeight());
    ASSERT_TRUE (dialog->getLocalBounds().contains (titleBar));
    // Tolerance 12 around 245 accepts channel values from 234 up, and more than 20 such pixels are
    // needed, so a few stray light ones do not count as a title.
    EXPECT_GT (pixelsNear (dialog->createComponentSnapshot (titleBar), juce::Colour (0xFFF5F5F5), 12), 20)
        << "no title drawn on the title bar";

    auto* close = dialog->getCloseButton();
    ASSERT_NE (close, nullptr) << "the dialog has no close button";
    ASSERT_TRUE (click (*close));
    ASSERT_TRUE (waitFor ([&] { return dialog == nullptr || !dialog->isShowing(); }, "the release notes close"));
}

// The timer does the user's part inside the modal loop and stores what it saw; the test checks
// those results once the box has closed.
TEST_F (Journey, TheAboutBoxShowsTheLogoTheVersionAndALinkThatOpensThroughTheShell)
{
    RecordingShell shell;

    // The About box runs its own modal loop: what the user sees and does there happens in it.
    struct WhileOpen : juce::Timer
    {
        explicit WhileOpen (RealInput& in)
            : input (in)
        {
            // Ticking starts before the menu item is chosen, because the test's own code may not
            // run again until the box has closed.
            startTimer (50);
        }

        void timerCallback() override
        {
            // Ticks that come before the box opens find no modal component; the cast of null gives
            // null and the tick ends early.
            auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
            auto* body =
                dialog != nullptr ? dynamic_cast<GenericDialogContent*> (dialog->getContentComponent()) : nullptr;
            // Returning here leaves the timer running, so the next tick looks again 50 ms later.
            if (body == nullptr || !body->isShowing())
                return;
            // Stopped before any click, so that a tick arriving while a click is being handled
            // cannot repeat the whole sequence.
            stopTimer();
            title = dialog->getName();
            // The logo counts as shown when its area is not empty and ends at or above the top of
            // the text.
            logoShown = body->showLogoFlag && !body->getLogoArea().isEmpty() &&
                        body->getLogoArea().getBottom() <= body->getTextArea().getY();
            // The link comes before the close button, since it can be clicked only while the box
            // is still open.
            if (auto* link = body->getLinkButton(); link != nullptr && link->isShowing())
            {
                linkText = link->getButtonText();
                linkClicked = static_cast<bool> (input.click (screen::centreOf (*link)));
            }
            if (auto* close = body->getCloseButton(); close != nullptr && close->isShowing())
                closedByButton = static_cast<bool> (input.click (screen::centreOf (*close)));
            // Without this way out, a missing close button or a failed click would leave the modal
            // loop running and the test hanging; the flag stays false, so the failure is still
            // reported afterwards.
            if (!closedByButton)
                body->closeDialog();
        }

        RealInput& input;
        // The defaults stand for failure, so a step the timer did not reach shows up in the checks
        // after the box has closed.
        juce::String title, linkText;
        bool logoShown = false, linkClicked = false, closedByButton = false;
    } whileOpen (input);

    ASSERT_TRUE (chooseFromMenuBar ("Help", "About..."));
    // Both parts are needed: before the box opens there may be no modal component either, and the
    // title, set by the timer, tells "closed again" from "not open yet".
    ASSERT_TRUE (waitFor (
        [&] { return whileOpen.title.isNotEmpty() && juce::Component::getCurrentlyModalComponent() == nullptr; },
        "the About box shows and closes"));

    EXPECT_EQ (whileOpen.title, "About ZQ3-Edit");
    EXPECT_TRUE (whileOpen.logoShown) << "the logo is not shown above the version";
    EXPECT_TRUE (whileOpen.linkText.isNotEmpty());
    EXPECT_TRUE (whileOpen.linkClicked);
    EXPECT_TRUE (whileOpen.closedByButton);
    // An assertion rather than an expectation, because the lines after it read the first call.
    ASSERT_EQ (shell.calls.size(), 1u) << "the link opens its page through the shell, once";
    EXPECT_EQ (shell.calls[0].kind, "url");
    EXPECT_TRUE (shell.calls[0].target.startsWith ("https://"));
}

TEST_F (Journey, ARefreshOfTheDefinitionsTheUserAskedForIsNotExplainedAsAMismatch)
{
    ASSERT_TRUE (chooseFromMenuBar ("Settings", "Refresh After New Firmware"));
    auto* bubble = mainScreen().getBubble();
    ASSERT_NE (bubble, nullptr);
    // Waiting for the message itself gives the next check its meaning: an empty or hidden bubble
    // would also lack the words about a mismatch.
    ASSERT_TRUE (
        waitFor ([&] { return bubble->isVisible() && bubble->getText().startsWith ("Reading Block Definitions."); },
                 "the note on reading the definitions shows"));
    EXPECT_FALSE (bubble->getText().contains ("do not match")) << bubble->getText();

    // Reading all the definitions is slow, so it gets up to two minutes; the test does not end
    // while the job is still running.
    ASSERT_TRUE (waitFor ([&] { return !deviceManager().getJob (DeviceJob::queryAllParamDefinitions).isRunning(); },
                          "the definitions are read", 120000));
}

namespace
{
/** Opens a menu of the menu bar, rests on one of its submenus and clicks an item there,
    with the mouse. */
::testing::AssertionResult chooseFromSubmenu (Journey& journey, RealInput& input, juce::Point<int> title,
                                              const juce::String& submenu, const juce::String& item)
{
    const auto outsideMain = [] (juce::Component& top) { return dynamic_cast<MainAppWindow*> (&top) == nullptr; };
    const auto find = [&] (const juce::String& text) { return findShowingItem (text, outsideMain); };
    // Returns the first step that fails, with its own message, so the caller's assertion tells
    // which part of the path through the menus broke.
    if (auto clicked = input.click (title); !clicked)
        return clicked;
    if (!runMessageLoopUntil ([&] { return find (submenu) != nullptr; }))
        return ::testing::AssertionFailure() << "the menu shows no \"" << submenu << "\"";
    if (auto moved = input.moveTo (screen::centreOf (*find (submenu))); !moved)
        return moved;
    if (!runMessageLoopUntil ([&] { return find (item) != nullptr; }))
        return ::testing::AssertionFailure() << "the submenu \"" << submenu << "\" shows no \"" << item << "\"";
    // Along the submenu's row first, so the pointer does not cross another item of the menu.
    const auto target = screen::centreOf (*find (item));
    // With the submenu's row at (100, 200) and the item at (300, 240), the pointer goes to (300,
    // 200) first and then straight down to the item.
    if (auto moved = input.moveTo ({target.x, screen::centreOf (*find (submenu)).y}); !moved)
        return moved;
    if (auto moved = input.moveTo (target); !moved)
        return moved;
    // Lets messages run for a little over 400 ms with the pointer at rest, so the menu has taken
    // in the move before the first press.
    const auto rested = juce::Time::getMillisecondCounter();
    runMessageLoopUntil ([&] { return juce::Time::getMillisecondCounter() > rested + 400; });
    // The item is looked up afresh for each attempt, as an earlier click may have closed the menu
    // late. Success means that the item is gone, not that its command has finished, so callers
    // wait for the result themselves.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto* now = find (item);
        if (now == nullptr)
            return ::testing::AssertionSuccess();
        if (auto pressed = input.clickUnconfirmed (screen::centreOf (*now)); !pressed)
            return pressed;
        // Each attempt waits a quarter of the window timeout, so three failed ones still end
        // before one full timeout has passed in these waits.
        if (runMessageLoopUntil ([&] { return find (item) == nullptr; }, windowTimeoutMs / 4))
            return ::testing::AssertionSuccess();
    }
    juce::ignoreUnused (journey);
    return ::testing::AssertionFailure() << "the item \"" << item << "\" stayed open after clicks";
}
} // namespace

TEST_F (Journey, ExportAsTextAsksForItsFileOnceAndWritesIt)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("exports");
    ASSERT_TRUE (folder.createDirectory());

    // One row per export: the menu item, the title its file chooser must carry, the file to write
    // and a text the file must contain.
    struct Case
    {
        const char* item;
        const char* chooserTitle;
        const char* fileName;
        const char* firstLine;
    };
    for (const auto& c : {Case{"Preset List...", "Export Preset List", "presets.txt", "A1"},
                          Case{"Preset and Scenes List...", "Export Preset-Scene Names", "scenes.txt", "A1"}})
    {
        // Both cases run through the same lines, so the trace names the item that failed.
        SCOPED_TRACE (c.item);
        const auto file = folder.getChildFile (c.fileName);
        // Clears the record of the previous case; otherwise its chooser would be counted again and
        // the second case would find two.
        ui.forgetShown();
        // The answer is set before the menu is used, so it is ready when the command asks for a
        // file.
        ui.chooseNextFile (file);

        juce::Point<int> title;
        ASSERT_TRUE (findMenuTitle ("Tools", title));
        ASSERT_TRUE (chooseFromSubmenu (*this, input, title, "Export As Text", c.item));
        ASSERT_TRUE (waitFor ([&] { return file.existsAsFile() && file.getSize() > 0; }, "the list is written", 60000));
        // A file with some content may still be growing, so the content is read only after the
        // editor is idle.
        ASSERT_TRUE (waitUntilIdle (60000));
        // Whatever comes after the file was written comes with the next messages.
        letQueuedMessagesRun();

        // Counting comes after the file is written and the queue has run, so a second request that
        // arrives late is counted too.
        int asked = 0;
        for (const auto& shown : ui.getShown())
            if (shown.kind == "save")
            {
                ++asked;
                EXPECT_EQ (shown.title, c.chooserTitle);
            }
        EXPECT_EQ (asked, 1) << "the file was asked for " << asked << " times";
        EXPECT_TRUE (file.loadFileAsString().contains (c.firstLine));
    }
}

// An edited preset adds a question before the export; this checks that it is asked once for the
// whole list, not again for each preset stepped through.
TEST_F (Journey, ThePresetAndScenesListOfAnEditedPresetAsksOnceBeforeItStepsThroughThePresets)
{
    // The amp's Bass turned up: the preset is edited.
    ASSERT_TRUE (clickGridCell (1));
    // Waits for the starting value, so the drag begins on a page that already shows the device's
    // setting.
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows Bass"));
    // Screen coordinates grow downwards, so -40 drags up and raises the value.
    ASSERT_TRUE (dragBy ("Bass", {0, -40}));
    ASSERT_TRUE (waitUntilIdle());
    // The export asks its question because of this edited state, so the test has to see it before
    // it goes on.
    ASSERT_TRUE (waitFor ([&] { return find ("EDITED") != nullptr; }, "the preset shows as edited"));

    const auto file =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("preset-scene names.txt");
    // The record is cleared first, then both replies are prepared: OK for the question about the
    // edited preset, and the file for the chooser.
    ui.forgetShown();
    ui.answerNextQuestion (Answer::ok);
    ui.chooseNextFile (file);

    juce::Point<int> title;
    ASSERT_TRUE (findMenuTitle ("Tools", title));
    ASSERT_TRUE (chooseFromSubmenu (*this, input, title, "Export As Text", "Preset and Scenes List..."));
    ASSERT_TRUE (waitFor ([&] { return file.existsAsFile() && file.getSize() > 0; }, "the list is written", 60000));
    ASSERT_TRUE (waitUntilIdle (60000));

    // Everything shown apart from the file chooser is collected, so an unexpected message of
    // another kind also breaks the count of one.
    juce::StringArray asked;
    for (const auto& shown : ui.getShown())
        if (shown.kind != "save")
            asked.add (shown.title + ": " + shown.text);
    ASSERT_EQ (asked.size(), 1) << asked.joinIntoString ("\n---\n");
    // Title and text were joined with ": ", so this one prefix checks the whole title and the
    // start of the question.
    EXPECT_TRUE (asked[0].startsWith ("Create Preset-Scene List: The current preset is edited.")) << asked[0];
}
} // namespace journey
