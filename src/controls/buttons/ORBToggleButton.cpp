/*
 * Turns presses and keys into flips of isOn, repaints, then reports the flip through notify.
 * Values from the device arrive in updateFromDevice and go through setToggleState, which changes
 * the same isOn without notifying, so an incoming value is not sent back. getValue and
 * updateFromDevice both apply invertedValue, so isOn holds what is drawn rather than the value
 * exchanged. The flags mouseOver and pressed affect label colours alone, and paint reads all this
 * state without changing it.
 */
#include "ORBToggleButton.h"
#include "controls/factory/ControlInput.h"

ORBToggleButton::ORBToggleButton (juce::Rectangle<int> bounds, int imageX, int imageY, const juce::Image& off,
                                  const juce::Image& on)
    : offImage (off)
    , onImage (on)
{
    juce::Component::setName ("ORBToggleButton");

    // The whole rectangle is replaced, position included: bounds of (30, 40, 0, 20) with a 16 x 16
    // off image become (0, 0, 16, 16). Without a valid off image they become empty.
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        bounds = offImage.isValid() ? juce::Rectangle<int> (0, 0, offImage.getWidth(), offImage.getHeight())
                                    : juce::Rectangle<int>();
    setBounds (bounds);

    // Both images are later stretched into this one rectangle, so an on image of another size is
    // scaled to the off image's size.
    if (offImage.isValid())
        imageRectangle = {imageX, imageY, offImage.getWidth(), offImage.getHeight()};
    else if (onImage.isValid())
        imageRectangle = {imageX, imageY, onImage.getWidth(), onImage.getHeight()};
    else
        imageRectangle = {imageX, imageY, bounds.getWidth(), bounds.getHeight()};
}

ORBToggleButton::~ORBToggleButton() = default;

void ORBToggleButton::setLabel (juce::Rectangle<int> rectangle, juce::Justification justification,
                                const juce::Font* font, juce::Colour colour, float fontSize,
                                const juce::String& labelText)
{
    auto& l = labels[0];
    // The button's size is read now, not at paint time: a label set before a resize keeps the old
    // width or height.
    if (rectangle.getWidth() == 0)
        rectangle.setWidth (getWidth());
    if (rectangle.getHeight() == 0)
        rectangle.setHeight (getHeight());
    l.rectangle = rectangle;
    l.justification = justification;
    if (font != nullptr)
        l.font = *font;
    l.colour = colour.getARGB();
    // This is the height paint uses; the height carried by the font itself is overridden there.
    l.fontSize = fontSize;
    l.text = labelText;
    repaint();
}

void ORBToggleButton::setLabelStateColours (juce::Colour off, juce::Colour over, juce::Colour pressedColour,
                                            juce::Colour on)
{
    for (int i = 0; i < 2; ++i)
    {
        labels[i].colourOff = off.getARGB();
        labels[i].colourOver = over.getARGB();
        labels[i].colourPressed = pressedColour.getARGB();
        labels[i].colourOn = on.getARGB();
        // With this flag set, labelColour ignores the plain colour, so a later setLabelColour
        // changes nothing visible on these labels until the flag is cleared.
        labels[i].useStateColours = 1;
    }
    repaint();
}

void ORBToggleButton::setLabelColour (juce::Colour colour)
{
    labels[0].colour = labels[1].colour = colour.getARGB();
    repaint();
}

juce::Colour ORBToggleButton::labelColour (const ToggleButtonLabel& l) const
{
    if (l.useStateColours == 0)
        return juce::Colour (l.colour);
    // Pressed wins over hover and hover over the on/off colours, so the on colour shows only while
    // the pointer is neither down on the button nor over it.
    if (pressed)
        return juce::Colour (l.colourPressed);
    if (mouseOver)
        return juce::Colour (l.colourOver);
    return juce::Colour (isOn ? l.colourOn : l.colourOff);
}

juce::Colour ORBToggleButton::getCurrentLabelColour() const { return labelColour (labels[0]); }

void ORBToggleButton::setToggleState (bool on)
{
    if (isOn == on)
        return;
    isOn = on;
    repaint();
}

void ORBToggleButton::setDialogKeys() { setKeys (true, false, true); }

void ORBToggleButton::setKeys (bool arrows, bool space, bool returnKey) noexcept
{
    arrowKeys = arrows;
    spaceKey = space;
    returnKeyOn = returnKey;
}

void ORBToggleButton::setActive (bool shouldBeActive)
{
    // An inactive button keeps its background and labels but loses its images, and neither mouse
    // nor keys flip it. setToggleState still works.
    active = shouldBeActive;
    repaint();
}

void ORBToggleButton::setMouseButtonModes (bool leftMode, bool anyButton) noexcept
{
    leftButtonMode = leftMode;
    anyButtonFlag = anyButton;
}

void ORBToggleButton::setModifierImages (juce::Rectangle<int> rectangle, const juce::Image& enabledImage,
                                         const juce::Image& disabledImage)
{
    modifierImageRectangle = rectangle;
    modifierEnabledImage = enabledImage;
    modifierDisabledImage = disabledImage;
    repaint();
}

void ORBToggleButton::setBackground (bool draw, juce::Colour colour)
{
    drawBackground = draw;
    backgroundColour = colour;
    repaint();
}

juce::int16 ORBToggleButton::getValue() { return (isOn != invertedValue) ? 1 : 0; }

void ORBToggleButton::updateFromDevice (int value, int, const juce::String&)
{
    // Mirrors getValue: with invertedValue set, a 0 gives false != true, so isOn becomes true, and
    // getValue then returns 0 again.
    setToggleState ((value != 0) != invertedValue);
}

bool ORBToggleButton::hitTestLabel (const juce::MouseEvent& e)
{
    // The event may come from another component, so its position is converted to this button's
    // coordinates, which the label rectangles use.
    const auto p = e.getEventRelativeTo (this).getPosition();
    return labels[0].rectangle.contains (p) || labels[1].rectangle.contains (p);
}

void ORBToggleButton::nameChanged()
{
    labels[0].text = ORBEffectParam::getName();
    repaint();
}

bool ORBToggleButton::usesStateColours() const
{
    return labels[0].useStateColours != 0 || labels[1].useStateColours != 0 || labels[2].useStateColours != 0;
}

bool ORBToggleButton::accepts (const juce::MouseEvent& e) const
{
    if (!isTextEntryEnabled())
        return false;
    // With leftButtonMode on, anyButtonFlag admits every button and without it just the left one.
    // With leftButtonMode off, the right button is admitted if anyButtonFlag is set, otherwise
    // none.
    if (leftButtonMode)
        return anyButtonFlag || e.mods.isLeftButtonDown();
    return anyButtonFlag && e.mods.isRightButtonDown();
}

void ORBToggleButton::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    // Hovering changes nothing but state colours, so labels with plain colours need no repaint.
    if (usesStateColours())
        repaint();
}

void ORBToggleButton::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    if (usesStateColours())
        repaint();
}

void ORBToggleButton::mouseDown (const juce::MouseEvent& e)
{
    if (!accepts (e))
        return;

    // Set before the enabled and active checks, so the pressed label colour shows even on a button
    // that will not flip.
    pressed = true;
    if (usesStateColours())
        repaint();

    if (!isEnabled() || !active)
        return;

    const auto p = e.getEventRelativeTo (this).getPosition();
    const bool inside = imageRectangle.contains (p) || modifierImageRectangle.contains (p);

    // The order matters: a double click with the key combination is reported as such and does not
    // flip, and a right press is consumed by the second branch even without a modifier. Only what
    // remains can flip, and only inside one of the two image rectangles; a press on a label
    // outside them does nothing.
    if (e.getNumberOfClicks() >= 2 && isThirdKeyComboHeld())
    {
        notify (ORBEvent::doubleClick, false, 0);
    }
    else if (e.mods.isRightButtonDown())
    {
        if (hasModifier())
            notify (ORBEvent::modifierMenu, false, 0);
    }
    else if (inside)
    {
        isOn = !isOn;
        repaint();
        notify (ORBEvent::clickOrToggle, false, 0);
    }
}

void ORBToggleButton::mouseUp (const juce::MouseEvent& e)
{
    // Cleared before accepts is asked, so a refused release cannot leave the button pressed.
    pressed = false;
    if (accepts (e) && usesStateColours())
        repaint();
}

bool ORBToggleButton::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const int code = key.getKeyCode();
    bool flip = false;

    // Up only switches on and down only switches off. In a state already reached the key returns
    // false, which lets JUCE offer it to the parent component.
    if (code == juce::KeyPress::upKey && arrowKeys)
    {
        if (isOn)
            return false;
        flip = true;
    }
    else if (code == juce::KeyPress::downKey && arrowKeys)
    {
        if (!isOn)
            return false;
        flip = true;
    }
    else if (isModifierMenuKey (key))
    {
        if (hasModifier() && active)
        {
            notify (ORBEvent::modifierMenu, false, 0);
            return true;
        }
        return false;
    }
    else if ((code == juce::KeyPress::returnKey && returnKeyOn) || (code == juce::KeyPress::spaceKey && spaceKey))
    {
        flip = true;
    }

    if (!flip || !active)
        return false;

    // The state changes before notify, so a getValue call made during the notification reads the
    // new value.
    isOn = !isOn;
    repaint();
    notify (ORBEvent::clickOrToggle, false, 0);
    return true;
}

void ORBToggleButton::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

void ORBToggleButton::paint (juce::Graphics& g)
{
    if (drawBackground)
    {
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    }

    if (active)
    {
        const auto drawImage = [&g] (const juce::Image& image, juce::Rectangle<int> where)
        {
            if (image.isValid())
                g.drawImage (image, where.toFloat(), juce::RectanglePlacement::stretchToFit);
        };

        // Drawn first, so the state image covers it where the two rectangles overlap.
        if (hasModifier())
            drawImage (isModifierEnabled() ? modifierEnabledImage : modifierDisabledImage, modifierImageRectangle);
        drawImage (isOn ? onImage : offImage, imageRectangle);
    }

    for (const auto& l : labels)
    {
        if (l.text.isEmpty())
            continue;
        auto f = l.font;
        // A NaN or infinite size falls back to 12 and a size of 0 becomes 0.1. The height is set
        // on a copy, leaving the label's font as it was.
        f.setHeight (std::isfinite (l.fontSize) ? juce::jlimit (0.1f, 10000.0f, l.fontSize) : 12.0f);
        g.setFont (f);
        g.setColour (labelColour (l));
        g.drawFittedText (l.text, l.rectangle, l.justification, 2);
    }
}

void ORBToggleButton::rescale (bool apply) { applyScaleTo (*this, apply); }
