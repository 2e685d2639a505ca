/*
 * Moves a bar within limits and turns its place into a proportion and back. A press starts the
 * drag, each drag step moves the bar freely and then clamps it, and the release ends it; the
 * `dragging` flag ties the three together. Each change to report goes through notifyChange, which
 * stores an event code for listeners to fetch when the asynchronous message arrives. Limits should
 * be set before a position is asked for or applied, since both are computed from them.
 */
#include "skin/ORBWindowSplitter.h"

#include <cmath>
#include <limits>

namespace
{
// Saturates instead of wrapping: a value beyond the int range becomes the nearest int limit.
int toInt (juce::int64 v)
{
    return static_cast<int> (
        juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v));
}
} // namespace

ORBWindowSplitter::ORBWindowSplitter() = default;

void ORBWindowSplitter::setVertical (bool isVertical)
{
    // Only a real change repaints. The bar's bounds are left as they are, so the owner has to lay
    // it out anew for the other direction.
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
    // NaN would slip through jlimit, hence the separate test. setPosition falls back on this value
    // without checking it again, so it has to be within 0..1 here.
    defaultPosition = std::isfinite (proportion) ? juce::jlimit (0.0, 1.0, proportion) : 0.0;
}

double ORBWindowSplitter::getPosition() const
{
    // The travel is the length of the limits less the bar's own: limits 400 wide and a bar 10 wide
    // leave 390, and a bar 195 from the start then reads 0.5. The 64-bit type keeps the
    // subtraction from overflowing.
    const auto travel = vertical ? static_cast<juce::int64> (limits.getWidth()) - getWidth()
                                 : static_cast<juce::int64> (limits.getHeight()) - getHeight();

    // No travel: the position means nothing, so the default stands in for it.
    if (travel <= 0)
        return defaultPosition;

    const auto offset = vertical ? static_cast<juce::int64> (getX()) - limits.getX()
                                 : static_cast<juce::int64> (getY()) - limits.getY();
    return static_cast<double> (offset) / static_cast<double> (travel);
}

void ORBWindowSplitter::setPosition (double proportion, bool notify)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also selects the
    // default.
    if (!(proportion >= 0.0 && proportion <= 1.0))
        proportion = defaultPosition;

    // With no travel the bar sits at the limits' start. Skin rectangles may be hostile,
    // so the arithmetic is done wide and the result kept in range.
    const auto start = static_cast<juce::int64> (vertical ? limits.getX() : limits.getY());
    const auto travel =
        juce::jmax<juce::int64> (0, static_cast<juce::int64> (vertical ? limits.getWidth() : limits.getHeight()) -
                                        (vertical ? getWidth() : getHeight()));
    // Limits starting at 100 with a travel of 400 and a proportion of 0.25 place the bar at 200.
    // Halves go to the even number in the default rounding mode, so 2.5 becomes 2.
    const auto place =
        toInt (start + static_cast<juce::int64> (std::nearbyint (static_cast<double> (travel) * proportion)));

    // Only the coordinate on the bar's axis changes; the other one is kept, unlike in
    // clampToLimits.
    if (vertical)
        setTopLeftPosition (place, getY());
    else
        setTopLeftPosition (getX(), place);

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
        // The code is stored before the message is sent, and the lock is released first. Messages
        // still pending are merged, so a listener may get one callback for several events and read
        // only the latest code.
        const juce::ScopedLock sl (lock);
        eventCode = code;
    }
    sendChangeMessage();
}

void ORBWindowSplitter::mouseEnter (const juce::MouseEvent&)
{
    // Set before the cursor update, because getMouseCursor reads this flag to choose the shape.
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

    // The second press of a double click jumps to the default and starts no drag, so its release
    // sends no further event.
    if (e.getNumberOfClicks() > 1)
    {
        setPosition (defaultPosition, true);
        return;
    }

    if (!dragging)
    {
        updateMouseCursor();
        // Records where on the bar the mouse took hold, which dragComponent needs to keep that
        // point under the mouse.
        dragger.startDraggingComponent (this, e);
        dragging = true;
    }
}

void ORBWindowSplitter::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    // No constrainer is passed, so the bar may overshoot here; the next line brings it back inside
    // the limits.
    dragger.dragComponent (this, e, nullptr);
    setBounds (clampToLimits (getBounds()));
    notifyChange (1);
}

void ORBWindowSplitter::mouseUp (const juce::MouseEvent&)
{
    updateMouseCursor();

    // A press that began no drag, on a disabled bar or as a double click, ends without an event.
    if (dragging)
    {
        dragging = false;
        notifyChange (2);
    }
}

juce::Rectangle<int> ORBWindowSplitter::clampToLimits (juce::Rectangle<int> b) const
{
    const auto clampAxis = [] (juce::int64 value, juce::int64 low, juce::int64 length, juce::int64 size)
    {
        // The furthest start that still fits the whole bar: limits from 0 with length 400 and a
        // bar of 10 give 390, so 500 becomes 390 and -20 becomes 0.
        const auto high = low + length - size;
        return toInt (value < low ? low : (value > high ? high : value));
    };

    if (vertical)
        return b.withPosition (clampAxis (b.getX(), limits.getX(), limits.getWidth(), b.getWidth()), limits.getY());

    return b.withPosition (limits.getX(), clampAxis (b.getY(), limits.getY(), limits.getHeight(), b.getHeight()));
}

juce::MouseCursor ORBWindowSplitter::getMouseCursor()
{
    if (mouseOver && isEnabled() && resizeCursor)
        return vertical ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;

    // Without a resize cursor of its own the bar blends in with its parent.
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
    // A stripe as wide as the bar or wider is left out, so the background shows alone. A stripe of
    // 5 on a bar of 9 starts at 4.5 - 2.5 = 2.
    if (vertical && stripeSize < getWidth())
        g.fillRect (w / 2.0f - stripe / 2.0f, 0.0f, stripe, h);
    else if (!vertical && stripeSize < getHeight())
        g.fillRect (0.0f, h / 2.0f - stripe / 2.0f, w, stripe);

    g.setColour (juce::Colour (dotColour));
    const auto dw = static_cast<float> (dotWidth);
    const auto dh = static_cast<float> (dotHeight);
    // Drawn last to lie on top of the stripe. A dot larger than the bar starts at 0 instead of a
    // negative place, so the far side is what gets cut off.
    g.fillEllipse (juce::jmax (w / 2.0f - dw / 2.0f, 0.0f), juce::jmax (h / 2.0f - dh / 2.0f, 0.0f), dw, dh);
}
