/*
 * Works out how a command appears in menus and on buttons: its texts, default key, enabled state
 * and tick. describe() first applies the command's own rule to the given state, then lets
 * program-wide conditions such as closed ports or a modal panel replace the enabled flag; texts
 * and tick stay as the rule left them. The channel-pair functions decode ids that pack a source
 * and a destination channel into one number, and the rules use them to decide which pairs to
 * offer. Nothing is remembered between calls, so a caller has to ask again whenever the state
 * changes.
 */
#include "app/CommandInformation.h"

#include "app/CommandTables.h"
#include "model/BlockCatalogue.h"

namespace CommandInformation
{
namespace
{
using CommandTables::Table;

bool in (int id, int first, int last) noexcept { return id >= first && id <= last; }

bool isOneOf (int id, std::initializer_list<int> ids) noexcept
{
    for (auto i : ids)
        if (i == id)
            return true;
    return false;
}

bool isSpecialBlock (int blockId) noexcept
{
    return blockId == idControl || blockId == idInput1 || blockId == idOutput1;
}

// Gives 0 for an id of 0 or below; the test also keeps a negative id from turning into a large
// unsigned one in the cast.
juce::int32 effectTypeOf (const BlockState& block)
{
    const auto id = block.getBlockId();
    return id > 0 ? effectTypeForBlock (static_cast<juce::uint16> (id)) : 0;
}

// hasTexts is set only when the table knows the id, so a failed lookup leaves the flag as it was.
void fromTable (CommandDescription& d, Table table, int id)
{
    if (getMenuItemTexts (CommandTables::get (table), id, d.shortName, d.description, d.category))
        d.hasTexts = true;
}

// Arguments left out clear the description and category; they do not keep earlier values.
void setTexts (CommandDescription& d, const juce::String& name, const juce::String& description = {},
               const juce::String& category = {})
{
    d.hasTexts = true;
    d.shortName = name;
    d.description = description;
    d.category = category;
}

/** The browser commands that keep their state while the manager window shows a modal panel. */
bool isBrowserCommand (int id) noexcept
{
    return in (id, 2200, 2211) || id == 2215 || id == 2216 || id == 2221 || id == 2222 || in (id, 2224, 2234);
}

/** Texts, enabled and ticked state by the command's own rule. */
void applyRule (int id, const CommandState& s, CommandDescription& d)
{
    const bool shown = s.shownBlock != 0;
    const auto blockType = effectTypeOf (s.block);
    const int channels = s.block.getChannelCount();
    const int currentScene = s.preset.getScene();
    // While idOutput1 is shown, the amp block, if there is one, supplies the channel count and
    // current channel for 1207 and 2408 to 2411.
    const auto& channelBlock =
        s.shownBlock == idOutput1 && s.ampBlockForOutput.has_value() ? *s.ampBlockForOutput : s.block;

    // The first matching branch wins, so a narrow id test must stand before a wider one that also
    // covers it. A branch that does not set enabled or ticked leaves the description's defaults,
    // and so does an id that matches nothing.
    if (in (id, 1000, 1004) || id == 1100 || id == 1102 || id == 1105 || in (id, 1117, 1119) || id == 2605)
    {
        fromTable (d, Table::preset, id);
    }
    else if (id == 1108)
    {
        setTexts (d, "Rename Preset", "Click to rename preset");
    }
    else if (in (id, 1109, 1112))
    {
        // Scenes count from 0 here and from 1 in the texts: 1110 is scene 1, reads "Select Scene
        // 2" and is ticked when getScene() returns 1.
        const int scene = id - 1109;
        setTexts (d, "Change Scene", "Select Scene " + juce::String (scene + 1));
        if (s.presetValid)
            d.shortName = "Scene " + juce::String (scene + 1) + ": " + s.preset.getSceneName (scene).trim();
        d.ticked = currentScene == scene;
    }
    else if (id == 1122)
    {
        setTexts (d, "Click to change Preset", "Click to change Preset", "Preset Navigation");
    }
    else if (id == 1123 || id == 1124)
    {
        const juce::String name = id == 1123 ? "Next Preset" : "Previous Preset";
        setTexts (d, name, name, "Preset Navigation");
    }
    else if (id == 1218 || id == 1219)
    {
        const juce::String name = id == 1218 ? "Next Page" : "Previous Page";
        setTexts (d, name, name, "Page Navigation");
    }
    else if (id == 2401)
    {
        setTexts (d, "Rename Scene", "Click to rename scene");
    }
    else if (id == 2402)
    {
        setTexts (d, "Click to change Scene", "Click to change Scene", "Scene Navigation");
    }
    else if (id == 1200)
    {
        fromTable (d, Table::block, id);
        d.enabled = shown && !isSpecialBlock (s.shownBlock);
    }
    else if (id == 1201)
    {
        fromTable (d, Table::block, id);
        d.enabled = shown && s.shownBlock != idInput1 && s.shownBlock != idOutput1;
    }
    else if (id == 1202)
    {
        fromTable (d, Table::block, id);
        // Clipboard type 0 disables the command, type 2 needs a block of effect type 2 or
        // idControl as its target, and other types need only the grid to be selected.
        const auto t = s.blockClipboardType;
        if (!s.hasDeviceManager || t == 0)
            d.enabled = false;
        else if (t == 2)
            d.enabled = blockType == 2 || s.shownBlock == idControl;
        else
            d.enabled = s.gridSelected;
    }
    else if (id == 1203 || id == 1209)
    {
        // 1209 shares the texts of 1203.
        fromTable (d, Table::block, 1203);
        // The sign test comes first so that the preset is not asked about a negative slot.
        const bool slotHoldsBlock = s.gridSlot >= 0 && s.preset.getBlockId (s.gridSlot) != 0;
        // An empty slot disables the command only when the grid is selected and the slot is valid:
        // slot 5 holding block 0 disables it, while slot -1 leaves the decision to the
        // special-block test.
        d.enabled = !isSpecialBlock (s.shownBlock) && (!s.gridSelected || s.gridSlot < 0 || slotHoldsBlock);
    }
    else if (id == 1206 || id == 1214 || id == 1215)
    {
        fromTable (d, Table::block, id);
        d.enabled = shown && s.shownBlock != idInput1 && s.shownBlock != idOutput1 &&
                    supportsSceneBypass (static_cast<juce::uint16> (s.shownBlock), s.modelId);
    }
    else if (id == 1207)
    {
        fromTable (d, Table::block, id);
        d.enabled = shown && channelBlock.getChannelCount() >= 2;
    }
    else if (id == 1208 || id == 2496)
    {
        fromTable (d, id == 1208 ? Table::block : Table::blockChannelPopup, id);
        d.enabled = shown;
    }
    else if (in (id, 2490, 2493))
    {
        fromTable (d, Table::block, id);
        // 2490 needs one channel and 2493 needs four. This counts the channels of s.block, even
        // while idOutput1 is shown.
        d.enabled = shown && channels > id - 2490;
    }
    else if (in (id, 2408, 2411))
    {
        const int channel = id - 2408;
        const auto letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + channel));
        setTexts (d, "Channel " + letter);
        // The name is left out when it equals the label, which avoids "Channel B: Channel B".
        const auto name = s.channelNames[channel];
        if (name.isNotEmpty() && name != d.shortName)
            d.shortName << ": " << name;
        d.enabled = shown && channelBlock.getChannelCount() > channel;
        // Tied to enabled so that a channel the block does not have is not ticked.
        d.ticked = d.enabled && channelBlock.getChannel() == channel;
    }
    else if (in (id, 2414, 2467))
    {
        fromTable (d, Table::blockChannelPopup, id);
        // The range has gaps, such as 2438 to 2449, which decode to no pair and are therefore
        // disabled.
        d.enabled = shown && channelPairAvailable (id, s.block);
    }
    else if (id == 2509)
    {
        fromTable (d, Table::blockChannelPopup, id);
    }
    else if (id == 2510)
    {
        fromTable (d, Table::blockChannelPopup, id);
        // Type 10 is accepted here only when a cab was copied with it; without one, 2688 takes
        // over. Types other than 2 and 10 must equal the effect type of the block.
        const auto t = s.channelClipboardType;
        if (!s.hasDeviceManager || t == 0)
            d.enabled = false;
        else if (t == 2)
            d.enabled = blockType == 2 || s.shownBlock == idControl;
        else if (t == 10)
            d.enabled = s.channelClipboardHasCab;
        else
            d.enabled = blockType == t;
    }
    else if (id == 2542 || id == 2543)
    {
        fromTable (d, Table::block, id);
        d.enabled = s.hasUndoClient && (id == 2542 ? s.canUndo : s.canRedo);
    }
    else if (id == 2600 || id == 2601)
    {
        fromTable (d, Table::block, id);
        d.enabled = s.gridSelected && in (s.gridSlot, 1, 3) && s.presetValid && s.preset.getBlockId (s.gridSlot) != 0;
        // A missing value counts as routing 0 and ticks 2600; a routing of 2 would tick neither
        // command.
        const int routing = s.presetValid ? s.routingValue.value_or (-1) : -1; // -1: no value
        d.ticked = id == 2600 ? (routing == -1 || routing == 0) : routing == 1;
    }
    else if (id == 2606)
    {
        setTexts (d, "Expert Edit");
        d.enabled = s.shownBlock == idInput1 || s.shownBlock == idOutput1 || (s.gridSelected && shown);
    }
    else if (id == 2607)
    {
        setTexts (d, "Expert Edit");
    }
    else if (id == 2603)
    {
        setTexts (d, "Routing Options");
    }
    else if (id == 2691)
    {
        setTexts (d, "Search Presets");
    }
    else if (id == 2000 || id == 2002 || id == 2004 || id == 2608)
    {
        setTexts (d, id == 2004 ? "Select Effect" : id == 2608 ? "Show Quick Build" : "Insert");
        d.enabled = s.gridSelected;
    }
    else if (id == 2001)
    {
        setTexts (d, "Move");
    }
    else if (id == 2003)
    {
        setTexts (d, "Load Snapshot");
    }
    else if (id == 1406 || id == 1407)
    {
        setTexts (d, "Midi Open");
    }
    else if (id == 1408)
    {
        setTexts (d, "Tooltip Status");
    }
    else if (id == 1500)
    {
        setTexts (d, "Move focus to Grid");
    }
    else if (in (id, 1300, 1304) || id == 1312 || id == 1314 || id == 1316 || in (id, 2403, 2405) || id == 2407 ||
             id == 2515 || id == 2602 || id == 2604)
    {
        fromTable (d, Table::tools, id);
    }
    else if (in (id, 1400, 1402) || id == 1404 || id == 1405)
    {
        fromTable (d, Table::settings, id);
        d.ticked = id == 1404 && s.paused;
    }
    else if (in (id, 2300, 2303) || id == 2548 || id == 2549)
    {
        fromTable (d, Table::help, id);
    }
    else if (in (id, 1603, 1606) || in (id, 2480, 2483))
    {
        fromTable (d, Table::scenePopup, id);
        // Both ranges cover scenes 0 to 3, and the current scene's own entry is disabled: in scene
        // 2 these are 1605 and 2482.
        d.enabled = currentScene != (id >= 2480 ? id - 2480 : id - 1603);
    }
    else if (id == 2488 || id == 1611)
    {
        fromTable (d, Table::scenePopup, id);
    }
    else if (id == 2489)
    {
        fromTable (d, Table::scenePopup, id);
        d.enabled = currentScene != 7;
    }
    else if (in (id, 1700, 1705))
    {
        fromTable (d, Table::blockLibraryPopup, id);
        // A special block enables 1700 even without an effect editor. 1701 accepts a read-only
        // entry, unlike 1702 and 1703, and 1704 and 1705 keep the default.
        if (id == 1700)
            d.enabled = isSpecialBlock (s.shownBlock) || (s.hasEffectEditor && !s.libraryEntryReadOnly);
        else if (id == 1701)
            d.enabled = s.hasEffectEditor && s.hasLibrarySelection;
        else if (id == 1702 || id == 1703)
            d.enabled = s.hasEffectEditor && s.hasLibrarySelection && !s.libraryEntryReadOnly;
    }
    else if (id == 1900 || id == 1901)
    {
        fromTable (d, Table::snapshotPopup, id);
        d.enabled = id == 1900 || s.snapshotCount > 0;
    }
    else if (in (id, 2225, 2234) && !in (id, 2230, 2231))
    {
        // Must stay ahead of the browser branch, which also covers these ids; 2230 and 2231 are
        // excluded here and fall through to it.
        fromTable (d, Table::cabBrowserPopup, id);
        d.enabled = s.managerVisible;
        const int setting = id <= 2227 ? s.irProcessingMode : id <= 2229 ? s.irOutputFormat : s.wavImportFormat;
        // Each of the three groups numbers its choices from 1. For example, 2229 gives 2229 - 2227
        // = 2, so it is ticked when irOutputFormat is 2, and 2232 gives 1 for wavImportFormat.
        const int value = id <= 2227 ? id - 2224 : id <= 2229 ? id - 2227 : id - 2231;
        d.ticked = s.managerVisible && setting == value;
    }
    else if (isBrowserCommand (id))
    {
        fromTable (d, Table::browserPopup, id);
        d.enabled = s.managerVisible;
        if (in (id, 2207, 2209) || id == 2215)
            d.enabled = s.managerVisible && s.selectedBrowserCells >= 1;
        else if (id == 2224)
            d.enabled = s.managerVisible && s.selectedBrowserCells == 1;
        d.ticked = id == 2211 && s.onlyFavourites;
    }
    else if (in (id, 2609, 2690))
    {
        fromTable (d, Table::ampAndCabPopup, id);
        // 2688 wants clipboard type 10 and 2690 type 11, both with a target of type 10 and no cab
        // copied. 2687 and 2689 keep the default.
        if (id == 2688 || id == 2690)
            d.enabled = s.hasDeviceManager && s.channelClipboardType == (id == 2688 ? 10 : 11) && blockType == 10 &&
                        !s.channelClipboardHasCab;
        else if (id <= 2686)
            d.enabled = s.shownBlock == idDistort1;
    }
}

// While the ports are closed this list alone decides, and the result of the command's own rule is
// discarded.
bool isEnabledWithPortsClosed (int id)
{
    return isOneOf (id, {1316, 1400, 1401, 1402, 1900, 2300, 2301, 2302, 2303, 2548, 2549});
}

bool isEnabledWithModalPanel (int id) { return in (id, 1301, 1304) || id == 1314 || in (id, 1400, 1402) || id == 1404; }
} // namespace

// Returns false for ids that name no pair and then leaves both outputs untouched. A destination of
// -1 means that no single channel is named.
bool getChannelPair (int commandId, int& source, int& destination)
{
    // Skips the source itself: from channel 1, k values 0, 1 and 2 give channels 0, 2 and 3.
    const auto otherChannel = [] (int from, int k) { return k < from ? k : k + 1; };

    if (in (commandId, 2414, 2437))
    {
        // Six ids per source, of which k 3 and 4 are unused. 2421 has offset 7, so source 1 and k
        // 1, which gives destination 2; 2425 has k 5 and gives -1.
        const int offset = commandId - 2414;
        const int k = offset % 6;
        if (k != 5 && k > 2)
            return false;
        source = offset / 6;
        destination = k == 5 ? -1 : otherChannel (source, k);
        return true;
    }
    if (in (commandId, 2450, 2467))
    {
        // Five ids per source, with k 3 and 4 unused and no -1 entry: 2466 has offset 16, so
        // source 3 and destination 1.
        const int offset = commandId - 2450;
        const int k = offset % 5;
        if (k > 2)
            return false;
        source = offset / 5;
        destination = otherChannel (source, k);
        return true;
    }
    return false;
}

bool channelPairAvailable (int commandId, const BlockState& block)
{
    int source = 0, destination = 0;
    if (!getChannelPair (commandId, source, destination))
        return false;

    const int channels = block.getChannelCount();
    // Channels are indexed from 0, hence the + 1. With two channels, 2420 (1 to 0) is available
    // but 2421 (1 to 2) is not; a destination of -1 needs only the source.
    return channels >= source + 1 && (destination < 0 || channels >= destination + 1);
}

CommandDescription describe (int commandId, const CommandState& state)
{
    // Only the low 16 bits identify the command, so 0x10578 is treated as 1400.
    const int id = commandId & 0xFFFF;
    CommandDescription d;

    juce::KeyPress key;
    if (findDefaultKeyPress (CommandTables::getCommandKeyTable(), id, key))
        d.defaultKey = key;

    // Has to run before the overrides, because the modal case still reads the enabled flag it
    // sets.
    applyRule (id, state, d);

    // The order is the priority, and only the first condition that holds applies: when locked and
    // modal at once, just 1404 is enabled.
    if (state.commandsLocked)
        d.enabled = id == 1404;
    else if (!state.portsOpen)
        d.enabled = isEnabledWithPortsClosed (id);
    else if (state.paused)
        d.enabled = id == 1401 || id == 1402 || id == 1404;
    else if (state.modal)
    {
        // Listed commands are switched on whatever their rule said. 2542 and 2543 keep their
        // rule's result, as the browser commands do, and the rest are disabled.
        if (isEnabledWithModalPanel (id))
            d.enabled = true;
        else if (isBrowserCommand (id))
            d.enabled = d.enabled && state.managerVisible;
        else if (id != 2542 && id != 2543)
            d.enabled = false;
    }

    return d;
}
} // namespace CommandInformation
