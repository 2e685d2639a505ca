/*
 * Drives the real pointer and keyboard by running xdotool and waits until the editor has handled
 * what was sent. A global mouse listener counts presses, releases and drags; a step notes a
 * counter, sends its event and runs the message loop until the counter has moved on. Clicks and
 * drags are built from press and release, while key steps ask the toolkit's key state or the text
 * box instead. Because the loop also runs while xdotool works, this belongs on the message thread.
 */
#include "journeys/JourneyInput.h"

#include "support/processes/LaunchedProgram.h"
#include "support/windows/WindowTestSupport.h"

namespace journey
{
namespace
{
/** Runs xdotool to its end; its exit status. (Bounded: a hung helper is killed.) */
bool xdotool (const juce::StringArray& args)
{
    // The command is passed as a list of arguments, with no shell between, so typed text with
    // spaces or quotes arrives unchanged. A helper killed after 20 seconds gives a non-zero exit
    // status and so counts as failed.
    juce::StringArray command{"timeout", "-s", "KILL", "20", "xdotool"};
    command.addArray (args);
    juce::ChildProcess process;
    // With flags 0 no output is captured, so there is no pipe that has to be read.
    if (!process.start (command, 0))
        return false;
    // The editor keeps handling events while the helper works.
    return runMessageLoopUntil ([&] { return !process.isRunning(); }) && process.getExitCode() == 0;
}

juce::StringArray moveArgs (juce::Point<int> p) { return {"mousemove", juce::String (p.x), juce::String (p.y)}; }

/** The toolkit's key code of the last key of an xdotool key combination; 0 for a name
    this table lacks. */
int keyCodeOf (const juce::String& combination)
{
    // Modifiers are cut off: "ctrl+z" gives "z", and "F8", having no plus sign, stays whole.
    const auto key = combination.fromLastOccurrenceOf ("+", false, false);
    static const std::map<juce::String, int> named{
        {"Return", juce::KeyPress::returnKey},  {"Escape", juce::KeyPress::escapeKey},
        {"Delete", juce::KeyPress::deleteKey},  {"BackSpace", juce::KeyPress::backspaceKey},
        {"Tab", juce::KeyPress::tabKey},        {"space", juce::KeyPress::spaceKey},
        {"Up", juce::KeyPress::upKey},          {"Down", juce::KeyPress::downKey},
        {"Left", juce::KeyPress::leftKey},      {"Right", juce::KeyPress::rightKey},
        {"Home", juce::KeyPress::homeKey},      {"End", juce::KeyPress::endKey},
        {"Page_Up", juce::KeyPress::pageUpKey}, {"Page_Down", juce::KeyPress::pageDownKey},
        {"F1", juce::KeyPress::F1Key},          {"F2", juce::KeyPress::F2Key},
        {"F3", juce::KeyPress::F3Key},          {"F4", juce::KeyPress::F4Key},
        {"F5", juce::KeyPress::F5Key},          {"F6", juce::KeyPress::F6Key},
        {"F7", juce::KeyPress::F7Key},          {"F8", juce::KeyPress::F8Key},
        {"F9", juce::KeyPress::F9Key},          {"F10", juce::KeyPress::F10Key},
        {"F11", juce::KeyPress::F11Key},        {"F12", juce::KeyPress::F12Key},
    };
    if (auto it = named.find (key); it != named.end())
        return it->second;
    // A single character stands for itself in lower case, so "ctrl+Z" and "ctrl+z" wait for the
    // same code, 122.
    if (key.length() == 1)
        return static_cast<int> (juce::CharacterFunctions::toLowerCase (key[0]));
    return 0;
}
} // namespace

// Listening on the desktop rather than on a window also catches events in popups and dialogs. The
// desktop keeps a plain pointer to the listener, so the destructor has to take it off again.
RealInput::RealInput() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
RealInput::~RealInput() { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

void RealInput::mouseDown (const juce::MouseEvent& e)
{
    // The click count and the component are kept along with the counter: doubleClick needs the
    // first, release the second.
    ++downs;
    lastClicks = e.getNumberOfClicks();
    lastPressTarget = e.originalComponent;
}

void RealInput::mouseUp (const juce::MouseEvent&) { ++ups; }

void RealInput::mouseDrag (const juce::MouseEvent&) { ++drags; }

bool RealInput::waitHandled (const std::function<bool()>& condition)
{
    // The loop wakes the X event handling as it waits.
    return runMessageLoopUntil (condition, windowTimeoutMs);
}

void RealInput::releaseButtons()
{
    // Asks for the buttons' state now and not as of the last event handled, since a step that
    // failed may have left events unread. Nothing is sent when no button is held.
    const auto held = juce::ModifierKeys::getCurrentModifiersRealtime();
    if (held.isLeftButtonDown())
        xdotool ({"mouseup", "1"});
    if (held.isRightButtonDown())
        xdotool ({"mouseup", "3"});
}

::testing::AssertionResult RealInput::moveTo (juce::Point<int> p)
{
    // Success means that xdotool ran, not that the editor has seen the move: no counter follows
    // plain moves.
    if (!xdotool (moveArgs (p)))
        return ::testing::AssertionFailure() << "xdotool could not move the pointer to " << p.toString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealInput::clickUnconfirmed (juce::Point<int> p)
{
    // For targets that may vanish under the click, such as a menu item; the caller has to judge by
    // the screen whether it worked.
    if (!xdotool (moveArgs (p)) || !xdotool ({"click", "1"}))
        return ::testing::AssertionFailure() << "xdotool could not click at " << p.toString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealInput::press (juce::Point<int> p, int button)
{
    // Read before the command goes out: the editor may handle the press while xdotool is still
    // running, and a count taken afterwards would wait for a second one. The other steps do the
    // same.
    const int before = downs;
    if (!xdotool (moveArgs (p)) || !xdotool ({"mousedown", juce::String (button)}))
        return ::testing::AssertionFailure() << "xdotool could not press at " << p.toString();
    if (!waitHandled ([&] { return downs > before; }))
        return ::testing::AssertionFailure() << "the editor never saw the press at " << p.toString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealInput::release (int button)
{
    const int before = ups;
    if (!xdotool ({"mouseup", juce::String (button)}))
        return ::testing::AssertionFailure() << "xdotool could not release the button";
    // A press that closed what it pressed (a list that closes on its choice) leaves no
    // component to tell of the release: then the toolkit's button state does.
    const auto handled = [&]
    {
        if (ups > before)
            return true;
        // The button state alone would not do for a component that still shows: there the counted
        // release is required, so the next step starts after its handlers were called.
        const bool pressedGone = lastPressTarget == nullptr || !lastPressTarget->isShowing();
        return pressedGone && !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    };
    if (!waitHandled (handled))
        return ::testing::AssertionFailure() << "the editor never saw the release";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealInput::click (juce::Point<int> p, int button)
{
    if (auto pressed = press (p, button); !pressed)
        return pressed;
    return release (button);
}

::testing::AssertionResult RealInput::doubleClick (juce::Point<int> p)
{
    // Both clicks in one command: the server stamps them close together however late the
    // editor reads them.
    const int before = ups;
    if (!xdotool (moveArgs (p)) || !xdotool ({"click", "--repeat", "2", "--delay", "60", "1"}))
        return ::testing::AssertionFailure() << "xdotool could not double-click at " << p.toString();
    // Two releases must arrive, so by then the second press has been handled too and lastClicks
    // belongs to it. A value of 1 means that the toolkit took the pair for separate clicks.
    if (!waitHandled ([&] { return ups >= before + 2; }))
        return ::testing::AssertionFailure() << "the editor never saw both clicks at " << p.toString();
    if (lastClicks < 2)
        return ::testing::AssertionFailure() << "the two clicks at " << p.toString() << " came as single clicks";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealInput::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    // A drag that fails after this press returns with the button still down; releaseButtons lets
    // it go.
    if (auto pressed = press (from, 1); !pressed)
        return pressed;
    auto previous = from;
    for (int step = 1; step <= steps; ++step)
    {
        // Taken from the start each time, so rounding does not add up and the last step lands
        // exactly on `to`. Moving 40 pixels in 8 steps gives 5, 10 and so on up to 40.
        const auto p = from + (to - from) * step / steps;
        // Short drags repeat points: 3 pixels in 8 steps give 0, 0, 1, 1, 1, 2, 2, 3. A move to
        // the same point brings no drag event, so waiting for one would run into the deadline.
        if (p == previous)
            continue;
        previous = p;
        // Counted, not compared: a window resized by the drag reports positions a step late.
        const int before = drags;
        if (!xdotool (moveArgs (p)))
            return ::testing::AssertionFailure() << "xdotool could not move to " << p.toString();
        if (!waitHandled ([&] { return drags > before; }))
            return ::testing::AssertionFailure() << "the editor never saw the drag reach " << p.toString();
    }
    return release (1);
}

::testing::AssertionResult RealInput::pressKeys (const juce::String& keys)
{
    // Settled before anything is pressed, since without a code there would be no way to tell when
    // the key has arrived.
    const int code = keyCodeOf (keys);
    if (code == 0)
        return ::testing::AssertionFailure() << "no key code known for \"" << keys << "\"";
    // The key stays down until the editor has seen it: it must not repeat meanwhile.
    const ScopedNoKeyRepeat noRepeat;
    if (!xdotool ({"keydown", keys}))
        return ::testing::AssertionFailure() << "xdotool could not press " << keys;
    const bool down = waitHandled ([&] { return juce::KeyPress::isKeyCurrentlyDown (code); });
    // Sent even if the press was never seen, so a failed step leaves no key held down for the next
    // one.
    const bool sentUp = xdotool ({"keyup", keys});
    if (!down)
        return ::testing::AssertionFailure() << "the editor never saw " << keys << " pressed";
    if (!sentUp || !waitHandled ([&] { return !juce::KeyPress::isKeyCurrentlyDown (code); }))
        return ::testing::AssertionFailure() << "the editor never saw " << keys << " released";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RealInput::typeText (const juce::String& text)
{
    auto* box = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    if (box == nullptr)
        return ::testing::AssertionFailure() << "no text box has the keyboard focus to type \"" << text << "\" into";
    // Typing can close the box, as when a prompt accepts its text, so it is watched through a
    // pointer that turns null. A box that has gone counts as having taken the text.
    juce::Component::SafePointer<juce::TextEditor> safe (box);
    if (!xdotool ({"type", "--delay", "20", text}))
        return ::testing::AssertionFailure() << "xdotool could not type \"" << text << "\"";
    if (!waitHandled ([&] { return safe == nullptr || safe->getText().contains (text); }))
        return ::testing::AssertionFailure()
               << "the text box shows \"" << safe->getText() << "\", not \"" << text << "\"";
    return ::testing::AssertionSuccess();
}
} // namespace journey
