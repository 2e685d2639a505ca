// The block grid's geometry: where the cells go for each routing position and set of
// parallel slots, and the signal lines of a stacked pair.

#include "editors/grid/GridLayout.h"

#include <gtest/gtest.h>

namespace
{
using Flags = std::array<juce::int32, GridLayout::numSlots>;
using Points = std::array<juce::Point<int>, GridLayout::numCells>;

// The routing position is used twice: it picks the geometry set and shifts the slot flags to their
// cells. The false asks for the normal layout, in which parallel slots stack.
Points layout (int routingPosition, Flags parallel)
{
    return GridLayout::layoutCells (GridGeometry::forRoutingPosition (routingPosition), false,
                                    GridLayout::cellFlags (routingPosition, parallel));
}
} // namespace

TEST (GridLayout, CellsSitInTheRowOfTheirGeometrySet)
{
    const auto plain = layout (0, {});
    const int xs[] = {90, 187, 284, 381};
    // Only four cells are checked, since without routing the fifth has no slot.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (plain[(size_t)i].x, xs[i]) << i;
        EXPECT_EQ (plain[(size_t)i].y, 168) << i;
    }
    EXPECT_EQ (GridGeometry::withoutRouting().inputPosition, juce::Point<int> (46, 200));
    EXPECT_EQ (GridGeometry::withoutRouting().outputPosition, juce::Point<int> (468, 200));

    const auto routed = layout (3, {});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (routed[(size_t)i], juce::Point<int> (44 + 93 * i, 168)) << i;
    EXPECT_EQ (GridGeometry::withRouting().inputPosition, juce::Point<int> (6, 200));
    EXPECT_EQ (GridGeometry::withRouting().outputPosition, juce::Point<int> (502, 200));
}

TEST (GridLayout, TheRoutingCellTakesItsPlaceAndTheSlotsFlowAroundIt)
{
    // The index is the cell and the value its slot. A -1 marks the routing cell or, without
    // routing, the unused fifth cell.
    const std::array<int, 5> none{0, 1, 2, 3, -1};
    const std::array<int, 5> third{0, 1, -1, 2, 3};
    const std::array<int, 5> first{-1, 0, 1, 2, 3};
    EXPECT_EQ (GridLayout::slotsOfCells (0), none);
    EXPECT_EQ (GridLayout::slotsOfCells (3), third);
    EXPECT_EQ (GridLayout::slotsOfCells (1), first);
    EXPECT_EQ (GridLayout::slotsOfCells (6), none); // out of range: no routing cell
    EXPECT_EQ (GridLayout::routingIndex (3), 2);
    EXPECT_EQ (GridLayout::routingIndex (0), -1);

    // The routing cell never stacks; the slot after it stacks below it only by its own flag.
    const auto flags = GridLayout::cellFlags (3, {0, 0, 1, 0});
    // With routing in cell 2, slot 2 moves on to cell 3 and takes its flag along.
    const std::array<bool, 5> expected{false, false, false, true, false};
    EXPECT_EQ (flags, expected);
}

TEST (GridLayout, ParallelSlotsStackBelowTheCellBefore)
{
    struct Case
    {
        const char* name;
        Flags parallel;
        std::array<juce::Point<int>, 4> cells;
    };
    // Each stacked slot saves a column, and the row starts 48 pixels further right to stay
    // centred: 90 becomes 138 with one, 186 with two. The next column is still 97 further on.
    // Stacked cells lie 102 apart around y 168, so a pair sits at 117 and 219, and three at 66,
    // 168 and 270.
    const Case cases[] = {
        {"slot 1 parallel", {0, 1, 0, 0}, {{{138, 117}, {138, 219}, {235, 168}, {332, 168}}}},
        {"slots 1 and 2 parallel", {0, 1, 1, 0}, {{{186, 66}, {186, 168}, {186, 270}, {283, 168}}}},
        {"slot 0's flag is never used", {1, 0, 0, 0}, {{{90, 168}, {187, 168}, {284, 168}, {381, 168}}}},
        {"two pairs", {0, 1, 0, 1}, {{{186, 117}, {186, 219}, {283, 117}, {283, 219}}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto cells = layout (0, c.parallel);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (cells[i], c.cells[i]) << i;
    }

    // The full layout ignores the flags.
    const auto full =
        GridLayout::layoutCells (GridGeometry::withoutRouting(), true, GridLayout::cellFlags (0, {0, 1, 1, 0}));
    // Slots 1 and 2 are flagged, yet cell 2 keeps its plain place instead of going to x 186.
    EXPECT_EQ (full[2], juce::Point<int> (284, 168));
}

TEST (GridLayout, ConnectorLinesJoinAStackedPairToTheButtons)
{
    const auto& g = GridGeometry::withoutRouting();
    const auto flags = GridLayout::cellFlags (0, {0, 1, 0, 0});
    const auto cells = GridLayout::layoutCells (g, false, flags);
    std::array<juce::Rectangle<int>, 5> bounds;
    for (size_t i = 0; i < 5; ++i)
        bounds[i] = {cells[i].x, cells[i].y, g.cellWidth, g.cellHeight};
    // The fifth cell is hidden and must add no lines, although it has bounds.
    const std::array<bool, 5> visible{true, true, true, true, false};
    const juce::Rectangle<int> input (46, 200, 30, 30), output (468, 200, 30, 30);

    const auto lines = GridLayout::signalLines (g, bounds, visible, flags, input, output, 535);

    // Each cell has a stub 10 wide on either side, 46 below its top: cell 0 spans x 138 to 215, so
    // its stubs start at 128 and 215. The stacked cell adds two uprights, from y 163 to 267, which
    // join its stubs to those of the cell above. The Input line ends at x 128, on the left
    // upright, and the Output line runs from the last cell's right edge, 409, to the button at
    // 468.
    const std::vector<juce::Rectangle<int>> expected{
        {128, 163, 10, 2}, {215, 163, 10, 2},                                         // cell 0 (x 138, y 117)
        {128, 265, 10, 2}, {127, 163, 2, 104}, {215, 265, 10, 2}, {224, 163, 2, 104}, // cell 1, stacked
        {225, 214, 10, 2}, {312, 214, 10, 2},                                         // cell 2
        {322, 214, 10, 2}, {409, 214, 10, 2},                                         // cell 3
        {74, 214, 54, 2},                                                             // Input to the leftmost stub
        {409, 214, 59, 2},                                                            // to Output
    };
    // Vectors compare element by element, so the order of the lines counts too.
    EXPECT_EQ (lines, expected);

    // A missing button leaves its line out.
    EXPECT_EQ (GridLayout::signalLines (g, bounds, visible, flags, {}, {}, 535).size(), expected.size() - 2);
}
