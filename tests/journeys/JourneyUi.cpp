/*
 * Answers the program's dialogs, menus and choosers from queues filled beforehand, so that no real
 * window opens. Each request is appended to `shown`, takes the front entry of its queue (answers,
 * menuPicks, files or texts) and writes the outcome back into that record. A request that finds
 * its queue empty behaves as if the user had dismissed it and is marked unexpected. getSurprises
 * then reports those records together with whatever is left in the queues, so an empty result
 * means the script and the program agreed.
 */
#include "journeys/JourneyUi.h"

namespace journey
{
namespace
{
// Flattens the menu depth first into full paths: "Open" inside "File" becomes "File/Open". A
// submenu's own entry is not listed, just the items in it.
void collectItems (const juce::PopupMenu& menu, const juce::String& prefix, std::vector<JourneyUi::MenuItem>& out)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator || item.isSectionHeader)
            continue;
        const auto path = prefix + item.text;
        if (item.subMenu != nullptr)
            collectItems (*item.subMenu, path + "/", out);
        else
            out.push_back ({path, item.itemID, item.isEnabled, item.isTicked, item.commandManager});
    }
}

// Accepts the full path or its last part: "File/Recent/Clear" matches itself and "Clear", but not
// "Recent/Clear".
bool matches (const JourneyUi::MenuItem& item, const juce::String& textOrPath)
{
    return item.path == textOrPath || item.path.fromLastOccurrenceOf ("/", false, false) == textOrPath;
}
} // namespace

JourneyUi::JourneyUi() { UiServices::install (this); }
// A RealDialogs built on this object must be destroyed first, because its destructor installs this
// object again.
JourneyUi::~JourneyUi() { UiServices::install (nullptr); }

juce::String JourneyUi::describe (Answer answer)
{
    switch (answer)
    {
        case Answer::ok:
            return "OK";
        case Answer::cancel:
            return "Cancel";
        case Answer::yes:
            return "Yes";
        case Answer::no:
            return "No";
    }
    return {};
}

// Searches from the newest record back; an empty `kind` matches any. With no match, the result is
// a default-constructed Shown.
JourneyUi::Shown JourneyUi::last (const juce::String& kind) const
{
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (kind.isEmpty() || it->kind == kind)
            return *it;
    return {};
}

JourneyUi::Shown JourneyUi::lastQuestion() const
{
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->kind == "okCancel" || it->kind == "yesNo" || it->kind == "yesNoCancel")
            return *it;
    return {};
}

// The first match in menu order wins, so an item whose short name occurs in two submenus needs its
// full path.
std::optional<JourneyUi::MenuItem> JourneyUi::findLastMenuItem (const juce::String& textOrPath) const
{
    for (const auto& item : lastMenuItems)
        if (matches (item, textOrPath))
            return item;
    return std::nullopt;
}

juce::StringArray JourneyUi::getSurprises() const
{
    juce::StringArray out;
    for (const auto& s : shown)
        if (!s.expected)
            out.add (s.kind + " \"" + s.title + "\": \"" + s.text + "\" (" + s.answer + ")");
    // What remains in a queue was scripted but never consumed, which means the program skipped a
    // step the journey counted on.
    for (auto a : answers)
        out.add ("an answer never asked for: " + describe (a));
    for (const auto& m : menuPicks)
        out.add ("a menu item never offered: " + m);
    for (const auto& f : files)
        out.add ("a file never asked for: " + f.getFullPathName());
    for (const auto& t : texts)
        out.add ("a text never asked for: " + t);
    return out;
}

// Records before calling the hook, so `whileShown` already finds the entry in `shown`. At that
// point a question's answer is still blank.
void JourneyUi::show (const Shown& what)
{
    shown.push_back (what);
    if (whileShown)
        whileShown (what);
}

// The question is marked expected if an answer is waiting when it is asked. No value means nobody
// answered, and each caller turns that into its own dismissal result.
std::optional<JourneyUi::Answer> JourneyUi::takeAnswer (const juce::String& kind, const juce::String& title,
                                                        const juce::String& text)
{
    show ({kind, title, text, {}, !answers.empty()});
    if (answers.empty())
        return std::nullopt;
    const auto answer = answers.front();
    answers.pop_front();
    // Relies on `whileShown` having added no record of its own, as back() must still be this
    // question.
    shown.back().answer = describe (answer);
    return answer;
}

void JourneyUi::showMessage (Icon, const juce::String& title, const juce::String& text, juce::Component*)
{
    show ({"message", title, text, "OK", true});
}

void JourneyUi::showMessageAsync (Icon, const juce::String& title, const juce::String& text, juce::Component*)
{
    show ({"message", title, text, "OK", true});
}

// An unanswered question compares unequal to Answer::ok and so returns false, the same as Cancel.
bool JourneyUi::askOkCancel (Icon, const juce::String& title, const juce::String& text, const juce::String&,
                             const juce::String&, juce::Component*)
{
    const auto answer = takeAnswer ("okCancel", title, text);
    // The answer has been consumed by now, so a Yes or No given to this box is reported through
    // its record, not as a leftover.
    if (answer == Answer::yes || answer == Answer::no)
        shown.back().expected = false; // the journey expected other buttons
    return answer == Answer::ok;
}

bool JourneyUi::askYesNo (Icon, const juce::String& title, const juce::String& text, juce::Component*)
{
    const auto answer = takeAnswer ("yesNo", title, text);
    if (answer == Answer::ok || answer == Answer::cancel)
        shown.back().expected = false;
    return answer == Answer::yes;
}

// Cancel covers three cases: a scripted cancel, no answer at all, and an OK, which this box does
// not have.
UiServices::Choice JourneyUi::askYesNoCancel (Icon, const juce::String& title, const juce::String& text,
                                              juce::Component*)
{
    const auto answer = takeAnswer ("yesNoCancel", title, text);
    if (answer == Answer::ok)
        shown.back().expected = false;
    if (answer == Answer::yes)
        return Choice::yes;
    if (answer == Answer::no)
        return Choice::no;
    return Choice::cancel;
}

// Returns the chosen item's id, or 0 when nothing was picked, as a dismissed menu does. The record
// is added directly, without show(), so `whileShown` does not run for menus.
int JourneyUi::showPopupMenu (const juce::PopupMenu& menu, juce::Component*)
{
    lastMenuItems.clear();
    collectItems (menu, {}, lastMenuItems);
    juce::StringArray offered;
    for (const auto& i : lastMenuItems)
        offered.add (i.path + (i.enabled ? "" : " (greyed)"));
    shown.push_back ({"menu", {}, offered.joinIntoString (", "), {}, !menuPicks.empty()});
    if (menuPicks.empty())
        return 0;
    const auto pick = menuPicks.front();
    menuPicks.pop_front();
    const auto item = findLastMenuItem (pick);
    // The pick is used up even when it cannot be chosen. The record keeps the reason, for example
    // "Paste is greyed", and counts as a surprise.
    if (!item.has_value() || !item->enabled)
    {
        shown.back().answer = pick + (item.has_value() ? " is greyed" : " is not offered");
        shown.back().expected = false;
        return 0;
    }
    shown.back().answer = item->path;
    // As the framework's menu does: a command item invokes its command after the menu closed.
    if (item->commandManager != nullptr)
    {
        // The `true` passed to invoke makes the call asynchronous: the command runs from the
        // message loop after this function has returned, so a journey must let the loop run before
        // checking its effect.
        juce::ApplicationCommandTarget::InvocationInfo info (item->id);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        item->commandManager->invoke (info, true);
    }
    return item->id;
}

// Shared by all the choosers. An empty File stands for a cancelled chooser, and `files` is one
// queue for open, save and folder requests, so entries must be scripted in the order the program
// asks.
juce::File JourneyUi::takeFile (const juce::String& kind, const juce::String& title)
{
    shown.push_back ({kind, title, {}, {}, !files.empty()});
    if (files.empty())
        return {};
    auto f = files.front();
    files.pop_front();
    shown.back().answer = f.getFullPathName();
    return f;
}

juce::File JourneyUi::chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String&)
{
    return takeFile ("open", title);
}

// Hands over at most one file per request, even where the program allows several; a cancelled
// chooser gives an empty array.
juce::Array<juce::File> JourneyUi::chooseFilesToOpen (const juce::String& title, const juce::File&, const juce::String&)
{
    juce::Array<juce::File> out;
    if (auto f = takeFile ("open", title); f != juce::File())
        out.add (f);
    return out;
}

juce::File JourneyUi::chooseFileToSave (const juce::String& title, const juce::File&, const juce::String&)
{
    return takeFile ("save", title);
}

juce::File JourneyUi::chooseFolder (const juce::String& title, const juce::File&) { return takeFile ("folder", title); }

// No value means cancelled, which differs from an empty string scripted as the text entered.
std::optional<juce::String> JourneyUi::promptForText (const juce::String& title, const juce::String& message,
                                                      const juce::String&)
{
    shown.push_back ({"text", title, message, {}, !texts.empty()});
    if (texts.empty())
        return std::nullopt;
    auto t = texts.front();
    texts.pop_front();
    shown.back().answer = t;
    return t;
}
} // namespace journey
