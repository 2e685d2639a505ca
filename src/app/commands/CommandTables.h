#pragma once

#include "controls/menus/MenuItemDefinition.h"

#include <juce_core/juce_core.h>

/** The editor's command vocabulary: the menu and popup tables, in which every command has
    its texts and category, and the default keys. Constant for the life of the program. */
namespace CommandTables
{
/** The thirteen tables, in the order their ids are registered. */
enum class Table
{
    preset,
    block,
    tools,
    settings,
    help,
    scenePopup,
    blockLibraryPopup,
    snapshotPopup,
    blockChannelPopup,
    ampAndCabPopup,
    browserPopup,
    cabBrowserPopup,
    blockContextPopup
};

constexpr int numTables = 13;

/** The rows of a table, ended by a row with menuTableEndId. */
const MenuItemDefinition* get (Table table) noexcept;

/** The ids that no table holds but that are commands all the same, in registration order. */
const juce::Array<int>& getUntabledCommandIds();

/** Every command id, in registration order: each table's command rows (duplicates
    included), then the untabled ids. */
void appendAllCommandIds (juce::Array<int>& ids);

/** The default keys as JUCE key codes and modifiers (Ctrl is the command modifier), ended by
    a row whose command id is 0. */
const DefaultKeyDefinition* getCommandKeyTable();
} // namespace CommandTables
