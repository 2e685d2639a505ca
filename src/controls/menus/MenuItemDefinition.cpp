/*
 * Turns flat tables of rows into popup menus and looks up texts, command ids and default keys in
 * such tables. Reserved ids in a row mark separators, the start and end of a submenu and the end
 * of the table, so nesting is expressed by row order alone. The walks have no length to check
 * against and rely on the closing row. Two helpers pack a command and an index into one menu id
 * and take them apart again.
 */
#include "MenuItemDefinition.h"

#include "platform/UiServices.h"

#include <vector>

bool isMenuSentinelId (juce::int32 commandId) noexcept
{
    return commandId == menuSeparatorId || commandId == menuTableEndId || commandId == menuSubmenuStartId ||
           commandId == menuSubmenuEndId;
}

void buildPopupMenu (juce::PopupMenu& menu, const MenuItemDefinition* table,
                     juce::ApplicationCommandManager* commandManager)
{
    if (table == nullptr)
        return;

    // The open submenus, innermost last, with their titles; the root is `menu` itself.
    struct OpenSubmenu
    {
        juce::PopupMenu menu;
        juce::String title;
    };
    // Used as a stack: rows A start, item 5, end put item 5 into A's menu, then add A to the menu
    // around it.
    std::vector<OpenSubmenu> open;

    // Looked up afresh for each row, because growing the vector can move the menus and leave an
    // older reference dangling.
    const auto current = [&]() -> juce::PopupMenu& { return open.empty() ? menu : open.back().menu; };

    const auto closeInnermost = [&]
    {
        // Taken off the stack before it is attached, so that current() names the parent. Attaching
        // waits until the submenu is complete, since the parent receives it by value.
        auto closed = std::move (open.back());
        open.pop_back();
        current().addSubMenu (closed.title, closed.menu, true, nullptr, false);
    };

    for (const auto* row = table;; ++row)
    {
        const auto id = row->commandId;

        if (id == menuTableEndId)
        {
            // The walk never goes past the end row: what is still open is attached where it began.
            while (!open.empty())
                closeInnermost();
            return;
        }

        if (id == menuSubmenuEndId)
        {
            if (open.empty())
                return; // an end row at the root level closes the root
            closeInnermost();
        }
        else if (id == menuSeparatorId)
        {
            current().addSeparator();
        }
        else if (id == menuSubmenuStartId)
        {
            open.push_back ({juce::PopupMenu(), menuRowText (row->shortName)});
        }
        else if (commandManager != nullptr)
        {
            // The row's enabled and ticked fields are not used here; the command manager supplies
            // both states.
            current().addCommandItem (commandManager, id, menuRowText (row->shortName));
        }
        else
        {
            current().addItem (id, menuRowText (row->shortName), row->enabled != 0, row->ticked != 0);
        }
    }
}

// Without its manager a chosen item only returns its id and no longer invokes the command. The
// flag `true` takes in items inside submenus as well.
void detachCommandItems (juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        it.getItem().commandManager = nullptr;
}

// Null only for a null table; a table holding just the end row gives an empty menu.
std::unique_ptr<juce::PopupMenu> createPopupMenuFromTable (const MenuItemDefinition* table,
                                                           juce::ApplicationCommandManager* commandManager)
{
    if (table == nullptr)
        return nullptr;

    auto menu = std::make_unique<juce::PopupMenu>();
    buildPopupMenu (*menu, table, commandManager);
    return menu;
}

// The first matching row wins, and the three texts stay untouched when the result is false.
// Submenu rows do not stop the search, so nested items are found too.
bool getMenuItemTexts (const MenuItemDefinition* table, juce::int32 commandId, juce::String& shortName,
                       juce::String& description, juce::String& category)
{
    if (table == nullptr)
        return false;

    for (const auto* row = table; row->commandId != menuTableEndId; ++row)
    {
        if (row->commandId == commandId)
        {
            shortName = menuRowText (row->shortName);
            description = menuRowText (row->description);
            category = menuRowText (row->category);
            return true;
        }
    }
    return false;
}

bool collectMenuCommandIds (const MenuItemDefinition* table, juce::Array<int>* ids)
{
    if (table == nullptr || ids == nullptr)
        return false;

    for (const auto* row = table; row->commandId != menuTableEndId; ++row)
        if (!isMenuSentinelId (row->commandId))
            ids->addIfNotAlreadyThere (row->commandId);

    return true;
}

bool collectMenuCommandIds (const MenuItemDefinition* table, juce::Array<int>& ids)
{
    return collectMenuCommandIds (table, &ids);
}

bool findDefaultKeyPress (const DefaultKeyDefinition* keys, juce::int32 commandId, juce::KeyPress& keyPress)
{
    if (keys == nullptr)
        return false;

    // This table ends at id 0, so a search for 0 finds nothing.
    for (const auto* row = keys; row->commandId != 0; ++row)
    {
        if (row->commandId == commandId)
        {
            // A text character of 0 lets the key match on key code and modifiers alone.
            keyPress = juce::KeyPress (row->keyCode, juce::ModifierKeys (row->modifiers), 0);
            return true;
        }
    }
    return false;
}

// The index takes the high 16 bits and the command the low 16: command 5 with index 2 gives
// 131077. Higher bits of either are cut off, and an index from 32768 up makes the id negative.
int makeMenuCommandId (int command, int index) noexcept
{
    const auto id =
        ((static_cast<juce::uint32> (index) & 0xFFFFu) << 16) | (static_cast<juce::uint32> (command) & 0xFFFFu);
    return static_cast<int> (id);
}

void splitMenuCommandId (int id, juce::uint16& command, juce::uint16& index) noexcept
{
    // Unsigned, so that a negative id splits cleanly: 131077 gives 5 and 2, while an index packed
    // as -1 comes back as 65535.
    const auto bits = static_cast<juce::uint32> (id);
    command = static_cast<juce::uint16> (bits & 0xFFFFu);
    index = static_cast<juce::uint16> (bits >> 16);
}

int showPopupMenuFromTable (const MenuItemDefinition* table, juce::ApplicationCommandManager* commandManager,
                            juce::Component* target)
{
    const auto menu = createPopupMenuFromTable (table, commandManager);
    // A null table shows nothing and returns 0.
    if (menu == nullptr)
        return 0;
    return UiServices::get().showPopupMenu (*menu, target);
}
