// The main window's use of the main content against the simulated device: the pause panel
// follows the pause, a pause is refused while a modal panel shows, a lost connection ends
// the pause, and more than one port of the device offers the finder (run under Xvfb).

#include "MainContentTestSupport.h"
#include "app/MainAppWindow.h"
#include "app/PausedCommContent.h"
#include "app/ZQ3DeviceEnumerator.h"
#include "controls/V3BubbleMessage.h"
#include "support/BareXDisplay.h"
#include "support/ScriptedUiServices.h"

using namespace maincontent;

namespace
{
// The comma expression runs the display preparation during static initialisation, before a test
// builds a window, and leaves the constant true whatever the call does.
const bool displayPrepared = (prepareBareXDisplay(), true);

// Dispatches messages in 5 ms slices until the condition holds or 10 seconds have passed. The test
// runs on the message thread itself, so timers and async callbacks get their turn only inside this
// loop.
bool runUntil (const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // Asked once more after the loop, so a condition met in the last slice still counts. It is
    // therefore evaluated repeatedly and must have no side effects.
    return done();
}

/** Stands in for the command target: records the finder command and lets the pause
    command toggle the window's pause, as the pause button does. */
class WindowCommands : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override
    {
        ids.add (MainAppWindow::pauseCommand);
        ids.add (MainAppWindow::showAvailableDevicesCommand);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo (id == MainAppWindow::pauseCommand ? "Pause Communications" : "Show Available Devices...", {},
                      "Test", 0);
        info.commandID = id;
    }
    bool perform (const InvocationInfo& info) override
    {
        // Two commands are registered, so whatever is not the finder is the pause. Before the
        // fixture has set the window, a pause is accepted and does nothing.
        if (info.commandID == MainAppWindow::showAvailableDevicesCommand)
            ++finderRequests;
        else if (window != nullptr)
            window->requestPauseToggle();
        return true;
    }

    // Not owned. The fixture sets it once the window exists and clears it before the window is
    // destroyed.
    MainAppWindow* window = nullptr;
    int finderRequests = 0;
};

class MainWindowPanels : public ::testing::Test
{
protected:
    // The skin, the port names and the command target are in place before the window is built, so
    // the window finds them from its first moment. The target learns of the window last.
    MainWindowPanels()
    {
        rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
        rig.context->configuration->midiIn = SimulatedZQ3::defaultPortName;
        rig.context->configuration->midiOut = SimulatedZQ3::defaultPortName;
        rig.context->commandManager->registerAllCommandsForTarget (&commands);
        rig.context->commandManager->setFirstCommandTarget (&commands);
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
        commands.window = window.get();
    }

    ~MainWindowPanels() override
    {
        // Order matters: the target forgets the window before it goes, and the command manager
        // forgets the target while both are still alive. Members die in reverse order, so commands
        // goes before rig and would otherwise leave the manager a dangling pointer.
        commands.window = nullptr;
        window.reset();
        rig.context->commandManager->setFirstCommandTarget (nullptr);
    }

    MainContentComponent& content() { return *window->getContent(); }
    PausedCommContent& panel() { return *content().getPausedPanel(); }
    MidiProcessing& link() { return *rig.context->midiProcessing; }

    // Declared first so that it is constructed before the rig and the window and outlives both.
    ScriptedUiServices ui;
    Rig rig{shippedArchive()};
    WindowCommands commands;
    std::unique_ptr<MainAppWindow> window;
};

TEST_F (MainWindowPanels, MoreThanOnePortOfTheDeviceOffersTheFinder)
{
    // The simulated device and the silent pair both carry the device's name.
    ASSERT_TRUE (runUntil ([&] { return commands.finderRequests == 1; }));
}

TEST_F (MainWindowPanels, PauseShowsThePanelAndAClickOnItResumes)
{
    ASSERT_TRUE (runUntil ([&] { return window->isConnected(); }));
    window->requestPauseToggle();
    // Link and panel are awaited together, because the request may take effect only once messages
    // are dispatched.
    ASSERT_TRUE (runUntil ([&] { return link().isPaused() && panel().isVisible(); }));
    EXPECT_TRUE (panel().getWantsKeyboardFocus());
    EXPECT_EQ (panel().getLargeText(), "Communications paused.\nClick to resume...");

    const auto now = juce::Time::getCurrentTime();
    // The event is handed straight to the panel as a single click at (5, 5) without a drag, so the
    // test does not depend on the real pointer or on hit testing.
    panel().mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f,
                                         0.0f, 0.0f, 0.0f, 0.0f, &panel(), &panel(), now, {5.0f, 5.0f}, now, 1, false));
    ASSERT_TRUE (runUntil ([&] { return !link().isPaused() && !panel().isVisible(); }));
    EXPECT_FALSE (panel().getWantsKeyboardFocus());
}

TEST_F (MainWindowPanels, PausingIsRefusedWhileTheHelpOverlayShows)
{
    ASSERT_TRUE (runUntil ([&] { return window->isConnected(); }));
    content().showHelpOverlay ({}, {});
    window->requestPauseToggle();
    // Waits until the request has been dealt with. Checked earlier, the expectations below would
    // hold merely because nothing had happened yet.
    ASSERT_TRUE (runUntil ([&] { return !window->isPauseTogglePending(); }));
    EXPECT_FALSE (link().isPaused());
    EXPECT_FALSE (panel().isVisible());
    EXPECT_TRUE (content().getBubble()->isVisible());
    EXPECT_EQ (content().getBubble()->getText(), "Communications can only be paused from the ZQ3-Edit home screen.");
    EXPECT_TRUE (window->isConnected());
}

TEST_F (MainWindowPanels, LosingTheDeviceEndsThePause)
{
    ASSERT_TRUE (runUntil ([&] { return window->isConnected(); }));
    window->requestPauseToggle();
    ASSERT_TRUE (runUntil ([&] { return link().isPaused() && panel().isVisible(); }));

    rig.device.unplug();
    // The disconnection is awaited on its own first, so a failure tells whether the loss went
    // unnoticed or the pause outlived it.
    ASSERT_TRUE (runUntil ([&] { return !window->isConnected(); }));
    ASSERT_TRUE (runUntil ([&] { return !link().isPaused() && !panel().isVisible(); }));
}
} // namespace
