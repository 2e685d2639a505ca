/*
 * Stores content for five looks and, at each paint, picks a look separately for shapes, images and
 * label. The setters turn a state index and an on flag into a record through recordFor and ignore
 * an index it does not know; paintButton goes the other way, from pointer and toggle state to a
 * record through chooseRecord. Text changes pass through labelTextsChanged, which keeps the
 * component's name and title in step with the visible text. paintLabel draws plain text directly
 * and shadowed text through the cache kept beside each label.
 */
#include "RectTextButton.h"

namespace
{
// NaN and infinity become 12, because clamping alone gives no useful height for them; finite sizes
// are held to 0.1..10000, so 0 or a negative size becomes 0.1.
float saneFontHeight (float size) { return std::isfinite (size) ? juce::jlimit (0.1f, 10000.0f, size) : 12.0f; }

// Opacity scales the alpha already in the colour rather than replacing it: 0x80FFFFFF at 0.5 ends
// up about a quarter opaque.
juce::Colour withOpacity (juce::uint32 argb, float opacity)
{
    return juce::Colour (argb).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, opacity));
}
} // namespace

RectTextButton::RectTextButton()
    : RectTextButton (juce::String())
{
}

RectTextButton::RectTextButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

RectTextButton::~RectTextButton() = default;

// The over state has a single look, so onRecord is ignored for it. An unknown index gives
// numRecords, which is one past the end of records: callers must test for it before indexing.
RectTextButton::Record RectTextButton::recordFor (int stateIndex, bool onRecord) noexcept
{
    switch (stateIndex)
    {
        case stateNormal:
            return onRecord ? normalOnRecord : normalRecord;
        case stateOver:
            return overRecord;
        case stateDown:
            return onRecord ? downOnRecord : downRecord;
        default:
            return numRecords;
    }
}

void RectTextButton::addStateShape (int stateIndex, const RectTextButtonShape& shape)
{
    const auto record = recordFor (stateIndex, shape.mouseOver != 0);
    if (record == numRecords)
        return;

    // Shapes are painted in the order they were added, later ones on top, and setStateShapeColour
    // addresses them by that same position.
    records[record].shapes.add (shape);
    repaint();
}

void RectTextButton::addStateImage (int stateIndex, const juce::Drawable* drawable, juce::Rectangle<float> rectangle,
                                    float opacity, bool onRecord)
{
    const auto record = recordFor (stateIndex, onRecord);
    if (drawable == nullptr || record == numRecords)
        return;

    auto* image = records[record].images.add (new RectTextButtonImage());
    // The copy belongs to this button, so the caller may change or delete its drawable afterwards.
    image->drawable = drawable->createCopy();
    image->rectangle = rectangle;
    image->opacity = opacity;
    repaint();
}

void RectTextButton::setStateLabel (int stateIndex, const RectTextButtonLabel& label)
{
    const auto record = recordFor (stateIndex, label.mouseOver != 0);
    if (record == numRecords)
        return;

    auto& target = records[record].label;
    target = label;
    // paintLabel reads the height from the font and not fontSize, so the size takes effect here.
    // The stored fontSize keeps the value it was given.
    target.font.setHeight (saneFontHeight (label.fontSize));
    labelTextsChanged();
    repaint();
}

void RectTextButton::setStateLabelText (int stateIndex, const juce::String& newText, bool onRecord)
{
    const auto record = recordFor (stateIndex, onRecord);
    if (record == numRecords || records[record].label.text == newText)
        return;

    records[record].label.text = newText;
    labelTextsChanged();
    repaint();
}

void RectTextButton::setLabelTextForAllStates (const juce::String& newText)
{
    // Writes to all five looks, including those that never got a label; hasContent relies on their
    // empty rectangle to tell them apart.
    for (auto& record : records)
    {
        if (record.label.text != newText)
        {
            record.label.text = newText;
            repaint();
        }
    }
    labelTextsChanged();
}

juce::String RectTextButton::getText() { return records[normalRecord].label.text; }

void RectTextButton::setButtonLabel (const RectTextButtonLabel& label)
{
    buttonLabel = label;
    buttonLabel.font.setHeight (saneFontHeight (label.fontSize));
    labelTextsChanged();
    repaint();
}

void RectTextButton::setText (const juce::String& newText)
{
    if (buttonLabel.text == newText)
        return;

    buttonLabel.text = newText;
    labelTextsChanged();
    repaint();
}

void RectTextButton::labelTextsChanged()
{
    // What painting would draw last: the button label over the look's label.
    auto shown = buttonLabel.text;
    if (shown.isEmpty())
        shown = records[normalRecord].label.text;

    // When both texts are empty the previous name and title stay, so clearing a label does not
    // leave the component unnamed.
    if (shown.isNotEmpty())
    {
        juce::Component::setName (shown);
        setTitle (shown);
    }
}

bool RectTextButton::setStateShapeColour (int stateIndex, int index, juce::uint32 colour)
{
    // The false limits this to the plain looks, so shapes in normal-on and down-on cannot be
    // recoloured here.
    const auto record = recordFor (stateIndex, false);
    if (record == numRecords || !juce::isPositiveAndBelow (index, records[record].shapes.size()))
        return false;

    auto& shape = records[record].shapes.getReference (index);
    // Setting the same colour skips the repaint but still returns true, since the result says
    // whether the shape exists. A colour of 0 hides the shape without shifting the indexes of the
    // others.
    if (shape.colour != colour)
    {
        shape.colour = colour;
        repaint();
    }
    return true;
}

void RectTextButton::clearStateImages (int stateIndex)
{
    // Unlike setStateShapeColour, this covers the matching -on look too, so no old image reappears
    // under the pointer.
    switch (stateIndex)
    {
        case stateNormal:
            records[normalRecord].images.clear();
            records[normalOnRecord].images.clear();
            break;
        case stateOver:
            records[overRecord].images.clear();
            break;
        case stateDown:
            records[downRecord].images.clear();
            records[downOnRecord].images.clear();
            break;
        default:
            return;
    }
    repaint();
}

void RectTextButton::enableClickEvent()
{
    // Resets any code set earlier, so a different one must be given to setClickEventCode after
    // this call. Assigning onClick also replaces a handler installed before.
    clickEventCode = ORBEvent::focus;
    onClick = [this]
    {
        // The code is read at each click, so a later setClickEventCode applies at once and a code
        // of 0 silences the event.
        if (clickEventCode != 0)
            notify (clickEventCode, false, 0);
    };
}

// Either JUCE setting counts: a button that flips itself on clicks, or one whose state is set from
// elsewhere.
bool RectTextButton::isToggling() const { return getClickingTogglesState() || isToggleable(); }

bool RectTextButton::hasContent (Record record, Content kind) const
{
    const auto& r = records[record];
    switch (kind)
    {
        case Content::shapes:
            return !r.shapes.isEmpty();
        case Content::images:
            return !r.images.isEmpty();
        case Content::label:
            // A look the skin gave no label still takes texts written to every look; with
            // no area to draw in it must not hide the over look's label.
            return r.label.text.isNotEmpty() && !labelTextArea (r.label.rectangle).isEmpty();
    }
    return false;
}

RectTextButton::Record RectTextButton::chooseRecord (Content kind, bool highlighted, bool down) const
{
    // A push button has no fallback: if the chosen look lacks this kind of content, nothing of
    // that kind is drawn.
    if (!isToggling())
        return down ? downRecord : (highlighted ? overRecord : normalRecord);

    const auto base = getToggleState() ? downRecord : normalRecord;
    if (!highlighted && !down)
        return base;

    // Hover and press count the same from here on. As each kind is resolved by itself, an off
    // button whose over look has shapes but no images takes its shapes from overRecord and its
    // images from normalRecord.
    const auto onRecord = base == downRecord ? downOnRecord : normalOnRecord;
    if (hasContent (onRecord, kind))
        return onRecord;
    // The over look is an off button's: one that is on keeps its on look under the pointer.
    if (base == normalRecord && hasContent (overRecord, kind))
        return overRecord;
    return base;
}

// Edges are rounded rather than sizes, then 5 is taken off left and right and 1 off top and
// bottom. A rectangle (10.4, 2, 50.3, 20) has edges 10 and 61, giving (15, 3, 41, 18). An empty
// one at the origin gives a width of -10, which isEmpty reports as empty.
juce::Rectangle<int> RectTextButton::labelTextArea (juce::Rectangle<float> r)
{
    const auto x0 = juce::roundToInt (r.getX());
    const auto y0 = juce::roundToInt (r.getY());
    const auto x1 = juce::roundToInt (r.getRight());
    const auto y1 = juce::roundToInt (r.getBottom());
    return {x0 + 5, y0 + 1, x1 - x0 - 10, y1 - y0 - 2};
}

int RectTextButton::labelLineCount (juce::Rectangle<int> textArea, float fontHeight)
{
    // Written as a negation so that NaN is caught too, along with zero and negative heights.
    if (!(fontHeight > 0.0f))
        return 1;
    // Only whole lines count: an area 30 high holds 2 lines of height 12, and one 18 high holds 1.
    // An area lower than one line still gets 1.
    return juce::jmax (1, static_cast<int> (std::floor (static_cast<float> (textArea.getHeight()) / fontHeight)));
}

void RectTextButton::paintShape (juce::Graphics& g, const RectTextButtonShape& shape)
{
    // This test comes before the gradient, so a gradient shape needs a colour other than 0 to
    // appear, even where that colour is not painted.
    if (shape.colour == 0)
        return;

    if (shape.gradient != 0)
    {
        juce::ColourGradient gradient (withOpacity (shape.gradientColour1, shape.opacity), shape.gradientPoint1,
                                       withOpacity (shape.gradientColour2, shape.opacity), shape.gradientPoint2,
                                       shape.gradientRadial != 0);
        g.setGradientFill (gradient);
    }
    else
    {
        g.setColour (withOpacity (shape.colour, shape.opacity));
    }

    const auto b = shape.bounds;
    switch (shape.type)
    {
        case RectTextButtonShape::rectFill:
            if (shape.cornerRadius != 0.0f)
                g.fillRoundedRectangle (b, shape.cornerRadius);
            else
                g.fillRect (b);
            break;
        case RectTextButtonShape::rectLine:
            if (shape.cornerRadius != 0.0f)
                g.drawRoundedRectangle (b, shape.cornerRadius, shape.lineThickness);
            else
                g.drawRect (b, shape.lineThickness);
            break;
        // The one rectangle type that can round its corners individually, with separate horizontal
        // and vertical radii.
        case RectTextButtonShape::rectPath:
        {
            juce::Path p;
            p.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), shape.cornerWidth,
                                   shape.cornerHeight, shape.curveTopLeft != 0, shape.curveTopRight != 0,
                                   shape.curveBottomLeft != 0, shape.curveBottomRight != 0);
            g.fillPath (p);
            break;
        }
        case RectTextButtonShape::ellipseFill:
            g.fillEllipse (b);
            break;
        case RectTextButtonShape::ellipseLine:
            g.drawEllipse (b, shape.lineThickness);
            break;
        // Fills a triangle whose flat side is the top edge of the bounds and whose tip is the
        // middle of the bottom edge.
        case RectTextButtonShape::downArrow:
        {
            juce::Path p;
            p.addTriangle (b.getX(), b.getY(), b.getRight(), b.getY(), b.getCentreX(), b.getBottom());
            g.fillPath (p);
            break;
        }
        case RectTextButtonShape::strokedPath:
            if (!shape.path.isEmpty())
            {
                // Replaces a gradient chosen above, so a stroked path is always in its plain
                // colour. The path is drawn in its own coordinates and the bounds are not used.
                g.setColour (withOpacity (shape.colour, shape.opacity));
                g.strokePath (shape.path, juce::PathStrokeType (shape.lineThickness));
            }
            break;
        default:
            break;
    }
}

void RectTextButton::paintLabel (juce::Graphics& g, const RectTextButtonLabel& label, LabelShadowCache& shadowCache)
{
    const auto area = labelTextArea (label.rectangle);
    auto colour = juce::Colour (label.colour);
    // This comes on top of the component alpha that enablementChanged sets, so text fades further
    // than the shapes around it.
    if (!isEnabled())
        colour = colour.withAlpha (colour.getFloatAlpha() * 0.5f);

    auto font = label.font;
    font.setHeight (saneFontHeight (font.getHeight()));
    const auto lines = labelLineCount (area, font.getHeight());

    const auto drawText = [&] (juce::Graphics& target, juce::Rectangle<int> where)
    {
        target.setColour (colour);
        target.setFont (font);
        target.drawFittedText (label.text, where, label.justification, lines);
    };

    if (label.useDropShadow == 0)
    {
        drawText (g, area);
        return;
    }

    // The shadow image is made in physical pixels so that it stays sharp on scaled displays.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int radius = juce::jlimit (0, RectTextButtonLabel::maxDropShadowRadius, label.dropShadowRadius);

    // Only the part of the text area inside the button is ever seen: the shadow image covers
    // no more, however large the skin made the rectangle.
    const auto visible = area.getIntersection (getLocalBounds());
    // A radius that rounds to no pixels has no blur to draw: radius 1 at scale 0.4 gives 0. The
    // scale test also keeps a zero or NaN scale from reaching the division below.
    if (juce::roundToInt (static_cast<float> (radius) * scale) <= 0 || visible.isEmpty() || !(scale > 0.0f))
    {
        drawText (g, area);
        return;
    }

    // Everything the text image depends on; the shadow's colour and offset are applied when drawn.
    const auto key = label.text + "|" + juce::String::toHexString (static_cast<juce::uint32> (colour.getARGB())) + "|" +
                     font.toString() + "|" + juce::String (font.getHeight()) + "|" +
                     juce::String (font.getHorizontalScale()) + "|" + juce::String (font.getExtraKerningFactor()) +
                     "|" + juce::String (label.justification.getFlags()) + "|" + juce::String (lines) + "|" +
                     area.toString() + "|" + visible.toString() + "|" + juce::String (scale);

    // The origin and scale set next would shift everything painted afterwards; the saved state
    // undoes them on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (visible.getPosition());
    // Cancels the display scale, so one unit is one physical pixel: a visible area 100 wide at
    // scale 1.5 becomes an image 150 wide.
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    shadowCache.paint (
        g, key, juce::jmax (1, juce::roundToInt (static_cast<float> (visible.getWidth()) * scale)),
        juce::jmax (1, juce::roundToInt (static_cast<float> (visible.getHeight()) * scale)),
        [&] (juce::Graphics& ig)
        {
            // The scale returns for the text, and the area is moved so that the visible part
            // starts at 0, 0. With an area starting at x = -3 and a visible part at 0, the text is
            // still laid out from -3 and keeps its place.
            ig.addTransform (juce::AffineTransform::scale (scale));
            drawText (ig, area - visible.getPosition());
        },
        juce::DropShadow (juce::Colour (label.dropShadowColour), radius, label.dropShadowOffset), scale, getAlpha());
}

void RectTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The look is chosen anew for each kind, so one paint may mix content from several looks.
    for (const auto& shape : records[chooseRecord (Content::shapes, highlighted, down)].shapes)
        paintShape (g, shape);

    for (const auto* image : records[chooseRecord (Content::images, highlighted, down)].images)
        if (image->drawable != nullptr)
            image->drawable->drawWithin (g, image->rectangle, juce::RectanglePlacement::stretchToFit, image->opacity);

    // Not const, because paintLabel takes the look's shadow cache by non-const reference. Each
    // look has its own cache, as does the button label.
    auto& labelRecord = records[chooseRecord (Content::label, highlighted, down)];
    if (labelRecord.label.text.isNotEmpty())
        paintLabel (g, labelRecord.label, labelRecord.dropShadow);

    if (buttonLabel.text.isNotEmpty())
        paintLabel (g, buttonLabel, buttonLabelShadow);
}

void RectTextButton::enablementChanged()
{
    // The first display factor is the alpha while enabled, the second while disabled.
    const float alpha = isEnabled() ? getFirstDisplayFactor() : getSecondDisplayFactor();
    if (getAlpha() != alpha)
        setAlpha (alpha);
    juce::Button::enablementChanged();
}

std::optional<SentValue> RectTextButton::shownValueForDevice()
{
    return SentValue::ofButton (isToggleable(), getValue());
}

std::unique_ptr<RectTextButton> createDropDownArrowButton()
{
    auto button = std::make_unique<RectTextButton>();
    button->setSize (25, 20);

    RectTextButtonShape arrow;
    arrow.type = RectTextButtonShape::downArrow;
    arrow.lineThickness = 1.0f;
    // The triangle runs from 6.5 to 18.5 with its tip at (12.5, 14.5), so it is centred across the
    // 25 wide button.
    arrow.bounds = {6.5f, 8.5f, 12.0f, 6.0f};

    // One shape object serves all three states, since addStateShape stores a copy and later colour
    // changes do not reach those already added.
    arrow.colour = 0xFF999999;
    button->addStateShape (RectTextButton::stateNormal, arrow);
    arrow.colour = 0xFFFFFFFF;
    button->addStateShape (RectTextButton::stateOver, arrow);
    button->addStateShape (RectTextButton::stateDown, arrow);

    button->setAlwaysOnTop (true);
    return button;
}
