/*
 * Turns one XML widget element into a button that paints itself. readPaintedButtonProps fills a
 * plain record, createPaintedButton builds the button from it, and applyProps replays the record
 * through the setters, whose order matters because some switch off what others switch on. On each
 * paint, chooseLook reduces mouse, toggle and opacity state to one set of colours, which
 * paintButton draws from back to front: border, fill, image, label, focus outline. Clicks travel
 * the other way, through notify, and a button in toggle mode changes its state only when
 * updateFromDevice or the owner sets it.
 */
#include "ORBPaintedButton.h"
#include "controls/factory/ControlInput.h"
#include "skin/PaintLimits.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// Keeps a font height between 0.1 and 10000. NaN and infinity give 0.1, and so does a size of 0,
// so the label then shrinks to almost nothing instead of falling back to a default size.
float clampFontHeight (float h) { return std::isfinite (h) ? juce::jlimit (0.1f, 10000.0f, h) : 0.1f; }

// Stores the value and tells whether it differed, so that setters repaint only on a real change.
// Both arguments must have exactly the same type, or T cannot be deduced.
template <typename T>
bool change (T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The result is a separate drawable owned by the caller; null in gives null out.
std::unique_ptr<juce::Drawable> copyOf (const juce::Drawable* d) { return d != nullptr ? d->createCopy() : nullptr; }
} // namespace

ORBPaintedButton::ORBPaintedButton (int x, int y, int width, int height)
    : juce::Button ({})
{
    // Needed for the focus outline and for keyPressed, which both depend on the button taking
    // keyboard focus.
    setWantsKeyboardFocus (true);
    setBounds (x, y, juce::jmax (0, width), juce::jmax (0, height));
    // The qualified name picks the binding's name, not the component name that juce::Button also
    // has. It is the text layOutLabel draws, so this placeholder shows until a real name is set.
    ORBEffectParam::setName ("<No Label>");
}

ORBPaintedButton::~ORBPaintedButton() = default;

void ORBPaintedButton::setCornerSize (float size)
{
    if (change (cornerSize, size))
        repaint();
}

void ORBPaintedButton::setBorderThickness (float thickness)
{
    // A NaN or infinite thickness becomes 0, so innerArea can calculate with the stored value. A
    // negative one is stored as it is and counted as 0 there.
    if (change (borderThickness, std::isfinite (thickness) ? thickness : 0.0f))
        repaint();
}

void ORBPaintedButton::setBorderColours (juce::uint32 normal, juce::uint32 down)
{
    // The first result is kept in a variable, and the second change call stands left of the ||, so
    // both colours are stored even when the first has already changed.
    const bool a = change (borderNormal, normal);
    if (change (borderDown, down) || a)
        repaint();
}

void ORBPaintedButton::setFillColours (juce::uint32 normal, juce::uint32 down)
{
    // Only the first colour of each fill is replaced. The second colours stay stored but unused
    // until a gradient setter turns a gradient on again.
    fillNormal1 = normal;
    fillDown1 = down;
    gradientNormal = false;
    gradientDown = false;
    repaint();
}

void ORBPaintedButton::setNormalFillGradient (juce::uint32 colour1, juce::uint32 colour2)
{
    fillNormal1 = colour1;
    fillNormal2 = colour2;
    gradientNormal = true;
    repaint();
}

void ORBPaintedButton::setOverFillGradient (juce::uint32 colour1, juce::uint32 colour2)
{
    // Does not set hasOverColours. Without an earlier setOverColours the gradient is stored, but
    // chooseLook does not use it.
    fillOver1 = colour1;
    fillOver2 = colour2;
    gradientOver = true;
    repaint();
}

void ORBPaintedButton::setDownFillGradient (juce::uint32 colour1, juce::uint32 colour2)
{
    fillDown1 = colour1;
    fillDown2 = colour2;
    gradientDown = true;
    repaint();
}

void ORBPaintedButton::setOverColours (juce::uint32 border, juce::uint32 fill, juce::uint32 label)
{
    borderOver = border;
    fillOver1 = fill;
    labelOver = label;
    gradientOver = false;
    hasOverColours = true;
    repaint();
}

void ORBPaintedButton::setLabelColours (juce::uint32 normal, juce::uint32 down)
{
    const bool a = change (labelNormal, normal);
    if (change (labelDown, down) || a)
        repaint();
}

void ORBPaintedButton::setLabelFont (const juce::Font* font, float size, juce::Justification justification)
{
    // Replaces the font in use only. The two fonts kept for selectLabelFont are not touched, so a
    // later selectLabelFont replaces this one.
    labelFont = font != nullptr ? *font : juce::Font (14.0f);
    labelFontSize = size;
    labelJustification = justification;
    repaint();
}

void ORBPaintedButton::setPrimaryLabelFont (const juce::Font* font)
{
    // No repaint, as the font in use does not change: the new one shows after the next
    // selectLabelFont (0).
    labelFonts[0] = font != nullptr ? *font : juce::Font (14.0f);
}

void ORBPaintedButton::setSecondaryLabelFont (const juce::Font* font)
{
    labelFonts[1] = font != nullptr ? *font : juce::Font (14.0f);
}

void ORBPaintedButton::selectLabelFont (int index)
{
    // An index other than 0 or 1 is ignored and the current font stays.
    if (!juce::isPositiveAndBelow (index, 2))
        return;
    labelFont = labelFonts[index];
    repaint();
}

void ORBPaintedButton::setLabelBounds (juce::Rectangle<int> bounds)
{
    if (change (labelRectangle, bounds))
        repaint();
}

void ORBPaintedButton::setLabelLineCount (int count)
{
    if (change (labelLineCount, juce::jmax (1, count)))
        repaint();
}

void ORBPaintedButton::setImages (const juce::Drawable* normal, const juce::Drawable* down, const juce::Drawable* over,
                                  juce::Rectangle<float> rectangle)
{
    // The button draws its own copies, so the caller's drawables need not outlive this call. A
    // null image clears the one held before.
    imageNormal = copyOf (normal);
    imageDown = copyOf (down);
    imageOver = copyOf (over);
    imageRectangle = rectangle;
    repaint();
}

void ORBPaintedButton::setOpacity (bool use, float normal, float down, float over)
{
    useOpacity = use;
    opacityNormal = clampOpacity (normal);
    opacityDown = clampOpacity (down);
    opacityOver = clampOpacity (over);
    repaint();
}

void ORBPaintedButton::setAlpha (bool use, float enabled, float disabled)
{
    useAlpha = use;
    alphaEnabled = enabled;
    alphaDisabled = disabled;
}

void ORBPaintedButton::setUseFocusRect (bool use)
{
    if (change (useFocusRect, use))
        repaint();
}

void ORBPaintedButton::setMouseOverChangesLabelOnly (bool only)
{
    if (change (mouseOverChangesLabelOnly, only))
        repaint();
}

void ORBPaintedButton::applyProps (const PaintedButtonProps& p)
{
    if (!p.valid)
        return;

    // Toggle mode comes first because the later steps and updateTooltip may ask isToggling.
    setToggleable (p.toggleMode);
    setOpacity (p.useOpacity, p.opacityNormal, p.opacityDown, p.opacityOver);
    setAlpha (p.useAlpha, p.alphaEnabled, p.alphaDisabled);
    setCornerSize (p.cornerSize);
    setBorderThickness (p.borderThickness);
    setBorderColours (p.borderNormal, p.borderDown);
    // Must run before the gradient setters below, as it turns the normal and down gradients off.
    setFillColours (p.fillNormal1, p.fillDown1);
    setLabelColours (p.labelNormal, p.labelDown);
    setLabelFont (&p.labelFont, p.labelFontSize, p.labelJustification);
    ORBEffectParam::setName (p.labelText);
    setImages (p.imageNormal, p.imageDown, p.imageOver, p.imageRectangle);
    // An empty label rectangle in the record leaves the button's current one in place.
    if (p.labelRectangle.getWidth() > 0 && p.labelRectangle.getHeight() > 0)
        setLabelBounds (p.labelRectangle);
    // Must run before setOverFillGradient, because it clears the over gradient. In the other order
    // an over gradient from the skin would be lost.
    if (p.hasOverColours)
        setOverColours (p.borderOver, p.fillOver1, p.labelOver);
    if (p.gradientNormal)
        setNormalFillGradient (p.fillNormal1, p.fillNormal2);
    if (p.gradientOver)
        setOverFillGradient (p.fillOver1, p.fillOver2);
    if (p.gradientDown)
        setDownFillGradient (p.fillDown1, p.fillDown2);
    setUseFocusRect (p.useFocusRect);
    setMouseOverChangesLabelOnly (p.mouseOverChangesLabelOnly);
    setTooltip (p.toolTip);
    setTooltipText (p.accessibilityLabel);
    setLabelLineCount (p.labelLineCount);
}

void ORBPaintedButton::updateTooltip()
{
    // Only toggling buttons get an On or Off text; the value text of others is left alone.
    if (isToggling())
        setValueText (getToggleState() ? "On" : "Off");
    ORBEffectParam::updateTooltip();
}

void ORBPaintedButton::updateFromDevice (int value, int, const juce::String&)
{
    // Any value but 0 means on. No notification is sent, because a notifying change would run
    // clicked() and send the device's own update back as a new request.
    setToggleState (value != 0, juce::dontSendNotification);
    updateTooltip();
}

void ORBPaintedButton::nameChanged()
{
    // The name is also the label, so a new name needs both a new tooltip and a repaint.
    updateTooltip();
    repaint();
}

void ORBPaintedButton::clicked()
{
    // A toggling button asks for the other state; in toggle mode the state itself only
    // follows when the owner or the device sets it.
    if (isToggling())
        clickValue = getToggleState() ? 0 : 1;

    // In toggle mode, a button that is off sends 1 and stays off until the state is set from
    // outside, so a second click before that sends 1 again. A button that has never been toggling
    // sends the initial 0.
    notify (ORBEvent::clickOrToggle, false, clickValue);
    updateTooltip();
}

std::optional<SentValue> ORBPaintedButton::shownValueForDevice()
{
    // The value comes from clickValue through getValue, so it is 0 or 1.
    return SentValue::ofButton (isToggleable(), getValue());
}

void ORBPaintedButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && isEnabled())
    {
        // Sent in addition to the normal press handling, since the event still goes on to the base
        // class below. A disabled button sends nothing here.
        notify (getRightClickEvent(), false, 0);
    }
    juce::Button::mouseDown (e);
}

// The shared key helper alone decides whether the key is used; the key handling of juce::Button is
// not called from here.
bool ORBPaintedButton::keyPressed (const juce::KeyPress& key) { return handleButtonControlKey (*this, *this, key); }

void ORBPaintedButton::focusGained (FocusChangeType cause)
{
    notifyFocusTaken (*this, cause);
    juce::Button::focusGained (cause);
}

void ORBPaintedButton::enablementChanged()
{
    // This alpha fades the whole component, label and image included, whereas the opacity of
    // setOpacity affects the fill only. The qualified call is the JUCE setter; the overload of
    // this class merely stores the values.
    if (useAlpha)
        juce::Component::setAlpha (isEnabled() ? alphaEnabled : alphaDisabled);
    juce::Button::enablementChanged();
}

// Picks the colours in a fixed order of precedence. Toggling buttons go by the toggle state and
// ignore `down`; in others a press wins over the mouse being over. Opacity mode comes before both:
// it keeps the normal colours and varies only the opacity.
ORBPaintedButton::Look ORBPaintedButton::chooseLook (bool highlighted, bool down) const
{
    // The fields are filled by position, so the order here must match the declaration of Look.
    Look normal{borderNormal, fillNormal1, fillNormal2, gradientNormal, labelNormal, 1.0f};
    Look downLook{borderDown, fillDown1, fillDown2, gradientDown, labelDown, 1.0f};
    Look over{borderOver, fillOver1, fillOver2, gradientOver, labelOver, 1.0f};

    // Highlighted with over colours: the over label, and the over border and fill unless
    // only the label changes.
    const auto highlightOf = [&] (Look base)
    {
        base.label = over.label;
        if (!mouseOverChangesLabelOnly)
        {
            base.border = over.border;
            base.fill1 = over.fill1;
            base.fill2 = over.fill2;
            base.gradient = over.gradient;
        }
        return base;
    };

    if (isToggling())
    {
        const bool on = getToggleState();
        if (useOpacity)
        {
            normal.opacity = on ? opacityDown : opacityNormal;
            return normal;
        }
        const auto base = on ? downLook : normal;
        // For example, a button that is on, under the mouse and set to change only its label keeps
        // the down border and fill and takes the over label colour.
        return highlighted && hasOverColours ? highlightOf (base) : base;
    }

    if (useOpacity)
    {
        normal.opacity = down ? opacityDown : (highlighted ? opacityOver : opacityNormal);
        return normal;
    }
    if (down)
        return downLook;
    if (highlighted && hasOverColours)
        return highlightOf (normal);
    return normal;
}

// The area inside the border. A 100 by 30 button with thickness 2 gives 96 by 26 at (2, 2); with
// thickness 20 the height would be -10 and becomes 0.
juce::Rectangle<float> ORBPaintedButton::innerArea() const
{
    const auto b = getLocalBounds().toFloat();
    const float t = juce::jmax (0.0f, borderThickness);
    return {b.getX() + t, b.getY() + t, juce::jmax (0.0f, b.getWidth() - 2.0f * t),
            juce::jmax (0.0f, b.getHeight() - 2.0f * t)};
}

void ORBPaintedButton::layOutLabel (juce::GlyphArrangement& glyphs) const
{
    auto font = labelFont;
    // labelFontSize decides the height; the height the font itself came with is overridden.
    font.setHeight (clampFontHeight (labelFontSize));
    // Without a usable label rectangle the label takes the whole area inside the border.
    const auto area =
        labelRectangle.getWidth() < 1 || labelRectangle.getHeight() < 1 ? innerArea().toNearestInt() : labelRectangle;
    const auto shownName = ORBEffectParam::getName();
    if (shownName.isEmpty() || area.isEmpty())
        return;
    // Adds to whatever the arrangement already holds, so callers pass a fresh one.
    glyphs.addFittedText (font, shownName, (float)area.getX(), (float)area.getY(), (float)area.getWidth(),
                          (float)area.getHeight(), labelJustification, juce::jmax (1, labelLineCount));
}

// Runs the same layout as painting and reads the characters back, so the result matches what is
// drawn at the current size and font.
juce::String ORBPaintedButton::getShownLabelText() const
{
    juce::GlyphArrangement glyphs;
    layOutLabel (glyphs);
    juce::String shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        shown << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    return shown;
}

void ORBPaintedButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto look = chooseLook (highlighted, down);
    const auto bounds = getLocalBounds().toFloat();
    const auto inner = innerArea();

    const auto fillArea = [this, &g] (juce::Rectangle<float> r)
    {
        // A negative corner size selects plain square corners; 0 and above go to the rounded call.
        if (cornerSize < 0.0f)
            g.fillRect (r);
        else
            g.fillRoundedRectangle (r, cornerSize);
    };

    // The border is not a stroke: the whole button is filled with the border colour and the inner
    // fill is painted over it. A fill that is not opaque therefore lets the border colour show
    // through; at opacity 0.5 the two blend half and half.
    g.setColour (juce::Colour (look.border));
    fillArea (bounds);

    const float opacity = useOpacity ? look.opacity : 1.0f;
    if (look.gradient)
        g.setGradientFill (juce::ColourGradient::vertical (
            juce::Colour (look.fill1).withMultipliedAlpha (opacity), 0.0f,
            juce::Colour (look.fill2).withMultipliedAlpha (opacity), inner.getHeight()));
    else
        g.setColour (juce::Colour (look.fill1).withMultipliedAlpha (opacity));
    fillArea (inner);

    const juce::Drawable* image = nullptr;
    // Toggling buttons have no over image. A state without an image draws none; the normal image
    // does not stand in for it.
    if (isToggling())
        image = getToggleState() ? imageDown.get() : imageNormal.get();
    else
        image = down ? imageDown.get() : (highlighted ? imageOver.get() : imageNormal.get());
    if (image != nullptr)
        image->drawWithin (g, imageRectangle, juce::RectanglePlacement::stretchToFit, 1.0f);

    g.setColour (juce::Colour (look.label));
    juce::GlyphArrangement glyphs;
    layOutLabel (glyphs);
    glyphs.draw (g);

    // Drawn last so that nothing covers it, one pixel inside the fill, in a colour contrasting
    // with the first fill colour.
    if (useFocusRect && hasKeyboardFocus (false))
    {
        const auto r = inner.reduced (1.0f);
        const auto focus = juce::Rectangle<float> (r.getX(), r.getY(), juce::jmax (0.0f, r.getWidth()),
                                                   juce::jmax (0.0f, r.getHeight()));
        g.setColour (juce::Colour (look.fill1).contrasting (1.0f));
        if (cornerSize < 0.0f)
            g.drawRect (focus, 0.75f);
        else
            g.drawRoundedRectangle (focus, cornerSize, 0.75f);
    }
}

void readPaintedButtonProps (const SkinManager* skin, const juce::XmlElement* element, PaintedButtonProps& props)
{
    // Reset before the null check, so a reused record never keeps values from an earlier widget
    // and stays not valid when there is nothing to read.
    props = PaintedButtonProps();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    props.valid = true;
    props.bounds = readSkinBounds (e);
    props.toggleMode = readSkinFlag (e, "toggleMode");
    props.toolTip = e.getStringAttribute ("toolTip");
    props.accessibilityLabel = e.getStringAttribute ("accessibilityLabel");
    // "radius" wins when both attributes are present.
    props.cornerSize = static_cast<float> (e.hasAttribute ("radius") ? readSkinDouble (e, "radius")
                                                                     : readSkinDouble (e, "buttonCornerSize"));
    props.borderThickness = static_cast<float> (readSkinDouble (e, "borderThickness"));

    // Writes one colour to several fields and tells whether the attribute was there. A missing
    // attribute leaves the targets as they are.
    const auto colour = [&e] (juce::StringRef name, std::initializer_list<juce::uint32*> targets)
    {
        if (!e.hasAttribute (name))
            return false;
        const auto c = parseSkinColour (e.getStringAttribute (name));
        for (auto* t : targets)
            *t = c;
        return true;
    };

    // The normal colour is first written to all three states, then the specific attributes
    // overwrite their own. With only borderNormalColor and borderDownColor given, the over border
    // equals the normal one. Reading the normal colour later would wipe out the specific ones.
    colour ("borderNormalColor", {&props.borderNormal, &props.borderOver, &props.borderDown});
    // Only explicit over attributes turn the over look on; colours inherited from normal do not.
    // One is enough, and |= keeps the result of the earlier ones.
    props.hasOverColours |= colour ("borderOverColor", {&props.borderOver});
    colour ("borderDownColor", {&props.borderDown});

    // Same pattern as the colours: the normal flag sets all three states, and the down and over
    // flags then replace their own.
    if (e.hasAttribute ("fillNormalGradient"))
        props.gradientNormal = props.gradientOver = props.gradientDown = readSkinFlag (e, "fillNormalGradient");
    if (e.hasAttribute ("fillDownGradient"))
        props.gradientDown = readSkinFlag (e, "fillDownGradient");
    if (e.hasAttribute ("fillOverGradient"))
        props.gradientOver = readSkinFlag (e, "fillOverGradient");

    // Must stay ahead of the over and down fills for the same reason as with the border.
    colour ("fillNormalColor1", {&props.fillNormal1, &props.fillOver1, &props.fillDown1});
    colour ("fillNormalColor2", {&props.fillNormal2, &props.fillOver2, &props.fillDown2});
    props.hasOverColours |= colour ("fillOverColor1", {&props.fillOver1});
    props.hasOverColours |= colour ("fillOverColor2", {&props.fillOver2});
    colour ("fillDownColor1", {&props.fillDown1});
    colour ("fillDownColor2", {&props.fillDown2});

    colour ("labelNormalColor", {&props.labelNormal, &props.labelOver, &props.labelDown});
    props.hasOverColours |= colour ("labelOverColor", {&props.labelOver});
    colour ("labelDownColor", {&props.labelDown});

    props.labelText = e.getStringAttribute ("labelText");
    // Without the attribute the record keeps its default-constructed font.
    if (e.hasAttribute ("labelFont"))
        props.labelFont = skin->getFont (e.getStringAttribute ("labelFont"), 14.0f);
    props.labelJustification = readSkinJustification (e, "labelJustify", juce::Justification (36));
    props.labelFontSize = static_cast<float> (readSkinDouble (e, "labelFontSize"));
    props.labelRectangle = parseSkinRectangle (e.getStringAttribute ("labelBounds"));
    props.labelLineCount = juce::jmax (1, readSkinInt (e, "labelLineCount", 1));

    // These pointers are borrowed from the skin, so the record must be applied while the skin
    // still holds the drawables.
    props.imageNormal = skin->getDrawable (e.getStringAttribute ("imageNormal"), false);
    props.imageOver = skin->getDrawable (e.getStringAttribute ("imageOver"), false);
    props.imageDown = skin->getDrawable (e.getStringAttribute ("imageDown"), false);
    props.imageRectangle = parseSkinRectangleF (e.getStringAttribute ("imageBounds"));

    props.useOpacity = readSkinFlag (e, "useOpacity");
    props.opacityNormal = static_cast<float> (readSkinDouble (e, "opacityNormal", 1.0));
    props.opacityDown = static_cast<float> (readSkinDouble (e, "opacityDown", 1.0));
    props.opacityOver = static_cast<float> (readSkinDouble (e, "opacityOver", 1.0));
    props.useAlpha = readSkinFlag (e, "useAlpha");
    props.alphaEnabled = static_cast<float> (readSkinDouble (e, "alphaEnabled"));
    props.alphaDisabled = static_cast<float> (readSkinDouble (e, "alphaDisabled"));
    props.useFocusRect = readSkinFlag (e, "useFocusRect");
    props.mouseOverChangesLabelOnly = readSkinFlag (e, "mouseOverChangesLabelOnly");
}

std::unique_ptr<ORBPaintedButton> createPaintedButton (const PaintedButtonProps& props)
{
    if (!props.valid)
        return nullptr;

    // The constructor raises a negative width or height to 0, so skin bounds can be passed on
    // unchecked.
    auto button = std::make_unique<ORBPaintedButton> (props.bounds.getX(), props.bounds.getY(), props.bounds.getWidth(),
                                                      props.bounds.getHeight());
    button->applyProps (props);
    // Comes after applyProps so that the tooltip is built with the toggle mode, name and texts
    // already in place.
    button->updateTooltip();
    return button;
}
