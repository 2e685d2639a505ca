// The preset and cabinet manager: opening it on the device's presets, renaming a slot and
// saving it to the device.

#include "journeys/JourneyFixture.h"

#include "librarian/VekManageDialog.h"
#include "librarian/VekManageThread.h"
#include "sim/SimDeviceState.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"

namespace journey
{
namespace
{
constexpr int b2 = 5;

class ManagerJourney : public Journey
{
protected:
    VekManageDialog& manager() const { return *mainScreen().getManager(); }

    ScrollableListCell* slotCell (int preset) const
    {
        auto* grid = manager().getGrid();
        for (int i = 0; grid != nullptr && i < grid->getNumCells(); ++i)
            if (auto* cell = grid->getCell (i); cell->isFilled() && cell->getId() == preset)
                return cell;
        return nullptr;
    }

    juce::String shownName (int preset) const
    {
        juce::String number, name;
        if (auto* cell = slotCell (preset))
            cell->getTexts (number, name);
        return name;
    }

    juce::String deviceName (int preset) const
    {
        return onDevice ([preset] (SimDeviceState& d) { return d.getPresetName (preset); }).trim();
    }
};
} // namespace

TEST_F (ManagerJourney, CtrlMShowsTheDevicesPresetsAndARenamedSlotIsSavedToTheDevice)
{
    ASSERT_TRUE (pressKeys ("ctrl+m"));
    ASSERT_TRUE (waitFor ([&] { return manager().isShowing() && slotCell (b2) != nullptr; },
                          "Manage Presets shows the device's presets"));
    EXPECT_EQ (manager().getTitle(), "Manage Presets");
    EXPECT_TRUE (ui.last ("message").text.startsWith ("This tool allows you to"));
    for (int preset : {0, 1, b2, 103})
        EXPECT_EQ (shownName (preset), deviceName (preset).isEmpty() ? "<EMPTY>" : deviceName (preset)) << preset;

    // A click selects the slot, F2 opens its name for editing.
    auto* cell = slotCell (b2);
    ASSERT_TRUE (click (*cell));
    ASSERT_TRUE (waitFor ([&] { return cell->isSelected(); }, "the slot is selected"));
    ASSERT_TRUE (pressKeys ("F2"));
    ASSERT_TRUE (waitFor ([&] { return cell->isRenaming(); }, "the slot's name opens for editing"));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("Renamed In Manager"));
    ASSERT_TRUE (pressKeys ("Return"));
    ASSERT_TRUE (waitFor ([&] { return shownName (b2) == "Renamed In Manager" && manager().getWorker() == nullptr; },
                          "the slot shows its new name and its content has been read"));
    EXPECT_NE (deviceName (b2), "Renamed In Manager") << "nothing reaches the device before Save";

    ui.answerNextQuestion (Answer::ok);
    ASSERT_TRUE (click (*manager().getSaveButton()));
    ASSERT_TRUE (waitFor (
        [&]
        {
            return deviceName (b2) == "Renamed In Manager" && manager().getWorker() == nullptr &&
                   manager().getCurrentMemory().slots.firstChangedSlot() == -1;
        },
        "the device holds the new name and the slot is saved", 3 * windowTimeoutMs));
    EXPECT_TRUE (ui.lastQuestion().text.startsWith ("Are you sure you want to save the changes?"));

    ASSERT_TRUE (click (*manager().getCloseButton()));
    ASSERT_TRUE (waitFor ([&] { return !manager().isVisible(); }, "the manager closes"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (deviceName (b2), "Renamed In Manager");
    juce::String listed;
    ASSERT_TRUE (deviceManager().getPresetName (b2, listed));
    EXPECT_EQ (listed.trim(), "Renamed In Manager");
}
} // namespace journey
