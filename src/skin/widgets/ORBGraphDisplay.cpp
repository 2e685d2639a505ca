/*
 * Stores curves of values and draws them as lines, bars or one joined line, with markers and a
 * mouse cursor on top. The setters create a missing curve through ensureCurve, change its record
 * and in some cases repaint; paint then picks one drawing mode from the settings. In the line
 * modes the marker position is found while the points are walked and kept in the curve, so
 * paintMarker has to run after that walk. The cursor is independent of the curves: its label comes
 * from the mouse position and the two cursor bounds.
 */
#include "skin/widgets/ORBGraphDisplay.h"

#include <cmath>
#include <limits>

ORBGraphDisplay::ORBGraphDisplay() = default;

ORBGraphDisplay::~ORBGraphDisplay() = default;

void ORBGraphDisplay::ensureCurve (int index)
{
    // Fills the gaps as well: asking for index 3 on an empty display creates curves 0 to 3, the
    // first three with default settings and no values.
    while (index >= curves.size())
        curves.add (new GraphCurve());
}

void ORBGraphDisplay::setCurveData (int index, const float* values, int count, juce::uint32 colour, float thickness,
                                    int drawCount)
{
    if (index < 0)
        return;

    ensureCurve (index);
    auto& curve = *curves.getUnchecked (index);
    curve.colour = colour;
    curve.thickness = thickness;
    curve.drawCount = drawCount;

    if (values == nullptr || count == 0)
    {
        curve.values = {};
        curve.count = 0;
    }
    else if (count > 0)
    {
        // curve.count must equal the size of the vector, because the paint methods loop to count
        // and index without a check.
        curve.values.resize (static_cast<size_t> (count)); // keeps its storage for an unchanged count
        for (int i = 0; i < count; ++i)
            curve.values[static_cast<size_t> (i)] = std::isfinite (values[i]) ? values[i] : 0.0f;
        curve.count = count;
    }

    repaint();
}

void ORBGraphDisplay::setMarkerIndex (int index, int pointIndex)
{
    if (index < 0)
        return;

    ensureCurve (index);
    auto& curve = *curves.getUnchecked (index);

    // The index is stored without a range check. One that matches no value is harmless to the
    // loops, which merely compare against it.
    if (curve.markerIndex == pointIndex)
        return;

    curve.markerIndex = pointIndex;
    repaint();
}

void ORBGraphDisplay::setMarkerPosition (int index, float x)
{
    if (index < 0)
        return;

    ensureCurve (index);
    const int count = curves.getUnchecked (index)->count;
    // NaN is sorted out first because limiting would let it through, and converting it to an int
    // is undefined.
    const float limited = std::isnan (x) ? 0.0f : juce::jlimit (0.0f, 1.0f, x);
    // Adding 0.5 before the cast rounds to the nearest whole number. With 4 values, x = 0.3 gives
    // 1.7 and so point 1; x = 1 gives 4, which the next step brings back to 3. An empty curve ends
    // at -1.
    int point = static_cast<int> (static_cast<float> (count) * limited + 0.5f);

    if (point >= count)
        point = count - 1;

    setMarkerIndex (index, point);
}

void ORBGraphDisplay::setMarkerVisible (int index, bool shown)
{
    if (index < 0)
        return;

    ensureCurve (index);
    curves.getUnchecked (index)->markerShown = shown;
}

void ORBGraphDisplay::setCurveVisible (int index, bool visible)
{
    if (index >= 0)
    {
        ensureCurve (index);
        curves.getUnchecked (index)->visible = visible;
    }

    repaint();
}

void ORBGraphDisplay::mouseMove (const juce::MouseEvent& e)
{
    // Converted to this component's coordinates, so an event that originated in another component
    // still gives the right column.
    const int x = e.getEventRelativeTo (this).getPosition().x;

    if (x == cursorX)
        return;

    cursorX = x;
    repaint();
}

//==============================================================================
float ORBGraphDisplay::mapY (float value) const noexcept
{
    // Turns a value into a y coordinate, which grows downwards. At height 100, 0.25 maps to 75;
    // when centred, 0 maps to 50 and -0.5 to 75. Clamping keeps values outside the range on the
    // edge.
    const auto h = static_cast<float> (getHeight());
    const float y = centred ? h / 2.0f - (h / 2.0f) * value : h - h * value;
    return clampToArea ? juce::jlimit (0.0f, h, y) : y;
}

void ORBGraphDisplay::paint (juce::Graphics& g)
{
    // Bar mode takes precedence, so joined has no effect while it is on.
    if (barMode)
    {
        for (auto* curve : curves)
            paintBarCurve (g, *curve);
    }
    else if (joined)
    {
        paintJoinedCurves (g);
    }
    else
    {
        for (auto* curve : curves)
            paintLineCurve (g, *curve);
    }

    if (cursorShown)
        paintCursor (g);
}

// Relies on markerX and markerY from the walk over the points just before; the filled dot is 10
// wide, the ring 6 plus its stroke.
void ORBGraphDisplay::paintMarker (juce::Graphics& g, const GraphCurve& curve) const
{
    const float diameter = markerFilled ? 10.0f : 6.0f;
    const juce::Rectangle<float> circle (curve.markerX - diameter / 2.0f, curve.markerY - diameter / 2.0f, diameter,
                                         diameter);
    g.setColour (juce::Colour (markerColour));

    if (markerFilled)
        g.fillEllipse (circle);
    else
        g.drawEllipse (circle, 2.0f);
}

void ORBGraphDisplay::paintLineCurve (juce::Graphics& g, GraphCurve& curve)
{
    if (!curve.visible)
        return;

    const int n = curve.count;
    const int d = curve.drawCount < 0 ? n : juce::jmin (curve.drawCount, n);
    // The spacing follows the full count, not the number drawn: 5 values over a width of 200 are
    // 50 apart, and with drawCount 3 the line stops at x = 100. A single value has no spacing,
    // which also avoids dividing by zero.
    const float step = n > 1 ? static_cast<float> (getWidth()) / static_cast<float> (n - 1) : 0.0f;

    // The segments of one curve are stroked together: same geometry, one fill.
    juce::Path segments;
    juce::Point<float> previous;

    for (int k = 0; k < d; ++k)
    {
        const juce::Point<float> point (static_cast<float> (k) * step, mapY (curve.values[static_cast<size_t> (k)]));

        if (k > 0)
            segments.addLineSegment ({previous, point}, curve.thickness);

        // Just the drawn points are compared, so a marker on a later value, or on none, keeps the
        // position of an earlier paint.
        if (curve.markerShown && k == curve.markerIndex)
        {
            curve.markerX = point.x;
            curve.markerY = point.y;
        }

        previous = point;
    }

    g.setColour (juce::Colour (curve.colour));
    g.fillPath (segments);

    if (curve.markerShown)
        paintMarker (g, curve);
}

void ORBGraphDisplay::paintBarCurve (juce::Graphics& g, GraphCurve& curve)
{
    if (!curve.visible)
        return;

    const int n = curve.count;
    const auto h = static_cast<float> (getHeight());
    float markerLineX = 0.0f;

    if (n > 0)
    {
        // One pixel stays free at each side. With width 101, gap 1 and 10 values, 101 - 2 - 9
        // leaves 90, so each bar is 9 wide and starts 10 after the last; the final one runs from
        // 91 to 100.
        const int gap = barGap;
        const int allowance = (gap != 0 && n >= gap) ? n - gap : 0;
        const float barWidth = static_cast<float> (getWidth() - 2 - allowance) / static_cast<float> (n);
        const float step = static_cast<float> (gap) + barWidth;

        g.setColour (juce::Colour (curve.colour));

        for (int k = 0; k < n; ++k)
        {
            const float x = 1.0f + static_cast<float> (k) * step;
            const float v = curve.values[static_cast<size_t> (k)];
            // In centred mode a bar straddles the middle: at height 100, a value of 0.5 gives top
            // 25 and height 50, so it spans 25 to 75.
            float top = centred ? h / 2.0f - (h / 2.0f) * v : h - h * v;
            const float height = h * v;

            if (clampToArea)
                top = juce::jlimit (0.0f, h, top);

            // A display too narrow for its bars, or a negative value, gives no rectangle.
            if (barWidth > 0.0f && height > 0.0f)
                g.fillRect (juce::Rectangle<float> (x, top, barWidth, height));

            // With no matching bar the marker line stays at x = 0.
            if (curve.markerShown && k == curve.markerIndex)
                markerLineX = x;
        }
    }

    if (curve.markerShown)
    {
        g.setColour (juce::Colour (markerColour));
        g.drawLine (markerLineX, 0.0f, markerLineX, h, 1.0f);
    }
}

void ORBGraphDisplay::paintJoinedCurves (juce::Graphics& g)
{
    // Summed in 64 bits because several int counts together can exceed an int. Hidden curves take
    // no room on the axis.
    juce::int64 total = 0;
    for (auto* curve : curves)
        if (curve->visible)
            total += curve->count;

    if (total < 1 || curves.isEmpty())
        return;

    // A single point has no spacing: it sits at x = 0.
    const float step = total > 1 ? static_cast<float> (getWidth()) / static_cast<float> (total - 1) : 0.0f;
    // The whole line has one colour, that of the last curve, even if that curve is hidden.
    const auto lineColour = juce::Colour (curves.getLast()->colour);

    // These three carry over from curve to curve, which is what joins them. Curves of 3 and 2
    // values over a width of 200 have a step of 50; the second starts at x = 150, linked to the
    // first at x = 100 by a segment in the second's thickness.
    float x = 0.0f;
    bool first = true;
    juce::Point<float> previous;

    for (auto* curve : curves)
    {
        if (!curve->visible)
            continue;

        juce::Path segments;

        for (int i = 0; i < curve->count; ++i)
        {
            const juce::Point<float> point (x, mapY (curve->values[static_cast<size_t> (i)]));

            if (!first)
                segments.addLineSegment ({previous, point}, curve->thickness);

            if (curve->markerShown && i == curve->markerIndex)
            {
                curve->markerX = point.x;
                curve->markerY = point.y;
            }

            previous = point;
            first = false;
            x += step;
        }

        g.setColour (lineColour);
        g.fillPath (segments);

        if (curve->markerShown)
            paintMarker (g, *curve);
    }
}

juce::String ORBGraphDisplay::getCursorLabel() const
{
    const int width = getWidth();

    // Written as negated tests so that NaN bounds also give no label; a zero width would divide by
    // zero below.
    if (!(cursorLow > 0.0f) || !(cursorHigh > 0.0f) || width == 0)
        return {};

    // Equal distances multiply the value by equal factors: with bounds 20 and 20000, the middle of
    // the display is 20 * 1000^0.5, shown as 632.
    const double value =
        static_cast<double> (cursorLow) * std::pow (static_cast<double> (cursorHigh) / static_cast<double> (cursorLow),
                                                    static_cast<double> (cursorX) / static_cast<double> (width));

    if (std::isnan (value))
        return {};

    // Limited before the cast, since converting a double outside the int range is undefined.
    const auto limited = juce::jlimit (static_cast<double> (std::numeric_limits<int>::min()),
                                       static_cast<double> (std::numeric_limits<int>::max()), std::round (value));
    return juce::String (static_cast<int> (limited)) + " " + cursorUnits;
}

void ORBGraphDisplay::paintCursor (juce::Graphics& g) const
{
    // Before the first mouse move cursorX is -1, which puts the line just outside the left edge.
    const auto x = static_cast<float> (cursorX);
    g.setColour (juce::Colour (cursorColour));
    g.drawLine (x, 0.0f, x, static_cast<float> (getHeight()), 0.75f);

    const auto label = getCursorLabel();
    if (label.isEmpty())
        return;

    g.setFont (cursorFont);
    g.drawText (label,
                juce::Rectangle<int> (labelX, labelY, getWidth(), static_cast<int> (cursorFont.getHeight() + 1.0f)),
                juce::Justification::centredLeft, true);
}
