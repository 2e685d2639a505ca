#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A bar dragged to divide an area between two panes. A vertical bar moves left and right,
    a horizontal one up and down, always inside the limits (parent coordinates). Events,
    stored under the lock and sent asynchronously: 1 on every drag step, 2 when a drag ends,
    on a double click back to the default, or from setPosition with notification. */
class ORBWindowSplitter : public juce::Component, public ORBResizableComponent, public juce::ChangeBroadcaster
{
public:
    ORBWindowSplitter();

    void setVertical (bool isVertical);
    bool isVertical() const noexcept { return vertical; }
    void setColours (juce::uint32 background, juce::uint32 stripe, juce::uint32 dot);
    void setStripeSize (int size);
    void setDotSize (int width, int height);
    void setLimits (juce::Rectangle<int> area) noexcept { limits = area; }
    void getLimits (juce::Rectangle<int>& out) const noexcept { out = limits; }
    juce::Rectangle<int> getLimits() const noexcept { return limits; }
    void setDefaultPosition (double proportion) noexcept;
    double getDefaultPosition() const noexcept { return defaultPosition; }
    void setResizeCursor (bool on) noexcept { resizeCursor = on; }

    /** The bar's place as a proportion 0..1 of its travel; the default position when the
        limits leave no travel. */
    double getPosition() const;

    /** Places the bar; a proportion outside 0..1 means the default position. */
    void setPosition (double proportion, bool notify);

    int getEventCode() const;
    void notifyChange (int code);

    juce::uint32 getBackgroundColour() const noexcept { return backgroundColour; }
    juce::uint32 getStripeColour() const noexcept { return stripeColour; }
    juce::uint32 getDotColour() const noexcept { return dotColour; }
    int getStripeSize() const noexcept { return stripeSize; }
    int getDotWidth() const noexcept { return dotWidth; }
    int getDotHeight() const noexcept { return dotHeight; }
    bool isDragging() const noexcept { return dragging; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

private:
    /** Puts the bar inside the limits on its axis and snaps the other axis to them. */
    juce::Rectangle<int> clampToLimits (juce::Rectangle<int> bounds) const;

    bool vertical = true;
    juce::Rectangle<int> limits;
    juce::uint32 backgroundColour = 0xFF808080, stripeColour = 0xFFFFFFFF, dotColour = 0xFF808080;
    int stripeSize = 5, dotWidth = 5, dotHeight = 5;
    double defaultPosition = 0.0;
    bool mouseOver = false, resizeCursor = true, dragging = false;
    juce::ComponentDragger dragger;
    mutable juce::CriticalSection lock;
    int eventCode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBWindowSplitter)
};
