/*
 * Copies the attributes of one skin element into a style struct the caller owns, writing in place
 * so that a guarded value the element lacks survives from before the call.
 */
#include "BlockComponentStyle.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

void readBlockComponentStyle (const SkinManager* skin, const juce::XmlElement* element, BlockComponentStyle& style)
{
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    const auto colourOf = [&e] (const char* name)
    { return juce::Colour (parseSkinColour (e.getStringAttribute (name))); };

    style.borderWidth = readSkinInt (e, "borderWidth", 0);
    style.borderColor = colourOf ("borderColor");
    style.borderWidthOver = readSkinInt (e, "borderWidthOver", 0);
    style.borderColorOver = colourOf ("borderColorOver");
    style.borderWidthDown = readSkinInt (e, "borderWidthDown", 0);
    style.borderColorDown = colourOf ("borderColorDown");
    style.borderWidthBypassed = readSkinInt (e, "borderWidthBypassed", 0);
    style.borderColorBypassed = colourOf ("borderColorBypassed");
    style.borderRadius = readSkinFloat (e, "borderRadius", 0.0f);

    if (e.getStringAttribute ("fillColor").isNotEmpty())
        style.fillColor = colourOf ("fillColor");

    if (auto* typeface = skin->findTypeface (e.getStringAttribute ("font")))
    {
        style.font = juce::Font (juce::Typeface::Ptr (typeface));
        style.hasFont = true;
    }

    style.fontSize = readSkinInt (e, "fontSize", 0);
    // Set after the typeface, because assigning a new font above would discard the height. The cap
    // applies to the font alone: 1500 gives a height of 1000 while fontSize stays 1500.
    if (style.fontSize > 0)
        style.font.setHeight (static_cast<float> (juce::jmin (style.fontSize, 1000)));

    if (e.getStringAttribute ("fontColor").isNotEmpty())
    {
        style.textColor = colourOf ("fontColor");
        // The element carries one text colour, so the mouse-over colour follows it, and a host
        // wanting a different one has to set it after this call.
        style.textColorOver = style.textColor;
    }
}
