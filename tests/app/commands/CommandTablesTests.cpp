// The command vocabulary: each table row by row against a transcription, the registered
// ids, the default keys and the one table of commands still waiting for their receivers.

#include "app/commands/CommandTables.h"
#include "app/commands/InterimCommands.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using CommandTables::Table;

/** One token per row: "id:name" with "=description" and "@category" when the category
    differs from the table's; "|" a separator, "Name[" a submenu, "]" its end. */
juce::StringArray walk (const MenuItemDefinition* table, const juce::String& category)
{
    juce::StringArray tokens;
    // The table carries no length; the row with the end id stops the walk and gives no token.
    for (const auto* row = table; row->commandId != menuTableEndId; ++row)
    {
        // Separators and submenu marks are rows with special ids, so they are sorted out before a
        // row is read as a command. A submenu's start row also holds its title.
        if (row->commandId == menuSeparatorId)
            tokens.add ("|");
        else if (row->commandId == menuSubmenuStartId)
            tokens.add (menuRowText (row->shortName) + "[");
        else if (row->commandId == menuSubmenuEndId)
            tokens.add ("]");
        else
        {
            // Example: the row for 1301 in the Tools table becomes "1301:Tuner=Show Tuner". Its
            // category equals the table's, so no "@" part is added.
            auto t = juce::String (row->commandId) + ":" + menuRowText (row->shortName);
            if (menuRowText (row->description).isNotEmpty())
                t << "=" << menuRowText (row->description);
            // A row with an empty category differs from the table's as well and ends in a bare
            // "@", which is how the channel rows become "2408:@".
            if (menuRowText (row->category) != category)
                t << "@" << menuRowText (row->category);
            // The tables hold fixed starting values, enabled and not ticked. The live state comes
            // from the command information, so a row that starts out differently is an error here.
            EXPECT_EQ (row->enabled, 1) << row->commandId;
            EXPECT_EQ (row->ticked, 0) << row->commandId;
            tokens.add (t);
        }
    }
    return tokens;
}

// Splits a transcription at the semicolons. Trimming allows free spacing, and dropping empty
// pieces makes a trailing or doubled semicolon harmless where fragments are joined. A row text
// that contained a semicolon could not be written this way.
juce::StringArray tokens (const juce::String& text)
{
    juce::StringArray t;
    t.addTokens (text, ";", "");
    t.trim();
    t.removeEmptyStrings();
    return t;
}

// Rows with no text carry no category either ("@").
const juce::String channelRows = "2408:@; 2409:@; 2410:@; 2411:@;";
// Shared by two tables of category "Channel", which is why the bypass, reset and "Set to" rows
// need "@Block". Copy ids advance by six for each source channel: A to B, C and D are 2414 to
// 2416, All is 2419, and B starts at 2420. Swap ids advance by five, from 2450 to 2455, and have
// no All row.
const juce::String channelBody =
    "All Scenes[; 2490:Set to A@Block; 2491:Set to B@Block; 2492:Set to C@Block; 2493:Set to D@Block; |;"
    "1214:Bypass@Block; 1215:Engage@Block; ]; Reset[; 1208:Full Reset Current Channel@Block;"
    "2496:Full Reset All Channels@Block; ]; |; Copy Channel to Channel[;"
    "A to[; 2414:B; 2415:C; 2416:D; 2419:All; ]; B to[; 2420:A; 2421:C; 2422:D; 2425:All; ];"
    "C to[; 2426:A; 2427:B; 2428:D; 2431:All; ]; D to[; 2432:A; 2433:B; 2434:C; 2437:All; ]; ];"
    "Swap Channels[; A with[; 2450:B; 2451:C; 2452:D; ]; B with[; 2455:A; 2456:C; 2457:D; ];"
    "C with[; 2460:A; 2461:B; 2462:D; ]; D with[; 2465:A; 2466:B; 2467:C; ]; ]; |;"
    "2509:Copy Current Channel to Clipboard; 2510:Paste Clipboard to Current Channel;";
// The cabinet browser starts with these same rows and adds its import and processing settings
// after them, so a change here affects the expectations of both tables.
const juce::String browserBody =
    "2200:Show / Hide; |; 2201:Open Folder...; 2202:Open Bank File; 2224:Show in Folder; |;"
    "2211:Show only Favorites; Favorites[; 2207:Mark selected as Favorite(s);"
    "2208:Unmark selected as Favorite(s); 2209:Toggle Mark/Unmark Favorites; 2210:Clear Favorites; ]; |;"
    "Select[; 2204:All; 2205:None; 2206:Inverse; ]; 2216:Clear All; 2215:Clear Selected; |;"
    "Sort[; 2221:Alphabetically; 2222:Order Added; 2230:File Date; 2231:File Name; ];";

/** The amp-only or cab-only part: reset rows, then copy and swap ids by source channel. */
juce::String singlePart (const juce::String& resets, std::initializer_list<int> copyBases,
                         std::initializer_list<int> swapBases, int clipboard)
{
    // The letters are indexed by channel, so neither list of bases may hold more than four
    // entries.
    const char* letters[] = {"A", "B", "C", "D"};
    juce::String s = "Reset[;" + resets + "]; |; Copy Channel to Channel[;";
    // Counts the source channel alongside the bases: the first base belongs to A, the second to B.
    int from = 0;
    for (int base : copyBases)
    {
        s << letters[from] << " to[;";
        // k advances only when a target is written, so leaving out the source makes no gap in the
        // ids. With base 2619 for source B the rows are 2619:A, 2620:C and 2621:D.
        int k = 0;
        for (int to = 0; to < 4; ++to)
            if (to != from)
                s << (base + k++) << ":" << letters[to] << ";";
        // "All" takes the id straight after the three targets, 2622 in that example. That is why
        // the copy bases lie four apart.
        s << (base + 3) << ":All; ];";
        ++from;
    }
    s << "]; Swap Channels[;";
    // The swap groups start again at source A.
    from = 0;
    for (int base : swapBases)
    {
        s << letters[from] << " with[;";
        // Swaps number their targets the same way but have no All row. Base 2636 for source B
        // gives 2636:A, 2637:C and 2638:D, and the next group starts five ids on, at 2641.
        int k = 0;
        for (int to = 0; to < 4; ++to)
            if (to != from)
                s << (base + k++) << ":" << letters[to] << ";";
        s << "];";
        ++from;
    }
    // Paste always has the id after copy: 2687 and 2688 for the amp, 2689 and 2690 for the cab.
    s << "]; |;" << clipboard << ":Copy Current Channel to Clipboard;" << (clipboard + 1)
      << ":Paste Clipboard to Current Channel;";
    return s;
}

// One table with the category that its rows are expected to share and its transcription. Rows that
// differ from this category name their own after "@".
struct TableCase
{
    Table table;
    const char* category;
    juce::String rows;
};

// Pairs each table with its expected rows. The shared fragments are joined in here, so every case
// holds the full text of its table and can be compared without looking at another.
std::vector<TableCase> transcription()
{
    const auto ampOnly = singlePart ("2609:Full Reset Current Channel@Block; 2610:Full Reset All Channels@Block;"
                                     "2611:Soft Reset Current Channel@Block; 2612:Soft Reset All Channels@Block;",
                                     {2615, 2619, 2623, 2627}, {2631, 2636, 2641, 2646}, 2687);
    // The cab part has two reset rows where the amp part has four, because the soft resets exist
    // for the amp alone. Otherwise both have the same layout with different id bases.
    const auto cabOnly = singlePart ("2613:Full Reset Current Channel@Block; 2614:Full Reset All Channels@Block;",
                                     {2651, 2655, 2659, 2663}, {2667, 2672, 2677, 2682}, 2689);

    // Two separators in a row, as in the Preset table, are expected as they stand. The comparison
    // goes by position, so a dropped or added separator shifts all later rows.
    return {
        {Table::preset, "Preset",
         "1105:Revert Preset; 1100:Clear Preset; |; |; 1118:Save Preset; 1119:Save a Copy...;"
         "1000:Save Snapshot=Exports the current preset to the Snapshots folder set in the Workspace Preferences;"
         "1102:Save All Blocks to Library; |; 1001:Import Preset...=Import Preset;"
         "1002:Export Preset...=Export Preset; |; 1003:New from Template...; 1004:Save as Template...; |;"
         "1117:Display Preset List...; 2605:Refresh Preset Names"},
        {Table::block, "Block",
         "2542:Undo; 2543:Redo; |; 1200:Cut; 1201:Copy; 1202:Paste; |; 1203:Delete;"
         "1208:Full Reset Current Channel; |; 1206:Bypass/Engage; Channel[;" +
             channelRows +
             "|; 1207:Next Channel; ]; Routing[; 2600:Series; 2601:Parallel; ]; 2606:View Expert Edit; |;"
             "All Scenes[; 1214:Bypass; 1215:Engage; |; 2490:Set to A; 2491:Set to B; 2492:Set to C;"
             "2493:Set to D; ]"},
        {Table::tools, "Tools",
         "1300:Corvane-Bot...; |; 1302:Manage Presets; 1303:Manage Cabs; 1310:Vek-Change...; 2407:Manage Scenes; |; "
         "2403:Setup;"
         "1301:Tuner=Show Tuner; |; 2404:Controllers; 2602:Mix/Routing; 2604:Scene MIDI;"
         "2405:Quick Build=Use Quick Build to drag and drop available blocks to create presets.; |;"
         "2515:Preset Leveling=Show Leveling Panel; 1312:Show Available Devices...; |; Export As Text[;"
         "1304:Preset List...; 1314:Preset and Scenes List...; ]; |; 1316:Get Sysex File Information..."},
        {Table::settings, "Settings",
         "1400:Preferences...; 1404:Pause Communications; |; 1405:Refresh After New Firmware; |; View[;"
         "1401:Full Screen; 1402:Normal Size; ]"},
        {Table::help, "Help",
         "2300:Check for Editor Updates...; |; 2303:Check for Firmware Updates...; |; 2302:View Release Notes...;"
         "2301:About...=About; |; View Log[; 2548:Block Library Log...; 2549:Preset Translation Log...; ]"},
        {Table::scenePopup, "Scene",
         "1109:@; 1110:@; 1111:@; 1112:@; |; 1611:Bypass All Blocks; |; Copy[;"
         "2480:Copy current scene to Scene 1; 2481:Copy current scene to Scene 2;"
         "2482:Copy current scene to Scene 3; 2483:Copy current scene to Scene 4; |;"
         "2488:Copy current scene to ALL; 2489:Copy current scene to END; ]; Swap[;"
         "1603:Swap current scene with Scene 1; 1604:Swap current scene with Scene 2;"
         "1605:Swap current scene with Scene 3; 1606:Swap current scene with Scene 4; ]"},
        {Table::blockLibraryPopup, "Blocks Library",
         "1700:Save; 1701:Save As...; 1702:Rename; 1703:Delete; |; 1705:Refresh Library; |; 1704:Show Folder"},
        {Table::snapshotPopup, "Snapshots", "1900:Show Folder; |; 1901:Clear Snapshot List"},
        {Table::blockChannelPopup, "Channel", channelRows + "|;" + channelBody},
        {Table::ampAndCabPopup, "Channel",
         channelRows + "|; Amp and Cab[;" + channelBody + "]; Amp Only[;" + ampOnly + "]; Cab Only[;" + cabOnly + "]"},
        {Table::browserPopup, "Browser", browserBody},
        {Table::cabBrowserPopup, "Browser",
         browserBody + "|; IR Processing Mode[; 2225:None; 2226:Auto Trim; 2227:Min Phase; ];"
                       "IR Output Format[; 2228:Normal; 2229:Lumora; ]; WAV Import Format[; 2232:Left Only;"
                       "2233:Right Only; 2234:Both Left and Right; ]"},
        {Table::blockContextPopup, "Block",
         "Edit[; 1200:Cut Block; 1201:Copy Block; 1202:Paste Block; |; 1203:Delete Block;"
         "1208:Full Reset Current Channel; ]; 1206:Bypass/Engage; All Scenes[; 1214:Bypass; 1215:Engage; |;"
         "2490:Set to A; 2491:Set to B; 2492:Set to C; 2493:Set to D; ]"},
    };
}
} // namespace

TEST (CommandTables, EveryRowMatchesItsTranscription)
{
    const auto cases = transcription();
    // A table added without a transcription stops the test here instead of going unnoticed.
    ASSERT_EQ ((int)cases.size(), CommandTables::numTables);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        const auto* table = CommandTables::get (c.table);
        // The walk reads through this pointer at once, so a null table has to end the test first.
        ASSERT_NE (table, nullptr);
        const auto actual = walk (table, c.category);
        const auto expected = tokens (c.rows);
        // A wrong length does not stop the test. The loop runs to the longer of the two lists, and
        // reading past the end of a string array gives an empty string, so missing and extra rows
        // show up by index.
        EXPECT_EQ (actual.size(), expected.size());
        for (int i = 0; i < juce::jmax (actual.size(), expected.size()); ++i)
            EXPECT_EQ (actual[i], expected[i]) << "row " << i;
    }
}

TEST (CommandTables, SubmenusOpenAndCloseInPairs)
{
    for (int t = 0; t < CommandTables::numTables; ++t)
    {
        int depth = 0;
        for (const auto* row = CommandTables::get (static_cast<Table> (t)); row->commandId != menuTableEndId; ++row)
        {
            // Adds one at a submenu start, takes one off at its end and ignores other rows.
            depth += row->commandId == menuSubmenuStartId ? 1 : row->commandId == menuSubmenuEndId ? -1 : 0;
            // A negative depth means a submenu was closed before it was opened. The total at the
            // end could still come out as zero, so this is checked at every row.
            ASSERT_GE (depth, 0) << t;
        }
        // Anything above zero here is a submenu that was never closed.
        EXPECT_EQ (depth, 0) << t;
    }
}

// The list keeps duplicates and its order, so the test uses a set for the number of commands and
// the array itself for the order.
TEST (CommandTables, RegistrationOrderGives229DistinctIds)
{
    juce::Array<int> ids;
    CommandTables::appendAllCommandIds (ids);

    std::set<int> distinct (ids.begin(), ids.end());
    EXPECT_EQ (distinct.size(), 229u);
    // The range is inclusive. It also keeps every id well below 65536, so the upper bits stay free
    // for an argument.
    for (int id : distinct)
        EXPECT_TRUE (id >= 1000 && id <= 2691) << id;

    // The Preset menu's ids first, the 27 untabled ones last, duplicates kept (1208 appears in
    // four tables).
    EXPECT_EQ (ids.getFirst(), 1105);
    EXPECT_EQ (ids[1], 1100);
    // The fixed tail of the registration, in order. Some of these ids, such as 1109 to 1112 and
    // 2606, also stand in a menu table and are therefore registered more than once.
    const juce::Array<int> untabled{2000, 2001, 2004, 2608, 2002, 2003, 1108, 2401, 2402, 1122, 1123, 1124, 1218, 1219,
                                    2691, 1500, 1109, 1110, 1111, 1112, 1406, 1407, 1408, 2606, 2607, 2603, 1209};
    // Keeps the index below from going negative if the list is too short.
    ASSERT_GE (ids.size(), untabled.size());
    // Compares the end of the list: with n registered entries, the first of the 27 is at n - 27.
    for (int i = 0; i < untabled.size(); ++i)
        EXPECT_EQ (ids[ids.size() - untabled.size() + i], untabled[i]);
    int count1208 = 0;
    for (int id : ids)
        count1208 += id == 1208 ? 1 : 0;
    // The four are the Block menu, the block channel popup, the amp and cab popup and the block
    // context popup.
    EXPECT_EQ (count1208, 4);
}

TEST (CommandKeys, EveryDefaultKeyAsAKeyPress)
{
    using KP = juce::KeyPress;
    const int ctrl = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier,
              alt = juce::ModifierKeys::altModifier;
    struct Key
    {
        int id;
        KP key;
    };
    // Listed in the order of the table, since the loop below compares row by row. A key may serve
    // several commands: the space key stands for both 1206 and 2209, and Ctrl+B for both 1700 and
    // 2200. Lookup by command is therefore unambiguous, but lookup by key is not.
    const Key expected[] = {
        {2408, KP ('A')},
        {2409, KP ('B')},
        {2410, KP ('C')},
        {2411, KP ('D')},
        {2606, KP ('E')},
        {1209, KP ('U', ctrl, 0)},
        {2515, KP ('L', ctrl, 0)},
        {1303, KP ('M', ctrl | shift, 0)},
        {2405, KP ('Q')},
        {2542, KP ('Z', ctrl, 0)},
        {2543, KP ('Y', ctrl, 0)},
        {2401, KP (KP::F2Key, ctrl, 0)},
        {1300, KP (KP::F10Key)},
        {1000, KP ('S', ctrl | shift | alt, 0)},
        {1001, KP ('I', ctrl | shift | alt, 0)},
        {1002, KP ('X', ctrl | shift | alt, 0)},
        {1003, KP ('N', ctrl, 0)},
        {1004, KP ('T', ctrl | shift, 0)},
        {1100, KP (KP::deleteKey, ctrl | shift, 0)},
        {1105, KP (KP::F12Key, ctrl | shift, 0)},
        {1108, KP (KP::F2Key)},
        {1118, KP ('S', ctrl, 0)},
        {1119, KP ('S', ctrl | shift, 0)},
        {1109, KP ('1', ctrl, 0)},
        {1110, KP ('2', ctrl, 0)},
        {1111, KP ('3', ctrl, 0)},
        {1112, KP ('4', ctrl, 0)},
        {1117, KP ('P')},
        {1122, KP ('G', ctrl, 0)},
        {1124, KP (KP::pageUpKey, ctrl, 0)},
        {1123, KP (KP::pageDownKey, ctrl, 0)},
        {1218, KP (KP::pageDownKey)},
        {1219, KP (KP::pageUpKey)},
        {1200, KP ('X', ctrl, 0)},
        {1201, KP ('C', ctrl, 0)},
        {1202, KP ('V', ctrl, 0)},
        {1203, KP (KP::deleteKey)},
        {1208, KP ('I', ctrl, 0)},
        {1206, KP (KP::spaceKey)},
        {1215, KP (KP::spaceKey, shift, 0)},
        {1214, KP (KP::spaceKey, ctrl | shift, 0)},
        {1207, KP ('X')},
        {1700, KP ('B', ctrl, 0)},
        {1301, KP ('T', ctrl, 0)},
        {1302, KP ('M', ctrl, 0)},
        {1312, KP ('K', ctrl, 0)},
        {1400, KP ('P', ctrl, 0)},
        {1402, KP ('W', shift, 0)},
        {1401, KP ('W', ctrl | shift, 0)},
        {1404, KP (KP::F8Key)},
        {1500, KP ('G', ctrl | shift, 0)},
        {2209, KP (KP::spaceKey)},
        {2207, KP ('F')},
        {2208, KP ('U')},
        {2200, KP ('B', ctrl, 0)},
    };

    const auto* table = CommandTables::getCommandKeyTable();
    int rows = 0;
    // Counts the rows up to the one with id 0, which ends the table and is not counted.
    while (table[rows].commandId != 0)
        ++rows;
    EXPECT_EQ (rows, 55);
    // Both arrays are read with the same index below, so unequal lengths must stop the test here.
    ASSERT_EQ (rows, (int)std::size (expected));

    for (int i = 0; i < rows; ++i)
    {
        EXPECT_EQ (table[i].commandId, expected[i].id) << i;
        juce::KeyPress key;
        // Looks the key up by command id instead of reading the row directly, which also tests the
        // conversion into a JUCE key press. The key is meaningful only after the call returns
        // true.
        ASSERT_TRUE (findDefaultKeyPress (table, expected[i].id, key)) << expected[i].id;
        EXPECT_EQ (key, expected[i].key) << expected[i].id << ": " << key.getTextDescription();
    }

    juce::KeyPress none;
    // 1611 is a registered command without a default key, so the lookup must report that it found
    // nothing.
    EXPECT_FALSE (findDefaultKeyPress (table, 1611, none));
}

// Every registered command either has its receiver or is in the one table of commands
// awaiting theirs; those built here are not in it.
TEST (InterimCommands, CoverEveryCommandWithoutAReceiver)
{
    // Single ids whose commands have a receiver. The amp and cab "All" copies, such as 2618 and
    // 2654, also fall within the ranges below; the set absorbs the repeats.
    std::set<int> withReceiver{1100, 1312, 1401, 1402, 1404, 1405, 1611, 1901, 2605, 2618, 2622, 2626, 2630, 2654, 2658,
                               2662, 2666,
                               // files, snapshots, name lists, logs and release notes
                               1001, 1003, 1304, 1314, 1316, 1900, 2003, 2302, 2548, 2549,
                               // the preset list window
                               1117, 1119, 2691,
                               // the preset leveling window
                               2515,
                               // the editor and firmware update checks
                               2300, 2303,
                               // the preset and cabinet manager
                               1302, 1303,
                               // the preset-sharing window
                               1310,
                               // the backup and firmware tool
                               1300};
    // Preset, scene, amp-only and cab-only channel, library, undo, port, tooltip, About and
    // converter settings commands.
    const std::pair<int, int> builtRanges[] = {
        {1000, 1000},
        {1002, 1002},
        {1004, 1004},
        {1102, 1102},
        {1105, 1105},
        {1109, 1112},
        {1118, 1118},
        {1123, 1124},
        {1301, 1301},
        {1400, 1400},
        {1406, 1408},
        {1603, 1606},
        {1705, 1705},
        // the manager's browser menus
        {2200, 2202},
        {2204, 2211},
        {2215, 2216},
        {2221, 2222},
        {2224, 2234},
        {2301, 2301},
        {2407, 2407},
        {2480, 2483},
        {2488, 2489},
        {2542, 2543},
        {2609, 2610},
        {2613, 2687},
        {2689, 2689},
        // rename and number entry in the control strip
        {1108, 1108},
        {1122, 1122},
        {2401, 2401},
        // block, bypass, routing, channel and block library commands of the grid and the editor
        {1200, 1203},
        {1206, 1209},
        {1214, 1215},
        {1700, 1704},
        {2000, 2000},
        {2002, 2002},
        {2408, 2411},
        {2414, 2467},
        {2490, 2496},
        {2509, 2510},
        {2600, 2601},
        {2611, 2612},
        // view commands: expert view, mix and routing, the editor's own blocks, page steps
        // and the quick-build palette
        {1218, 1219},
        {2004, 2004},
        {2403, 2405},
        {2602, 2608},
        {2688, 2688},
        {2690, 2690},
    };
    // Both ends of a range are included, so a pair with equal ends adds one id. A range may cover
    // unused numbers, such as 2417 between the copy groups, because the check below looks at
    // registered ids only.
    for (const auto& [first, last] : builtRanges)
        for (int id = first; id <= last; ++id)
            withReceiver.insert (id);
    // These three are registered and have no action, yet they must not be reported as awaiting a
    // receiver. They are kept apart from the set of commands that have one.
    const std::set<int> withoutAction{1500, 2001, 2402};

    juce::Array<int> ids;
    CommandTables::appendAllCommandIds (ids);
    // Duplicates in the list just repeat a check.
    for (int id : ids)
    {
        const bool built = withReceiver.count (id) > 0 || withoutAction.count (id) > 0;
        // The two values must be opposites, so the test works both ways. A command that gains a
        // receiver but stays in the awaiting table fails, and so does one that lacks a receiver
        // and is not listed there.
        EXPECT_NE (InterimCommands::isAwaitingReceiver (id), built) << id;
    }
    // The upper 16 bits carry an argument: 1300 + (7 << 16) is 460052 and still means command
    // 1300. Ids with an argument must get the same answer as the plain ones, which for these five
    // is false.
    EXPECT_FALSE (InterimCommands::isAwaitingReceiver (1300 + (7 << 16)));
    EXPECT_FALSE (InterimCommands::isAwaitingReceiver (2200 + (7 << 16)));
    EXPECT_FALSE (InterimCommands::isAwaitingReceiver (2004 + (7 << 16)));
    EXPECT_FALSE (InterimCommands::isAwaitingReceiver (2000 + (7 << 16)));
    EXPECT_FALSE (InterimCommands::isAwaitingReceiver (1611 + (5 << 16)));
}
