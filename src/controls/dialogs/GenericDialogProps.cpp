/*
 * Turns one XML section of the loaded skin into the plain record that message dialogs draw from.
 * loadGenericDialogProps walks the section once, and three small helpers turn single attributes
 * into a colour, an image or a font. Missing attributes are tolerated: images and typefaces keep
 * what the record already held, while font sizes and colours fall to zero.
 */
#include "GenericDialogProps.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// The digits are read as alpha, red, green, blue: ff102030 is opaque, while the six-digit 102030
// has alpha 0 and is invisible. A missing attribute gives transparent black.
juce::Colour plainHexColour (const juce::XmlElement& e, const char* name)
{
    return juce::Colour (static_cast<juce::uint32> (e.getStringAttribute (name).getHexValue32()));
}

void readImage (const SkinManager& skin, const juce::XmlElement& e, const char* name, juce::Image& image)
{
    const auto path = e.getStringAttribute (name);
    if (path.isNotEmpty())
        image = skin.getImage (SkinManager::imageKey (path));
}

void readFont (const SkinManager& skin, const juce::XmlElement& e, const char* name, juce::Font& font, float size)
{
    // An unknown typeface leaves the record's current font in place; the height below is applied
    // in both cases.
    if (auto* typeface = skin.getTypeface (e.getStringAttribute (name)))
        font = juce::Font (juce::Typeface::Ptr (typeface));
    font.setHeight (size);
}
} // namespace

void loadGenericDialogProps (const SkinManager& skin, GenericDialogProps& props)
{
    if (!skin.isLoaded() || skin.getSkinXml() == nullptr)
        return;
    const auto* section = skin.getSkinXml()->getChildByName ("GenericDialog");
    if (section == nullptr)
        return;
    const auto& e = *section;

    if (e.getStringAttribute ("imageLogo").isNotEmpty())
    {
        readImage (skin, e, "imageLogo", props.logo);
        // Sized from the image just read: a 200 by 50 logo gives {0, 0, 200, 50}, a null image an
        // empty rectangle.
        props.logoBounds = {0, 0, props.logo.getWidth(), props.logo.getHeight()};
    }
    readImage (skin, e, "iconQuestion", props.iconQuestion);
    readImage (skin, e, "iconQuestionSmall", props.iconQuestionSmall);
    readImage (skin, e, "iconWarning", props.iconWarning);
    readImage (skin, e, "iconWarningSmall", props.iconWarningSmall);
    readImage (skin, e, "iconStop", props.iconStop);
    readImage (skin, e, "iconStopSmall", props.iconStopSmall);
    // Read before the font, because readFont takes this size as the font's height.
    props.textFontSize = static_cast<float> (e.getDoubleAttribute ("textFontSize"));
    readFont (skin, e, "textFont", props.textFont, props.textFontSize);
    props.textColour = plainHexColour (e, "textFontColor");
    props.backgroundColour = plainHexColour (e, "backgroundColor");
    props.imageOffsetY = e.getIntAttribute ("yOffsetImage");

    for (auto* w : e.getChildWithTagNameIterator ("Widget"))
    {
        // Widgets with other names are passed over, and the break below makes the first okButton
        // the one that counts.
        if (w->getStringAttribute ("name") != "okButton")
            continue;
        auto& b = props.okButton;
        if (w->getStringAttribute ("imageUp").isNotEmpty())
        {
            readImage (skin, *w, "imageUp", b.imageUp);
            b.bounds = {0, 0, b.imageUp.getWidth(), b.imageUp.getHeight()};
        }
        readImage (skin, *w, "imageDown", b.imageDown);
        b.labelFontSize = static_cast<float> (w->getDoubleAttribute ("labelFontSize"));
        readFont (skin, *w, "labelFont", b.labelFont, b.labelFontSize);
        b.labelRect = parseSkinRectangle (w->getStringAttribute ("labelTextRect"));
        b.labelJustify = w->getIntAttribute ("labelTextJustify");
        b.labelColour = plainHexColour (*w, "labelFontColor");
        b.labelColourOver = plainHexColour (*w, "labelFontColorOver");
        b.labelColourDown = plainHexColour (*w, "labelFontColorDown");
        b.labelColourActive = plainHexColour (*w, "labelFontColorActive");
        break;
    }
    props.loaded = true;
}
