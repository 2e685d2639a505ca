/*
 * Turns one table of command names and numbers into an enum, a compile-time count and a constexpr
 * lookup array. The table is a macro that takes another macro, X, and applies it to each row, so
 * each use below defines a small helper, passes it in as X and undefines it again. The enum has to
 * come first, because the array entries refer to its enumerators, and the count has to precede the
 * array it sizes. Inside the table only block comments work: a line comment would run on through
 * the backslashes and swallow the rows after it.
 */
#pragma once

#include <array>
#include <cstddef>

/** The editor's commands by name. Every panel that runs a command, and every switch that
    dispatches one, uses these names; the command tables give each its texts and keys.
    The list is written once below, so the enum and `all` cannot drift apart; a table test
    holds it in step with the command tables. Ids are grouped by hundreds (preset, block,
    tools, settings, scenes, library, snapshots, commands with an argument, browser, help,
    views and channels, amp-only and cab-only channel operations). */
#define ZQ3_COMMAND_ID_LIST(X)                                                                                         \
    /* preset */                                                                                                       \
    X (saveSnapshot, 1000)                                                                                             \
    X (importPreset, 1001)                                                                                             \
    X (exportPreset, 1002)                                                                                             \
    X (newFromTemplate, 1003)                                                                                          \
    X (saveAsTemplate, 1004)                                                                                           \
    X (clearPreset, 1100)                                                                                              \
    X (saveAllBlocksToLibrary, 1102)                                                                                   \
    X (revertPreset, 1105)                                                                                             \
    X (renamePreset, 1108)                                                                                             \
    X (selectScene1, 1109)                                                                                             \
    X (selectScene2, 1110)                                                                                             \
    X (selectScene3, 1111)                                                                                             \
    X (selectScene4, 1112)                                                                                             \
    X (displayPresetList, 1117)                                                                                        \
    X (savePreset, 1118)                                                                                               \
    X (savePresetCopy, 1119)                                                                                           \
    X (changePreset, 1122)                                                                                             \
    X (nextPreset, 1123)                                                                                               \
    X (previousPreset, 1124)                                                                                           \
    /* block */                                                                                                        \
    X (cutBlock, 1200)                                                                                                 \
    X (copyBlock, 1201)                                                                                                \
    X (pasteBlock, 1202)                                                                                               \
    X (deleteBlock, 1203)                                                                                              \
    X (bypassEngage, 1206)                                                                                             \
    X (nextChannel, 1207)                                                                                              \
    X (fullResetCurrentChannel, 1208)                                                                                  \
    X (deleteBlockByKey, 1209)                                                                                         \
    X (bypassAllScenes, 1214)                                                                                          \
    X (engageAllScenes, 1215)                                                                                          \
    X (nextPage, 1218)                                                                                                 \
    X (previousPage, 1219)                                                                                             \
    /* tools */                                                                                                        \
    X (corvaneBot, 1300)                                                                                               \
    X (showTuner, 1301)                                                                                                \
    X (managePresets, 1302)                                                                                            \
    X (manageCabs, 1303)                                                                                               \
    X (exportPresetList, 1304)                                                                                         \
    X (vekChange, 1310)                                                                                                \
    X (showAvailableDevices, 1312)                                                                                     \
    X (exportPresetAndScenesList, 1314)                                                                                \
    X (sysExFileInformation, 1316)                                                                                     \
    /* settings */                                                                                                     \
    X (showPreferences, 1400)                                                                                          \
    X (fullScreen, 1401)                                                                                               \
    X (normalSize, 1402)                                                                                               \
    X (pauseCommunications, 1404)                                                                                      \
    X (refreshAfterNewFirmware, 1405)                                                                                  \
    X (reopenMidiInput, 1406)                                                                                          \
    X (reopenMidiOutput, 1407)                                                                                         \
    X (applyTooltipSetting, 1408)                                                                                      \
    X (focusGrid, 1500)                                                                                                \
    /* scenes */                                                                                                       \
    X (swapSceneWith1, 1603)                                                                                           \
    X (swapSceneWith2, 1604)                                                                                           \
    X (swapSceneWith3, 1605)                                                                                           \
    X (swapSceneWith4, 1606)                                                                                           \
    X (bypassAllBlocks, 1611)                                                                                          \
    /* block library */                                                                                                \
    X (librarySave, 1700)                                                                                              \
    X (librarySaveAs, 1701)                                                                                            \
    X (libraryRename, 1702)                                                                                            \
    X (libraryDelete, 1703)                                                                                            \
    X (libraryShowFolder, 1704)                                                                                        \
    X (libraryRefresh, 1705)                                                                                           \
    /* snapshots */                                                                                                    \
    X (snapshotsShowFolder, 1900)                                                                                      \
    X (clearSnapshotList, 1901)                                                                                        \
    /* commands with an argument in the upper 16 bits */                                                               \
    X (insertBlock, 2000)                                                                                              \
    X (moveBlock, 2001)                                                                                                \
    X (libraryInsert, 2002)                                                                                            \
    X (loadSnapshot, 2003)                                                                                             \
    X (editBlock, 2004)                                                                                                \
    /* file browser of the manager window */                                                                           \
    X (browserShowHide, 2200)                                                                                          \
    X (browserOpenFolder, 2201)                                                                                        \
    X (browserOpenBankFile, 2202)                                                                                      \
    X (browserSelectAll, 2204)                                                                                         \
    X (browserSelectNone, 2205)                                                                                        \
    X (browserSelectInverse, 2206)                                                                                     \
    X (browserMarkFavorites, 2207)                                                                                     \
    X (browserUnmarkFavorites, 2208)                                                                                   \
    X (browserToggleFavorites, 2209)                                                                                   \
    X (browserClearFavorites, 2210)                                                                                    \
    X (browserShowOnlyFavorites, 2211)                                                                                 \
    X (browserClearSelected, 2215)                                                                                     \
    X (browserClearAll, 2216)                                                                                          \
    X (browserSortAlphabetically, 2221)                                                                                \
    X (browserSortOrderAdded, 2222)                                                                                    \
    X (browserShowInFolder, 2224)                                                                                      \
    X (irProcessingNone, 2225)                                                                                         \
    X (irProcessingAutoTrim, 2226)                                                                                     \
    X (irProcessingMinPhase, 2227)                                                                                     \
    X (irOutputNormal, 2228)                                                                                           \
    X (irOutputLumora, 2229)                                                                                           \
    X (browserSortFileDate, 2230)                                                                                      \
    X (browserSortFileName, 2231)                                                                                      \
    X (wavImportLeftOnly, 2232)                                                                                        \
    X (wavImportRightOnly, 2233)                                                                                       \
    X (wavImportBoth, 2234)                                                                                            \
    /* help */                                                                                                         \
    X (checkEditorUpdates, 2300)                                                                                       \
    X (showAbout, 2301)                                                                                                \
    X (viewReleaseNotes, 2302)                                                                                         \
    X (checkFirmwareUpdates, 2303)                                                                                     \
    /* scenes, views and channels */                                                                                   \
    X (renameScene, 2401)                                                                                              \
    X (changeScene, 2402)                                                                                              \
    X (showSetup, 2403)                                                                                                \
    X (showControllers, 2404)                                                                                          \
    X (showQuickBuildPalette, 2405)                                                                                    \
    X (manageScenes, 2407)                                                                                             \
    X (selectChannelA, 2408)                                                                                           \
    X (selectChannelB, 2409)                                                                                           \
    X (selectChannelC, 2410)                                                                                           \
    X (selectChannelD, 2411)                                                                                           \
    /* channel copy (from, to) and swap */                                                                             \
    X (copyChannelAToB, 2414)                                                                                          \
    X (copyChannelAToC, 2415)                                                                                          \
    X (copyChannelAToD, 2416)                                                                                          \
    X (copyChannelAToAll, 2419)                                                                                        \
    X (copyChannelBToA, 2420)                                                                                          \
    X (copyChannelBToC, 2421)                                                                                          \
    X (copyChannelBToD, 2422)                                                                                          \
    X (copyChannelBToAll, 2425)                                                                                        \
    X (copyChannelCToA, 2426)                                                                                          \
    X (copyChannelCToB, 2427)                                                                                          \
    X (copyChannelCToD, 2428)                                                                                          \
    X (copyChannelCToAll, 2431)                                                                                        \
    X (copyChannelDToA, 2432)                                                                                          \
    X (copyChannelDToB, 2433)                                                                                          \
    X (copyChannelDToC, 2434)                                                                                          \
    X (copyChannelDToAll, 2437)                                                                                        \
    X (swapChannelAWithB, 2450)                                                                                        \
    X (swapChannelAWithC, 2451)                                                                                        \
    X (swapChannelAWithD, 2452)                                                                                        \
    X (swapChannelBWithA, 2455)                                                                                        \
    X (swapChannelBWithC, 2456)                                                                                        \
    X (swapChannelBWithD, 2457)                                                                                        \
    X (swapChannelCWithA, 2460)                                                                                        \
    X (swapChannelCWithB, 2461)                                                                                        \
    X (swapChannelCWithD, 2462)                                                                                        \
    X (swapChannelDWithA, 2465)                                                                                        \
    X (swapChannelDWithB, 2466)                                                                                        \
    X (swapChannelDWithC, 2467)                                                                                        \
    /* scene copy and all-scene channel */                                                                             \
    X (copySceneTo1, 2480)                                                                                             \
    X (copySceneTo2, 2481)                                                                                             \
    X (copySceneTo3, 2482)                                                                                             \
    X (copySceneTo4, 2483)                                                                                             \
    X (copySceneToAll, 2488)                                                                                           \
    X (copySceneToEnd, 2489)                                                                                           \
    X (setChannelAllScenesA, 2490)                                                                                     \
    X (setChannelAllScenesB, 2491)                                                                                     \
    X (setChannelAllScenesC, 2492)                                                                                     \
    X (setChannelAllScenesD, 2493)                                                                                     \
    X (fullResetAllChannels, 2496)                                                                                     \
    /* channel clipboard, leveling, undo, logs */                                                                      \
    X (copyChannelToClipboard, 2509)                                                                                   \
    X (pasteClipboardToChannel, 2510)                                                                                  \
    X (presetLeveling, 2515)                                                                                           \
    X (undo, 2542)                                                                                                     \
    X (redo, 2543)                                                                                                     \
    X (viewBlockLibraryLog, 2548)                                                                                      \
    X (viewPresetTranslationLog, 2549)                                                                                 \
    /* routing and views */                                                                                            \
    X (routingSeries, 2600)                                                                                            \
    X (routingParallel, 2601)                                                                                          \
    X (showMixRouting, 2602)                                                                                           \
    X (routingOptions, 2603)                                                                                           \
    X (showSceneMidi, 2604)                                                                                            \
    X (refreshPresetNames, 2605)                                                                                       \
    X (expertViewOn, 2606)                                                                                             \
    X (expertViewOff, 2607)                                                                                            \
    X (showQuickBuild, 2608)                                                                                           \
    /* amp-only channel operations */                                                                                  \
    X (ampFullResetCurrentChannel, 2609)                                                                               \
    X (ampFullResetAllChannels, 2610)                                                                                  \
    X (ampSoftResetCurrentChannel, 2611)                                                                               \
    X (ampSoftResetAllChannels, 2612)                                                                                  \
    X (cabFullResetCurrentChannel, 2613)                                                                               \
    X (cabFullResetAllChannels, 2614)                                                                                  \
    X (ampCopyChannelAToB, 2615)                                                                                       \
    X (ampCopyChannelAToC, 2616)                                                                                       \
    X (ampCopyChannelAToD, 2617)                                                                                       \
    X (ampCopyChannelAToAll, 2618)                                                                                     \
    X (ampCopyChannelBToA, 2619)                                                                                       \
    X (ampCopyChannelBToC, 2620)                                                                                       \
    X (ampCopyChannelBToD, 2621)                                                                                       \
    X (ampCopyChannelBToAll, 2622)                                                                                     \
    X (ampCopyChannelCToA, 2623)                                                                                       \
    X (ampCopyChannelCToB, 2624)                                                                                       \
    X (ampCopyChannelCToD, 2625)                                                                                       \
    X (ampCopyChannelCToAll, 2626)                                                                                     \
    X (ampCopyChannelDToA, 2627)                                                                                       \
    X (ampCopyChannelDToB, 2628)                                                                                       \
    X (ampCopyChannelDToC, 2629)                                                                                       \
    X (ampCopyChannelDToAll, 2630)                                                                                     \
    X (ampSwapChannelAWithB, 2631)                                                                                     \
    X (ampSwapChannelAWithC, 2632)                                                                                     \
    X (ampSwapChannelAWithD, 2633)                                                                                     \
    X (ampSwapChannelBWithA, 2636)                                                                                     \
    X (ampSwapChannelBWithC, 2637)                                                                                     \
    X (ampSwapChannelBWithD, 2638)                                                                                     \
    X (ampSwapChannelCWithA, 2641)                                                                                     \
    X (ampSwapChannelCWithB, 2642)                                                                                     \
    X (ampSwapChannelCWithD, 2643)                                                                                     \
    X (ampSwapChannelDWithA, 2646)                                                                                     \
    X (ampSwapChannelDWithB, 2647)                                                                                     \
    X (ampSwapChannelDWithC, 2648)                                                                                     \
    /* cab-only channel operations */                                                                                  \
    X (cabCopyChannelAToB, 2651)                                                                                       \
    X (cabCopyChannelAToC, 2652)                                                                                       \
    X (cabCopyChannelAToD, 2653)                                                                                       \
    X (cabCopyChannelAToAll, 2654)                                                                                     \
    X (cabCopyChannelBToA, 2655)                                                                                       \
    X (cabCopyChannelBToC, 2656)                                                                                       \
    X (cabCopyChannelBToD, 2657)                                                                                       \
    X (cabCopyChannelBToAll, 2658)                                                                                     \
    X (cabCopyChannelCToA, 2659)                                                                                       \
    X (cabCopyChannelCToB, 2660)                                                                                       \
    X (cabCopyChannelCToD, 2661)                                                                                       \
    X (cabCopyChannelCToAll, 2662)                                                                                     \
    X (cabCopyChannelDToA, 2663)                                                                                       \
    X (cabCopyChannelDToB, 2664)                                                                                       \
    X (cabCopyChannelDToC, 2665)                                                                                       \
    X (cabCopyChannelDToAll, 2666)                                                                                     \
    X (cabSwapChannelAWithB, 2667)                                                                                     \
    X (cabSwapChannelAWithC, 2668)                                                                                     \
    X (cabSwapChannelAWithD, 2669)                                                                                     \
    X (cabSwapChannelBWithA, 2672)                                                                                     \
    X (cabSwapChannelBWithC, 2673)                                                                                     \
    X (cabSwapChannelBWithD, 2674)                                                                                     \
    X (cabSwapChannelCWithA, 2677)                                                                                     \
    X (cabSwapChannelCWithB, 2678)                                                                                     \
    X (cabSwapChannelCWithD, 2679)                                                                                     \
    X (cabSwapChannelDWithA, 2682)                                                                                     \
    X (cabSwapChannelDWithB, 2683)                                                                                     \
    X (cabSwapChannelDWithC, 2684)                                                                                     \
    X (ampCopyChannelToClipboard, 2687)                                                                                \
    X (ampPasteClipboardToChannel, 2688)                                                                               \
    X (cabCopyChannelToClipboard, 2689)                                                                                \
    X (cabPasteClipboardToChannel, 2690)                                                                               \
    /* search */                                                                                                       \
    X (searchPresets, 2691)

namespace CommandIds
{
/** Plain (unscoped) so that a name converts to the int a command manager and a switch
    take; reach it as CommandIds::savePreset. */
enum Id : int
{
// One row becomes one enumerator with its number spelled out: X (savePreset, 1118) turns into
// savePreset = 1118, and the comma after the last row is legal in an enum. Because no value is
// left to be counted up from the one before, adding, moving or removing a row leaves the numbers
// of all other commands as they are. The helper has to be defined before the list is expanded and
// can be dropped straight afterwards, since the expansion has already happened by then.
#define ZQ3_COMMAND_ID_ENUM(name, value) name = value,
    // A name used twice stops the build here, but a number used twice does not: both enumerators
    // would share the value, and only a switch with a case for each would be rejected. Numbers
    // must also stay below 65536, since some commands carry an argument in the upper 16 bits. With
    // argument 3, insertBlock becomes 3 * 65536 + 2000 = 198608, which matches no enumerator, so
    // the lower 16 bits have to be separated out before comparing with a name. The fixed int
    // underlying type lets an Id hold any int value.
    ZQ3_COMMAND_ID_LIST (ZQ3_COMMAND_ID_ENUM)
#undef ZQ3_COMMAND_ID_ENUM
};

/** A name with its id, for the table test and diagnostics. */
struct Entry
{
    // Has to stay the first member, because the rows of the array are initialised by position as
    // number, then text; swapping the two members would not compile. Ids have gaps between and
    // within their groups, so an id is not an index into the array: clearPreset is 1100 but sits
    // at index 5, after the five rows 1000 to 1004. Finding an entry by its id therefore takes a
    // search.
    Id id;
    // Points at a string literal made from the identifier itself, so it is null-terminated, lives
    // as long as the program and must not be freed or written to. It is the exact spelling in the
    // list, such as "savePreset", and changes whenever the command is renamed there, which makes
    // it unsuitable as a text shown to users or as a lasting key in a file. Compare it by content,
    // not by pointer, because equal literals elsewhere may have another address.
    const char* name;
};

// Ignores both the name and the number and leaves just +1 for each row, so that the expanded list
// reads as one long sum. The plus sign belongs to the helper because the rows have no separator
// between them that could join the terms.
#define ZQ3_COMMAND_ID_COUNT(name, value) +1
// The leading 0 starts the sum, so three rows would give 0 +1 +1 +1 = 3 and an empty list would
// still be a valid expression with the value 0. The result is the number of rows, not the span
// from the lowest to the highest id. It is a constant expression, as the array size below
// requires, and since it comes from the same rows as the initialisers, the array has neither too
// few slots, which would not compile, nor spare ones, which would be filled with id 0 and a null
// name. Being inline, it is one shared object however many source files include the header.
inline constexpr std::size_t count = 0 ZQ3_COMMAND_ID_LIST (ZQ3_COMMAND_ID_COUNT);
#undef ZQ3_COMMAND_ID_COUNT

/** Every named command, in id order. */
inline constexpr std::array<Entry, count> all{{
#define ZQ3_COMMAND_ID_ENTRY(name, value) {name, #name},
    ZQ3_COMMAND_ID_LIST (ZQ3_COMMAND_ID_ENTRY)
#undef ZQ3_COMMAND_ID_ENTRY
}};
} // namespace CommandIds
