// The command target's block, bypass, routing, channel and block library commands: what
// the grid and the effect editor offer. They act on the grid's selected slot or the block
// the editor shows, through the device manager's jobs or the panels' own requests.

#include "ZQ3CommandTarget.h"
#include "data/BlockLibraryManager.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "platform/UiServices.h"

namespace
{
// The channel count also sizes the id ranges of the copy and swap commands: 6 ids per source
// channel for copying make 24, 5 per channel for swapping make 20. Changing it moves the end of
// both ranges.
constexpr int numChannels = 4;

// Rejects the empty id and the whole shunt range, both ends included. It does not tell whether the
// block sits in the grid.
bool isPlaceableBlock (int blockId) noexcept
{
    return blockId != ID_NULL && !(blockId >= firstShuntBlockId && blockId <= lastShuntBlockId);
}

/** The k-th (0-2) of the three channels other than `from`. */
int otherChannel (int from, int k) noexcept { return k < from ? k : k + 1; }

juce::String typeNameOf (juce::int32 effectType)
{
    juce::String name;
    textForId (name, getEffectTypeDisplayNames(), effectType);
    return name;
}

void warn (const juce::String& title, const juce::String& text)
{
    UiServices::get().showMessage (UiServices::Icon::warning, title, text);
}
} // namespace

// Returns true for every id it recognises, even when no panel, device or suitable block was there
// to act on; false means only that the id is not a block command. The id ranges are tested before
// the switch, so an id inside one of them never reaches a case label. The argument matters to just
// two commands: the block id for insertBlock and the library entry's id for libraryInsert.
bool ZQ3CommandTarget::performBlockCommand (int id, int argument)
{
    // The edited block's channel rows: copy to another (k 0-2) and to all (k 5), swap.
    if (id >= CommandIds::copyChannelAToB && id < CommandIds::copyChannelAToB + 6 * numChannels)
    {
        // Each source channel owns a row of six ids. Offset 13 gives from = 2 and k = 1, and
        // otherChannel (2, 1) is 1, so the third channel is copied to the second. Positions 3 and
        // 4 of a row are accepted but do nothing here.
        const int from = (id - CommandIds::copyChannelAToB) / 6, k = (id - CommandIds::copyChannelAToB) % 6;
        const int block = panels != nullptr ? panels->getShownBlockId() : 0;
        auto* dm = getSources().deviceManager;
        if (dm != nullptr && isPlaceableBlock (block))
        {
            if (k < 3)
                copyChannel (from, otherChannel (from, k), 0, block);
            else if (k == 5)
                dm->copyChannelToAll (block, from, AmpPart::withCabinet);
        }
        return true;
    }
    if (id >= CommandIds::swapChannelAWithB && id < CommandIds::swapChannelAWithB + 5 * numChannels)
    {
        // Rows are five ids wide here, not six. Offset 7 gives from = 1 and k = 2, and
        // otherChannel (1, 2) skips the source and yields 3, so the second and fourth channels are
        // swapped. Positions 3 and 4 have no effect.
        const int from = (id - CommandIds::swapChannelAWithB) / 5, k = (id - CommandIds::swapChannelAWithB) % 5;
        const int block = panels != nullptr ? panels->getShownBlockId() : 0;
        if (k < 3 && isPlaceableBlock (block))
            swapChannels (from, otherChannel (from, k), 0, block);
        return true;
    }
    if (id >= CommandIds::selectChannelA && id <= CommandIds::selectChannelD)
    {
        // The distance from the first id is the zero-based channel, so the four ids must stay
        // consecutive and in channel order; the same holds for the all-scenes range below.
        setChannel (id - CommandIds::selectChannelA, false);
        return true;
    }
    if (id >= CommandIds::setChannelAllScenesA && id <= CommandIds::setChannelAllScenesD)
    {
        setChannel (id - CommandIds::setChannelAllScenesA, true);
        return true;
    }

    switch (id)
    {
        case CommandIds::cutBlock:
            cutBlock();
            break;
        case CommandIds::copyBlock:
            copyBlock();
            break;
        case CommandIds::pasteBlock:
            pasteBlock();
            break;
        case CommandIds::deleteBlock:
        case CommandIds::deleteBlockByKey:
            // Placing block id 0 empties the selected slot; cutBlock removes its block the same
            // way.
            if (panels != nullptr)
                panels->placeBlockInSelectedSlot (0);
            break;
        case CommandIds::insertBlock:
            if (panels != nullptr)
                panels->placeBlockInSelectedSlot (argument);
            break;
        case CommandIds::libraryInsert:
            insertLibraryBlock (argument);
            break;
        case CommandIds::bypassEngage:
            // State 2 goes with allScenes false; the two all-scenes commands pass an explicit
            // state, 1 to bypass and 0 to engage.
            setBypass (2, false);
            break;
        case CommandIds::bypassAllScenes:
            setBypass (1, true);
            break;
        case CommandIds::engageAllScenes:
            setBypass (0, true);
            break;
        case CommandIds::routingSeries:
        case CommandIds::routingParallel:
            // Series is mode 0 and parallel is its id's distance from series, so the order of the
            // two ids decides what the grid receives.
            setRouting (id - CommandIds::routingSeries);
            break;
        case CommandIds::nextChannel:
            nextChannel();
            break;
        case CommandIds::fullResetCurrentChannel:
        case CommandIds::fullResetAllChannels:
            resetEditedBlockChannel (id == CommandIds::fullResetAllChannels);
            break;
        case CommandIds::copyChannelToClipboard:
            if (panels != nullptr && isPlaceableBlock (panels->getShownBlockId()))
                copyChannelToClipboard (0, panels->getShownBlockId());
            break;
        case CommandIds::pasteClipboardToChannel:
        case CommandIds::ampPasteClipboardToChannel:
        case CommandIds::cabPasteClipboardToChannel:
            // The three paste ids need no separate handling, because pasteChannelClipboard
            // compares the clipboard's type with the shown block itself.
            pasteChannelClipboard();
            break;
        case CommandIds::ampSoftResetCurrentChannel:
        case CommandIds::ampSoftResetAllChannels:
            softResetAmpChannel (id == CommandIds::ampSoftResetAllChannels);
            break;
        case CommandIds::librarySave:
        case CommandIds::librarySaveAs:
            saveBlockToLibrary (id == CommandIds::librarySaveAs);
            break;
        case CommandIds::libraryRename:
            if (panels != nullptr)
                panels->renameLibraryBlock();
            break;
        case CommandIds::libraryDelete:
            if (panels != nullptr)
                panels->deleteLibraryBlock();
            break;
        case CommandIds::libraryShowFolder:
            if (panels != nullptr)
                panels->showLibraryFolder();
            break;
        default:
            return false;
    }
    return true;
}

//==============================================================================
void ZQ3CommandTarget::cutBlock()
{
    auto* dm = getSources().deviceManager;
    if (dm == nullptr || panels == nullptr)
        return;
    // Cut takes the block from the selected slot and not the one in the editor, because that slot
    // is what gets emptied afterwards.
    const int block = panels->getSelectedBlockId();
    // While another copy runs the block would leave the slot without having been copied.
    if (!isPlaceableBlock (block) || dm->getJob (DeviceJob::blockCopy).isRunning())
        return;
    // The slot is emptied only when copyBlock reports success, so a refused copy leaves the block
    // in the grid.
    if (dm->copyBlock (block))
        panels->placeBlockInSelectedSlot (0);
}

// Copies the block the editor shows, which need not be the one in the selected slot. The grid
// stays as it is, so unlike cutBlock this has no check for a running copy.
void ZQ3CommandTarget::copyBlock()
{
    auto* dm = getSources().deviceManager;
    const int block = panels != nullptr ? panels->getShownBlockId() : 0;
    if (dm != nullptr && isPlaceableBlock (block))
        dm->copyBlock (block);
}

// Tries three targets in order: a controllers, input or output block shown in the editor, then a
// selected block of the clipboard's type, which is overwritten in place, and last an unused block
// of that type, which is placed in the selected slot and filled.
void ZQ3CommandTarget::pasteBlock()
{
    auto* dm = getSources().deviceManager;
    if (dm == nullptr || panels == nullptr)
        return;
    const auto type = dm->getBlockClipboardType();
    if (type == EffectType::none)
        return;

    // While one of these three blocks is shown, the paste can only go to that block. The return
    // also covers a clipboard of another type, which is dropped without a message; falling through
    // would change the grid slot while the user is looking at a different block.
    const int shown = panels->getShownBlockId();
    const auto shownType = effectTypeForBlock (static_cast<juce::uint16> (shown));
    if (shownType == EffectType::controllers || shownType == EffectType::input1 || shownType == EffectType::output1)
    {
        if (type == shownType)
            dm->pasteBlock (shown);
        return;
    }

    // Only the result of this call matters: without a selected slot there is nowhere to paste. The
    // slot number itself is not used.
    int slot = 0;
    if (!panels->getSelectedGridSlot (slot))
        return;
    const int selected = panels->getSelectedBlockId();
    if (selected != 0 && effectTypeForBlock (static_cast<juce::uint16> (selected)) == type)
    {
        panels->setPendingGridSelection (selected);
        dm->pasteBlock (selected);
        return;
    }

    // A type has a limited set of block ids. When all are taken the user is told so by type name,
    // and the grid is left unchanged.
    juce::int32 free = 0;
    if (!dm->findUnusedBlockId (type, free))
    {
        warn ("ZQ3-Edit",
              "Unable to complete Block Paste.\nAll available " + typeNameOf (type) + " blocks are in use.");
        return;
    }
    // The block is put into the grid first, so that the paste goes to a block that already has its
    // place. A shunt is only placed: isPlaceableBlock keeps it from being pasted to.
    panels->placeBlockInSelectedSlot (free);
    if (isPlaceableBlock (free))
        dm->pasteBlock (free);
}

// The entry is a library id, narrowed to 16 bits for the lookup. The method first settles on a
// target block, then either overwrites it, if its type matches the entry, or places an unused
// block of that type.
void ZQ3CommandTarget::insertLibraryBlock (int entry)
{
    auto* dm = getSources().deviceManager;
    auto* library = getSources().blockLibrary;
    if (dm == nullptr || library == nullptr || panels == nullptr)
        return;

    const auto block = library->findBlockById (static_cast<juce::uint16> (entry));
    if (block == nullptr)
    {
        warn ("Block Libary Insert", "Unable to complete Library Insert.\nLibrary object not found.");
        return;
    }

    // The entry's own type comes first: a performance entry goes to ID_PERFORM whatever is shown
    // or selected. Next comes a shown ID_CONTROL, and only then the block in the selected slot.
    int target = 0;
    int slot = 0;
    if (block->effectType == EffectType::performance)
        target = ID_PERFORM;
    else if (panels->getShownBlockId() == ID_CONTROL)
        target = ID_CONTROL;
    else
    {
        target = panels->getSelectedBlockId();
        // A missing slot selection ends the insert unless the selected block is ID_CONTROL or
        // ID_PERFORM, which can be filled without a slot.
        if (!panels->getSelectedGridSlot (slot) && target != ID_CONTROL && target != ID_PERFORM)
            return;
    }

    // Shared by both ways of inserting. A channel-only entry changes just the given channel and is
    // recorded in the library with that channel; a whole block is recorded with channel -1. The
    // caller must have made sure that the types match.
    auto fill = [&] (int blockId, int channel)
    {
        panels->setPendingGridSelection (blockId);
        if (block->channelOnly)
            dm->pasteChannel (blockId, channel, block.get());
        else
            dm->pasteBlock (blockId, block.get());
        library->setAssignedBlockId (static_cast<juce::int16> (blockId), block->channelOnly ? channel : -1,
                                     block->libraryId);
    };

    if (target != 0 && effectTypeForBlock (static_cast<juce::uint16> (target)) == block->effectType)
    {
        // A channel-only entry goes into the block's current channel; 0 is the starting value
        // should the query not set another.
        int channel = 0;
        dm->getBlockChannel (target, channel);
        fill (target, channel);
        return;
    }

    juce::int32 free = 0;
    if (!dm->findUnusedBlockId (block->effectType, free))
    {
        warn ("Block Libary Insert", "Unable to complete Library Insert.\nAll available " +
                                         typeNameOf (block->effectType) + " blocks are in use.");
        return;
    }
    panels->placeBlockInSelectedSlot (free);
    // A newly placed block receives a channel-only entry in channel 0.
    fill (free, 0);
}

void ZQ3CommandTarget::setBypass (int state, bool allScenes)
{
    auto* dm = getSources().deviceManager;
    // Without panels the id is -1 and an empty slot gives 0, so the single test for a positive id
    // covers both. Whether a block can be bypassed per scene also depends on the connected model.
    const int block = panels != nullptr ? panels->getSelectedBlockId() : -1;
    if (dm != nullptr && block > 0 && supportsSceneBypass (static_cast<juce::uint16> (block), dm->getConnectedModel()))
        dm->setBlockBypass (block, state, allScenes);
}

void ZQ3CommandTarget::setRouting (int mode)
{
    // Only slots 1 to 3 accept a link type; for any other slot, or with none selected, the command
    // does nothing.
    int slot = 0;
    if (panels != nullptr && panels->getSelectedGridSlot (slot) && slot >= 1 && slot <= 3)
        panels->setGridLinkType (slot, mode);
}

//==============================================================================
int ZQ3CommandTarget::editedChannelBlock() const
{
    // With ID_OUTPUT1 shown, channel selection acts on ID_DISTORT1 instead. setChannel and
    // nextChannel both go through here so that they agree on the target; 0 means there is none.
    const int block = panels != nullptr ? panels->getShownBlockId() : 0;
    return block == ID_OUTPUT1 ? ID_DISTORT1 : block;
}

void ZQ3CommandTarget::setChannel (int channel, bool allScenes)
{
    auto* dm = getSources().deviceManager;
    const int block = editedChannelBlock();
    if (dm != nullptr && block > 0 && blockHasChannels (static_cast<juce::uint16> (block), dm->getConnectedModel()))
        dm->setBlockChannel (block, channel, allScenes);
}

void ZQ3CommandTarget::nextChannel()
{
    auto* dm = getSources().deviceManager;
    const int block = editedChannelBlock();
    BlockState state;
    if (dm == nullptr || block == 0 || !dm->getBlockState (block, state))
        return;
    const int count = state.getChannelCount();
    if (count <= 0)
        return;
    // Wraps round after the last channel: with a count of 4, channel 2 leads to 3, and 3 leads to
    // 0 because 3 + 1 is no longer below 4. A block reporting no channels has already left above.
    const int next = state.getChannel() + 1 < count ? state.getChannel() + 1 : 0;
    dm->setBlockChannel (state.getBlockId(), next, false);
}

void ZQ3CommandTarget::resetEditedBlockChannel (bool allChannels)
{
    // Reads the shown block directly and not through editedChannelBlock: with ID_OUTPUT1 shown,
    // the reset must reach that block itself and not ID_DISTORT1.
    const int block = panels != nullptr ? panels->getShownBlockId() : 0;
    if (block == ID_INPUT1 || block == ID_OUTPUT1)
    {
        // Input and Output have no channels: the whole block is reset.
        if (auto* requests = panels->getEditorRequests())
            requests->sendResetEffect (block);
        return;
    }
    fullyResetChannel (block, allChannels, false);
}

void ZQ3CommandTarget::softResetAmpChannel (bool allChannels)
{
    auto* dm = getSources().deviceManager;
    auto* requests = panels != nullptr ? panels->getEditorRequests() : nullptr;
    if (requests == nullptr)
        return;
    // Resetting all channels needs neither the device manager nor the current channel: one request
    // goes out for each channel from 0 to 3.
    if (allChannels)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            requests->sendAmpSoftReset (channel);
        return;
    }
    // For a single channel the amp must be in the grid, where slot 0 counts as a valid position,
    // and its current channel must be known; otherwise nothing is sent.
    int channel = 0;
    if (dm != nullptr && dm->findBlockSlot (ID_DISTORT1) >= 0 && dm->getBlockChannel (ID_DISTORT1, channel))
        requests->sendAmpSoftReset (channel);
}

void ZQ3CommandTarget::pasteChannelClipboard()
{
    auto* dm = getSources().deviceManager;
    const int block = panels != nullptr ? panels->getShownBlockId() : 0;
    if (dm == nullptr || !isPlaceableBlock (block))
        return;
    const auto type = effectTypeForBlock (static_cast<juce::uint16> (block));
    const auto clipboardType = dm->getChannelClipboardType();
    if (clipboardType == EffectType::none)
        return;
    // The types must match, with one exception in one direction: an amp channel also accepts a
    // cabinet clipboard, while a cabinet refuses an amp's and shows the warning.
    if (clipboardType != type && !(type == EffectType::amp && clipboardType == EffectType::cabinet))
    {
        warn ("ZQ3-Edit", "Unable to complete Paste of the channel clipboard.\n"
                          "The clipboard does not match the selected block type.");
        return;
    }
    // The paste goes into the block's current channel, so nothing happens when that channel cannot
    // be read. Leaving out the third argument selects the clipboard; insertLibraryBlock passes a
    // library entry there.
    int channel = 0;
    if (dm->getBlockChannel (block, channel))
        dm->pasteChannel (block, channel);
}

void ZQ3CommandTarget::saveBlockToLibrary (bool saveAs)
{
    if (panels != nullptr)
        panels->startLibrarySave (saveAs ? 1 : 0);
}
