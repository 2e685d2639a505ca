#include "skin/ORBWindowSplitter.h"

#include <cmath>

ORBWindowSplitter::ORBWindowSplitter() = default;

void ORBWindowSplitter::setVertical (bool isVertical)
{
    if (vertical != isVertical)
    {
        vertical = isVertical;
        repaint();
    }
}

void ORBWindowSplitter::setColours (juce::uint32 background, juce::uint32 stripe, juce::uint32 dot)
{
    if (background != backgroundColour || stripe != stripeColour || dot != dotColour)
    {
        backgroundColour = background;
        stripeColour = stripe;
        dotColour = dot;
        repaint();
    }
}

void ORBWindowSplitter::setStripeSize (int size)
{
    if (size != stripeSize)
    {
        stripeSize = size;
        repaint();
    }
}

void ORBWindowSplitter::setDotSize (int width, int height)
{
    if (width != dotWidth || height != dotHeight)
    {
        dotWidth = width;
        dotHeight = height;
        repaint();
    }
}

void ORBWindowSplitter::setDefaultPosition (double proportion) noexcept
{
    defaultPosition = std::isfinite (proportion) ? juce::jlimit (0.0, 1.0, proportion) : 0.0;
}

double ORBWindowSplitter::getPosition() const
{
    const auto travel = vertical ? limits.getWidth() - getWidth() : limits.getHeight() - getHeight();

    if (travel <= 0)
        return defaultPosition;

    const auto offset = vertical ? getX() - limits.getX() : getY() - limits.getY();
    return static_cast<double> (offset) / static_cast<double> (travel);
}

void ORBWindowSplitter::setPosition (double proportion, bool notify)
{
    if (!(proportion >= 0.0 && proportion <= 1.0))
        proportion = defaultPosition;

    // With no travel the bar sits at the limits' start.
    if (vertical)
    {
        const auto travel = juce::jmax (0, limits.getWidth() - getWidth());
        setTopLeftPosition (limits.getX() + static_cast<int> (std::nearbyint (travel * proportion)), getY());
    }
    else
    {
        const auto travel = juce::jmax (0, limits.getHeight() - getHeight());
        setTopLeftPosition (getX(), limits.getY() + static_cast<int> (std::nearbyint (travel * proportion)));
    }

    if (notify)
        notifyChange (2);
}

int ORBWindowSplitter::getEventCode() const
{
    const juce::ScopedLock sl (lock);
    return eventCode;
}

void ORBWindowSplitter::notifyChange (int code)
{
    {
        const juce::ScopedLock sl (lock);
        eventCode = code;
    }
    sendChangeMessage();
}

void ORBWindowSplitter::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    updateMouseCursor();
}

void ORBWindowSplitter::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    updateMouseCursor();
}

void ORBWindowSplitter::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    if (e.getNumberOfClicks() > 1)
    {
        setPosition (defaultPosition, true);
        return;
    }

    if (!dragging)
    {
        updateMouseCursor();
        dragger.startDraggingComponent (this, e);
        dragging = true;
    }
}

void ORBWindowSplitter::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    dragger.dragComponent (this, e, nullptr);
    setBounds (clampToLimits (getBounds()));
    notifyChange (1);
}

void ORBWindowSplitter::mouseUp (const juce::MouseEvent&)
{
    updateMouseCursor();

    if (dragging)
    {
        dragging = false;
        notifyChange (2);
    }
}

juce::Rectangle<int> ORBWindowSplitter::clampToLimits (juce::Rectangle<int> b) const
{
    if (vertical)
    {
        auto x = b.getX();
        if (x < limits.getX())
            x = limits.getX();
        else if (x > limits.getRight() - b.getWidth())
            x = limits.getRight() - b.getWidth();
        return b.withPosition (x, limits.getY());
    }

    auto y = b.getY();
    if (y < limits.getY())
        y = limits.getY();
    else if (y > limits.getBottom() - b.getHeight())
        y = limits.getBottom() - b.getHeight();
    return b.withPosition (limits.getX(), y);
}

juce::MouseCursor ORBWindowSplitter::getMouseCursor()
{
    if (mouseOver && isEnabled() && resizeCursor)
        return vertical ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;

    if (auto* parent = getParentComponent())
        return parent->getMouseCursor();

    return juce::MouseCursor::NormalCursor;
}

void ORBWindowSplitter::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto stripe = static_cast<float> (stripeSize);

    g.fillAll (juce::Colour (backgroundColour));

    g.setColour (juce::Colour (stripeColour));
    if (vertical && stripeSize < getWidth())
        g.fillRect (w / 2.0f - stripe / 2.0f, 0.0f, stripe, h);
    else if (!vertical && stripeSize < getHeight())
        g.fillRect (0.0f, h / 2.0f - stripe / 2.0f, w, stripe);

    g.setColour (juce::Colour (dotColour));
    const auto dw = static_cast<float> (dotWidth);
    const auto dh = static_cast<float> (dotHeight);
    g.fillEllipse (juce::jmax (w / 2.0f - dw / 2.0f, 0.0f), juce::jmax (h / 2.0f - dh / 2.0f, 0.0f), dw, dh);
}
