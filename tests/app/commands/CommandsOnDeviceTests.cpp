// Commands and the menu bar against the simulated device, through the real link and the
// device manager's own workers.

#include "app/commands/ZQ3CommandTarget.h"
#include "app/menus/RecentPresetsMenu.h"
#include "app/menus/ZQ3MenuBarModel.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "model/catalogues/PresetLocations.h"
#include "support/fakes/MenuLines.h"

using namespace devicetest;

namespace
{
class CommandsOnDeviceTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        // Set after the base SetUp and before a command can start a job, so that the jobs run on
        // the manager's own workers instead of being stepped by the test.
        manager.realWorkers = true;
        manager.setConnected (true);
    }

    juce::String presetNameOnDevice (int number)
    {
        // Reads the simulated device itself, not the manager's list of names, so a comparison
        // between the two has independent sides.
        return device->inspect ([&] (SimDeviceState& s) { return s.getPresetName (number); });
    }

    void selectOnDevice (int preset, bool edited)
    {
        // Both sides have to agree: the device is moved as if from its front panel, and the
        // manager is told the same number. The edited flag is set on the manager alone.
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.selectPreset (preset); });
        manager.setPresetState (preset, edited);
    }

    // Gets the real link. The snapshot list and the command manager are null, so these tests
    // invoke commands on the target directly.
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, nullptr}};
};

} // namespace

TEST_F (CommandsOnDeviceTest, ClearPresetWithOkClearsItAndCancelLeavesIt)
{
    selectOnDevice (12, false);
    const auto before = presetNameOnDevice (12);
    // A preset that was already empty would let the last check pass without anything being
    // cleared.
    ASSERT_NE (before, "<EMPTY>");

    // The answer is scripted before the command because the question comes up while invokeCommand
    // runs.
    ui.answerBool (false);
    target.invokeCommand (1100);
    EXPECT_FALSE (manager.getJob (DeviceJob::clearPreset).isRunning());
    EXPECT_EQ (presetNameOnDevice (12), before);

    ui.answerBool (true);
    target.invokeCommand (1100);
    // The job's result and the device are read only after the transfer has succeeded; before that
    // the name could still be the old one.
    ASSERT_TRUE (runTransfer (DeviceJob::clearPreset));
    EXPECT_EQ (manager.getJob (DeviceJob::clearPreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (presetNameOnDevice (12), "<EMPTY>");
}

TEST_F (CommandsOnDeviceTest, RefreshPresetNamesRunsOnlyWhileConnected)
{
    // With the known names dropped, the name checked at the end has to come from the refresh.
    manager.clearPresetNames();
    manager.setConnected (false);
    target.invokeCommand (2605);
    EXPECT_FALSE (manager.getJob (DeviceJob::refreshPresetNames).isRunning());

    manager.setConnected (true);
    target.invokeCommand (2605);
    ASSERT_TRUE (runTransfer (DeviceJob::refreshPresetNames));
    EXPECT_EQ (manager.getJob (DeviceJob::refreshPresetNames).getResult(), OrbStateMachine::resultCompleted);
    juce::String name;
    ASSERT_TRUE (manager.getPresetName (3, name));
    // Both sides are trimmed so that padding does not matter. The check after it keeps two blank
    // names from passing as equal.
    EXPECT_EQ (name.trim(), presetNameOnDevice (3).trim());
    EXPECT_TRUE (name.isNotEmpty());
}

TEST_F (CommandsOnDeviceTest, BypassAllBlocksBypassesEveryBlockOfTheScene)
{
    selectOnDevice (21, false);
    // Selects the scene by the same index, 2, that the loop later passes to getBypassInScene.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.selectScene (2); });
    const auto slots = device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });

    // A command id can carry a value in its upper 16 bits: 3 << 16 is 196608, so the id sent here
    // is 198219, with 1611 left in the lower half.
    target.invokeCommand (1611 + (3 << 16));
    ASSERT_TRUE (runTransfer (DeviceJob::bypassAllBlocks));
    EXPECT_EQ (manager.getJob (DeviceJob::bypassAllBlocks).getResult(), OrbStateMachine::resultCompleted);

    int checked = 0;
    for (int id : slots)
    {
        // Empty slots hold id 0. They are skipped, as are blocks for which isSceneBypass says no,
        // since the bypass value is not expected to change there.
        if (id == 0 || !SimDeviceState::isSceneBypass (id, 3))
            continue;
        ++checked;
        EXPECT_EQ (device->inspect ([&] (SimDeviceState& s) { return s.getBypassInScene (id, 2); }), 1.0f) << id;
    }
    // Without this the test would pass on a preset in which the loop skipped every slot.
    EXPECT_GT (checked, 0);
}

//==============================================================================
TEST_F (CommandsOnDeviceTest, RecentPresetsMenuShowsEmptyThenTheListAndClears)
{
    ZQ3MenuBarModel::Sources sources;
    sources.deviceManager = &manager;
    sources.commandTarget = &target;
    ZQ3MenuBarModel bar (sources);

    EXPECT_EQ (bar.getMenuBarNames(), (juce::StringArray{"Preset", "Block", "Tools", "Settings", "Help"}));

    auto preset = bar.getMenuForIndex (0, "Preset");
    auto lines = menuLines (preset);
    // Guards the two lookups from the end of the list that follow.
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[lines.size() - 2], "---");
    EXPECT_EQ (lines[lines.size() - 1], "Recent Presets>");
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE (subMenuNamed (preset, "Recent Presets"), nullptr);
    EXPECT_EQ (menuLines (*subMenuNamed (preset, "Recent Presets")), (juce::StringArray{"<Empty>#2546(grey)"}));

    manager.loadRecentPresets ("7,2,");
    // The menu is built from the list at the time of the call, so it has to be fetched again after
    // each change.
    preset = bar.getMenuForIndex (0, "Preset");
    juce::String a, b;
    formatPresetLocation (7, a);
    formatPresetLocation (2, b);
    juce::String nameA, nameB;
    manager.getPresetName (7, nameA);
    manager.getPresetName (2, nameB);
    // The entries keep the order of the loaded text, 7 before 2. Each id holds the preset in its
    // upper half: 7 * 65536 + 2545 = 461297 and 2 * 65536 + 2545 = 133617. The trim removes the
    // space left after the colon when a name is empty.
    EXPECT_EQ (
        menuLines (*subMenuNamed (preset, "Recent Presets")),
        (juce::StringArray{(a + ": " + nameA).trim() + "#" + juce::String ((7 << 16) + 2545),
                           (b + ": " + nameB).trim() + "#" + juce::String ((2 << 16) + 2545), "---", "Clear#2546"}));

    // "Clear" empties the list; the next opening shows "<Empty>" again.
    bar.menuItemSelected (2546, 0);
    EXPECT_TRUE (manager.getRecentPresets().getPresets().isEmpty());
    preset = bar.getMenuForIndex (0, "Preset");
    EXPECT_EQ (menuLines (*subMenuNamed (preset, "Recent Presets")), (juce::StringArray{"<Empty>#2546(grey)"}));

    // Beyond the five menus, or without a name: an empty menu.
    EXPECT_EQ (bar.getMenuForIndex (5, "Other").getNumItems(), 0);
    EXPECT_EQ (bar.getMenuForIndex (0, "").getNumItems(), 0);
    EXPECT_NE (bar.getMenuForIndex (4, "Help").getNumItems(), 0);
}

TEST_F (CommandsOnDeviceTest, ChoosingARecentPresetChangesToItAskingFirstWhenEdited)
{
    ZQ3MenuBarModel::Sources sources;
    sources.deviceManager = &manager;
    sources.commandTarget = &target;
    ZQ3MenuBarModel bar (sources);
    config.promptEdited = true;

    // Edited: the question comes first, and No leaves the preset.
    selectOnDevice (4, true);
    ui.answerBool (false);
    // Item id 37 * 65536 + 2545 = 2427377 asks for preset 37; the second argument, 0, is the
    // position of the "Preset" menu in the bar.
    bar.menuItemSelected (37 * 65536 + 2545, 0);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, discardText());
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_EQ (currentPreset(), 4);

    // Drops the calls recorded so far, so the count of one below belongs to the second attempt.
    ui.clear();
    ui.answerBool (true);
    bar.menuItemSelected (37 * 65536 + 2545, 0);
    EXPECT_EQ (ui.getCalls().size(), 1u);
    ASSERT_TRUE (runTransfer (DeviceJob::changePreset));
    EXPECT_EQ (currentPreset(), 37);

    // Not edited: no question.
    ui.clear();
    // promptEdited is still on, so the missing question is due to the cleared edited flag and not
    // to the setting.
    manager.setPresetState (37, false);
    bar.menuItemSelected (9 * 65536 + 2545, 0);
    ASSERT_TRUE (runTransfer (DeviceJob::changePreset));
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (currentPreset(), 9);
}

TEST_F (CommandsOnDeviceTest, DynamicItemsActOnlyFromTheirOwnMenu)
{
    // Records without calling the base class, so an id that gets through is listed but has no
    // effect on the manager.
    struct RecordingTarget final : ZQ3CommandTarget
    {
        using ZQ3CommandTarget::ZQ3CommandTarget;
        bool perform (const InvocationInfo& info) override
        {
            performed.add (info.commandID);
            return true;
        }
        juce::Array<int> performed;
    };
    RecordingTarget recording{{&manager, &config, link.get(), nullptr, nullptr}};
    ZQ3MenuBarModel::Sources sources;
    sources.deviceManager = &manager;
    sources.commandTarget = &recording;
    ZQ3MenuBarModel bar (sources);
    // One entry in the list gives a misplaced "Clear" something to remove.
    manager.loadRecentPresets ("3,");
    // Unedited, so a preset change that slipped through would start its job at once instead of
    // stopping at a question.
    selectOnDevice (4, false);

    bar.menuItemSelected (37 * 65536 + 2545, 1); // a recent preset from "Block"
    bar.menuItemSelected (5 * 65536 + 2000, 0);  // an insert from "Preset"
    bar.menuItemSelected (2546, 2);
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_TRUE (recording.performed.isEmpty());
    // Still holding 3 shows that "Clear", sent with the index of "Tools", was ignored.
    EXPECT_EQ (manager.getRecentPresets().getPresets(), (juce::Array<juce::int32>{3}));

    bar.menuItemSelected (5 * 65536 + 2000, 1);
    bar.menuItemSelected (2 * 65536 + 2002, 1);
    // The ids arrive whole, with the upper half intact: 329680 for the first and 133074 for the
    // second.
    EXPECT_EQ (recording.performed, (juce::Array<int>{5 * 65536 + 2000, 2 * 65536 + 2002}));
}
