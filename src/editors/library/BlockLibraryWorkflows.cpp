/*
 * Saves device blocks into the library, and renames, deletes and reveals library entries. A save
 * is split around a device read: startLibrarySave notes the block and mode, onLibraryQueryDone
 * fetches the answer, and takeQueriedBlock either replaces the assigned entry at once or opens the
 * name dialog, which answers through saveRequested or cancelRequested. The pending mode, block id
 * and block data carry one save across those calls, and clearPending resets them together. Save
 * All uses neither that state nor the dialog and adds each read block directly.
 */
#include "BlockLibraryWorkflows.h"

#include "data/BlockLibraryManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"

namespace
{
constexpr const char* applicationName = "ZQ3-Edit";

// Ids that startLibrarySave refuses: 0, which the host reports when it shows no block, and the
// shunt range with both ends included.
bool isShuntOrNone (int blockId) noexcept
{
    return blockId == 0 || (blockId >= firstShuntBlockId && blockId <= lastShuntBlockId);
}
} // namespace

BlockLibraryWorkflows::BlockLibraryWorkflows (Host& hostToUse, BlockLibraryManager& libraryToUse,
                                              ZQ3DeviceManager* deviceToUse, BlockLibrarySaveDlg* dialogToUse,
                                              const LocalisedTextStore* textsToUse)
    : host (hostToUse)
    , library (libraryToUse)
    , device (deviceToUse)
    , dialog (dialogToUse)
    , texts (textsToUse)
{
}

BlockLibraryWorkflows::~BlockLibraryWorkflows()
{
    // The dialog outlives the frame: it must not call back into a deleted listener.
    if (dialog != nullptr && dialog->hasListener() && dialog->isVisible())
        dialog->closeDialog();
}

bool BlockLibraryWorkflows::hasNoChannels (juce::int32 effectType) noexcept
{
    // The inputs are tested as a range, so an effect type numbered between input1 and input4
    // counts as one too.
    return effectType == EffectType::controllers ||
           (effectType >= EffectType::input1 && effectType <= EffectType::input4);
}

juce::String BlockLibraryWorkflows::text (int id, const char* fallback) const
{
    // The fallback goes in first, so it is what the caller gets without a text store.
    juce::String result (fallback);
    if (texts != nullptr)
        texts->getLocalisedText (id, result);
    return result;
}

juce::int32 BlockLibraryWorkflows::getAssignedLibraryId() const
{
    // Channel -1 asks for an assignment of the whole block, which wins over one of the current
    // channel. If the first lookup gives 12, 12 is returned and the channel is not consulted; if
    // it gives -1, the channel's answer is returned, even when that is -1 too.
    const auto block = static_cast<juce::int16> (host.getShownBlockId());
    const auto whole = library.getAssignedBlockId (block, -1);
    return whole != -1 ? whole : library.getAssignedBlockId (block, host.getCurrentChannel());
}

bool BlockLibraryWorkflows::isLibraryEntryReadOnly() const
{
    // False also covers an id without an entry, so it does not prove that there is an entry to
    // edit; hasLibrarySelection tells the two cases apart.
    const auto entry = library.findBlockById (static_cast<juce::uint16> (host.getShownLibraryId()));
    return entry != nullptr && entry->readOnly;
}

bool BlockLibraryWorkflows::hasLibrarySelection() const
{
    return library.findBlockById (static_cast<juce::uint16> (host.getShownLibraryId())) != nullptr;
}

void BlockLibraryWorkflows::markLibraryEntryChanged()
{
    const auto shown = host.getShownLibraryId();
    // The cast to 16 bits would turn -1 into 65535, so ids that stand for no entry stop here.
    if (shown > 0)
        library.clearAssignmentMatched (static_cast<juce::uint16> (shown));
}

bool BlockLibraryWorkflows::showLibraryFolder()
{
    juce::File target = library.getLibraryFolder();
    const auto entry = library.findBlockById (static_cast<juce::uint16> (host.getShownLibraryId()));
    // juce::File expects an absolute path, so an entry with an empty or relative path leaves the
    // folder as the target.
    if (entry != nullptr && juce::File::isAbsolutePath (entry->filePath))
        target = juce::File (entry->filePath);

    if (target == juce::File() || !target.exists())
        return false;
    return Shell::get().revealFile (target);
}

void BlockLibraryWorkflows::renameLibraryBlock()
{
    const auto entry = library.findBlockById (static_cast<juce::uint16> (host.getShownLibraryId()));
    if (entry == nullptr || entry->readOnly || dialog == nullptr)
        return;
    // Drops a save that is still waiting, because the dialog now serves the rename. A device read
    // that ends later finds pendingMode 0 and is ignored by takeQueriedBlock.
    clearPending();
    // Nothing is renamed yet: saveRequested finds the entry again by this uuid once the user
    // confirms.
    dialog->setBlock (this, modeRename, entry->uuid, entry->name);
}

void BlockLibraryWorkflows::deleteLibraryBlock()
{
    const auto entry = library.findBlockById (static_cast<juce::uint16> (host.getShownLibraryId()));
    if (entry == nullptr || entry->readOnly)
        return;

    if (!UiServices::get().askYesNo (UiServices::Icon::warning, text (10, "Confirm Library Delete"),
                                     text (11, "Deleting the block entry from the library will also delete the "
                                               "library file from disk.\nDo you want to continue?")))
        return;

    // Assignments are removed before the entry itself, so that blocks are not left linked to a
    // library id that is gone.
    library.removeAssignmentsOfBlock (entry->libraryId);
    // A block loaded from a file dropped from elsewhere points at the user's own file.
    library.removeBlock (entry->uuid, library.isInsideLibraryFolder (entry->filePath));
    host.refreshLibraryList();
}

//==============================================================================
bool BlockLibraryWorkflows::startLibrarySave (int mode)
{
    const auto block = host.getShownBlockId();
    if (isShuntOrNone (block) || (mode != 0 && mode != 1) || device == nullptr)
        return false;

    // A new save replaces one that still waits for its read or its dialog. The pending fields are
    // filled before the read starts, because the answer is matched against them; a read that does
    // not start empties them again.
    clearPending();
    pendingBlockId = block;
    // Turns the command's mode into the dialog's: 0 + 1 = 1 is modeSave and 1 + 1 = 2 is
    // modeSaveAs. That leaves 0 free to mean that nothing is pending.
    pendingMode = mode + 1;
    if (!device->saveBlockToLibrary (block))
    {
        clearPending();
        return false;
    }
    return true;
}

void BlockLibraryWorkflows::onLibraryQueryDone() { takeJobBlocks (DeviceJob::libraryQueryOne, false); }

void BlockLibraryWorkflows::onSaveAllBlocksDone() { takeJobBlocks (DeviceJob::libraryQueryAll, true); }

void BlockLibraryWorkflows::takeJobBlocks (DeviceJob job, bool all)
{
    if (device == nullptr)
        return;
    // This array owns its blocks and frees them on return, so the two take methods copy whatever
    // they keep.
    juce::OwnedArray<LibraryBlock> blocks;
    device->copyLibraryBlocks (blocks);
    juce::String presetName;
    device->getCurrentPresetName (presetName);
    // A failed job is passed on with the flag false rather than stopped here, since the one-block
    // path must still clear its pending state.
    const bool completed = device->getJob (job).getResult() == OrbStateMachine::resultCompleted;
    if (all)
        takeAllQueriedBlocks (blocks, completed, presetName);
    else
        takeQueriedBlock (blocks, completed, presetName);
}

std::unique_ptr<LibraryBlock> BlockLibraryWorkflows::withPendingData (const LibraryBlock& entry, bool channelOnly,
                                                                      int channel) const
{
    // Works on a copy, so the entry in the library stays as it was until the caller hands the
    // result to replaceBlock. pendingBlock is dereferenced without a test and must be set before
    // the call.
    auto copy = std::make_unique<LibraryBlock>();
    *copy = entry;
    copy->copyDataFrom (*pendingBlock);
    // The data was read from the connected device, so the copy takes that device's model and
    // firmware in place of the entry's.
    copy->setDeviceVersion (library.getConnectedModelId(), library.getConnectedFirmwareMajor(),
                            library.getConnectedFirmwareMinor());
    copy->setChannelOnly (channelOnly, channel);
    if (channelOnly)
        copy->clearTaggedChunks();
    // Marks the copy for the saveModifiedBlocks call that follows the replacement in both save
    // paths.
    copy->modified = true;
    return copy;
}

void BlockLibraryWorkflows::takeQueriedBlock (const juce::OwnedArray<LibraryBlock>& blocks, bool completed,
                                              const juce::String& presetName)
{
    // An answer that no save waits for is dropped, for example when a rename cleared the pending
    // state during the read.
    if (pendingMode != modeSave && pendingMode != modeSaveAs)
        return;
    // A read that failed or found nothing leaves nothing to save.
    if (!completed || blocks.isEmpty() || pendingBlockId == 0)
    {
        clearPending();
        return;
    }

    pendingBlock = std::make_unique<LibraryBlock>();
    *pendingBlock = *blocks.getFirst();

    const auto name = presetName.trim();
    const auto block = static_cast<juce::int16> (pendingBlockId);
    const auto channel = host.getCurrentChannel();
    auto assignedChannel = -1;
    // Same order as getAssignedLibraryId, but for the block that was requested, which need not be
    // the one shown by now. The channel that matched is kept because setAssignmentMatched needs
    // it: -1 for the whole block, else the current channel.
    auto assigned = library.getAssignedBlockId (block, -1);
    if (assigned == -1)
    {
        assignedChannel = channel;
        assigned = library.getAssignedBlockId (block, channel);
    }
    const auto entry = assigned > 0 ? library.findBlockById (static_cast<juce::uint16> (assigned)) : nullptr;

    // Only a plain Save onto a writable entry finishes here without the dialog. The entry keeps
    // its own channelOnly flag, as nobody was asked for another.
    if (entry != nullptr && pendingMode == modeSave && !entry->readOnly)
    {
        library.replaceBlock (withPendingData (*entry, entry->channelOnly, channel));
        library.setAssignmentMatched (block, assignedChannel);
        library.saveModifiedBlocks();
        clearPending();
        host.refreshLibraryList();
        return;
    }

    if (dialog == nullptr)
    {
        clearPending();
        return;
    }

    // A factory entry is never overwritten by "Save": the user names a new one.
    if (entry != nullptr)
    {
        // A Save on a read-only entry arrives with mode 1 and goes on as 2; a Save As already has
        // 2.
        pendingMode = modeSaveAs;
        dialog->setBlock (this, modeSaveAs, entry->uuid, entry->name);
    }
    else
    {
        // No entry is assigned, so there is no uuid to pass and the preset's name serves as the
        // suggestion. pendingBlock stays set until the dialog answers.
        dialog->setBlock (this, pendingMode, juce::Uuid::null(), name);
    }
    if (hasNoChannels (pendingBlock->effectType))
        dialog->hideChannelOptions();
}

void BlockLibraryWorkflows::takeAllQueriedBlocks (const juce::OwnedArray<LibraryBlock>& blocks, bool completed,
                                                  const juce::String& presetName)
{
    if (!completed)
        return;

    const auto preset = presetName.trim();
    for (const auto* read : blocks)
    {
        auto block = std::make_unique<LibraryBlock>();
        *block = *read;
        // Each stored copy gets an identity of its own, so running Save All again adds entries
        // instead of reusing earlier ones.
        block->generateUuid();
        block->setDeviceVersion (library.getConnectedModelId(), library.getConnectedFirmwareMajor(),
                                 library.getConnectedFirmwareMinor());

        juce::String blockName;
        blockNameForId (read->sourceEffectId, blockName, false);
        // Without a time stamp in the file name, only a unique name keeps a second run of
        // the same preset from composing, and so replacing, the first run's files.
        juce::String name = preset + "-" + blockName;
        // Uniqueness is checked within the effect type. Preset "Lead" and block name "Delay 1"
        // give "Lead-Delay 1", and only if that is taken does makeUniqueName write another name
        // into the same string.
        if (!library.isNameUnique (block->effectType, name))
            library.makeUniqueName (block->effectType, name, name);
        block->setName (name);
        block->description = preset;
        block->timestampInFileName = false;

        // The assignment is built from the source block, because the copy has been moved into the
        // library by the time its new id is known. A block that is not channel-only is assigned
        // with channel -1, the whole block.
        const auto effectId = static_cast<juce::int16> (read->sourceEffectId);
        const auto channel = read->channelOnly ? read->channel : -1;
        const auto id = library.addBlock (std::move (block), true, false);
        library.setAssignedBlockId (effectId, channel, id);
    }

    host.refreshLibraryList();
    library.saveModifiedBlocks();
    host.showBubbleMessage (saveAllDoneText);
}

//==============================================================================
void BlockLibraryWorkflows::saveRequested()
{
    if (dialog == nullptr)
        return;

    const auto mode = dialog->getMode();
    const auto name = dialog->getBlockName();
    auto& ui = UiServices::get();
    const auto inUse = text (14, "The name you provided is already in use for this block type.\n"
                                 "Please enter a new name.");

    if (mode == modeSave || mode == modeSaveAs)
    {
        // The dialog can still be open in a save mode after its data was cleared, for instance by
        // a newer startLibrarySave; that counts as a cancel.
        if (pendingBlock == nullptr)
        {
            cancelRequested();
            return;
        }
        const auto type = pendingBlock->effectType;
        const bool channelOnly = dialog->isCurrentChannelSelected();
        const auto channel = host.getCurrentChannel();
        const auto block = static_cast<juce::int16> (pendingBlockId);
        const auto assignTo = channelOnly ? channel : -1;

        if (library.isNameUnique (type, name))
        {
            // The type was read before this move, which leaves pendingBlock null.
            auto added = std::move (pendingBlock);
            added->setName (name);
            added->setChannelOnly (channelOnly, channel);
            if (channelOnly)
                added->clearTaggedChunks();
            added->generateUuid();
            const auto id = library.addBlock (std::move (added), true, true);
            library.setAssignedBlockId (block, assignTo, id);
        }
        else
        {
            const auto existing = library.findBlockByName (type, name);
            if (existing != nullptr && existing->readOnly)
            {
                // A factory entry is never overwritten.
                ui.showMessage (UiServices::Icon::warning, applicationName, inUse, dialog);
                dialog->selectNameText();
                return;
            }
            // Also false when the name is taken but no entry is found under it. Refusing returns
            // with the dialog open and pendingBlock kept, so the user can try another name.
            const auto overwrite =
                existing != nullptr &&
                ui.askOkCancel (UiServices::Icon::info, applicationName,
                                text (15, "The name you provided is already in use for this block type.\n"
                                          "Do you want to overwrite the existing block entry?"),
                                {}, {}, dialog);
            if (!overwrite)
            {
                dialog->selectNameText();
                return;
            }
            // Here the channel flag comes from the dialog, whereas a direct Save keeps the entry's
            // own.
            library.replaceBlock (withPendingData (*existing, channelOnly, channel));
            library.setAssignedBlockId (block, assignTo, existing->libraryId);
        }
    }
    else if (mode == modeRename)
    {
        const auto entry = library.findBlockByUuid (dialog->getUuid());
        if (entry != nullptr && !library.isNameUnique (entry->effectType, name))
        {
            ui.showMessage (UiServices::Icon::warning, applicationName, inUse, dialog);
            dialog->selectNameText();
            return;
        }
        // The entry is looked up and tested afresh, since it may have gone while the dialog was
        // open; in that case the dialog just closes.
        if (entry != nullptr && !entry->readOnly)
        {
            auto renamed = std::make_unique<LibraryBlock>();
            *renamed = *entry;
            renamed->setName (name);
            renamed->modified = true;
            library.replaceBlock (std::move (renamed));
        }
    }

    finishDialog();
}

void BlockLibraryWorkflows::cancelRequested()
{
    if (dialog != nullptr)
        dialog->closeDialog();
    clearPending();
}

void BlockLibraryWorkflows::finishDialog()
{
    // No null test is needed: saveRequested, the caller, has already returned without a dialog.
    dialog->closeDialog();
    library.saveModifiedBlocks();
    host.refreshLibraryList();
    clearPending();
}

void BlockLibraryWorkflows::clearPending()
{
    // Mode 0 is what hasPendingSave reports as idle and what makes takeQueriedBlock ignore a late
    // answer.
    pendingMode = 0;
    pendingBlockId = 0;
    pendingBlock.reset();
}
