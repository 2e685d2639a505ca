// The preset leveling window against the simulated device: its page and skin, the window
// state it keeps, the save LED, and the keys and SAVE that select scenes and save through
// the command target.

#include "app/commands/ZQ3CommandTarget.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "editors/parameter/ParameterEditorTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/widgets/ORBLedComponent.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"
#include "support/windows/WindowTestSupport.h"
#include "tools/leveling/PresetLevelingWindow.h"

using namespace devicetest;

namespace
{
// Puts the leveling window on top of a job manager that talks to the simulated device, with the
// shipped skin and layouts. Keys and SAVE go from the panel through the host to the command
// target, which starts a job on the manager, and the tests then read the result from the device
// itself. Ticks are made by calling updateFromDevice by hand. The window is built on request and
// not in SetUp, so a test can first set the stored window state, and it must be shown and focused
// before keys go through its peer.
class LevelingWindowTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
        commandManager.registerAllCommandsForTarget (&target);
        controls.setServices (&effects, &manager, &config);
        controls.loadControlTemplates (&shippedEditorSkin());
        ASSERT_TRUE (layouts.loaded);
    }

    void TearDown() override
    {
        // The window goes first, while the panels, host and factory it was built on are still
        // alive; only then are the retired requests purged.
        window.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    // Builds the window from whatever the configuration holds at this moment, so set the stored
    // state beforehand. The new window is constructed before an earlier one is released; reset the
    // member first if the two must not overlap.
    PresetLevelingWindow& makeWindow()
    {
        panels.settings = &config;
        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.layouts = &layouts.manager;
        panels.skin = &shippedEditorSkin();
        panels.useComm ({&panelLink, &effects, &config, nullptr});
        window = std::make_unique<PresetLevelingWindow> (panels.get(), host);
        return *window;
    }

    // Focus may arrive only after the message loop has run, hence the wait; focus on a child of
    // the panel counts too. A failed assertion here leaves only this helper, and the calling test
    // carries on.
    void showAndFocus()
    {
        window->showWindow();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return window->getPanel().hasKeyboardFocus (true); }));
    }

    bool ledLit() { return window->getPanel().getSaveLed()->isEnabled(); }

    // Sets both sides: the preset on the device and the state the manager reports. The edited flag
    // goes to the manager alone and changes nothing on the device.
    void selectOnDevice (int preset, bool edited)
    {
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.selectPreset (preset); });
        manager.setPresetState (preset, edited);
    }

    // Scenes count from 0 here, so the scene chosen with Ctrl+2 reads as 1.
    int sceneOnDevice()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getScene(); });
    }

    MidiProcessingLink panelLink{*link};
    juce::ApplicationCommandManager commandManager;
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, &commandManager, nullptr}};
    ShippedLayouts::LoadedFile layouts{ZQ3EffectLayoutManager::standardLayoutEntry};
    ZQ3ControlManager controls;
    ZQ3ControlFactory factory{controls};
    /** The screen's commands and tooltips are the command target's. */
    struct TargetHost : TestScreenHost
    {
        explicit TargetHost (ZQ3CommandTarget& t)
            : commands (t)
        {
        }
        bool invokeCommand (int commandId) override { return commands.invokeCommand (commandId); }
        juce::String getCommandTooltip (int commandId) override
        {
            juce::String text;
            commands.getCommandTooltip (commandId, text);
            return text;
        }
        ZQ3CommandTarget& commands;
    };
    // Declared after the target it refers to and before the window that uses it, since members are
    // built in this order and destroyed in reverse.
    TargetHost host{target};
    TestPanelContext panels;
    std::unique_ptr<PresetLevelingWindow> window;
};
} // namespace

TEST_F (LevelingWindowTest, TheWindowIsASmallFixedDesktopWindowThatStartsHidden)
{
    auto& w = makeWindow();
    EXPECT_EQ (w.getName(), "Preset Leveling - ZQ3-Edit");
    EXPECT_EQ (w.getParentComponent(), nullptr) << "a top-level window of its own";
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (w.isResizable());
    EXPECT_FALSE (w.isUsingNativeTitleBar());
    EXPECT_NE (w.getCloseButton(), nullptr);
    EXPECT_EQ (w.getMinimiseButton(), nullptr);
    EXPECT_EQ (w.getMaximiseButton(), nullptr);
    ASSERT_NE (w.getContentComponent(), nullptr);
    // The fixed size belongs to the content; the window's own title bar and border come on top of
    // it.
    EXPECT_EQ (w.getContentComponent()->getBounds().getWidth(), 535);
    EXPECT_EQ (w.getContentComponent()->getBounds().getHeight(), 380);
    EXPECT_EQ (w.getPanel().getPanelBounds(), juce::Rectangle<int> (0, 0, 535, 380));
}

TEST_F (LevelingWindowTest, TheWindowIsOnTheDesktopOnlyWhileShown)
{
    // A hidden window on the desktop would keep the framework's display refresh timer
    // waking the program for nothing.
    auto& w = makeWindow();
    // Building the window must not give it a peer; showing it does, and closing takes the peer
    // away again.
    EXPECT_FALSE (w.isOnDesktop());

    showAndFocus();
    EXPECT_TRUE (w.isOnDesktop());
    EXPECT_TRUE (w.isShowing());

    w.closeButtonPressed();
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (w.isOnDesktop());

    showAndFocus();
    EXPECT_TRUE (w.isShowing()) << "shown again after closing";
}

TEST_F (LevelingWindowTest, ShowingFillsTheOutputPageWithSaveAndItsTooltip)
{
    auto& w = makeWindow();
    showAndFocus();
    auto& panel = w.getPanel();

    auto& editor = panel.getEditor();
    EXPECT_EQ (editor.getBlockId(), ID_OUTPUT1);
    ASSERT_NE (editor.getVariant(), nullptr);
    EXPECT_EQ (editor.getVariant()->getName(), "LevelingPanel");
    ASSERT_NE (editor.getPage(), nullptr);
    EXPECT_EQ (editor.getPage()->name, "Config");

    juce::StringArray names;
    for (auto* c : editor.getControls())
        names.add (c->getName());
    for (auto* name : {"Preset Level", "AMP", "Amp Level", "Out Boost", "Out Boost Level", "Internal Levels", "L", "R",
                       "Setting Levels"})
        EXPECT_TRUE (names.contains (name)) << name;

    // Every control lies inside the panel.
    for (auto* c : editor.getControls())
    {
        // The list holds controls, not components, so each is cast across and one that is no
        // component is passed over.
        if (auto* component = dynamic_cast<juce::Component*> (c))
        {
            EXPECT_TRUE (juce::Rectangle<int> (0, 0, 535, 380).contains (component->getBounds())) << c->getName();
        }
    }

    auto* save = panel.getSaveButton();
    ASSERT_NE (save, nullptr);
    EXPECT_TRUE (save->isVisible());
    EXPECT_EQ (save->getParentComponent(), &editor);
    juce::String expected;
    // The expected text comes from the command target and not from a literal, so a changed key
    // assignment does not break the comparison.
    target.getCommandTooltip (1118, expected);
    EXPECT_TRUE (expected.startsWith ("Save Preset")) << expected;
    EXPECT_TRUE (expected.contains ("[")) << "with its key: " << expected;
    EXPECT_EQ (save->getTooltip(), expected);

    auto* led = panel.getSaveLed();
    ASSERT_NE (led, nullptr);
    EXPECT_EQ (led->getParentComponent(), save);
    // Both start as true, so the check below passes only if the LED really reports false. A click
    // on it then falls through to SAVE, its parent.
    bool clicks = true, childClicks = true;
    led->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (led->isEnabled()) << "unlit until a tick says otherwise";
}

TEST_F (LevelingWindowTest, AStateOfALargerWindowGivesOnlyThePosition)
{
    // The state reads as x, y, width and height: 120 and 140 are used, 900 and 700 are ignored.
    config.levelingWindowState = "120 140 900 700";
    auto& w = makeWindow();
    EXPECT_EQ (w.getPosition(), juce::Point<int> (120, 140));
    EXPECT_EQ (w.getContentComponent()->getWidth(), 535);
    EXPECT_EQ (w.getContentComponent()->getHeight(), 380);
}

TEST_F (LevelingWindowTest, APositionOnNoDisplayMovesOntoTheMainDisplay)
{
    const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (main, nullptr);

    // A monitor since removed: the stored place lies on no display.
    config.levelingWindowState = "9000 7000 535 406";
    auto& w = makeWindow();
    EXPECT_TRUE (main->totalArea.intersects (w.getBounds())) << w.getBounds().toString();
    EXPECT_TRUE (main->totalArea.contains (w.getPosition())) << w.getBounds().toString();
    EXPECT_EQ (w.getContentComponent()->getWidth(), 535);
    EXPECT_EQ (w.getContentComponent()->getHeight(), 380);

    w.setTopLeftPosition (-5000, 9000);
    const auto width = w.getWidth(), height = w.getHeight();
    // True means that the window had to be moved. The move fits it into the user area, which
    // leaves out taskbars, and must keep its size.
    EXPECT_TRUE (w.placeOnADisplay());
    EXPECT_TRUE (main->userArea.contains (w.getBounds())) << w.getBounds().toString();
    EXPECT_EQ (w.getWidth(), width);
    EXPECT_EQ (w.getHeight(), height);

    // A window already on a display stays where it is.
    w.setTopLeftPosition (main->userArea.getX() + 40, main->userArea.getY() + 30);
    EXPECT_FALSE (w.placeOnADisplay());
    EXPECT_EQ (w.getPosition(), juce::Point<int> (main->userArea.getX() + 40, main->userArea.getY() + 30));
}

TEST_F (LevelingWindowTest, ClosingStoresThePositionForTheNextWindow)
{
    auto& w = makeWindow();
    showAndFocus();
    w.setTopLeftPosition (210, 160);
    w.closeButtonPressed();
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (w.getPanel().isVisible());
    EXPECT_FALSE (w.getPanel().getWantsKeyboardFocus());
    ASSERT_TRUE (config.levelingWindowState.isNotEmpty());

    // The first window is gone before the second is built, so 210, 160 can come only from the
    // stored state.
    window.reset();
    auto& again = makeWindow();
    EXPECT_EQ (again.getPosition(), juce::Point<int> (210, 160));
}

TEST_F (LevelingWindowTest, TheLedFollowsTheEditedFlagOnlyWhileShowing)
{
    auto& w = makeWindow();
    auto& panel = w.getPanel();
    manager.setPresetState (3, true);

    // The manager already reports an edited preset, so an LED that is still unlit shows that a
    // hidden panel skips the tick.
    panel.updateFromDevice();
    EXPECT_FALSE (ledLit()) << "hidden: not updated";

    showAndFocus();
    panel.updateFromDevice();
    EXPECT_TRUE (ledLit()) << "right on the first tick after showing";

    manager.setPresetState (3, false);
    panel.updateFromDevice();
    EXPECT_FALSE (ledLit());

    w.closeButtonPressed();
    manager.setPresetState (3, true);
    panel.updateFromDevice();
    EXPECT_FALSE (ledLit()) << "hidden again: left as it was";

    // Without a valid state the LED keeps its state too.
    showAndFocus();
    // The last flag set was true, so an LED that stays unlit shows that the tick did not use the
    // invalid state.
    manager.invalidatePresetState();
    panel.updateFromDevice();
    EXPECT_FALSE (ledLit());
    EXPECT_FALSE (panel.isPresetStateValid());
}

TEST_F (LevelingWindowTest, CtrlAndADigitSelectThatSceneOnTheDevice)
{
    selectOnDevice (4, false);
    auto& w = makeWindow();
    showAndFocus();

    // The digit alone does nothing.
    EXPECT_FALSE (w.keyPressed (juce::KeyPress ('2')));
    EXPECT_FALSE (manager.getJob (DeviceJob::changeScene).isRunning());

    // Through the window's peer, as a key typed into the focused panel.
    ASSERT_NE (w.getPeer(), nullptr);
    // The peer hands the key to the focused component, so this step depends on showAndFocus above.
    EXPECT_TRUE (w.getPeer()->handleKeyPress (juce::KeyPress ('2', juce::ModifierKeys::ctrlModifier, 0)));
    // The scene changes in a job, so it must run to its end before the device is read.
    ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
    EXPECT_EQ (manager.getJob (DeviceJob::changeScene).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (sceneOnDevice(), 1);

    // Handed straight to the window this time: digit 4 selects scene 3.
    EXPECT_TRUE (w.keyPressed (juce::KeyPress ('4', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
    EXPECT_EQ (sceneOnDevice(), 3);
}

TEST_F (LevelingWindowTest, EscapeAndCtrlLCloseOtherKeysPassOn)
{
    struct Case
    {
        juce::KeyPress key;
        bool closes;
    };
    const Case cases[] = {
        {juce::KeyPress (juce::KeyPress::escapeKey), true},
        {juce::KeyPress ('L', juce::ModifierKeys::ctrlModifier, 0), true},
        {juce::KeyPress ('l', juce::ModifierKeys::ctrlModifier, 0), true},
        {juce::KeyPress ('L'), false},
        {juce::KeyPress ('5', juce::ModifierKeys::ctrlModifier, 0), false},
        {juce::KeyPress ('x', juce::ModifierKeys::ctrlModifier, 0), false},
    };

    auto& w = makeWindow();
    for (const auto& c : cases)
    {
        // Shown again on each pass, because the case before may have closed the window.
        showAndFocus();
        // The return value and the closing go together: a key that closes is reported as handled,
        // and the others return false and leave the window open. Ctrl+5 is among those, and the
        // check after the loop shows that it starts no scene change.
        EXPECT_EQ (w.keyPressed (c.key), c.closes) << c.key.getTextDescription();
        EXPECT_EQ (w.isVisible(), !c.closes) << c.key.getTextDescription();
    }
    EXPECT_FALSE (manager.getJob (DeviceJob::changeScene).isRunning());
}

TEST_F (LevelingWindowTest, SaveAndCtrlSSaveTheCurrentPresetThroughTheSaveCommand)
{
    const int p = continuousAmpParameter();
    // A negative index means there is no parameter to edit, so the test stops here.
    ASSERT_GE (p, 0);
    auto& w = makeWindow();
    showAndFocus();
    auto& panel = w.getPanel();

    // Selects the preset, changes one value in block 58, marks the preset as edited and returns
    // the image of the edit buffer. That image, taken before the save, is what the stored preset
    // must equal afterwards.
    const auto editOnDevice = [&] (int preset, float value)
    {
        selectOnDevice (preset, false);
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.setValue (58, p, value); });
        manager.setPresetState (preset, true);
        return device->inspect ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); });
    };
    const auto stored = [&] (int preset)
    { return device->inspect ([&] (SimDeviceState& s) { return s.presetImage (preset); }); };

    // SAVE, clicked.
    const auto first = editOnDevice (9, 0.2f);
    panel.getSaveButton()->triggerClick();
    // triggerClick only posts the click, so the job starts once the loop runs; waiting for it to
    // finish makes sense only after that. The key press below calls the panel directly and needs
    // no such wait.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getJob (DeviceJob::savePreset).isRunning(); }));
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::savePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (stored (9), first);

    // Ctrl+S (either case), typed into the panel.
    const auto second = editOnDevice (11, 0.8f);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (stored (11), second);

    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('s')));
    EXPECT_FALSE (manager.getJob (DeviceJob::savePreset).isRunning()) << "S alone saves nothing";
}
