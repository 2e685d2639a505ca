// The main window's use of the main content against the simulated device: the pause panel
// follows the pause, a pause is refused while a modal panel shows, a lost connection ends
// the pause, and more than one port of the device offers the finder (run under Xvfb).

#include "app/content/MainContentTestSupport.h"
#include "app/startup/DeviceEnumerator.h"
#include "app/startup/ZQ3DeviceEnumerator.h"
#include "app/window/MainAppWindow.h"
#include "app/window/PausedCommContent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/readouts/V3BubbleMessage.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/library/BlockLibraryWorkflows.h"
#include "editors/library/ZQ3BlockLibrarySaveDlg.h"
#include "editors/strip/ControlUnitContent.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
class MainWindowPanels : public ::testing::Test
{
protected:
    explicit MainWindowPanels (bool withSilentPair = false)
        : rig (shippedArchive(), withSilentPair)
    {
        rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
        rig.context->configuration->midiIn = SimulatedZQ3::defaultPortName;
        rig.context->configuration->midiOut = SimulatedZQ3::defaultPortName;
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
    }

    ~MainWindowPanels() override { window.reset(); }

    MainContentComponent& content() { return *window->getContent(); }
    PausedCommContent& panel() { return *content().getPausedPanel(); }
    MidiProcessing& link() { return *rig.context->midiProcessing; }

    ScriptedUiServices ui;
    Rig rig;
    std::unique_ptr<MainAppWindow> window;
};

/** Two ports carry the device's name: the simulated device's and a silent one. */
class MainWindowFinder : public MainWindowPanels
{
protected:
    MainWindowFinder()
        : MainWindowPanels (true)
    {
    }
};

TEST_F (MainWindowPanels, OnlyBackgroundControlStripAndEditingPanelsShowAndZoomWithTheWindow)
{
    juce::Array<juce::Component*> visible;
    for (auto* child : content().getChildren())
        if (child->isVisible())
            visible.add (child);
    ASSERT_NE (content().menuBar, nullptr);
    ASSERT_NE (content().getControlStrip(), nullptr);
    EXPECT_EQ (visible, juce::Array<juce::Component*> ({content().getBackground(), content().getControlStrip(),
                                                        content().getEffectEditor(), content().getGrid()}));
    // The strip hosts the menu bar above its own art.
    EXPECT_EQ (content().menuBar->getParentComponent(), content().getControlStrip());
    EXPECT_TRUE (content().menuBar->isVisible());
    EXPECT_EQ (content().getWidth(), 1538);

    window->setSize (window->getWidth() * 2 - 2, window->getHeight() * 2 - 28);
    EXPECT_EQ (content().getWidth(), 2 * 1538);
    EXPECT_EQ (content().getDeviceFinder()->getScale(), 2.0);
    EXPECT_EQ (content().getGrid()->getScale(), 2.0);
    EXPECT_EQ (content().getEffectEditor()->getScale(), 2.0);
    EXPECT_EQ (content().getEffectEditor()->getBoundsInParent(), juce::Rectangle<int> (0, 2 * 507, 2 * 1538, 2 * 415));
    EXPECT_EQ (content().getBackground()->getBoundsInParent(), content().getLocalBounds());
    EXPECT_EQ (content().getControlStrip()->getBoundsInParent(), content().getLocalBounds());
    const auto bar = content().getLocalArea (content().menuBar.get(), content().menuBar->getLocalBounds());
    EXPECT_EQ (bar.getWidth(), 2 * content().menuBar->getWidth());
}

/** Runs the message loop until `done` holds or `seconds` have passed. */
bool runFor (int seconds, const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (seconds * 1000);
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

// The simulated device and the silent pair both carry the device's name: the window offers
// the finder, which scans with the default names while the window leaves the link alone;
// Connect stores the chosen ports and the window connects to them.
TEST_F (MainWindowFinder, MoreThanOnePortOfTheDeviceOffersTheFinderAndConnectReconnects)
{
    auto& finder = *content().getDeviceFinder();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.isVisible(); }));
    EXPECT_EQ (finder.getRequestedPorts().inputPortName, "ZQ3");
    EXPECT_EQ (finder.getRequestedPorts().outputPortName, "ZQ3");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.getResult() == DeviceEnumerator::resultShown; }));
    EXPECT_FALSE (finder.getTestButton()->isVisible());

    // Each silent pair takes a probe's time-out.
    ASSERT_TRUE (runFor (30, [&] { return !finder.isSearching() && !finder.isTimerRunning(); }));
    EXPECT_FALSE (window->isConnected()) << "the window stays away while the finder is open";
    ASSERT_EQ (finder.getRows().size(), 1u);
    EXPECT_FALSE (finder.getTestButton()->isVisible()) << "disallowed by the finder command";

    rig.context->configuration->midiIn = "something else";
    finder.triggerConnect();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.getResult() == DeviceEnumerator::resultConnect; }));
    EXPECT_EQ (rig.context->configuration->midiIn, SimulatedZQ3::defaultPortName);
    EXPECT_EQ (rig.context->configuration->midiOut, SimulatedZQ3::defaultPortName);
    EXPECT_EQ (rig.context->configuration->inputPortIndex, finder.getRows()[0].inputPortIndex);
    EXPECT_EQ (rig.context->configuration->outputPortIndex, finder.getRows()[0].outputPortIndex);
    ASSERT_TRUE (runFor (20, [&] { return window->isConnected(); }));
}

TEST_F (MainWindowFinder, CancellingTheFinderLetsTheWindowReconnect)
{
    auto& finder = *content().getDeviceFinder();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.isVisible(); }));
    ASSERT_TRUE (runFor (30, [&] { return !finder.isSearching() && !finder.isTimerRunning(); }));
    EXPECT_TRUE (finder.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return finder.getResult() == DeviceEnumerator::resultCancelled; }));
    EXPECT_FALSE (finder.isVisible());
    ASSERT_TRUE (runFor (30, [&] { return window->isConnected(); }));
}

TEST_F (MainWindowPanels, PauseShowsThePanelAndAClickOnItResumes)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isConnected(); }));
    window->requestPauseToggle();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return link().isPaused() && panel().isVisible(); }));
    EXPECT_TRUE (panel().getWantsKeyboardFocus());
    EXPECT_EQ (panel().getLargeText(), "Communications paused.\nClick to resume...");

    const auto now = juce::Time::getCurrentTime();
    panel().mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f,
                                         0.0f, 0.0f, 0.0f, 0.0f, &panel(), &panel(), now, {5.0f, 5.0f}, now, 1, false));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !link().isPaused() && !panel().isVisible(); }));
    EXPECT_FALSE (panel().getWantsKeyboardFocus());
}

TEST_F (MainWindowPanels, PausingIsRefusedWhileTheHelpOverlayShows)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isConnected(); }));
    content().showHelpOverlay ({}, {});
    window->requestPauseToggle();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !window->isPauseTogglePending(); }));
    EXPECT_FALSE (link().isPaused());
    EXPECT_FALSE (panel().isVisible());
    EXPECT_TRUE (content().getBubble()->isVisible());
    EXPECT_EQ (content().getBubble()->getText(), "Communications can only be paused from the ZQ3-Edit home screen.");
    EXPECT_TRUE (window->isConnected());
}

// The library's name dialog is one of the modal panels: while "Save As" asks for a name, F8
// is refused with text 98, and a lost connection closes the dialog through the workflow's
// cancel, dropping the block it read (which another unit would otherwise stamp as its own).
TEST_F (MainWindowPanels, TheLibraryNameDialogRefusesAPauseAndClosesWithTheConnection)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isConnected(); }));
    auto& frame = *content().getEffectEditor();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return frame.getShownBlockId() != 0; }));
    auto& dialog = *content().getLibrarySaveDialog();
    auto& workflows = *frame.getLibraryWorkflows();
    ASSERT_TRUE (window->startLibrarySave (1));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog.isVisible(); }));
    EXPECT_EQ (dialog.getMode(), BlockLibrarySaveDlg::modeSaveAs);
    EXPECT_TRUE (workflows.hasPendingSave());
    EXPECT_EQ (content().findVisibleModalPanel(), &dialog);

    // F8, the key of "Pause Communications".
    auto* keys = rig.context->commandManager->getKeyMappings();
    EXPECT_TRUE (keys->keyPressed (juce::KeyPress (juce::KeyPress::F8Key), window.get()));
    const juce::String refused = "Communications can only be paused from the ZQ3-Edit home screen.";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return content().getBubble()->getText() == refused; }))
        << content().getBubble()->getText();
    EXPECT_TRUE (content().getBubble()->isVisible());
    EXPECT_FALSE (window->isPauseTogglePending());
    EXPECT_FALSE (link().isPaused());
    EXPECT_FALSE (panel().isVisible());
    EXPECT_TRUE (dialog.isVisible());

    rig.device.unplug();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !window->isConnected(); }));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.getWantsKeyboardFocus());
    EXPECT_FALSE (dialog.hasListener());
    EXPECT_FALSE (workflows.hasPendingSave());
    EXPECT_EQ (workflows.getPendingBlockId(), 0);
    EXPECT_EQ (content().findVisibleModalPanel(), nullptr);
}

TEST_F (MainWindowPanels, LosingTheDeviceEndsThePause)
{
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window->isConnected(); }));
    window->requestPauseToggle();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return link().isPaused() && panel().isVisible(); }));

    rig.device.unplug();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !window->isConnected(); }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !link().isPaused() && !panel().isVisible(); }));
}
} // namespace
