/*
 * Turns the XML attributes of a rounded box into a plain record and paints that record in layers,
 * each covering the one before. The two functions share nothing but the record, so a caller can
 * alter a copy before painting, as ORBControlField does to fade a disabled box. Reading does not
 * check sizes; the painter tests them against the paint limits.
 */
#include "skin/widgets/FieldBoxProps.h"

#include "skin/PaintLimits.h"
#include "skin/SkinParsers.h"

void readFieldBoxProps (const juce::XmlElement* element, FieldBoxProps& out)
{
    out = FieldBoxProps();

    if (element == nullptr)
        return;

    const auto& e = *element;
    const auto colour = [&e] (juce::StringRef name) { return parseSkinColour (e.getStringAttribute (name)); };
    // An absent or empty attribute leaves the rectangle as the reset made it, at zero size.
    const auto rectangle = [&e] (juce::StringRef name, juce::Rectangle<float>& r)
    {
        const auto text = e.getStringAttribute (name);
        if (text.isNotEmpty())
            r = parseSkinRectangleF (text);
    };

    out.radius = readSkinFloat (e, "radius");
    out.fillColour = colour ("fillColor");
    out.gradientValid = readSkinFlag (e, "gradient_valid");
    out.gradientVertical = readSkinFlag (e, "gradient_vertical");
    out.gradientColour1 = colour ("gradient_clr1");
    out.gradientColour2 = colour ("gradient_clr2");
    out.gradientOffset1 = readSkinFloat (e, "gradient_offset1");
    out.gradientOffset2 = readSkinFloat (e, "gradient_offset2");
    out.strokeWidth = readSkinFloat (e, "stroke");
    out.strokeColour = colour ("strokeColor");
    rectangle ("bounds", out.bounds);
    rectangle ("boundsDivider1", out.divider1Bounds);
    rectangle ("boundsDivider2", out.divider2Bounds);
    out.dividerColour = colour ("dividerColor");
    out.dividerRadius = readSkinFloat (e, "dividerRadius");
}

void paintFieldBox (juce::Graphics& g, const FieldBoxProps& props)
{
    // A box, corner or outline far beyond any screen draws nothing.
    if (!isWithinPaintLimits (props.bounds, props.radius))
        return;

    // The test is on the whole value, so 0x00FFFFFF still counts as a colour here and paints with
    // zero alpha.
    if (props.fillColour != 0)
    {
        g.setColour (juce::Colour (props.fillColour));
        g.fillRoundedRectangle (props.bounds, props.radius);
    }

    if (props.gradientValid)
    {
        // The offsets are not relative to the box: a vertical gradient with offsets 0 and 40 runs
        // from y = 0 to y = 40 even when the box starts at y = 20.
        const auto p1 = props.gradientVertical ? juce::Point<float> (0.0f, props.gradientOffset1)
                                               : juce::Point<float> (props.gradientOffset1, 0.0f);
        const auto p2 = props.gradientVertical ? juce::Point<float> (0.0f, props.gradientOffset2)
                                               : juce::Point<float> (props.gradientOffset2, 0.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (props.gradientColour1), p1,
                                                 juce::Colour (props.gradientColour2), p2, false));
        g.fillRoundedRectangle (props.bounds, props.radius);
    }

    // The first test covered the radius, not the stroke width; a width beyond the limits drops the
    // outline and keeps the other layers.
    if (props.strokeColour != 0 && isWithinPaintLimits (props.bounds, props.strokeWidth))
    {
        g.setColour (juce::Colour (props.strokeColour));
        g.drawRoundedRectangle (props.bounds, props.radius, props.strokeWidth);
    }

    if (props.dividerColour != 0)
    {
        g.setColour (juce::Colour (props.dividerColour));
        for (const auto& divider : {props.divider1Bounds, props.divider2Bounds})
            if (isWithinPaintLimits (divider, props.dividerRadius))
                g.fillRoundedRectangle (divider, props.dividerRadius);
    }
}
