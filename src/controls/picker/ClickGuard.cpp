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
    stopTimer();
    // A press it took keeps it until its release, which would otherwise go elsewhere.
    timeUp = true;
    if (!pressed)
        uncover();
}
