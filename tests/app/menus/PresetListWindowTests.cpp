// "Display Preset List..." in a real main window connected to the simulated device: the
// list opens in the main content's picker with the device's preset names, and a click on
// one changes the device's preset; the clicks below are the window system's own, quick as a
// tap, through xdotool (run under Xvfb).

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/PresetLocations.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "sim/SimContent.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/WindowTestSupport.h"

using namespace maincontent;

namespace
{
// Runs the editor's window and a simulated device side by side and checks what a preset choice, a
// save or a colour tag leaves behind on both. Waiting goes through runUntil, which pumps the
// message loop and steps the manual clock, so replies and polls arrive only while a condition is
// awaited. Tests first wait for the connection, then open the list, script the answer to a coming
// question and only then click, since the question is raised while the click is handled. Results
// are read from the picker's cells, the recorded UI calls and the device state behind inspect().
class PresetListWindow : public ::testing::Test
{
protected:
    PresetListWindow()
    {
        // The window is built last, on a context that already holds its skin, a record for model
        // 21 and the port names to connect with.
        rig.context->lookAndFeel.loadSkin (*rig.context->skinManager);
        DeviceModelRecord record;
        record.modelId = 21;
        rig.context->deviceManager->setModelList();
        rig.context->deviceManager->addModel (record);
        rig.context->configuration->midiIn = SimulatedZQ3::defaultPortName;
        rig.context->configuration->midiOut = SimulatedZQ3::defaultPortName;
        // Off for the fixture; the test about edited presets turns it on before it waits for the
        // connection.
        rig.context->configuration->promptEdited = false;
        window = std::make_unique<MainAppWindow> ("ZQ3-Edit", *rig.context);
    }

    ~PresetListWindow() override
    {
        // The pointer belongs to the X server and outlives the test, so a button left down by a
        // failed click would carry over into the next one.
        runXdotool ({"mouseup", "1"});
        // The window was built on the rig's context, so it goes while that context still exists.
        window.reset();
    }

    /** Time moves on only while the device has nothing left to answer. */
    void advance()
    {
        // Holding the clock during pending replies keeps manual time from running ahead of the
        // device; each idle step adds 20 ms.
        if (rig.device.waitUntilIdle (0))
            clock.advance (20);
    }

    bool runUntil (const std::function<bool()>& condition)
    {
        // False means the condition did not come true in time, so callers can assert on the result
        // directly.
        return runMessageLoopUntil (condition, windowTimeoutMs, [this] { advance(); });
    }

    int currentPreset()
    {
        // This is the device's own number, not the editor's idea of it, so a test that waits on it
        // proves the change reached the device.
        return rig.device.inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); });
    }

    /** Connected, with the device's identity and preset state read. */
    bool connected()
    {
        auto* target = rig.context->commandTarget;
        PresetState state;
        return runUntil (
            [&]
            {
                // An open link does not imply that identity and preset state have arrived, so all
                // three must hold in the same pass.
                return window->isConnected() && target->getDeviceIdentity().valid &&
                       rig.context->deviceManager->getPresetState (state);
            });
    }

    // The window's content and picker must exist, as neither pointer is checked here.
    PickerWindow& picker() { return *window->getContent()->getPicker(); }

    /** Runs a list command and waits for the list with every preset; choices count from now. */
    bool openList (int command)
    {
        rig.context->commandTarget->invokeCommand (command);
        const bool open = runUntil (
            [&] {
                // Visibility alone could be true of a list still being filled, so the number of
                // items must be complete too.
                return picker().isVisible() &&
                       picker().getItems().size() == static_cast<size_t> (SimContent::numPresets);
            });
        // The clock moves only when told to, so it is set one past the opening guard here;
        // otherwise a click straight after opening could still fall inside it.
        clock.advance (PickerWindow::openingGuardMs + 1);
        return open;
    }

    // Searches by id because a cell's position need not match the preset number once a colour
    // filter is on. Null means no filled cell shows the preset, which the filter test uses as its
    // proof of absence.
    ScrollableListCell* cellOf (int preset)
    {
        auto* list = picker().getList();
        for (int i = 0; i < list->getNumCells(); ++i)
            if (auto* cell = list->getCell (i); cell->isFilled() && cell->getId() == preset)
                return cell;
        return nullptr;
    }

    /** The window system's click (press and release at once) in the middle of `c`. */
    bool click (juce::Component& c, int button = 1, int clicks = 1)
    {
        // A failed move skips the click, so nothing is pressed at the old pointer position.
        // Repeated clicks come 80 ms apart, close enough for two to count as a double click;
        // button 3 is the right one.
        return runXdotool (pointerTo (c.getScreenBounds().getCentre())) &&
               runXdotool ({"click", "--repeat", juce::String (clicks), "--delay", "80", juce::String (button)});
    }

    bool clickPreset (int preset, int button = 1, int clicks = 1)
    {
        auto* cell = cellOf (preset);
        // A preset without a cell gives false, the same as a failed click.
        return cell != nullptr && click (*cell, button, clicks);
    }

    int selectedPreset()
    {
        auto* cell = picker().getList()->getFirstSelectedCell();
        // Presets count from 0, so -1 cannot be mistaken for one.
        return cell != nullptr ? cell->getId() : -1;
    }

    bool asked (const juce::String& kind)
    {
        // Looks through the whole record, so one question keeps this true until ui.clear(); a test
        // that expects a second question must clear first.
        return std::any_of (ui.getCalls().begin(), ui.getCalls().end(),
                            [&] (const ScriptedUiServices::Call& call) { return call.kind == kind; });
    }

    std::vector<std::uint16_t> storedImage (int preset)
    {
        // Also accepts SimDeviceState::editBuffer in place of a preset number, which gives the
        // save test the edited sound to compare with.
        return rig.device.inspect ([preset] (SimDeviceState& s) { return s.presetImage (preset); });
    }

    /** The device's preset becomes edited and the editor learns it from its polls. */
    bool editOnDevice()
    {
        rig.device.frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 3, 1.0f); });
        return runUntil (
            [&]
            {
                PresetState state;
                // The edit happens on the device side, so returning before the editor's copy shows
                // it would let a test act on a preset the editor still takes for unedited.
                return rig.context->deviceManager->getPresetState (state) && state.getEdited() != 0;
            });
    }

    // Order matters: the clock precedes the scope that refers to it, and both precede the rig and
    // window. Destruction runs the other way.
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

    // Renamed after connecting and just before the list is asked for, so the expected text is one
    // that only the device can supply.
    rig.device.frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (41, "Window Choice"); });
    auto* picker = window->getContent()->getPicker();
    ASSERT_NE (picker, nullptr);
    target->invokeCommand (1117);
    ASSERT_TRUE (runUntil (
        [&]
        { return picker->isVisible() && picker->getItems().size() == static_cast<size_t> (SimContent::numPresets); }));
    // The list must be a child of the content and its modal panel, not a window of its own.
    EXPECT_EQ (picker->getParentComponent(), window->getContent());
    EXPECT_EQ (window->getContent()->findVisibleModalPanel(), picker);
    // Checks both ends of the list and the renamed preset; the device's name is trimmed before it
    // is compared with the shown text.
    for (int i : {0, 41, SimContent::numPresets - 1})
        EXPECT_EQ (picker->getItems()[(size_t)i].nameText,
                   rig.device.inspect ([i] (SimDeviceState& s) { return s.getPresetName (i); }).trim())
            << i;

    // The choice must differ from the current preset or the wait below would prove nothing: with
    // 41 current it takes 42, otherwise 41.
    const int chosen = currentPreset() == 41 ? 42 : 41;
    clock.advance (PickerWindow::openingGuardMs + 1);
    auto* list = picker->getList();
    ASSERT_NE (list, nullptr);
    // This test selects and sends the click event to the list directly; the others use the real
    // pointer.
    ASSERT_TRUE (list->selectCellById (chosen));
    list->sendClickEvent (false);
    ASSERT_TRUE (runUntil ([&] { return currentPreset() == chosen && !picker->isVisible(); }))
        << "current " << currentPreset();
    EXPECT_EQ (target->getPresetListMode(), 0);
}

TEST_F (PresetListWindow, SaveACopyClickSelectsTheSlotAndADoubleClickSavesThereAfterNamingIt)
{
    ASSERT_TRUE (connected()) << ui.getTexts().joinIntoString (" | ");
    const int current = currentPreset();
    // The slot must not be the current preset, whose stored image is checked at the end to be
    // untouched.
    const int slot = current == 7 ? 6 : 7; // B4, or B3
    ASSERT_TRUE (editOnDevice());
    const auto edited = storedImage (SimDeviceState::editBuffer);
    const auto currentBefore = storedImage (current);
    // If the slot already held the edited sound, finding it there afterwards would not show that a
    // save took place.
    ASSERT_NE (storedImage (slot), edited);

    ASSERT_TRUE (openList (1119));
    ASSERT_TRUE (clickPreset (slot));
    EXPECT_TRUE (runUntil ([&] { return selectedPreset() == slot && picker().getSaveButton()->isEnabled(); }))
        << "selected " << selectedPreset();
    // One click only picks the slot and enables the save button; nothing is asked yet.
    EXPECT_FALSE (asked ("okCancel"));

    ui.answerBool (true);
    ASSERT_TRUE (clickPreset (slot, 1, 2));
    ASSERT_TRUE (runUntil ([&] { return asked ("okCancel"); }));
    juce::String location;
    ASSERT_TRUE (formatPresetLocation (slot, location));
    // The question must name the slot, not the current preset: for slot 7 it contains (B4)
    // followed by a quoted name.
    EXPECT_TRUE (ui.getCalls().back().text.contains ("(" + location + ") \"")) << ui.getCalls().back().text;

    EXPECT_TRUE (runUntil ([&] { return storedImage (slot) == edited && !picker().isVisible(); }));
    EXPECT_EQ (storedImage (current), currentBefore);
}

TEST_F (PresetListWindow, AClickWhileThePresetIsEditedAsksFirstAndFollowsTheAnswer)
{
    rig.context->configuration->promptEdited = true;
    ASSERT_TRUE (connected()) << ui.getTexts().joinIntoString (" | ");
    ASSERT_TRUE (editOnDevice());
    const int current = currentPreset();
    const int chosen = current == 41 ? 42 : 41;

    // Cancel: the edited preset stays.
    ASSERT_TRUE (openList (1117));
    ui.answerBool (false);
    ASSERT_TRUE (clickPreset (chosen));
    ASSERT_TRUE (runUntil ([&] { return asked ("okCancel"); }));
    EXPECT_TRUE (ui.getCalls().back().text.startsWith ("Do you want to discard unsaved changes?"));
    // Cancelling keeps the preset but still closes the unpinned list, so the second half has to
    // open it again.
    EXPECT_TRUE (runUntil ([&] { return !picker().isVisible(); }));
    EXPECT_EQ (currentPreset(), current);
    EXPECT_TRUE (rig.device.inspect ([] (SimDeviceState& s) { return s.isEdited(); }));

    // OK on a pinned list: the preset changes and the list stays open.
    ui.clear();
    ASSERT_TRUE (openList (1117));
    ASSERT_TRUE (click (*picker().getPushpinButton()));
    ASSERT_TRUE (runUntil ([&] { return picker().isPinned(); }));
    // The edit survived the cancel, so this second choice has to ask again.
    ui.answerBool (true);
    ASSERT_TRUE (clickPreset (chosen));
    ASSERT_TRUE (runUntil ([&] { return asked ("okCancel"); }));
    EXPECT_TRUE (runUntil ([&] { return currentPreset() == chosen; })) << "current " << currentPreset();
    EXPECT_TRUE (picker().isVisible());
}

TEST_F (PresetListWindow, ColoursGoToTheClickedPresetsAndStayWhenTheFilterIsCleared)
{
    ASSERT_TRUE (connected()) << ui.getTexts().joinIntoString (" | ");
    const int current = currentPreset();
    // With four presets to a bank, 5 is 1 * 4 + 1, so B2, and 14 is 3 * 4 + 2, so D3. Each gives
    // way to its neighbour when it is the current preset, which must stay untagged.
    const int b2 = current == 5 ? 4 : 5, d3 = current == 14 ? 13 : 14;
    constexpr juce::uint32 red = 0xFFF29CC1, purple = 0xFF9E87BF;
    const int redId = PickerWindow::assignColourFirstId + 1, purpleId = PickerWindow::assignColourFirstId + 6;
    const auto colourOf = [this] (int preset)
    {
        const auto* item = picker().findItemById (preset);
        // Zero stands for no tag; it cannot clash with the two colours, whose top byte is FF.
        return item != nullptr && item->hasBackground ? item->backgroundColour : 0u;
    };

    ASSERT_TRUE (openList (1117));
    ui.answerMenu (redId);
    ASSERT_TRUE (clickPreset (b2, 3));
    ASSERT_TRUE (runUntil ([&] { return colourOf (b2) == red; })) << colourOf (current);
    // The colour goes to the cell under the pointer, not to the selected preset.
    EXPECT_EQ (colourOf (current), 0u);

    for (int id : {redId, purpleId})
    {
        // The menu is scripted twice for one preset, so the wait is for a new call beyond this
        // count; any earlier call would satisfy a plain check.
        const auto calls = ui.getCalls().size();
        ui.answerMenu (id);
        ASSERT_TRUE (clickPreset (d3, 3));
        ASSERT_TRUE (runUntil ([&] { return ui.getCalls().size() > calls; }));
    }
    // The second colour replaces the first, which is also why the red filter below must not show
    // this preset.
    EXPECT_TRUE (runUntil ([&] { return colourOf (d3) == purple; })) << colourOf (d3);
    auto& assignments = rig.context->configuration->colorAssignments;
    // The configuration looks the colour up by preset name, so the tag has to be there as well as
    // on the item.
    EXPECT_EQ (static_cast<juce::uint32> (assignments.getColour (0, picker().findItemById (d3)->nameText)), purple);

    // Red only, then every colour again: both tags are still on their cells.
    picker().chooseColourFilter (1);
    ASSERT_NE (cellOf (b2), nullptr);
    EXPECT_EQ (cellOf (d3), nullptr);
    picker().chooseColourFilter (0);
    for (const auto& [preset, colour] : {std::pair{b2, red}, std::pair{d3, purple}})
    {
        // Cells are looked up again after the filter change, and the tag is read from the cell's
        // own item rather than from the picker's list.
        auto* cell = cellOf (preset);
        ASSERT_NE (cell, nullptr);
        EXPECT_TRUE (cell->getItem().hasBackground);
        EXPECT_EQ (cell->getItem().backgroundColour, colour);
    }
    // Neither the right clicks nor the filter moved the selection from the current preset.
    EXPECT_EQ (selectedPreset(), current);
}
} // namespace
