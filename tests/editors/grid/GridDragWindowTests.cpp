// The block grid in a window on the desktop: a cell dragged with the real mouse (xdotool)
// onto another cell swaps their blocks on the simulated device.

#include "GridOnDeviceFixture.h"
#include "support/windows/WindowTestSupport.h"

using namespace devicetest;

namespace
{
juce::Point<int> middleOf (const juce::Component& c) { return c.localPointToGlobal (c.getLocalBounds().getCentre()); }

/** A window that runs the grid's drags, as the main content does. */
struct GridHost : juce::Component, juce::DragAndDropContainer
{
    explicit GridHost (GridUnitContent& grid)
    {
        grid.setTopLeftPosition (0, 0);
        addAndMakeVisible (grid);
        setSize (grid.getWidth(), grid.getHeight());
        addToDesktop (0);
        setTopLeftPosition (40, 40);
        setVisible (true);
        toFront (true);
    }
    ~GridHost() override { removeFromDesktop(); }
};

class GridDragWindow : public GridOnDevice
{
protected:
    void SetUp() override
    {
        prepareBareXDisplay();
        GridOnDevice::SetUp();
    }

    void TearDown() override
    {
        runXdotool ({"mouseup", "1"});
        GridOnDevice::TearDown();
    }
};
} // namespace

TEST_F (GridDragWindow, DraggingACellOntoAnotherSwapsTheirBlocksOnTheDevice)
{
    GridHost host (*grid);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.isShowing() && host.getPeer() != nullptr; }));

    const auto from = middleOf (*grid->getCell (0));
    const auto to = middleOf (*grid->getCell (2));
    ASSERT_TRUE (runXdotool (pointerTo (from)));
    ASSERT_TRUE (runXdotool ({"mousedown", "1"}));
    for (int step = 1; step <= 8; ++step)
        ASSERT_TRUE (runXdotool (pointerTo (from + (to - from) * step / 8)));
    ASSERT_TRUE (runXdotool (pointerTo (to + juce::Point<int> (2, 2))));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));

    auto& job = manager.getJob (DeviceJob::blockMove);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return job.isRunning(); }));
    EXPECT_EQ (job.argument, (2 << 8) | (0 << 4));
    ASSERT_TRUE (runTransfer (DeviceJob::blockMove));

    const auto after = slotsOnDevice();
    const std::array<int, 4> swapped{ids[2], ids[1], ids[0], ids[3]};
    EXPECT_EQ (after, swapped);
}
