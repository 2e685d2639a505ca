// The General and Cabinet Import pages of the preferences dialog as the main window hosts
// it, on the virtual MIDI back end with the simulated device: port menus and the commands
// that reopen the ports, check marks, Reset Ports, the option menus and the settings they
// write (run under Xvfb).

#include "PreferencesTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "tools/preferences/PrefsCacheContent.h"

using namespace prefs;

namespace
{
/** Forwards to the virtual back end and counts the ports opened. */
class CountingBackend : public MidiBackend
{
public:
    // Shares the virtual back end with the simulated device, so ports opened through this wrapper
    // are the ones the device answers on.
    explicit CountingBackend (std::shared_ptr<VirtualMidiBackend> b)
        : inner (std::move (b))
    {
    }

    juce::Array<juce::MidiDeviceInfo> getInputs() override { return inner->getInputs(); }
    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return inner->getOutputs(); }
    std::unique_ptr<Input> openInput (const juce::String& id, juce::MidiInputCallback& receiver) override
    {
        // Counted before the call is passed on, so an attempt that fails counts too.
        ++inputOpens;
        return inner->openInput (id, receiver);
    }
    std::unique_ptr<Output> openOutput (const juce::String& id) override
    {
        ++outputOpens;
        return inner->openOutput (id);
    }

    // Atomic, so that the counts hold whichever thread opens a port.
    std::atomic<int> inputOpens{0}, outputOpens{0};

private:
    std::shared_ptr<VirtualMidiBackend> inner;
};

/** Menus answered by a function that runs while the menu shows; every other question is
    cancelled. */
class MenuWhileShowing final : public UiServices
{
public:
    // Takes the place of the installed services for its lifetime. `previousToUse` must be the
    // services installed until now and must outlive this object, since the destructor puts them
    // back.
    MenuWhileShowing (UiServices& previousToUse, std::function<int()> answerToUse)
        : previous (previousToUse)
        , answer (std::move (answerToUse))
    {
        UiServices::install (this);
    }
    ~MenuWhileShowing() override { UiServices::install (&previous); }

    // The answer runs inside this call, while the caller is still waiting for an id. Whatever it
    // changes therefore happens between the building of the menu and the use of the choice.
    int showPopupMenu (const juce::PopupMenu&, juce::Component*) override { return answer(); }
    void showMessage (Icon, const juce::String&, const juce::String&, juce::Component*) override {}
    void showMessageAsync (Icon, const juce::String&, const juce::String&, juce::Component*) override {}
    bool askOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override
    {
        return false;
    }
    bool askYesNo (Icon, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    Choice askYesNoCancel (Icon, const juce::String&, const juce::String&, juce::Component*) override
    {
        return Choice::cancel;
    }
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::Array<juce::File> chooseFilesToOpen (const juce::String&, const juce::File&, const juce::String&) override
    {
        return {};
    }
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::File chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    std::optional<juce::String> promptForText (const juce::String&, const juce::String&, const juce::String&) override
    {
        return {};
    }

private:
    UiServices& previous;
    std::function<int()> answer;
};

// Keeps the two notifications apart, so a test can see that one mode's choice does not announce
// the other.
struct CountingListener : PreferencesDialog::Listener
{
    void knobTrackingChanged (ControlModeTarget*) override { ++knob; }
    void mouseScrollingChanged (ControlModeTarget*) override { ++wheel; }
    int knob = 0, wheel = 0;
};

// Builds a real main window over the virtual back end, opens both ports on the simulated device
// and then opens the dialog by command, so that each test starts with a running link.
class PrefsPagesWindow : public ::testing::Test
{
protected:
    PrefsPagesWindow()
    {
        context = ApplicationContext::createStandalone();
        // The skin, the texts and the port lists are all loaded before the window is made, because
        // the window builds its content from the context.
        context->skinManager = std::make_unique<SkinManager>();
        EXPECT_EQ (maincontent::loadSkin (*context->skinManager, maincontent::shippedArchive()), "");
        context->textStore->setTextTables (localisedTextKeys, localisedTextDefaults);
        context->lookAndFeel.loadSkin (*context->skinManager);
        context->midiProcessing->refreshPortLists();
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *context);

        // The settings come first: command 1406 reopens the input and 1407 the output on the names
        // stored at that moment.
        settings().midiIn = SimulatedZQ3::defaultPortName;
        settings().midiOut = SimulatedZQ3::defaultPortName;
        target().invokeCommand (1406);
        target().invokeCommand (1407);

        // Command 1400 opens the dialog the main content keeps.
        target().invokeCommand (1400);
        dialog = window->getPreferencesDialog();
        // A missing dialog or a page of another class leaves null here, which the tests assert
        // before they go on.
        general = dialog != nullptr ? dialog->getGeneralPage() : nullptr;
        cab = dialog != nullptr ? dynamic_cast<PrefsCabImport*> (dialog->getPage (4)) : nullptr;
    }

    ~PrefsPagesWindow() override
    {
        // The window holds a reference to the context, so it has to go first. The back ends and
        // the device, declared earlier, outlast both.
        window.reset();
        context.reset();
    }

    ZQ3GlobalConfiguration& settings() { return *context->configuration; }
    MidiProcessing& link() { return *context->midiProcessing; }
    ZQ3CommandTarget& target() { return *context->commandTarget; }

    // The link must be processing as well: two open ports alone do not count.
    bool bothOpen() { return link().isInputOpen() && link().isOutputOpen() && link().isProcessing(); }

    /** The menu id of a port as the input or output menu lists it. */
    int menuIdOf (bool input, const juce::String& name)
    {
        juce::Array<MidiPortInfo> ports;
        input ? link().getInputPorts (ports) : link().getOutputPorts (ports);
        for (int i = 0; i < ports.size(); ++i)
            if (ports.getReference (i).name == name)
                return i + 1;
        return 0;
    }

    // The order of declaration matters: the wrapper needs the virtual back end, and the wrapper
    // must be installed before the constructor's body makes the context.
    std::shared_ptr<VirtualMidiBackend> virtualBackend = std::make_shared<VirtualMidiBackend>();
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend> (virtualBackend);
    ScopedMidiBackend scopedBackend{backend};
    SimulatedZQ3 device{virtualBackend};
    ScriptedUiServices ui;
    std::unique_ptr<ApplicationContext> context;
    std::unique_ptr<MainAppWindow> window;
    // Owned by the window; these pointers are dead once it is reset.
    PreferencesDialog* dialog = nullptr;
    PrefsGeneralContent* general = nullptr;
    PrefsCabImport* cab = nullptr;
};
} // namespace

TEST_F (PrefsPagesWindow, OpensOnItsCommandWithThePortsAndModesShown)
{
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    ASSERT_NE (general, nullptr);
    // Fatal, because the check marks below depend on the open ports.
    ASSERT_TRUE (bothOpen());
    EXPECT_EQ (captionOf (general->getMidiInButton()), SimulatedZQ3::defaultPortName);
    EXPECT_EQ (captionOf (general->getMidiOutButton()), SimulatedZQ3::defaultPortName);
    EXPECT_EQ (captionOf (general->getKnobButton()), "Linear Knob Mode");
    // The space at the end belongs to the caption, and the comparison is exact.
    EXPECT_EQ (captionOf (general->getWheelButton()), "Default mouse wheel/scroll action ");
    EXPECT_EQ (captionOf (general->getRefreshButton()), "Fast (Default)");
    EXPECT_TRUE (general->getMidiInCheck()->isVisible());
    EXPECT_TRUE (general->getMidiOutCheck()->isVisible());
    EXPECT_EQ (general->getMidiInButton()->getPosition(), juce::Point<int> (130, 35));
    EXPECT_EQ (general->getMidiInCheck()->getPosition(), juce::Point<int> (372, 39));
    EXPECT_EQ (general->getResetButton()->getBounds(), juce::Rectangle<int> (450, 35, 120, 26));

    // A caption that differs from the setting's text follows it; an unknown value leaves it.
    const struct
    {
        const char* midiIn;
        int wheel;
        const char* inCaption;
        const char* wheelCaption;
    } cases[] = {
        {"", 2, "Select an Input Port", "Reverse mouse wheel/scroll action"},
        {"<< none >>", 3, "<< none >>", "Disable mouse wheel/scroll action"},
        {"Elsewhere", 9, "Elsewhere", "Disable mouse wheel/scroll action"},
    };
    // The rows build on each other. An empty name gives the prompt, and a name that matches no
    // port is shown as it stands. Mode 9 is unknown, so the third row still shows the caption that
    // mode 3 set in the second.
    for (const auto& c : cases)
    {
        settings().midiIn = c.midiIn;
        settings().mouseScrolling = c.wheel;
        general->refreshFromSettings();
        EXPECT_EQ (captionOf (general->getMidiInButton()), c.inCaption);
        EXPECT_EQ (captionOf (general->getWheelButton()), c.wheelCaption);
    }
    settings().midiOut = "";
    general->refreshFromSettings();
    EXPECT_EQ (captionOf (general->getMidiOutButton()), "Select an Output Port");
}

// Choosing no input stops the whole link, but it must leave the output's setting as it was, so
// that choosing an input again brings both back.
TEST_F (PrefsPagesWindow, NoneForTheInputStoresItClosesThePortAndHidesBothMarks)
{
    ASSERT_NE (general, nullptr);
    ASSERT_TRUE (bothOpen());

    // -1 is the id of the "<< none >>" row. The answer is scripted first, because the menu is
    // shown and answered inside buttonClicked().
    ui.answerMenu (-1);
    general->buttonClicked (general->getMidiInButton());

    // The menu: "<< none >>", a separator, then the ports by index.
    ASSERT_EQ (ui.lastMenuTarget, general->getMidiInButton());
    juce::PopupMenu::MenuItemIterator it (ui.lastMenu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().itemID, -1);
    EXPECT_EQ (it.getItem().text, "<< none >>");
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSeparator);
    ASSERT_TRUE (it.next());
    // Ports count from 1, so no port can share the id of "<< none >>" or the 0 of a dismissed
    // menu.
    EXPECT_EQ (it.getItem().itemID, 1);

    EXPECT_EQ (settings().midiIn, "<< none >>");
    EXPECT_EQ (captionOf (general->getMidiInButton()), "<< none >>");
    EXPECT_FALSE (link().isProcessing());
    EXPECT_FALSE (link().isInputOpen());
    EXPECT_FALSE (general->getMidiInCheck()->isVisible());
    // The output's mark goes too, although only the input was given up: the marks stand for a
    // working link, not for a single port.
    EXPECT_FALSE (general->getMidiOutCheck()->isVisible());
    EXPECT_EQ (settings().midiOut, SimulatedZQ3::defaultPortName);

    // Choosing the device's port again opens it and restarts the link.
    const int id = menuIdOf (true, SimulatedZQ3::defaultPortName);
    // An id of 0 would script a dismissed menu, and the checks below would then fail for the wrong
    // reason.
    ASSERT_GT (id, 0);
    ui.answerMenu (id);
    general->chooseMidiInput();
    EXPECT_EQ (settings().midiIn, SimulatedZQ3::defaultPortName);
    // Only the input was chosen, yet the output has to be open and the link processing again.
    EXPECT_TRUE (bothOpen());
    EXPECT_TRUE (general->getMidiInCheck()->isVisible());
    EXPECT_TRUE (general->getMidiOutCheck()->isVisible());
}

// The id has to be looked up in the list the menu was built from, not in the link's live list.
TEST_F (PrefsPagesWindow, ThePortChosenIsTheOneTheMenuListedWhateverTheLinkReadsMeanwhile)
{
    ASSERT_NE (general, nullptr);
    virtualBackend->addDecoyPair ("Second Port");
    link().refreshPortLists();
    const int id = menuIdOf (false, "Second Port");
    // The device's port must come before the second one. With two outputs the id is 2, so index 1;
    // once the device is unplugged, the live list has one entry and index 1 is past its end.
    ASSERT_GT (id, 1);

    // While the menu shows, the device's port goes and the link reads its lists again: the
    // live list no longer holds the index the menu gave.
    MenuWhileShowing menus (ui,
                            [&]
                            {
                                virtualBackend->unplug (SimulatedZQ3::defaultPortName);
                                link().refreshPortLists();
                                return id;
                            });
    // The lambda above runs in the middle of this call, after the menu was built and before its id
    // is turned into a name.
    general->chooseMidiOutput();
    EXPECT_EQ (settings().midiOut, "Second Port");
    EXPECT_EQ (captionOf (general->getMidiOutButton()), "Second Port");
}

TEST_F (PrefsPagesWindow, ADismissedMenuChangesNothing)
{
    ASSERT_NE (general, nullptr);
    CountingListener listener;
    dialog->addListener (&listener);
    // Copied now, so that reopening a port under its unchanged name would still show up as a
    // higher count.
    const int inputOpens = backend->inputOpens;
    const auto intervals = settings().getPollingInterval (2);

    for (auto* button : {general->getMidiInButton(), general->getMidiOutButton(), general->getKnobButton(),
                         general->getWheelButton(), general->getRefreshButton()})
    {
        const auto caption = captionOf (button);
        general->buttonClicked (button); // nothing scripted: the menu is dismissed
        EXPECT_EQ (captionOf (button), caption);
    }
    // One menu for each of the five buttons, and no message besides.
    EXPECT_EQ (ui.getCalls().size(), 5u);
    EXPECT_EQ (settings().midiIn, SimulatedZQ3::defaultPortName);
    EXPECT_EQ (settings().midiOut, SimulatedZQ3::defaultPortName);
    EXPECT_EQ (settings().knobTracking, 1);
    EXPECT_EQ (settings().mouseScrolling, 1);
    EXPECT_EQ (settings().globalRefreshRate, 1);
    EXPECT_EQ (settings().getPollingInterval (2), intervals);
    EXPECT_EQ (backend->inputOpens, inputOpens);
    EXPECT_TRUE (bothOpen());
    // Both counts start at 0 and can only rise, so a sum of 0 means neither was called.
    EXPECT_EQ (listener.knob + listener.wheel, 0);
    // The listener is a local while the dialog lives on in the fixture, so it has to be taken off
    // before the test ends.
    dialog->removeListener (&listener);
}

// Listeners hear about every choice made in the menu, the one already set included; a dismissed
// menu is the case that tells them nothing.
TEST_F (PrefsPagesWindow, ModeChoicesAreStoredAndNotifiedEvenWhenUnchanged)
{
    ASSERT_NE (general, nullptr);
    CountingListener listener;
    dialog->addListener (&listener);

    ui.answerMenu (1); // the mode already set
    general->buttonClicked (general->getKnobButton());
    EXPECT_EQ (settings().knobTracking, 1);
    EXPECT_EQ (listener.knob, 1);

    ui.answerMenu (2);
    general->buttonClicked (general->getKnobButton());
    EXPECT_EQ (settings().knobTracking, 2);
    EXPECT_EQ (captionOf (general->getKnobButton()), "Circular Knob Mode");
    EXPECT_EQ (listener.knob, 2);

    ui.answerMenu (1);
    general->buttonClicked (general->getWheelButton());
    ui.answerMenu (3);
    general->buttonClicked (general->getWheelButton());
    EXPECT_EQ (settings().mouseScrolling, 3);
    EXPECT_EQ (captionOf (general->getWheelButton()), "Disable mouse wheel/scroll action");
    // The choices 1 and 3 make two notifications, though 1 was already the mode; the knob's count
    // stays at its earlier 2.
    EXPECT_EQ (listener.wheel, 2);
    EXPECT_EQ (listener.knob, 2);

    // The wheel menu lists its three rows, unticked.
    juce::PopupMenu::MenuItemIterator it (ui.lastMenu);
    juce::StringArray texts;
    while (it.next())
    {
        texts.add (it.getItem().text);
        EXPECT_FALSE (it.getItem().isTicked);
    }
    EXPECT_EQ (texts, juce::StringArray ({"Default mouse wheel/scroll action ", "Reverse mouse wheel/scroll action",
                                          "Disable mouse wheel/scroll action"}));
    dialog->removeListener (&listener);
}

TEST_F (PrefsPagesWindow, RefreshRatesSetTheEightIntervals)
{
    ASSERT_NE (general, nullptr);
    const struct
    {
        int choice;
        const char* caption;
        std::array<int, 8> intervals;
    } cases[] = {
        {3, "Slow", {400, 500, 300, 99, 99, 1800, 300, 1500}},
        {2, "Medium", {400, 500, 200, 66, 66, 1200, 200, 1000}},
        {1, "Fast (Default)", {400, 500, 100, 33, 33, 600, 100, 500}},
    };
    // The first two intervals stay at 400 and 500; the other six are the fast values times the
    // rate. The third, for instance, is 100 at rate 1, 200 at rate 2 and 300 at rate 3. The table
    // starts with 3 because 1 is already set, so every row is a real change.
    for (const auto& c : cases)
    {
        ui.answerMenu (c.choice);
        general->buttonClicked (general->getRefreshButton());
        EXPECT_EQ (settings().globalRefreshRate, c.choice);
        EXPECT_EQ (captionOf (general->getRefreshButton()), c.caption);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (settings().getPollingInterval (i), c.intervals[(size_t)i]) << c.choice << " " << i;
    }
}

TEST_F (PrefsPagesWindow, ResetPortsClosesAndReopensBothOnTheirDefaults)
{
    ASSERT_NE (general, nullptr);
    // Both already on the defaults ("ZQ3" finds the simulated device by its name).
    settings().midiIn = "ZQ3";
    settings().midiOut = "ZQ3";
    target().invokeCommand (1406);
    target().invokeCommand (1407);
    ASSERT_TRUE (bothOpen());
    // Taken after the two commands above, so the counts that follow belong to the reset alone.
    const int inputOpens = backend->inputOpens, outputOpens = backend->outputOpens;

    general->getResetButton()->notify (ORBEvent::clickOrToggle, true, 0);
    // Exactly one more for each port: a reset reopens ports that are already on their defaults,
    // and does so once.
    EXPECT_EQ (backend->inputOpens, inputOpens + 1);
    EXPECT_EQ (backend->outputOpens, outputOpens + 1);
    EXPECT_TRUE (bothOpen());
    EXPECT_EQ (settings().midiIn, "ZQ3");
    // The caption shows the stored text, not the full name of the port it was matched to.
    EXPECT_EQ (captionOf (general->getMidiInButton()), "ZQ3");
    EXPECT_TRUE (general->getMidiInCheck()->isVisible());

    // From other ports too; an event other than a click does nothing.
    settings().midiIn = "<< none >>";
    target().invokeCommand (1406);
    // The input was closed just above, so a reset on this event would show as an open port.
    general->getResetButton()->notify (ORBEvent::focus, true, 0);
    EXPECT_FALSE (link().isInputOpen());
    general->getResetButton()->notify (ORBEvent::clickOrToggle, true, 0);
    EXPECT_EQ (settings().midiIn, "ZQ3");
    EXPECT_TRUE (bothOpen());
}

TEST_F (PrefsPagesWindow, TheMarksFollowThePortsOnEveryTick)
{
    ASSERT_NE (general, nullptr);
    auto* refresh = dynamic_cast<PrefsCacheContent*> (dialog->getRefreshPage());
    ASSERT_NE (refresh, nullptr);
    EXPECT_TRUE (refresh->areControlsEnabled());
    // Closing the ports on the link itself informs no page; the marks catch up when the window
    // passes on the connection state.
    link().stopAndClosePorts();
    EXPECT_TRUE (general->getMidiInCheck()->isVisible()); // not told yet
    window->setConnected (false);
    EXPECT_FALSE (general->getMidiInCheck()->isVisible());
    EXPECT_FALSE (general->getMidiOutCheck()->isVisible());
    EXPECT_FALSE (refresh->areControlsEnabled());
    // The page's own flag and the three buttons are checked separately, since the flag alone would
    // not show that a button was left enabled.
    for (auto* button : {refresh->getPresetNamesButton(), refresh->getCabNamesButton(), refresh->getBlockDefsButton()})
    {
        ASSERT_NE (button, nullptr);
        EXPECT_FALSE (button->isEnabled());
    }

    // Both reopened: the next tick shows them and enables refreshing again.
    target().invokeCommand (1406);
    target().invokeCommand (1407);
    ASSERT_TRUE (bothOpen());
    window->setConnected (true);
    EXPECT_TRUE (general->getMidiInCheck()->isVisible());
    EXPECT_TRUE (general->getMidiOutCheck()->isVisible());
    EXPECT_TRUE (refresh->areControlsEnabled());
    for (auto* button : {refresh->getPresetNamesButton(), refresh->getCabNamesButton(), refresh->getBlockDefsButton()})
        EXPECT_TRUE (button->isEnabled());
}

// Each choice is written to its setting as the menu id, and the button then shows that row's text.
TEST_F (PrefsPagesWindow, CabinetImportStoresTheChosenIdsAndShowsTheirTexts)
{
    ASSERT_NE (cab, nullptr);
    EXPECT_EQ (cab->getCategoryName(), "Cabinet Import");
    EXPECT_EQ (captionOf (cab->getIrProcessingButton()), "Min Phase");
    EXPECT_EQ (captionOf (cab->getIrOutputButton()), "Lumora");
    EXPECT_EQ (captionOf (cab->getWavImportButton()), "Both Left and Right (default)");
    ASSERT_NE (cab->getIrProcessingNotes(), nullptr);
    EXPECT_TRUE (cab->getIrProcessingNotes()->getText().contains ("use \"Auto Trim\" to remove"));

    const struct
    {
        ORBDrawableButton* button;
        int choice;
        // Points into the live settings, so each row reads the value after the click.
        juce::int32* setting;
        const char* caption;
    } cases[] = {
        {cab->getIrOutputButton(), 1, &settings().irOutputFormat, "Normal"},
        {cab->getIrOutputButton(), 2, &settings().irOutputFormat, "Lumora"},
        {cab->getIrProcessingButton(), 2, &settings().irProcessingMode, "Auto Trim"},
        {cab->getWavImportButton(), 2, &settings().wavImportFormat, "Right Only"},
        {cab->getWavImportButton(), 0, &settings().wavImportFormat, "Right Only"}, // dismissed
    };
    // The rows run in order, and the last depends on the one before it: choice 0 is a dismissed
    // menu, so the format stays at the 2 just stored and the caption stays "Right Only".
    for (const auto& c : cases)
    {
        ui.answerMenu (c.choice);
        cab->buttonClicked (c.button);
        EXPECT_EQ (*c.setting, c.choice == 0 ? 2 : c.choice) << c.caption;
        EXPECT_EQ (captionOf (c.button), c.caption);
    }
}

TEST_F (PrefsPagesWindow, AStoredProcessingModeOutsideTheTableShowsNone)
{
    ASSERT_NE (cab, nullptr);
    auto* file = settings().getUserSettings();
    ASSERT_NE (file, nullptr);
    // The value goes into the stored settings, not the live field, so that it passes through the
    // range check made on loading: 7 is not a mode and becomes 1, whose text is "None".
    file->setValue ("IR_PROCESSING_MODE", 7);
    settings().loadSettings();
    EXPECT_EQ (settings().irProcessingMode, 1);
    cab->refreshFromSettings();
    EXPECT_EQ (captionOf (cab->getIrProcessingButton()), "None");

    // A value the table lacks leaves the caption as it was.
    settings().wavImportFormat = 9;
    // The 9 was written straight to the live field, past the check on loading. It matches no row,
    // so the button keeps the caption it got when the dialog opened.
    cab->refreshFromSettings();
    EXPECT_EQ (captionOf (cab->getWavImportButton()), "Both Left and Right (default)");
}
