#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A see-through cover laid for a moment around the point where an overlay closed on a
    press: the second press of the double click it began lands on the cover instead of on
    whatever lay under the overlay. It goes away once the double-click time has passed
    (after the release of a press it took). */
class ClickGuard final : public juce::Component, private juce::Timer
{
public:
    ClickGuard();
    ~ClickGuard() override;

    /** Covers `area` of `parent` (the reach of a double click around its first press) for
        the double-click time. */
    void cover (juce::Component& parent, juce::Rectangle<int> area);
    void uncover();

    bool isCovering() const noexcept { return isVisible(); }
    /** The presses the cover has taken since it was built. */
    int getTakenPresses() const noexcept { return takenPresses; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    bool pressed = false, timeUp = false;
    int takenPresses = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickGuard)
};
