// The block grid: moving, swapping, cutting and pasting blocks with the mouse.

#include "journeys/JourneyFixture.h"

#include "editors/grid/GridUnitContent.h"

namespace journey
{
namespace
{
// Slots are compared as four block ids in grid order, 0 for an empty one; gridCell counts from 1,
// so gridCell (3) is index 2.
class GridJourney : public Journey
{
protected:
    // Preset A1 as the device starts: AMP, CAB, a compressor, an empty slot.
    const std::array<int, 4> start{58, 62, 46, 0};
};
} // namespace

// Block 46 moves from index 2 to index 3 and leaves 0 behind; the first two slots keep their
// blocks.
TEST_F (GridJourney, DraggingABlockOntoAnEmptySlotMovesIt)
{
    ASSERT_EQ (deviceSlots(), start);
    ASSERT_TRUE (dragTo (*gridCell (3), *gridCell (4)));
    EXPECT_TRUE (deviceAndGridShow ({58, 62, 0, 46}));
}

// Only the two cells of the drag trade ids; 46 and the empty slot stay put.
TEST_F (GridJourney, DraggingABlockOntoAnotherSwapsThem)
{
    ASSERT_TRUE (dragTo (*gridCell (1), *gridCell (2)));
    EXPECT_TRUE (deviceAndGridShow ({62, 58, 46, 0}));
}

TEST_F (GridJourney, CutAndPasteFromTheCellsMenuMovesABlock)
{
    // The choice is set up before the right click, because that click opens the menu that uses it.
    ui.pickNextMenuItem ("Edit/Cut Block");
    ASSERT_TRUE (rightClick (*gridCell (3)));
    ASSERT_TRUE (deviceAndGridShow ({58, 62, 0, 0}));

    // The cut must settle before the paste starts.
    ASSERT_TRUE (waitUntilIdle());
    ui.pickNextMenuItem ("Edit/Paste Block");
    ASSERT_TRUE (rightClick (*gridCell (4)));
    EXPECT_TRUE (deviceAndGridShow ({58, 62, 0, 46}));
}
TEST_F (GridJourney, DoubleClickingACellBypassesItsBlockAndAgainEngagesIt)
{
    // Asks the device afresh at each call, so the waits below see the state change.
    const auto bypassed = [&] { return onDevice ([] (SimDeviceState& d) { return d.getBypassInScene (46, 0); }); };
    ASSERT_EQ (bypassed(), 0.0f);

    ASSERT_TRUE (doubleClick (*gridCell (3)));
    EXPECT_TRUE (waitFor ([&] { return bypassed() != 0.0f && grid().getBypassFlags()[2] != 0; },
                          "the device bypasses the compressor and the grid shows it"))
        << "grid " << grid().getBypassFlags()[2];

    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (doubleClick (*gridCell (3)));
    EXPECT_TRUE (waitFor ([&] { return bypassed() == 0.0f && grid().getBypassFlags()[2] == 0; },
                          "the device engages the compressor again and the grid shows it"));
}

TEST_F (GridJourney, DeleteEmptiesTheSelectedSlot)
{
    // Delete acts on the selection, so the click comes first.
    ASSERT_TRUE (clickGridCell (3));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (pressKeys ("Delete"));
    EXPECT_TRUE (deviceAndGridShow ({58, 62, 0, 0}));
}
} // namespace journey
