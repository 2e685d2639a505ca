/*
 * Answers the program's dialogs from queues filled by the test, without showing anything. Each
 * call is first logged in calls, then a hook may run where the method has one, and last the answer
 * is drawn through next, with a fallback such as false, cancel or an empty File. A hook therefore
 * sees its own call already logged and can still queue the answer to it. Queues are shared between
 * methods, bools by two questions and files by all the file and folder choosers, so answers must
 * be queued in the order the program asks.
 */
#include "support/fakes/ScriptedUiServices.h"

// Gives one entry per logged call, empty for menus and file choosers, so an index here matches the
// same index in calls.
juce::StringArray ScriptedUiServices::getTexts() const
{
    juce::StringArray out;
    for (const auto& c : calls)
        out.add (c.text);
    return out;
}

void ScriptedUiServices::showMessage (Icon icon, const juce::String& title, const juce::String& text, juce::Component*)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"message", icon, title, text});
    if (whileShowing)
        whileShowing();
}

// Runs no hook, unlike showMessage: the caller goes on at once, as after a box that does not
// block.
void ScriptedUiServices::showMessageAsync (Icon icon, const juce::String& title, const juce::String& text,
                                           juce::Component*)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"messageAsync", icon, title, text});
}

bool ScriptedUiServices::askOkCancel (Icon icon, const juce::String& title, const juce::String& text,
                                      const juce::String&, const juce::String&, juce::Component*)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"okCancel", icon, title, text});
    // Runs while the question counts as open, before the answer is drawn, so a test can change
    // state behind the dialog.
    if (whileAsking)
        whileAsking();
    return next (bools, false);
}

bool ScriptedUiServices::askYesNo (Icon icon, const juce::String& title, const juce::String& text, juce::Component*)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"yesNo", icon, title, text});
    if (whileAsking)
        whileAsking();
    return next (bools, false);
}

// Draws from choices, not bools, and runs no whileAsking hook.
UiServices::Choice ScriptedUiServices::askYesNoCancel (Icon icon, const juce::String& title, const juce::String& text,
                                                       juce::Component*)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"yesNoCancel", icon, title, text});
    return next (choices, Choice::cancel);
}

int ScriptedUiServices::showPopupMenu (const juce::PopupMenu& menu, juce::Component* target)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"menu", Icon::none, {}, {}});
    // Stored before the hook runs, so whileMenuShows can inspect the menu and pick an item from
    // it.
    lastMenu = menu;
    lastMenuTarget = target;
    if (whileMenuShows)
        whileMenuShows();
    // 0 stands for a menu dismissed without a choice; the loop below then ends before its first
    // step and no command is invoked.
    const auto chosen = next (menuItems, 0);
    // As the framework's menu does: a chosen command item has its command manager invoke the
    // command after the menu closed, on a later message.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); chosen != 0 && it.next();)
    {
        const auto& item = it.getItem();
        // A command item carries its command's ID as item ID, so the chosen number serves for
        // both. Items without a command manager are left to the caller, which acts on the returned
        // value.
        if (item.itemID == chosen && item.commandManager != nullptr)
        {
            juce::ApplicationCommandTarget::InvocationInfo info (chosen);
            info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
            // The true asks for an asynchronous call: the command has not run when this method
            // returns, and a test must let messages be handled before checking its effect.
            item.commandManager->invoke (info, true);
            break;
        }
    }
    return chosen;
}

juce::File ScriptedUiServices::chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                                 const juce::String& patterns)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"open", Icon::none, title, {}, initial, patterns});
    return next (files, juce::File());
}

juce::Array<juce::File> ScriptedUiServices::chooseFilesToOpen (const juce::String& title, const juce::File&,
                                                               const juce::String&)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"openMany", Icon::none, title, {}});
    juce::Array<juce::File> out;
    // Takes everything queued as one multiple selection, leaving nothing for a later chooser. The
    // loop relies on next removing an entry each time.
    while (!files.empty())
        out.add (next (files, juce::File()));
    return out;
}

juce::File ScriptedUiServices::chooseFileToSave (const juce::String& title, const juce::File& initial,
                                                 const juce::String& patterns)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"save", Icon::none, title, {}, initial, patterns});
    return next (files, juce::File());
}

juce::File ScriptedUiServices::chooseFolder (const juce::String& title, const juce::File&)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"folder", Icon::none, title, {}});
    return next (files, juce::File());
}

// The message is logged as the call's text. The fallback is an empty optional, which a caller can
// tell apart from an entered empty string.
std::optional<juce::String> ScriptedUiServices::promptForText (const juce::String& title, const juce::String& message,
                                                               const juce::String&)
{
    JUCE_ASSERT_MESSAGE_THREAD
    calls.push_back ({"text", Icon::none, title, message});
    return next (texts, std::optional<juce::String>());
}
