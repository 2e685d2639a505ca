// The preset manager's editing commands with the keys: copying a run of presets elsewhere,
// exporting a slot, clearing it and dropping its file back, each saved to the device.

#include "ManagerJourneyFixture.h"

#include "controls/picker/PickerWindow.h"
#include "support/processes/TempFolder.h"

namespace journey
{
namespace
{
// Slots count from 0 with four to a letter, so A3 is 2, C1 is 2 * 4 = 8 and D1 is 3 * 4 = 12. The
// same number serves as the place in the grid, the entry's id in the preset list and the preset on
// the device.
constexpr int a1 = 0, a3 = 2, c1 = 8, c2 = 9, d1 = 12;
constexpr juce::uint32 writtenNumberColour = 0xFF008000;

// Cells are looked up by their place in the grid, because the base's slotCell passes over cells
// that are not filled and could miss a cleared slot.
class ManagerEditJourney : public ManagerJourneyFixture
{
protected:
    /** The slot at this place of the grid, filled or cleared. */
    ScrollableListCell* cell (int index) const { return manager().getGrid()->getCell (index); }
    juce::String shownAt (int index) const { return nameOf (cell (index)); }

    /** Every stored preset as text: name, blocks with their values, scene names. */
    juce::StringArray devicePresets() const
    {
        // The whole reading runs in one onDevice call. Each preset is selected in turn because the
        // blocks, values and scene names are taken from the edit buffer.
        return onDevice (
            [] (SimDeviceState& d)
            {
                juce::StringArray all;
                // Remembered so that the device can be put back on it after the loop, which would
                // otherwise leave it on the last preset.
                const int current = d.getCurrentPreset();
                for (int p = 0; p < SimContent::numPresets; ++p)
                {
                    d.selectPreset (p);
                    const auto& buffer = d.getEditBuffer();
                    juce::String text = buffer.name.trim() + "|";
                    for (auto id : buffer.blockIds)
                    {
                        // The id is written even when it is 0, so an unused place still counts in
                        // the comparison. Blocks 58 and 0 give "58:", the values of 58, then "0:"
                        // with nothing after it.
                        text << id << ":";
                        if (id != 0)
                            for (auto v : d.blockData (id))
                                text << (int)v << ",";
                    }
                    for (const auto& scene : buffer.sceneNames)
                        text << "|" << scene;
                    all.add (text);
                }
                d.selectPreset (current);
                return all;
            });
    }

    ::testing::AssertionResult saveWithKeysAndWait()
    {
        // The device condition is always true here, so the wait rests on saveAndWait's own: no
        // worker left and no changed slot. Tests that use this must compare the device's content
        // themselves.
        return saveAndWait ([&] { return pressKeys ("ctrl+s"); }, [] { return true; }, "every changed slot is saved");
    }

    /** The open preset list's entry for a preset. */
    ScrollableListCell* listEntry (int preset) const
    {
        auto* list = mainScreen().getPicker()->getList();
        // Without a list the loop never runs and the result is null, which the waits below take as
        // "not there yet".
        for (int i = 0; list != nullptr && i < list->getNumCells(); ++i)
            if (auto* c = list->getCell (i); c->isFilled() && c->getId() == preset)
                return c;
        return nullptr;
    }
};
} // namespace

TEST_F (ManagerEditJourney, KeysAndPastesDuringASaveChangeNothingAndTheDeviceManagerAndPresetListAgreeAfterwards)
{
    ASSERT_TRUE (openManager());
    ASSERT_TRUE (click (*cell (a1)));
    ASSERT_TRUE (pressKeys ("ctrl+c"));
    // The worker is also null before the copy starts, so the clipboard's size is needed to tell
    // that the reading has taken place.
    ASSERT_TRUE (
        waitFor ([&] { return manager().getWorker() == nullptr && manager().getCurrentMemory().clipboard.size() == 1; },
                 "A1 is read into the clipboard"));

    // C2 to D1 cleared.
    ASSERT_TRUE (click (*cell (c2)));
    ASSERT_TRUE (runXdotool ({"keydown", "shift"}));
    const auto extended = click (*cell (d1));
    // Shift is released before the click's result is checked, as a failed ASSERT leaves the test
    // and would keep the key held down.
    runXdotool ({"keyup", "shift"});
    ASSERT_TRUE (extended);
    ASSERT_TRUE (pressKeys ("Delete"));
    ASSERT_TRUE (waitFor ([&] { return shownAt (d1) == "<EMPTY>"; }, "C2 to D1 show empty"));

    // A slow device: the save takes long enough for the user's keys.
    device().setLatencyMs (40);
    // The answer has to be in place before the click that brings up the question.
    ui.answerNextQuestion (Answer::ok);
    ASSERT_TRUE (click (*manager().getSaveButton()));
    // C2 is the first slot of the cleared run. Its flags at 0 while a worker still exists mean the
    // save is under way but not over.
    ASSERT_TRUE (waitFor (
        [&] { return manager().getWorker() != nullptr && manager().getCurrentMemory().slots.getSlot (c2)->flags == 0; },
        "C2 is written while the save goes on"));
    // The clipboard still holds A1, so a paste that got through would show a name in place of
    // "<EMPTY>", and so would an undo of the clearing.
    for (const char* keys : {"ctrl+v", "Delete", "ctrl+z", "ctrl+x", "F2", "ctrl+s", "shift+ctrl+z"})
        ASSERT_TRUE (pressKeys (keys)) << keys;
    // Had the save already ended, the keys would have met an idle manager and the checks would say
    // nothing about a running save.
    ASSERT_NE (manager().getWorker(), nullptr) << "the keys came while the save ran";
    for (int k = c2; k <= d1; ++k)
        EXPECT_EQ (shownAt (k), "<EMPTY>") << k;

    ASSERT_TRUE (waitFor ([&] { return manager().getWorker() == nullptr; }, "the save ends", 3 * windowTimeoutMs));
    device().setLatencyMs (0);
    for (int k = c2; k <= d1; ++k)
    {
        EXPECT_EQ (shownAt (k), "<EMPTY>") << k;
        EXPECT_EQ (cell (k)->getNumbersColour(), writtenNumberColour) << k;
        // A cleared preset has an empty name on the device; "<EMPTY>" is only how the manager and
        // the list show it.
        EXPECT_TRUE (deviceName (k).isEmpty()) << k;
    }
    EXPECT_EQ (manager().getCurrentMemory().slots.firstChangedSlot(), -1);
    const int deviceCurrent = onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); });
    EXPECT_EQ (deviceCurrent, d1) << "the device is on the last slot written";

    // Closed: the strip and the preset list show the device's preset and names.
    ASSERT_TRUE (closeManager());
    ASSERT_TRUE (pressKeys ("p"));
    ASSERT_TRUE (waitFor ([&] { return mainScreen().getPicker()->isShowing() && listEntry (d1) != nullptr; },
                          "the preset list shows"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_TRUE (waitFor (
        [&]
        {
            // Both entries are looked up anew at each poll, so no cell pointer is kept from one to
            // the next.
            auto *current = listEntry (d1), *first = listEntry (a1);
            return current != nullptr && first != nullptr && current->isCurrent() && !first->isCurrent();
        },
        "the list marks D1 as current"));
    EXPECT_TRUE (waitFor ([&] { return find ("D1:") != nullptr; }, "the strip shows D1:"));
    for (int k : {a1, c2, c2 + 1, c2 + 2, d1})
    {
        auto* e = listEntry (k);
        ASSERT_NE (e, nullptr) << k;
        juce::String number, name;
        e->getTexts (number, name);
        EXPECT_EQ (name.trim(), k == a1 ? deviceName (a1) : juce::String ("<EMPTY>")) << k;
    }
}

TEST_F (ManagerEditJourney, CopyingARunExportingClearingAndDroppingBackLeavesTheDeviceAsItWasButTheCopies)
{
    // Taken before the manager opens, as the measure for the comparison at the end.
    const auto before = devicePresets();
    TempFolder folder;

    ASSERT_TRUE (openManager());

    // A1 to A3 with a click and a Shift-click, Ctrl+C, then Ctrl+V on C1.
    ASSERT_TRUE (click (*cell (a1)));
    ASSERT_TRUE (runXdotool ({"keydown", "shift"}));
    const auto extended = click (*cell (a3));
    runXdotool ({"keyup", "shift"});
    ASSERT_TRUE (extended);
    ASSERT_TRUE (waitFor ([&] { return manager().getGrid()->getNumSelectedCells() == 3; }, "A1 to A3 are selected"));
    ASSERT_TRUE (pressKeys ("ctrl+c"));
    ASSERT_TRUE (
        waitFor ([&] { return manager().getWorker() == nullptr && manager().getCurrentMemory().clipboard.size() == 3; },
                 "the three presets are read into the clipboard"));
    ASSERT_TRUE (click (*cell (c1)));
    ASSERT_TRUE (pressKeys ("ctrl+v"));
    ASSERT_TRUE (waitFor ([&] { return shownAt (c1 + 2) == shownAt (a3); }, "C1 to C3 show A1 to A3"));
    ASSERT_TRUE (saveWithKeysAndWait());

    // A1 to a file, cleared, its file dropped back on it.
    const auto file = folder.get().getChildFile ("A1.syx");
    ASSERT_TRUE (click (*cell (a1)));
    ui.chooseNextFile (file);
    ASSERT_TRUE (pressKeys ("ctrl+e"));
    // The file can exist before the export is over, so the worker must be gone too before the slot
    // is cleared.
    ASSERT_TRUE (waitFor ([&] { return file.existsAsFile() && manager().getWorker() == nullptr; },
                          "A1 is exported to its file"));
    ASSERT_TRUE (pressKeys ("Delete"));
    ASSERT_TRUE (waitFor ([&] { return shownAt (a1) == "<EMPTY>"; }, "A1 shows empty"));
    // The window system hands the dropped file to the cell under the pointer.
    cell (a1)->filesDropped ({file.getFullPathName()}, 5, 5);
    // This only shows that some preset arrived; that it is A1 with all its values is settled by
    // the comparison with `before`.
    ASSERT_TRUE (waitFor ([&] { return shownAt (a1) != "<EMPTY>"; }, "A1 shows the dropped preset"));
    ASSERT_TRUE (saveWithKeysAndWait());

    const auto after = devicePresets();
    ASSERT_EQ (after.size(), before.size());
    for (int p = 0; p < before.size(); ++p)
    {
        // Places 8 to 10 must hold what 0 to 2 held: for p = 9 the expected text is before[1]. The
        // others, A1 among them after its trip through the file, must match their own old text.
        const bool copy = p >= c1 && p < c1 + 3;
        EXPECT_EQ (after[p], copy ? before[p - c1] : before[p]) << p;
    }
}
} // namespace journey
