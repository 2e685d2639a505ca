#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The zoom mix-in: remembers a component's bounds at design size and its zoom factor,
    and applies the factor as a uniform scale transform, so layout, fonts and images stay
    those of the design. Each class that mixes it in implements rescale() for its own
    component, usually by calling applyScaleTo(*this, apply). */
class ORBResizableComponent
{
public:
    virtual ~ORBResizableComponent() = default;

    /** Stores the factor, then rescales. Owners always zoom through this call. */
    void setScale (double factor, bool apply)
    {
        scale = factor;
        rescale (apply);
    }

    /** Sets the design bounds only while they are unset. */
    void rememberUnscaledBounds (juce::Rectangle<int> bounds) noexcept
    {
        if (!hasUnscaledBounds())
            unscaledBounds = bounds;
    }

    void setUnscaledBounds (int x, int y, int width, int height) noexcept { unscaledBounds = {x, y, width, height}; }

    bool hasUnscaledBounds() const noexcept { return unscaledBounds.getWidth() > 0 && unscaledBounds.getHeight() > 0; }
    juce::Rectangle<int> getUnscaledBounds() const noexcept { return unscaledBounds; }
    double getScale() const noexcept { return scale; }

    /** Remembers the design bounds and, with `apply`, zooms this component. */
    virtual void rescale (bool apply) = 0;

    /** Outlines a rectangle with a dashed line (3 drawn, 3 skipped). */
    static void drawDashedRect (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, float thickness);

protected:
    /** The common rescale contract for `component`, zoomed by `factor`: remember its
        current bounds as the design bounds, then (with `apply`) replace its transform by
        a uniform scale about the parent's origin. */
    void applyScaleTo (juce::Component& component, bool apply, double factor);
    void applyScaleTo (juce::Component& component, bool apply) { applyScaleTo (component, apply, scale); }

    double scale = 1.0;
    juce::Rectangle<int> unscaledBounds;
};

/** Keeps a content area's aspect ratio between fixed borders while the window resizes. */
class ORBAspectRatioConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ORBAspectRatioConstrainer (int contentWidth, int contentHeight, juce::BorderSize<int> fixedBorders);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    double ratio;
    juce::BorderSize<int> borders;
};
