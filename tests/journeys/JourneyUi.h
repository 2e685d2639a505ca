#pragma once

#include "platform/UiServices.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace journey
{
/** The questions, messages, popup menus, choosers and prompts of a journey. A journey says
    beforehand how the user will answer the next question or which menu item they will pick
    (by its text); everything shown is recorded, so the journey can assert what the user
    read. Installed for the whole journey. A question or menu with no answer given is
    recorded as unexpected (the fixture fails the journey) and answered as the cautious user
    would: Cancel, No, nothing chosen.

    Why not the real dialogs: they run modal loops that a loaded machine makes slow and
    whose focus under a bare X server is unreliable; the flows of the editor are the same,
    as every dialog goes through these services. */
class JourneyUi final : public UiServices
{
public:
    enum class Answer
    {
        ok,
        cancel,
        yes,
        no
    };

    /** One thing the user was shown. */
    struct Shown
    {
        juce::String kind; // "message", "okCancel", "yesNo", "yesNoCancel", "menu", "open", "save", "folder", "text"
        juce::String title;
        juce::String text;   // a menu's: its items, greyed ones marked
        juce::String answer; // how it was answered: "OK", "Cancel", "Yes", "No", the item's text, the file
        bool expected = true;
    };

    /** One item of a popup menu, as the user sees it ("Recall/Clean" for an item of a submenu). */
    struct MenuItem
    {
        juce::String path;
        int id = 0;
        bool enabled = true;
        bool ticked = false;
        /** A command item's manager, which invokes the command once it is picked. */
        juce::ApplicationCommandManager* commandManager = nullptr;
    };

    JourneyUi();
    ~JourneyUi() override;

    // What the user will do, in order.
    void answerNextQuestion (Answer answer) { answers.push_back (answer); }
    /** Picks the item whose text (or "Submenu/Item" path) is this in the next popup menu.
        A greyed item cannot be picked: the menu is dismissed and the journey fails. */
    void pickNextMenuItem (const juce::String& textOrPath) { menuPicks.push_back (textOrPath); }
    void chooseNextFile (const juce::File& file) { files.push_back (file); }
    void typeIntoNextPrompt (const juce::String& text) { texts.push_back (text); }

    /** Runs as each message or question shows, before it is answered, with what it shows:
        where a journey reads the screen behind it. */
    std::function<void (const Shown&)> whileShown;

    /** Everything shown so far, oldest first. */
    const std::vector<Shown>& getShown() const noexcept { return shown; }
    /** The last shown of a kind ("" for any); empty when none. */
    Shown last (const juce::String& kind = {}) const;
    /** The last question asked (OK/Cancel, Yes/No or Yes/No/Cancel). */
    Shown lastQuestion() const;
    /** The items of the last popup menu, submenus flattened into paths. */
    const std::vector<MenuItem>& getLastMenuItems() const noexcept { return lastMenuItems; }
    std::optional<MenuItem> findLastMenuItem (const juce::String& textOrPath) const;
    /** Questions and menus that came with no answer given, and answers never used. */
    juce::StringArray getSurprises() const;
    /** Forgets what was shown (answers not used are kept). */
    void forgetShown() { shown.clear(); }
    /** Forgets the answers, items, files and texts given and never used. */
    void forgetPending()
    {
        answers.clear();
        menuPicks.clear();
        files.clear();
        texts.clear();
    }

    // UiServices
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

    static juce::String describe (Answer answer);

private:
    std::optional<Answer> takeAnswer (const juce::String& kind, const juce::String& title, const juce::String& text);
    void show (const Shown& what);
    juce::File takeFile (const juce::String& kind, const juce::String& title);

    std::vector<Shown> shown;
    std::deque<Answer> answers;
    std::deque<juce::String> menuPicks;
    std::deque<juce::File> files;
    std::deque<juce::String> texts;
    std::vector<MenuItem> lastMenuItems;
};
} // namespace journey
