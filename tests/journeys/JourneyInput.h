#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace journey
{
/** Real mouse and key events, sent through the X server (xdotool, as a user's would come)
    at screen coordinates. Each step waits, up to a real-time deadline, until the editor has
    handled the event it sent (the press, the release, each move of a drag, the key), so a
    step is neither lost nor sent twice on a loaded machine. While it waits it wakes the
    editor's event loop: the toolkit can leave X events it has already read queued until the
    next one arrives, and a message no window handles brings them in. Message thread. */
class RealInput : private juce::MouseListener
{
public:
    RealInput();
    ~RealInput() override;

    /** A press and release of a button (1 left, 3 right) at `p`. */
    ::testing::AssertionResult click (juce::Point<int> p, int button = 1);
    /** Two clicks close enough in time to count as a double click. */
    ::testing::AssertionResult doubleClick (juce::Point<int> p);
    /** Press at `from`, move in steps to `to`, release there. */
    ::testing::AssertionResult drag (juce::Point<int> from, juce::Point<int> to, int steps = 8);
    /** A click sent without waiting to see it handled, for popup menus, which read the
        button's state themselves and may be gone before the release arrives. */
    ::testing::AssertionResult clickUnconfirmed (juce::Point<int> p);
    /** The two halves of a click, each waited for until the editor has handled it (a journey
        that times what a button does starts its clock between them). */
    ::testing::AssertionResult press (juce::Point<int> p, int button);
    ::testing::AssertionResult release (int button);
    /** Moves the pointer without pressing. */
    ::testing::AssertionResult moveTo (juce::Point<int> p);

    /** Keys as xdotool names them: "ctrl+z", "F8", "Delete", "Return", "ctrl+shift+s". */
    ::testing::AssertionResult pressKeys (const juce::String& keys);
    /** Types text into the focused text box; waits until the box shows it. */
    ::testing::AssertionResult typeText (const juce::String& text);

    /** Releases any mouse button the window system holds down. */
    void releaseButtons();

    /** The component the last press landed on (the topmost under the pointer). */
    juce::Component* getLastPressTarget() const { return lastPressTarget.getComponent(); }

private:
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    /** Runs the message loop until the condition holds, waking the event loop meanwhile. */
    static bool waitHandled (const std::function<bool()>& condition);

    int downs = 0, ups = 0, drags = 0, lastClicks = 0;
    juce::Component::SafePointer<juce::Component> lastPressTarget;
};
} // namespace journey
