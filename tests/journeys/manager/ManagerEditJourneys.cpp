// The preset manager's editing commands with the keys: copying a run of presets elsewhere,
// exporting a slot, clearing it and dropping its file back, each saved to the device.

#include "ManagerJourneyFixture.h"

#include "support/TempFolder.h"

namespace journey
{
namespace
{
constexpr int a1 = 0, a3 = 2, c1 = 8;

class ManagerEditJourney : public ManagerJourneyFixture
{
protected:
    /** The slot at this place of the grid, filled or cleared. */
    ScrollableListCell* cell (int index) const { return manager().getGrid()->getCell (index); }
    juce::String shownAt (int index) const { return nameOf (cell (index)); }

    /** Every stored preset as text: name, blocks with their values, scene names. */
    juce::StringArray devicePresets() const
    {
        return onDevice (
            [] (SimDeviceState& d)
            {
                juce::StringArray all;
                const int current = d.getCurrentPreset();
                for (int p = 0; p < SimContent::numPresets; ++p)
                {
                    d.selectPreset (p);
                    const auto& buffer = d.getEditBuffer();
                    juce::String text = buffer.name.trim() + "|";
                    for (auto id : buffer.blockIds)
                    {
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
        return saveAndWait ([&] { return pressKeys ("ctrl+s"); }, [] { return true; }, "every changed slot is saved");
    }
};
} // namespace

TEST_F (ManagerEditJourney, CopyingARunExportingClearingAndDroppingBackLeavesTheDeviceAsItWasButTheCopies)
{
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
    ASSERT_TRUE (waitFor ([&] { return file.existsAsFile() && manager().getWorker() == nullptr; },
                          "A1 is exported to its file"));
    ASSERT_TRUE (pressKeys ("Delete"));
    ASSERT_TRUE (waitFor ([&] { return shownAt (a1) == "<EMPTY>"; }, "A1 shows empty"));
    // The window system hands the dropped file to the cell under the pointer.
    cell (a1)->filesDropped ({file.getFullPathName()}, 5, 5);
    ASSERT_TRUE (waitFor ([&] { return shownAt (a1) != "<EMPTY>"; }, "A1 shows the dropped preset"));
    ASSERT_TRUE (saveWithKeysAndWait());

    const auto after = devicePresets();
    ASSERT_EQ (after.size(), before.size());
    for (int p = 0; p < before.size(); ++p)
    {
        const bool copy = p >= c1 && p < c1 + 3;
        EXPECT_EQ (after[p], copy ? before[p - c1] : before[p]) << p;
    }
}
} // namespace journey
