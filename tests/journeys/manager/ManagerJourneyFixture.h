#pragma once

// What the preset manager's journeys share: opening the manager on the device's presets, its
// slots and what they show, saving to the device and closing it.

#include "journeys/JourneyFixture.h"

#include "librarian/VekManageDialog.h"
#include "librarian/VekManageThread.h"
#include "sim/SimContent.h"
#include "sim/SimDeviceState.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"

#include <functional>

namespace journey
{
class ManagerJourneyFixture : public Journey
{
protected:
    VekManageDialog& manager() const { return *mainScreen().getManager(); }

    /** Ctrl+M, then waits until the manager shows every one of the device's presets. */
    ::testing::AssertionResult openManager()
    {
        if (auto r = pressKeys ("ctrl+m"); !r)
            return r;
        return waitFor (
            [&]
            {
                return manager().isShowing() && manager().getGrid() != nullptr &&
                       manager().getGrid()->getNumFilledCells() == SimContent::numPresets;
            },
            "Manage Presets shows the device's presets");
    }

    /** The slot that shows a preset of the device, when the manager shows it. */
    ScrollableListCell* slotCell (int preset) const
    {
        auto* grid = manager().getGrid();
        for (int i = 0; grid != nullptr && i < grid->getNumCells(); ++i)
            if (auto* cell = grid->getCell (i); cell->isFilled() && cell->getId() == preset)
                return cell;
        return nullptr;
    }

    static juce::String nameOf (const ScrollableListCell* cell)
    {
        juce::String number, name;
        if (cell != nullptr)
            cell->getTexts (number, name);
        return name;
    }

    juce::String shownName (int preset) const { return nameOf (slotCell (preset)); }

    juce::String deviceName (int preset) const
    {
        return onDevice ([preset] (SimDeviceState& d) { return d.getPresetName (preset); }).trim();
    }

    /** Saves as `step` does (a click on Save, Ctrl+S), answering OK to the question it asks,
        and waits until every changed slot is saved and `deviceHolds`. */
    ::testing::AssertionResult saveAndWait (const std::function<::testing::AssertionResult()>& step,
                                            const std::function<bool()>& deviceHolds, const juce::String& what)
    {
        ui.answerNextQuestion (Answer::ok);
        if (auto r = step(); !r)
            return r;
        return waitFor (
            [&]
            {
                return deviceHolds() && manager().getWorker() == nullptr &&
                       manager().getCurrentMemory().slots.firstChangedSlot() == -1;
            },
            what, 3 * windowTimeoutMs);
    }

    /** Saves with the manager's Save button. */
    ::testing::AssertionResult clickSaveAndWait (const std::function<bool()>& deviceHolds, const juce::String& what)
    {
        return saveAndWait ([&] { return click (*manager().getSaveButton()); }, deviceHolds, what);
    }

    /** Its close button, then waits until it has closed and the editor is idle. */
    ::testing::AssertionResult closeManager()
    {
        if (auto r = click (*manager().getCloseButton()); !r)
            return r;
        if (auto r = waitFor ([&] { return !manager().isVisible(); }, "the manager closes"); !r)
            return r;
        return waitUntilIdle();
    }
};
} // namespace journey
