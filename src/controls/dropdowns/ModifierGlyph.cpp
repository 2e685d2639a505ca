/*
 * Reads, paints and positions the elliptical modifier mark. The functions share nothing but the
 * record passed to them, which stays in the coordinates of the control that owns it.
 */
#include "ModifierGlyph.h"

#include "skin/PaintLimits.h"
#include "skin/SkinParsers.h"

namespace
{
float readThickness (const juce::XmlElement& e, juce::StringRef name)
{
    // A negative or absurd stroke would make the path stroker work without bound.
    return juce::jlimit (0.0f, 1000.0f, static_cast<float> (readSkinDouble (e, name, 0.0)));
}
} // namespace

void readModifierGlyph (const juce::XmlElement* element, ModifierGlyph& glyph)
{
    if (element == nullptr)
        return;

    const auto bounds = element->getStringAttribute ("bounds");
    if (bounds.isNotEmpty())
        glyph.bounds = parseSkinRectangleF (bounds);

    // Unlike the bounds, these fields are overwritten even when their attributes are missing.
    glyph.onFill = readSkinFlag (*element, "onFill");
    glyph.onColour = juce::Colour (parseSkinColour (element->getStringAttribute ("onColor")));
    glyph.onLineThickness = readThickness (*element, "onLineThickness");
    glyph.offFill = readSkinFlag (*element, "offFill");
    glyph.offColour = juce::Colour (parseSkinColour (element->getStringAttribute ("offColor")));
    glyph.offLineThickness = readThickness (*element, "offLineThickness");
}

void paintModifierGlyph (juce::Graphics& g, const ModifierGlyph& glyph, bool on)
{
    if (!isWithinPaintLimits (glyph.bounds))
        return;

    if (on)
    {
        g.setColour (glyph.onColour);
        if (glyph.onFill)
        {
            // A filled dot covers the same outer area as the stroked ring of the off look.
            if (!glyph.offFill)
                g.drawEllipse (glyph.bounds, glyph.offLineThickness);
            // A stroke is centred on the outline: with a 10 wide ellipse and an off thickness of
            // 2, the ring reaches 12 across, the fill alone only 10.
            g.fillEllipse (glyph.bounds);
        }
        else
        {
            g.drawEllipse (glyph.bounds, glyph.onLineThickness);
        }
        return;
    }

    g.setColour (glyph.offColour);
    if (glyph.offFill)
        g.fillEllipse (glyph.bounds);
    else
        g.drawEllipse (glyph.bounds, glyph.offLineThickness);
}

void placeModifierGlyphOnBox (ModifierGlyph& glyph, juce::Rectangle<float> box)
{
    auto& b = glyph.bounds;
    // A box at (10, 20) sized 100 by 30 puts an 8 by 8 glyph at x = 10 + 50 - 4 = 56 and y = 20 +
    // 30 - 4 = 46, so its lower half hangs below the box.
    if (b.getX() == 0.0f && b.getY() == 0.0f)
        b.setPosition (box.getX() + box.getWidth() / 2.0f - b.getWidth() / 2.0f,
                       box.getY() + box.getHeight() - b.getHeight() / 2.0f);
}
