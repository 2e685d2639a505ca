// The manager window in the real main window against the simulated device (run under Xvfb):
// Ctrl+M opens it over the main content with the device's names and the keys, Escape closes
// it, it zooms with the window, a lost connection closes it and quitting waits for it; while
// it shows the device is not polled.

#include "app/content/MainContentComponent.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/EmbeddedResources.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/strip/ControlUnitContent.h"
#include "librarian/VekManageDialog.h"
#include "link/messages/DeviceCommand.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimWire.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"
#include "support/processes/WaitUntil.h"
#include "support/windows/MainWindowOnSimulator.h"

using namespace apptest;

namespace
{
/** What the polling thread asks the device for: the preset state with the preset
    controller's values, or the placed blocks' states with their bypass values. */
enum class ManagerPollKind
{
    none,
    presetState,
    blockStates
};

ManagerPollKind managerPollKindOf (const SimWire::Bytes& bytes)
{
    // The preset controller's values the polling thread reads with the preset state.
    constexpr int firstPatchValue = 19, firstAmpChannelValue = 113, numSlots = 4;
    constexpr int bypassParameter = 3;
    SimWire::Command c;
    if (!SimWire::decodeCommand (bytes, c))
        return ManagerPollKind::none;
    const auto inRange = [] (int p, int first) { return p >= first && p < first + numSlots; };
    if (c.effectId == ID_PATCHCTRL &&
        (c.action == DeviceAction::getPatch ||
         (c.action == DeviceAction::get && inRange (c.parameterId, firstPatchValue)) ||
         (c.action == DeviceAction::getParam && inRange (c.parameterId, firstAmpChannelValue))))
        return ManagerPollKind::presetState;
    if (c.action == DeviceAction::get &&
        (c.parameterId == PseudoParameter::query2013 || c.parameterId == bypassParameter))
        return ManagerPollKind::blockStates;
    return ManagerPollKind::none;
}

class ManagerInMainWindowTest : public MainWindowOnSimulator
{
protected:
    ManagerInMainWindowTest()
        : MainWindowOnSimulator ("ZQ3 Manager Sim")
    {
        context->configuration->promptManagerLoad = false;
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

    /** Polls of a kind among the device's requests from `mark` on. */
    int countPolls (ManagerPollKind kind, size_t mark) const
    {
        const auto log = sim->getDevice().getRequestLog();
        int n = 0;
        for (size_t i = mark; i < log.size(); ++i)
            n += managerPollKindOf (log[i].bytes) == kind ? 1 : 0;
        return n;
    }

    /** Moves the clock on by at least `totalMs` in small steps while the main window ticks,
        then until two more whole passes of the polling thread have ended, the second begun
        after the clock had moved that far. The device answers after its latency, so the
        clock keeps moving meanwhile. */
    bool advanceClock (ManualClock& clock, juce::uint32 totalMs)
    {
        constexpr juce::uint32 stepMs = 10;
        juce::uint32 moved = 0;
        juce::uint64 passesWanted = 0;
        return runUntil (
            [&]
            {
                clock.advance (stepMs);
                moved += stepMs;
                const auto passes = context->deviceManager->getCompletedPollingPasses();
                if (moved < totalMs)
                    return false;
                if (passesWanted == 0)
                    passesWanted = passes + 2;
                return passes >= passesWanted;
            });
    }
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

// The polling thread leaves the device alone while the manager shows, however long the main
// window goes on ticking, and polls it again once the manager has closed.
TEST_F (ManagerInMainWindowTest, NoPresetStateOrListPollReachesTheDeviceWhileItShows)
{
    ASSERT_TRUE (openConnected());
    ManualClock clock (Clock::nowMs());
    ScopedClock scopedClock (clock);
    const auto maxInterval = [&]
    {
        int interval = 0;
        for (int i = 0; i < ZQ3GlobalConfiguration::numPollingIntervals; ++i)
            interval = juce::jmax (interval, context->configuration->getPollingInterval (i));
        return static_cast<juce::uint32> (interval);
    };
    ASSERT_TRUE (runUntil ([&] { return maxInterval() > 0; })) << "the main window has not started polling";
    const auto longest = maxInterval();

    // Polling as usual before it opens.
    auto mark = sim->getDevice().getRequestLog().size();
    ASSERT_TRUE (advanceClock (clock, 2 * longest));
    ASSERT_GT (countPolls (ManagerPollKind::presetState, mark), 0);
    ASSERT_GT (countPolls (ManagerPollKind::blockStates, mark), 0);

    context->commandTarget->invokeCommand (CommandIds::managePresets);
    ASSERT_TRUE (runUntil ([&] { return manager().isShowing(); }));
    // A pass that had begun before it opened ends first.
    ASSERT_TRUE (advanceClock (clock, 0));
    mark = sim->getDevice().getRequestLog().size();
    ASSERT_TRUE (advanceClock (clock, 5 * longest));
    EXPECT_EQ (countPolls (ManagerPollKind::presetState, mark), 0);
    EXPECT_EQ (countPolls (ManagerPollKind::blockStates, mark), 0);
    EXPECT_TRUE (manager().isShowing());

    ASSERT_TRUE (manager().closeManager());
    mark = sim->getDevice().getRequestLog().size();
    ASSERT_TRUE (advanceClock (clock, 2 * longest));
    EXPECT_GT (countPolls (ManagerPollKind::presetState, mark), 0);
    EXPECT_GT (countPolls (ManagerPollKind::blockStates, mark), 0);
}

// The device may change its preset behind an open preset list: the list marks the preset the
// device is on, after a manager's save (which ends on the last slot it wrote) as after the
// front panel's choice.
TEST_F (ManagerInMainWindowTest, AnOpenPresetListMarksThePresetTheDeviceIsOn)
{
    ASSERT_TRUE (openConnected());
    auto* picker = window->getContent()->getPicker();
    const auto marked = [&] (int preset)
    {
        auto* list = picker->getList();
        for (int i = 0; list != nullptr && i < list->getNumCells(); ++i)
            if (auto* cell = list->getCell (i); cell->isFilled() && cell->getId() == preset)
                return picker->isVisible() && cell->isCurrent();
        return false;
    };
    const auto deviceCurrent = [&]
    { return sim->getDevice().inspect ([] (SimDeviceState& d) { return d.getCurrentPreset(); }); };

    // A preset cleared and saved in the manager: the device ends on it.
    constexpr int cleared = 12;
    context->commandTarget->invokeCommand (CommandIds::managePresets);
    ASSERT_TRUE (runUntil ([&] { return manager().isShowing(); }));
    manager().getGrid()->setCellSelected (cleared, true, true, false);
    manager().clearSelected();
    ui.answerBool (true);
    manager().confirmSave();
    ASSERT_TRUE (
        runUntil ([&] { return manager().getWorker() == nullptr; }, std::chrono::milliseconds (3 * windowTimeoutMs)));
    ASSERT_EQ (deviceCurrent(), cleared);
    ASSERT_TRUE (manager().closeManager());
    context->commandTarget->invokeCommand (CommandIds::displayPresetList);
    ASSERT_TRUE (runUntil ([&] { return picker->isVisible(); }));
    EXPECT_TRUE (
        runUntil ([&] { return marked (cleared) && !marked (0); }, std::chrono::milliseconds (3 * windowTimeoutMs)))
        << "the list marks the slot the save ended on";

    // The front panel chooses another preset.
    constexpr int chosen = 20;
    sim->getDevice().frontPanelEdit ([] (SimDeviceState& d) { d.selectPreset (chosen); });
    EXPECT_TRUE (runUntil ([&] { return marked (chosen) && !marked (cleared); },
                           std::chrono::milliseconds (3 * windowTimeoutMs)))
        << "the list follows the device";
    EXPECT_TRUE (picker->isVisible());
}
} // namespace
