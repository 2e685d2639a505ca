/*
 * The overlay never removes itself: a mouse press or Escape only calls notifyClosed, and the
 * listeners decide what happens to it. What paint draws is whatever setContent stored last.
 */
#include "OverlayMessageBox.h"

OverlayMessageBox::OverlayMessageBox() = default;
OverlayMessageBox::~OverlayMessageBox() = default;

void OverlayMessageBox::notifyClosed()
{
    // A listener may delete this overlay, and the list with it; the checker ends the loop before
    // either is touched again.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.overlayClosed (this); });
}

//==============================================================================
OverlayMessageBoxEx::OverlayMessageBoxEx() = default;
OverlayMessageBoxEx::~OverlayMessageBoxEx() = default;

void OverlayMessageBoxEx::setContent (const FieldBoxProps& style, const juce::Array<OverlayBalloon>& newBalloons)
{
    overlayColour = 0x7F000000;
    styleBox = style;
    balloons.clear();
    // Each balloon is copied to the heap, so the caller's array may go once this returns.
    for (const auto& b : newBalloons)
        balloons.add (new OverlayBalloon (b));
    repaint();
}

void OverlayMessageBoxEx::paint (juce::Graphics& g)
{
    if (juce::Colour (overlayColour).getAlpha() != 0)
        g.fillAll (juce::Colour (overlayColour));

    paintFieldBox (g, styleBox);

    for (const auto* balloon : balloons)
    {
        juce::TextLayout layout;
        layout.createLayoutWithBalancedLineLengths (balloon->balloonText, balloon->balloonArea.getWidth(),
                                                    balloon->balloonArea.getHeight());
        layout.draw (g, balloon->balloonArea);
    }
}

void OverlayMessageBoxEx::mouseDown (const juce::MouseEvent&) { notifyClosed(); }

bool OverlayMessageBoxEx::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves other keys to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    notifyClosed();
    return true;
}
