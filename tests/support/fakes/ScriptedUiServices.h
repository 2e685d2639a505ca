#pragma once

#include "platform/UiServices.h"

#include <deque>
#include <functional>
#include <vector>

/** UiServices for tests: records every call and answers from a script. A call with no
    scripted answer gets the cautious one (cancel, no, nothing chosen). */
class ScriptedUiServices final : public UiServices
{
public:
    struct Call
    {
        juce::String kind; // "message", "messageAsync", "okCancel", "yesNo", "yesNoCancel", "menu", "open", ...
        Icon icon = Icon::none;
        juce::String title;
        juce::String text;
        /** For the file choosers: where they open and their patterns. */
        juce::File initial;
        juce::String patterns;
    };

    ScriptedUiServices() { UiServices::install (this); }
    ~ScriptedUiServices() override { UiServices::install (nullptr); }

    // Scripted answers, used in order.
    void answerBool (bool b) { bools.push_back (b); }
    void answerChoice (Choice c) { choices.push_back (c); }
    /** A chosen command item also has its command manager invoke the command, later, as the
        framework's menu does. */
    void answerMenu (int itemId) { menuItems.push_back (itemId); }
    void answerFile (const juce::File& f) { files.push_back (f); }
    void answerText (std::optional<juce::String> t) { texts.push_back (std::move (t)); }

    /** Runs inside each question before it is answered, as timers run inside a modal loop. */
    std::function<void()> whileAsking;
    /** The same inside each modal message (showMessage). */
    std::function<void()> whileShowing;
    /** The same inside each popup menu. */
    std::function<void()> whileMenuShows;

    const std::vector<Call>& getCalls() const noexcept { return calls; }

    /** The last popup menu shown and the component it was attached to. */
    juce::PopupMenu lastMenu;
    juce::Component* lastMenuTarget = nullptr;
    juce::StringArray getTexts() const;
    void clear() { calls.clear(); }

    void showMessage (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    void showMessageAsync (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    bool askOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override;
    bool askYesNo (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    Choice askYesNoCancel (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    int showPopupMenu (const juce::PopupMenu&, juce::Component*) override;
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override;
    juce::Array<juce::File> chooseFilesToOpen (const juce::String&, const juce::File&, const juce::String&) override;
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override;
    juce::File chooseFolder (const juce::String&, const juce::File&) override;
    std::optional<juce::String> promptForText (const juce::String&, const juce::String&, const juce::String&) override;

private:
    template <typename T>
    static T next (std::deque<T>& q, T fallback)
    {
        if (q.empty())
            return fallback;
        auto v = std::move (q.front());
        q.pop_front();
        return v;
    }

    std::vector<Call> calls;
    std::deque<bool> bools;
    std::deque<Choice> choices;
    std::deque<int> menuItems;
    std::deque<juce::File> files;
    std::deque<std::optional<juce::String>> texts;
};
