// The parameter graph: its skin record, the curves it hands to the display (colours,
// oscilloscope counts, markers), the per-index state the editors pace requests with, and
// the box with its dividers.

#include "controls/ControlTestSupport.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "platform/Clock.h"
#include "skin/widgets/ORBGraphDisplay.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ControlTest;

namespace
{
// The element that widget() returns lives only until the readGraphProps call ends, so every check
// on the returned record is made after its XML is gone.
GraphProps readGraph (const TestSkin& skin, const juce::String& xml)
{
    GraphProps props;
    readGraphProps (&skin.skin, widget (xml).get(), props);
    return props;
}

// Takes ownership of the control the factory returns, so each test's graph is freed at the end of
// its scope.
std::unique_ptr<V3GraphCtrl> buildGraph (const GraphProps& props)
{
    return std::unique_ptr<V3GraphCtrl> (createV3GraphCtrl (props));
}

// All points have the same value, so a test that uses them depends on the count and the look of
// the curve, not on its shape.
std::vector<float> flat (int n) { return std::vector<float> (static_cast<size_t> (n), 0.5f); }

// A line drawn across a pixel boundary lights the rows on both sides of it.
int greenAround (const juce::Image& image, int x, int y)
{
    // Takes the brighter of the row above y and row y itself, so a caller can give the boundary
    // coordinate without knowing which row got more of the line.
    return juce::jmax (image.getPixelAt (x, y - 1).getGreen(), image.getPixelAt (x, y).getGreen());
}

// Google Test builds a new fixture for each test, so nothing read from one skin carries over to
// the next test.
class GraphTest : public ::testing::Test
{
protected:
    TestSkin skin;
};

TEST_F (GraphTest, LineColourAndThicknessOverrides)
{
    struct Case
    {
        const char* attributes;
        // Element i belongs to curve i, while the attribute names count from 1: graphLineColor3
        // fills element 2. A zero means that the skin gave no override.
        std::array<juce::uint32, 4> colours;
        std::array<float, 4> thicknesses;
    };
    // The two attributes differ in precedence. A numbered colour replaces the general one for its
    // own curve, so row one has red at element 1 only. A general thickness holds for all four
    // curves even when a numbered one is present, so the 7 in row three has no effect. Without a
    // general one, the numbered values land in their own places.
    const Case cases[] = {
        {R"(graphLineColor="ff00ffff" graphLineColor2="ffff0000")",
         {0xFF00FFFF, 0xFFFF0000, 0xFF00FFFF, 0xFF00FFFF},
         {0, 0, 0, 0}},
        {R"(graphLineColor3="orbYellow")", {0, 0, 0xFFFFBC00, 0}, {0, 0, 0, 0}},
        {R"(graphLineThickness="2.5" graphLineThickness2="7")", {0, 0, 0, 0}, {2.5f, 2.5f, 2.5f, 2.5f}},
        {R"(graphLineThickness1="1" graphLineThickness4="3")", {0, 0, 0, 0}, {1, 0, 0, 3}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        const auto props =
            readGraph (skin, juce::String ("<Widget name=\"g\" bounds=\"0,0,200,100\"><GraphProperties ") +
                                 c.attributes + "/></Widget>");
        EXPECT_EQ (props.lineColours, c.colours);
        EXPECT_EQ (props.lineThicknesses, c.thicknesses);

        // Curves 0 to 3 take their own look; the display copies it with the points.
        auto graph = buildGraph (props);
        const auto points = flat (8);
        for (int i = 0; i < 4; ++i)
        {
            graph->setCurveData (i, points.data(), 8);
            const auto* curve = graph->getDisplay()->getCurve (i);
            ASSERT_NE (curve, nullptr);
            // No default is put in for curves 0 to 3: in the second case curve 0 reaches the
            // display with colour 0 and thickness 0, just as the record holds them.
            EXPECT_EQ (curve->colour, c.colours[static_cast<size_t> (i)]);
            EXPECT_EQ (curve->thickness, c.thicknesses[static_cast<size_t> (i)]);
            // -1 stands for drawing every point; the oscilloscope mode that would limit the count
            // is not switched on here.
            EXPECT_EQ (curve->drawCount, -1);
        }

        // Any further curve is opaque black, 1.0 thick, every point.
        graph->setCurveData (5, points.data(), 8);
        // Curve 4 has never been given data, so this also shows that an index can be used with a
        // gap below it.
        const auto* extra = graph->getDisplay()->getCurve (5);
        ASSERT_NE (extra, nullptr);
        EXPECT_EQ (extra->colour, 0xFF000000u);
        EXPECT_EQ (extra->thickness, 1.0f);
        EXPECT_EQ (extra->drawCount, -1);
        EXPECT_EQ (extra->count, 8);
    }
}

TEST_F (GraphTest, ReaderDefaultsLabelsAndDisplaySettings)
{
    // Without GraphProperties: the record's own values, drawn about the centre.
    auto bare = readGraph (skin, R"(<Widget name="g" bounds="1,2,300,150"/>)");
    EXPECT_EQ (bare.bounds, juce::Rectangle<int> (1, 2, 300, 150));
    EXPECT_TRUE (bare.centerYZero);
    EXPECT_EQ (bare.barSpace, 1);
    EXPECT_EQ (bare.lineColours, (std::array<juce::uint32, 4>{}));
    EXPECT_FALSE (bare.snapToRegion || bare.bar || bare.concatenate || bare.cursorShow || bare.markerFill);

    // A present element takes the table's defaults for what it leaves out.
    auto present = readGraph (skin, R"(<Widget name="g"><GraphProperties barGraphSpace="4"/></Widget>)");
    // The default for centring depends on whether the element exists at all: true without it,
    // false when it is there but silent. Adding the element to a skin for one setting alone, such
    // as the bar gap, therefore changes how its curves are drawn.
    EXPECT_FALSE (present.centerYZero);
    EXPECT_EQ (present.barSpace, 4);

    juce::String xml = R"(<Widget name="graph4" bounds="0,0,320,160">
      <GraphProperties graphBounds="10,20,300,120" graphCenterYZero="true" graphSnapToRegion="true"
        graphBar="true" barGraphSpace="3" graphLfoColor="orbYellow" graphLfoFill="1" cursorShow="1"
        cursorColor="ff112233" cursorFontSize="11" cursorLimitLow="20" cursorLimitHigh="20000"
        cursorStrUnits="Hz" bgBounds="0,0,320,160" bgRadius="4" bgFillColor="ff000000"/>)";
    // Five more labels than there are slots, so L20 to L24 have nowhere to go and must not write
    // past the array.
    for (int i = 0; i < 25; ++i)
        xml << "<Label text=\"L" << i << "\" bounds=\"" << i << ",0,20,10\"/>";
    xml << "</Widget>";
    const auto props = readGraph (skin, xml);

    // Twenty label slots, filled in order; the rest are ignored.
    for (int i = 0; i < GraphProps::maxLabels; ++i)
    {
        EXPECT_TRUE (props.labels[static_cast<size_t> (i)].valid) << i;
        EXPECT_EQ (props.labels[static_cast<size_t> (i)].text, "L" + juce::String (i));
    }
    // Flags are accepted in both spellings: this one is written as "1" in the skin, graphBar as
    // "true".
    EXPECT_TRUE (props.markerFill);
    EXPECT_EQ (props.cursorFont.getHeight(), 11.0f);

    auto graph = buildGraph (props);
    EXPECT_EQ (graph->getBounds(), juce::Rectangle<int> (0, 0, 320, 160));
    EXPECT_FALSE (graph->getWantsKeyboardFocus());
    EXPECT_EQ (graph->getNumLabels(), 20);
    EXPECT_TRUE (graph->getLabel (19)->isVisible());
    EXPECT_EQ (graph->getLabel (19)->getText(), "L19");

    const auto* d = graph->getDisplay();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getParentComponent(), graph.get());
    EXPECT_TRUE (d->isVisible());
    // graphBounds is relative to the control, not to the skin page, because the display is a child
    // of the graph.
    EXPECT_EQ (d->getBounds(), juce::Rectangle<int> (10, 20, 300, 120));
    EXPECT_TRUE (d->centred);
    EXPECT_TRUE (d->clampToArea);
    EXPECT_TRUE (d->barMode);
    EXPECT_EQ (d->barGap, 3);
    // A named skin colour arrives already resolved to its ARGB value, and eight hex digits such as
    // the cursor's ff112233 are read as ARGB directly.
    EXPECT_EQ (d->markerColour, 0xFFFFBC00u);
    EXPECT_TRUE (d->markerFilled);
    EXPECT_TRUE (d->cursorShown);
    EXPECT_EQ (d->cursorColour, 0xFF112233u);
    EXPECT_EQ (d->cursorUnits, "Hz");
    EXPECT_EQ (d->cursorLow, 20.0f);
    EXPECT_EQ (d->cursorHigh, 20000.0f);

    // Applying a record again replaces the display.
    graph->applyProps (bare);
    // The display is fetched again because d was taken before the second applyProps and must not
    // be used any more.
    EXPECT_NE (graph->getDisplay(), nullptr);
    EXPECT_EQ (graph->getDisplay()->getNumCurves(), 0);
    // The old display has to leave the child list, or the count would be 22. The twenty label
    // components stay even though the new record has no labels.
    EXPECT_EQ (graph->getNumChildComponents(), 21); // the labels and the one display

    // Without a skin the reader leaves an empty record, although the XML itself is complete.
    GraphProps none;
    readGraphProps (nullptr, widget (xml).get(), none);
    EXPECT_TRUE (none.bounds.isEmpty());
    EXPECT_FALSE (none.labels[0].valid);
}

TEST_F (GraphTest, CursorLimitsThatAreNotFiniteReachTheDisplayAsZero)
{
    GraphProps props;
    props.graphBounds = {0, 0, 200, 50};
    props.cursorShow = true;
    // A NaN or an infinite limit would spread through any arithmetic on the cursor's range, so the
    // control replaces both before the display sees them. With low and high both 0 there is no
    // range left to show a value from.
    props.cursorLimitLow = std::numeric_limits<float>::quiet_NaN();
    props.cursorLimitHigh = std::numeric_limits<float>::infinity();
    auto graph = buildGraph (props);
    EXPECT_EQ (graph->getDisplay()->cursorLow, 0.0f);
    EXPECT_EQ (graph->getDisplay()->cursorHigh, 0.0f);
    EXPECT_EQ (graph->getDisplay()->getCursorLabel(), ""); // the line without a value
}

TEST_F (GraphTest, MarkerPositionAndVisibility)
{
    GraphProps props;
    props.graphBounds = {0, 0, 200, 100};
    auto graph = buildGraph (props);
    auto* display = graph->getDisplay();

    // Switched on before the curve has points: not shown.
    graph->setCurveMarkerVisible (0, true);
    // Switching the marker on is enough to create the curve entry. The request is remembered, so
    // the setCurveData call below shows the marker without a second call to setCurveMarkerVisible.
    ASSERT_NE (display->getCurve (0), nullptr);
    EXPECT_FALSE (display->getCurve (0)->markerShown);

    const auto points = flat (100);
    graph->setCurveData (0, points.data(), 100);
    EXPECT_TRUE (display->getCurve (0)->markerShown);

    struct Case
    {
        float x;
        int point;
    };
    // The point is the one nearest to x times the last index. With 100 points, 0.5 gives 49.5 and
    // so 50, 0.004 gives 0.396 and so 0, and 0.006 gives 0.594 and so 1. Finite positions below
    // the range are held to its start, but both infinities and NaN go to point 0, so plus infinity
    // does not end up at 99.
    const Case cases[] = {{1.0f, 99},
                          {-0.5f, 0},
                          {0.5f, 50},
                          {0.004f, 0},
                          {0.006f, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0},
                          {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
    {
        // Moves the marker to point 30 first, so an expected 0 proves that the next call wrote it
        // and is not a leftover from the previous case.
        graph->setCurveMarkerPosition (0, 0.3f);
        graph->setCurveMarkerPosition (0, c.x);
        EXPECT_EQ (display->getCurve (0)->markerIndex, c.point) << c.x;
    }

    // An emptied curve hides its marker; points bring it back.
    graph->setCurveData (0, nullptr, 0);
    EXPECT_FALSE (display->getCurve (0)->markerShown);
    // The visibility request also survives the emptying; only the explicit switch-off below
    // withdraws it.
    graph->setCurveData (0, points.data(), 10);
    EXPECT_TRUE (display->getCurve (0)->markerShown);
    graph->setCurveMarkerVisible (0, false);
    EXPECT_FALSE (display->getCurve (0)->markerShown);

    // A marker on an empty curve paints nothing.
    GraphProps dot;
    // The line colours stay at 0, so red can come from the marker alone.
    dot.bounds = dot.graphBounds = {0, 0, 40, 40};
    dot.markerColour = 0xFFFF0000;
    dot.markerFill = true;
    auto empty = buildGraph (dot);
    empty->setCurveMarkerVisible (0, true);
    // A position given while there are no points must not lead to a point being looked up. The
    // marker appears once the ten points arrive, with no new position call.
    empty->setCurveMarkerPosition (0, 0.5f);
    EXPECT_FALSE (containsColour (paintToImage (*empty), juce::Colour (0xFFFF0000)));
    const auto points10 = flat (10);
    empty->setCurveData (0, points10.data(), 10);
    EXPECT_TRUE (containsColour (paintToImage (*empty), juce::Colour (0xFFFF0000)));
}

TEST_F (GraphTest, OscilloscopeDrawsTheIndexValueHeldToThePoints)
{
    GraphProps props;
    props.graphBounds = {0, 0, 256, 50};
    props.lineColours.fill (0xFF00FF00);
    props.lineThicknesses.fill (2.0f);
    props.centerYZero = false;

    struct Case
    {
        bool oscilloscope;
        int value;
        int drawCount;
    };
    // In oscilloscope mode the index value is held to the number of points, so 1000 becomes 256.
    // Any negative value becomes -1, meaning all points, while 0 stays 0 and draws none. Outside
    // that mode the index value has no influence and the result is -1.
    const Case cases[] = {{true, 64, 64}, {true, 1000, 256}, {true, -5, -1}, {true, -1, -1},
                          {true, 0, 0},   {false, 64, -1},   {false, -5, -1}};
    const auto points = flat (256);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.oscilloscope ? "scope " : "line ") + juce::String (c.value));
        // Mode and index values stay with a control, so each case starts from a new one.
        auto graph = buildGraph (props);
        graph->setOscilloscope (c.oscilloscope);
        // Mode and index value are in place before the points arrive; the expected draw count is
        // what setCurveData hands on from them.
        graph->setIndexValue (0, c.value);
        graph->setCurveData (0, points.data(), 256);
        EXPECT_EQ (graph->getDisplay()->getCurve (0)->drawCount, c.drawCount);
        // The limit concerns drawing only. The display still holds all 256 points, which it needs
        // to space them correctly.
        EXPECT_EQ (graph->getDisplay()->getCurve (0)->count, 256);
    }

    // 64 of 256 points are spaced as for 256: the ink ends about a quarter across.
    auto graph = buildGraph (props);
    // The record has no bounds of its own, so the control needs a size before it can paint
    // anything. At 256 px wide, one point takes about one pixel.
    graph->setBounds (0, 0, 256, 50);
    graph->setOscilloscope (true);
    graph->setIndexValue (0, 64);
    graph->setCurveData (0, points.data(), 256);
    const auto ink = inkBounds (paintToImage (*graph));
    // The line should end near 64 px; the margin of 4 px on either side allows for the 2 px stroke
    // and its smoothing.
    EXPECT_GE (ink.getRight(), 60);
    EXPECT_LE (ink.getRight(), 68);
}

TEST_F (GraphTest, LinkedIndexesShareTheirValue)
{
    // The index state needs no skin record: a default-constructed control already answers these
    // calls, with -1 for an index not yet set.
    V3GraphCtrl graph;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (graph.getIndexValue (i), -1);

    graph.setIndexValue (2, 5);
    EXPECT_EQ (graph.getIndexValue (2), 5);
    EXPECT_EQ (graph.getIndexValue (0), -1);
    graph.setIndexValue (7, 9); // ignored while not linked
    for (int i = 0; i < 4; ++i)
        EXPECT_NE (graph.getIndexValue (i), 9);
    // An index outside 0 to 3 reads as 0, which differs from the -1 of a valid index that was
    // never set.
    EXPECT_EQ (graph.getIndexValue (7), 0);
    EXPECT_EQ (graph.getIndexValue (-1), 0);

    // From here on a write to one index reaches all four, replacing the 5 that index 2 held.
    graph.linkIndexes();
    graph.setIndexValue (1, 12);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (graph.getIndexValue (i), 12);
}

TEST_F (GraphTest, EnabledIndexesMarkerParametersAndRequestTimers)
{
    V3GraphCtrl graph;
    graph.enableIndexes ({0, 1});
    EXPECT_TRUE (graph.isIndexEnabled (0));
    EXPECT_TRUE (graph.isIndexEnabled (1));
    EXPECT_FALSE (graph.isIndexEnabled (2));

    V3GraphCtrl other;
    // None of these lies in 0 to 3, so the list enables nothing. The loop also asks for indexes
    // outside the range, which must answer false and not read beyond the state.
    other.enableIndexes ({5, -1, 4});
    for (int i = -1; i < 8; ++i)
        EXPECT_FALSE (other.isIndexEnabled (i)) << i;

    // 0xFFFF is the answer both for an index without a parameter and, further down, for index 4,
    // which does not exist, so a caller cannot tell the two apart.
    EXPECT_EQ (graph.getMarkerParameterX (0), 0xFFFF);
    graph.setMarkerParameters (1, 12, 13);
    EXPECT_EQ (graph.getMarkerParameterX (1), 12);
    EXPECT_EQ (graph.getMarkerParameterY (1), 13);
    graph.setMarkerParameters (4, 1, 1);
    EXPECT_EQ (graph.getMarkerParameterX (4), 0xFFFF);

    // The clock is declared before the ScopedClock that refers to it, so it is destroyed after it.
    ManualClock clock (5000);
    ScopedClock scoped (clock);
    graph.setRequestTimer (0, 1, true);
    EXPECT_TRUE (graph.isRequestTimerSet (0, 1));
    EXPECT_FALSE (graph.isRequestTimerSet (0, 0));
    EXPECT_FALSE (graph.isRequestTimerSet (1, 1));
    // The limit is inclusive: a timer set at 5000 still counts at 8000 and has run out at 8001.
    clock.advance (3000);
    EXPECT_TRUE (graph.isRequestTimerSet (0, 1));
    clock.advance (1);
    EXPECT_FALSE (graph.isRequestTimerSet (0, 1)) << "cleared once its time has passed";

    // Index 3 with timer 2 is the highest valid pair. The pairs (0, 3) and (4, 0) below each step
    // one beyond it and are ignored.
    graph.setRequestTimer (3, 2, true);
    EXPECT_TRUE (graph.isRequestTimerSet (3, 2));
    graph.setRequestTimer (3, 2, false);
    EXPECT_FALSE (graph.isRequestTimerSet (3, 2));

    graph.setRequestTimer (0, 3, true);
    graph.setRequestTimer (4, 0, true);
    EXPECT_FALSE (graph.isRequestTimerSet (0, 3));
    EXPECT_FALSE (graph.isRequestTimerSet (4, 0));
}

TEST_F (GraphTest, BoxAndDividers)
{
    const auto props = readGraph (skin, R"(<Widget name="g" bounds="0,0,120,180"><GraphProperties
        bgBounds="10,5,100,160" bgFillColor="ff202020" bgDividerColor="ff00ff00" bgDividerStroke="1"
        bgDividerHorz="3"/></Widget>)");
    auto graph = buildGraph (props);
    const auto image = paintToImage (*graph);

    const juce::Colour fill (0xFF202020);
    // Three dividers cut the 160 px of the box into four bands of 40, starting at its top edge 5,
    // hence 45, 85 and 125. A 1 px line split over two rows leaves about half its green in each,
    // roughly 143 over this fill, so the test asks for more than 128 and not for 255.
    for (const int y : {45, 85, 125})
        EXPECT_GT (greenAround (image, 60, y), 128) << y;
    // These rows are the middles of the four bands, where the fill must be untouched.
    for (const int y : {25, 65, 105, 145})
        EXPECT_EQ (image.getPixelAt (60, y), fill) << y;
    EXPECT_EQ (image.getPixelAt (60, 2).getAlpha(), 0) << "outside the box";

    // Counts from the skin are held to the box's size in pixels.
    struct Case
    {
        const char* horz;
        const char* vert;
        int paintedHorz, paintedVert;
    };
    // Horizontal dividers are limited by the box height of 160 and vertical ones by its width of
    // 100, since more than one per pixel could not be seen and would only cost painting time.
    // Negative counts become 0.
    const Case cases[] = {{"2000000000", "2000000000", 160, 100}, {"-3", "-1", 0, 0}, {"3", "4", 3, 4}};
    for (const auto& c : cases)
    {
        const auto hostile = readGraph (skin, juce::String (R"(<Widget name="g"><GraphProperties
            bgBounds="10,5,100,160" bgDividerColor="ff00ff00" bgDividerStroke="1" bgDividerHorz=")") +
                                                  c.horz + "\" bgDividerVert=\"" + c.vert + "\"/></Widget>");
        // The record goes straight into a default-constructed control, and the held counts are
        // read back without painting.
        V3GraphCtrl g;
        g.applyProps (hostile);
        EXPECT_EQ (g.getDividerCountHorz(), c.paintedHorz) << c.horz;
        EXPECT_EQ (g.getDividerCountVert(), c.paintedVert) << c.vert;
    }
}

// The box's outline width comes from the skin as the LED's and the field box's do, and keeps
// to the same paint limits: one beyond any screen is left out, the box still drawn.
TEST_F (GraphTest, AnOutlineBeyondAnyScreenIsLeftOut)
{
    const auto props = readGraph (skin, R"(<Widget name="g" bounds="0,0,120,180"><GraphProperties
        bgBounds="10,5,100,160" bgRadius="4" bgFillColor="ff202020" bgStroke="1e30" bgStrokeColor="ffff0000"/></Widget>)");
    auto graph = buildGraph (props);
    const auto image = paintToImage (*graph);
    EXPECT_FALSE (containsColour (image, juce::Colours::red, 40));
    // A point well inside the box still has the plain fill, so dropping the outline did not drop
    // the box with it.
    EXPECT_EQ (image.getPixelAt (60, 60), juce::Colour (0xFF202020));
}
} // namespace
