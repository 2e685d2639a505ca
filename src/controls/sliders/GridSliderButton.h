#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GridSliderComponent;

/** The thumb of a GridSliderComponent: a stretched drawable button whose press, drag and
    release move it along the owner's axis. */
class GridSliderButton : public juce::DrawableButton, public ORBResizableComponent
{
public:
    explicit GridSliderButton (GridSliderComponent& owner);
    ~GridSliderButton() override;

    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

private:
    GridSliderComponent& owner;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridSliderButton)
};
