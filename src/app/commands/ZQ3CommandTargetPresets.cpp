// The command target's preset, scene, amp-only and cab-only channel, library and undo
// commands. Each ends in an operation of the device manager, which refuses (silently,
// leaving the running job's arguments alone) while the same job runs.

#include "ZQ3CommandTarget.h"

#include "device/manager/ZQ3DeviceManager.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/PresetLocations.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/UiServices.h"

namespace
{
// This also bounds the channel pairs, as channelPairOf expects four source channels in each block
// of ids.
constexpr int numScenes = 4;
constexpr int everyChannel = 255;

/** The k-th (0-2) of the three channels other than `from`, in ascending order. */
int otherChannelOf (int from, int k) noexcept { return k < from ? k : k + 1; }

/** Splits an id of a block of rows laid out as first + stride * from + k (k = 0-2) into
    the channel pair; false for an id outside the block or on one of its gaps. */
bool channelPairOf (int id, int first, int stride, int& from, int& to) noexcept
{
    // With first = 100 and stride = 4, id 106 gives offset 6, so from = 1 and k = 2, and the
    // target is channel 3.
    const int offset = id - first;
    if (offset < 0 || offset >= stride * numScenes)
        return false;
    from = offset / stride;
    const int k = offset % stride;
    // A stride wider than three leaves unused ids at the end of each row: one for stride 4, two
    // for stride 5. They are rejected here so they are free for other commands.
    if (k > 2)
        return false;
    to = otherChannelOf (from, k);
    return true;
}

juce::String nameOrUnnamed (const juce::String& name)
{
    // A name of blanks only counts as no name.
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("[unnamed]") : trimmed;
}

/** Replaces each token where the template has it, in one pass over the template: a
    replacement is never searched again, so a name that reads like a token stays literal. */
juce::String replaceTokens (const juce::String& text, const juce::StringArray& tokens,
                            const juce::StringArray& replacements)
{
    // The template is walked once and the output is built separately, so inserted text is never
    // read back.
    juce::String result;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        bool replaced = false;
        for (int i = 0; i < tokens.size(); ++i)
        {
            const auto& token = tokens[i];
            // The first token that matches wins, so no token may be the start of a later one.
            // "<name>" and "<name2>" are distinct because they differ at the sixth character.
            // Tokens must not be empty, since a match of length zero would not move p forward.
            if (p.compareUpTo (token.getCharPointer(), token.length()) == 0)
            {
                result << replacements[i];
                p += token.length();
                replaced = true;
                break;
            }
        }
        // No token starts here, so one whole character is copied and the scan moves on.
        if (!replaced)
            result += p.getAndAdvance();
    }
    return result;
}
} // namespace

// Ranges of ids are tested first and single ids last. True means the id belongs to this group,
// even if the operation then found no device; false lets the caller know the id was not handled.
bool ZQ3CommandTarget::performPresetCommand (int id)
{
    int from = 0, to = 0;
    // Copy rows are 4 ids apart and swap rows 5. The amp commands pass flag 1, which limits the
    // operation to the amp, and the cabinet commands pass 0.
    if (channelPairOf (id, CommandIds::ampCopyChannelAToB, 4, from, to))
        copyChannel (from, to, 1, ID_DISTORT1);
    else if (channelPairOf (id, CommandIds::ampSwapChannelAWithB, 5, from, to))
        swapChannels (from, to, 1, ID_DISTORT1);
    else if (channelPairOf (id, CommandIds::cabCopyChannelAToB, 4, from, to))
        copyChannel (from, to, 0, ID_CAB1);
    else if (channelPairOf (id, CommandIds::cabSwapChannelAWithB, 5, from, to))
        swapChannels (from, to, 0, ID_CAB1);
    else if (id >= CommandIds::selectScene1 && id <= CommandIds::selectScene4)
        selectScene (id - CommandIds::selectScene1);
    else if (id >= CommandIds::swapSceneWith1 && id <= CommandIds::swapSceneWith4)
        swapCurrentScene (id - CommandIds::swapSceneWith1);
    else if (id >= CommandIds::copySceneTo1 && id <= CommandIds::copySceneTo4)
        copyCurrentScene (1 << (id - CommandIds::copySceneTo1));
    else
    {
        switch (id)
        {
            case CommandIds::saveSnapshot:
                startPresetFileJob (3);
                break;
            case CommandIds::exportPreset:
                startPresetFileJob (0);
                break;
            case CommandIds::saveAsTemplate:
                startPresetFileJob (4);
                break;
            case CommandIds::saveAllBlocksToLibrary:
                saveAllBlocksToLibrary();
                break;
            case CommandIds::revertPreset:
                revertPreset();
                break;
            case CommandIds::savePreset:
                savePreset();
                break;
            case CommandIds::renamePreset:
                renamePreset();
                break;
            case CommandIds::changePreset:
                editPresetNumber();
                break;
            case CommandIds::renameScene:
                renameScene();
                break;
            case CommandIds::nextPreset:
            case CommandIds::previousPreset:
                stepPreset (id == CommandIds::nextPreset);
                break;
            case CommandIds::libraryRefresh:
                refreshLibrary();
                break;
            case CommandIds::copySceneToAll:
                // Every scene bit is set in 255, including that of the current scene.
                copyCurrentScene (255);
                break;
            case CommandIds::copySceneToEnd:
                copySceneToEnd();
                break;
            case CommandIds::undo:
            case CommandIds::redo:
                undoRedo (id == CommandIds::undo);
                break;
            case CommandIds::ampFullResetCurrentChannel:
            case CommandIds::ampFullResetAllChannels:
                fullyResetChannel (ID_DISTORT1, id == CommandIds::ampFullResetAllChannels, true);
                break;
            case CommandIds::cabFullResetCurrentChannel:
            case CommandIds::cabFullResetAllChannels:
                fullyResetChannel (ID_CAB1, id == CommandIds::cabFullResetAllChannels, false);
                break;
            case CommandIds::ampCopyChannelToClipboard:
                copyChannelToClipboard (1, ID_DISTORT1);
                break;
            case CommandIds::cabCopyChannelToClipboard:
                copyChannelToClipboard (0, ID_CAB1);
                break;
            default:
                return false;
        }
    }
    return true;
}

//==============================================================================
void ZQ3CommandTarget::revertPreset()
{
    // The edit is dropped without a question at this point; managePresets asks its own before it
    // reverts.
    if (auto* dm = getSources().deviceManager)
        dm->revertPreset();
}

// Saves over the preset the device is on and asks nothing, unlike confirmSavePreset, which is for
// a chosen slot. If the state cannot be read there is no slot number, so nothing is saved.
void ZQ3CommandTarget::savePreset()
{
    // A name being typed would be saved half-written.
    if (panels != nullptr)
        if (auto* strip = panels->getControlStrip(); strip != nullptr && strip->isPresetNameBeingEdited())
            return;
    auto* dm = getSources().deviceManager;
    PresetState state;
    if (dm != nullptr && dm->getPresetState (state))
        dm->savePreset (state.getPresetNumber());
}

// Only starts the entry in the control strip, and not while a modal panel is visible. The number
// and scene name entries below follow the same rule.
void ZQ3CommandTarget::renamePreset()
{
    if (panels != nullptr && !panels->isModalPanelVisible())
        if (auto* strip = panels->getControlStrip())
            strip->beginPresetRename();
}

void ZQ3CommandTarget::editPresetNumber()
{
    if (panels != nullptr && !panels->isModalPanelVisible())
        if (auto* strip = panels->getControlStrip())
            strip->beginPresetNumberEntry();
}

void ZQ3CommandTarget::renameScene()
{
    if (panels != nullptr && !panels->isModalPanelVisible())
        if (auto* strip = panels->getControlStrip())
            strip->beginSceneRename();
}

void ZQ3CommandTarget::stepPreset (bool next)
{
    auto* dm = getSources().deviceManager;
    PresetState state;
    if (dm == nullptr || !deviceIdentity.valid || !dm->getPresetState (state))
        return;

    // The count may come from the device's system information, and so be 0.
    const int count =
        deviceIdentity.version.getNumPresets (deviceIdentity.hasSystemInfo ? &deviceIdentity.systemInfo : nullptr);
    if (count <= 0)
        return;

    const int number = state.getPresetNumber();
    // Stepping wraps at both ends. With a count of 512, next from 511 gives 0 and previous from 0
    // gives 511.
    const int target = next ? (number + 1 < count ? number + 1 : 0) : (number == 0 ? count - 1 : number - 1);
    dm->changePreset (target, true);
}

void ZQ3CommandTarget::startPresetFileJob (int kind)
{
    // The jobs address the edit buffer and choose their files themselves.
    if (auto* dm = getSources().deviceManager)
        dm->requestPresetDump (kind);
}

void ZQ3CommandTarget::saveAllBlocksToLibrary()
{
    auto* dm = getSources().deviceManager;
    if (dm == nullptr)
        return;

    PresetState state;
    // An unreadable state is treated like an empty name, so both end in the same message and
    // nothing is written to the library.
    const auto name = dm->getPresetState (state) ? state.getName().trim() : juce::String();
    if (name.isEmpty())
    {
        UiServices::get().showMessageAsync (UiServices::Icon::warning, "Library",
                                            "You must enter a valid preset name to run this command.",
                                            panels != nullptr ? panels->getMainContent() : nullptr);
        return;
    }
    dm->saveBlockToLibrary (0);
}

// True only if the user agreed and the device manager accepted the save. A missing device manager,
// text store or text, and a cancelled question, all give false with nothing saved.
bool ZQ3CommandTarget::confirmSavePreset (int index)
{
    const auto sources = getSources();
    auto* dm = sources.deviceManager;
    auto* texts = sources.textStore;
    if (dm == nullptr || texts == nullptr)
        return false;

    juce::String title, message, yes, no;
    // All four texts are needed before the user is asked, because an overwrite should not be
    // confirmed by an incomplete question.
    if (!texts->getLocalisedText (4, title) || !texts->getLocalisedText (5, message) ||
        !texts->getLocalisedText (6, yes) || !texts->getLocalisedText (7, no))
        return false;

    const int offset = sources.settings != nullptr ? sources.settings->presetNumberOffset : 0;
    juce::String stored;
    // A failed read leaves the stored name empty, and the message then shows "[unnamed]" for it.
    if (!dm->getPresetName (index, stored))
        stored.clear();
    PresetState state;
    const auto current = dm->getPresetState (state) ? state.getName() : juce::String();

    // The slot as the preset list labels it ("B4"); a number only beyond the lettered locations.
    juce::String slot;
    // The fallback number has at least three digits and includes the user's offset: index 7 with
    // offset 1 would read "008". The save itself uses the plain index.
    if (!formatPresetLocation (index, slot))
        slot = juce::String::formatted ("%0.3d", index + offset);

    // The stored name is what the slot holds now and would be lost; the current name is that of
    // the preset about to be written there.
    message = replaceTokens (message, {"<number>", "<name>", "<name2>"},
                             {slot, nameOrUnnamed (stored), nameOrUnnamed (current)});

    if (!UiServices::get().askOkCancel (UiServices::Icon::warning, title, message, yes, no,
                                        panels != nullptr ? panels->getMainContent() : nullptr))
        return false;
    return dm->savePreset (index);
}

//==============================================================================
void ZQ3CommandTarget::selectScene (int scene)
{
    // Scenes are counted from 0 here, so the command for scene 1 arrives as 0.
    if (auto* dm = getSources().deviceManager)
        dm->changeScene (scene);
}

void ZQ3CommandTarget::swapCurrentScene (int scene)
{
    auto* dm = getSources().deviceManager;
    PresetState state;
    // The current scene comes from the device state at the time of the command, so without a
    // readable state there is nothing to swap.
    if (dm != nullptr && dm->getPresetState (state))
        dm->swapScenes (state.getScene(), scene);
}

// Bit n of the mask stands for scene n counted from 0, and one call can therefore address several
// targets.
void ZQ3CommandTarget::copyCurrentScene (int mask)
{
    auto* dm = getSources().deviceManager;
    PresetState state;
    if (dm != nullptr && dm->getPresetState (state))
        dm->copyScene (state.getScene(), mask);
}

void ZQ3CommandTarget::copySceneToEnd()
{
    auto* dm = getSources().deviceManager;
    PresetState state;
    if (dm == nullptr || !dm->getPresetState (state))
        return;

    // A scene number outside the four from the device would make a meaningless mask.
    const int current = state.getScene();
    if (current < 0 || current >= numScenes)
        return;

    int mask = 0;
    for (int bit = current + 1; bit <= numScenes; ++bit)
        mask |= 1 << bit;
    dm->copyScene (current, mask);
}

//==============================================================================
void ZQ3CommandTarget::fullyResetChannel (int blockId, bool allChannels, bool ampOnly)
{
    auto* dm = getSources().deviceManager;
    // These ids are refused before any state is read, so a reset never reaches the device manager
    // for them.
    if (dm == nullptr || blockId == 0 || blockId == ID_GLOBAL || blockId == ID_PATCHCTRL || blockId == 207)
        return;

    // This value stays in place when all channels are wanted, and the single-channel path below
    // replaces it.
    int channel = everyChannel;
    if (!allChannels)
    {
        // The cabinet is on the channel of the amp it belongs to.
        if (blockId == ID_CAB1)
        {
            // A negative slot means the amp is not in the preset. Without it the cabinet has no
            // channel to reset, so the command ends.
            if (dm->findBlockSlot (ID_DISTORT1) < 0 || !dm->getBlockChannel (ID_CAB1, channel))
                return;
        }
        else
        {
            BlockState state;
            if (!dm->getBlockState (blockId, state))
                return;
            channel = state.getChannel();
        }
    }
    // The caller decides whether an amp reset takes the cabinet along: the amp commands ask for
    // the amp only, the cabinet commands do not.
    dm->resetBlockChannel (blockId, channel, ampOnly ? AmpPart::ampOnly : AmpPart::withCabinet);
}

void ZQ3CommandTarget::copyChannel (int from, int to, int flag, int blockId)
{
    // Any non-zero flag restricts the copy to the amp. swapChannels and copyChannelToClipboard
    // read their flag in the same way.
    if (auto* dm = getSources().deviceManager)
        dm->copyChannelTo (blockId, from, to, flag != 0 ? AmpPart::ampOnly : AmpPart::withCabinet);
}

void ZQ3CommandTarget::swapChannels (int from, int to, int flag, int blockId)
{
    if (auto* dm = getSources().deviceManager)
        dm->swapChannels (blockId, from, to, flag != 0 ? AmpPart::ampOnly : AmpPart::withCabinet);
}

void ZQ3CommandTarget::copyChannelToClipboard (int flag, int blockId)
{
    // The cabinet's channel is that of its amp.
    auto* dm = getSources().deviceManager;
    int channel = 0;
    // Only the channel lookup is redirected to the amp; the copy still names the cabinet. With the
    // amp on channel 2, channel 2 of the cabinet is copied.
    if (dm != nullptr && dm->getBlockChannel (blockId == ID_CAB1 ? ID_DISTORT1 : blockId, channel))
        dm->copyChannel (blockId, channel, flag != 0 ? AmpPart::ampOnly : AmpPart::withCabinet);
}

//==============================================================================
void ZQ3CommandTarget::refreshLibrary()
{
    // No check for a running load is needed, as the device manager itself refuses a second one.
    if (auto* dm = getSources().deviceManager)
        dm->loadBlockLibrary();
}

// Acts on the undo manager of whatever has the focus, so the same command can undo in different
// places. Without one it does nothing.
void ZQ3CommandTarget::undoRedo (bool undo)
{
    auto* manager = panels != nullptr ? panels->findFocusedUndoManager() : nullptr;
    if (manager == nullptr)
        return;
    if (undo)
        manager->undo();
    else
        manager->redo();
}
