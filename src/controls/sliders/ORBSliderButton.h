#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ORBSliderComponent;

/** The thumb of an ORBSliderComponent: a stretched drawable button whose presses and drags
    move the owner's value. The point of the thumb that follows the mouse along the travel
    axis is its grab offset, half its size unless set. */
class ORBSliderButton : public juce::DrawableButton, public ORBResizableComponent
{
public:
    explicit ORBSliderButton (ORBSliderComponent& owner);
    ~ORBSliderButton() override;

    /** The grab offset along the owner's axis: grabOffsetY (vertical) or grabOffsetX, where
        -1 means half the thumb's height or width. */
    int getGrabOffset() const;
    void setGrabOffsets (int x, int y) noexcept
    {
        grabOffsetX = x;
        grabOffsetY = y;
    }
    void setThumbSize (int width, int height) noexcept
    {
        thumbWidth = width;
        thumbHeight = height;
    }
    void setVertical (bool b) noexcept { vertical = b; }
    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

private:
    ORBSliderComponent& owner;
    bool vertical = true;
    int thumbWidth = 0, thumbHeight = 0;
    int grabOffsetX = -1, grabOffsetY = -1;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBSliderButton)
};
