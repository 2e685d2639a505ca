/*
 * Draws a skinned text label and keeps its colours in step with selection, hovering and
 * enablement. applyProps turns a LabelProps record into calls of the setters. The mouse, focus,
 * visibility and enablement callbacks feed updateMouseOverState, and updateStateColours then
 * writes the chosen pair to the component's text and background colour ids, from which paint reads
 * them. Painting goes from background to drawable, text, outline and group lines. Typed text first
 * becomes the parameter's name and is then announced through notify if sendEvents is set.
 */
#include "skin/widgets/ORBLabelComponent.h"

#include "skin/PaintLimits.h"

#include "model/texts/TextWidth.h"

#include <cmath>

namespace
{
// Thus 13.5 and 14.5 both give 14.
int roundHalfEven (double v) noexcept
{
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int> (std::nearbyint (v));
}

juce::uint8 scaledAlpha (juce::uint8 alpha, float factor) noexcept
{
    if (!(factor > 0.0f)) // also NaN
        return 0;

    // Capped because a factor above 1 is allowed: alpha 200 with factor 2 would be 400 and wrap in
    // eight bits. Alpha 128 with factor 0.5 gives 64.
    return static_cast<juce::uint8> (juce::jmin (255.0, std::nearbyint (alpha * static_cast<double> (factor))));
}
} // namespace

// Multiplies the alpha the colour already has, so a transparent colour stays transparent whatever
// the factor.
juce::Colour withAlphaFactor (juce::Colour colour, float factor)
{
    return colour.withAlpha (scaledAlpha (colour.getAlpha(), factor));
}

//==============================================================================
ORBLabelComponent::ORBLabelComponent() = default;

ORBLabelComponent::ORBLabelComponent (int x, int y, int width, int height, const juce::String& labelName,
                                      const juce::String& text, const juce::Font& textFont, float fontHeight,
                                      juce::uint32 textColour, int justificationFlags)
    : juce::Label (labelName, text)
{
    setColour (textColourId, juce::Colour (textColour));
    // The state colours start as copies of the colours in use, giving setTextColour and
    // setStateColours something true to compare with. State colours are not switched on here.
    normalTextColour = selectedTextColour = mouseOverTextColour = findColour (textColourId).getARGB();
    normalBackgroundColour = selectedBackgroundColour = mouseOverBackgroundColour =
        findColour (backgroundColourId).getARGB();

    setFont (textFont.withHeight (limitFontHeight (fontHeight)));
    setJustificationType (juce::Justification (justificationFlags));
    setSize (width, height);
    setTopLeftPosition (x, y);
}

// The shadow depends on the size, so each resize decides again whether it is installed.
void ORBLabelComponent::resized()
{
    juce::Label::resized();
    updateDropShadowEffect();
}

void ORBLabelComponent::updateDropShadowEffect()
{
    // wantsDropShadow remembers the wish apart from the effect itself. A label that grows past the
    // limit on either side loses its shadow and regains it when it shrinks again.
    const bool install = wantsDropShadow && getWidth() <= maxShadowedSide && getHeight() <= maxShadowedSide;
    if (install != isDropShadowInstalled())
        setComponentEffect (install ? &dropShadowEffect : nullptr);
}

// The component holds a plain pointer to the effect, which is a member here; it is detached before
// the members are destroyed so that the base class is not left with a dangling pointer.
ORBLabelComponent::~ORBLabelComponent()
{
    if (getComponentEffect() != nullptr)
        setComponentEffect (nullptr);
}

std::unique_ptr<ORBLabelComponent> createLabel (const LabelProps& props)
{
    auto label = std::make_unique<ORBLabelComponent>();
    label->applyProps (props);
    return label;
}

//==============================================================================
void ORBLabelComponent::applyProps (const LabelProps& props)
{
    // A record that was never read changes nothing, so the label keeps its present look.
    if (!props.valid)
        return;

    const auto& image = props.backgroundImage;
    const auto fontHeight = props.font.getHeight();

    // A zero side is derived on its own, from the image if there is one, otherwise from the text.
    // A text 37.2 wide gives 38 + 4 = 42, and a font of height 14 gives 18.
    int width = props.bounds.getWidth();
    if (width == 0)
        width = image.isValid() ? image.getWidth()
                                : static_cast<int> (std::ceil (getTextWidth (props.font, props.text))) + 4;

    int height = props.bounds.getHeight();
    if (height == 0)
        height = image.isValid() ? image.getHeight() : roundHalfEven (fontHeight) + 4;

    setBounds (props.bounds.getX(), props.bounds.getY(), width, height);

    // Qualified because ORBEffectParam has a setName of its own; textWasChanged() takes care of
    // that one.
    juce::Component::setName (props.text);
    setText (props.text, juce::dontSendNotification);

    setFont (props.font.withHeight (limitFontHeight (fontHeight)));
    setJustificationType (juce::Justification (props.justification));

    setColour (textColourId, juce::Colour (props.fontColour));
    setMinimumHorizontalScale (static_cast<float> (props.minHorzScale));

    setMaxLineCount (props.maxLineCount);
    // A negative size means the skin gave none, and the current border stays.
    if (props.borderSize >= 0)
        setBorderSize (juce::BorderSize<int> (props.borderSize));

    if (image.isValid())
        setBackgroundImage (image, props.backgroundPlacement);

    // Follows the image on purpose of order: both fill the same drawable and placement, so the
    // drawable wins when a record has both.
    if (props.backgroundDrawable != nullptr)
        setBackgroundDrawable (props.backgroundDrawable, props.backgroundPlacement);

    if (props.hasBackgroundColour)
        setColour (backgroundColourId, juce::Colour (props.backgroundColour));

    if (props.groupLines)
        setGroupLines ({true, props.groupLinesStyle, props.groupLinesColour, props.groupLinesWidth});

    if (props.useAlpha)
    {
        setUseDisabledAlpha (true);
        setDisabledAlpha (props.alpha);
    }

    // Writes the same two colour ids as the plain text and background colours above. Coming later,
    // state colours that differ from the stored ones replace those.
    if (props.stateColours)
        setStateColours (props.normalTextColour, props.normalBackgroundColour, props.selectedTextColour,
                         props.selectedBackgroundColour, props.mouseOverTextColour, props.mouseOverBackgroundColour);

    if (props.backgroundField)
        setBackgroundField (props.backgroundFieldBounds, props.backgroundFieldRadius);

    if (props.useDropShadow)
    {
        dropShadow = juce::DropShadow (juce::Colour (props.dropShadowColour),
                                       juce::jlimit (0, LabelProps::maxDropShadowRadius, props.dropShadowRadius),
                                       props.dropShadowOffset);
        dropShadowEffect.setShadowProperties (dropShadow);
    }
    // Assigned outside the block so that a record without a shadow also removes one installed by
    // an earlier record.
    wantsDropShadow = props.useDropShadow;
    updateDropShadowEffect();

    setCharMask (props.useCharMask, props.charMaskIndex, props.charMaskAlpha);
    setEmptyText (props.emptyText, props.emptyTextAlpha);

    setTooltip (props.tooltip);
    setTooltipText (props.accessibilityLabel);
}

void ORBLabelComponent::fitWidthToText()
{
    // The three added spaces leave room at the end of the text. The height is kept.
    setSize (static_cast<int> (std::ceil (getTextWidth (getFont(), getText() + "   "))), getHeight());
}

//==============================================================================
void ORBLabelComponent::setStateColours (juce::uint32 normalText, juce::uint32 normalBackground,
                                         juce::uint32 selectedText, juce::uint32 selectedBackground,
                                         juce::uint32 mouseOverText, juce::uint32 mouseOverBackground)
{
    // Must be set before updateStateColours(), which does nothing while state colours are off.
    stateColoursEnabled = true;

    // Compared before the new values are stored, so that setting the same six colours again does
    // not recolour the label.
    const bool changed = normalText != normalTextColour || normalBackground != normalBackgroundColour ||
                         selectedText != selectedTextColour || selectedBackground != selectedBackgroundColour ||
                         mouseOverText != mouseOverTextColour || mouseOverBackground != mouseOverBackgroundColour;

    normalTextColour = normalText;
    normalBackgroundColour = normalBackground;
    selectedTextColour = selectedText;
    selectedBackgroundColour = selectedBackground;
    mouseOverTextColour = mouseOverText;
    mouseOverBackgroundColour = mouseOverBackground;

    if (changed)
        updateStateColours();
}

void ORBLabelComponent::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    updateStateColours();
}

void ORBLabelComponent::setTextColour (juce::uint32 colour)
{
    // Compares with the stored normal colour, not with the one on show.
    if (colour == normalTextColour)
        return;

    normalTextColour = colour;
    // Takes effect at once, even on a selected or hovered label; with state colours on, the next
    // updateStateColours() chooses by state again.
    setColour (textColourId, juce::Colour (colour));
}

void ORBLabelComponent::setFontKeepingHeight (const juce::Font& newFont)
{
    setFont (newFont.withHeight (limitFontHeight (getFont().getHeight())));
}

void ORBLabelComponent::setFontHeight (float height)
{
    setFont (getFont().withHeight (limitFontHeight (height)));

    // The label grows to hold a taller font but does not shrink for a smaller one: height 20 on a
    // label 18 high makes it 20, and height 12 leaves it at 18.
    if (height > static_cast<float> (getHeight()))
        setSize (getWidth(), roundHalfEven (height));
}

void ORBLabelComponent::setBackgroundImage (const juce::Image& image, juce::Rectangle<int> placement)
{
    // An invalid image keeps the drawable that is already there and changes just its placement,
    // unlike a null in setBackgroundDrawable, which removes it.
    if (image.isValid())
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (image);
        drawable->setVisible (true);
        backgroundDrawable = std::move (drawable);
    }

    // Zero sides are filled in separately: a 0 x 20 placement for a 64 x 48 image becomes 64 x 20.
    if (placement.getWidth() == 0)
        placement.setWidth (image.isValid() ? image.getWidth() : 0);
    if (placement.getHeight() == 0)
        placement.setHeight (image.isValid() ? image.getHeight() : 0);

    backgroundPlacement = placement;
    repaint();
}

void ORBLabelComponent::setBackgroundDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    backgroundDrawable.reset();

    if (drawable != nullptr)
    {
        // The label owns a copy, so changing its visibility here or in setBackgroundVisible does
        // not affect the skin manager's drawable.
        backgroundDrawable = drawable->createCopy();
        backgroundDrawable->setVisible (true);
    }

    if (placement.getWidth() == 0)
        placement.setWidth (drawable != nullptr ? drawable->getWidth() : 0);
    if (placement.getHeight() == 0)
        placement.setHeight (drawable != nullptr ? drawable->getHeight() : 0);

    backgroundPlacement = placement;
    repaint();
}

void ORBLabelComponent::setBackgroundVisible (bool shouldBeVisible)
{
    if (backgroundDrawable == nullptr || backgroundDrawable->isVisible() == shouldBeVisible)
        return;

    backgroundDrawable->setVisible (shouldBeVisible);
    repaint();
}

void ORBLabelComponent::setBackgroundField (juce::Rectangle<int> bounds, float radius)
{
    backgroundFieldBounds = bounds;
    backgroundFieldRadius = radius;
    // A rectangle without area switches the field off, and paint goes back to filling the whole
    // label.
    backgroundFieldEnabled = bounds.getWidth() > 0 && bounds.getHeight() > 0;
    repaint();
}

void ORBLabelComponent::setGroupLines (const GroupLines& lines)
{
    groupLines = lines;
    repaint();
}

// A negative count lets paintText() work out the lines from the height.
void ORBLabelComponent::setMaxLineCount (int count)
{
    if (count == maxLineCount)
        return;

    maxLineCount = count;
    repaint();
}

// Like setCharMask, this stores the values without a repaint; they show when the label is next
// painted.
void ORBLabelComponent::setEmptyText (const juce::String& text, float alpha)
{
    if (text != emptyText || alpha != emptyTextAlpha)
    {
        emptyText = text;
        emptyTextAlpha = alpha;
    }
}

void ORBLabelComponent::setCharMask (bool on, int index, float alpha)
{
    useCharMask = on;
    charMaskIndex = index;
    charMaskAlpha = alpha;
}

void ORBLabelComponent::setDisabledAlpha (float alpha)
{
    if (alpha == disabledAlpha)
        return;

    disabledAlpha = alpha;
    repaint();
}

void ORBLabelComponent::setUseDisabledAlpha (bool shouldUse)
{
    if (shouldUse == useDisabledAlpha)
        return;

    useDisabledAlpha = shouldUse;
    repaint();
}

void ORBLabelComponent::setInputRestrictions (const juce::String& allowed)
{
    // Applies to editors opened from now on, because createEditorComponent() hands the limits over
    // when it makes one. Typed text is held to four characters whatever set is allowed.
    restrictInput = true;
    maxInputLength = 4;
    allowedCharacters = allowed;
}

//==============================================================================
void ORBLabelComponent::updateStateColours()
{
    // While state colours are off, the colour ids belong to whoever set them directly, and
    // hovering must not overwrite them.
    if (!stateColoursEnabled)
        return;

    auto text = normalTextColour;
    auto background = normalBackgroundColour;

    // Selection outranks hovering, so a selected label does not change as the mouse passes over
    // it.
    if (selected)
    {
        text = selectedTextColour;
        background = selectedBackgroundColour;
    }
    else if (mouseOver)
    {
        text = mouseOverTextColour;
        background = mouseOverBackgroundColour;
    }

    setColour (textColourId, juce::Colour (text));
    setColour (backgroundColourId, juce::Colour (background));
}

void ORBLabelComponent::updateMouseOverState (bool isOver, bool buttonDown)
{
    // A held button counts as hovering, which keeps the state while dragging outside. A label that
    // is disabled, hidden or behind a modal component does not hover at all.
    const bool state =
        isEnabled() && isVisible() && !isCurrentlyBlockedByAnotherModalComponent() && (isOver || buttonDown);

    // Many callbacks lead here; stopping when nothing changed spares needless colour updates.
    if (state == mouseOver)
        return;

    mouseOver = state;
    updateStateColours();
}

// The true arguments include child components, so the mouse over an open text editor still counts
// as over the label.
void ORBLabelComponent::updateMouseOverState() { updateMouseOverState (isMouseOver (true), isMouseButtonDown (true)); }

void ORBLabelComponent::rescale (bool apply) { applyScaleTo (*this, apply); }

//==============================================================================
void ORBLabelComponent::mouseEnter (const juce::MouseEvent&) { updateMouseOverState (true, isMouseButtonDown (true)); }

// Passes false for the button too, so leaving the label ends the state even with a button held.
void ORBLabelComponent::mouseExit (const juce::MouseEvent&) { updateMouseOverState (false, false); }

void ORBLabelComponent::mouseDown (const juce::MouseEvent&)
{
    // The colours are settled before the focus event goes out, as its listeners run synchronously.
    updateMouseOverState();

    if (isEnabled() && sendEvents)
        notify (ORBEvent::focus, sendSynchronously, 0);
}

void ORBLabelComponent::mouseUp (const juce::MouseEvent& e)
{
    // The button is being released, so it is passed as up and just the position decides.
    updateMouseOverState (isMouseOver (false), false);
    juce::Label::mouseUp (e);
}

void ORBLabelComponent::visibilityChanged() { updateMouseOverState(); }

void ORBLabelComponent::enablementChanged()
{
    updateMouseOverState();
    // Needed even when the hover state stays the same, because the text and outline fade with
    // enablement.
    repaint();
}

void ORBLabelComponent::focusGained (FocusChangeType cause)
{
    updateMouseOverState();
    juce::Label::focusGained (cause);
}

void ORBLabelComponent::focusLost (FocusChangeType cause)
{
    updateMouseOverState();
    juce::Label::focusLost (cause);
}

juce::TextEditor* ORBLabelComponent::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();

    // The base class decides on the editor; the limits are added to whatever it returns, if
    // anything.
    if (restrictInput && textEditor != nullptr)
        textEditor->setInputRestrictions (maxInputLength, allowedCharacters);

    return textEditor;
}

void ORBLabelComponent::textWasChanged()
{
    // Keeps the parameter's name equal to the shown text, and skips the call when they already
    // agree.
    if (getText() != ORBEffectParam::getName())
        ORBEffectParam::setName (getText());
}

// A label reports focus and typed text; it has no value of its own to send.
std::optional<SentValue> ORBLabelComponent::shownValueForDevice() { return std::nullopt; }

void ORBLabelComponent::textWasEdited()
{
    // The name is updated first so that listeners to the typed event already find the new text
    // there.
    textWasChanged();

    if (sendEvents)
        notify (ORBEvent::valueTyped, sendSynchronously, 0);
}

//==============================================================================
void ORBLabelComponent::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId));

    // With a field, just the rounded rectangle gets the background colour and the rest of the
    // label stays clear.
    if (backgroundFieldEnabled)
        g.fillRoundedRectangle (backgroundFieldBounds.toFloat(), backgroundFieldRadius);
    else
        g.fillAll();

    if (backgroundDrawable != nullptr && backgroundDrawable->isVisible())
        backgroundDrawable->drawWithin (g, backgroundPlacement.toFloat(), juce::RectanglePlacement::stretchToFit,
                                        getAlpha());

    auto outline = findColour (outlineColourId);

    // While an editor is open it shows the text itself, and drawing it here as well would double
    // it.
    if (!isBeingEdited())
    {
        const float a = (!isEnabled() && useDisabledAlpha) ? disabledAlpha : 1.0f;
        outline = withAlphaFactor (outline, a);
        paintText (g);
    }

    // A disabled label with an open editor keeps the outline colour as it is. The outline of a
    // label a skin makes far larger than any screen is not drawn: the renderer would size its
    // edge table by the whole rectangle before clipping it.
    if (!outline.isTransparent() && isWithinPaintLimits (getLocalBounds().toFloat()))
    {
        g.setColour (outline);
        g.drawRect (getLocalBounds(), 1);
    }

    if (groupLines.enabled)
        paintGroupLines (g);
}

void ORBLabelComponent::paintText (juce::Graphics& g)
{
    float a = (!isEnabled() && useDisabledAlpha) ? disabledAlpha : 1.0f;

    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    const auto textFont = getFont();
    // A limit of 0 or more is taken as given. Otherwise the number of whole lines that fit is
    // used: an area 45 high with a font of 14 gives 3, and a very low one still gives 1.
    const int lines =
        maxLineCount >= 0
            ? maxLineCount
            : juce::jmax (1, static_cast<int> (static_cast<float> (area.getHeight()) / textFont.getHeight()));

    auto text = getText();
    // The placeholder uses its own alpha in place of the disabled one, so it looks the same on an
    // enabled and a disabled label.
    if (text.isEmpty() && emptyText.isNotEmpty())
    {
        text = emptyText;
        a = emptyTextAlpha;
    }

    const auto colour = findColour (textColourId);
    const auto just = getJustificationType();
    g.setColour (withAlphaFactor (colour, a));
    g.setFont (textFont);

    // Splits a single line into a part at normal strength and a part at charMaskAlpha. With index
    // 3, "120 ms" draws "120" first and then " ms" in the second alpha. Several lines cannot be
    // split this way and are drawn whole below.
    if (useCharMask && lines == 1)
    {
        const auto first = text.substring (0, juce::jmax (0, charMaskIndex));
        g.drawText (first, area, just, false);

        // An index of 0 or less leaves the first part empty and puts the whole text in the second.
        const auto rest = charMaskIndex <= 0 ? text : text.substring (charMaskIndex);
        if (rest.isEmpty())
            return;

        auto restArea = area;
        // The second part starts where the first ends, measured in the same font and rounded to a
        // whole pixel: a width of 24.5 moves it by 24.
        restArea.setX (area.getX() + roundHalfEven (getTextWidth (textFont, first)));
        restArea.setWidth (area.getWidth());
        g.setColour (withAlphaFactor (colour, charMaskAlpha));
        g.drawText (rest, restArea, just, false);
        return;
    }

    g.drawFittedText (text, area, just, lines, getMinimumHorizontalScale());
}

void ORBLabelComponent::paintGroupLines (juce::Graphics& g)
{
    const auto text = getText();
    // The two spaces keep the lines clear of the text. Empty text measures 0, so on a centred
    // label the two lines meet in the middle.
    const int tw = static_cast<int> (std::ceil (getTextWidth (getFont(), text.isEmpty() ? text : text + "  ")));
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto mid = h / 2.0f;
    const auto thickness = groupLines.width;
    const auto justFlags = getJustificationType().getFlags();

    bool leftLine = false, rightLine = false;
    float leftEnd = 0.0f, rightStart = 0.0f;

    // Lines fill the space the text leaves free. Centred text 60 wide in a label of 200 gives a
    // left line from 0 to 70 and a right line from 130 to 200; text at one side gets a single line
    // at the other.
    if ((justFlags & juce::Justification::horizontallyCentred) != 0)
    {
        leftLine = rightLine = true;
        leftEnd = w / 2.0f - static_cast<float> (tw) / 2.0f;
        rightStart = w / 2.0f + static_cast<float> (tw) / 2.0f;
    }
    else if ((justFlags & juce::Justification::right) != 0)
    {
        leftLine = true;
        leftEnd = w - static_cast<float> (tw);
    }
    else if ((justFlags & juce::Justification::left) != 0)
    {
        rightLine = true;
        rightStart = static_cast<float> (tw);
    }

    g.setColour (juce::Colour (groupLines.colour));

    // Draws the short upright at the outer end of a line, from the middle to the top edge for the
    // up style and to the bottom edge for any style other than none.
    const auto tick = [&] (float x)
    {
        if (groupLines.style == GroupLines::none)
            return;
        g.drawLine (x, groupLines.style == GroupLines::up ? 0.0f : h, x, mid, thickness);
    };

    if (leftLine)
    {
        g.drawLine (0.0f, mid, leftEnd, mid, thickness);
        tick (0.0f);
    }

    if (rightLine)
    {
        g.drawLine (rightStart, mid, w, mid, thickness);
        tick (w);
    }
}
