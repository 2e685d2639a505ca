#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The fixed geometry of the block grid: one set for four cells, a tighter one for five
    when the routing cell is shown. */
struct GridGeometry
{
    int stackSpacing = 8;
    int gap = 20;
    int parallelRise = 51;
    int parallelShift = 48;
    int stub = 10;
    int firstCellX = 90;
    int rowY = 168;
    int cellWidth = 77;
    int cellHeight = 94;
    juce::Point<int> inputPosition{46, 200};
    juce::Point<int> outputPosition{468, 200};

    int pitch() const noexcept { return cellWidth + gap; }
    /** How far a stacked cell lies below the one above it. */
    int stackDistance() const noexcept { return cellHeight + stackSpacing; }

    static const GridGeometry& withoutRouting();
    static const GridGeometry& withRouting();
    static const GridGeometry& forRoutingPosition (int routingPosition);
};

/** Where the grid's cells go and the signal lines between them, as plain arithmetic over
    the routing position and the slots' parallel flags, so it is tested without a window. */
namespace GridLayout
{
constexpr int numCells = 5;
constexpr int numSlots = 4;
constexpr juce::uint32 lineColour = 0xFF999999;

/** The routing cell's index among the five cells (position 1 to 5), or -1 without one. */
int routingIndex (int routingPosition) noexcept;

/** The FX slot each cell holds (-1 for the routing cell, and for cell 4 without one). */
std::array<int, numCells> slotsOfCells (int routingPosition) noexcept;

/** The parallel flag of each cell: that of the slot it holds; the routing cell's and cell
    0's are never set. */
std::array<bool, numCells> cellFlags (int routingPosition, const std::array<juce::int32, numSlots>& parallel) noexcept;

/** The cells' top-left corners. With `full` every cell keeps its base place in the row;
    otherwise a cell whose flag is set is stacked below the cell before it, which moves up
    with its stack while the cells before move right. */
std::array<juce::Point<int>, numCells> layoutCells (const GridGeometry& geometry, bool full,
                                                    const std::array<bool, numCells>& flags);

/** The signal lines, each a rectangle 2 pixels thick: the stubs beside every visible cell,
    the vertical joins of stacked cells, and the lines from Input and to Output (left out
    for a button that is missing, given as an empty rectangle). */
std::vector<juce::Rectangle<int>> signalLines (const GridGeometry& geometry,
                                               const std::array<juce::Rectangle<int>, numCells>& cellBounds,
                                               const std::array<bool, numCells>& visible,
                                               const std::array<bool, numCells>& flags, juce::Rectangle<int> input,
                                               juce::Rectangle<int> output, int gridWidth);
} // namespace GridLayout
