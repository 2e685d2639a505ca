/*
 * Checks how a component is zoomed by a transform computed from remembered, unscaled bounds.
 * Setting a scale leads to the component's rescale, which hands itself to the shared helper; the
 * helper notes the bounds the first time they are usable and later scales start from those. Two
 * further tests cover the dashed outline and the constrainer that keeps a content ratio.
 */
#include "skin/ORBResizableComponent.h"

#include <gtest/gtest.h>

namespace
{
struct Zoomable : juce::Component, ORBResizableComponent
{
    void rescale (bool apply) override { applyScaleTo (*this, apply); }
};

TEST (Zoom, FirstRescaleFixesTheDesignBounds)
{
    juce::Component parent;
    Zoomable c;
    parent.addChildComponent (c);

    c.setScale (2.0, true); // no size yet: nothing remembered
    EXPECT_FALSE (c.hasUnscaledBounds());

    // Back to the identity before the real bounds are set, so the next scale starts from an
    // unzoomed component.
    c.setTransform ({});
    c.setBounds (10, 20, 100, 50);
    c.setScale (1.5, true);
    EXPECT_EQ (c.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 50));

    c.setBounds (0, 0, 10, 10); // moving later does not change the design bounds
    c.setScale (1.0, true);
    EXPECT_EQ (c.getUnscaledBounds(), juce::Rectangle<int> (10, 20, 100, 50));

    c.setUnscaledBounds (1, 2, 3, 4);
    EXPECT_EQ (c.getUnscaledBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (Zoom, TransformIsReplacedNotMultiplied)
{
    juce::Component parent;
    Zoomable c;
    parent.addChildComponent (c);
    c.setBounds (10, 20, 100, 50);

    c.setScale (1.5, true);
    c.setScale (1.5, true);
    // One factor of 1.5 on each number of 10, 20, 100, 50. Multiplying the transforms would give
    // 2.25 and a width of 225.
    EXPECT_EQ (c.getBoundsInParent(), juce::Rectangle<int> (15, 30, 150, 75));

    c.setScale (1.0, true);
    EXPECT_EQ (c.getBoundsInParent(), juce::Rectangle<int> (10, 20, 100, 50));
    EXPECT_TRUE (c.getTransform().isIdentity());
}

TEST (Zoom, RescaleWithoutApplyOnlyRecords)
{
    juce::Component parent;
    Zoomable c;
    parent.addChildComponent (c);
    c.setBounds (5, 5, 40, 40);

    c.setScale (3.0, false);
    EXPECT_EQ (c.getScale(), 3.0);
    // The design bounds are remembered even though nothing is applied.
    EXPECT_EQ (c.getUnscaledBounds(), juce::Rectangle<int> (5, 5, 40, 40));
    EXPECT_TRUE (c.getTransform().isIdentity());
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (5, 5, 40, 40));
}

TEST (Zoom, DashedRectDrawsOnlyDashes)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        ORBResizableComponent::drawDashedRect (g, {5, 5, 30, 30}, juce::Colours::white, 1.0f);
    }
    // The top edge covers x from 5 to 34, 30 pixels. The limits are loose so that the exact dash
    // pattern and anti-aliasing do not matter.
    int litOnTopEdge = 0;
    for (int x = 5; x < 35; ++x)
        if (image.getPixelAt (x, 5).getAlpha() > 100)
            ++litOnTopEdge;
    EXPECT_GT (litOnTopEdge, 8);                         // dashes are drawn ...
    EXPECT_LT (litOnTopEdge, 24);                        // ... with gaps between them
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0); // and nothing inside
}

TEST (Zoom, AspectRatioConstrainerKeepsContentRatioBetweenBorders)
{
    ORBAspectRatioConstrainer constrainer (200, 100, juce::BorderSize<int> (30, 0, 0, 0));
    juce::Rectangle<int> bounds (0, 0, 400, 100);
    constrainer.checkBounds (bounds, {0, 0, 200, 130}, {0, 0, 4000, 4000}, false, false, false, true);
    // The 30 pixel top border is outside the ratio: dragging the right edge to 400 gives a content
    // height of 400 / 2 = 200, plus 30.
    EXPECT_EQ (bounds, juce::Rectangle<int> (0, 0, 400, 230));
}
} // namespace
