// The command information: the rules of each command over given states, the four overrides,
// and the state the target takes from the panels and the device manager.

#include "CommandTestSupport.h"
#include "app/commands/CommandTables.h"
#include "model/catalogues/BlockCatalogue.h"

using namespace commandtest;
using CommandInformation::describe;

namespace
{
// Registration repeats an id once for each table that lists it. Keeping the first occurrence means
// enabledIds can't return the same id twice.
juce::Array<int> allIds()
{
    juce::Array<int> ids;
    CommandTables::appendAllCommandIds (ids);
    juce::Array<int> distinct;
    for (int id : ids)
        distinct.addIfNotAlreadyThere (id);
    return distinct;
}

// Asks describe about each registered id under the given state and keeps the enabled ones. The
// sort lets the tests compare with ascending literals, whatever order the tables register in.
juce::Array<int> enabledIds (const CommandState& s)
{
    juce::Array<int> on;
    for (int id : allIds())
        if (describe (id, s).enabled)
            on.add (id);
    on.sort();
    return on;
}

// Sets the id, channel and channel count and leaves the rest of the block at its defaults. The
// channel counts from zero, so 2 means channel C. The casts match the field types of the block
// state.
BlockState blockWith (int id, int channel, int count)
{
    BlockState b;
    b.setBlockId (static_cast<juce::int16> (id));
    b.setChannel (static_cast<juce::uint16> (channel));
    b.setChannelCount (static_cast<juce::uint16> (count));
    return b;
}

/** A state with the Reverb 1 block shown (per-scene bypass on model 21). */
CommandState shownBlockState (int channel, int count)
{
    CommandState s;
    s.hasDeviceManager = true;
    s.modelId = 21;
    s.hasEffectEditor = true;
    s.shownBlock = 66;
    s.block = blockWith (66, channel, count);
    return s;
}
} // namespace

// The expected list is exact: a command that newly needs no device must be added here, and one
// that starts to need it must go.
TEST (CommandOverrides, PortsClosedLeaveOnlyTheElevenThatNeedNoDevice)
{
    CommandState s = shownBlockState (0, 4);
    s.portsOpen = false;
    // Clearing the snapshot list (1901) needs an entry. With three entries given, its absence from
    // the expected ids is due to the closed ports and not to an empty list.
    s.snapshotCount = 3;
    EXPECT_EQ (enabledIds (s), (juce::Array<int>{1316, 1400, 1401, 1402, 1900, 2300, 2301, 2302, 2303, 2548, 2549}));
}

// Pause stays enabled while paused, since it is also the way to resume. The two view commands stay
// with it.
TEST (CommandOverrides, PausedLeavesTheViewAndPauseTickedPause)
{
    CommandState s = shownBlockState (0, 4);
    s.paused = true;
    EXPECT_EQ (enabledIds (s), (juce::Array<int>{1401, 1402, 1404}));
    EXPECT_TRUE (describe (1404, s).ticked);
    // The same state with the flag down shows that the tick follows the flag.
    s.paused = false;
    EXPECT_FALSE (describe (1404, s).ticked);
}

// Tests the order of the overrides. Closed ports alone would leave eleven commands without 1404,
// and pause alone would also leave 1401 and 1402. Getting just 1404 with all three set shows that
// the lock wins over both.
TEST (CommandOverrides, LockLeavesOnlyPauseEvenWithPortsClosed)
{
    CommandState s = shownBlockState (0, 4);
    s.commandsLocked = true;
    EXPECT_EQ (enabledIds (s), (juce::Array<int>{1404}));
    s.portsOpen = false;
    s.paused = true;
    EXPECT_EQ (enabledIds (s), (juce::Array<int>{1404}));
}

TEST (CommandOverrides, ModalPanelsKeepTheToolsAndTheBrowserOfAVisibleManager)
{
    // The state meets the ordinary needs of the commands under test: a block is shown, a browser
    // cell is selected and an undo is ready. So 1206 is off because of the modal panel, not for
    // lack of a block. Redo (2543) has nothing to redo and would be off anyway.
    CommandState s = shownBlockState (0, 4);
    s.modal = true;
    s.managerVisible = true;
    s.selectedBrowserCells = 1;
    s.hasUndoClient = true;
    s.canUndo = true;

    struct Case
    {
        int id;
        bool enabled;
    };
    const Case cases[] = {{1206, false}, {2209, true},  {2224, true},  {1301, true}, {1304, true},
                          {1314, true},  {1400, true},  {1404, true},  {2542, true}, {2543, false},
                          {1100, false}, {2605, false}, {1611, false}, {2414, false}};
    for (const auto& c : cases)
        EXPECT_EQ (describe (c.id, s).enabled, c.enabled) << c.id;

    // Without the manager window the browser commands go grey as well.
    s.managerVisible = false;
    // The cell is still selected and the modal flag still set, so the hidden window alone makes
    // the difference to the checks above.
    EXPECT_FALSE (describe (2209, s).enabled);
    EXPECT_FALSE (describe (2200, s).enabled);
}

TEST (CommandRules, ChannelItemsFollowTheChannelCountWithTheCurrentTicked)
{
    auto s = shownBlockState (2, 4);
    // Ids 2408 to 2411 stand for channels A to D, so the id less 2408 is the channel. The state
    // has channel 2 current, which puts the tick on 2410.
    for (int id = 2408; id <= 2411; ++id)
    {
        EXPECT_TRUE (describe (id, s).enabled) << id;
        EXPECT_EQ (describe (id, s).ticked, id == 2410) << id;
        // The "Set to" items for all scenes run in the same order 82 ids higher, for example 2408
        // + 82 = 2490 for channel A.
        EXPECT_TRUE (describe (id + 82, s).enabled) << id + 82; // 2490-2493
    }
    EXPECT_TRUE (describe (1207, s).enabled);
    EXPECT_EQ (describe (2409, s).shortName, "Channel B");

    // With a single channel, A remains selectable and ticked, while B to D and Next Channel (1207)
    // go grey because there is nowhere to move to.
    s = shownBlockState (0, 1);
    EXPECT_TRUE (describe (2408, s).enabled);
    EXPECT_TRUE (describe (2408, s).ticked);
    for (int id : {2409, 2410, 2411, 2491, 2492, 2493, 1207})
        EXPECT_FALSE (describe (id, s).enabled) << id;

    // The effect editor's own channel names are appended when they say more.
    s = shownBlockState (0, 2);
    // The name for B equals the standard text, so it is not appended: the result is "Channel B"
    // and not "Channel B: Channel B". An empty name adds nothing either.
    s.channelNames = {"Clean", "Channel B", "", ""};
    EXPECT_EQ (describe (2408, s).shortName, "Channel A: Clean");
    EXPECT_EQ (describe (2409, s).shortName, "Channel B");

    // Nothing shown: no channel item.
    s.shownBlock = 0;
    // The block state still holds two channels here. The items depend on a block being shown, not
    // just on the channel count.
    EXPECT_FALSE (describe (2408, s).enabled);
    EXPECT_FALSE (describe (2408, s).ticked);
}

// With two channels only A and B exist. A to B (2414) works and A to C (2415) does not. "To All"
// needs just its source: A to All (2419) and B to All (2425) are on, while C to All (2431) is off
// because C itself is missing.
TEST (CommandRules, CopyAndSwapNeedBothChannelsExceptToAll)
{
    const auto s = shownBlockState (0, 2);
    struct Case
    {
        int id;
        bool enabled;
    };
    const Case cases[] = {{2414, true}, {2455, true},  {2415, false}, {2419, true},  {2425, true},
                          {2420, true}, {2431, false}, {2450, true},  {2451, false}, {2467, false}};
    for (const auto& c : cases)
        EXPECT_EQ (describe (c.id, s).enabled, c.enabled) << c.id;

    int source = -1, destination = -1;
    // 2437 is D to All: source 3, and -1 as the destination that means all channels.
    ASSERT_TRUE (CommandInformation::getChannelPair (2437, source, destination));
    EXPECT_EQ (source, 3);
    EXPECT_EQ (destination, -1);
    // Swaps decode through the same call: 2461 is C with B, hence 2 and 1.
    ASSERT_TRUE (CommandInformation::getChannelPair (2461, source, destination));
    EXPECT_EQ (source, 2);
    EXPECT_EQ (destination, 1);
    // 2417 and 2453 lie in the gaps between the id groups, after A to D (2416) and after A with D
    // (2452). They name no pair, so the call returns false.
    EXPECT_FALSE (CommandInformation::getChannelPair (2417, source, destination));
    EXPECT_FALSE (CommandInformation::getChannelPair (2453, source, destination));
}

TEST (CommandRules, SceneItemsShowNamesTickTheCurrentAndGreyItsCopyAndSwap)
{
    CommandState s;
    s.hasDeviceManager = true;
    // Without a valid preset there are no scene names to show, so the item falls back to its
    // general text.
    EXPECT_EQ (describe (1110, s).shortName, "Change Scene");
    EXPECT_EQ (describe (1110, s).description, "Select Scene 2");

    s.presetValid = true;
    s.preset.bytes[8] = 1; // scene index 1: "Scene 2"
    const char name[] = "  Lead  ";
    // Scene names start at byte 48 and take 32 bytes each, so scene index 1 begins at byte 80. The
    // size less one leaves out the terminator.
    std::memcpy (s.preset.bytes.data() + 48 + 32, name, sizeof (name) - 1);
    // The getter keeps the surrounding spaces. The trimming seen in "Scene 2: Lead" below
    // therefore happens in describe. If the name were not read back here, the later checks would
    // mean nothing.
    ASSERT_EQ (s.preset.getSceneName (1), "  Lead  ");

    EXPECT_EQ (describe (1110, s).shortName, "Scene 2: Lead");
    EXPECT_TRUE (describe (1110, s).ticked);
    EXPECT_FALSE (describe (1109, s).ticked);
    // 2481 and 1604 have Scene 2 as their target, which is the current scene, so copying or
    // swapping would change nothing. The same commands for Scene 1 stay enabled, and so does the
    // copy to END.
    EXPECT_FALSE (describe (2481, s).enabled);
    EXPECT_FALSE (describe (1604, s).enabled);
    EXPECT_TRUE (describe (2480, s).enabled);
    EXPECT_TRUE (describe (1603, s).enabled);
    EXPECT_TRUE (describe (2489, s).enabled);
    EXPECT_EQ (describe (2481, s).shortName, "Copy current scene to Scene 2");
}

// A fresh state has no client, so both are off. With a client, each command also needs its own
// flag: canUndo turns on 2542 and leaves 2543 grey.
TEST (CommandRules, UndoAndRedoNeedAFocusedClientThatCanDoThem)
{
    CommandState s;
    EXPECT_FALSE (describe (2542, s).enabled);
    EXPECT_FALSE (describe (2543, s).enabled);
    s.hasUndoClient = true;
    s.canUndo = true;
    EXPECT_TRUE (describe (2542, s).enabled);
    EXPECT_FALSE (describe (2543, s).enabled);
}

TEST (CommandRules, TextsCategoriesAndKeysOfCommandsOutsideTheTables)
{
    CommandState s;
    struct Case
    {
        int id;
        const char* name;
        const char* description;
        const char* category;
    };
    const Case cases[] = {
        {1108, "Rename Preset", "Click to rename preset", ""},
        {1122, "Click to change Preset", "Click to change Preset", "Preset Navigation"},
        {1123, "Next Preset", "Next Preset", "Preset Navigation"},
        {1219, "Previous Page", "Previous Page", "Page Navigation"},
        {2402, "Click to change Scene", "Click to change Scene", "Scene Navigation"},
        {1209, "Delete", "", "Block"},
        {2496, "Full Reset All Channels", "", "Block"},
        {2618, "All", "", "Channel"},
        {2227, "Min Phase", "", "Browser"},
        {2001, "Move", "", ""},
        {1406, "Midi Open", "", ""},
        {2605, "Refresh Preset Names", "", "Preset"},
    };
    // An empty description or category still counts as having texts; 2001, for instance, has a
    // name and nothing else. The default state is enough because these texts don't depend on it.
    for (const auto& c : cases)
    {
        const auto d = describe (c.id, s);
        EXPECT_TRUE (d.hasTexts) << c.id;
        EXPECT_EQ (d.shortName, c.name) << c.id;
        EXPECT_EQ (d.description, c.description) << c.id;
        EXPECT_EQ (d.category, c.category) << c.id;
    }

    // An id outside the vocabulary: no texts, enabled; upper bits are an argument.
    EXPECT_FALSE (describe (1999, s).hasTexts);
    // Unknown ids are reported enabled under this state, so a caller must not take enabled as
    // proof that a command exists.
    EXPECT_TRUE (describe (1999, s).enabled);
    // The id sits in the lower 16 bits. 1611 + (5 << 16) is 329291, and dropping the upper bits
    // gives 1611 again with its usual texts.
    EXPECT_EQ (describe (1611 + (5 << 16), s).shortName, "Bypass All Blocks");
    // The key is optional and must be present before the next line dereferences it.
    ASSERT_TRUE (describe (1404, s).defaultKey.has_value());
    EXPECT_EQ (*describe (1404, s).defaultKey, juce::KeyPress (juce::KeyPress::F8Key));
}

TEST (CommandRules, BrowserSettingsAreTickedOnlyWithTheManagerVisible)
{
    CommandState s;
    // These settings map to menu items by position, counting from one: mode 2 is the second item
    // of its group (2226), format 1 the first (2228) and import format 3 the third (2234).
    s.irProcessingMode = 2;
    s.irOutputFormat = 1;
    s.wavImportFormat = 3;
    EXPECT_FALSE (describe (2226, s).ticked);
    s.managerVisible = true;
    EXPECT_TRUE (describe (2226, s).ticked);
    EXPECT_FALSE (describe (2225, s).ticked);
    EXPECT_TRUE (describe (2228, s).ticked);
    EXPECT_TRUE (describe (2234, s).ticked);
    // Sorting by file date is available while the manager shows, yet it carries no tick in this
    // state.
    EXPECT_TRUE (describe (2230, s).enabled);
    EXPECT_FALSE (describe (2230, s).ticked);
}

//==============================================================================
TEST_F (CommandTargetTest, OutputBlockShownMakesTheChannelItemsFollowTheAmp)
{
    // The list gives the block id in each slot: 66 in slot 0 and the amp, 58, in slot 2. The slot
    // calls below then set the channel and channel count for those positions.
    manager.setPresetState (5, false, {66, 0, 58, 0});
    manager.setSlotBlock (0, 66, 0, 1);
    // The amp is on channel 1 of 3 while block 66 has a single channel. An enabled C and a ticked
    // B can therefore come only from the amp.
    manager.setSlotBlock (2, 58, 1, 3);
    panels.shownBlock = ID_OUTPUT1;

    EXPECT_TRUE (isEnabled (2409));
    EXPECT_TRUE (isTicked (2409));
    EXPECT_TRUE (isEnabled (2410));
    EXPECT_FALSE (isEnabled (2411));
    EXPECT_TRUE (isEnabled (1207));

    // Without the Amp block in the preset the Output block's own (empty) state remains.
    manager.setPresetState (5, false, {66, 0, 0, 0});
    // Even channel A goes grey. A single-channel block would keep it on, so this shows a state
    // with no channels at all.
    EXPECT_FALSE (isEnabled (2408));
    EXPECT_FALSE (isEnabled (1207));
}

// The device keeps the amp's channel in the upper half of its slot's word.
TEST_F (CommandTargetTest, OutputBlockShownFindsTheAmpOnAnyChannel)
{
    // Comparing the whole slot word with 58 would match on channel 0 alone, where the upper half
    // is zero. Running all four channels shows that the lookup ignores that half.
    for (int channel = 0; channel < 4; ++channel)
    {
        SCOPED_TRACE (channel);
        manager.setPresetState (5, false, {66, 0, 58, 0});
        manager.setPolledSlotChannel (2, channel);
        manager.setSlotBlock (0, 66, 0, 1);
        manager.setSlotBlock (2, 58, channel, 4);
        panels.shownBlock = ID_OUTPUT1;

        for (int id = 2408; id <= 2411; ++id)
        {
            EXPECT_TRUE (isEnabled (id)) << id;
            // Exactly one item is ticked in each round: for channel 2 it is 2410, since 2410 -
            // 2408 = 2.
            EXPECT_EQ (isTicked (id), id - 2408 == channel) << id;
        }
    }
}

TEST_F (CommandTargetTest, ShownBlockTakesItsSlotStateAndPasteFollowsTheClipboard)
{
    manager.setPresetState (5, false, {66, 0, 0, 0});
    manager.setSlotBlock (0, 66, 3, 4);
    panels.shownBlock = 66;
    EXPECT_TRUE (isTicked (2411));
    EXPECT_TRUE (isEnabled (1206));
    EXPECT_FALSE (isEnabled (1202)); // empty block clipboard

    // A nonzero effect type is enough for the clipboard to count as filled.
    manager.blockClipboard.effectType = 9;
    panels.gridSelected = true;
    // The grid selection decides what Delete acts on, even though block 66 is still shown. Slot 1
    // holds 0, so there is nothing to delete, but an empty slot can still take a paste.
    panels.gridSlot = 1;
    EXPECT_TRUE (isEnabled (1202));
    EXPECT_TRUE (isEnabled (1203) == false); // the selected FX slot is empty
    panels.gridSlot = -2;                    // Output
    EXPECT_TRUE (isEnabled (1203));
}

TEST_F (CommandTargetTest, InfoCarriesTextsKeyAndFlags)
{
    auto info = infoOf (1118);
    EXPECT_EQ (info.shortName, "Save Preset");
    EXPECT_EQ (info.categoryName, "Preset");
    // The next line reads the first key, so a missing one must stop the test here.
    ASSERT_EQ (info.defaultKeypresses.size(), 1);
    EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress ('S', juce::ModifierKeys::commandModifier, 0));

    // The Undo item follows the focused client's undo manager.
    juce::UndoManager undo;
    // The panels keep a plain pointer to this local manager. It has no history yet, so Undo starts
    // out grey.
    panels.undo = &undo;
    EXPECT_FALSE (isEnabled (2542));
    struct Step final : juce::UndoableAction
    {
        // The manager records an action only if perform returns true; otherwise there would be
        // nothing to undo.
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    // The undo manager takes ownership of the action, so nothing here deletes it. Redo stays off
    // because nothing has been undone.
    undo.perform (new Step());
    EXPECT_TRUE (isEnabled (2542));
    EXPECT_FALSE (isEnabled (2543));
    // The fixture outlives the local manager, so the pointer is cleared before the manager goes
    // away.
    panels.undo = nullptr;
    EXPECT_FALSE (isEnabled (2542));
}

TEST_F (CommandTargetTest, SnapshotClearNeedsAnEntry)
{
    EXPECT_FALSE (isEnabled (1901));
    snapshots.insertFirst ("one", "/tmp/one.syx");
    EXPECT_TRUE (isEnabled (1901));
}

TEST_F (CommandTargetTest, CommandsAwaitingTheirReceiversShowGreyed)
{
    // With this flag off, a command can also be grey for want of a receiver. The ids expected to
    // be enabled below must pass without its help.
    target.allReceivers = false;
    panels.shownBlock = 66;
    manager.setPresetState (5, false, {66, 0, 0, 0});
    manager.setSlotBlock (0, 66, 0, 2);

    // The manager's browser commands have theirs: enabled while the manager shows.
    panels.managerVisible = true;
    panels.selectedCells = 1;
    for (int id : {2200, 2201, 2216, 2224, 2230, 2231})
        EXPECT_TRUE (isEnabled (id)) << id;
    // Back to a hidden manager without a selection, so the checks that follow don't lean on the
    // browser state.
    panels.managerVisible = false;
    panels.selectedCells = 0;
    for (int id : {1206, 2408}) // the grid and the editor's block commands
        EXPECT_TRUE (isEnabled (id)) << id;
    for (int id : {1100, 1105, 1108, 1218, 1300, 1301, 1404, 1405, 1611, 2403, 2405, 2407, 2602, 2605, 2607})
        EXPECT_TRUE (isEnabled (id)) << id;
    EXPECT_FALSE (isEnabled (2618)); // built, but the Amp block is not shown
    // Nothing but the shown block changes here, and the slots still contain no amp. The amp-only
    // and cab-only items thus depend on which block is shown.
    panels.shownBlock = ID_DISTORT1;
    EXPECT_TRUE (isEnabled (2618));
    EXPECT_TRUE (isEnabled (2666));
    EXPECT_TRUE (isEnabled (2617));
    EXPECT_TRUE (isEnabled (2611)); // the soft reset of the shown amp
    // Channel item 2408 in the last loop follows the shown block's slot state, and 66 is the block
    // that has one here.
    panels.shownBlock = 66;

    target.allReceivers = true;
    for (int id : {1301, 1206, 2408, 2407, 2403})
        EXPECT_TRUE (isEnabled (id)) << id;
}

TEST_F (CommandTargetTest, TooltipListsEveryAssignedKey)
{
    // Registration comes first because resetting the key mappings builds them from the commands
    // registered so far. The second key is added after the reset, which would otherwise remove it.
    commandManager.registerAllCommandsForTarget (&target);
    auto* keys = commandManager.getKeyMappings();
    keys->resetToDefaultMappings();
    const juce::KeyPress second ('S', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    keys->addKeyPress (1118, second);

    juce::String tip;
    target.getCommandTooltip (1118, tip);
    const juce::KeyPress first ('S', juce::ModifierKeys::commandModifier, 0);
    // 1118 has no description, so the tip opens with the short name. The keys follow in the order
    // they were assigned. Their text comes from JUCE because the modifier names differ between
    // platforms.
    EXPECT_EQ (tip, "Save Preset [" + first.getTextDescription() + "] [" + second.getTextDescription() + "]");

    target.getCommandTooltip (1301, tip); // the description, when there is one
    EXPECT_EQ (tip, "Show Tuner [" + juce::KeyPress ('T', juce::ModifierKeys::commandModifier, 0).getTextDescription() +
                        "]");

    // Without a key the tip has no brackets and no trailing space. The same string is reused, so
    // the call must replace its old content.
    target.getCommandTooltip (1611, tip);
    EXPECT_EQ (tip, "Bypass All Blocks");
}
