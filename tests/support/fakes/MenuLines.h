#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One line per item: "text#id", "(grey)" after a disabled one, "text>" a submenu, "---" a
    separator. */
inline juce::StringArray menuLines (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add ("---");
        else if (item.subMenu != nullptr)
            lines.add (item.text + ">");
        else
            lines.add (item.text + "#" + juce::String (item.itemID) + (item.isEnabled ? "" : "(grey)"));
    }
    return lines;
}

/** The submenu of the item named `name`, or nullptr. */
inline const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}
