/*
 * Picks the mouse cursor: the wait cursor while busy, otherwise JUCE's choice.
 */
#include "app/ZQ3LookAndFeel.h"

juce::MouseCursor ZQ3LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    if (busy)
        return juce::MouseCursor::WaitCursor;
    return juce::LookAndFeel_V4::getMouseCursorFor (component);
}
