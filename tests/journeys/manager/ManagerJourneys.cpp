// The preset and cabinet manager: opening it on the device's presets, renaming a slot and
// saving it to the device.

#include "ManagerJourneyFixture.h"

#include "journeys/JourneyRealDialogs.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/processes/TempFolder.h"

namespace journey
{
namespace
{
// B is the second letter and each has four slots, so B2 is 1 * 4 + 1 = 5.
constexpr int b2 = 5;

using ManagerJourney = ManagerJourneyFixture;
} // namespace

// Follows one new name from the grid to the device and on to the editor's own device manager,
// checking before the save that it has not gone further than the grid.
TEST_F (ManagerJourney, CtrlMShowsTheDevicesPresetsAndARenamedSlotIsSavedToTheDevice)
{
    ASSERT_TRUE (openManager());
    EXPECT_EQ (manager().getTitle(), "Manage Presets");
    EXPECT_TRUE (ui.last ("message").text.startsWith ("This tool allows you to cut/copy/paste"));
    // With four slots to a letter, 103 is 25 * 4 + 3, which is Z4. A preset without a name on the
    // device is expected as "<EMPTY>".
    for (int preset : {0, 1, b2, 103})
        EXPECT_EQ (shownName (preset), deviceName (preset).isEmpty() ? "<EMPTY>" : deviceName (preset)) << preset;

    // A click selects the slot, F2 opens its name for editing.
    auto* cell = slotCell (b2);
    ASSERT_TRUE (click (*cell));
    ASSERT_TRUE (waitFor ([&] { return cell->isSelected(); }, "the slot is selected"));
    ASSERT_TRUE (pressKeys ("F2"));
    ASSERT_TRUE (waitFor ([&] { return cell->isRenaming(); }, "the slot's name opens for editing"));
    // Selects the old name, so that the typed text replaces it instead of being added to it.
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("Renamed In Manager"));
    ASSERT_TRUE (pressKeys ("Return"));
    // The rename also has the slot's content read by a worker, and the test goes on to Save only
    // once that has ended.
    ASSERT_TRUE (waitFor ([&] { return shownName (b2) == "Renamed In Manager" && manager().getWorker() == nullptr; },
                          "the slot shows its new name and its content has been read"));
    EXPECT_NE (deviceName (b2), "Renamed In Manager") << "nothing reaches the device before Save";

    ASSERT_TRUE (clickSaveAndWait ([&] { return deviceName (b2) == "Renamed In Manager"; },
                                   "the device holds the new name and the slot is saved"));
    EXPECT_TRUE (ui.lastQuestion().text.startsWith ("Are you sure you want to save the changes?"));

    ASSERT_TRUE (closeManager());
    EXPECT_EQ (deviceName (b2), "Renamed In Manager");
    juce::String listed;
    // Asks the editor's side rather than the simulated device, so a stale name kept there would
    // show.
    ASSERT_TRUE (deviceManager().getPresetName (b2, listed));
    EXPECT_EQ (listed.trim(), "Renamed In Manager");
}

TEST_F (ManagerJourney, ExportingSeveralSlotsAsksForAFolderWithAButtonThatSaysSo)
{
    TempFolder folder;
    // Set before the export, because the chooser opens on this folder and the test only presses
    // its button without picking a path.
    context().configuration->mruDirectory = folder.get().getFullPathName();
    ASSERT_TRUE (openManager());
    // Opening the manager shows a message of its own, which is dropped here.
    ui.forgetShown();

    // A1 and A2, a click and a Shift-click.
    ASSERT_TRUE (click (*slotCell (0)));
    ASSERT_TRUE (runXdotool ({"keydown", "shift"}));
    const auto extended = click (*slotCell (1));
    runXdotool ({"keyup", "shift"});
    ASSERT_TRUE (extended);
    ASSERT_TRUE (waitFor ([&] { return manager().getGrid()->getNumSelectedCells() == 2; }, "A1 and A2 are selected"));

    // The program's own folder chooser, opening on the last folder used; its button pressed with the mouse.
    RealDialogs real (ui, {"folder"});
    // Has to exist before Ctrl+E, as it presses the button while the chooser is open.
    MouseOnModalButton choose ("Choose Folder");
    ASSERT_TRUE (pressKeys ("ctrl+e"));
    ASSERT_TRUE (waitFor (
        [&]
        {
            return folder.get().getNumberOfChildFiles (juce::File::findFiles, "*.syx") == 2 &&
                   manager().getWorker() == nullptr;
        },
        "A1 and A2 are exported into the folder"));
    EXPECT_TRUE (choose.clicked);
    EXPECT_EQ (choose.seenButtonText, "Choose Folder");
    // A single entry means that one chooser served both slots.
    EXPECT_EQ (real.realShown.joinIntoString ("|"), "folder: Export Preset");
    ASSERT_TRUE (closeManager());
}
} // namespace journey
