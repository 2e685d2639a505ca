// The manager window in the real main window against the simulated device (run under Xvfb):
// Ctrl+M opens it over the main content with the device's names and the keys, Escape closes
// it, it zooms with the window, a lost connection closes it and quitting waits for it.

#include "app/content/MainContentComponent.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/EmbeddedResources.h"
#include "app/startup/StartUpTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerWindow.h"
#include "editors/strip/ControlUnitContent.h"
#include "librarian/VekManageDialog.h"
#include "sim/SimulatorSession.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/WaitUntil.h"
#include "support/WindowTestSupport.h"

#include <unistd.h>

using namespace apptest;

namespace
{
juce::String uniquePortName()
{
    static int counter = 0;
    return "ZQ3 Manager Sim " + juce::String (static_cast<int> (::getpid())) + "-" + juce::String (++counter);
}

class ManagerInMainWindowTest : public ::testing::Test
{
protected:
    ManagerInMainWindowTest()
    {
        auto bytes = EmbeddedResources::editorSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile archive (stream);
        skinLoaded = ZQ3EditApplication::loadSkinResources (*context->skinManager, archive, "__components.xml", 2.0);
        context->lookAndFeel.loadSkin (*context->skinManager);
        juce::LookAndFeel::setDefaultLookAndFeel (&context->lookAndFeel);

        DeviceModelRecord record;
        record.modelId = 21;
        context->deviceManager->setModelList();
        context->deviceManager->addModel (record);
        context->configuration->midiIn = portName;
        context->configuration->midiOut = portName;
        context->configuration->openPortsByIndex = 0;
        context->configuration->mainWindowState.clear();
        context->configuration->promptManagerLoad = false;
    }

    ~ManagerInMainWindowTest() override
    {
        window.reset();
        if (auto* link = context->getLink())
            link->stopAndClosePorts();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        context.reset();
        sim.reset();
    }

    bool runUntil (const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds (windowTimeoutMs))
    {
        return waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                return condition();
            },
            timeout);
    }

    /** The window, connected, with every preset name read. */
    ::testing::AssertionResult openConnected()
    {
        if (!skinLoaded)
            return ::testing::AssertionFailure() << "the skin does not load";
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *context);
        juce::StringArray names;
        if (!runUntil (
                [&]
                {
                    context->deviceManager->getPresetNames (names, false);
                    return window->isConnected() && names.size() == 104 &&
                           context->deviceManager->getActiveJob() == nullptr &&
                           context->deviceManager->getNumQueuedJobs() == 0 &&
                           context->commandTarget->areCommandsEnabled();
                },
                std::chrono::milliseconds (3 * windowTimeoutMs)))
            return ::testing::AssertionFailure() << "not connected with the names: " << window->getStatusText();
        return ::testing::AssertionSuccess();
    }

    /** A key as the system delivers it to the focused component. */
    bool press (const juce::KeyPress& key)
    {
        auto* peer = window->getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }

    VekManageDialog& manager() const { return *window->getContent()->getManager(); }

    ProgramMode programMode;
    ScriptedUiServices ui;
    const juce::String portName = uniquePortName();
    std::unique_ptr<SimulatorSession> sim = std::make_unique<SimulatorSession> (portName);
    std::unique_ptr<ApplicationContext> context = ApplicationContext::createStandalone();
    bool skinLoaded = false;
    std::unique_ptr<MainAppWindow> window;
};

TEST_F (ManagerInMainWindowTest, CtrlMOpensItOverTheContentWithTheNamesAndEscapeClosesIt)
{
    ASSERT_TRUE (openConnected());
    ASSERT_TRUE (showFocusedTestWindow (*window));

    ASSERT_TRUE (press (juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (runUntil ([&] { return manager().isShowing(); }));
    EXPECT_EQ (manager().getParentComponent(), window->getContent());
    EXPECT_EQ (manager().getBounds(), window->getContent()->getLocalBounds().withSize (1538, 922));
    EXPECT_TRUE (window->isModalPanelVisible());
    EXPECT_TRUE (window->isManagerVisible());

    auto* grid = manager().getGrid();
    ASSERT_NE (grid, nullptr);
    EXPECT_EQ (grid->getNumFilledCells(), 104);
    juce::String number, name;
    grid->getCell (1)->getTexts (number, name);
    juce::String deviceName;
    ASSERT_TRUE (context->deviceManager->getPresetName (1, deviceName));
    EXPECT_EQ (name, deviceName.trim());

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    EXPECT_TRUE (focused == grid || grid->isParentOf (focused)) << focused->getName();

    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (runUntil ([&] { return !manager().isVisible(); }));
    EXPECT_FALSE (window->isManagerVisible());
}

TEST_F (ManagerInMainWindowTest, ItZoomsWithTheMainContent)
{
    ASSERT_TRUE (openConnected());
    window->setSize (window->getWidth() * 3 / 4, window->getHeight() * 3 / 4);
    ASSERT_TRUE (runUntil ([&] { return window->getContent()->getZoom() < 0.9; }));
    const auto zoom = window->getContent()->getZoom();
    EXPECT_NEAR (manager().getTransform().mat00, zoom, 0.001);
    EXPECT_NEAR (manager().getScale(), zoom, 0.001);
}

TEST_F (ManagerInMainWindowTest, ALostConnectionClosesItWithoutAsking)
{
    ASSERT_TRUE (openConnected());
    context->commandTarget->invokeCommand (CommandIds::managePresets);
    ASSERT_TRUE (runUntil ([&] { return manager().isVisible(); }));
    manager().getCurrentMemory().slots.setSlotName (4, "Pending", true);
    ui.clear();

    sim->getDevice().unplug();
    EXPECT_TRUE (runUntil ([&] { return !window->isConnected() && !manager().isVisible(); }));
    for (const auto& call : ui.getCalls())
        EXPECT_NE (call.kind, "okCancel") << call.text;
}

TEST_F (ManagerInMainWindowTest, QuittingIsRefusedWhileItShows)
{
    ASSERT_TRUE (openConnected());
    context->commandTarget->invokeCommand (CommandIds::manageCabs);
    ASSERT_TRUE (runUntil ([&] { return manager().isVisible(); }));
    ui.clear();

    EXPECT_FALSE (window->canClose());
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].text, "Please close Manage Presets/Cabs before exiting the application.");
    EXPECT_TRUE (manager().isVisible());
    EXPECT_TRUE (window->isConnected()) << "communication goes on";
}
// The Manage buttons of the control strip and of the preset list window open it too.
TEST_F (ManagerInMainWindowTest, TheManageButtonsOfTheStripAndThePresetListOpenIt)
{
    ASSERT_TRUE (openConnected());
    auto* strip = window->getControlStrip();
    ASSERT_NE (strip, nullptr);
    auto* manage = dynamic_cast<juce::Button*> (strip->getWidget ("btnPresetsManage"));
    ASSERT_NE (manage, nullptr);
    strip->buttonClicked (manage); // as the strip's button reports its click
    ASSERT_TRUE (runUntil ([&] { return manager().isVisible(); }));
    EXPECT_EQ (manager().getCurrentTab(), VekManageDialog::presetsTab);
    ASSERT_TRUE (manager().closeManager());

    context->commandTarget->invokeCommand (CommandIds::displayPresetList);
    auto* picker = window->getContent()->getPicker();
    ASSERT_TRUE (runUntil ([&] { return picker->isVisible(); }));
    ASSERT_NE (picker->getManageButton(), nullptr);
    picker->getManageButton()->triggerClick();
    EXPECT_TRUE (runUntil ([&] { return manager().isVisible() && !picker->isVisible(); }));
}
} // namespace
