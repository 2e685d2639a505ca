/*
 * Zooms components through a transform, draws dashed outlines and holds a resizing window to the
 * shape of its content. A zoom first records the component's bounds as the design bounds and only
 * then sets the transform, so the recorded size is the unzoomed one. The constrainer works apart
 * from the zoom: it corrects the proposed bounds and then hands them to the framework's own check.
 */
#include "skin/ORBResizableComponent.h"

void ORBResizableComponent::applyScaleTo (juce::Component& component, bool apply, double factor)
{
    // Runs even without `apply`, so the design bounds are known before the first zoom; later calls
    // leave a non-empty record alone.
    rememberUnscaledBounds (component.getBounds());

    if (apply)
    {
        const auto f = static_cast<float> (factor);
        // The transform is replaced, not multiplied: a zoom of 1.5 followed by 2 ends at 2, not 3.
        component.setTransform (juce::AffineTransform::scale (f, f));
    }
}

void ORBResizableComponent::drawDashedRect (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour,
                                            float thickness)
{
    const auto f = r.toFloat();
    juce::Path outline;
    outline.startNewSubPath (f.getTopLeft());
    outline.lineTo (f.getTopRight());
    outline.lineTo (f.getBottomRight());
    outline.lineTo (f.getBottomLeft());
    outline.lineTo (f.getTopLeft());

    const float dashes[] = {3.0f, 3.0f};
    juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path dashed;
    // The 2 is the number of entries in `dashes` and must change with that array.
    stroke.createDashedStroke (dashed, outline, dashes, 2, juce::AffineTransform(), 1.0f);

    if (dashed.isEmpty())
        return;

    g.setColour (colour);
    g.fillPath (dashed);
}

// A content of 800 x 400 gives a ratio of 2. A height of zero or less gives 1, which avoids the
// division.
ORBAspectRatioConstrainer::ORBAspectRatioConstrainer (int contentWidth, int contentHeight,
                                                      juce::BorderSize<int> fixedBorders)
    : ratio (contentHeight > 0 ? static_cast<double> (contentWidth) / contentHeight : 1.0)
    , borders (fixedBorders)
{
}

void ORBAspectRatioConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                             const juce::Rectangle<int>& limits, bool isStretchingTop,
                                             bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // Fix the ratio of the content only: the borders keep their size.
    auto content = borders.subtractedFrom (bounds);
    // Dragging a side or a corner, or no edge at all, lets the width decide; only a pure top or
    // bottom drag lets the height decide. With a ratio of 2, a content width of 500 gives a height
    // of 250.
    const bool widthLeads = isStretchingLeft || isStretchingRight || !(isStretchingTop || isStretchingBottom);
    if (widthLeads)
        content.setHeight (juce::roundToInt (content.getWidth() / ratio));
    else
        content.setWidth (juce::roundToInt (content.getHeight() * ratio));

    bounds = borders.addedTo (content);
    // Comes last, so the size and position limits of the base class have the final word over the
    // ratio.
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
}
