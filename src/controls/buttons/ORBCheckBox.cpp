/*
 * Draws a toggle button with its own box, tick and text from one CheckBoxProps record.
 * readCheckBoxProps fills the record from a skin element and createCheckBox builds the button from
 * it. The constructor copies the record's colours into colour ids, and painting looks them up
 * there. Font, font size and box style stay in the record, and the box and text areas are worked
 * out from them at each paint, so nothing about the layout is cached.
 */
#include "ORBCheckBox.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

ORBCheckBox::ORBCheckBox (const juce::String& buttonName, const CheckBoxProps& checkBoxProps)
    : juce::ToggleButton (checkBoxProps.text)
    , props (checkBoxProps)
{
    // The base class was given the visible text, so the component's name is set separately here.
    juce::Component::setName (buttonName);
    setBounds (
        props.bounds.withSize (juce::jmax (0, props.bounds.getWidth()), juce::jmax (0, props.bounds.getHeight())));
    // A width of 0, or a negative one raised to 0 above, asks for a width that fits the text. This
    // measures with the font in props and the button text, both already set.
    if (getWidth() == 0)
        resizeToFitText();

    setColour (juce::ToggleButton::textColourId, juce::Colour (props.textColour));
    setColour (juce::ToggleButton::tickColourId, juce::Colour (props.tickColour));
    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (props.tickDisabledColour));
    setColour (focusedOutlineColourId, juce::Colour (props.focusedOutlineColour));
    setColour (juce::TextButton::buttonColourId, juce::Colour (props.buttonColour));
    setTooltip (props.toolTip);
}

// Starts from a default record, whose bounds are empty, so the other constructor fits the width to
// the box and the padding of an empty text.
ORBCheckBox::ORBCheckBox (const juce::String& buttonName, const juce::Font& font, int fontSize)
    : ORBCheckBox (buttonName,
                   [&]
                   {
                       CheckBoxProps p;
                       p.font = font;
                       p.fontSize = fontSize;
                       return p;
                   }())
{
}

ORBCheckBox::~ORBCheckBox() = default;

juce::Font ORBCheckBox::textFont() const
{
    auto f = props.font;
    // The record's font gives only the typeface and style; its height is replaced by fontSize. The
    // limit turns a size of 0 or less into 0.1, so the font never gets a height of zero.
    f.setHeight (juce::jlimit (0.1f, 10000.0f, static_cast<float> (props.fontSize)));
    return f;
}

int ORBCheckBox::textWidth() const
{
    // Three spaces pad the text on the right, and rounding up keeps a fractional width from being
    // cut off.
    return static_cast<int> (std::ceil (textFont().getStringWidthFloat (getButtonText() + "   ")));
}

// Both areas follow from the font size and the height. With font size 10 and height 20, a square
// box on the left is 10 wide at x 2, y 5, and the text starts at 10 + 8 = 18. The other box is 11
// wide at x 4, y 4.5, and its text starts at 11 + 5 = 16.
void ORBCheckBox::getTickAndTextAreas (juce::Rectangle<float>& tickArea, juce::Rectangle<int>& textArea) const
{
    const float s = static_cast<float> (props.fontSize);
    const float size = props.squareTickBox ? s : 1.1f * s;
    const int gap = props.squareTickBox ? 8 : 5;
    const float tickX = props.squareTickBox ? 2.0f : 4.0f;
    const float h = static_cast<float> (getHeight());
    const int w = textWidth();

    if (props.leftTickBox)
    {
        tickArea = {tickX, (h - size) / 2.0f, size, size};
        textArea = {juce::roundToInt (size) + gap, 0, w, getHeight()};
    }
    else
    {
        textArea = {0, 0, w, getHeight()};
        // On the right, the box is placed from the component's edge and ends 2 pixels before it,
        // whatever the text's width.
        tickArea = {static_cast<float> (getWidth()) - size - 2.0f, (h - size) / 2.0f, size, size};
    }
}

void ORBCheckBox::resizeToFitText()
{
    const float s = static_cast<float> (props.fontSize);
    const float size = props.squareTickBox ? s : 1.1f * s;
    setSize (juce::roundToInt (size) + textWidth(), getHeight());
}

void ORBCheckBox::setFont (const juce::Font& font)
{
    // The width is left alone; a caller who wants it to follow the new font calls resizeToFitText
    // afterwards. The same holds for setFontSize.
    props.font = font;
    repaint();
}

void ORBCheckBox::setFontSize (int size)
{
    props.fontSize = size;
    repaint();
}

void ORBCheckBox::setDisabledOpacity (float opacity)
{
    if (props.disabledOpacity == opacity)
        return;
    props.disabledOpacity = opacity;
    repaint();
}

void ORBCheckBox::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::Rectangle<float> tick;
    juce::Rectangle<int> textArea;
    getTickAndTextAreas (tick, textArea);

    if (hasKeyboardFocus (false))
    {
        g.setColour (findColour (focusedOutlineColourId));
        g.drawRect (getLocalBounds(), 1);
    }

    const auto textColour = findColour (juce::ToggleButton::textColourId);
    if (props.squareTickBox)
    {
        auto fill = findColour (juce::TextButton::buttonColourId);
        // This replaces the fill's alpha with 153 of 255, or 60 percent, rather than multiplying
        // it.
        if (!isEnabled())
            fill = fill.withAlpha (static_cast<juce::uint8> (0x99));
        g.setColour (fill);
        g.fillRoundedRectangle (tick, 2.0f);
        g.setColour (textColour);
        g.drawRoundedRectangle (tick, 2.0f, !isEnabled() ? 0.3f : (highlighted || down ? 1.1f : 0.5f));

        if (getToggleState())
        {
            // The tick is laid out on a 9 by 9 grid and stretched to the box: in a box of 18 the
            // factor is 2, so the corner at (3, 7) lands 6 right of and 14 below the box's top
            // left.
            juce::Path path;
            path.startNewSubPath (1.5f, 3.0f);
            path.lineTo (3.0f, 7.0f);
            path.lineTo (7.0f, 1.0f);
            path.applyTransform (juce::AffineTransform::scale (tick.getWidth() / 9.0f, tick.getHeight() / 9.0f)
                                     .translated (tick.getX(), tick.getY()));
            g.setColour (
                findColour (isEnabled() ? juce::ToggleButton::tickColourId : juce::ToggleButton::tickDisabledColourId));
            // The path is already scaled here, so the stroke stays 2.5 wide at every box size.
            g.strokePath (path, juce::PathStrokeType (2.5f));
        }
    }
    else
    {
        getLookAndFeel().drawTickBox (g, *this, tick.getX(), tick.getY(), tick.getWidth(), tick.getHeight(),
                                      getToggleState(), isEnabled(), highlighted, down);
    }

    g.setColour (isEnabled() ? textColour : textColour.withMultipliedAlpha (props.disabledOpacity));
    g.setFont (textFont());
    g.drawFittedText (getButtonText(), textArea, props.textJustification, juce::jmax (1, props.maxLines));
}

void ORBCheckBox::rescale (bool apply) { applyScaleTo (*this, apply); }

void readCheckBoxProps (const SkinManager* skin, const juce::XmlElement* element, CheckBoxProps& props)
{
    // The reset comes before the null check, so a missing skin or element leaves a default record
    // rather than the caller's old values.
    props = CheckBoxProps();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    props.bounds = parseSkinRectangle (e.getStringAttribute ("bounds"));
    props.text = e.getStringAttribute ("text");
    props.toolTip = e.getStringAttribute ("toolTip");
    props.maxLines = readSkinInt (e, "maxLines", 1);
    if (e.hasAttribute ("font"))
        props.font = skin->getFont (e.getStringAttribute ("font"), props.font.getHeight());
    props.fontSize = readSkinInt (e, "fontSize", 0);
    props.focusedOutlineColour =
        readSkinColour (e, "focusedOutlineColor", juce::Colour (props.focusedOutlineColour)).getARGB();
    props.textColour = readSkinColour (e, "textColor", juce::Colour (props.textColour)).getARGB();
    props.buttonColour = readSkinColour (e, "buttonColor", juce::Colour (props.buttonColour)).getARGB();
    // The fallback is the text colour read just above, so textColor has to be read first.
    props.tickColour = readSkinColour (e, "tickColor", juce::Colour (props.textColour)).getARGB();
    props.tickDisabledColour =
        readSkinColour (e, "tickDisabledColor", juce::Colour (props.tickDisabledColour)).getARGB();
    props.squareTickBox = readSkinFlag (e, "squareTickBox", false);
    props.leftTickBox = readSkinFlag (e, "leftTickBox", true);
    props.textJustification = readSkinJustification (e, "textJustify", props.textJustification);
}

std::unique_ptr<ORBCheckBox> createCheckBox (const CheckBoxProps& props)
{
    auto box = std::make_unique<ORBCheckBox> (props.text, props);
    // Without this the box could not take the focus that paintButton outlines.
    box->setWantsKeyboardFocus (true);
    return box;
}
