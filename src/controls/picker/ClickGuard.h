#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A see-through cover laid for a moment around the point where an overlay closed on a
    press: the second press of the double click it began lands on the cover instead of on
    whatever lay under the overlay.

    A press is judged by its own time, as the toolkit judges a double click, not by when a
    busy message thread gets to it: for the double-click time after the cover is laid it
    takes every press, and for a while longer the presses that came soon enough after the
    first (a double click read late). Any other press goes through to what lies below. */
class ClickGuard final : public juce::Component, private juce::Timer
{
public:
    ClickGuard();
    ~ClickGuard() override;

    /** Covers `area` of `parent` (the reach of a double click around its first press, the
        pointer's last press). */
    void cover (juce::Component& parent, juce::Rectangle<int> area);
    void uncover();

    bool isCovering() const noexcept { return isVisible(); }
    /** True while the cover still takes any press, whatever its time. */
    bool isTakingEveryPress() const noexcept { return isVisible() && !timeUp; }
    /** The presses the cover has taken since it was built. */
    int getTakenPresses() const noexcept { return takenPresses; }

    /** How long after the double-click time a late press of the double click is still taken. */
    static constexpr int lateReadMs = 2000;

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    bool pressed = false, timeUp = false;
    int takenPresses = 0;
    juce::Time firstPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickGuard)
};
