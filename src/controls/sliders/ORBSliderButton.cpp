/*
 * Passes the thumb's presses, drags and releases to the owning slider, with each event converted
 * to the owner's coordinates because the travel is measured there.
 */
#include "ORBSliderButton.h"

#include "ORBSliderComponent.h"

ORBSliderButton::ORBSliderButton (ORBSliderComponent& sliderOwner)
    : juce::DrawableButton ("GridSlider", juce::DrawableButton::ImageStretched)
    , owner (sliderOwner)
{
    setEdgeIndent (3);
}

ORBSliderButton::~ORBSliderButton() = default;

int ORBSliderButton::getGrabOffset() const
{
    if (vertical)
        return grabOffsetY >= 0 ? grabOffsetY : thumbHeight / 2;
    return grabOffsetX >= 0 ? grabOffsetX : thumbWidth / 2;
}

void ORBSliderButton::mouseDown (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDown (e);
    owner.mouseDown (e.getEventRelativeTo (&owner));
}

void ORBSliderButton::mouseDrag (const juce::MouseEvent& e)
{
    // Set before the move is reported, so a value that comes back from the device meanwhile cannot
    // shift the thumb.
    dragging = true;
    juce::DrawableButton::mouseDrag (e);
    if (owner.isEnabled())
        owner.moveThumbAndReport (e.getEventRelativeTo (&owner));
}

void ORBSliderButton::mouseUp (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseUp (e);
    // A click without a drag was already handled by the press.
    if (dragging && owner.isEnabled())
        owner.moveThumbAndReport (e.getEventRelativeTo (&owner));
    dragging = false;
}
