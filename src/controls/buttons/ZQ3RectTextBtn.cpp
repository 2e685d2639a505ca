/*
 * Builds layered text buttons from a skin record and connects them to a device parameter.
 * readZQ3RectTextBtnProps fills the record from XML; createZQ3RectTextBtn hands it to
 * createFromProps, which turns it into images, labels and shapes for the normal, over and down
 * states, then adds the modifier glyph and the focus setting. The base class paints those layers
 * and paintButton puts the glyph on top. Clicks go out through notify, while values from the
 * device change the toggle state silently, so the two directions do not feed each other.
 */
#include "ZQ3RectTextBtn.h"
#include "controls/factory/ControlInput.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// Moves the origin by the full amount even when the size runs out: a 4 wide rectangle inset by 3
// becomes 0 wide, not -2, and still starts 3 further right.
juce::Rectangle<float> inset (juce::Rectangle<float> r, float by)
{
    return {r.getX() + by, r.getY() + by, juce::jmax (0.0f, r.getWidth() - 2.0f * by),
            juce::jmax (0.0f, r.getHeight() - 2.0f * by)};
}

// Both sides must be above 0, so an unset rectangle fails, and so does one whose width or height
// is not a number.
bool isPositive (juce::Rectangle<float> r) { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

RectTextButtonShape filled (juce::Rectangle<float> r, juce::uint32 colour, float radius, float opacity = 1.0f)
{
    RectTextButtonShape s;
    s.type = RectTextButtonShape::rectFill;
    s.bounds = r;
    s.colour = colour;
    s.cornerRadius = radius;
    s.opacity = opacity;
    return s;
}
} // namespace

juce::Rectangle<float> ZQ3RectTextBtnProps::body() const
{
    if (isPositive (boundsBtn))
        return boundsBtn;
    // The origin is 0, 0 and not the position in bounds, because shapes are laid out in the
    // button's own coordinates. A negative size counts as 0.
    return {0.0f, 0.0f, static_cast<float> (juce::jmax (0, bounds.getWidth())),
            static_cast<float> (juce::jmax (0, bounds.getHeight()))};
}

// For a 100 x 30 body at the origin the face is 94 x 24 at 3, 3 and the middle is 95 x 25 at 2.5,
// 2.5, so the middle reaches half a pixel past the face on each side.
juce::Rectangle<float> ZQ3RectTextBtnProps::face() const { return inset (body(), 3.0f); }
juce::Rectangle<float> ZQ3RectTextBtnProps::middle() const { return inset (body(), 2.5f); }
juce::Rectangle<float> ZQ3RectTextBtnProps::labelArea() const
{
    return isPositive (boundsLabel) ? boundsLabel : face();
}

ZQ3RectTextBtn::ZQ3RectTextBtn (const juce::String& buttonName)
    : RectTextButton (buttonName)
{
}

ZQ3RectTextBtn::~ZQ3RectTextBtn() = default;

std::unique_ptr<ZQ3RectTextBtn> ZQ3RectTextBtn::createFromProps (const ZQ3RectTextBtnProps& p)
{
    auto button = std::make_unique<ZQ3RectTextBtn> (p.text);
    // The position is kept as given; a negative width or height becomes 0.
    button->setBounds (p.bounds.withSize (juce::jmax (0, p.bounds.getWidth()), juce::jmax (0, p.bounds.getHeight())));
    button->setTooltip (p.toolTip);
    // Basic and conspicuous both make JUCE flip the toggle state on a click. They differ just in
    // the pressed colours chosen further down.
    button->setClickingTogglesState (p.toggleType != ZQ3RectTextBtnProps::toggleNone);

    button->addStateImage (stateNormal, p.imageNormal, p.imageBounds, p.opacityNormal, false);
    button->addStateImage (stateOver, p.imageOver, p.imageBounds, p.opacityOver, false);
    button->addStateImage (stateDown, p.imageDown, p.imageBounds, p.opacityDown, false);

    // One label record serves every setLabel call below: text, font, area and shadow are set once,
    // and the lambda overwrites the mouseOver flag and the colour before handing it over. A field
    // changed between the calls would therefore carry over to the later ones.
    RectTextButtonLabel label;
    label.text = p.text;
    label.font = p.font;
    label.fontSize = p.fontSize;
    label.justification = juce::Justification::centred;
    label.rectangle = p.labelArea();
    label.useDropShadow = 1;
    label.dropShadowRadius = 5;
    label.dropShadowColour = 0x80000000;

    const auto setLabel = [&] (int state, bool on, juce::uint32 colour)
    {
        label.mouseOver = on ? 1 : 0;
        label.colour = colour;
        button->setStateLabel (state, label);
    };
    // Normal and down get two label records, told apart by the mouseOver flag; over gets one with
    // the flag at 0.
    setLabel (stateNormal, false, p.fontColour);
    setLabel (stateNormal, true, p.fontColourNormalOn);
    setLabel (stateOver, false, p.fontColourOver);
    setLabel (stateDown, false, p.fontColourDown);
    setLabel (stateDown, true, p.fontColourDownOver);

    const auto b = p.body();
    const auto f = p.face();
    const auto m = p.middle();
    // The highlight and shadow strips take 11 % of the face height, rounded to whole pixels: a 24
    // high face gives 2.64, so 3; a 4 high face gives 0.44, so 0, and the strips have no height.
    const float band = static_cast<float> (juce::roundToInt (0.11f * f.getHeight()));

    // Normal and over share one stack, listed from back to front: the opaque black body is the
    // largest shape and would hide the others if it came after them. The two states differ in the
    // face and outline colours.
    for (const int state : {static_cast<int> (stateNormal), static_cast<int> (stateOver)})
    {
        const bool over = state == stateOver;
        button->addStateShape (state, filled (b, 0xFF000000, p.radiusOutside));
        button->addStateShape (state, filled (f, over ? p.clrBtnFaceOver : p.clrBtnFace, p.radiusFace));
        button->addStateShape (state,
                               filled (f.withHeight (band), p.topHighlightClr, p.radiusFace, p.topHighlightOpacity));
        // withTop keeps the bottom edge and shrinks the height. A face from y 3 to 27 with a band
        // of 3 gives a strip from 24 to 27.
        button->addStateShape (
            state, filled (f.withTop (f.getBottom() - band), p.btmShadowClr, p.radiusFace, p.btmShadowOpacity));

        RectTextButtonShape outline;
        outline.type = RectTextButtonShape::rectLine;
        outline.bounds = m;
        outline.lineThickness = 1.0f;
        outline.colour = over ? p.clrBtnMiddleOver : p.clrBtnMiddle;
        outline.cornerRadius = p.radiusMiddle;
        button->addStateShape (state, outline);
    }

    // The pressed look has two shapes and no strips or outline. Its face fills the middle
    // rectangle instead of the smaller face, so a rim of the body colour 2.5 wide stays visible
    // around it.
    const auto addPressed = [&] (bool onRecord, juce::uint32 bodyColour, juce::uint32 faceColour)
    {
        auto body = filled (b, bodyColour, p.radiusOutside);
        auto pressedFace = filled (m, faceColour, p.radiusMiddle);
        body.mouseOver = pressedFace.mouseOver = onRecord ? 1 : 0;
        button->addStateShape (stateDown, body);
        button->addStateShape (stateDown, pressedFace);
    };

    // The DownOver colours of body and face take effect for a conspicuous toggle alone. For the
    // other types both records get the same colours, so the flag makes no difference to the
    // pressed shapes.
    if (p.toggleType == ZQ3RectTextBtnProps::toggleConspicuous)
    {
        addPressed (true, p.clrBtnMiddleDownOver, p.clrBtnFaceDownOver);
        addPressed (false, p.clrBtnMiddleDown, p.clrBtnFaceDown);
    }
    else
    {
        addPressed (false, p.clrBtnMiddleDown, p.clrBtnFaceDown);
        addPressed (true, p.clrBtnMiddleDown, p.clrBtnFaceDown);
    }

    return button;
}

void ZQ3RectTextBtn::setModifierGlyph (const ModifierGlyph& glyph)
{
    modifierGlyph = glyph;
    // The glyph is drawn in paintButton, so a new one needs a repaint to appear.
    repaint();
}

// For a toggling button JUCE has already flipped the state when this runs, so a listener that
// reads it on clickOrToggle sees the new one. A right click sends its own event in place of
// clickOrToggle, never both.
void ZQ3RectTextBtn::clicked (const juce::ModifierKeys& modifiers)
{
    if (!isEnabled())
        return;

    if (modifiers.isRightButtonDown())
    {
        notify (getRightClickEvent(), false, 0);
        return;
    }
    notify (ORBEvent::clickOrToggle, false, 0);
}

// The base class's keyPressed is not called, so the helper's answer alone decides whether the key
// goes on to the parent components.
bool ZQ3RectTextBtn::keyPressed (const juce::KeyPress& key) { return handleButtonControlKey (*this, *this, key); }

void ZQ3RectTextBtn::focusGained (FocusChangeType cause)
{
    notifyFocusTaken (*this, cause);
    // This override replaces the base handler, so the base call is needed to keep the button's own
    // reaction to focus.
    RectTextButton::focusGained (cause);
}

void ZQ3RectTextBtn::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The base paints first; in the reverse order its face would cover the glyph. The glyph is
    // drawn for an attached modifier even when that is disabled, and the enabled flag is passed on
    // to the drawing.
    RectTextButton::paintButton (g, highlighted, down);
    if (hasModifier())
        paintModifierGlyph (g, modifierGlyph, isModifierEnabled());
}

void readZQ3RectTextBtnProps (const SkinManager* skin, const juce::XmlElement* element, ZQ3RectTextBtnProps& props)
{
    // The reset comes before the null check, so a record that is used again does not keep values
    // from an earlier widget when there is no skin or element.
    props = ZQ3RectTextBtnProps();
    if (skin == nullptr || element == nullptr)
        return;

    for (auto* child : element->getChildIterator())
    {
        // Children are matched by their "name" attribute, not by their tag. Others are skipped.
        const auto childName = child->getStringAttribute ("name");
        if (childName == "modifier")
        {
            readModifierGlyph (child, props.modifierGlyph);
            continue;
        }
        if (childName != "btn")
            continue;

        const auto& e = *child;
        // An absent or empty attribute leaves the target as it was, which is how the defaults of
        // the record survive.
        const auto colour = [&e] (juce::StringRef attribute, juce::uint32& target)
        {
            const auto value = e.getStringAttribute (attribute);
            if (value.isNotEmpty())
                target = parseSkinColour (value);
        };
        const auto number = [&e] (juce::StringRef attribute, float& target)
        {
            if (e.hasAttribute (attribute))
                target = static_cast<float> (readSkinDouble (e, attribute, 0.0));
        };

        // The component's bounds are rounded to whole pixels, while boundsBtn and boundsLabel keep
        // their fractions for drawing.
        const auto bounds = parseSkinRectangleF (e.getStringAttribute ("bounds"));
        props.bounds = bounds.toNearestInt();
        props.boundsBtn = parseSkinRectangleF (e.getStringAttribute ("boundsBtn"));
        props.boundsLabel = parseSkinRectangleF (e.getStringAttribute ("boundsLabel"));
        props.text = e.getStringAttribute ("text");
        props.toolTip = e.getStringAttribute ("toolTip");

        if (e.hasAttribute ("isToggle"))
            props.toggleType = ZQ3RectTextBtnProps::toggleBasic;
        // Read after isToggle so that it wins. Text with none of the three words leaves the
        // earlier choice in place.
        const auto toggle = e.getStringAttribute ("toggleType");
        if (toggle.contains ("none"))
            props.toggleType = ZQ3RectTextBtnProps::toggleNone;
        else if (toggle.contains ("basic"))
            props.toggleType = ZQ3RectTextBtnProps::toggleBasic;
        else if (toggle.contains ("conspicuous"))
            props.toggleType = ZQ3RectTextBtnProps::toggleConspicuous;

        number ("fontSize", props.fontSize);
        // The negated comparison also catches a value that is not a number. This must come before
        // the font lookup, which is given the size.
        if (!(props.fontSize > 0.0f) || !std::isfinite (props.fontSize))
            props.fontSize = 17.0f;
        if (e.hasAttribute ("font"))
            props.font = skin->getFont (e.getStringAttribute ("font"), props.fontSize);

        colour ("fontColor", props.fontColour);
        colour ("fontColorOver", props.fontColourOver);
        colour ("fontColorDown", props.fontColourDown);
        colour ("fontColorDownOver", props.fontColourDownOver);
        colour ("clrBtnFace", props.clrBtnFace);
        // The plain face colour is copied to the over colour first, and clrBtnFaceOver then
        // replaces it if present. With the two calls swapped, clrBtnFace would overwrite the
        // specific colour.
        colour ("clrBtnFace", props.clrBtnFaceOver);
        colour ("clrBtnFaceOver", props.clrBtnFaceOver);
        colour ("clrBtnFaceDown", props.clrBtnFaceDown);
        colour ("clrBtnFaceDownOver", props.clrBtnFaceDownOver);
        colour ("clrBtnMiddle", props.clrBtnMiddle);
        colour ("clrBtnMiddleOver", props.clrBtnMiddleOver);
        colour ("clrBtnMiddleDown", props.clrBtnMiddleDown);
        colour ("clrBtnMiddleDownOver", props.clrBtnMiddleDownOver);
        colour ("topHighlightClr", props.topHighlightClr);
        number ("topHighlightOpacity", props.topHighlightOpacity);
        colour ("btmShadowClr", props.btmShadowClr);
        number ("btmShadowOpacity", props.btmShadowOpacity);

        // The record keeps plain pointers and deletes none of these drawables.
        props.imageNormal = skin->getDrawable (e.getStringAttribute ("imageNormal"), false);
        props.imageOver = skin->getDrawable (e.getStringAttribute ("imageOver"), false);
        props.imageDown = skin->getDrawable (e.getStringAttribute ("imageDown"), false);
        props.imageBounds = parseSkinRectangleF (e.getStringAttribute ("imageBounds"));
        number ("opacityNormal", props.opacityNormal);
        number ("opacityOver", props.opacityOver);
        number ("opacityDown", props.opacityDown);
        number ("radius_outside", props.radiusOutside);
        number ("radius_middle", props.radiusMiddle);
        number ("radius_face", props.radiusFace);
    }
}

std::unique_ptr<ZQ3RectTextBtn> createZQ3RectTextBtn (const ZQ3RectTextBtnProps& props, bool wantsKeyboardFocus)
{
    // createFromProps does not look at the record's glyph, so a button made by calling it directly
    // has to be given one separately.
    auto button = ZQ3RectTextBtn::createFromProps (props);
    button->setModifierGlyph (props.modifierGlyph);
    button->repaint();
    button->setWantsKeyboardFocus (wantsKeyboardFocus);
    return button;
}

//==============================================================================
void ZQ3RectTextBtn::applyDeviceValue (const ParameterValueInfo& info)
{
    ORBEffectParam::applyDeviceValue (info);
    // Without dontSendNotification JUCE would treat the change as a click, and clicked would send
    // the device's own value back as an event.
    setToggleState (info.floatValue != 0.0f, juce::dontSendNotification);
}

void ZQ3RectTextBtn::showStoredValue (juce::int32 value) { setToggleState (value != 0, juce::dontSendNotification); }
