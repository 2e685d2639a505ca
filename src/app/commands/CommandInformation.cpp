/*
 * Works out how a command appears in menus and buttons: its texts, default key, and enabled and
 * ticked state. The result depends only on the command id, the CommandState passed in and the
 * static tables, so nothing is remembered between requests. An id first gets its own rule, chosen
 * by a long chain of id tests in which the first match wins; the state of the whole editor (lock,
 * closed ports, pause, modal panel) is then laid over the enabled flag. Copy and swap commands
 * have their channels decoded from the layout of their ids.
 */
#include "CommandInformation.h"

#include "CommandTables.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"

namespace CommandInformation
{
namespace
{
using CommandTables::Table;

// Both ends are included. The callers rely on related command ids being consecutive, so
// renumbering an id can move it into another rule.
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
    return blockId == ID_CONTROL || blockId == ID_INPUT1 || blockId == ID_OUTPUT1;
}

// An empty block has id 0 and gives EffectType::none; the test also keeps a negative id from
// wrapping to a large value in the unsigned cast.
juce::int32 effectTypeOf (const BlockState& block)
{
    const auto id = block.getBlockId();
    return id > 0 ? effectTypeForBlock (static_cast<juce::uint16> (id)) : EffectType::none;
}

// When the table has no entry for the id, hasTexts stays false, which tells the caller that no
// texts were found.
void fromTable (CommandDescription& d, Table table, int id)
{
    if (getMenuItemTexts (CommandTables::get (table), id, d.shortName, d.description, d.category))
        d.hasTexts = true;
}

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
    // The last range runs up to wavImportBoth, so converter settings within it count as browser
    // commands under a modal panel, although applyRule handles them in an earlier branch of their
    // own.
    return in (id, CommandIds::browserShowHide, CommandIds::browserShowOnlyFavorites) ||
           id == CommandIds::browserClearSelected || id == CommandIds::browserClearAll ||
           id == CommandIds::browserSortAlphabetically || id == CommandIds::browserSortOrderAdded ||
           in (id, CommandIds::browserShowInFolder, CommandIds::wavImportBoth);
}

/** Texts, enabled and ticked state by the command's own rule. */
void applyRule (int id, const CommandState& s, CommandDescription& d)
{
    const bool shown = s.shownBlock != 0;
    const auto blockType = effectTypeOf (s.block);
    const int channels = s.block.getChannelCount();
    const int currentScene = s.preset.getScene();
    // With the Output block shown, channel selection and Next Channel follow the Amp block's state
    // if there is one. The copy, swap and "all scenes" channel items keep using s.block.
    const auto& channelBlock =
        s.shownBlock == ID_OUTPUT1 && s.ampBlockForOutput.has_value() ? *s.ampBlockForOutput : s.block;

    // A branch that sets no enabled flag leaves the command enabled, as these preset commands are;
    // only the editor-wide states in describe can then disable it.
    if (in (id, CommandIds::saveSnapshot, CommandIds::saveAsTemplate) || id == CommandIds::clearPreset ||
        id == CommandIds::saveAllBlocksToLibrary || id == CommandIds::revertPreset ||
        in (id, CommandIds::displayPresetList, CommandIds::savePresetCopy) || id == CommandIds::refreshPresetNames)
    {
        fromTable (d, Table::preset, id);
    }
    else if (id == CommandIds::renamePreset)
    {
        setTexts (d, "Rename Preset", "Click to rename preset");
    }
    else if (in (id, CommandIds::selectScene1, CommandIds::selectScene4))
    {
        const int scene = id - CommandIds::selectScene1;
        setTexts (d, "Change Scene", "Select Scene " + juce::String (scene + 1));
        // The scene name is read only from a valid preset; the second scene, named "Lead", then
        // shows as "Scene 2: Lead" in place of "Change Scene".
        if (s.presetValid)
            d.shortName = "Scene " + juce::String (scene + 1) + ": " + s.preset.getSceneName (scene).trim();
        d.ticked = currentScene == scene;
    }
    else if (id == CommandIds::changePreset)
    {
        setTexts (d, "Click to change Preset", "Click to change Preset", "Preset Navigation");
    }
    else if (id == CommandIds::nextPreset || id == CommandIds::previousPreset)
    {
        const juce::String name = id == CommandIds::nextPreset ? "Next Preset" : "Previous Preset";
        setTexts (d, name, name, "Preset Navigation");
    }
    else if (id == CommandIds::nextPage || id == CommandIds::previousPage)
    {
        const juce::String name = id == CommandIds::nextPage ? "Next Page" : "Previous Page";
        setTexts (d, name, name, "Page Navigation");
    }
    else if (id == CommandIds::renameScene)
    {
        setTexts (d, "Rename Scene", "Click to rename scene");
    }
    else if (id == CommandIds::changeScene)
    {
        setTexts (d, "Click to change Scene", "Click to change Scene", "Scene Navigation");
    }
    else if (id == CommandIds::cutBlock)
    {
        fromTable (d, Table::block, id);
        // Cutting also removes the block, so the Control block is excluded here along with Input
        // and Output; copying, below, still allows Control.
        d.enabled = shown && !isSpecialBlock (s.shownBlock);
    }
    else if (id == CommandIds::copyBlock)
    {
        fromTable (d, Table::block, id);
        d.enabled = shown && s.shownBlock != ID_INPUT1 && s.shownBlock != ID_OUTPUT1;
    }
    else if (id == CommandIds::pasteBlock)
    {
        fromTable (d, Table::block, id);
        const auto t = s.blockClipboardType;
        // Controllers can be pasted only onto controllers, whereas any other block type needs just
        // a selected grid cell to go into.
        if (!s.hasDeviceManager || t == EffectType::none)
            d.enabled = false;
        else if (t == EffectType::controllers)
            d.enabled = blockType == EffectType::controllers || s.shownBlock == ID_CONTROL;
        else
            d.enabled = s.gridSelected;
    }
    else if (id == CommandIds::deleteBlock || id == CommandIds::deleteBlockByKey)
    {
        // The keyboard variant borrows the menu command's table entry, so both show the same
        // texts.
        fromTable (d, Table::block, CommandIds::deleteBlock);
        const bool slotHoldsBlock = s.gridSlot >= 0 && s.preset.getBlockId (s.gridSlot) != 0;
        // The slot's content matters only when an FX slot is selected: slot 2 selected but empty
        // disables the command, while with no selection or a negative slot only the special-block
        // test decides.
        d.enabled = !isSpecialBlock (s.shownBlock) && (!s.gridSelected || s.gridSlot < 0 || slotHoldsBlock);
    }
    else if (id == CommandIds::bypassEngage || id == CommandIds::bypassAllScenes || id == CommandIds::engageAllScenes)
    {
        fromTable (d, Table::block, id);
        // Beyond the block tests, the device model has a say: the same block may support scene
        // bypass on one model and not on another.
        d.enabled = shown && s.shownBlock != ID_INPUT1 && s.shownBlock != ID_OUTPUT1 &&
                    supportsSceneBypass (static_cast<juce::uint16> (s.shownBlock), s.modelId);
    }
    else if (id == CommandIds::nextChannel)
    {
        fromTable (d, Table::block, id);
        d.enabled = shown && channelBlock.getChannelCount() >= 2;
    }
    else if (id == CommandIds::fullResetCurrentChannel || id == CommandIds::fullResetAllChannels)
    {
        fromTable (d, id == CommandIds::fullResetCurrentChannel ? Table::block : Table::blockChannelPopup, id);
        d.enabled = shown;
    }
    else if (in (id, CommandIds::setChannelAllScenesA, CommandIds::setChannelAllScenesD))
    {
        fromTable (d, Table::block, id);
        // The id's distance from the A command is the channel index, and the block needs more
        // channels than that: D has index 3 and so needs four channels.
        d.enabled = shown && channels > id - CommandIds::setChannelAllScenesA;
    }
    else if (in (id, CommandIds::selectChannelA, CommandIds::selectChannelD))
    {
        const int channel = id - CommandIds::selectChannelA;
        const auto letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + channel));
        setTexts (d, "Channel " + letter);
        // JUCE's StringArray returns an empty string for an index out of range, so a short or
        // empty name list simply leaves the plain "Channel A" text.
        const auto name = s.channelNames[channel];
        // A name equal to the default text is not appended, which avoids "Channel A: Channel A".
        if (name.isNotEmpty() && name != d.shortName)
            d.shortName << ": " << name;
        d.enabled = shown && channelBlock.getChannelCount() > channel;
        // Uses the enabled flag set just above, so a channel the block lacks is never ticked.
        d.ticked = d.enabled && channelBlock.getChannel() == channel;
    }
    else if (in (id, CommandIds::copyChannelAToB, CommandIds::swapChannelDWithC))
    {
        fromTable (d, Table::blockChannelPopup, id);
        // The range also spans ids that stand for no copy or swap; channelPairAvailable returns
        // false for those, which leaves them disabled.
        d.enabled = shown && channelPairAvailable (id, s.block);
    }
    else if (id == CommandIds::copyChannelToClipboard)
    {
        fromTable (d, Table::blockChannelPopup, id);
    }
    else if (id == CommandIds::pasteClipboardToChannel)
    {
        fromTable (d, Table::blockChannelPopup, id);
        const auto t = s.channelClipboardType;
        // An amp channel is accepted here only when the clipboard also holds a cabinet. Without
        // one, the separate amp paste command further down takes it. Other types must match the
        // type of the shown block.
        if (!s.hasDeviceManager || t == EffectType::none)
            d.enabled = false;
        else if (t == EffectType::controllers)
            d.enabled = blockType == EffectType::controllers || s.shownBlock == ID_CONTROL;
        else if (t == EffectType::amp)
            d.enabled = s.channelClipboardHasCab;
        else
            d.enabled = blockType == t;
    }
    else if (id == CommandIds::undo || id == CommandIds::redo)
    {
        fromTable (d, Table::block, id);
        d.enabled = s.hasUndoClient && (id == CommandIds::undo ? s.canUndo : s.canRedo);
    }
    else if (id == CommandIds::routingSeries || id == CommandIds::routingParallel)
    {
        fromTable (d, Table::block, id);
        // Slot 0 is left out: only slots 1 to 3 can be set in series or parallel, and only while
        // they hold a block.
        d.enabled = s.gridSelected && in (s.gridSlot, 1, 3) && s.presetValid && s.preset.getBlockId (s.gridSlot) != 0;
        const int routing = s.presetValid ? s.routingValue.value_or (-1) : -1; // -1: no value
        // An unknown value counts as series, so one of the two items is ticked before the value
        // has arrived; a value other than -1, 0 and 1 ticks neither.
        d.ticked = id == CommandIds::routingSeries ? (routing == -1 || routing == 0) : routing == 1;
    }
    else if (id == CommandIds::expertViewOn)
    {
        setTexts (d, "Expert Edit");
        d.enabled = s.shownBlock == ID_INPUT1 || s.shownBlock == ID_OUTPUT1 || (s.gridSelected && shown);
    }
    else if (id == CommandIds::expertViewOff)
    {
        setTexts (d, "Expert Edit");
    }
    else if (id == CommandIds::routingOptions)
    {
        setTexts (d, "Routing Options");
    }
    else if (id == CommandIds::searchPresets)
    {
        setTexts (d, "Search Presets");
    }
    else if (id == CommandIds::insertBlock || id == CommandIds::libraryInsert || id == CommandIds::editBlock ||
             id == CommandIds::showQuickBuild)
    {
        setTexts (d, id == CommandIds::editBlock        ? "Select Effect"
                     : id == CommandIds::showQuickBuild ? "Show Quick Build"
                                                        : "Insert");
        d.enabled = s.gridSelected;
    }
    else if (id == CommandIds::moveBlock)
    {
        setTexts (d, "Move");
    }
    else if (id == CommandIds::loadSnapshot)
    {
        setTexts (d, "Load Snapshot");
    }
    else if (id == CommandIds::reopenMidiInput || id == CommandIds::reopenMidiOutput)
    {
        setTexts (d, "Midi Open");
    }
    else if (id == CommandIds::applyTooltipSetting)
    {
        setTexts (d, "Tooltip Status");
    }
    else if (id == CommandIds::focusGrid)
    {
        setTexts (d, "Move focus to Grid");
    }
    else if (in (id, CommandIds::corvaneBot, CommandIds::exportPresetList) || id == CommandIds::showAvailableDevices ||
             id == CommandIds::vekChange || id == CommandIds::exportPresetAndScenesList ||
             id == CommandIds::sysExFileInformation ||
             in (id, CommandIds::showSetup, CommandIds::showQuickBuildPalette) || id == CommandIds::manageScenes ||
             id == CommandIds::presetLeveling || id == CommandIds::showMixRouting || id == CommandIds::showSceneMidi)
    {
        fromTable (d, Table::tools, id);
    }
    else if (in (id, CommandIds::showPreferences, CommandIds::normalSize) || id == CommandIds::pauseCommunications ||
             id == CommandIds::refreshAfterNewFirmware)
    {
        fromTable (d, Table::settings, id);
        d.ticked = id == CommandIds::pauseCommunications && s.paused;
    }
    else if (in (id, CommandIds::checkEditorUpdates, CommandIds::checkFirmwareUpdates) ||
             id == CommandIds::viewBlockLibraryLog || id == CommandIds::viewPresetTranslationLog)
    {
        fromTable (d, Table::help, id);
    }
    else if (in (id, CommandIds::swapSceneWith1, CommandIds::swapSceneWith4) ||
             in (id, CommandIds::copySceneTo1, CommandIds::copySceneTo4))
    {
        fromTable (d, Table::scenePopup, id);
        // A scene cannot be copied to or swapped with itself: with scene index 1 current, the item
        // one above copySceneTo1 is disabled. Telling the two groups apart this way needs the copy
        // ids to lie above the swap ids.
        d.enabled = currentScene !=
                    (id >= CommandIds::copySceneTo1 ? id - CommandIds::copySceneTo1 : id - CommandIds::swapSceneWith1);
    }
    else if (id == CommandIds::copySceneToAll || id == CommandIds::bypassAllBlocks)
    {
        fromTable (d, Table::scenePopup, id);
    }
    else if (id == CommandIds::copySceneToEnd)
    {
        fromTable (d, Table::scenePopup, id);
        d.enabled = currentScene != 7;
    }
    else if (in (id, CommandIds::librarySave, CommandIds::libraryRefresh))
    {
        fromTable (d, Table::blockLibraryPopup, id);
        // Input, Output and Control can be saved without an effect editor. Library commands not
        // named in this chain, such as refresh, stay enabled.
        if (id == CommandIds::librarySave)
            d.enabled = isSpecialBlock (s.shownBlock) || (s.hasEffectEditor && !s.libraryEntryReadOnly);
        else if (id == CommandIds::librarySaveAs)
            d.enabled = s.hasEffectEditor && s.hasLibrarySelection;
        else if (id == CommandIds::libraryRename || id == CommandIds::libraryDelete)
            d.enabled = s.hasEffectEditor && s.hasLibrarySelection && !s.libraryEntryReadOnly;
    }
    else if (id == CommandIds::snapshotsShowFolder || id == CommandIds::clearSnapshotList)
    {
        fromTable (d, Table::snapshotPopup, id);
        d.enabled = id == CommandIds::snapshotsShowFolder || s.snapshotCount > 0;
    }
    else if (in (id, CommandIds::irProcessingNone, CommandIds::wavImportBoth) &&
             !in (id, CommandIds::browserSortFileDate, CommandIds::browserSortFileName))
    {
        fromTable (d, Table::cabBrowserPopup, id);
        d.enabled = s.managerVisible;
        // The three groups are told apart by upper bounds alone, so their ids must keep the order
        // processing, output format, import format.
        const int setting = id <= CommandIds::irProcessingMinPhase ? s.irProcessingMode
                            : id <= CommandIds::irOutputLumora     ? s.irOutputFormat
                                                                   : s.wavImportFormat;
        // Position within the group counted from 1, to match the stored settings: the first output
        // format gives 1 and the second 2. A setting still at its default of 0 ticks no item.
        const int value = id <= CommandIds::irProcessingMinPhase ? id - CommandIds::irProcessingNone + 1
                          : id <= CommandIds::irOutputLumora     ? id - CommandIds::irOutputNormal + 1
                                                                 : id - CommandIds::wavImportLeftOnly + 1;
        d.ticked = s.managerVisible && setting == value;
    }
    else if (isBrowserCommand (id))
    {
        fromTable (d, Table::browserPopup, id);
        d.enabled = s.managerVisible;
        // Favourite marking and clearing work on one or more cells, but showing the folder needs
        // exactly one, since several cells give no single file to reveal.
        if (in (id, CommandIds::browserMarkFavorites, CommandIds::browserToggleFavorites) ||
            id == CommandIds::browserClearSelected)
            d.enabled = s.managerVisible && s.selectedBrowserCells >= 1;
        else if (id == CommandIds::browserShowInFolder)
            d.enabled = s.managerVisible && s.selectedBrowserCells == 1;
        d.ticked = id == CommandIds::browserShowOnlyFavorites && s.onlyFavourites;
    }
    else if (in (id, CommandIds::ampFullResetCurrentChannel, CommandIds::cabPasteClipboardToChannel))
    {
        fromTable (d, Table::ampAndCabPopup, id);
        // Both pastes go into an amp block, the cabinet one included, and are refused when the
        // clipboard holds amp and cabinet together; that pair goes through
        // pasteClipboardToChannel.
        if (id == CommandIds::ampPasteClipboardToChannel || id == CommandIds::cabPasteClipboardToChannel)
            d.enabled = s.hasDeviceManager &&
                        s.channelClipboardType ==
                            (id == CommandIds::ampPasteClipboardToChannel ? EffectType::amp : EffectType::cabinet) &&
                        blockType == EffectType::amp && !s.channelClipboardHasCab;
        else if (id < CommandIds::ampCopyChannelToClipboard)
            d.enabled = s.shownBlock == ID_DISTORT1;
    }
}

// This list replaces the command's own rule instead of narrowing it, so an id added here is
// enabled with closed ports whatever the selection.
bool isEnabledWithPortsClosed (int id)
{
    return isOneOf (id, {CommandIds::sysExFileInformation, CommandIds::showPreferences, CommandIds::fullScreen,
                         CommandIds::normalSize, CommandIds::snapshotsShowFolder, CommandIds::checkEditorUpdates,
                         CommandIds::showAbout, CommandIds::viewReleaseNotes, CommandIds::checkFirmwareUpdates,
                         CommandIds::viewBlockLibraryLog, CommandIds::viewPresetTranslationLog});
}

bool isEnabledWithModalPanel (int id)
{
    return in (id, CommandIds::showTuner, CommandIds::exportPresetList) ||
           id == CommandIds::exportPresetAndScenesList ||
           in (id, CommandIds::showPreferences, CommandIds::normalSize) || id == CommandIds::pauseCommunications;
}
} // namespace

// Each copy source takes six ids: three for the other channels, two unused, and the last for All.
// Offset 7 is source 1 with k 1, B to C; offset 5 is A to All. Swaps take five ids per source with
// the last two unused, so offset 10 is C with A. When the result is false, source and destination
// are left untouched.
bool getChannelPair (int commandId, int& source, int& destination)
{
    // Numbers the channels with the source itself skipped: from channel 1, k values 0, 1 and 2
    // give channels 0, 2 and 3.
    const auto otherChannel = [] (int from, int k) { return k < from ? k : k + 1; };

    if (in (commandId, CommandIds::copyChannelAToB, CommandIds::copyChannelDToAll))
    {
        const int offset = commandId - CommandIds::copyChannelAToB;
        const int k = offset % 6;
        if (k != 5 && k > 2)
            return false;
        source = offset / 6;
        destination = k == 5 ? -1 : otherChannel (source, k);
        return true;
    }
    if (in (commandId, CommandIds::swapChannelAWithB, CommandIds::swapChannelDWithC))
    {
        const int offset = commandId - CommandIds::swapChannelAWithB;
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
    // With two channels, B to C fails because channel 2 needs three, while B to All passes because
    // a negative destination is not checked.
    return channels >= source + 1 && (destination < 0 || channels >= destination + 1);
}

CommandDescription describe (int commandId, const CommandState& state)
{
    const int id = commandId & 0xFFFF;
    CommandDescription d;

    juce::KeyPress key;
    if (findDefaultKeyPress (CommandTables::getCommandKeyTable(), id, key))
        d.defaultKey = key;

    // Runs before the overrides below, which change only the enabled flag; texts and ticks
    // therefore stay right while a command is greyed out.
    applyRule (id, state, d);

    // The first state that applies wins. The lock comes first, so the pause command stays
    // available under it even when the ports are closed.
    if (state.commandsLocked)
        d.enabled = id == CommandIds::pauseCommunications;
    else if (!state.portsOpen)
        d.enabled = isEnabledWithPortsClosed (id);
    else if (state.paused)
        d.enabled =
            id == CommandIds::fullScreen || id == CommandIds::normalSize || id == CommandIds::pauseCommunications;
    else if (state.modal)
    {
        // These ids are switched on even if their own rule said no. Browser commands keep their
        // rule's answer but need the manager window, undo and redo keep theirs unchanged, and the
        // rest are disabled.
        if (isEnabledWithModalPanel (id))
            d.enabled = true;
        else if (isBrowserCommand (id))
            d.enabled = d.enabled && state.managerVisible;
        else if (id != CommandIds::undo && id != CommandIds::redo)
            d.enabled = false;
    }

    return d;
}
} // namespace CommandInformation
