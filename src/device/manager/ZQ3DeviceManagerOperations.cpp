/*
 * Turns requests to change presets, scenes, blocks, channels and cabinets into device jobs. A call
 * checks its arguments, has startIdle start the matching job, and then writes the parameters into
 * that job for its steps to use. The result tells whether the request was accepted, not whether
 * the device has carried it out; false means that nothing was started. Only channel changes are
 * kept waiting while their job runs, and tickStarted feeds them in later. Preset state is read
 * under stateLock.
 */
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/UiServices.h"

namespace
{
constexpr int firstShuntId = 210;
constexpr int lastShuntId = 273;

bool isShunt (int blockId) noexcept
{
    // Ids count as 16 bits wide, so a wider int is cut first: 65746 becomes 210 and is a shunt,
    // 65535 is not.
    const auto id = static_cast<juce::uint16> (blockId);
    return id >= firstShuntId && id <= lastShuntId;
}
} // namespace

// Calls that need one real block refuse both id 0 and the shunts. The cut to 16 bits makes 65536
// count as 0 too.
bool ZQ3DeviceManager::isRefusedBlockId (int blockId) noexcept
{
    return static_cast<juce::uint16> (blockId) == 0 || isShunt (blockId);
}

// Returns the started job for the caller to fill in, or null when that same job is still running.
// Only this job is looked at here, not the others. Callers write parameters only after a non-null
// result, which keeps a running job's parameters intact.
DeviceMgrStateMachine* ZQ3DeviceManager::startIdle (DeviceJob which)
{
    auto& job = jobs.get (which);
    if (job.isRunning())
        return nullptr;
    startJob (job);
    return &job;
}

bool ZQ3DeviceManager::mayLeaveEditedPreset()
{
    bool edited;
    {
        // The lock covers just this read and is gone before the question opens, since the dialog
        // may stay up for a long time while timers go on ticking.
        const juce::ScopedLock sl (stateLock);
        edited = presetStateValid && presetState.getEdited() != 0;
    }
    if (!edited || !config.promptEdited)
        return true;

    return UiServices::get().askOkCancel (UiServices::Icon::warning, "ZQ3-Edit",
                                          "Do you want to discard unsaved changes?\n"
                                          "If you continue, unsaved changes will be lost.");
}

//==============================================================================
bool ZQ3DeviceManager::changePreset (int number, bool mayPrompt)
{
    // The running test comes first, so the user is not asked about a change that would be refused
    // anyway. With mayPrompt false the question is left out, even for an edited preset.
    if (jobs.get (DeviceJob::changePreset).isRunning() || (mayPrompt && !mayLeaveEditedPreset()))
        return false;
    // Timers tick inside the question: the job may have been started meanwhile.
    auto* job = startIdle (DeviceJob::changePreset);
    if (job == nullptr)
        return false;
    job->value = number;
    return true;
}

bool ZQ3DeviceManager::revertPreset()
{
    juce::int32 number;
    {
        const juce::ScopedLock sl (stateLock);
        if (!presetStateValid)
            return false;
        // The job gets the number of the current preset, copied while the lock is held because the
        // state may change afterwards.
        number = presetState.getPresetNumber();
    }
    auto* job = startIdle (DeviceJob::revertPreset);
    if (job == nullptr)
        return false;
    job->value = number;
    return true;
}

bool ZQ3DeviceManager::clearPreset()
{
    // Clearing names the current preset: without a valid state that could be any preset.
    {
        const juce::ScopedLock sl (stateLock);
        if (!presetStateValid)
            return false;
    }
    return startIdle (DeviceJob::clearPreset) != nullptr;
}

bool ZQ3DeviceManager::savePreset (int number)
{
    auto* job = startIdle (DeviceJob::savePreset);
    if (job == nullptr)
        return false;
    job->value = number;

    // The name list takes the name once the device has stored the preset.
    const juce::ScopedLock sl (stateLock);
    // Number and name are kept together, so checkStepReplies can enter the name under the right
    // number after the store has been confirmed. Without a valid state the name is unknown, and a
    // default record replaces any older one.
    savedName = presetStateValid ? SavedName{number, presetState.getName()} : SavedName{};
    return true;
}

bool ZQ3DeviceManager::requestPresetDump (int kind)
{
    DeviceJob which;
    switch (kind)
    {
        case 0:
            which = DeviceJob::fileExportToSysex;
            break;
        case 2:
            which = DeviceJob::getPresetData;
            break;
        case 3:
            which = DeviceJob::fileSnapshot;
            break;
        case 4:
            which = DeviceJob::fileExportToTemplates;
            break;
        default:
            return false;
    }
    auto* job = startIdle (which);
    if (job == nullptr)
        return false;
    job->bank = 127;
    job->number = 127;
    return true;
}

bool ZQ3DeviceManager::pastePreset (int bank, int number, const juce::MemoryBlock* dump)
{
    if (dump == nullptr || dump->isEmpty())
        return false;
    auto* job = startIdle (DeviceJob::pastePreset);
    if (job == nullptr)
        return false;
    // Only the low 8 bits are kept: 300 becomes 44.
    job->bank = static_cast<juce::uint16> (bank & 0xFF);
    job->number = static_cast<juce::uint16> (number & 0xFF);
    job->sysexData = *dump;
    job->fixedProgress = false;
    return true;
}

//==============================================================================
bool ZQ3DeviceManager::changeScene (int scene)
{
    auto* job = startIdle (DeviceJob::changeScene);
    if (job == nullptr)
        return false;
    job->value = scene;
    return true;
}

bool ZQ3DeviceManager::setSceneName (int scene, const juce::String& name)
{
    auto* job = startIdle (DeviceJob::setSceneName);
    if (job == nullptr)
        return false;
    job->value = scene;
    job->text = name;
    return true;
}

bool ZQ3DeviceManager::copyScene (int from, int targetMask)
{
    auto* job = startIdle (DeviceJob::copyScene);
    if (job == nullptr)
        return false;
    job->argument = SceneCopy{from, targetMask}.pack();
    return true;
}

bool ZQ3DeviceManager::swapScenes (int first, int second)
{
    auto* job = startIdle (DeviceJob::swapScenes);
    if (job == nullptr)
        return false;
    job->argument = PackedPair{first, second}.pack();
    return true;
}

//==============================================================================
bool ZQ3DeviceManager::copyBlock (int blockId)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::blockCopy);
    if (job == nullptr)
        return false;
    job->argument = BlockRead{blockId, AmpPart::withCabinet}.pack();
    return true;
}

bool ZQ3DeviceManager::pasteBlock (int blockId, const LibraryBlock* block)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::blockPaste);
    if (job == nullptr)
        return false;
    job->effectId = static_cast<juce::uint16> (blockId);
    // The block is copied, so the caller's object need only last for this call; null takes the
    // block clipboard instead.
    pasteSource = block != nullptr ? *block : blockClipboard;
    return true;
}

bool ZQ3DeviceManager::moveBlock (const BlockMove& move)
{
    auto* job = startIdle (DeviceJob::blockMove);
    if (job == nullptr)
        return false;
    job->argument = move.pack();
    return true;
}

bool ZQ3DeviceManager::saveBlockToLibrary (int blockId)
{
    // isRefusedBlockId would not do here, since id 0 is valid and asks for all blocks.
    if (isShunt (blockId))
        return false;
    const bool all = static_cast<juce::uint16> (blockId) == 0;
    auto* job = startIdle (all ? DeviceJob::libraryQueryAll : DeviceJob::libraryQueryOne);
    if (job == nullptr)
        return false;
    job->argument = BlockRead{all ? 0 : blockId, AmpPart::withCabinet}.pack();
    return true;
}

bool ZQ3DeviceManager::setBlockChannel (int blockId, int channel, bool allScenes)
{
    if (isRefusedBlockId (blockId))
        return false;

    if (allScenes)
    {
        auto* job = startIdle (DeviceJob::setChannelAllScenes);
        if (job == nullptr)
            return false;
        job->argument = BlockAndValue{blockId, channel}.pack();
        return true;
    }

    const DeviceMgrStateMachine::ChannelChange change{static_cast<juce::uint16> (blockId), channel};
    auto* job = startIdle (DeviceJob::setChannel);
    if (job == nullptr)
    {
        // The user's latest choice per block wins; it goes out once the running change has.
        for (auto& waiting : waitingChannelChanges)
        {
            // Example: while a change runs, block 58 to channel 1, block 62 to 0 and block 58 to 2
            // leave two entries, 58 with 2 and then 62 with 0; the replaced entry keeps its place
            // in the queue.
            if (waiting.effectId == change.effectId)
            {
                waiting = change;
                return true;
            }
        }
        waitingChannelChanges.add (change);
        // Accepted though not yet started: tickStarted passes it on.
        return true;
    }
    job->channelQueue.add (change);
    return true;
}

void ZQ3DeviceManager::tickStarted (bool disconnected)
{
    if (waitingChannelChanges.isEmpty())
        return;
    if (disconnected)
    {
        // Choices made for a lost connection are dropped, so they do not reach whichever device
        // connects next.
        waitingChannelChanges.clear();
        return;
    }
    // The job sends one change: the others wait for the next one.
    if (auto* job = startIdle (DeviceJob::setChannel))
    {
        // startIdle gives null while a change is still out, and the list then stays as it is until
        // a later tick; an entry leaves only once a job has it.
        job->channelQueue.add (waitingChannelChanges.getFirst());
        waitingChannelChanges.remove (0);
    }
}

bool ZQ3DeviceManager::resetBlockChannel (int blockId, int channel, AmpPart part)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::resetChannel);
    if (job == nullptr)
        return false;
    job->argument = ChannelReset{blockId, channel, part}.pack();
    return true;
}

bool ZQ3DeviceManager::setBlockBypass (int blockId, int state, bool allScenes)
{
    // An id whose low 16 bits are all set, such as -1, means every block. It has to be caught
    // before the single-block path, since isRefusedBlockId lets 65535 through.
    if (static_cast<juce::uint16> (blockId) == 0xFFFF)
    {
        auto* job = startIdle (DeviceJob::bypassAllBlocks);
        if (job == nullptr)
            return false;
        job->argument = state;
        return true;
    }
    if (isRefusedBlockId (blockId))
        return false;

    if (allScenes)
    {
        auto* job = startIdle (DeviceJob::bypassAllScenes);
        if (job == nullptr)
            return false;
        job->argument = BlockAndValue{blockId, state}.pack();
        return true;
    }

    // Tested before the state is worked out, so a toggle is not decided while an earlier bypass is
    // still on its way; the start below relies on it too.
    if (jobs.get (DeviceJob::bypassBlock).isRunning())
        return false;

    if (state != 0 && state != 1)
    {
        const int slot = findBlockSlot (blockId);
        juce::int32 bypassed = 0;
        // Any state but 0 and 1 toggles: a block read as 0 gets 1, a bypassed one gets 0. A block
        // without a slot or a readable state also gets 0.
        state = slot >= 0 && getSlotBypass (slot, bypassed) && bypassed == 0 ? 1 : 0;
    }

    auto* job = startIdle (DeviceJob::bypassBlock);
    job->effectId = static_cast<juce::uint16> (blockId);
    job->value = state;
    return true;
}

bool ZQ3DeviceManager::copyChannel (int blockId, int channel, AmpPart part)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::channelCopy);
    if (job == nullptr)
        return false;
    job->channel = channel;
    job->argument = BlockRead{blockId, part}.pack();
    return true;
}

bool ZQ3DeviceManager::pasteChannel (int blockId, int channel, const LibraryBlock* block)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::channelPaste);
    if (job == nullptr)
        return false;
    job->argument = BlockAndValue{blockId, channel}.pack();
    pasteSource = block != nullptr ? *block : channelClipboard;
    return true;
}

bool ZQ3DeviceManager::copyChannelToAll (int blockId, int channel, AmpPart part)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::channelCopyToAll);
    if (job == nullptr)
        return false;
    job->argument = ChannelTransfer{blockId, channel, 0, part}.pack();
    return true;
}

bool ZQ3DeviceManager::copyChannelTo (int blockId, int first, int second, AmpPart part)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::copyChannelTo);
    if (job == nullptr)
        return false;
    job->argument = ChannelTransfer{blockId, first, second, part}.pack();
    return true;
}

bool ZQ3DeviceManager::swapChannels (int blockId, int first, int second, AmpPart part)
{
    auto* job = isRefusedBlockId (blockId) ? nullptr : startIdle (DeviceJob::swapChannels);
    if (job == nullptr)
        return false;
    job->argument = ChannelTransfer{blockId, first, second, part}.pack();
    return true;
}

//==============================================================================
bool ZQ3DeviceManager::listPresetAndSceneNames()
{
    // Its command has asked about an edited preset already: a second question would only
    // repeat the first.
    if (jobs.get (DeviceJob::listPresetAndSceneNames).isRunning())
        return false;
    return startIdle (DeviceJob::listPresetAndSceneNames) != nullptr;
}

bool ZQ3DeviceManager::batchSetParameter (const juce::Array<juce::int32>& presets, juce::int32 value,
                                          const BatchDescription& description)
{
    if (jobs.get (DeviceJob::batchSetParameter).isRunning() || !mayLeaveEditedPreset())
        return false;
    auto* job = startIdle (DeviceJob::batchSetParameter); // null when started during the question
    if (job == nullptr)
        return false;
    job->idList = presets;
    job->value = value;
    // The first 8 entries of the description go to batchTarget and the rest, from index 8 on, to
    // batchValue, which must have room for them.
    std::copy (description.begin(), description.begin() + 8, std::begin (job->batchTarget));
    std::copy (description.begin() + 8, description.end(), std::begin (job->batchValue));
    return true;
}

bool ZQ3DeviceManager::importUserCab (int bank, int slot, const juce::MemoryBlock& image)
{
    if (jobs.get (DeviceJob::importUserCab).isRunning())
        return false;
    juce::MemoryBlock converted;
    // Converted before the job starts, so an image that cannot be used leaves the job idle.
    if (!prepareCabImport (bank, slot, image, converted))
        return false;
    auto* job = startIdle (DeviceJob::importUserCab);
    if (job == nullptr)
        return false;
    job->sysexData = converted;
    return true;
}

bool ZQ3DeviceManager::exportUserCab (int bank, int slot)
{
    if (bank != 0 && bank != 1)
        return false;
    auto* job = startIdle (DeviceJob::exportUserCab);
    if (job == nullptr)
        return false;
    // Both banks share one number range: bank 0 slot 5 gives 5, bank 1 slot 5 gives 261.
    job->value = bank == 0 ? slot : 256 + slot;
    return true;
}

//==============================================================================
void ZQ3DeviceManager::describeChannelClipboard (juce::String& text) const
{
    text.clear();
    const auto type = channelClipboard.effectType;
    // Type 0 marks an empty clipboard, and the text then stays empty.
    if (type == 0)
        return;

    if (type == ampEffectType)
        text = channelClipboardHasCab() ? "Amp+Cab" : "Amp Only";
    else if (type == cabinetEffectType)
        text = "Cab Only";
    else
        blockNameForId (channelClipboard.sourceEffectId, text, false);

    text << " - " << juce::String::charToString (static_cast<juce::juce_wchar> ('A' + channelClipboard.channel));
}

void ZQ3DeviceManager::copyLibraryBlocks (juce::OwnedArray<LibraryBlock>& list) const
{
    // The copies are added to what the list already holds and belong to it, so the caller can
    // change them without touching the manager's own blocks.
    for (const auto* block : libraryBlocks)
        *list.add (new LibraryBlock()) = *block;
}
