/*
 * Works out where the block grid's cells stand and which lines join them. The routing position
 * selects a geometry and decides which cell holds no FX slot; through that mapping the slots'
 * parallel flags become cell flags, which drive both the stacking and the vertical joins. Nothing
 * is kept between calls but the two constant geometries, so the caller must pass geometry, flags
 * and bounds that belong to the same routing position.
 */
#include "GridLayout.h"

const GridGeometry& GridGeometry::withoutRouting()
{
    static const GridGeometry geometry;
    return geometry;
}

// The tighter set makes room for five cells: the pitch is 77 + 16 = 93, the last cell starts at 44
// + 4 * 93 = 416 and ends at 493, and its stub of 8 reaches 501, just short of Output at 502.
const GridGeometry& GridGeometry::withRouting()
{
    static const GridGeometry geometry = []
    {
        GridGeometry g;
        g.gap = 16;
        g.parallelShift = 46;
        g.stub = 8;
        g.firstCellX = 44;
        g.inputPosition = {6, 200};
        g.outputPosition = {502, 200};
        return g;
    }();
    return geometry;
}

const GridGeometry& GridGeometry::forRoutingPosition (int routingPosition)
{
    return routingPosition != 0 ? withRouting() : withoutRouting();
}

namespace GridLayout
{
int routingIndex (int routingPosition) noexcept
{
    return routingPosition >= 1 && routingPosition <= numCells ? routingPosition - 1 : -1;
}

std::array<int, numCells> slotsOfCells (int routingPosition) noexcept
{
    std::array<int, numCells> slots{};
    const int routing = routingIndex (routingPosition);
    int next = 0;
    // The slot number advances only when a slot is handed out: position 3 gives {0, 1, -1, 2, 3},
    // position 0 gives {0, 1, 2, 3, -1}.
    for (int i = 0; i < numCells; ++i)
        slots[(size_t)i] = (i == routing || next >= numSlots) ? -1 : next++;
    return slots;
}

std::array<bool, numCells> cellFlags (int routingPosition, const std::array<juce::int32, numSlots>& parallel) noexcept
{
    std::array<bool, numCells> flags{};
    const auto slots = slotsOfCells (routingPosition);
    // Starts at 1 because cell 0 has no cell before it to be stacked under.
    for (int i = 1; i < numCells; ++i)
    {
        const auto slot = slots[(size_t)i];
        flags[(size_t)i] = slot >= 0 && parallel[(size_t)slot] != 0;
    }
    return flags;
}

std::array<juce::Point<int>, numCells> layoutCells (const GridGeometry& geometry, bool full,
                                                    const std::array<bool, numCells>& flags)
{
    std::array<juce::Point<int>, numCells> cells;
    for (int i = 0; i < numCells; ++i)
        cells[(size_t)i] = {geometry.firstCellX + i * geometry.pitch(), geometry.rowY};
    if (full)
        return cells;

    // The passes must run left to right, as each builds on the places left by the one before. With
    // the default geometry and only flag 1 set, cell 0 goes from (90, 168) to (138, 117), cell 1
    // to (138, 219) and cell 2 to x 235.
    for (int j = 1; j < numCells; ++j)
    {
        if (!flags[(size_t)j])
            continue;
        for (int i = 0; i < j; ++i)
            cells[(size_t)i].x += geometry.parallelShift;
        cells[(size_t)j].x = cells[(size_t)(j - 1)].x;
        // Raises the whole stack above j and stops after its unflagged top cell: with flags 1 and
        // 2 set, the three cells end at y 66, 168 and 270.
        for (int k = j - 1; k >= 0; --k)
        {
            cells[(size_t)k].y -= geometry.parallelRise;
            if (!flags[(size_t)k])
                break;
        }
        cells[(size_t)j].y = cells[(size_t)(j - 1)].y + geometry.stackDistance();
        for (int i = j + 1; i < numCells; ++i)
            cells[(size_t)i].x = cells[(size_t)j].x + (i - j) * geometry.pitch();
    }
    return cells;
}

std::vector<juce::Rectangle<int>> signalLines (const GridGeometry& geometry,
                                               const std::array<juce::Rectangle<int>, numCells>& cellBounds,
                                               const std::array<bool, numCells>& visible,
                                               const std::array<bool, numCells>& flags, juce::Rectangle<int> input,
                                               juce::Rectangle<int> output, int gridWidth)
{
    std::vector<juce::Rectangle<int>> lines;
    const int s = geometry.stub;
    const int join = geometry.stackDistance();
    int left = gridWidth, right = 0;

    for (int i = 0; i < numCells; ++i)
    {
        if (!visible[(size_t)i])
            continue;
        const auto& b = cellBounds[(size_t)i];
        const int cy = b.getY() + b.getHeight() / 2 - 1;
        const bool stacked = flags[(size_t)i];

        lines.emplace_back (b.getX() - s, cy, s, 2);
        left = juce::jmin (left, b.getX() - s);
        if (stacked)
        {
            // The join rises by one stack distance to the line of the cell above: a default cell
            // at y 219 has cy 265, and 265 - 102 = 163 is the cy of the cell at y 117.
            lines.emplace_back (b.getX() - s - 1, cy - join, 2, join + 2);
            left = juce::jmin (left, b.getX() - s - 1);
        }
        lines.emplace_back (b.getRight(), cy, s, 2);
        right = juce::jmax (right, b.getRight());
        if (stacked)
        {
            lines.emplace_back (b.getRight() + s - 1, cy - join, 2, join + 2);
            right = juce::jmax (right, b.getRight() + s - 1);
        }
    }

    if (!input.isEmpty())
    {
        const int x = input.getRight() - 2;
        lines.emplace_back (x, input.getY() + input.getHeight() / 2 - 1, left - x + 1, 2);
    }
    // An unstacked cell's stub is not counted in right, so this line may run over it. The clamp
    // gives width 0 when right lies past Output.
    if (!output.isEmpty())
        lines.emplace_back (right, output.getY() + output.getHeight() / 2 - 1, juce::jmax (0, output.getX() - right),
                            2);
    return lines;
}
} // namespace GridLayout
