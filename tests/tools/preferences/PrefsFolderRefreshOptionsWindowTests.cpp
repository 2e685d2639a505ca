// The Workspace, Refresh and Options pages of the preferences dialog built from the shipped
// skin in a real window: folder choices and their checks, the library reload, Show, the
// refresh jobs with their bubble, and the option boxes with the settings they write (run
// under Xvfb).

#include "PreferencesTestSupport.h"
#include "app/startup/StartUpTestSupport.h"
#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/readouts/V3BubbleMessage.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/Clock.h"
#include "support/fakes/RecordingShell.h"
#include "support/processes/TempFolder.h"
#include "tools/preferences/PrefsCacheContent.h"
#include "tools/preferences/PrefsPromptsContent.h"
#include "tools/preferences/PrefsWorkspaceContent.h"

using namespace prefs;

namespace
{
// Looks the text up in the context's own store, so an expectation compares a page with whatever
// the store gives for the id.
juce::String textOf (ApplicationContext& context, int id)
{
    juce::String text;
    context.textStore->getLocalisedText (id, text);
    return text;
}

/** A painted button clicked as the user does: the click and then the button's change
    message arrive through the message loop; returns once every listener has heard it. */
void click (ORBPaintedButton* button)
{
    // A fatal assertion leaves this function only: on a null button the test is marked failed, but
    // the caller runs on.
    ASSERT_NE (button, nullptr);
    struct Heard : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { heard = true; }
        bool heard = false;
    } heard;
    // The listener is added before the click is triggered, so the change message cannot be missed.
    // It lives on this stack frame and has to be removed again before the function returns; the
    // wait below is therefore an EXPECT, which still reaches the removal after a timeout.
    button->addChangeListener (&heard);
    button->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return heard.heard; }));
    button->removeChangeListener (&heard);
}

// Opens the hosted dialog and keeps its pages 1, 2 and 3 as their concrete classes. The helpers
// stand in for the main window: they tick the device manager and pass its codes on to the
// listeners.
class PrefsFolderPages : public ::testing::Test
{
protected:
    PrefsFolderPages()
    {
        // A page of another class would make its cast null. The fatal assertions cannot be used in
        // a constructor, so a test first asserts the page pointer it works with.
        host.dialog.open();
        workspace = dynamic_cast<PrefsWorkspaceContent*> (host.dialog.getPage (1));
        refresh = dynamic_cast<PrefsCacheContent*> (host.dialog.getPage (2));
        options = dynamic_cast<PrefsPromptsContent*> (host.dialog.getPage (3));
    }

    ZQ3DeviceManager& dm() { return *host.rig.context->deviceManager; }
    DeviceMgrStateMachine& libraryJob() { return dm().getJob (DeviceJob::libraryLoad); }

    /** Delivers a job code as the main window does: the code taken, then the listeners told. */
    void deliverDeviceCode (int code)
    {
        // Posting leaves the code pending; taking it makes it the one getNotificationCode()
        // returns. The synchronous message then runs the listeners before this function returns,
        // so a test can check the pages straight after the call.
        dm().postNotification (code);
        ASSERT_TRUE (dm().takePendingNotification());
        dm().sendSynchronousChangeMessage();
    }

    /** Runs the device manager's ticks, delivering each code, until no library load runs;
        counts the loads that started. */
    int runLibraryLoadsToTheEnd()
    {
        // The jobs run only on open ports: those of the simulated device.
        auto& link = *host.rig.context->midiProcessing;
        // Ports that are already open are left alone, so a test may call this helper several
        // times.
        if (!link.isInputOpen() || !link.isOutputOpen())
        {
            // EXPECT is used here because the fatal assertions do not compile in a function that
            // returns a value.
            EXPECT_TRUE (link.openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true));
            EXPECT_TRUE (link.startProcessing (true, true));
        }
        int started = 0;
        const bool ended = runMessageLoopUntil (
            [&]
            {
                dm().tick (false);
                // One tick may leave several codes. Each is taken and delivered by itself, since
                // the listeners read the current code from the manager, and a start is counted
                // before they get to act on it.
                while (dm().takePendingNotification())
                {
                    if (dm().getNotificationCode() == notifyLibraryLoadStarted)
                        ++started;
                    dm().sendSynchronousChangeMessage();
                }
                // An idle job is not enough to stop. A code still pending can make a listener
                // start another load, as happens when a folder was chosen during a load, so the
                // queue of codes must be empty too.
                return !libraryJob().isRunning() && !dm().isNotificationPending();
            },
            10000);
        EXPECT_TRUE (ended);
        return started;
    }

    juce::String lastMessageText() const
    {
        // Walks the calls from the newest back, so the text of the latest message is returned.
        // With no message the result is empty, and a check that it contains a path then fails.
        for (auto it = host.ui.getCalls().rbegin(); it != host.ui.getCalls().rend(); ++it)
            if (it->kind == "message")
                return it->text;
        return {};
    }

    // Counts what was recorded since the last clear() of the scripted services, so a test that
    // wants the calls of one step clears them first.
    int countCalls (const char* kind) const
    {
        int n = 0;
        for (const auto& c : host.ui.getCalls())
            n += c.kind == kind ? 1 : 0;
        return n;
    }

    DialogHost host;
    // The page pointers do not own anything: they point into the dialog that `host` holds.
    PrefsWorkspaceContent* workspace = nullptr;
    PrefsCacheContent* refresh = nullptr;
    PrefsPromptsContent* options = nullptr;
    TempFolder temp;
};
} // namespace

//==============================================================================
TEST_F (PrefsFolderPages, PathBoxesShowTheFoldersAndRefuseTyping)
{
    ASSERT_NE (workspace, nullptr);
    auto& s = host.settings();
    s.snapshotsDir = "/a/snapshots";
    s.blocksDefsDir = "/a/library";
    s.templatesDir = "/a/templates";
    s.effectDefsDir = "/a/settings";
    // The page shows the stored text as it is. The paths need not exist here; the checks of a
    // folder belong to choosing one.
    workspace->refreshFromSettings();

    const struct
    {
        juce::TextEditor* box;
        const char* path;
    } rows[] = {{workspace->getSnapshotEditBox(), "/a/snapshots"},
                {workspace->getBlockLibEditBox(), "/a/library"},
                {workspace->getTemplatesEditBox(), "/a/templates"},
                {workspace->getSettingsEditBox(), "/a/settings"}};
    for (const auto& row : rows)
    {
        ASSERT_NE (row.box, nullptr) << row.path;
        EXPECT_EQ (row.box->getText(), row.path);
        EXPECT_TRUE (row.box->isReadOnly());
        EXPECT_FALSE (row.box->isCaretVisible());
        // The colour is opaque (alpha FF) with D0, or 208, in each channel.
        EXPECT_EQ (row.box->findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xFFD0D0D0u);

        // One key would add a character and the other delete one. "/a/snapshots" must neither gain
        // an "x" nor lose its last "s".
        row.box->grabKeyboardFocus();
        row.box->keyPressed (juce::KeyPress ('x', 0, 'x'));
        row.box->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        EXPECT_EQ (row.box->getText(), row.path);
    }
    // The bounds are x, y, width and height: the snapshot box runs from x = 134 to 634, and the
    // library's Browse button ends at 48 + 80 = 128, left of that column.
    EXPECT_EQ (workspace->getSnapshotEditBox()->getBounds(), juce::Rectangle<int> (134, 35, 500, 24));
    EXPECT_EQ (workspace->getBlockLibBrowse()->getBounds(), juce::Rectangle<int> (48, 121, 80, 24));
}

// Runs one table of choices through the Browse buttons. Snapshots and the library need a folder
// that can be written to, while for templates an existing folder is enough.
TEST_F (PrefsFolderPages, ChosenFoldersAreStoredUnderTheirTitlesAndBadOnesRefusedByName)
{
    ASSERT_NE (workspace, nullptr);
    auto& s = host.settings();
    const auto good = temp.get().getChildFile ("good");
    ASSERT_TRUE (good.createDirectory().wasOk());
    const auto missing = temp.get().getChildFile ("missing");
    const auto file = temp.get().getChildFile ("plain.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));
    // A folder nobody can create files in, the superuser included.
    const juce::File unwritable ("/proc");

    // One choice: the button to click, the setting it may write, the text id of the chooser's
    // title, the folder answered, and whether that answer is to be accepted.
    struct Case
    {
        const char* name;
        ORBPaintedButton* button;
        juce::String* setting;
        int titleId;
        juce::File answer;
        bool stored;
    };
    // "/proc" is refused for snapshots and the library but accepted for templates, which tells the
    // two kinds of check apart. An accepted library folder is left to the next tests, because it
    // also starts a load.
    const Case cases[] = {
        {"snapshots, good", workspace->getSnapshotsBrowse(), &s.snapshotsDir, 47, good, true},
        {"snapshots, missing", workspace->getSnapshotsBrowse(), &s.snapshotsDir, 47, missing, false},
        {"snapshots, a file", workspace->getSnapshotsBrowse(), &s.snapshotsDir, 47, file, false},
        {"snapshots, unwritable", workspace->getSnapshotsBrowse(), &s.snapshotsDir, 47, unwritable, false},
        {"library, unwritable", workspace->getBlockLibBrowse(), &s.blocksDefsDir, 48, unwritable, false},
        {"library, missing", workspace->getBlockLibBrowse(), &s.blocksDefsDir, 48, missing, false},
        {"templates, good", workspace->getTemplatesBrowse(), &s.templatesDir, 49, good, true},
        {"templates, read only is enough", workspace->getTemplatesBrowse(), &s.templatesDir, 49, unwritable, true},
        {"templates, missing", workspace->getTemplatesBrowse(), &s.templatesDir, 49, missing, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        *c.setting = "/before";
        // Clearing first makes the counts below belong to this case alone.
        host.ui.clear();
        host.ui.answerFile (c.answer);
        click (c.button);

        ASSERT_EQ (countCalls ("folder"), 1);
        // The chooser is the first call recorded; a refusal's message comes after it. The
        // assertion above guarantees that there is a first call.
        EXPECT_EQ (host.ui.getCalls().front().title, textOf (*host.rig.context, c.titleId));
        // For "snapshots, good" the setting becomes the full path of the folder; for "snapshots,
        // missing" it keeps "/before".
        EXPECT_EQ (*c.setting, c.stored ? c.answer.getFullPathName() : juce::String ("/before"));
        if (c.stored)
            EXPECT_EQ (countCalls ("message"), 0);
        else
            EXPECT_TRUE (lastMessageText().contains (c.answer.getFullPathName())) << lastMessageText();
        // Checking whether a folder can be written to must not leave a file behind in it.
        EXPECT_TRUE (temp.get().getChildFile ("good").findChildFiles (juce::File::findFiles, false).isEmpty());
    }

    // A cancelled chooser changes nothing and says nothing.
    s.snapshotsDir = "/before";
    host.ui.clear();
    // No answer is scripted for this click, so the chooser returns as if it had been cancelled.
    click (workspace->getSnapshotsBrowse());
    EXPECT_EQ (countCalls ("folder"), 1);
    EXPECT_EQ (countCalls ("message"), 0);
    EXPECT_EQ (s.snapshotsDir, "/before");
}

// The setting already names the folder before it is chosen. A page that reloaded on a change of
// path alone would start nothing, and new files in the same folder would not be read.
TEST_F (PrefsFolderPages, TheSameLibraryFolderAgainStillReloadsTheLibrary)
{
    ASSERT_NE (workspace, nullptr);
    // Finishes whatever load is under way, so that the count at the end covers the click alone.
    runLibraryLoadsToTheEnd();
    ASSERT_FALSE (libraryJob().isRunning());

    host.settings().blocksDefsDir = temp.get().getFullPathName();
    host.ui.answerFile (temp.get());
    click (workspace->getBlockLibBrowse());
    EXPECT_EQ (host.settings().blocksDefsDir, temp.get().getFullPathName());
    EXPECT_EQ (workspace->getBlockLibEditBox()->getText(), temp.get().getFullPathName());
    // Checked before any further tick: the load is started by the click itself.
    EXPECT_TRUE (libraryJob().isRunning());
    EXPECT_EQ (runLibraryLoadsToTheEnd(), 1);
}

// The page may not start a second load beside a running one. It stores the folder at once,
// remembers that a reload is due and starts it when the running load has ended.
TEST_F (PrefsFolderPages, AFolderChosenDuringALoadIsLoadedAfterIt)
{
    ASSERT_NE (workspace, nullptr);
    runLibraryLoadsToTheEnd();
    ASSERT_TRUE (dm().loadBlockLibrary());
    ASSERT_TRUE (libraryJob().isRunning());
    // The queue's length with the first load in progress is the baseline; the click must not
    // lengthen it.
    const int queued = dm().getNumQueuedJobs();

    host.ui.answerFile (temp.get());
    click (workspace->getBlockLibBrowse());
    EXPECT_EQ (host.settings().blocksDefsDir, temp.get().getFullPathName());
    EXPECT_EQ (dm().getNumQueuedJobs(), queued); // no second load beside the running one
    EXPECT_TRUE (workspace->isLibraryReloadPending());

    // The running load, then the one for the new folder.
    EXPECT_EQ (runLibraryLoadsToTheEnd(), 2);
    // The reminder has to be cleared when the second load starts, or each finished load would
    // bring on another.
    EXPECT_FALSE (workspace->isLibraryReloadPending());
    EXPECT_FALSE (libraryJob().isRunning());
}

TEST_F (PrefsFolderPages, ShowRevealsTheSettingsFolderAndStartsNothing)
{
    ASSERT_NE (workspace, nullptr);
    // Nothing hands this object to the page: from its construction on, it receives the shell
    // calls. It must therefore exist before the click.
    RecordingShell shell;
    host.settings().effectDefsDir = temp.get().getFullPathName();
    click (workspace->getSettingsShow());
    // Fatal, because the lines below index the first call.
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "reveal");
    EXPECT_EQ (shell.calls[0].target, temp.get().getFullPathName());

    // A settings folder that does not exist: nothing, silently.
    host.settings().effectDefsDir = temp.get().getChildFile ("gone").getFullPathName();
    click (workspace->getSettingsShow());
    // Still 1: that is the call of the first click, so the second one added none.
    EXPECT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (countCalls ("message"), 0);
}

//==============================================================================
TEST_F (PrefsFolderPages, RefreshDescriptionsComeFromTheTextStore)
{
    ASSERT_NE (refresh, nullptr);
    // The ids do not follow one another in the order of the buttons: 42 is for preset names, 41
    // for cabinet names and 43 for block definitions.
    EXPECT_EQ (refresh->getPresetNamesNotes()->getText(), textOf (*host.rig.context, 42));
    EXPECT_EQ (refresh->getCabNamesNotes()->getText(), textOf (*host.rig.context, 41));
    EXPECT_EQ (refresh->getBlockDefsNotes()->getText(), textOf (*host.rig.context, 43));
    // Comparing with the store would also pass if both sides were empty, so one text is spelled
    // out.
    EXPECT_EQ (refresh->getCabNamesNotes()->getText(),
               "Select the Refresh button below to refresh User and Scratchpad Cab names from the ZQ3.");
}

// Drives the page with device codes alone, no job running, and a clock moved by hand, so no real
// time has to pass.
TEST_F (PrefsFolderPages, AfterCabinetNamesTheBubblePointsAtItsButtonForTwoSeconds)
{
    ASSERT_NE (refresh, nullptr);
    host.dialog.highlightCategory (2);
    ASSERT_TRUE (refresh->isShowing());
    // The clock has to be in place before the job's end is delivered, because the bubble works out
    // its expiry when it is shown.
    ManualClock clock{5000};
    ScopedClock scoped{clock};

    deliverDeviceCode (21); // "Refresh Cabinet Names" starts
    EXPECT_FALSE (refresh->getCabNamesButton()->isEnabled());
    deliverDeviceCode (22); // and ends
    EXPECT_TRUE (refresh->getCabNamesButton()->isEnabled());

    auto& bubble = refresh->getBubble();
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), "Cab names refreshed.");
    // Shown at 5000 with a display time of 2000, which gives 7000.
    EXPECT_EQ (bubble.getExpiryTime(), 7000u);
    EXPECT_EQ (bubble.findColour (juce::BubbleComponent::backgroundColourId).getARGB(), 0xFFBBBBBBu);
    ASSERT_GT (bubble.getTextLayout().getNumLines(), 0);
    // Font and colour are read from the laid-out text. The assertion above makes sure there is a
    // first line to take them from.
    const auto& run = *bubble.getTextLayout().getLine (0).runs.getFirst();
    EXPECT_EQ (run.colour.getARGB(), 0xFF222222u);
    EXPECT_TRUE (run.font.isBold());
    EXPECT_FLOAT_EQ (run.font.getHeight(), 12.0f);

    // It points at the Cab Names button, not at the others.
    const auto near = bubble.getBounds().expanded (24);
    // The bubble stands beside its button and need not overlap it, so its bounds are widened by 24
    // pixels on each side before they are compared.
    EXPECT_TRUE (near.intersects (refresh->getCabNamesButton()->getBounds()));
    EXPECT_FALSE (near.intersects (refresh->getPresetNamesButton()->getBounds()));

    // 5000 + 1999 = 6999 is before the expiry of 7000, so the bubble stays; 2 more make 7001 and
    // it goes. The timer callback is called by hand at both times.
    clock.advance (1999);
    bubble.timerCallback();
    EXPECT_TRUE (bubble.isVisible());
    clock.advance (2);
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());

    // The other two jobs have their own texts at their own buttons.
    deliverDeviceCode (20);
    // The end code is enough to bring the bubble up again, without the start code before it. The
    // same bubble object is reused for all three jobs.
    EXPECT_EQ (bubble.getText(), "Preset names refreshed.");
    deliverDeviceCode (16);
    EXPECT_EQ (bubble.getText(), "Block Definition file refreshed.");
}

TEST_F (PrefsFolderPages, WithoutAPopTimeTheBubbleStaysUntilAClick)
{
    auto* section = host.rig.context->skinManager->getSection (PrefsCacheContent::sectionName);
    ASSERT_NE (section, nullptr);
    auto* style = SkinManager::findWidget (section, "snapshotBubble");
    ASSERT_NE (style, nullptr);
    // Removed before the page below is made. The dialog's own Refresh page was built earlier from
    // the complete style, so this test needs a page of its own.
    style->removeAttribute ("bubblePopTime");

    PrefsCacheContent page ("Refresh", host.dialog);
    page.setBounds (PreferencesDialog::getPageBounds());
    host.window.addAndMakeVisible (page);
    page.refreshFromSettings();
    // A missing attribute reads as 0, which stands for no expiry, not for a bubble that vanishes
    // at once.
    EXPECT_EQ (page.getBubbleDisplayTime(), 0);

    ManualClock clock{5000};
    ScopedClock scoped{clock};
    page.showBubble (page.getCabNamesButton(), "Cab names refreshed.");
    EXPECT_FALSE (page.getBubble().hasExpiry());
    // The clock counts milliseconds, so this is ten minutes.
    clock.advance (600000);
    page.getBubble().timerCallback();
    EXPECT_TRUE (page.getBubble().isVisible());
    host.window.removeChildComponent (&page);
}

TEST_F (PrefsFolderPages, RefreshButtonsStartTheirJobsOnceWhileRunning)
{
    ASSERT_NE (refresh, nullptr);
    auto& job = dm().getJob (DeviceJob::queryAllParamDefinitions);
    ASSERT_FALSE (job.isRunning());
    // A disabled button would ignore the triggered click, and click() would wait in vain for its
    // change message.
    refresh->setControlsEnabled (true); // as both ports open would
    click (refresh->getBlockDefsButton());
    EXPECT_TRUE (job.isRunning());
    // Nothing ticks the device manager between the two clicks, so the first job is still running
    // when the second click arrives.
    const int queued = dm().getNumQueuedJobs();
    click (refresh->getBlockDefsButton());
    EXPECT_EQ (dm().getNumQueuedJobs(), queued);

    // Preset and cabinet names need a device that has answered its version.
    click (refresh->getPresetNamesButton());
    click (refresh->getCabNamesButton());
    // click() still returns normally, because the button reports its change whether or not the
    // page starts a job.
    EXPECT_FALSE (dm().getJob (DeviceJob::refreshPresetNames).isRunning());
    EXPECT_FALSE (dm().getJob (DeviceJob::refreshCabinetNames).isRunning());
}

//==============================================================================
namespace
{
/** Records the commands performed and the tooltip setting each one saw. */
class RecordingTarget final : public TestScreenHost
{
public:
    explicit RecordingTarget (ZQ3GlobalConfiguration& s)
        : settings (s)
    {
    }
    bool invokeCommand (int commandId) override
    {
        // The setting is copied at the moment of the call. Read later, it would no longer show
        // whether the write came before the command.
        performed.push_back ({commandId, settings.showTooltips});
        return true;
    }
    ZQ3GlobalConfiguration& settings;
    std::vector<std::pair<int, bool>> performed;
};
} // namespace

TEST_F (PrefsFolderPages, OptionBoxesShowTheirTextsAndSettingsWithoutWritingThem)
{
    // The page sits on a dialog of its own whose screen is the recorder, so no command is carried
    // out. The recorder is declared first and so outlives the dialog and the page that use it.
    RecordingTarget target (host.settings());
    PreferencesDialog dialog (*host.rig.context->getPanelContext(), target, host.rig.context->midiProcessing);
    PrefsPromptsContent page ("Options", dialog);

    const struct
    {
        const char* name;
        // A pointer to member lets one loop write and read a different bool for each row.
        bool ZQ3GlobalConfiguration::*setting;
        int textId;
    } rows[] = {{"checkPromptVMLoad", &ZQ3GlobalConfiguration::promptManagerLoad, 73},
                {"checkShowTooltips", &ZQ3GlobalConfiguration::showTooltips, 76},
                {"checkSearchNumberAndName", &ZQ3GlobalConfiguration::searchNumberAndName, 81},
                {"checkCheckForUpdate", &ZQ3GlobalConfiguration::checkForUpdate, 82},
                {"checkPromptEdited", &ZQ3GlobalConfiguration::promptEdited, 85},
                {"checkReadPresetsAtStartup", &ZQ3GlobalConfiguration::readPresetsAtStartup, 90}};

    // The shipped skin has no instance box; the page works without it.
    EXPECT_EQ (page.getCheckBox ("checkAllowMoreThanOneInstance"), nullptr);

    auto& s = host.settings();
    // Off, on and off again: every box is seen both to gain and to lose its tick.
    for (bool value : {false, true, false})
    {
        for (const auto& r : rows)
            s.*(r.setting) = value;
        page.refreshFromSettings();
        for (const auto& r : rows)
        {
            SCOPED_TRACE (r.name);
            auto* box = page.getCheckBox (r.name);
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getToggleState(), value);
            // Ticking a box from code could send the same notification as a click and write a
            // value back, so the setting is checked after the refresh as well.
            EXPECT_EQ (s.*(r.setting), value);
            EXPECT_EQ (box->getButtonText(), textOf (*host.rig.context, r.textId));
        }
    }
    // Refreshing must not send the tooltip command either, although the tooltip box changed its
    // state.
    EXPECT_TRUE (target.performed.empty());
    EXPECT_EQ (page.getCheckBox ("checkCheckForUpdate")->getY(), 8);
    EXPECT_LT (page.getCheckBox ("checkShowTooltips")->getWidth(), 600); // fitted to its text
}

TEST_F (PrefsFolderPages, AClickWritesItsSettingAndTheTooltipBoxAppliesItAtOnce)
{
    RecordingTarget target (host.settings());
    PreferencesDialog dialog (*host.rig.context->getPanelContext(), target, host.rig.context->midiProcessing);
    PrefsPromptsContent page ("Options", dialog);
    auto& s = host.settings();
    s.showTooltips = true;
    s.promptEdited = true;
    page.refreshFromSettings();

    page.getCheckBox ("checkPromptEdited")->triggerClick();
    // The click is handled later by the message loop, so the result has to be waited for.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !s.promptEdited; }));
    EXPECT_TRUE (target.performed.empty());

    page.getCheckBox ("checkShowTooltips")->triggerClick();
    // Fatal, since back() on an empty vector is undefined.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !target.performed.empty(); }));
    EXPECT_FALSE (s.showTooltips);
    // The command runs with the setting already written.
    EXPECT_EQ (target.performed.back(), (std::pair<int, bool> (1408, false)));

    page.getCheckBox ("checkShowTooltips")->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return target.performed.size() == 2; }));
    EXPECT_EQ (target.performed.back(), (std::pair<int, bool> (1408, true)));
}

// Calls the page's callback directly, with the manager as the source, so nothing but this page
// reacts to the codes.
TEST_F (PrefsFolderPages, OptionBoxesAreDisabledWhileTheDeviceIsQueried)
{
    ASSERT_NE (options, nullptr);
    auto* box = options->getCheckBox ("checkShowTooltips");
    ASSERT_NE (box, nullptr);
    const struct
    {
        int code;
        bool enabledAfter;
    } steps[] = {{3, false}, {4, true}, {7, false}, {20, false}, {8, true}};
    // Codes 3 and 7 disable the boxes, 4 and 8 enable them. Code 20, the end of the preset names,
    // arrives between 7 and 8 and must not enable them early: the expected states are off, on,
    // off, off, on.
    for (const auto& step : steps)
    {
        dm().postNotification (step.code);
        ASSERT_TRUE (dm().takePendingNotification());
        options->changeListenerCallback (&dm());
        EXPECT_EQ (box->isEnabled(), step.enabledAfter) << step.code;
    }
}

//==============================================================================
// In the program: the tooltip window itself follows the box.
TEST (PrefsOptionsInTheProgram, UntickingTooltipsRemovesTheWindowAtOnceAndTickingMakesOne)
{
    apptest::ProgramMode programMode;
    // The virtual back end is in place before the context and the program are made, so neither
    // starts on the machine's real MIDI ports.
    ScopedMidiBackend midi{std::make_shared<VirtualMidiBackend>()};
    ScriptedUiServices ui;
    auto context = ApplicationContext::createStandalone();
    // Set before the program starts, because the tooltip window asserted below is made during
    // initialise().
    context->configuration->showTooltips = true;
    auto app = std::make_unique<apptest::TestApplication> (*context, maincontent::shippedArchive());
    app->initialise ({});
    ASSERT_NE (app->getMainWindow(), nullptr);
    ASSERT_NE (app->getTooltipWindow(), nullptr);

    context->commandTarget->invokeCommand (1400);
    auto* dialog = app->getMainWindow()->getPreferencesDialog();
    ASSERT_NE (dialog, nullptr);
    auto* page = dynamic_cast<PrefsPromptsContent*> (dialog->getPage (3));
    ASSERT_NE (page, nullptr);
    auto* box = page->getCheckBox ("checkShowTooltips");
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->getToggleState());

    auto& settings = *context->configuration;
    box->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !settings.showTooltips; }));
    // No further wait: the click writes the setting and runs the command in one go, so the window
    // must be gone by the time the loop sees the new value.
    EXPECT_EQ (app->getTooltipWindow(), nullptr);

    box->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return settings.showTooltips; }));
    EXPECT_NE (app->getTooltipWindow(), nullptr);

    // The program refers to the context, so it is shut down and destroyed first.
    app->shutdown();
    app.reset();
    context.reset();
}
