#include "skin/widgets/CircleProps.h"

#include "skin/PaintLimits.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/FieldBoxProps.h"

void readCircleProps (const juce::XmlElement* element, CircleProps& out)
{
    if (element == nullptr)
        return;

    const auto& e = *element;
    const auto bounds = e.getStringAttribute ("bounds");
    if (bounds.isNotEmpty())
        out.bounds = parseSkinRectangleF (bounds);

    out.radius = readSkinFloat (e, "radius");
    out.fillColour = parseSkinColour (e.getStringAttribute ("fillColor"));
    out.deltaX = static_cast<float> (readSkinInt (e, "deltaX"));
    out.deltaY = static_cast<float> (readSkinInt (e, "deltaY"));
}

void paintCircle (juce::Graphics& g, const CircleProps& props)
{
    // A shape far beyond any screen (or not finite) would be flattened into millions of
    // segments before the clip cuts it: such a skin value draws nothing.
    if (!isWithinPaintLimits (props.bounds, props.radius))
        return;

    g.setColour (juce::Colour (props.fillColour));

    if (props.radius >= props.bounds.getHeight())
        g.fillEllipse (props.bounds);
    else if (props.radius != 0.0f)
        g.fillRoundedRectangle (props.bounds, props.radius);
    else
        g.fillRect (props.bounds);
}
