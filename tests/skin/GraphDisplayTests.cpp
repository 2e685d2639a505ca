/*
 * Checks the graph component's stored curves, its cursor label and what it paints as lines, bars
 * or joined curves. Tests feed values through setCurve(), then read the stored curve back or paint
 * to an image and measure the columns and rows that carry ink. Marker coordinates are worked out
 * while painting, so a test has to paint before it reads markerX or markerY. Repaint counts are
 * taken from the moment a counter is installed.
 */
#include "skin/widgets/ORBGraphDisplay.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PaintHelpers;

namespace
{
// Returns n equal values, so the curve is a flat line and its height can be told from the one
// value.
std::vector<float> ramp (int n, float value = 0.5f) { return std::vector<float> (static_cast<size_t> (n), value); }

class GraphTest : public ::testing::Test
{
protected:
    // The expected pixel numbers below rest on this size: a value of 0.5 lies at y = 115, and the
    // full width is 656.
    GraphTest() { graph.setBounds (0, 0, 656, 230); }

    // Fixes the thickness at 1. The default drawCount of -1 draws all the values.
    void setCurve (int index, const std::vector<float>& values, juce::uint32 colour = 0xFFFFFFFF, int drawCount = -1)
    {
        graph.setCurveData (index, values.data(), static_cast<int> (values.size()), colour, 1.0f, drawCount);
    }

    ORBGraphDisplay graph;
};

// Setting curve 5 after curve 1 fills in 2 to 4 with defaults: visible, without values or a
// marker. Curve 5 has no data either, yet its colour and draw count are stored.
TEST_F (GraphTest, NamingACurveCreatesTheOnesBefore)
{
    setCurve (1, ramp (3));
    graph.setCurveData (5, nullptr, 0, 0xFF102030, 2.0f, 7);
    ASSERT_EQ (graph.getNumCurves(), 6);
    for (int i = 2; i <= 4; ++i)
    {
        const auto* c = graph.getCurve (i);
        EXPECT_EQ (c->count, 0);
        EXPECT_TRUE (c->visible);
        EXPECT_EQ (c->colour, 0xFFF5F5F5u);
        EXPECT_FLOAT_EQ (c->thickness, 1.0f);
        EXPECT_EQ (c->drawCount, 0);
        EXPECT_EQ (c->markerIndex, -1);
    }
    EXPECT_EQ (graph.getCurve (5)->colour, 0xFF102030u);
    EXPECT_EQ (graph.getCurve (5)->drawCount, 7);
}

// Covers the different meanings of the data arguments. Values are copied and non-finite ones
// become 0; a count of -1 keeps the values and changes only the style; a null pointer empties the
// curve even with a count of 5. Each of these repaints once, while a negative index changes
// nothing and does not repaint.
TEST_F (GraphTest, CurveDataIsCopiedCleanedAndEmptied)
{
    auto& repaints = RepaintCounter::install (graph);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values{0.25f, std::nanf (""), inf, -inf, 1.0f};
    setCurve (0, values);
    values[0] = 0.9f; // the caller may reuse its buffer at once
    EXPECT_EQ (graph.getCurve (0)->values, (std::vector<float>{0.25f, 0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ (repaints.count, 1);

    graph.setCurveData (0, values.data(), -1, 0xFF000001, 3.0f, 2); // keeps the values
    EXPECT_EQ (graph.getCurve (0)->count, 5);
    EXPECT_EQ (graph.getCurve (0)->colour, 0xFF000001u);

    graph.setCurveData (0, nullptr, 5, 0xFF000002, 4.0f, 1);
    EXPECT_EQ (graph.getCurve (0)->count, 0);
    EXPECT_TRUE (graph.getCurve (0)->values.empty());
    EXPECT_EQ (graph.getCurve (0)->colour, 0xFF000002u);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->thickness, 4.0f);
    EXPECT_EQ (repaints.count, 3);

    graph.setCurveData (-1, values.data(), 5, 0, 1.0f, 0);
    EXPECT_EQ (graph.getNumCurves(), 1);
    EXPECT_EQ (repaints.count, 3);
}

TEST_F (GraphTest, RepaintRulesOfTheMarkerAndVisibility)
{
    setCurve (0, ramp (100));
    auto& repaints = RepaintCounter::install (graph);
    // Setting the same index twice repaints once, and showing the marker only sets its flag. The
    // two visibility calls add a repaint each, although the first changes nothing and the second
    // names no curve, which makes three.
    graph.setMarkerIndex (0, 3);
    graph.setMarkerIndex (0, 3);
    EXPECT_EQ (repaints.count, 1);
    graph.setMarkerVisible (0, true);
    EXPECT_EQ (repaints.count, 1);
    EXPECT_TRUE (graph.getCurve (0)->markerShown);
    graph.setCurveVisible (0, true);
    graph.setCurveVisible (-1, false);
    EXPECT_EQ (repaints.count, 3);
}

// x is a fraction of the graph's width, not a pixel, and expected is the index of the value
// picked.
struct MarkerCase
{
    const char* name;
    int count;
    float x;
    int expected;
};

void PrintTo (const MarkerCase& c, std::ostream* os) { *os << c.name; }

class MarkerPositionTest : public GraphTest, public ::testing::WithParamInterface<MarkerCase>
{
};

TEST_P (MarkerPositionTest, PicksTheClosestValue)
{
    setCurve (0, ramp (GetParam().count));
    graph.setMarkerPosition (0, GetParam().x);
    EXPECT_EQ (graph.getCurve (0)->markerIndex, GetParam().expected);
}

// Positions outside 0 to 1 are held at the first or last value, so 7.0 picks index 99. Not a
// number picks 0, and a curve without values gives -1, meaning no marker.
INSTANTIATE_TEST_SUITE_P (Table, MarkerPositionTest,
                          ::testing::Values (MarkerCase{"end", 100, 1.0f, 99}, MarkerCase{"middle", 100, 0.5f, 50},
                                             MarkerCase{"belowZero", 100, -3.0f, 0},
                                             MarkerCase{"aboveOne", 100, 7.0f, 99}, MarkerCase{"empty", 0, 0.5f, -1},
                                             MarkerCase{"notANumber", 100, std::nanf (""), 0}));

struct CursorCase
{
    const char* name;
    float low, high;
    int width, x;
    juce::String expected;
};

void PrintTo (const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorLabelTest : public GraphTest, public ::testing::WithParamInterface<CursorCase>
{
};

// The value runs logarithmically between the bounds: halfway from 20 to 20000 is 20 * sqrt(1000),
// about 632, and not the 10010 of a linear scale.
TEST_P (CursorLabelTest, LogarithmicValue)
{
    const auto& c = GetParam();
    graph.setSize (c.width, 230);
    graph.cursorLow = c.low;
    graph.cursorHigh = c.high;
    graph.cursorUnits = "Hz";
    graph.cursorX = c.x;
    EXPECT_EQ (graph.getCursorLabel(), c.expected);

    // Painting shows the line in every case, the label only with a value.
    graph.cursorShown = true;
    graph.cursorColour = 0xFFFFFFFF;
    graph.cursorFont = juce::Font (14.0f);
    // A graph of zero width has no pixels to look at, so only its label text is checked.
    if (c.width > 0)
    {
        // The label sits at the top-left corner, the line wherever the cursor is.
        const auto image = paintToImage (graph);
        if (c.x >= 0)
        {
            // The strip is three pixels wide around the cursor and starts no further left than 0.
            // With the cursor at 656 it starts at 655, the last column of the image.
            EXPECT_GT (maxAlpha (image, {juce::jmax (0, c.x - 1), 100, 3, 30}), 0);
        }
        EXPECT_EQ (maxAlpha (image, {5, 0, 60, 15}) > 0, c.expected.isNotEmpty());
    }
}

const auto intMax = juce::String (std::numeric_limits<int>::max()) + " Hz";

// A logarithm needs bounds above zero, so 0 and -20 give no label, and neither does a zero width.
// Before the first move cursorX is -1, which reads as the left end. A value too large for an int
// is held at the largest int.
INSTANTIATE_TEST_SUITE_P (Table, CursorLabelTest,
                          ::testing::Values (CursorCase{"middle", 20, 20000, 656, 328, "632 Hz"},
                                             CursorCase{"left", 20, 20000, 656, 0, "20 Hz"},
                                             CursorCase{"right", 20, 20000, 656, 656, "20000 Hz"},
                                             CursorCase{"beforeTheFirstMove", 20, 20000, 656, -1, "20 Hz"},
                                             CursorCase{"lowBoundZero", 0, 20000, 656, 328, ""},
                                             CursorCase{"negativeBound", -20, 20000, 656, 328, ""},
                                             CursorCase{"noWidth", 20, 20000, 0, 0, ""},
                                             CursorCase{"beyondTheIntRange", 1, 3.0e38f, 656, 656, intMax}));

TEST_F (GraphTest, MouseMoveMovesTheCursor)
{
    EXPECT_EQ (graph.cursorX, -1);
    auto& repaints = RepaintCounter::install (graph);
    const auto at = [this] (float x)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {x, 5.0f}, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &graph, &graph, juce::Time(), {x, 5.0f}, juce::Time(), 0, false);
    };
    graph.mouseMove (at (100.0f));
    // The second event has the same x, so nothing changes and no further repaint is asked for.
    graph.mouseMove (at (100.0f));
    EXPECT_EQ (graph.cursorX, 100);
    EXPECT_EQ (repaints.count, 1);
}

//==============================================================================
TEST_F (GraphTest, LineCurveSpacingCountsAllValues)
{
    // Only 50 of 100 values are drawn, but the spacing still counts all of them: the last one
    // drawn has index 49 and lies at 49/99 of the width, about 325. Spacing by the drawn count
    // would stretch the line to the right edge.
    setCurve (0, ramp (100), 0xFFFFFFFF, 50);
    const auto ink = inkColumns (paintToImage (graph));
    EXPECT_EQ (ink.getStart(), 0);
    EXPECT_NEAR (ink.getEnd(), 656.0 * 49.0 / 99.0, 1.5);

    setCurve (0, ramp (100), 0xFFFFFFFF, -1);
    EXPECT_EQ (inkColumns (paintToImage (graph)).getEnd(), 656);
}

// One value has no second point to draw a line to. Its marker is centred on x = 0, so the left
// half is cut off and the ink ends at column 4.
TEST_F (GraphTest, SingleValueDrawsOnlyItsMarker)
{
    setCurve (0, {0.5f});
    EXPECT_EQ (inkColumns (paintToImage (graph)).getLength(), 0);

    graph.markerColour = 0xFFFF0000;
    graph.setMarkerIndex (0, 0);
    graph.setMarkerVisible (0, true);
    const auto image = paintToImage (graph);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->markerX, 0.0f);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->markerY, 115.0f);
    EXPECT_GT (image.getPixelAt (2, 115).getRed(), 100); // the outline right of the centre
    EXPECT_EQ (inkColumns (image).getEnd(), 4);
}

// The marker's y shows where a value lands: 1 is the top and 0 the bottom. Unclamped, 2.0 gives
// 230 - 2 * 230 = -230. When centred, zero lies at 115, and -1 goes down to 230.
TEST_F (GraphTest, ValuesMapUpwardAndClampToTheArea)
{
    setCurve (0, {1.0f, 1.0f, 0.0f, 0.0f});
    graph.setMarkerIndex (0, 0);
    graph.setMarkerVisible (0, true);
    paintToImage (graph);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->markerY, 0.0f);

    setCurve (0, {2.0f, 2.0f});
    paintToImage (graph);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->markerY, 0.0f); // clamped

    graph.clampToArea = false;
    paintToImage (graph);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->markerY, -230.0f);

    graph.centred = true;
    setCurve (0, {-1.0f, 0.0f});
    paintToImage (graph);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->markerY, 230.0f);
}

TEST_F (GraphTest, BarsWithGapEndOneBeforeTheRightEdge)
{
    graph.barMode = true;
    graph.joined = true; // bar mode wins
    setCurve (0, ramp (20, 1.0f));
    const auto image = paintToImage (graph);
    EXPECT_EQ (inkColumns (image), juce::Range<int> (1, 655));
    // A gap of one pixel between bars: (656 - 2 - 19) / 20 wide, one apart.
    // Bars 31.75 wide, one pixel apart: the first covers x 1 to 32.75, the next starts at 33.75.
    EXPECT_EQ (image.getPixelAt (20, 200).getAlpha(), 255);
    EXPECT_LT (image.getPixelAt (33, 200).getAlpha(), 128);
    EXPECT_EQ (image.getPixelAt (40, 200).getAlpha(), 255);

    graph.barGap = 0;
    // Without a gap each bar is 654 / 20 = 32.7 wide, so edges fall inside pixels. Two halves
    // drawn over each other give 1 - 0.5 * 0.5 = 0.75, about 191 of 255, hence the limit of 190.
    const auto touching = paintToImage (graph);
    // Where two bars share a pixel their edges add up to at least three quarters.
    EXPECT_EQ (countPixels (touching, {1, 200, 654, 1}, [] (juce::Colour c) { return c.getAlpha() >= 190; }), 654);
}

// A value of 0.5 makes a bar 115 high in both modes: standing on the bottom it covers rows 115 to
// 230, and centred it reaches 57.5 to either side of the middle.
TEST_F (GraphTest, BarsStandOnTheBottomOrAroundTheMiddle)
{
    graph.barMode = true;
    setCurve (0, ramp (4, 0.5f));
    auto rows = inkRows (paintToImage (graph));
    EXPECT_EQ (rows, juce::Range<int> (115, 230));

    graph.centred = true;
    rows = inkRows (paintToImage (graph), 128);
    // From 115 - 57.5 down to 115 + 57.5: the half-covered edge rows may go either way.
    EXPECT_NEAR (rows.getStart(), 57.5, 0.6);
    EXPECT_NEAR (rows.getEnd(), 172.5, 0.6);
}

// A hundred bars need 99 pixels for the gaps alone, so 50 - 2 - 99 leaves a negative width and no
// bar is drawn. The marker line still appears, even with an index beyond the last value.
TEST_F (GraphTest, TooNarrowForItsBarsDrawsNone)
{
    graph.barMode = true;
    graph.setSize (50, 230);
    setCurve (0, ramp (100, 1.0f));
    EXPECT_EQ (inkColumns (paintToImage (graph)).getLength(), 0);

    graph.markerColour = 0xFFFFFFFF;
    graph.setMarkerIndex (0, 1000);
    graph.setMarkerVisible (0, true);
    EXPECT_EQ (inkColumns (paintToImage (graph)).getStart(), 0); // the marker line at x = 0
}

// The curves are laid out as one run of 10 + 20 = 30 values with 29 steps between them. Curve 0
// ends at step 9 and curve 1 begins at step 10, so its first marker is not at the left edge.
TEST_F (GraphTest, JoinedCurvesShareOneSpacing)
{
    graph.joined = true;
    setCurve (0, ramp (10), 0xFFFF0000);
    setCurve (1, ramp (20), 0xFF00FF00);
    graph.setMarkerIndex (1, 0);
    graph.setMarkerVisible (1, true);
    graph.setMarkerIndex (0, 9);
    graph.setMarkerVisible (0, true);
    const auto image = paintToImage (graph);

    const float step = 656.0f / 29.0f;
    EXPECT_NEAR (graph.getCurve (0)->markerX, 9.0f * step, 1e-3);
    EXPECT_NEAR (graph.getCurve (1)->markerX, 10.0f * step, 1e-3);
    // The segment between the curves is drawn, in the colour of the last curve.
    const int between = static_cast<int> (9.5f * step);
    EXPECT_EQ (image.getPixelAt (between, 115).getGreen(), 255);
    EXPECT_EQ (image.getPixelAt (between, 115).getRed(), 0);
    EXPECT_EQ (inkColumns (image).getEnd(), 656 + 0);
}

// With one value in all there are no steps to divide the width by, and the marker must still land
// at 0. Hiding the curve hides its marker as well, which leaves the image empty.
TEST_F (GraphTest, JoinedSingleValueHasNoSegment)
{
    graph.joined = true;
    setCurve (0, {0.5f});
    setCurve (1, {});
    graph.setMarkerIndex (0, 0);
    graph.setMarkerVisible (0, true);
    graph.markerColour = 0xFFFFFFFF;
    const auto image = paintToImage (graph);
    EXPECT_FLOAT_EQ (graph.getCurve (0)->markerX, 0.0f);
    EXPECT_EQ (inkColumns (image).getEnd(), 4);

    graph.setCurveVisible (0, false);
    EXPECT_EQ (inkColumns (paintToImage (graph)).getLength(), 0);
}
} // namespace
