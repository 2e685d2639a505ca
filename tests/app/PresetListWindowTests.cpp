// "Display Preset List..." in a real main window connected to the simulated device: the
// list opens in the main content's picker with the device's preset names, and a click on
// one changes the device's preset (run under Xvfb).

#include "MainContentTestSupport.h"
#include "app/MainAppWindow.h"
#include "app/ZQ3CommandTarget.h"
#include "controls/PickerWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "platform/Clock.h"
#include "sim/SimContent.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/ScriptedUiServices.h"
#include "support/WindowTestSupport.h"

using namespace maincontent;

namespace
{
class PresetListWindow : public ::testing::Test
{
protected:
    // The skin, the model list with its one record of id 21 and the port names are set before the
    // window is built, which then connects by itself while the loop runs.
    PresetListWindow()
    {
        rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
        DeviceModelRecord record;
        record.modelId = 21;
        rig.context->deviceManager->setModelList();
        rig.context->deviceManager->addModel (record);
        rig.context->configuration->midiIn = SimulatedZQ3::defaultPortName;
        rig.context->configuration->midiOut = SimulatedZQ3::defaultPortName;
        rig.context->configuration->promptEdited = false;
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
    }

    ~PresetListWindow() override { window.reset(); }

    /** Time moves on only while the device has nothing left to answer. */
    void advance()
    {
        // A wait of 0 only asks whether the device is idle. While an answer is outstanding the
        // clock stands still, so a slow machine cannot make the program's timeouts expire;
        // otherwise each pass adds 20 ms.
        if (rig.device.waitUntilIdle (0))
            clock.advance (20);
    }

    bool runUntil (const std::function<bool()>& condition)
    {
        return runMessageLoopUntil (condition, windowTimeoutMs, [this] { advance(); });
    }

    int currentPreset()
    {
        return rig.device.inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); });
    }

    // The manual clock is installed before the rig and the window are constructed and, by reverse
    // destruction, removed after them.
    ManualClock clock{100000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    Rig rig{shippedArchive(), false};
    std::unique_ptr<MainAppWindow> window;
};

TEST_F (PresetListWindow, DisplayPresetListOpensThePickerWithTheDevicesNamesAndAChoiceChangesThePreset)
{
    auto* target = rig.context->commandTarget;
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (runUntil ([&] { return window->isConnected() && target->getDeviceIdentity().valid; }))
        << ui.getTexts().joinIntoString (" | ");

    // Renamed on the device before the list is opened, so the picker can match only if it shows
    // the device's current name.
    rig.device.frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (41, "Window Choice"); });
    auto* picker = window->getContent()->getPicker();
    ASSERT_NE (picker, nullptr);
    target->invokeCommand (1117);
    // Visibility alone is not enough: the names are compared below, so the list must hold every
    // preset first.
    ASSERT_TRUE (runUntil (
        [&]
        { return picker->isVisible() && picker->getItems().size() == static_cast<size_t> (SimContent::numPresets); }));
    EXPECT_EQ (picker->getParentComponent(), window->getContent());
    EXPECT_EQ (window->getContent()->findVisibleModalPanel(), picker);
    // Checks the first, the renamed and the last entry, which would expose a list shifted by one.
    for (int i : {0, 41, SimContent::numPresets - 1})
        EXPECT_EQ (picker->getItems()[(size_t)i].nameText,
                   rig.device.inspect ([i] (SimDeviceState& s) { return s.getPresetName (i); }).trim())
            << i;

    // Picks a preset other than the current one so that the choice is a real change: from 0 it
    // takes 41, from 41 it takes 42.
    const int chosen = currentPreset() == 41 ? 42 : 41;
    // One millisecond past the picker's opening guard, on the manual clock, so the click does not
    // fall within it.
    clock.advance (PickerWindow::openingGuardMs + 1);
    auto* list = picker->getList();
    ASSERT_NE (list, nullptr);
    ASSERT_TRUE (list->selectCellById (chosen));
    list->sendClickEvent (false);
    ASSERT_TRUE (runUntil ([&] { return currentPreset() == chosen && !picker->isVisible(); }))
        << "current " << currentPreset();
    EXPECT_EQ (target->getPresetListMode(), 0);
}
} // namespace
