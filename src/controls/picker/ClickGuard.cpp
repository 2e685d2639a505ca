#include "ClickGuard.h"

ClickGuard::ClickGuard()
{
    setOpaque (false);
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
}

ClickGuard::~ClickGuard() { stopTimer(); }

void ClickGuard::cover (juce::Component& parent, juce::Rectangle<int> area)
{
    if (getParentComponent() != &parent)
        parent.addChildComponent (this);
    setBounds (area);
    pressed = timeUp = false;
    firstPress = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    setVisible (true);
    toFront (false);
    startTimer (juce::MouseEvent::getDoubleClickTimeout());
}

void ClickGuard::uncover()
{
    stopTimer();
    pressed = timeUp = false;
    setVisible (false);
}

bool ClickGuard::hitTest (int, int)
{
    if (pressed || !timeUp)
        return true;
    // The toolkit asks while it reads a press, with the press's own time: one that is neither a
    // drag nor longer than a click after the first press, with no other press between, is the
    // second press of that double click however late it is read.
    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    return source.getLastMouseDownTime() == firstPress && !source.isLongPressOrDrag();
}

void ClickGuard::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    ++takenPresses;
}

void ClickGuard::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    if (timeUp)
        uncover();
}

void ClickGuard::timerCallback()
{
    if (!timeUp)
    {
        timeUp = true;
        startTimer (lateReadMs);
        return;
    }
    stopTimer();
    // A press it took keeps it until its release, which would otherwise go elsewhere.
    if (!pressed)
        uncover();
}
