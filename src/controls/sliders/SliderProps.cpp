/*
 * Turns the attributes of one fader template element into the fields of a SliderProps record.
 * readSliderProps goes through the template field by field and passes each target to a small
 * reader for its type. Those readers write only when their attribute supplies something, so a
 * value already in the record doubles as the default. Bounds and the indicator mode don't follow
 * that: they are worked out afresh on each read.
 */
#include "SliderProps.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
// A present attribute is parsed even when its text is empty; an absent one leaves the target
// alone.
void readRect (const juce::XmlElement& e, juce::StringRef name, juce::Rectangle<int>& target)
{
    if (e.hasAttribute (name))
        target = parseSkinRectangle (e.getStringAttribute (name));
}

void readFloatInto (const juce::XmlElement& e, juce::StringRef name, float& target)
{
    target = readSkinFloat (e, name, target);
}

void readColour (const juce::XmlElement& e, juce::StringRef name, juce::Colour& target)
{
    if (e.hasAttribute (name))
        target = juce::Colour (parseSkinColour (e.getStringAttribute (name)));
}

void readJustification (const juce::XmlElement& e, juce::StringRef name, juce::Justification& target)
{
    if (e.hasAttribute (name))
        target = juce::Justification (parseJustification (e.getStringAttribute (name)));
}

// Unlike the rectangle and colour readers, this one treats an empty attribute like an absent one
// and keeps the font. The height of 14 is not final: the template's sizes travel separately in
// fieldFontSize and labelFontSize.
void readFont (const SkinManager& skin, const juce::XmlElement& e, juce::StringRef name, juce::Font& target)
{
    const auto path = e.getStringAttribute (name);
    if (path.isNotEmpty())
        target = skin.getFont (path, 14.0f);
}

// A vector drawing scales from its own size.
std::shared_ptr<juce::Drawable> readDrawable (const SkinManager& skin, const juce::XmlElement& e, juce::StringRef name)
{
    const auto path = e.getStringAttribute (name);
    if (path.isEmpty())
        return {};

    std::shared_ptr<juce::Drawable> d (skin.getDrawable (path, true));
    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (d.get()))
        composite->setBoundingBox (composite->getDrawableBounds());
    return d;
}
} // namespace

// The position in the table is the mode, so the order of the words must not change. Matching
// ignores outer spaces but not case: " v_center_out " gives 5, while "Vertical" falls through to
// 2, as does an empty text.
int indicatorModeFromText (const juce::String& text)
{
    static const char* const words[] = {"vertical",       "vertical_inv", "horizontal",
                                        "horizontal_inv", "h_center_out", "v_center_out"};
    const auto t = text.trim();
    for (int i = 0; i < 6; ++i)
        if (t == words[i])
            return i;
    return 2;
}

void readSliderProps (const SkinManager* skin, const juce::XmlElement* element, SliderProps& props)
{
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    props.controlWidth = readSkinInt (e, "controlWidth", props.controlWidth);
    props.controlHeight = readSkinInt (e, "controlHeight", props.controlHeight);
    const auto bounds = e.getStringAttribute ("bounds");
    // The control's size has to be read before this, because a template without bounds gets a
    // rectangle of that size at the origin: width 40 and height 120 give (0, 0, 40, 120).
    props.bounds = bounds.isNotEmpty() ? parseSkinRectangle (bounds)
                                       : juce::Rectangle<int> (0, 0, props.controlWidth, props.controlHeight);

    const auto backgroundPath = e.getStringAttribute ("background");
    if (backgroundPath.isNotEmpty())
        props.background = skin->getImage (SkinManager::imageKey (backgroundPath));
    readRect (e, "backgroundRect", props.backgroundRect);
    // A null result keeps the picture the record already holds.
    if (auto d = readDrawable (*skin, e, "imageSlot"))
        props.imageSlot = d;
    readRect (e, "slotRect", props.slotRect);
    if (auto d = readDrawable (*skin, e, "imageFader"))
        props.imageFader = d;
    readRect (e, "faderRect", props.faderRect);
    props.faderTravelMin = readSkinInt (e, "faderTravelMin", props.faderTravelMin);
    props.faderTravelMax = readSkinInt (e, "faderTravelMax", props.faderTravelMax);
    props.vertical = readSkinFlag (e, "vertical", props.vertical);

    readRect (e, "fieldRect", props.fieldRect);
    readColour (e, "fieldColor", props.fieldColour);
    readFont (*skin, e, "fieldFont", props.fieldFont);
    readFloatInto (e, "fieldFontSize", props.fieldFontSize);
    readJustification (e, "fieldTextJustify", props.fieldTextJustify);
    readColour (e, "fieldFontColor", props.fieldFontColour);
    readFloatInto (e, "fieldMinHorzScaling", props.fieldMinHorzScaling);
    readRect (e, "fieldTextRect", props.fieldTextRect);

    readFont (*skin, e, "labelFont", props.labelFont);
    readColour (e, "labelFontColor", props.labelFontColour);
    readFloatInto (e, "labelFontSize", props.labelFontSize);
    readJustification (e, "labelTextJustify", props.labelTextJustify);
    readRect (e, "labelTextRect", props.labelTextRect);

    if (e.hasAttribute ("indicatorRect"))
        props.indicatorRect = parseSkinRectangleF (e.getStringAttribute ("indicatorRect"));
    readColour (e, "indicatorColor", props.indicatorColour);
    readFloatInto (e, "indicatorRadius", props.indicatorRadius);
    // No presence check here: a template without the attribute resets the mode to 2.
    props.indicatorType = indicatorModeFromText (e.getStringAttribute ("indicatorType"));
    readFloatInto (e, "indicatorCenter", props.indicatorCenter);

    readNamedWidgets (e, {{"modifier", [&] (const juce::XmlElement& w) { readModifierGlyph (&w, props.modifier); }}});

    // Set last and for any element, even one with no attributes; the create functions refuse a
    // record without it.
    props.valid = true;
}
