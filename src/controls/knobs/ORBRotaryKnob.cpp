/*
 * Runs a rotary knob whose position is held as a pointer angle between startAngle and endAngle,
 * and converted to a 0..1 fraction on demand. Values from the device set the angle and the text,
 * unless a drag has hold of the pointer. Mouse drags change the angle first and then call notify,
 * so that shownValueForDevice can read the new position back. Wheel and arrow keys send step
 * events without moving the pointer. The value field, label and global mix button are created
 * separately and may be absent, so code that uses them checks for null. Set the rotation range
 * before the value, since the fraction is measured against it.
 */
#include "ORBRotaryKnob.h"
#include "controls/ChildSlots.h"
#include "controls/factory/ControlInput.h"

#include "TravelMapping.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/readouts/VekFxReadout.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 2.0f * pi;

} // namespace

ORBRotaryKnob::ORBRotaryKnob()
{
    // Without keyboard focus keyPressed would get no keys.
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

ORBRotaryKnob::~ORBRotaryKnob()
{
    // Children exist if their create method has run, so each is tested before it is detached from
    // the knob.
    if (valueField != nullptr)
        unhookChild (*this, *valueField);
    if (globalMixButton != nullptr)
        unhookChild (*this, *globalMixButton);
    if (label != nullptr)
        unhookChild (*this, *label);
}

//==============================================================================
void ORBRotaryKnob::createValueField (const KnobFieldProps& props)
{
    // An earlier field is dropped first, so the method can be called again to replace it.
    dropChild (*this, valueField);

    const auto& r = props.bounds;
    valueField = std::make_unique<VekFxReadout> (r.getX(), r.getY(), r.getWidth(), r.getHeight(), juce::String(),
                                                 props.backgroundImage, &props.font, props.fontHeight, props.textColour,
                                                 props.justification, props.textRect);
    valueField->addChangeListener (this);
    valueField->setMinimumHorizontalScale (props.minHorizontalScale);
    valueField->setShownOnlyWhileEditing (props.hide);
    valueField->setBackgroundColour (props.backgroundColour);
    // Typing is limited to 100 characters made of digits, point and minus.
    valueField->setInputRestrictions (100, "0123456789.-");
    // Takes the state at creation; enablementChanged keeps it in step afterwards.
    valueField->setEditable (isEnabled());
    // Added hidden and then shown by the flag, so a field meant for typing alone doesn't appear at
    // first.
    addChildComponent (*valueField);
    valueField->setVisible (!props.hide);
}

void ORBRotaryKnob::createValueFieldFromValues (juce::Rectangle<int> bounds, const juce::Image& image,
                                                const juce::Font& font, float fontHeight, juce::Colour textColour,
                                                juce::Justification justification, juce::Rectangle<int> textRect,
                                                float minHorizontalScale)
{
    // The background colour and the hide flag aren't parameters, so they keep their defaults:
    // transparent and shown.
    KnobFieldProps props;
    props.bounds = bounds;
    props.backgroundImage = image;
    props.font = font;
    props.fontHeight = fontHeight;
    props.textColour = textColour;
    props.justification = justification;
    props.textRect = textRect;
    props.minHorizontalScale = minHorizontalScale;
    createValueField (props);
}

void ORBRotaryKnob::setRotationRange (float degrees)
{
    // The range is split evenly around the upright position: 300 degrees become -2.618 to 2.618
    // radians, 150 degrees to either side. A value that isn't finite gives an empty range. The
    // current angle isn't moved, so set the value again afterwards.
    const float d = std::isfinite (degrees) ? juce::jlimit (0.0f, 360.0f, degrees) : 0.0f;
    endAngle = d * 0.5f * pi / 180.0f;
    startAngle = -endAngle;
}

// Neither limits the angle nor repaints; both are left to the callers.
void ORBRotaryKnob::setPointerAngle (float radians) { currentAngle = radians; }

//==============================================================================
void ORBRotaryKnob::setNormalisedValue (float f)
{
    // Anything not finite counts as 0. With a range of 300 degrees, 0.25 lands at -2.618 + 5.236 *
    // 0.25 = -1.309 radians, 75 degrees left of upright.
    const float v = std::isfinite (f) ? juce::jlimit (0.0f, 1.0f, f) : 0.0f;
    const float angle = startAngle + (endAngle - startAngle) * v;
    // An unchanged angle costs no repaint, which matters when the same value is sent repeatedly.
    if (angle != currentAngle)
    {
        setPointerAngle (angle);
        repaint();
    }
}

float ORBRotaryKnob::getNormalisedValue() const
{
    // An empty range would divide by zero below.
    if (startAngle == endAngle)
        return 0.0f;
    return (currentAngle - startAngle) / (endAngle - startAngle);
}

void ORBRotaryKnob::setValueAndText (float f, const juce::String& text)
{
    // During a drag an incoming value would pull the pointer away from the mouse, so it is skipped
    // unless the modifier is enabled. The text is updated in either case.
    if (isModifierEnabled() || !dragging)
        setNormalisedValue (f);

    setValueText (text);
    updateTooltip();
}

void ORBRotaryKnob::setValueText (const juce::String& text)
{
    // With the marker on, the first character of the text decides whether the knob is enabled:
    // with '-' as the marker, "-5" disables it and "5" enables it again.
    if (markerEnabled)
    {
        const bool shouldEnable = !text.startsWithChar (markerCharacter);
        // Acts on a change of state alone. A second marked text would otherwise save the disabled
        // tooltip over the real one.
        if (shouldEnable != isEnabled())
        {
            if (!shouldEnable)
            {
                savedTooltip = getTooltip();
                setTooltip (disabledTooltip);
            }
            else
            {
                setTooltip (savedTooltip);
            }
            // This triggers enablementChanged, which adjusts the opacity and whether the field can
            // be edited.
            setEnabled (shouldEnable);
        }
    }

    if (valueField != nullptr)
        valueField->setValueText (text);
}

void ORBRotaryKnob::setDisableMarker (bool on, juce::juce_wchar marker)
{
    markerEnabled = on;
    markerCharacter = marker;
}

void ORBRotaryKnob::setLabelTextColour (juce::Colour colour)
{
    if (label != nullptr)
        label->setColour (juce::Label::textColourId, colour);
}

void ORBRotaryKnob::setReadoutTooltip (const juce::String& text)
{
    if (valueField != nullptr)
        valueField->setTooltip (text);
}

bool ORBRotaryKnob::beginTextEntry()
{
    if (valueField == nullptr)
        return false;

    // A field that is hidden between edits has to be visible before its editor opens.
    if (valueField->isShownOnlyWhileEditing())
        valueField->setVisible (true);

    valueField->beginTextEntry();
    return true;
}

void ORBRotaryKnob::createLabel (juce::Rectangle<int> bounds, juce::Justification justification, const juce::Font& font,
                                 juce::Colour textColour, float fontHeight)
{
    dropChild (*this, label);

    auto r = bounds;
    // A width or height of 0 stands for the knob's own, so the knob needs its bounds before this
    // call.
    if (r.getWidth() == 0)
        r.setWidth (getWidth());
    if (r.getHeight() == 0)
        r.setHeight (getHeight());

    label =
        std::make_unique<ORBLabelComponent> (r.getX(), r.getY(), r.getWidth(), r.getHeight(), "Label", juce::String(),
                                             font, fontHeight, textColour.getARGB(), justification.getFlags());
    // Clicks on the label are forwarded to this knob's mouseDown, which recognises them by the
    // event's component.
    label->addMouseListener (this, true);
    label->setMinimumHorizontalScale (0.8f);
    label->setBorderSize (juce::BorderSize<int> (0));
    label->setMaxLineCount (2);
    // The name may have been set before the label existed, so it is fetched here instead of
    // waiting for nameChanged.
    label->setText (ORBEffectParam::getName(), juce::dontSendNotification);
    addAndMakeVisible (*label);
}

void ORBRotaryKnob::createGlobalMixButton (const juce::Drawable* normal, const juce::Drawable* over,
                                           const juce::Drawable* down, juce::Rectangle<int> bounds)
{
    dropChild (*this, globalMixButton);

    globalMixButton = std::make_unique<ORBDrawableButton> ("Global Mix", juce::DrawableButton::ImageStretched);
    // The first four images are for the off state (normal, over, down, disabled), the last four
    // for on. The down image serves all of the on state, so the button looks pressed while it is
    // switched on.
    globalMixButton->setImages (normal, over, down, normal, down, down, down, down);
    globalMixButton->setBounds (bounds);
    globalMixButton->setClickingTogglesState (true);
    // Keeps the button from filling its background while it is switched on.
    globalMixButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    globalMixButton->setAlwaysOnTop (true);
    globalMixButton->addListener (this);
    addAndMakeVisible (*globalMixButton);
}

void ORBRotaryKnob::setDrawables (const juce::Drawable* body, juce::Rectangle<float> newBodyRect,
                                  const juce::Drawable* pointer, juce::Rectangle<float> newPointerRect)
{
    // The knob keeps its own copies, so the caller's drawables may go away afterwards. Null
    // removes a part.
    bodyDrawable = body != nullptr ? body->createCopy() : nullptr;
    bodyRect = newBodyRect;
    pointerDrawable = pointer != nullptr ? pointer->createCopy() : nullptr;
    pointerRect = newPointerRect;
    repaint();
}

void ORBRotaryKnob::setBackgroundImage (const juce::Image& image, juce::Rectangle<float> rect)
{
    backgroundImage = image;
    backgroundRect = rect;
    if (image.isValid())
    {
        // A size of 0 is replaced by the image's: an 80 x 90 image with a rectangle of (5, 5, 0,
        // 0) fills (5, 5, 80, 90).
        if (backgroundRect.getWidth() == 0.0f)
            backgroundRect.setWidth (static_cast<float> (image.getWidth()));
        if (backgroundRect.getHeight() == 0.0f)
            backgroundRect.setHeight (static_cast<float> (image.getHeight()));
    }
    repaint();
}

void ORBRotaryKnob::getPointerTransform (juce::Rectangle<float> source, juce::Rectangle<float> target,
                                         juce::AffineTransform& transform) const
{
    const float sw = source.getWidth(), sh = source.getHeight();
    const float sx = sw != 0.0f ? target.getWidth() / sw : 1.0f;
    const float sy = sh != 0.0f ? target.getHeight() / sh : 1.0f;

    // Appends to the transform passed in. The rotation comes first because its pivot is in the
    // drawing's own units; scaling before it would shift the pivot. A 100 x 100 source in a target
    // of (10, 20, 50, 50) turns about (50, 50), which scales to (25, 25) and moves to (35, 45),
    // the target's centre.
    transform = transform.followedBy (juce::AffineTransform::rotation (currentAngle, sw / 2.0f, sh / 2.0f))
                    .followedBy (juce::AffineTransform::scale (sx, sy))
                    .followedBy (juce::AffineTransform::translation (target.getX(), target.getY()));
}

//==============================================================================
void ORBRotaryKnob::showTextEditor()
{
    if (valueField == nullptr)
        return;

    // Closes the editor and hides a field that is shown just for typing, undoing what
    // beginTextEntry did.
    valueField->cancelTextEntry();
    if (valueField->isShownOnlyWhileEditing())
        valueField->setVisible (false);
}

bool ORBRotaryKnob::isTextEditorOpen() { return valueField != nullptr && valueField->isTextEditorOpen(); }

void ORBRotaryKnob::updateTooltip()
{
    // What the field displays takes precedence over the parameter's text. The comparison ends the
    // recursion, since both agree on the second pass.
    if (valueField != nullptr && valueField->getDisplayedText() != getValueText())
        ORBEffectParam::setValueText (valueField->getDisplayedText()); // calls back here once

    ORBEffectParam::updateTooltip();
}

void ORBRotaryKnob::setValue (juce::int16 v)
{
    // Read as unsigned, so a negative value exceeds 127 and goes to the far end. 64 gives 64 / 127
    // = 0.504.
    const auto u = static_cast<juce::uint16> (v);
    setNormalisedValue (u <= 127 ? static_cast<float> (u) / 127.0f : 1.0f);
}

juce::int16 ORBRotaryKnob::getValue() { return mapTravelToValue (*this, getNormalisedValue()); }

void ORBRotaryKnob::setSecondaryValue (juce::int16 v)
{
    if (globalMixButton != nullptr)
        globalMixButton->setToggleState (v != 0, juce::dontSendNotification);
}

juce::int16 ORBRotaryKnob::getSecondaryValue()
{
    return (globalMixButton != nullptr && globalMixButton->getToggleState()) ? 1 : 0;
}

std::optional<SentValue> ORBRotaryKnob::secondaryValueForDevice()
{
    // -1 means there is no secondary parameter, so nothing is sent for the button.
    if (getSecondaryParameterId() == -1)
        return std::nullopt;
    return SentValue::plain (getSecondaryValue());
}

std::optional<ORBEffectParam::ValueBubble> ORBRotaryKnob::valueBubble()
{
    // The bubble stands in for a field that exists but is hidden, and stays away while the editor
    // is open. A knob without a field asks for no bubble.
    const bool readoutHidden = valueField != nullptr && !valueField->isVisible();
    return ValueBubble{readoutHidden && !isTextEditorOpen(),
                       valueField != nullptr ? valueField->getDisplayedText() : getValueText()};
}

double ORBRotaryKnob::getFloatValue() { return valueField != nullptr ? valueField->getFloatValue() : 0.0; }

void ORBRotaryKnob::updateFromDevice (int, int position, const juce::String& text)
{
    // As in setValueAndText, a running drag keeps the pointer; the device's position is first
    // converted to a fraction.
    if (isModifierEnabled() || !dragging)
        setNormalisedValue (devicePositionFraction (position));

    setValueText (text);
    updateTooltip();
}

ORBEffectParam* ORBRotaryKnob::getSecondaryParam() { return globalMixButton.get(); }

juce::Component* ORBRotaryKnob::getNameLabel() { return label.get(); }

void ORBRotaryKnob::unitsChanged()
{
    if (valueField != nullptr)
    {
        valueField->setUnitsFromText (getUnitText());
        // A parameter with no unit text has its field treated as non-numeric.
        valueField->setNumericMode (getUnitText().isNotEmpty());
    }
    repaint();
}

void ORBRotaryKnob::rangeChanged()
{
    if (valueField != nullptr)
        valueField->setNumericRange (isRangeFlagSet(), getRangeMin(), getRangeMax());
}

void ORBRotaryKnob::textEntryEnabledChanged()
{
    if (valueField != nullptr && valueField->isTextEntryEnabled() != isTextEntryEnabled())
        valueField->setTextEntryEnabled (isTextEntryEnabled());
}

void ORBRotaryKnob::nameChanged()
{
    if (label != nullptr)
        label->setText (ORBEffectParam::getName(), juce::dontSendNotification);
}

//==============================================================================
void ORBRotaryKnob::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    // Checked before the label and the double click, so a right click anywhere on the knob gives
    // the same event and starts no drag.
    if (e.mods.isRightButtonDown())
    {
        notify (getRightClickEvent(), false, 0);
        return;
    }

    if (label != nullptr && e.eventComponent == label.get())
    {
        notify (clickEvent (e), false, 0);
        return;
    }

    // A double click opens the field for typing, or reports an event while the third key
    // combination is held. It doesn't start a drag.
    if (e.getNumberOfClicks() >= 2)
    {
        if (isThirdKeyComboHeld())
            notify (ORBEvent::doubleClick, false, 0);
        else
            beginTextEntry();
        return;
    }

    // Events can come from a child, so the position is converted to the knob's coordinates. A drag
    // starts inside the pointer's rectangle, with the right and bottom edges excluded.
    const auto p = e.getEventRelativeTo (this).position;
    if (p.x >= pointerRect.getX() && p.y >= pointerRect.getY() && p.x < pointerRect.getRight() &&
        p.y < pointerRect.getBottom())
    {
        dragging = true;
        lastMouseX = juce::roundToInt (p.x);
        lastMouseY = juce::roundToInt (p.y);
        // The angle and mouse position saved here are the base from which the first drag step is
        // measured.
        lastStepAngle = currentAngle;
    }
}

void ORBRotaryKnob::mouseDrag (const juce::MouseEvent& e)
{
    // Switching off text entry blocks dragging as well, so the value can't be changed either way.
    if (!isEnabled() || !isTextEntryEnabled() || !dragging)
        return;

    const auto p = e.getEventRelativeTo (this).position;
    const int x = juce::roundToInt (p.x);
    const int y = juce::roundToInt (p.y);

    // Mode 0 follows the distance moved, mode 1 the direction from the centre. The first key
    // combination swaps the two for as long as it is held.
    int mode = trackingMode;
    if (isFirstKeyComboHeld() && (mode == 0 || mode == 1))
        mode = 1 - mode;

    float target = 0.0f;
    if (mode == 0)
    {
        // Right and up both increase the value; y is subtracted the other way round because it
        // grows downwards. 10 pixels right and 20 up turn the pointer by 30 * 1.5 / 180 = 0.25
        // radians, or 0.017 with the second key combination for fine work.
        const float k = isSecondKeyComboHeld() ? 0.1f : 1.5f;
        target = lastStepAngle + static_cast<float> ((x - lastMouseX) + (lastMouseY - y)) * k / 180.0f;
    }
    else if (mode == 1)
    {
        const int dx = x - getWidth() / 2;
        const int dy = y - getHeight() / 2;
        if (dx * dx + dy * dy > 25)
        {
            // With the arguments in this order 0 is upright and angles grow clockwise: a mouse
            // straight to the right gives pi / 2.
            target = std::atan2 (static_cast<float> (dx), static_cast<float> (-dy));
            while (target < 0.0f)
                target += twoPi;
            // Picks the full turn nearest the last angle, so the pointer doesn't jump when the
            // mouse passes the top. With a last angle of -2.0, a mouse at 4.183 is more than half
            // a turn away and becomes -2.1.
            if (std::abs (target - lastStepAngle) > pi)
                target += target >= lastStepAngle ? -twoPi : twoPi;
        }
    }

    target = juce::jlimit (startAngle, endAngle, target);
    // Returning here also leaves the saved mouse position alone. When a mode 0 drag runs past an
    // end, the pointer therefore stays until the mouse comes back beyond that saved place.
    if (target == currentAngle)
        return;

    setPointerAngle (target);
    // The base moves with every step, so changing the key combination in mid-drag affects the
    // movement that follows and not what came before.
    lastMouseX = x;
    lastMouseY = y;
    lastStepAngle = target;
    // Sent after the angle is set, because the listener reads the new position from the knob.
    notify (ORBEvent::valueChanged, false, 0);
    repaint();
}

void ORBRotaryKnob::mouseUp (const juce::MouseEvent&) { dragging = false; }

void ORBRotaryKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The same event can arrive again through a child.
    const auto time = e.eventTime.toMilliseconds();
    if (time == lastWheelTime)
        return;
    lastWheelTime = time;

    // The second display flag reverses the wheel direction.
    const bool up = (wheel.deltaY > 0.0f) != getSecondDisplayFlag();
    if (isEnabled() && getFirstDisplayFlag())
        notify (getStepEventCode (up), false, 0);

    // The base class passes the event on to the parent, whether or not a step was sent.
    juce::Component::mouseWheelMove (e, wheel);
}

void ORBRotaryKnob::enablementChanged()
{
    const bool enabled = isEnabled();
    setAlpha (enabled ? getFirstDisplayFactor() : getSecondDisplayFactor());

    if (valueField != nullptr)
        valueField->setEditable (enabled);
}

bool ORBRotaryKnob::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        // The step is reported and the pointer left alone; it moves when the new value is set.
        notify (getStepEventCode (key.isKeyCode (juce::KeyPress::upKey)), false, 0);
        return true;
    }

    if (isModifierMenuKey (key))
        return requestModifierMenu (*this);

    const auto c = key.getTextCharacter();
    // The key code is tested too, since a key pressed together with a modifier may carry no text
    // character.
    if (c == 'g' || c == 'G' || key.getKeyCode() == 'G' || key.getKeyCode() == 'g')
    {
        if (globalMixButton == nullptr)
            return false;
        // Goes through the button's normal click, so the toggle and buttonClicked follow as with
        // the mouse.
        globalMixButton->triggerClick();
        return true;
    }

    // Without a value field the key counts as unused and can go on to the parent.
    if (key.isKeyCode (juce::KeyPress::returnKey))
        return beginTextEntry();

    return false;
}

void ORBRotaryKnob::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

std::unique_ptr<juce::AccessibilityHandler> ORBRotaryKnob::createAccessibilityHandler()
{
    // Assistive software is told that this is a slider, since the class is a plain component.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}

void ORBRotaryKnob::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (valueField == nullptr || source != static_cast<juce::ChangeBroadcaster*> (valueField.get()))
        return;

    const auto code = valueField->getEventCode();
    // Other field events stay inside the knob.
    if (code == ORBEvent::focus || code == ORBEvent::valueTyped)
        notify (code, false, 0);
}

void ORBRotaryKnob::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == globalMixButton.get())
        notify (ORBEvent::secondaryValue, false, 0);
}

void ORBRotaryKnob::rescale (bool apply)
{
    // The knob is scaled first, then the children that exist are handed the same scale.
    applyScaleTo (*this, apply);

    if (valueField != nullptr)
        valueField->setScale (scale, apply);
    if (label != nullptr)
        label->setScale (scale, apply);
    if (globalMixButton != nullptr)
        globalMixButton->setScale (scale, apply);
}

//==============================================================================
void ORBRotaryKnob::applyDeviceValue (const ParameterValueInfo& info)
{
    ORBEffectParam::applyDeviceValue (info);
    // The text below is updated even during a drag; the pointer is not.
    if (!isDragging())
        setNormalisedValue (info.floatValue);
    setValueText (info.text);
    updateTooltip();
}

// The device is sent the fraction of travel from 0 to 1, not the number shown in the field.
std::optional<SentValue> ORBRotaryKnob::shownValueForDevice() { return SentValue::position (getNormalisedValue()); }
