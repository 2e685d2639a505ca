// The block grid: moving, swapping, cutting and pasting blocks with the mouse.

#include "journeys/JourneyFixture.h"

#include "editors/GridUnitContent.h"

namespace journey
{
namespace
{
class GridJourney : public Journey
{
protected:
    std::array<int, 4> slots() const
    {
        return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().blockIds; });
    }

    /** The grid's four effect slots as the user sees them (the block each cell draws). */
    std::array<int, 4> gridSlots() const
    {
        std::array<int, 4> out{};
        for (int column = 0; column < 4; ++column)
            out[static_cast<size_t> (column)] = grid().getBlockIdAtColumn (column);
        return out;
    }

    ::testing::AssertionResult deviceAndGridShow (const std::array<int, 4>& expected)
    {
        return waitFor ([&] { return slots() == expected && gridSlots() == expected; },
                        "the device and the grid hold " + juce::String (expected[0]) + " " +
                            juce::String (expected[1]) + " " + juce::String (expected[2]) + " " +
                            juce::String (expected[3]));
    }

    // Preset A1 as the device starts: AMP, CAB, a compressor, an empty slot.
    const std::array<int, 4> start{58, 62, 46, 0};
};
} // namespace

TEST_F (GridJourney, DraggingABlockOntoAnEmptySlotMovesIt)
{
    ASSERT_EQ (slots(), start);
    ASSERT_TRUE (dragTo (*gridCell (3), *gridCell (4)));
    EXPECT_TRUE (deviceAndGridShow ({58, 62, 0, 46}));
}

TEST_F (GridJourney, DraggingABlockOntoAnotherSwapsThem)
{
    ASSERT_TRUE (dragTo (*gridCell (1), *gridCell (2)));
    EXPECT_TRUE (deviceAndGridShow ({62, 58, 46, 0}));
}

TEST_F (GridJourney, CutAndPasteFromTheCellsMenuMovesABlock)
{
    ui.pickNextMenuItem ("Edit/Cut Block");
    ASSERT_TRUE (rightClick (*gridCell (3)));
    ASSERT_TRUE (deviceAndGridShow ({58, 62, 0, 0}));

    ASSERT_TRUE (waitUntilIdle());
    ui.pickNextMenuItem ("Edit/Paste Block");
    ASSERT_TRUE (rightClick (*gridCell (4)));
    EXPECT_TRUE (deviceAndGridShow ({58, 62, 0, 46}));
}
} // namespace journey
