#pragma once

#include "support/windows/XServerControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#ifndef ZQ3_TEST_TIME_FACTOR
#define ZQ3_TEST_TIME_FACTOR 1
#endif

/** How long a test waits for a launched program's window or log line; longer in sanitized
    builds, which run several times slower. */
constexpr int windowTimeoutMs = 20000 * ZQ3_TEST_TIME_FACTOR;

/** Prepares the display once per runner, before any test makes a window. */
inline const bool windowTestDisplayPrepared = (prepareBareXDisplay(), true);

/** Wakes the toolkit's X event handling. It can leave X events it has already read from the
    server queued until more arrive: a key or click sent by xdotool may then wait for the next
    event. A message no window handles, sent to one of this process's windows, brings them
    in. Nothing happens without a window on the screen. */
inline void wakeWindowEventHandling()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* peer = desktop.getComponent (i)->getPeer())
        {
            sendXWakeMessage (
                static_cast<unsigned long> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle())));
            return;
        }
}

/** Runs the message loop until the condition holds or the deadline (real time) has passed,
    and answers whether it holds; `step`, when given, runs on every pass to drive work. Every
    100 ms it wakes the X event handling, so input sent to a window is not left waiting. */
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = windowTimeoutMs,
                                 const std::function<void()>& step = {})
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    auto nextWake = juce::Time::getMillisecondCounter() + 100;
    while (!condition())
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now > deadline)
            return condition();
        if (now >= nextWake)
        {
            wakeWindowEventHandling();
            nextWake = now + 100;
        }
        if (step)
            step();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** Runs xdotool with `args`, keeping the message loop going while it works; true when it
    ran and succeeded. */
inline bool runXdotool (const juce::StringArray& args)
{
    juce::ChildProcess process;
    juce::StringArray command{"xdotool"};
    command.addArray (args);
    if (!process.start (command, 0))
        return false;
    return runMessageLoopUntil ([&] { return !process.isRunning(); }) && process.getExitCode() == 0;
}

/** xdotool's arguments that move the pointer to `p` on the screen. */
inline juce::StringArray pointerTo (juce::Point<int> p)
{
    return {"mousemove", juce::String (p.x), juce::String (p.y)};
}

/** Moves the real pointer onto `local` of `target` and waits until the framework has handled
    the moves and names a component of the target's window under the pointer; answers whether
    it does. The framework finds no component for the first pointer event a new window gets
    after another window closed under the pointer (it still holds the closed one's state), so
    the pointer comes in twice: one pixel beside the point, then onto it. */
inline bool moveRealPointerOnto (juce::Component& target, juce::Point<int> local)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto onto = target.localPointToGlobal (local);
    for (const auto p : {onto.translated (1, 0), onto})
        if (!runXdotool (pointerTo (p)) ||
            !runMessageLoopUntil ([mouse, p] { return mouse.getScreenPosition().roundToInt() == p; }))
            return false;

    auto* top = target.getTopLevelComponent();
    return runMessageLoopUntil (
        [mouse, top]
        {
            auto* under = mouse.getComponentUnderMouse();
            return under != nullptr && (under == top || top->isParentOf (under));
        });
}

/** Picks the second item of the popup menu that shows up, with the keys a user would press;
    dismisses every menu if none has shown up within 10 s. */
class PopupMenuPicker : private juce::Timer
{
public:
    PopupMenuPicker() { startTimer (20); }

    bool picked = false;

private:
    void timerCallback() override
    {
        if (auto* menu = juce::Component::getCurrentlyModalComponent(); menu != nullptr && menu->isShowing())
        {
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            picked = true;
            stopTimer();
            return;
        }
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            juce::PopupMenu::dismissAllActiveMenus();
            stopTimer();
        }
    }

    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + 10000;
};

/** Puts `window` on the desktop, shown and in front, and waits until the window system has
    given it the keyboard focus; answers whether it has. */
inline bool showFocusedTestWindow (juce::Component& window)
{
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    window.toFront (true);
    return runMessageLoopUntil ([&window] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); });
}

/** A showing component whose accessible title is the text (a popup item), searched in the
    desktop's windows that `searchTop`, when given, accepts. */
inline juce::Component* findShowingItem (const juce::String& text,
                                         const std::function<bool (juce::Component&)>& searchTop = {})
{
    std::function<juce::Component*(juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
    {
        if (!c.isShowing())
            return nullptr;
        if (auto* handler = c.getAccessibilityHandler();
            handler != nullptr && handler->getTitle() == text && c.getParentComponent() != nullptr)
            return &c;
        for (auto* child : c.getChildren())
            if (auto* found = search (*child))
                return found;
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* top = desktop.getComponent (i); top != nullptr && (!searchTop || searchTop (*top)))
            if (auto* found = search (*top))
                return found;
    return nullptr;
}
