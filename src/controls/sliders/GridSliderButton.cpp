/*
 * Hands the thumb's mouse events to the owning slider, converted to the owner's coordinates
 * because the thumb itself moves as it is dragged.
 */
#include "GridSliderButton.h"

#include "GridSliderComponent.h"

GridSliderButton::GridSliderButton (GridSliderComponent& sliderOwner)
    : juce::DrawableButton ("GridSliderButton", juce::DrawableButton::ImageStretched)
    , owner (sliderOwner)
{
    setEdgeIndent (0);
}

GridSliderButton::~GridSliderButton() = default;

void GridSliderButton::mouseDown (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDown (e);
    if (owner.isEnabled())
        owner.thumbPressed (e.getEventRelativeTo (&owner));
}

void GridSliderButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDrag (e);
    if (!owner.isEnabled())
        return;
    dragging = true;
    owner.thumbDragged (e.getEventRelativeTo (&owner));
}

void GridSliderButton::mouseUp (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseUp (e);
    // Cleared even when the owner is disabled, since the owner's resized() will not reposition the
    // thumb while this is set.
    dragging = false;
    if (owner.isEnabled())
        owner.thumbReleased();
}
