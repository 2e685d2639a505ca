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

// Liang-Barsky: the part [lo, hi] of the parameter range [lo, hi] for which
// origin + s * direction lies inside `area`; false when none does.
bool clipToArea (juce::Point<double> origin, juce::Point<double> direction, juce::Rectangle<double> area, double& lo,
                 double& hi)
{
    const double p[] = {-direction.x, direction.x, -direction.y, direction.y};
    const double q[] = {origin.x - area.getX(), area.getRight() - origin.x, origin.y - area.getY(),
                        area.getBottom() - origin.y};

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
            lo = juce::jmax (lo, r);
        else
            hi = juce::jmin (hi, r);
    }

    return lo <= hi;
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

std::unique_ptr<ORBLine> createLine (const LineProps& props) { return std::make_unique<ORBLine> (props); }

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
    const double length = p0.getDistanceFrom (p1);

    if (!(length > 0.0) || !std::isfinite (length))
        return;

    // Work from q, the point of the line closest to the visible area, so that points far
    // outside it cost no precision: the line is q + s * d for s from s0 to s1.
    const double margin = juce::jlimit (0.0, 10000.0, std::abs (static_cast<double> (thickness))) + 2.0;
    const auto area = g.getClipBounds().toDouble().expanded (margin);
    const auto d = (p1 - p0) / length;
    const juce::Point<double> n (-d.y, d.x);
    const auto c = area.getCentre();
    const auto q = c - n * (n.getDotProduct (c) - n.getDotProduct (p0));
    const double s0 = d.getDotProduct (p0 - q);
    const double s1 = d.getDotProduct (p1 - q);

    double from = s0, to = s1;
    if (!clipToArea (q, d, area, from, to))
        return;

    const auto at = [&] (double s) { return (q + d * s).toFloat(); };

    if (dashes.isEmpty())
    {
        g.drawLine ({at (from), at (to)}, thickness);
        return;
    }

    // The framework draws every even entry of the pattern; an odd pattern is written out
    // twice so that drawn and skipped lengths keep alternating from one round to the next.
    auto pattern = dashes;
    if ((pattern.size() & 1) != 0)
        pattern.addArray (dashes);

    double period = 0.0;
    for (auto dash : pattern)
        period += dash;

    // Start the pattern a whole number of rounds from the line's start, just before the
    // visible part.
    const double start = from - std::fmod (from - s0, period);

    if ((to - start) / period * pattern.size() > maxDashesDrawn)
    {
        g.drawLine ({at (from), at (to)}, thickness);
        return;
    }

    g.drawDashedLine ({at (start), at (to)}, pattern.getRawDataPointer(), pattern.size(), thickness);
}
