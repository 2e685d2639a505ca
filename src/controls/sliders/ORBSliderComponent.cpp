/*
 * Joins a movable thumb, a text readout and a painted indicator into one parameter control. Mouse
 * input becomes a thumb position in moveThumbTo, and notify is called only if the thumb really
 * moved. Device values enter through applyDeviceValue or updateFromDevice and meet in
 * setValueAndText, which places the thumb unless it is being dragged and then updates the readout.
 * `proportion` drives the indicator, while getThumbProportion reads the thumb's actual pixel
 * position. Setters for the readout act only once createReadout has run.
 */
#include "ORBSliderComponent.h"
#include "controls/factory/ControlInput.h"

#include "ORBSliderButton.h"
#include "controls/knobs/TravelMapping.h"
#include "controls/readouts/VekFxReadout.h"
#include "skin/PaintLimits.h"

#include <cmath>

namespace
{
// An invalid image gives null, which the painting code and createThumb take to mean that there is
// nothing to show.
std::unique_ptr<juce::Drawable> imageDrawable (const juce::Image& image)
{
    if (!image.isValid())
        return nullptr;
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage (image);
    return d;
}

juce::uint8 sliderAlphaByte (float a)
{
    // 0.6 becomes 153. The finite test comes first because rounding a NaN or an infinity to an
    // integer has no defined result.
    return static_cast<juce::uint8> (juce::jlimit (0, 255, std::isfinite (a) ? juce::roundToInt (a * 255.0f) : 0));
}
} // namespace

ORBSliderComponent::ORBSliderComponent()
    : ORBSliderComponent ({}, {}, {}, {}, {})
{
}

ORBSliderComponent::ORBSliderComponent (juce::Rectangle<int> bounds, const juce::String& sliderTooltip,
                                        const juce::Image& backgroundImage, const juce::Image& thumbPicture,
                                        const juce::Image& thumbDownPicture)
    : tooltip (sliderTooltip)
{
    // This names the component only. The parameter's own name, the one paintName draws, is kept by
    // ORBEffectParam.
    juce::Component::setName ("Slider");

    background = imageDrawable (backgroundImage);
    if (background != nullptr)
        backgroundBounds = backgroundImage.getBounds();
    thumbImage = imageDrawable (thumbPicture);
    if (thumbImage != nullptr)
        thumbBounds = thumbPicture.getBounds();
    thumbDownImage = imageDrawable (thumbDownPicture);

    setBounds (bounds);
    // Needs thumbImage and thumbBounds in place, so it follows the image setup above.
    createThumb();
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

ORBSliderComponent::~ORBSliderComponent()
{
    // Detached while both objects are still whole, before the members are destroyed.
    if (readout != nullptr)
        readout->removeChangeListener (this);
}

//==============================================================================
void ORBSliderComponent::setBackgroundImage (const juce::Image& image, juce::Rectangle<int> bounds)
{
    background = imageDrawable (image);
    // These bounds also decide where a press moves the thumb, even if the image is invalid and
    // nothing is drawn. A zero width or height is filled in from a valid image, each side on its
    // own.
    backgroundBounds = bounds;
    if (image.isValid())
    {
        if (backgroundBounds.getWidth() == 0)
            backgroundBounds.setWidth (image.getWidth());
        if (backgroundBounds.getHeight() == 0)
            backgroundBounds.setHeight (image.getHeight());
    }
    repaint();
}

void ORBSliderComponent::setSlotAndThumb (const juce::Drawable* slotDrawable, juce::Rectangle<int> newSlotBounds,
                                          const juce::Drawable* thumbDrawable, juce::Rectangle<int> newThumbBounds,
                                          bool isVertical)
{
    // A null drawable leaves the current slot or thumb as it is. Drawables are copied, so the
    // caller keeps its own.
    if (slotDrawable != nullptr)
    {
        slot = slotDrawable->createCopy();
        slotBounds = newSlotBounds;
    }

    if (thumbDrawable != nullptr)
    {
        thumbImage = thumbDrawable->createCopy();
        thumbDownImage = thumbDrawable->createCopy();
        thumbBounds = newThumbBounds;
    }

    // Must be set before createThumb, which hands the direction to the new thumb. That thumb
    // starts at thumbBounds and not at the current proportion, so a setThumbProportion call is
    // needed to place it by value.
    vertical = isVertical;
    createThumb();
    repaint();
}

void ORBSliderComponent::setTravel (int min, int max)
{
    // The limits apply to the thumb's left or top edge, not to its centre. Changing them does not
    // move the thumb until its proportion is next set.
    travelMin = min;
    travelMax = max;
}

void ORBSliderComponent::createReadout (juce::Rectangle<int> bounds, const juce::Font& font, float fontHeight,
                                        juce::Colour textColour, juce::Justification justification,
                                        juce::Rectangle<int> textRect, float minimumHorizontalScale)
{
    // The old readout is detached before it is deleted, and pointers obtained from getReadout
    // become invalid here.
    if (readout != nullptr)
    {
        readout->removeChangeListener (this);
        removeChildComponent (readout.get());
        readout.reset();
    }

    readout = std::make_unique<VekFxReadout> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                              juce::String(), juce::Image(), &font, fontHeight, textColour,
                                              justification, textRect);
    readout->addChangeListener (this);
    readout->setMinimumHorizontalScale (minimumHorizontalScale);
    readout->setInputRestrictions (100, "0123456789.-");
    // Only the enabled state is carried over to a new readout. Units, range and text entry reach
    // it through unitsChanged, rangeChanged and textEntryEnabledChanged, which do nothing while no
    // readout exists.
    readout->setEditable (isEnabled());
    addAndMakeVisible (*readout);
}

void ORBSliderComponent::setLabelStyle (juce::Rectangle<int> bounds, juce::Justification justification,
                                        const juce::Font* font, juce::Colour colour, float fontHeight)
{
    labelBounds = bounds;
    // Uses the control's size at the time of the call, so the control's bounds must be set first.
    if (labelBounds.getWidth() == 0)
        labelBounds.setWidth (getWidth());
    if (labelBounds.getHeight() == 0)
        labelBounds.setHeight (getHeight());
    labelJustification = justification;
    labelFont = font != nullptr ? *font : juce::Font();
    labelFontHeight = std::isfinite (fontHeight) ? fontHeight : 12.0f;
    labelColour = colour;
    // Clears any earlier label background, so setLabelBackground has to be called after this
    // method.
    labelBackground = juce::Colour (0x00000000);
    repaint();
}

void ORBSliderComponent::setIndicator (int mode, juce::Rectangle<float> bounds, float cornerSize, juce::Colour colour,
                                       float disabledAlpha, float centre)
{
    indicatorMode = mode;
    indicatorBounds = bounds;
    // A value that is not finite is replaced here, so the geometry never has to deal with one.
    // disabledAlpha is checked later, when it is turned into a byte.
    indicatorCornerSize = std::isfinite (cornerSize) ? cornerSize : 1.0f;
    indicatorColour = colour;
    indicatorDisabledAlpha = disabledAlpha;
    indicatorCentre = std::isfinite (centre) ? centre : 0.5f;
    repaint();
}

void ORBSliderComponent::setLabelBackground (juce::Colour colour)
{
    labelBackground = colour;
    repaint();
}

void ORBSliderComponent::setReadoutBackground (juce::Colour colour)
{
    if (readout != nullptr)
        readout->setBackgroundColour (colour);
}

void ORBSliderComponent::setReadoutTextColours (juce::Colour normal, juce::Colour hover)
{
    if (readout != nullptr)
        readout->setTextColours (normal, hover);
}

void ORBSliderComponent::createThumb()
{
    // The thumb is replaced, not updated, so pointers from getThumb do not survive this call.
    if (thumb != nullptr)
    {
        removeChildComponent (thumb.get());
        thumb.reset();
    }

    if (thumbImage == nullptr)
        return;

    thumb = std::make_unique<ORBSliderButton> (*this);
    thumb->setVertical (vertical);
    thumb->setThumbSize (thumbBounds.getWidth(), thumbBounds.getHeight());
    // The order is normal, hover, pressed and disabled. With null for hover the button shows its
    // normal picture. The button makes its own copies.
    thumb->setImages (thumbImage.get(), nullptr, thumbDownImage.get(), thumbImage.get());
    thumb->setBounds (thumbBounds);
    thumb->setTooltip (tooltip);
    addAndMakeVisible (*thumb);
}

//==============================================================================
void ORBSliderComponent::setThumbProportion (float p)
{
    // Stored even without a thumb, because the indicator is drawn from it. NaN and infinities
    // count as 0.
    proportion = std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f;

    if (thumb != nullptr)
    {
        // For a travel of 10 to 110 and a proportion of 0.25, a vertical thumb has its top at 110
        // - 25 = 85 and a horizontal one its left edge at 10 + 25 = 35. Vertical travel therefore
        // has its zero at the bottom.
        const float span = static_cast<float> (travelMax - travelMin);
        if (vertical)
            thumb->setTopLeftPosition (thumb->getX(),
                                       juce::roundToInt (static_cast<float> (travelMax) - span * proportion));
        else
            thumb->setTopLeftPosition (juce::roundToInt (static_cast<float> (travelMin) + span * proportion),
                                       thumb->getY());
    }

    repaint();
}

float ORBSliderComponent::getThumbProportion() const
{
    // Works back from whole pixels, so the result can differ slightly from the proportion that was
    // set: 0.333 over a travel of 100 reads back as 0.33.
    const int span = travelMax - travelMin;
    if (thumb == nullptr || span <= 0)
        return 0.0f;

    if (vertical)
        return static_cast<float> (travelMax - thumb->getY()) / static_cast<float> (span);
    return static_cast<float> (thumb->getX() - travelMin) / static_cast<float> (span);
}

bool ORBSliderComponent::moveThumbTo (int position)
{
    if (!isTextEntryEnabled() || thumb == nullptr)
        return false;

    // The travel limits describe the thumb's edge but `position` is its grab point, so both limits
    // shift by the grab offset. With a travel of 0 to 100, a grab offset of 10 and a vertical
    // position of 35, the range is 10 to 110 and p is (110 - 35) / 100 = 0.75. The top then lands
    // at 25, which puts the grab point back at 35.
    const int grab = thumb->getGrabOffset();
    const int lo = travelMin + grab;
    const int hi = travelMax + grab;
    // An empty or reversed travel pins the position to lo and leaves p at 0, which avoids a
    // division by zero.
    const int pos = hi > lo ? juce::jlimit (lo, hi, position) : lo;

    float p = 0.0f;
    if (hi - lo > 0)
        p = vertical ? static_cast<float> (hi - pos) / static_cast<float> (hi - lo)
                     : static_cast<float> (pos - lo) / static_cast<float> (hi - lo);

    // Compared in whole pixels, so a drag beyond the end of the travel or by less than a pixel's
    // worth reports nothing.
    const auto before = thumb->getPosition();
    setThumbProportion (p);
    return thumb->getPosition() != before;
}

void ORBSliderComponent::setValueAndText (float p, const juce::String& text)
{
    // During a drag the thumb stays with the mouse, but the text below is still updated.
    if (thumb == nullptr || !thumb->isDragging())
        setThumbProportion (p);

    if (readout != nullptr)
    {
        // Reads the number at the start of the text: "-6.0 dB" gives -6 and a text without one
        // gives 0. The limit lies just below the largest float, so the narrowing cast cannot
        // overflow. Without a readout `value` is left alone.
        const double v = text.getDoubleValue();
        value = (std::isfinite (v) && std::abs (v) <= 3.4e38) ? static_cast<float> (v) : 0.0f;
        readout->setValueText (text);
    }

    // Comes after the readout has its new text, because updateTooltip compares against what the
    // readout displays.
    updateTooltip();
}

void ORBSliderComponent::moveThumbAndReport (const juce::MouseEvent& e)
{
    // The event must already be relative to this component, since its position is used directly as
    // a travel coordinate.
    const auto p = e.position;
    if (moveThumbTo (juce::roundToInt (vertical ? p.y : p.x)))
        notify (ORBEvent::valueChanged, false, 0);
}

juce::Rectangle<float> ORBSliderComponent::getIndicatorRect() const
{
    const float c = juce::jlimit (0.0f, 1.0f, proportion);
    // For the two centre-out modes the bar runs between c and C. With C 0.5, c 0.8 and a size of
    // 100, the horizontal bar starts at 50 and is 30 wide. The vertical one starts at 20 and is 30
    // high, because its values grow upwards.
    const float C = indicatorCentre;
    const float X = indicatorBounds.getX(), Y = indicatorBounds.getY();
    const float W = indicatorBounds.getWidth(), H = indicatorBounds.getHeight();

    switch (indicatorMode)
    {
        case indicatorVertical:
            // This mode and the next keep the top edge fixed and change the height: with c 0.25
            // and H 80 they give 20 and 60.
            return {X, Y, W, c * H};
        case indicatorVerticalInverted:
            return {X, Y, W, (1.0f - c) * H};
        case indicatorHorizontal:
            return {X, Y, c * W, H};
        case indicatorHorizontalInverted:
            return {X, Y, (1.0f - c) * W, H};
        case indicatorCentreOutHorizontal:
            return {X + juce::jmin (c, C) * W, Y, std::abs (c - C) * W, H};
        case indicatorCentreOutVertical:
            return {X, Y + (1.0f - juce::jmax (c, C)) * H, W, std::abs (c - C) * H};
        default:
            return {};
    }
}

//==============================================================================
void ORBSliderComponent::showTextEditor()
{
    if (readout != nullptr)
        readout->cancelTextEntry();
}

bool ORBSliderComponent::isTextEditorOpen() { return readout != nullptr && readout->isTextEditorOpen(); }

void ORBSliderComponent::updateTooltip()
{
    // The comparison is what ends the recursion: once the parameter holds the displayed text, the
    // nested call skips this step and goes on to the base class.
    if (readout != nullptr && readout->getDisplayedText() != getValueText())
        ORBEffectParam::setValueText (readout->getDisplayedText()); // calls back here once

    ORBEffectParam::updateTooltip();
}

void ORBSliderComponent::setValue (juce::int16 v)
{
    // The unsigned cast turns a negative value into a large one, so it ends at full travel like
    // anything above 127. A value of 64 gives about 0.504.
    const auto u = static_cast<juce::uint16> (v);
    setThumbProportion (u <= 127 ? static_cast<float> (u) / 127.0f : 1.0f);
}

juce::int16 ORBSliderComponent::getValue() { return mapTravelToValue (*this, getThumbProportion()); }

void ORBSliderComponent::updateFromDevice (int, int position, const juce::String& text)
{
    setValueAndText (devicePositionFraction (position), text);
}

bool ORBSliderComponent::hitTestLabel (const juce::MouseEvent& e)
{
    // The event may belong to another component, so it is converted before the test.
    return labelBounds.toFloat().contains (e.getEventRelativeTo (this).position);
}

void ORBSliderComponent::unitsChanged()
{
    if (readout != nullptr)
    {
        readout->setUnitsFromText (getUnitText());
        // A parameter without a unit text is shown as plain text, not as a number.
        readout->setNumericMode (getUnitText().isNotEmpty());
    }
    repaint();
}

void ORBSliderComponent::rangeChanged()
{
    if (readout != nullptr)
        readout->setNumericRange (isRangeFlagSet(), getRangeMin(), getRangeMax());
}

void ORBSliderComponent::textEntryEnabledChanged()
{
    if (readout != nullptr)
        readout->setTextEntryEnabled (isTextEntryEnabled());
}

//==============================================================================
void ORBSliderComponent::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    // Tested before the click count, so a right double click still sends the right-click event.
    if (e.mods.isRightButtonDown())
    {
        notify (getRightClickEvent(), false, 0);
        return;
    }

    // The first press of a double click has already moved the thumb; later presses in the series
    // send only this event.
    if (e.getNumberOfClicks() >= 2)
    {
        notify (ORBEvent::doubleClick, false, 0);
        return;
    }

    const auto local = e.getEventRelativeTo (this);
    const auto p = local.position;
    // Tested separately because the thumb may lie outside the background, or there may be no
    // background at all.
    const bool onThumb = thumb != nullptr && thumb->getBounds().toFloat().contains (p);
    if (backgroundBounds.toFloat().contains (p) || onThumb)
        moveThumbAndReport (local);
}

void ORBSliderComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Sends one step per wheel event, however far the wheel turned. The second display flag
    // reverses the direction: wheel up passes true while it is off and false while it is on.
    if (isEnabled() && getFirstDisplayFlag())
        notify (getStepEventCode ((wheel.deltaY > 0.0f) != getSecondDisplayFlag()), false, 0);

    // Still handed on, so that an enclosing component can react to the wheel as well.
    juce::Component::mouseWheelMove (e, wheel);
}

void ORBSliderComponent::enablementChanged()
{
    const bool enabled = isEnabled();
    if (readout != nullptr)
        readout->setEditable (enabled);
    // This alpha covers the whole control, so a disabled indicator is dimmed twice: by its own
    // alpha in paintIndicator and by this one.
    setAlpha (enabled ? getFirstDisplayFactor() : getSecondDisplayFactor());
    repaint();
}

// The thumb and the readout are child components, so they are drawn after all of this and appear
// on top.
void ORBSliderComponent::paint (juce::Graphics& g)
{
    // The component's own alpha is applied by the framework to everything painted here.
    paintBackground (g);
    paintSlot (g);
    paintIndicator (g);
    paintLabelBackground (g);
    paintName (g);
}

void ORBSliderComponent::paintBackground (juce::Graphics& g)
{
    if (backgroundColour.getAlpha() != 0)
    {
        g.setColour (backgroundColour);
        g.fillRect (getLocalBounds());
    }

    if (background != nullptr && isWithinPaintLimits (backgroundBounds.toFloat()))
        background->drawWithin (g, backgroundBounds.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void ORBSliderComponent::paintSlot (juce::Graphics& g)
{
    if (slot != nullptr && isWithinPaintLimits (slotBounds.toFloat()))
        slot->drawWithin (g, slotBounds.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void ORBSliderComponent::paintLabelBackground (juce::Graphics& g)
{
    if (labelBackground.getAlpha() != 0 && isWithinPaintLimits (labelBounds.toFloat()))
    {
        const auto r = labelBounds.toFloat().reduced (1.0f);
        g.setColour (labelBackground);
        g.fillRoundedRectangle (r.withSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight())), 4.0f);
    }
}

void ORBSliderComponent::paintName (juce::Graphics& g)
{
    // The qualifier matters: juce::Component has a getName too, and that one returns the
    // component's name.
    const auto& paramName = ORBEffectParam::getName();
    if (paramName.isNotEmpty() && !labelBounds.isEmpty())
    {
        g.setFont (labelFont.withHeight (labelFontHeight));
        g.setColour (labelColour);
        // At most two lines, and the scale of 1 means the text is never squeezed horizontally.
        g.drawFittedText (paramName, labelBounds, labelJustification, 2, 1.0f);
    }
}

void ORBSliderComponent::showThumbPicture (const juce::Drawable* picture)
{
    if (thumb == nullptr)
        return;
    // The button copies the picture, so the caller need not keep it. The change lasts until
    // createThumb builds a new thumb from the stored pictures.
    if (picture != nullptr)
        thumb->setImages (picture, picture, picture, picture);
    else
        thumb->setImages (thumbImage.get(), nullptr, thumbDownImage.get(), thumbImage.get());
}

void ORBSliderComponent::setBackgroundColour (juce::Colour colour)
{
    if (colour == backgroundColour)
        return;
    backgroundColour = colour;
    repaint();
}

void ORBSliderComponent::paintIndicator (juce::Graphics& g)
{
    const auto r = getIndicatorRect();
    if (r.isEmpty() || !isWithinPaintLimits (r, indicatorCornerSize))
        return;

    // withAlpha replaces the colour's own alpha, so a translucent indicator colour is still drawn
    // fully opaque while the control is enabled.
    g.setColour (indicatorColour.withAlpha (isEnabled() ? static_cast<juce::uint8> (255)
                                                        : sliderAlphaByte (indicatorDisabledAlpha)));
    g.fillRoundedRectangle (r, indicatorCornerSize);
}

bool ORBSliderComponent::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    // Unlike the wheel, the arrow keys ignore both display flags: up always passes true and down
    // false.
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        notify (getStepEventCode (key.isKeyCode (juce::KeyPress::upKey)), false, 0);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        // Returning false leaves the key unused, so a parent component can still handle Return.
        if (readout == nullptr)
            return false;
        readout->beginTextEntry();
        return true;
    }

    if (isModifierMenuKey (key) && hasModifier())
    {
        notify (ORBEvent::modifierMenu, false, 0);
        return true;
    }

    return false;
}

void ORBSliderComponent::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

std::unique_ptr<juce::AccessibilityHandler> ORBSliderComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

void ORBSliderComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The cast makes both sides pointers to the same base class, so they can be compared.
    if (readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (readout.get()))
        return;

    // A change message carries no data of its own, so the readout is asked what happened.
    const auto code = readout->getEventCode();
    if (code == ORBEvent::valueTyped)
    {
        // Stored before the notification, so a receiver that calls getFloatValue gets the number
        // just typed.
        value = static_cast<float> (readout->getFloatValue());
        notify (ORBEvent::valueTyped, false, 0);
    }
    else if (code == ORBEvent::focus)
    {
        notify (ORBEvent::focus, false, 0);
    }
}

void ORBSliderComponent::rescale (bool apply)
{
    applyScaleTo (*this, apply);

    // The children take over this control's scale and do not follow it by themselves.
    if (thumb != nullptr)
        thumb->setScale (scale, apply);
    if (readout != nullptr)
        readout->setScale (scale, apply);
}

//==============================================================================
void ORBSliderComponent::applyDeviceValue (const ParameterValueInfo& info)
{
    ORBEffectParam::applyDeviceValue (info);
    // floatValue is used as the thumb's proportion and held to 0 to 1, while `value` is taken from
    // the text.
    setValueAndText (info.floatValue, info.text);
}

// A thumb placed outside its travel still sends a position the device takes.
std::optional<SentValue> ORBSliderComponent::shownValueForDevice()
{
    return SentValue::position (juce::jlimit (0.0f, 1.0f, getThumbProportion()));
}
