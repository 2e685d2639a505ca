/*
 * Holds the rows of the editor's menus and popups as constant arrays, together with a list of
 * further command ids and the default keys. Rows are flat: nesting exists only through submenu
 * start and end rows, and a table stops at an end row instead of carrying a length. `tables` lists
 * the arrays in the order of the Table enum, which get() and appendAllCommandIds() both rely on.
 * Keys and the further ids refer to commands by number alone, so an id changed in a row has to be
 * changed there too. The row macros serve these tables only and are undefined after the last one.
 */
#include "CommandTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Row builders; every command row is enabled and unticked.
#define ROW(id, name, description, category)                                                                           \
    {                                                                                                                  \
        id, name, description, category, 1, 0                                                                          \
    }
// The sentinel rows differ from command rows by their id, so code that walks a table has to test
// the id before it treats a row as a command. Their text fields are empty strings and both flags
// are 0.
#define BAR                                                                                                            \
    {                                                                                                                  \
        menuSeparatorId, "", "", "", 0, 0                                                                              \
    }
// Opens a nested level: the rows up to the matching END_SUB belong to it. Levels may nest, as "A
// to" does inside "Copy Channel to Channel", so a walker needs a stack or recursion rather than a
// single flag.
#define SUB(name)                                                                                                      \
    {                                                                                                                  \
        menuSubmenuStartId, name, "", "", 0, 0                                                                         \
    }
// Closes the innermost open SUB. The row order is the only record of nesting, so a missing or
// extra one moves the rows after it to another level while the table still compiles.
#define END_SUB                                                                                                        \
    {                                                                                                                  \
        menuSubmenuEndId, "", "", "", 0, 0                                                                             \
    }
// Has to be the last row of each table. appendAllCommandIds() stops only at this id, so without it
// the loop would run past the end of the array.
#define END_TABLE                                                                                                      \
    {                                                                                                                  \
        menuTableEndId, "", "", "", 0, 0                                                                               \
    }

// The ids do not follow the row order (1105 comes before 1100, and 2605 is last), so a row's place
// in the table and not its number gives its place in the menu. An item can be moved without
// touching its id or its key.
const MenuItemDefinition presetMenu[] = {
    ROW (1105, "Revert Preset", "", "Preset"),
    ROW (1100, "Clear Preset", "", "Preset"),
    BAR,
    BAR,
    ROW (1118, "Save Preset", "", "Preset"),
    ROW (1119, "Save a Copy...", "", "Preset"),
    ROW (1000, "Save Snapshot", "Exports the current preset to the Snapshots folder set in the Workspace Preferences",
         "Preset"),
    ROW (1102, "Save All Blocks to Library", "", "Preset"),
    BAR,
    ROW (1001, "Import Preset...", "Import Preset", "Preset"),
    ROW (1002, "Export Preset...", "Export Preset", "Preset"),
    BAR,
    ROW (1003, "New from Template...", "", "Preset"),
    ROW (1004, "Save as Template...", "", "Preset"),
    BAR,
    ROW (1117, "Display Preset List...", "", "Preset"),
    ROW (2605, "Refresh Preset Names", "", "Preset"),
    END_TABLE,
};

// Rows 2408 to 2411 carry an id and no name, description or category, so a reader of the table
// cannot count on a text for every command. The key table binds the same four ids to A, B, C and
// D. Several other ids return in blockContextPopup under a different name: 1200 is "Cut" here and
// "Cut Block" there, yet it is one command, so a lookup of a name by id depends on which table it
// reads.
const MenuItemDefinition blockMenu[] = {
    ROW (2542, "Undo", "", "Block"),
    ROW (2543, "Redo", "", "Block"),
    BAR,
    ROW (1200, "Cut", "", "Block"),
    ROW (1201, "Copy", "", "Block"),
    ROW (1202, "Paste", "", "Block"),
    BAR,
    ROW (1203, "Delete", "", "Block"),
    ROW (1208, "Full Reset Current Channel", "", "Block"),
    BAR,
    ROW (1206, "Bypass/Engage", "", "Block"),
    SUB ("Channel"),
    ROW (2408, "", "", ""),
    ROW (2409, "", "", ""),
    ROW (2410, "", "", ""),
    ROW (2411, "", "", ""),
    BAR,
    ROW (1207, "Next Channel", "", "Block"),
    END_SUB,
    SUB ("Routing"),
    ROW (2600, "Series", "", "Block"),
    ROW (2601, "Parallel", "", "Block"),
    END_SUB,
    ROW (2606, "View Expert Edit", "", "Block"),
    BAR,
    SUB ("All Scenes"),
    ROW (1214, "Bypass", "", "Block"),
    ROW (1215, "Engage", "", "Block"),
    BAR,
    ROW (2490, "Set to A", "", "Block"),
    ROW (2491, "Set to B", "", "Block"),
    ROW (2492, "Set to C", "", "Block"),
    ROW (2493, "Set to D", "", "Block"),
    END_SUB,
    END_TABLE,
};

// The ids come from several number ranges (13xx, 24xx, 25xx and 26xx), so a test on a range of ids
// does not tell whether a command belongs to this menu; the category text does so for these rows.
const MenuItemDefinition toolsMenu[] = {
    ROW (1300, "Corvane-Bot...", "", "Tools"),
    BAR,
    ROW (1302, "Manage Presets", "", "Tools"),
    ROW (1303, "Manage Cabs", "", "Tools"),
    ROW (1310, "Vek-Change...", "", "Tools"),
    ROW (2407, "Manage Scenes", "", "Tools"),
    BAR,
    ROW (2403, "Setup", "", "Tools"),
    ROW (1301, "Tuner", "Show Tuner", "Tools"),
    BAR,
    ROW (2404, "Controllers", "", "Tools"),
    ROW (2602, "Mix/Routing", "", "Tools"),
    ROW (2604, "Scene MIDI", "", "Tools"),
    ROW (2405, "Quick Build", "Use Quick Build to drag and drop available blocks to create presets.", "Tools"),
    BAR,
    ROW (2515, "Preset Leveling", "Show Leveling Panel", "Tools"),
    ROW (1312, "Show Available Devices...", "", "Tools"),
    BAR,
    SUB ("Export As Text"),
    ROW (1304, "Preset List...", "", "Tools"),
    ROW (1314, "Preset and Scenes List...", "", "Tools"),
    END_SUB,
    BAR,
    ROW (1316, "Get Sysex File Information...", "", "Tools"),
    END_TABLE,
};

// Full screen and normal size are two commands with a key each, Ctrl+Shift+W for 1401 and Shift+W
// for 1402, not one ticked toggle. ROW gives both a tick of 0, so the table does not say which of
// them is in force.
const MenuItemDefinition settingsMenu[] = {
    ROW (1400, "Preferences...", "", "Settings"),
    ROW (1404, "Pause Communications", "", "Settings"),
    BAR,
    ROW (1405, "Refresh After New Firmware", "", "Settings"),
    BAR,
    SUB ("View"),
    ROW (1401, "Full Screen", "", "Settings"),
    ROW (1402, "Normal Size", "", "Settings"),
    END_SUB,
    END_TABLE,
};

// None of these ids has a row in getCommandKeyTable(), so a default key for one of them needs a
// new row there as well.
const MenuItemDefinition helpMenu[] = {
    ROW (2300, "Check for Editor Updates...", "", "Help"),
    BAR,
    ROW (2303, "Check for Firmware Updates...", "", "Help"),
    BAR,
    ROW (2302, "View Release Notes...", "", "Help"),
    ROW (2301, "About...", "About", "Help"),
    BAR,
    SUB ("View Log"),
    ROW (2548, "Block Library Log...", "", "Help"),
    ROW (2549, "Preset Translation Log...", "", "Help"),
    END_SUB,
    END_TABLE,
};

// Rows 1109 to 1112 have no text here; their default keys are Ctrl+1 to Ctrl+4. In the submenus
// the ids run in step with the scene number: copying to scene 3 is 2479 + 3 = 2482, and swapping
// with scene 3 is 1602 + 3 = 1605. The copies to ALL and END (2488 and 2489) lie outside that run.
const MenuItemDefinition scenePopup[] = {
    ROW (1109, "", "", ""),
    ROW (1110, "", "", ""),
    ROW (1111, "", "", ""),
    ROW (1112, "", "", ""),
    BAR,
    ROW (1611, "Bypass All Blocks", "", "Scene"),
    BAR,
    SUB ("Copy"),
    ROW (2480, "Copy current scene to Scene 1", "", "Scene"),
    ROW (2481, "Copy current scene to Scene 2", "", "Scene"),
    ROW (2482, "Copy current scene to Scene 3", "", "Scene"),
    ROW (2483, "Copy current scene to Scene 4", "", "Scene"),
    BAR,
    ROW (2488, "Copy current scene to ALL", "", "Scene"),
    ROW (2489, "Copy current scene to END", "", "Scene"),
    END_SUB,
    SUB ("Swap"),
    ROW (1603, "Swap current scene with Scene 1", "", "Scene"),
    ROW (1604, "Swap current scene with Scene 2", "", "Scene"),
    ROW (1605, "Swap current scene with Scene 3", "", "Scene"),
    ROW (1606, "Swap current scene with Scene 4", "", "Scene"),
    END_SUB,
    END_TABLE,
};

// Names are not unique across tables: "Show Folder" is 1704 here and 1900 in snapshotPopup, and
// "Delete" is 1703 here but 1203 in blockMenu. Commands therefore have to be told apart by id, or
// by category and name together.
const MenuItemDefinition blockLibraryPopup[] = {
    ROW (1700, "Save", "", "Blocks Library"),
    ROW (1701, "Save As...", "", "Blocks Library"),
    ROW (1702, "Rename", "", "Blocks Library"),
    ROW (1703, "Delete", "", "Blocks Library"),
    BAR,
    ROW (1705, "Refresh Library", "", "Blocks Library"),
    BAR,
    ROW (1704, "Show Folder", "", "Blocks Library"),
    END_TABLE,
};

// Both rows use ids that no other table holds, so changing them affects this popup alone.
const MenuItemDefinition snapshotPopup[] = {
    ROW (1900, "Show Folder", "", "Snapshots"),
    BAR,
    ROW (1901, "Clear Snapshot List", "", "Snapshots"),
    END_TABLE,
};

// The block channel popup from "All Scenes" to its paste item; the amp-and-cab popup holds it
// again under "Amp and Cab".
#define CHANNEL_POPUP_BODY                                                                                             \
    SUB ("All Scenes"), ROW (2490, "Set to A", "", "Block"), ROW (2491, "Set to B", "", "Block"),                      \
        ROW (2492, "Set to C", "", "Block"), ROW (2493, "Set to D", "", "Block"), BAR,                                 \
        ROW (1214, "Bypass", "", "Block"), ROW (1215, "Engage", "", "Block"), END_SUB, SUB ("Reset"),                  \
        ROW (1208, "Full Reset Current Channel", "", "Block"), ROW (2496, "Full Reset All Channels", "", "Block"),     \
        END_SUB, BAR, SUB ("Copy Channel to Channel"), SUB ("A to"), ROW (2414, "B", "", "Channel"),                   \
        ROW (2415, "C", "", "Channel"), ROW (2416, "D", "", "Channel"), ROW (2419, "All", "", "Channel"), END_SUB,     \
        SUB ("B to"), ROW (2420, "A", "", "Channel"), ROW (2421, "C", "", "Channel"), ROW (2422, "D", "", "Channel"),  \
        ROW (2425, "All", "", "Channel"), END_SUB, SUB ("C to"), ROW (2426, "A", "", "Channel"),                       \
        ROW (2427, "B", "", "Channel"), ROW (2428, "D", "", "Channel"), ROW (2431, "All", "", "Channel"), END_SUB,     \
        SUB ("D to"), ROW (2432, "A", "", "Channel"), ROW (2433, "B", "", "Channel"), ROW (2434, "C", "", "Channel"),  \
        ROW (2437, "All", "", "Channel"), END_SUB, END_SUB, SUB ("Swap Channels"), SUB ("A with"),                     \
        ROW (2450, "B", "", "Channel"), ROW (2451, "C", "", "Channel"), ROW (2452, "D", "", "Channel"), END_SUB,       \
        SUB ("B with"), ROW (2455, "A", "", "Channel"), ROW (2456, "C", "", "Channel"),                                \
        ROW (2457, "D", "", "Channel"), END_SUB, SUB ("C with"), ROW (2460, "A", "", "Channel"),                       \
        ROW (2461, "B", "", "Channel"), ROW (2462, "D", "", "Channel"), END_SUB, SUB ("D with"),                       \
        ROW (2465, "A", "", "Channel"), ROW (2466, "B", "", "Channel"), ROW (2467, "C", "", "Channel"), END_SUB,       \
        END_SUB, BAR, ROW (2509, "Copy Current Channel to Clipboard", "", "Channel"),                                  \
        ROW (2510, "Paste Clipboard to Current Channel", "", "Channel")

// CHANNEL_POPUP_BODY ends without a comma, so the one after it here is needed. In its copy and
// swap submenus a row is named only after the other channel, and the parent submenu supplies the
// rest: "B" is 2414 under "A to", 2427 under "C to" and 2450 under "A with". The name alone does
// not identify the command. Copy ids start 6 apart for each source channel (2414, 2420, 2426,
// 2432) and swap ids 5 apart (2450, 2455, 2460, 2465).
const MenuItemDefinition blockChannelPopup[] = {
    ROW (2408, "", "", ""),
    ROW (2409, "", "", ""),
    ROW (2410, "", "", ""),
    ROW (2411, "", "", ""),
    BAR,
    CHANNEL_POPUP_BODY,
    END_TABLE,
};

// Offers the channel actions three times, for amp and cab together, amp only and cab only, with
// separate ids for each scope: copying A to B is 2414, 2615 or 2651. In the last two scopes copy
// ids are the base plus 4 per source channel plus the place among the targets, so C to D is 2615 +
// 4 * 2 + 2 = 2625 for the amp and 2651 + 8 + 2 = 2661 for the cab. Swap ids step by 5 from 2631
// and 2667, giving 2643 and 2679 for C with D. Only the amp scope has soft resets.
const MenuItemDefinition ampAndCabPopup[] = {
    ROW (2408, "", "", ""),
    ROW (2409, "", "", ""),
    ROW (2410, "", "", ""),
    ROW (2411, "", "", ""),
    BAR,
    SUB ("Amp and Cab"),
    CHANNEL_POPUP_BODY,
    END_SUB,
    SUB ("Amp Only"),
    SUB ("Reset"),
    ROW (2609, "Full Reset Current Channel", "", "Block"),
    ROW (2610, "Full Reset All Channels", "", "Block"),
    ROW (2611, "Soft Reset Current Channel", "", "Block"),
    ROW (2612, "Soft Reset All Channels", "", "Block"),
    END_SUB,
    BAR,
    SUB ("Copy Channel to Channel"),
    SUB ("A to"),
    ROW (2615, "B", "", "Channel"),
    ROW (2616, "C", "", "Channel"),
    ROW (2617, "D", "", "Channel"),
    ROW (2618, "All", "", "Channel"),
    END_SUB,
    SUB ("B to"),
    ROW (2619, "A", "", "Channel"),
    ROW (2620, "C", "", "Channel"),
    ROW (2621, "D", "", "Channel"),
    ROW (2622, "All", "", "Channel"),
    END_SUB,
    SUB ("C to"),
    ROW (2623, "A", "", "Channel"),
    ROW (2624, "B", "", "Channel"),
    ROW (2625, "D", "", "Channel"),
    ROW (2626, "All", "", "Channel"),
    END_SUB,
    SUB ("D to"),
    ROW (2627, "A", "", "Channel"),
    ROW (2628, "B", "", "Channel"),
    ROW (2629, "C", "", "Channel"),
    ROW (2630, "All", "", "Channel"),
    END_SUB,
    END_SUB,
    SUB ("Swap Channels"),
    SUB ("A with"),
    ROW (2631, "B", "", "Channel"),
    ROW (2632, "C", "", "Channel"),
    ROW (2633, "D", "", "Channel"),
    END_SUB,
    SUB ("B with"),
    ROW (2636, "A", "", "Channel"),
    ROW (2637, "C", "", "Channel"),
    ROW (2638, "D", "", "Channel"),
    END_SUB,
    SUB ("C with"),
    ROW (2641, "A", "", "Channel"),
    ROW (2642, "B", "", "Channel"),
    ROW (2643, "D", "", "Channel"),
    END_SUB,
    SUB ("D with"),
    ROW (2646, "A", "", "Channel"),
    ROW (2647, "B", "", "Channel"),
    ROW (2648, "C", "", "Channel"),
    END_SUB,
    END_SUB,
    BAR,
    ROW (2687, "Copy Current Channel to Clipboard", "", "Channel"),
    ROW (2688, "Paste Clipboard to Current Channel", "", "Channel"),
    END_SUB,
    SUB ("Cab Only"),
    SUB ("Reset"),
    ROW (2613, "Full Reset Current Channel", "", "Block"),
    ROW (2614, "Full Reset All Channels", "", "Block"),
    END_SUB,
    BAR,
    SUB ("Copy Channel to Channel"),
    SUB ("A to"),
    ROW (2651, "B", "", "Channel"),
    ROW (2652, "C", "", "Channel"),
    ROW (2653, "D", "", "Channel"),
    ROW (2654, "All", "", "Channel"),
    END_SUB,
    SUB ("B to"),
    ROW (2655, "A", "", "Channel"),
    ROW (2656, "C", "", "Channel"),
    ROW (2657, "D", "", "Channel"),
    ROW (2658, "All", "", "Channel"),
    END_SUB,
    SUB ("C to"),
    ROW (2659, "A", "", "Channel"),
    ROW (2660, "B", "", "Channel"),
    ROW (2661, "D", "", "Channel"),
    ROW (2662, "All", "", "Channel"),
    END_SUB,
    SUB ("D to"),
    ROW (2663, "A", "", "Channel"),
    ROW (2664, "B", "", "Channel"),
    ROW (2665, "C", "", "Channel"),
    ROW (2666, "All", "", "Channel"),
    END_SUB,
    END_SUB,
    SUB ("Swap Channels"),
    SUB ("A with"),
    ROW (2667, "B", "", "Channel"),
    ROW (2668, "C", "", "Channel"),
    ROW (2669, "D", "", "Channel"),
    END_SUB,
    SUB ("B with"),
    ROW (2672, "A", "", "Channel"),
    ROW (2673, "C", "", "Channel"),
    ROW (2674, "D", "", "Channel"),
    END_SUB,
    SUB ("C with"),
    ROW (2677, "A", "", "Channel"),
    ROW (2678, "B", "", "Channel"),
    ROW (2679, "D", "", "Channel"),
    END_SUB,
    SUB ("D with"),
    ROW (2682, "A", "", "Channel"),
    ROW (2683, "B", "", "Channel"),
    ROW (2684, "C", "", "Channel"),
    END_SUB,
    END_SUB,
    BAR,
    ROW (2689, "Copy Current Channel to Clipboard", "", "Channel"),
    ROW (2690, "Paste Clipboard to Current Channel", "", "Channel"),
    END_SUB,
    END_TABLE,
};

// The browser popup; the cab browser popup holds it again before its own submenus.
#define BROWSER_POPUP_BODY                                                                                             \
    ROW (2200, "Show / Hide", "", "Browser"), BAR, ROW (2201, "Open Folder...", "", "Browser"),                        \
        ROW (2202, "Open Bank File", "", "Browser"), ROW (2224, "Show in Folder", "", "Browser"), BAR,                 \
        ROW (2211, "Show only Favorites", "", "Browser"), SUB ("Favorites"),                                           \
        ROW (2207, "Mark selected as Favorite(s)", "", "Browser"),                                                     \
        ROW (2208, "Unmark selected as Favorite(s)", "", "Browser"),                                                   \
        ROW (2209, "Toggle Mark/Unmark Favorites", "", "Browser"), ROW (2210, "Clear Favorites", "", "Browser"),       \
        END_SUB, BAR, SUB ("Select"), ROW (2204, "All", "", "Browser"), ROW (2205, "None", "", "Browser"),             \
        ROW (2206, "Inverse", "", "Browser"), END_SUB, ROW (2216, "Clear All", "", "Browser"),                         \
        ROW (2215, "Clear Selected", "", "Browser"), BAR, SUB ("Sort"), ROW (2221, "Alphabetically", "", "Browser"),   \
        ROW (2222, "Order Added", "", "Browser"), ROW (2230, "File Date", "", "Browser"),                              \
        ROW (2231, "File Name", "", "Browser"), END_SUB

// Since the rows come from the shared body, a row added to that macro appears in cabBrowserPopup
// too, and its id is then registered from both tables. A row meant for this popup alone goes
// between the body and the end row.
const MenuItemDefinition browserPopup[] = {
    BROWSER_POPUP_BODY,
    END_TABLE,
};

// The three added submenus are lists of choices, but ROW leaves each one unticked, so the current
// choice has to come from elsewhere. Their ids are not one unbroken run: 2230 and 2231, between
// the output formats and the import formats, are the file date and file name sorts of the shared
// body.
const MenuItemDefinition cabBrowserPopup[] = {
    BROWSER_POPUP_BODY,
    BAR,
    SUB ("IR Processing Mode"),
    ROW (2225, "None", "", "Browser"),
    ROW (2226, "Auto Trim", "", "Browser"),
    ROW (2227, "Min Phase", "", "Browser"),
    END_SUB,
    SUB ("IR Output Format"),
    ROW (2228, "Normal", "", "Browser"),
    ROW (2229, "Lumora", "", "Browser"),
    END_SUB,
    SUB ("WAV Import Format"),
    ROW (2232, "Left Only", "", "Browser"),
    ROW (2233, "Right Only", "", "Browser"),
    ROW (2234, "Both Left and Right", "", "Browser"),
    END_SUB,
    END_TABLE,
};

// Each id here also occurs in blockMenu, so this popup adds no new command, only another
// arrangement and, in the "Edit" submenu, longer names for four of them.
const MenuItemDefinition blockContextPopup[] = {
    SUB ("Edit"),
    ROW (1200, "Cut Block", "", "Block"),
    ROW (1201, "Copy Block", "", "Block"),
    ROW (1202, "Paste Block", "", "Block"),
    BAR,
    ROW (1203, "Delete Block", "", "Block"),
    ROW (1208, "Full Reset Current Channel", "", "Block"),
    END_SUB,
    ROW (1206, "Bypass/Engage", "", "Block"),
    SUB ("All Scenes"),
    ROW (1214, "Bypass", "", "Block"),
    ROW (1215, "Engage", "", "Block"),
    BAR,
    ROW (2490, "Set to A", "", "Block"),
    ROW (2491, "Set to B", "", "Block"),
    ROW (2492, "Set to C", "", "Block"),
    ROW (2493, "Set to D", "", "Block"),
    END_SUB,
    END_TABLE,
};

#undef BROWSER_POPUP_BODY
#undef CHANNEL_POPUP_BODY
#undef END_TABLE
#undef END_SUB
#undef SUB
#undef BAR
#undef ROW

// The position here has to equal the value of the Table enumerator, because get() uses the
// enumerator as the index: ampAndCabPopup is enumerator 9 and element 9. A new table needs an
// enumerator, a higher numTables and an entry here at the same place. Too many entries fail to
// compile, but too few leave null pointers at the end, which appendAllCommandIds() would
// dereference.
const MenuItemDefinition* const tables[CommandTables::numTables] = {
    presetMenu,   blockMenu,         toolsMenu,         settingsMenu,      helpMenu,
    scenePopup,   blockLibraryPopup, snapshotPopup,     blockChannelPopup, ampAndCabPopup,
    browserPopup, cabBrowserPopup,   blockContextPopup,
};
} // namespace

namespace CommandTables
{
const MenuItemDefinition* get (Table table) noexcept
{
    const auto index = static_cast<int> (table);
    // An enum class can hold a value outside its enumerators after a cast, so the index is checked
    // first: 12, the last table, passes, while 13 or a negative value gives null. The pointer
    // refers to a constant array and is not the caller's to free.
    return juce::isPositiveAndBelow (index, numTables) ? tables[index] : nullptr;
}

const juce::Array<int>& getUntabledCommandIds()
{
    // Built once, on the first call; later calls return a reference to the same array. The order
    // matters because appendAllCommandIds() copies it as it stands, so a new id at the end leaves
    // the places of the others unchanged.
    static const juce::Array<int> ids{2000, 2001, 2004, 2608, 2002, 2003, 1108, 2401, 2402,
                                      1122, 1123, 1124, 1218, 1219, 2691, 1500, 1109, 1110,
                                      1111, 1112, 1406, 1407, 1408, 2606, 2607, 2603, 1209};
    return ids;
}

// Adds to what `ids` already holds and does not clear it. An id comes out once for each row that
// has it, so 2408, which stands in three tables, is added at least three times, and a caller that
// needs unique ids has to filter them.
void appendAllCommandIds (juce::Array<int>& ids)
{
    // Walks the tables in enum order and each one down to its end row, passing over separators and
    // submenu rows. From settingsMenu this takes 1400, 1404, 1405, 1401 and 1402, in that order:
    // submenu commands are added where they stand, with no trace of their nesting.
    for (int t = 0; t < numTables; ++t)
        for (const auto* row = tables[t]; row->commandId != menuTableEndId; ++row)
            if (!isMenuSentinelId (row->commandId))
                ids.add (row->commandId);

    ids.addArray (getUntabledCommandIds());
}

// Letter and digit keys are given as character codes, letters in upper case, with Shift stated as
// a modifier of its own: Ctrl+S is 1118 and Ctrl+Shift+S is 1119. A key need not belong to one
// command only: plain space stands for both 1206 and 2209, and Ctrl+B for both 1700 and 2200. A
// search from key to command can thus find more than one row, and the table itself does not choose
// between them.
const DefaultKeyDefinition* getCommandKeyTable()
{
    using KP = juce::KeyPress;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    // JUCE's command modifier is the Cmd key on macOS and Ctrl on other platforms, so one table
    // serves them all. The modifiers are bit flags, which is why rows combine them with `|`.
    constexpr int ctrl = juce::ModifierKeys::commandModifier;
    constexpr int alt = juce::ModifierKeys::altModifier;

    // Built on first use: the framework's key codes are not compile-time constants.
    static const DefaultKeyDefinition keys[] = {
        {2408, 'A', 0},
        {2409, 'B', 0},
        {2410, 'C', 0},
        {2411, 'D', 0},
        {2606, 'E', 0},
        {1209, 'U', ctrl},
        {2515, 'L', ctrl},
        {1303, 'M', ctrl | shift},
        {2405, 'Q', 0},
        {2542, 'Z', ctrl},
        {2543, 'Y', ctrl},
        {2401, KP::F2Key, ctrl},
        {1300, KP::F10Key, 0},
        {1000, 'S', ctrl | shift | alt},
        {1001, 'I', ctrl | shift | alt},
        {1002, 'X', ctrl | shift | alt},
        {1003, 'N', ctrl},
        {1004, 'T', ctrl | shift},
        {1100, KP::deleteKey, ctrl | shift},
        {1105, KP::F12Key, ctrl | shift},
        {1108, KP::F2Key, 0},
        {1118, 'S', ctrl},
        {1119, 'S', ctrl | shift},
        {1109, '1', ctrl},
        {1110, '2', ctrl},
        {1111, '3', ctrl},
        {1112, '4', ctrl},
        {1117, 'P', 0},
        {1122, 'G', ctrl},
        {1124, KP::pageUpKey, ctrl},
        {1123, KP::pageDownKey, ctrl},
        {1218, KP::pageDownKey, 0},
        {1219, KP::pageUpKey, 0},
        {1200, 'X', ctrl},
        {1201, 'C', ctrl},
        {1202, 'V', ctrl},
        {1203, KP::deleteKey, 0},
        {1208, 'I', ctrl},
        {1206, KP::spaceKey, 0},
        {1215, KP::spaceKey, shift},
        {1214, KP::spaceKey, ctrl | shift},
        {1207, 'X', 0},
        {1700, 'B', ctrl},
        {1301, 'T', ctrl},
        {1302, 'M', ctrl},
        {1312, 'K', ctrl},
        {1400, 'P', ctrl},
        {1402, 'W', shift},
        {1401, 'W', ctrl | shift},
        {1404, KP::F8Key, 0},
        {1500, 'G', ctrl | shift},
        {2209, KP::spaceKey, 0},
        {2207, 'F', 0},
        {2208, 'U', 0},
        {2200, 'B', ctrl},
        {0, 0, 0},
    };
    // The array is static, so the pointer stays valid after the return and each call gives the
    // same one. Readers stop at the row with id 0, so new keys have to go before it.
    return keys;
}
} // namespace CommandTables
