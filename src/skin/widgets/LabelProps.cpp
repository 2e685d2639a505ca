/*
 * Fills a LabelProps record from one XML element, asking the skin manager for the typeface,
 * drawable and image that the attributes name. Parsing runs from general to specific: a broad
 * attribute seeds several fields and narrower ones, read later, replace single fields, so the
 * order of the blocks decides the result. Blocks guarded by given() leave the defaults alone when
 * their attribute is absent or empty.
 */
#include "skin/widgets/LabelProps.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
bool given (const juce::XmlElement& e, juce::StringRef name) { return e.getStringAttribute (name).isNotEmpty(); }

juce::uint32 colourOf (const juce::XmlElement& e, juce::StringRef name)
{
    return parseSkinColour (e.getStringAttribute (name));
}

// A value such as 1e300 is finite as a double but overflows a float, whose largest value is about
// 3.4e38, so the range is tested before the cast. The comparison is also false for NaN.
float floatOf (const juce::XmlElement& e, juce::StringRef name, double defaultValue)
{
    // Values a float cannot hold read as the default, as non-finite ones do.
    const auto v = readSkinDouble (e, name, defaultValue);
    return std::abs (v) <= std::numeric_limits<float>::max() ? static_cast<float> (v)
                                                             : static_cast<float> (defaultValue);
}

// Text other than the three words is read as a number: "2" means the same as "none", while an
// empty attribute gives 0, the same as "down".
int groupLinesStyleOf (const juce::String& text)
{
    if (text.equalsIgnoreCase ("none"))
        return 2;
    if (text.equalsIgnoreCase ("up"))
        return 1;
    if (text.equalsIgnoreCase ("down"))
        return 0;
    return text.getIntValue();
}
} // namespace

void readLabelProps (const SkinManager* skin, const juce::XmlElement* element, LabelProps& out)
{
    out = LabelProps();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;

    out.bounds = readSkinBounds (e);
    out.text = e.getStringAttribute ("text");
    out.tooltip = e.getStringAttribute ("tooltip");
    out.accessibilityLabel = e.getStringAttribute ("accessibilityLabel");

    // A null typeface leaves the record's default font in place.
    if (given (e, "font"))
        if (auto* typeface = skin->getTypeface (e.getStringAttribute ("font")))
            out.font = juce::Font (juce::Typeface::Ptr (typeface)).withHeight (14.0f);

    // Comes after the typeface, whose block sets height 14 and would undo this one. fontSize keeps
    // the number as read while the font gets the limited height: "0" stores 0 but gives a font of
    // height 0.1.
    if (given (e, "fontSize"))
    {
        out.fontSize = floatOf (e, "fontSize", 0.0);
        out.font.setHeight (limitFontHeight (out.fontSize));
    }

    if (given (e, "fontColor"))
    {
        out.fontColour = colourOf (e, "fontColor");
        out.normalTextColour = out.selectedTextColour = out.mouseOverTextColour = out.fontColour;
    }

    out.justification = parseJustification (e.getStringAttribute ("textJustify"));
    out.minHorzScale = readSkinDouble (e, "minHorzScale", 0.7);

    if (given (e, "groupLinesColor"))
    {
        out.groupLines = true;
        out.groupLinesColour = colourOf (e, "groupLinesColor");
        out.groupLinesWidth = floatOf (e, "groupLinesWidth", 0.0);
        out.groupLinesStyle = groupLinesStyleOf (e.getStringAttribute ("groupLinesStyle"));
    }

    out.maxLineCount = readSkinInt (e, "maxLineCount", -1);
    out.borderSize = readSkinInt (e, "borderSize", -1);

    // Overrides fontColor in all four text fields: red there and blue here leaves them all blue.
    // The selected and mouse-over blocks must follow, or this seeding would erase their colours.
    if (given (e, "normalTextColor"))
    {
        out.normalTextColour = colourOf (e, "normalTextColor");
        out.fontColour = out.selectedTextColour = out.mouseOverTextColour = out.normalTextColour;
        out.stateColours = true;
    }

    if (given (e, "selectedTextColor"))
    {
        out.selectedTextColour = colourOf (e, "selectedTextColor");
        out.stateColours = true;
    }

    if (given (e, "mouseOverTextColor"))
    {
        out.mouseOverTextColour = colourOf (e, "mouseOverTextColor");
        out.stateColours = true;
    }

    if (given (e, "backgroundColor"))
    {
        out.backgroundColour = colourOf (e, "backgroundColor");
        out.hasBackgroundColour = true;
    }

    // Seeds the three state backgrounds, so it has to precede the selected and mouse-over ones.
    // backgroundColour is a separate field and stays as it is.
    if (given (e, "normalBgColor"))
    {
        out.normalBackgroundColour = colourOf (e, "normalBgColor");
        out.selectedBackgroundColour = out.mouseOverBackgroundColour = out.normalBackgroundColour;
        out.stateColours = true;
    }

    if (given (e, "selectedBgColor"))
    {
        out.selectedBackgroundColour = colourOf (e, "selectedBgColor");
        out.stateColours = true;
    }

    if (given (e, "mouseOverBgColor"))
    {
        out.mouseOverBackgroundColour = colourOf (e, "mouseOverBgColor");
        out.stateColours = true;
    }

    if (given (e, "bgField"))
    {
        out.backgroundFieldBounds = parseSkinRectangle (e.getStringAttribute ("bgField"));
        out.backgroundField = true;
    }

    out.backgroundFieldRadius = floatOf (e, "bgFieldRadius", 0.0);
    out.useAlpha = readSkinFlag (e, "useAlpha");
    out.alpha = floatOf (e, "alpha", 1.0);
    out.useCharMask = readSkinFlag (e, "useCharMask");
    out.charMaskIndex = readSkinInt (e, "charMaskIndex", 0);
    out.charMaskAlpha = floatOf (e, "charMaskAlpha", 1.0);
    out.emptyText = e.getStringAttribute ("emptyText");
    out.emptyTextAlpha = floatOf (e, "emptyTextAlpha", 1.0);

    if (given (e, "backgroundSvg"))
        out.backgroundDrawable = skin->getDrawable (e.getStringAttribute ("backgroundSvg"), false);

    if (given (e, "backgroundSvgPlacement"))
        out.backgroundPlacement = parseSkinRectangle (e.getStringAttribute ("backgroundSvgPlacement"));

    if (given (e, "backgroundImage"))
        out.backgroundImage = skin->getImage (SkinManager::imageKey (e.getStringAttribute ("backgroundImage")));

    // Shares its field with backgroundSvgPlacement; with both given, this one wins for either kind
    // of background.
    if (given (e, "backgroundImagePlacement"))
        out.backgroundPlacement = parseSkinRectangle (e.getStringAttribute ("backgroundImagePlacement"));

    out.useDropShadow = readSkinFlag (e, "useDropshadow");
    out.dropShadowRadius = juce::jlimit (0, LabelProps::maxDropShadowRadius, readSkinInt (e, "dropshadowRadius", 0));

    if (given (e, "dropshadowColor"))
        out.dropShadowColour = colourOf (e, "dropshadowColor");

    if (given (e, "dropshadowOffset"))
    {
        const auto r = parseSkinRectangle (e.getStringAttribute ("dropshadowOffset"));
        out.dropShadowOffset = {r.getX(), r.getY()};
    }

    // Set last, once the fields are filled; ORBLabelComponent::applyProps ignores a record without
    // it.
    out.valid = true;
}
