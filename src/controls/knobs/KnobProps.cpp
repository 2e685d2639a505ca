/*
 * Fills a knob record from the attributes of one skin element, in groups: size and images, value
 * field, label, modifier, global mix button and arc. Plain values go straight through the parsers,
 * while drawables and fonts are fetched from the skin by path. The optional "knobCenter" is
 * applied after the rectangles it moves have been read, and the record is marked valid as the last
 * step.
 */
#include "KnobProps.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
std::shared_ptr<juce::Drawable> drawable (const SkinManager& skin, const juce::XmlElement& e, juce::StringRef name)
{
    // A missing attribute gives a null pointer, which leaves that part out of the knob. A drawable
    // that is found is held by a shared pointer, so copies of the record share it.
    const auto path = e.getStringAttribute (name);
    if (path.isEmpty())
        return {};
    return std::shared_ptr<juce::Drawable> (skin.getDrawable (path, true));
}

juce::Font font (const SkinManager& skin, const juce::XmlElement& e, juce::StringRef name)
{
    const auto path = e.getStringAttribute (name);
    // The height of 14 serves as the default for a missing path and is also handed to the skin's
    // font lookup.
    return path.isEmpty() ? juce::Font (14.0f) : skin.getFont (path, 14.0f);
}

juce::Rectangle<float> centredOn (juce::Rectangle<float> r, juce::Point<float> centre)
{
    // Moves the rectangle and keeps its size: 40 x 40 around (30, 35) gets its corner at (10, 15).
    return r.withPosition (centre.x - r.getWidth() / 2.0f, centre.y - r.getHeight() / 2.0f);
}
} // namespace

void readKnobProps (const SkinManager* skin, const juce::XmlElement* element, KnobProps& props)
{
    // The reset also clears valid, so an early return leaves a record that builds no knob, even if
    // it was filled before.
    props = KnobProps();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    props.controlWidth = readSkinInt (e, "controlWidth", 0);
    props.controlHeight = readSkinInt (e, "controlHeight", 0);
    const auto bounds = e.getStringAttribute ("bounds");
    // Without "bounds" the knob sits at the origin in its control size: a width of 60 and a height
    // of 80 give (0, 0, 60, 80). The two sizes therefore have to be read first.
    props.bounds = bounds.isNotEmpty() ? parseSkinRectangle (bounds)
                                       : juce::Rectangle<int> (0, 0, props.controlWidth, props.controlHeight);

    const auto backgroundPath = e.getStringAttribute ("background");
    if (backgroundPath.isNotEmpty())
        props.background = skin->getImage (SkinManager::imageKey (backgroundPath));
    props.backgroundRect = parseSkinRectangleF (e.getStringAttribute ("backgroundRect"));
    props.knobBase = drawable (*skin, e, "knobBase");
    props.knobBaseRect = parseSkinRectangleF (e.getStringAttribute ("knobBaseRect"));
    props.knobTop = drawable (*skin, e, "knobTop");
    props.knobTopRect = parseSkinRectangleF (e.getStringAttribute ("knobTopRect"));

    // A reference into the record, so the assignments below fill props.field itself.
    auto& f = props.field;
    f.bounds = parseSkinRectangle (e.getStringAttribute ("fieldRect"));
    f.backgroundColour = juce::Colour (parseSkinColour (e.getStringAttribute ("fieldColor")));
    f.font = font (*skin, e, "fieldFont");
    f.fontHeight = readSkinFloat (e, "fieldFontSize", 0.0f);
    f.justification = juce::Justification (parseJustification (e.getStringAttribute ("fieldTextJustify")));
    f.textColour = juce::Colour (parseSkinColour (e.getStringAttribute ("fieldFontColor")));
    f.minHorizontalScale = readSkinFloat (e, "fieldMinHorzScaling", 1.0f);
    f.textRect = parseSkinRectangle (e.getStringAttribute ("fieldTextRect"));
    f.hide = readSkinFlag (e, "fieldHide", false);

    props.labelFont = font (*skin, e, "labelFont");
    props.labelFontColour = juce::Colour (parseSkinColour (e.getStringAttribute ("labelFontColor")));
    props.labelFontSize = readSkinFloat (e, "labelFontSize", 0.0f);
    props.labelTextJustify = juce::Justification (parseJustification (e.getStringAttribute ("labelTextJustify")));
    props.labelTextRect = parseSkinRectangle (e.getStringAttribute ("labelTextRect"));

    readNamedWidgets (e, {{"modifier", [&] (const juce::XmlElement& w) { readModifierGlyph (&w, props.modifier); }}});

    props.globalMixUp = drawable (*skin, e, "globalmix_up");
    props.globalMixDown = drawable (*skin, e, "globalmix_down");
    props.globalMixPlacement = parseSkinRectangle (e.getStringAttribute ("globalmix_placement"));

    props.arcBounds = parseSkinRectangleF (e.getStringAttribute ("arcBounds"));
    props.arcValueColour = juce::Colour (parseSkinColour (e.getStringAttribute ("arcValueColor")));
    props.arcTrackColour = juce::Colour (parseSkinColour (e.getStringAttribute ("arcTrackColor")));
    // Held to 0..1000, so a negative width in the skin can't reach the arc drawing.
    props.arcWidth = juce::jlimit (0.0f, 1000.0f, readSkinFloat (e, "arcWidth", 0.0f));
    // Any other word, or no attribute, leaves the direction at forward from the reset.
    const auto direction = e.getStringAttribute ("arcDirection");
    if (direction == "reverse")
        props.arcDirection = KnobProps::reverse;
    else if (direction == "bipolar")
        props.arcDirection = KnobProps::bipolar;

    // This has to follow the reading of the three rectangles, since it replaces their positions.
    // The background, field and label stay where the skin put them.
    const auto centre = e.getStringAttribute ("knobCenter");
    if (centre.isNotEmpty())
    {
        // The rectangle parser is reused for a point: the first two numbers are x and y, the size
        // is ignored.
        const auto c = parseSkinRectangleF (centre).getPosition();
        props.knobBaseRect = centredOn (props.knobBaseRect, c);
        props.knobTopRect = centredOn (props.knobTopRect, c);
        props.arcBounds = centredOn (props.arcBounds, c);
    }

    // Reached with any element and skin, however few attributes were present; valid means read,
    // not complete.
    props.valid = true;
}
