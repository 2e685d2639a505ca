#pragma once

// For the journeys that look at the program's real dialogs and at what the screen keeps of
// them: a see-through probe of the editor's painting, services that let chosen kinds of
// dialog run for real (the rest stay the journey's), and the real mouse on a modal dialog's
// button, pressed from inside its loop.

#include "journeys/JourneyUi.h"
#include "platform/UiServices.h"
#include "support/windows/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace journey
{
/** Whether a window of the program other than `main` shows (a menu, a box, a chooser);
    tooltips aside. */
inline bool anotherWindowShows (const juce::Component& main)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* c = desktop.getComponent (i);
        if (c != nullptr && c != &main && c->isVisible() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
            return true;
    }
    return false;
}

/** A see-through layer over the main screen that notes where the editor paints after a menu
    or box it saw has gone: a paint of the main window reaches it wherever the window is drawn
    again. It takes no clicks, so it covers nothing for the user. */
class PaintProbe : public juce::Component, private juce::Timer
{
public:
    explicit PaintProbe (juce::Component& screenToWatch)
        : screen (screenToWatch)
    {
        setInterceptsMouseClicks (false, false);
        setBounds (screen.getLocalBounds());
        screen.addAndMakeVisible (this);
        startTimer (5);
    }
    ~PaintProbe() override
    {
        stopTimer();
        screen.removeChildComponent (this);
    }

    bool sawAnotherWindow() const noexcept { return seen; }
    /** Whether the editor has painted all of the main screen that the last menu or box it saw
        covered, since that went; false until one was seen. */
    bool drewAgainWhereTheLastWindowWas() const
    {
        if (!seen || lastArea.isEmpty())
            return false;
        juce::RectangleList<int> left (lastArea);
        left.subtract (paintedSince);
        return left.isEmpty();
    }

    /** For messages: the last window's area and what was painted since it went. */
    juce::String describe() const
    {
        return "window area " + lastArea.toString() + ", painted since " + paintedSince.getBounds().toString() +
               " in " + juce::String (paintedSince.getNumRectangles()) + " rectangles";
    }

private:
    /** What other windows cover of this layer, in its coordinates; empty when none shows. */
    juce::Rectangle<int> coveredByOthers() const
    {
        auto* top = screen.getTopLevelComponent();
        juce::Rectangle<int> area;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; top != nullptr && i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent (i);
            if (c != nullptr && c != top && c->isVisible() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
                area = area.getUnion (getLocalArea (nullptr, c->getScreenBounds()).getIntersection (getLocalBounds()));
        }
        return area;
    }
    void note()
    {
        auto* top = screen.getTopLevelComponent();
        if (top == nullptr || !anotherWindowShows (*top))
            return;
        seen = true;
        lastArea = lastArea.getUnion (coveredByOthers());
        paintedSince.clear();
    }
    void paint (juce::Graphics& g) override
    {
        note();
        auto* top = screen.getTopLevelComponent();
        if (seen && top != nullptr && !anotherWindowShows (*top))
            paintedSince.add (g.getClipBounds());
    }
    void timerCallback() override
    {
        auto* top = screen.getTopLevelComponent();
        // A window newly shown after one went starts a new area.
        if (top != nullptr && anotherWindowShows (*top) && !paintedSince.isEmpty())
            lastArea = {};
        note();
    }

    juce::Component& screen;
    bool seen = false;
    juce::Rectangle<int> lastArea;
    juce::RectangleList<int> paintedSince;
};

/** The journey's services, except for the kinds named ("message", "okCancel", "folder"), which run the
    program's real dialogs on the screen. Installed for its lifetime; `afterReal` runs as each
    real dialog returns, before the program goes on. */
class RealDialogs final : public UiServices
{
public:
    RealDialogs (JourneyUi& journeyUi, juce::StringArray realKinds)
        : rest (journeyUi)
        , kinds (std::move (realKinds))
    {
        UiServices::install (this);
    }
    ~RealDialogs() override { UiServices::install (&rest); }

    std::function<void (const juce::String& kind)> afterReal;
    juce::StringArray realShown; // "kind: title"

    void showMessage (Icon i, const juce::String& t, const juce::String& x, juce::Component* c) override
    {
        if (!kinds.contains ("message"))
            return rest.showMessage (i, t, x, c);
        real.showMessage (i, t, x, c);
        returned ("message", t);
    }
    void showMessageAsync (Icon i, const juce::String& t, const juce::String& x, juce::Component* c) override
    {
        rest.showMessageAsync (i, t, x, c);
    }
    bool askOkCancel (Icon i, const juce::String& t, const juce::String& x, const juce::String& ok,
                      const juce::String& cancel, juce::Component* c) override
    {
        if (!kinds.contains ("okCancel"))
            return rest.askOkCancel (i, t, x, ok, cancel, c);
        const auto answer = real.askOkCancel (i, t, x, ok, cancel, c);
        returned ("okCancel", t);
        return answer;
    }
    bool askYesNo (Icon i, const juce::String& t, const juce::String& x, juce::Component* c) override
    {
        return rest.askYesNo (i, t, x, c);
    }
    Choice askYesNoCancel (Icon i, const juce::String& t, const juce::String& x, juce::Component* c) override
    {
        return rest.askYesNoCancel (i, t, x, c);
    }
    int showPopupMenu (const juce::PopupMenu& m, juce::Component* c) override { return rest.showPopupMenu (m, c); }
    juce::File chooseFileToOpen (const juce::String& t, const juce::File& f, const juce::String& p) override
    {
        return rest.chooseFileToOpen (t, f, p);
    }
    juce::Array<juce::File> chooseFilesToOpen (const juce::String& t, const juce::File& f,
                                               const juce::String& p) override
    {
        return rest.chooseFilesToOpen (t, f, p);
    }
    juce::File chooseFileToSave (const juce::String& t, const juce::File& f, const juce::String& p) override
    {
        return rest.chooseFileToSave (t, f, p);
    }
    juce::File chooseFolder (const juce::String& t, const juce::File& f) override
    {
        if (!kinds.contains ("folder"))
            return rest.chooseFolder (t, f);
        const auto chosen = real.chooseFolder (t, f);
        returned ("folder", t);
        return chosen;
    }
    std::optional<juce::String> promptForText (const juce::String& t, const juce::String& m,
                                               const juce::String& i) override
    {
        return rest.promptForText (t, m, i);
    }

private:
    void returned (const juce::String& kind, const juce::String& title)
    {
        realShown.add (kind + ": " + title);
        if (afterReal)
            afterReal (kind);
    }

    JourneyUi& rest;
    juce::StringArray kinds;
    JuceUiServices real;
};

/** Presses a button of the modal dialog with the real mouse, from a timer that runs inside
    the dialog's loop (the journey's own deadlines cannot end that loop). `whileShown` runs
    first, with the dialog, to read what it and the screen show. A click the X server
    delivered before the dialog could take it is made again while the dialog stays, a
    bounded number of times; past a deadline the dialog is ended with 0, so a journey never
    hangs. */
class MouseOnModalButton : private juce::Timer
{
public:
    MouseOnModalButton (juce::String textOfButton, std::function<void (juce::Component& dialog)> look = {})
        : buttonText (std::move (textOfButton))
        , whileShown (std::move (look))
    {
        startTimer (50);
    }
    ~MouseOnModalButton() override { stopTimer(); }

    bool clicked = false;
    juce::String seenButtonText; // the text of the button pressed

private:
    static constexpr int maxClicks = 10;
    static constexpr juce::uint32 reclickAfterMs = 3000;

    static juce::Button* findButton (juce::Component& root, const juce::String& text)
    {
        if (auto* b = dynamic_cast<juce::Button*> (&root); b != nullptr && b->getButtonText() == text && b->isShowing())
            return b;
        for (auto* child : root.getChildren())
            if (auto* found = findButton (*child, text))
                return found;
        return nullptr;
    }

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal != nullptr && now > deadline)
        {
            stopTimer();
            modal->exitModalState (0);
            return;
        }
        auto* button = modal != nullptr && modal->isShowing() ? findButton (*modal, buttonText) : nullptr;
        if (button == nullptr || clicks >= maxClicks ||
            (clicks > 0 && (now - lastClickMs < reclickAfterMs || process.isRunning())))
            return;
        if (clicks == 0 && whileShown)
            whileShown (*modal);
        seenButtonText = button->getButtonText();
        const auto p = button->getScreenBounds().getCentre();
        // Beside the button first, then onto it: the first pointer event a new window gets
        // may find nothing under it.
        clicked = process.start (juce::StringArray{"xdotool", "mousemove", juce::String (p.x - 1), juce::String (p.y),
                                                   "mousemove", juce::String (p.x), juce::String (p.y), "click", "1"},
                                 0);
        ++clicks;
        lastClickMs = now;
    }

    juce::String buttonText;
    std::function<void (juce::Component&)> whileShown;
    int clicks = 0;
    juce::uint32 lastClickMs = 0;
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (windowTimeoutMs);
    juce::ChildProcess process;
};
} // namespace journey
