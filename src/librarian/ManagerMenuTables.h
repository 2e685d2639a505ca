#pragma once

#include "controls/menus/MenuItemDefinition.h"

/** The manager grid's own commands: its context menu and its keys. */
enum ManagerCommandId : juce::int32
{
    managerSelectAll = 2100,
    managerRename = 2101,
    managerClear = 2102,
    managerCopy = 2103,
    managerPaste = 2104,
    managerCut = 2105,
    managerLoad = 2106,
    managerImport = 2107,
    managerExport = 2108,
    managerRevertSelected = 2109,
    managerSaveAllBlocks = 2540,
    managerAlphabetize = 2541
};

/** The rows of the grid's context menu per tab and the keys shown beside them. Constant. */
namespace ManagerMenuTables
{
/** Tab 0 presets, 1 cabinets; ended by a row with menuTableEndId. */
const MenuItemDefinition* getContextMenu (int tab) noexcept;

/** Command, JUCE key code and modifiers (2 = the command key); a row of zeros ends it. */
const DefaultKeyDefinition* getKeyTable() noexcept;

/** The key text of a command ("Ctrl+X" as the platform writes it); empty without a key. */
juce::String getKeyText (juce::int32 commandId);
} // namespace ManagerMenuTables
