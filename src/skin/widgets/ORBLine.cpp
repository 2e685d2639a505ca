#include "skin/widgets/ORBLine.h"

#include "skin/SkinParsers.h"
#include "skin/widgets/FieldBoxProps.h"

namespace
{
// A visible part that would take more dashes than this is drawn solid: the pattern is far
// finer than a pixel there, and stroking it would stall the window.
constexpr double maxDashesDrawn = 20000.0;

juce::Array<float> usableDashLengths (const juce::Array<float>& lengths)
{
    juce::Array<float> result;

    for (auto length : lengths)
    {
        if (result.size() >= LineProps::maxDashLengths)
            break;
        if (std::isfinite (length) && length > 0.0f)
            result.add (length);
    }

    return result;
}

// Liang-Barsky: the parameters t0 <= t1 of the part of p0 + t (p1 - p0) inside `area`.
bool clipToArea (juce::Point<double> p0, juce::Point<double> p1, juce::Rectangle<double> area, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {p0.x - area.getX(), area.getRight() - p0.x, p0.y - area.getY(), area.getBottom() - p0.y};

    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return false;
            continue;
        }

        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = juce::jmax (t0, r);
        else
            t1 = juce::jmin (t1, r);
    }

    return t0 <= t1;
}
} // namespace

void readLineProps (const SkinManager* skin, const juce::XmlElement* element, LineProps& out)
{
    out = LineProps();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    const auto bounds = e.getStringAttribute ("bounds");
    if (bounds.isNotEmpty())
        out.bounds = parseSkinRectangle (bounds);

    out.start = {readSkinFloat (e, "ptStartX"), readSkinFloat (e, "ptStartY")};
    out.stop = {readSkinFloat (e, "ptStopX"), readSkinFloat (e, "ptStopY")};

    const auto dashes = e.getStringAttribute ("dashLengths");
    if (dashes.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (dashes, ",; ", {});
        juce::Array<float> lengths;

        for (const auto& token : tokens)
        {
            const auto trimmed = token.trim();
            if (trimmed.isNotEmpty())
                lengths.add (static_cast<float> (trimmed.getDoubleValue()));
        }

        out.dashLengths = usableDashLengths (lengths);
    }

    out.colour = parseSkinColour (e.getStringAttribute ("color"));
    out.thickness = readSkinFloat (e, "lineThickness");
}

ORBLine* createLine (const LineProps& props) { return new ORBLine (props); }

//==============================================================================
ORBLine::ORBLine (const LineProps& p)
    : props (p)
{
    props.dashLengths = usableDashLengths (p.dashLengths);
    setBounds (props.bounds);
}

ORBLine::~ORBLine() = default;

void ORBLine::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (props.colour));
    drawLine (g, {props.start, props.stop}, props.dashLengths, props.thickness);
}

void ORBLine::drawLine (juce::Graphics& g, juce::Line<float> line, const juce::Array<float>& lengths, float thickness)
{
    const auto dashes = usableDashLengths (lengths);
    const auto p0 = line.getStart().toDouble();
    const auto p1 = line.getEnd().toDouble();
    const double margin = juce::jlimit (0.0, 10000.0, std::abs (static_cast<double> (thickness))) + 2.0;
    const auto area = g.getClipBounds().toDouble().expanded (margin);

    double t0 = 0.0, t1 = 1.0;
    if (!clipToArea (p0, p1, area, t0, t1))
        return;

    const double length = p0.getDistanceFrom (p1);
    if (!std::isfinite (length))
        return;

    const auto at = [&] (double t) { return (p0 + (p1 - p0) * t).toFloat(); };

    if (dashes.isEmpty() || length <= 0.0)
    {
        g.drawLine ({at (t0), at (t1)}, thickness);
        return;
    }

    // The framework draws every even entry of the pattern; an odd pattern is written out
    // twice so that drawn and skipped lengths keep alternating from one round to the next.
    auto pattern = dashes;
    if ((pattern.size() & 1) != 0)
        pattern.addArray (dashes);

    double period = 0.0;
    for (auto d : pattern)
        period += d;

    // Start the pattern a whole number of cycles along the line, just before the visible part.
    const double visibleFrom = t0 * length;
    const double startAt = std::floor (visibleFrom / period) * period;
    const double drawnLength = t1 * length - startAt;

    if (drawnLength / period * pattern.size() > maxDashesDrawn)
    {
        g.drawLine ({at (t0), at (t1)}, thickness);
        return;
    }

    g.drawDashedLine ({at (startAt / length), at (t1)}, pattern.getRawDataPointer(), pattern.size(), thickness);
}
