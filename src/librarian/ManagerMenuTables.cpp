/*
 * Holds the grid's two context menus and its key list as constant arrays and hands out pointers to
 * them. Menus and keys meet only through the command id, so a command can have a row without a
 * key. The arrays carry no length: readers stop at the end row, which has to stay last. The key
 * text is made from the same key list, so a changed key changes the text with it.
 */
#include "librarian/ManagerMenuTables.h"

namespace
{
#define MANAGER_ROW(id, name)                                                                                          \
    {                                                                                                                  \
        id, name, "", "Vek-Manage", 1, 0                                                                               \
    }
#define MANAGER_BAR                                                                                                    \
    {                                                                                                                  \
        menuSeparatorId, "", "", "", 0, 0                                                                              \
    }
#define MANAGER_END                                                                                                    \
    {                                                                                                                  \
        menuTableEndId, "", "", "", 0, 0                                                                               \
    }

const MenuItemDefinition managerPresetsMenu[] = {
    MANAGER_ROW (managerCut, "Cut"),
    MANAGER_ROW (managerCopy, "Copy"),
    MANAGER_ROW (managerPaste, "Paste"),
    MANAGER_BAR,
    MANAGER_ROW (managerClear, "Clear"),
    MANAGER_ROW (managerRename, "Rename"),
    MANAGER_ROW (managerAlphabetize, "Alphabetize selected"),
    MANAGER_BAR,
    MANAGER_ROW (managerImport, "Import..."),
    MANAGER_ROW (managerExport, "Export..."),
    MANAGER_BAR,
    MANAGER_ROW (managerLoad, "Load"),
    MANAGER_BAR,
    MANAGER_ROW (managerSaveAllBlocks, "Save All Blocks to Library"),
    MANAGER_BAR,
    MANAGER_ROW (managerSelectAll, "Select All"),
    MANAGER_BAR,
    MANAGER_ROW (managerRevertSelected, "Revert Selected to Saved"),
    MANAGER_END,
};

// The presets menu without Load and Save All Blocks. The key list is shared by both tabs, so it
// still names a key for managerLoad while this menu has no such row.
const MenuItemDefinition managerCabsMenu[] = {
    MANAGER_ROW (managerCut, "Cut"),
    MANAGER_ROW (managerCopy, "Copy"),
    MANAGER_ROW (managerPaste, "Paste"),
    MANAGER_BAR,
    MANAGER_ROW (managerClear, "Clear"),
    MANAGER_ROW (managerRename, "Rename"),
    MANAGER_ROW (managerAlphabetize, "Alphabetize selected"),
    MANAGER_BAR,
    MANAGER_ROW (managerImport, "Import..."),
    MANAGER_ROW (managerExport, "Export..."),
    MANAGER_BAR,
    MANAGER_ROW (managerSelectAll, "Select All"),
    MANAGER_BAR,
    MANAGER_ROW (managerRevertSelected, "Revert Selected to Saved"),
    MANAGER_END,
};

#undef MANAGER_ROW
#undef MANAGER_BAR
#undef MANAGER_END

constexpr juce::int32 commandKey = 2;

// New rows go above the row of zeros, since what follows it is not reached by a reader that stops
// there.
const DefaultKeyDefinition managerKeys[] = {
    {managerCut, 'X', commandKey},
    {managerCopy, 'C', commandKey},
    {managerPaste, 'V', commandKey},
    {managerRename, juce::KeyPress::F2Key, 0},
    {managerImport, 'I', commandKey},
    {managerExport, 'E', commandKey},
    {managerSelectAll, 'A', commandKey},
    {managerLoad, juce::KeyPress::returnKey, 0},
    {managerRevertSelected, 'Z', commandKey},
    {managerClear, juce::KeyPress::deleteKey, 0},
    {0, 0, 0},
};
} // namespace

namespace ManagerMenuTables
{
// Any tab other than 1 gets the presets menu, so the result is never null.
const MenuItemDefinition* getContextMenu (int tab) noexcept { return tab == 1 ? managerCabsMenu : managerPresetsMenu; }

const DefaultKeyDefinition* getKeyTable() noexcept { return managerKeys; }

juce::String getKeyText (juce::int32 commandId)
{
    juce::KeyPress key;
    // managerAlphabetize and managerSaveAllBlocks, for example, have no row in managerKeys and so
    // give an empty text.
    if (!findDefaultKeyPress (managerKeys, commandId, key))
        return {};
    return key.getTextDescription();
}
} // namespace ManagerMenuTables
