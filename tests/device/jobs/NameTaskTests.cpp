// The worker tasks that read preset, cabinet and preset-and-scene names from the device.

#include "WorkerTaskFixture.h"
#include "link/messages/DeviceCommand.h"
#include "model/definitions/EffectManager.h"

using namespace devicetest;

namespace
{
constexpr int presetNameParameter = 11;
constexpr int cabinetNameParameter = 12;

class NameTaskTest : public WorkerTaskTest
{
protected:
    /** Names as stored, without the device's blank padding. */
    static juce::StringArray trimmedStrings (const ParameterDefinition& list)
    {
        auto names = valueStringsOf (list);
        names.trim();
        return names;
    }

    juce::StringArray presetList() const
    {
        auto list = effects.findParameterDefinition (1, EffectManager::presetNamesParameterId);
        return list != nullptr ? trimmedStrings (*list) : juce::StringArray();
    }

    juce::Array<juce::int32> cabinetKinds() const
    {
        auto list = effects.findParameterDefinition (62, EffectManager::cabinetNamesParameterId);
        return list != nullptr ? valueCodesOf (*list) : juce::Array<juce::int32>();
    }

    juce::String simPresetName (int number)
    {
        return device->inspect ([number] (SimDeviceState& s) { return s.getPresetName (number); });
    }

    int simCurrentPreset()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); });
    }
};
} // namespace

//==============================================================================
// Task 4: every preset name, entry i being preset i, replaces the preset list.
TEST_F (NameTaskTest, PresetNamesReplaceThePresetList)
{
    ASSERT_TRUE (effects.addValueString (1, EffectManager::presetNamesParameterId, "Stale"));
    device->frontPanelEdit ([] (SimDeviceState& s) { s.renamePreset (5, "Crunchy"); });
    // The first request fails: its entry stays empty and the others keep their places.
    device->injectFault (0x01, {SimulatedZQ3::Fault::Kind::errorStatus, 3, 1});

    auto ran = runTask (WorkerTask::readPresetNames);

    const auto names = presetList();
    ASSERT_EQ (names.size(), SimContent::numPresets);
    EXPECT_EQ (names[0], "");
    EXPECT_EQ (names[1], simPresetName (1));
    EXPECT_EQ (names[5], "Crunchy");
    EXPECT_EQ (names[103], simPresetName (103));
    EXPECT_EQ (firstDataInts (presetNameParameter).size(), (size_t)SimContent::numPresets);
    EXPECT_EQ (ran->getProgressText(), "Reading preset name 104 of 104...");
    EXPECT_TRUE (effects.hasModifiedDefinitions());
}

// The count comes from the system information the manager held, valid or not: without
// any, nothing is asked and the list is emptied.
TEST_F (NameTaskTest, PresetCountZeroEmptiesTheListWithoutRequests)
{
    ASSERT_TRUE (effects.addValueString (1, EffectManager::presetNamesParameterId, "Stale"));
    context.systemInfoValid = false;
    context.systemInfo = {};

    runTask (WorkerTask::readPresetNames);

    EXPECT_TRUE (presetList().isEmpty());
    EXPECT_TRUE (commandsReceived().empty());
}

//==============================================================================
// Task 5 with -1: the user bank into the effect manager, the scratchpad into the list. A
// slot whose name cannot be read keeps its place, so later names stay on their slots.
TEST_F (NameTaskTest, CabinetNamesKeepTheirSlotsWhenOneCannotBeRead)
{
    ASSERT_TRUE (effects.addValueString (62, EffectManager::cabinetNamesParameterId, "Stale"));
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.unreadableCabinetNames.insert (3);
            s.cabinetKindOverrides[5] = 7; // not a kind the editor knows
            s.cabinetKindOverrides[257] = 2;
        });

    auto ran = runTask (WorkerTask::readCabinetNames, -1);

    auto list = effects.findParameterDefinition (62, EffectManager::cabinetNamesParameterId);
    ASSERT_NE (list, nullptr);
    const auto names = trimmedStrings (*list);
    ASSERT_EQ (names.size(), SimContent::numUserCabinets);
    EXPECT_EQ (names[2], "User Cab 3");
    EXPECT_EQ (names[3], DeviceManagerThread::unreadableCabinetName);
    EXPECT_EQ (names[4], "User Cab 5");
    EXPECT_EQ (names[12], "<EMPTY>"); // the device's own name of an empty slot

    const auto kinds = cabinetKinds();
    ASSERT_EQ (kinds.size(), (size_t)SimContent::numUserCabinets);
    EXPECT_EQ (kinds[1], 1);
    EXPECT_EQ (kinds[3], 255);
    EXPECT_EQ (kinds[4], 1);
    EXPECT_EQ (kinds[5], 255); // kind 7 is stored as 255

    juce::Array<DeviceManagerThread::CabinetEntry> scratchpad;
    ran->copyScratchpadNames (scratchpad);
    ASSERT_EQ (scratchpad.size(), 2);
    EXPECT_EQ (scratchpad[0].name.trim(), "Scratch 1");
    EXPECT_EQ (scratchpad[0].kind, 1);
    EXPECT_EQ (scratchpad[1].kind, 2);

    // User slots are addressed 0 to 255, the scratchpad as 256 and 257.
    const auto addresses = firstDataInts (cabinetNameParameter);
    ASSERT_EQ (addresses.size(), (size_t)(SimContent::numUserCabinets + 2));
    for (int i = 0; i < SimContent::numUserCabinets; ++i)
        ASSERT_EQ (addresses[(size_t)i], i);
    EXPECT_EQ (addresses[256], 256);
    EXPECT_EQ (addresses[257], 257);
    EXPECT_EQ (ran->getProgressText(), "Reading cabinet names (Scratchpad, slot 2)...");
}

// -2 reads only the scratchpad; the user names in the effect manager stay.
TEST_F (NameTaskTest, ScratchpadOnlyLeavesTheUserNames)
{
    ASSERT_TRUE (effects.addValueString (62, EffectManager::cabinetNamesParameterId, "Kept"));
    device->frontPanelEdit ([] (SimDeviceState& s) { s.unreadableCabinetNames.insert (256); });

    auto ran = runTask (WorkerTask::readCabinetNames, -2);

    EXPECT_EQ (firstDataInts (cabinetNameParameter), (std::vector<int>{256, 257}));
    juce::Array<DeviceManagerThread::CabinetEntry> scratchpad;
    ran->copyScratchpadNames (scratchpad);
    ASSERT_EQ (scratchpad.size(), 2);
    EXPECT_EQ (scratchpad[0].name.trim(), DeviceManagerThread::unreadableCabinetName);
    EXPECT_EQ (scratchpad[0].kind, 255);

    auto list = effects.findParameterDefinition (62, EffectManager::cabinetNamesParameterId);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (valueStringsOf (*list), juce::StringArray ({"Kept"}));
}

//==============================================================================
// Task 22 steps the device through every preset and lists the names, labelled by the
// preset number the device reports, then returns to the starting preset.
TEST_F (NameTaskTest, PresetAndSceneNamesListEveryPresetAndReturn)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.selectPreset (9);
            s.renameScene (2, "");
            s.storePreset (9);
            s.selectPreset (7);
        });
    context.presetStateValid = true;
    context.presetState.setPresetNumber (7);
    context.presetNumberOffset = 4;

    auto ran = runTask (WorkerTask::listPresetSceneNames);

    const auto lines = juce::StringArray::fromLines (ran->getResultText());
    ASSERT_EQ (lines.size(), SimContent::numPresets * 5 + 1); // the text ends with a newline
    EXPECT_EQ (lines[0], "B1: " + simPresetName (0));
    EXPECT_EQ (lines[1], "\t1: Scene 1");
    EXPECT_EQ (lines[4], "\t4: Scene 4");
    EXPECT_EQ (lines[9 * 5 + 3], "\t3: "); // the scene without a name
    EXPECT_EQ (lines[99 * 5], "Z4: " + simPresetName (99));
    EXPECT_EQ (lines[100 * 5], ": " + simPresetName (100)); // past the last location: no label
    EXPECT_EQ (simCurrentPreset(), 7);
    EXPECT_EQ (firstDataInts (10).size(), (size_t)SimContent::numPresets + 1);
}

// A later preset that cannot be selected ends the reading; the device still goes back to
// the preset the user was on.
TEST_F (NameTaskTest, PresetAndSceneNamesReturnAfterALaterFailure)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.selectPreset (7); });
    context.presetStateValid = true;
    context.presetState.setPresetNumber (7);
    context.systemInfo.presetCount = SimContent::numPresets + 2; // the device refuses 104 and up

    auto ran = runTask (WorkerTask::listPresetSceneNames);

    EXPECT_EQ (juce::StringArray::fromLines (ran->getResultText()).size(), SimContent::numPresets * 5 + 1);
    EXPECT_EQ (simCurrentPreset(), 7);
    // Selects 0 to 104 (which fails), then the way back; 105 is not tried.
    const auto selects = commandsReceived (10);
    ASSERT_EQ (selects.size(), (size_t)SimContent::numPresets + 2);
    EXPECT_EQ (SimWire::getFloat (selects.back().data, 0), 7.0f);
    EXPECT_EQ (ran->getProgressText(), "Reading preset-scene names 106 of 106...");
}

// Without valid system information or preset state it only counts.
TEST_F (NameTaskTest, PresetAndSceneNamesNeedTheManagersState)
{
    struct Case
    {
        bool systemInfoValid, presetStateValid;
    };
    for (const auto& c : {Case{false, true}, Case{true, false}})
    {
        device->clearRequestLog();
        context.systemInfoValid = c.systemInfoValid;
        context.presetStateValid = c.presetStateValid;

        auto ran = runTask (WorkerTask::listPresetSceneNames);

        EXPECT_TRUE (ran->getResultText().isEmpty());
        EXPECT_TRUE (commandsReceived().empty());
        EXPECT_EQ (ran->getProgressText(), "Reading preset-scene names 104 of 104...");
    }
}
