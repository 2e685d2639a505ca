/*
 * Holds the editor's copy of the connected device's state and answers questions about it. After a
 * version query, startInitialization replaces the polling thread and loadDeviceData matches the
 * cached definitions, names and block library to the answered model and firmware. From then on
 * copyPolledState moves what the poller published into the preset state, the slot lists and the
 * block records, which the getters read. stateLock guards the first two and blockStateLock the
 * records; one is released before the other is taken. Preset and user cabinet names live in the
 * definitions, so a changed name is saved with the definition cache, while scratchpad cabinets
 * have a list of their own.
 */
#include "device/manager/ZQ3DeviceManager.h"

#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/PollingThread.h"
#include "device/manager/SysExBlobHead.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/DefinitionCacheFile.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

namespace
{
// Both ends are included, 64 ids in all. They lie above the table of 209 block ids, so
// isBlockAvailable answers false for every shunt.
constexpr int firstShuntId = 210;
constexpr int lastShuntId = 273;
// One second more than the poller's request time-out of 3000 ms, which leaves a request already
// posted time to run out.
constexpr int shutdownWaitMs = 4000;
// Smaller images are refused before anything is read from them, which also keeps the read of byte
// 31 in convertCabImage within the data.
constexpr int minCabImageSize = 2048;

// For lists shown to the user: " Lead " becomes "Lead", and a name of blanks alone becomes the
// placeholder. The stored name is not changed.
juce::String displayName (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("<EMPTY>") : trimmed;
}
} // namespace

ZQ3DeviceManager::ZQ3DeviceManager (ManagerLink& l, ZQ3GlobalConfiguration& c)
    : DeviceJobScheduler (l, c)
    , managerLink (l)
    , config (c)
{
    // The model used until loadDeviceData stores the answered one; createPollingThread falls back
    // to it while no version is valid.
    commandRecord.modelId = 21;
    addIdentitySteps();
    addLibrarySteps();
    addNameSteps();
    addJobSteps();
}

// The order matters: pollers are asked to stop, requests are withdrawn from the link, and only
// then are the pollers deleted, while the members and the link they refer to still exist.
ZQ3DeviceManager::~ZQ3DeviceManager()
{
    // Ask the poller first so that it ends while the rest is torn down; its object is
    // deleted only once its thread has ended (its destructor waits).
    if (pollingThread != nullptr)
    {
        pollingThread->signalStop();
        // This wait is bounded. If the thread is still running after it, the teardown goes on and
        // reset() below waits for the rest.
        pollingThread->waitForThreadToEnd (shutdownWaitMs);
    }
    for (auto& old : endingPollingThreads)
        old->signalStop();

    discardCurrentRequest();

    // Gathered first so that the link gets them in one call. Cancelling may not free all of them,
    // which is why the loop below asks isQueued() again.
    juce::Array<SysExTransaction*> stillQueued;
    for (auto& r : requests)
        if (r.transaction->isQueued())
            stillQueued.add (r.transaction.get());
    if (!stillQueued.isEmpty())
        managerLink.cancelTransactions (stillQueued);

    // A request the link still holds after cancelling is waiting for its reply or time-out
    // on the link's thread: it is left to that thread rather than deleted under it.
    for (auto& r : requests)
        if (r.transaction->isQueued())
            r.transaction.release();

    pollingThread.reset();
    endingPollingThreads.clear();
}

//==============================================================================
void ZQ3DeviceManager::setModelList() { modelList.clear(); }

// The list owns its own copy, so the caller's record may go away afterwards.
void ZQ3DeviceManager::addModel (const DeviceModelRecord& record) { modelList.add (new DeviceModelRecord (record)); }

// Starts the version job and forgets the old identity. Until a new reply makes the version valid,
// loadDeviceData does nothing and the version getter returns false.
bool ZQ3DeviceManager::queryDeviceVersion()
{
    auto& job = jobs.get (DeviceJob::queryDeviceVersion);
    if (job.isRunning())
        return false;

    startJob (job);
    modelKnown = false;
    versionValid = false;
    {
        // Only the flag is cleared; the old bytes stay but the getters refuse them. findBlockSlot
        // then finds no block until a valid state has been polled again.
        const juce::ScopedLock sl (stateLock);
        presetStateValid = false;
    }
    modelProbeIndex = 0;
    return true;
}

// The result tells only whether the job was started. The poller is replaced in either case, even
// when the job was already running and false is returned.
bool ZQ3DeviceManager::startInitialization()
{
    auto& job = jobs.get (DeviceJob::initialization);
    bool started = false;
    if (!job.isRunning())
    {
        startJob (job);
        started = true;
    }

    if (pollingThread != nullptr)
    {
        // The message thread never waits for the old poller: it is asked to stop and
        // deleted on a later tick once its thread has ended.
        pollingThread->signalStop();
        // The move leaves pollingThread null, so the new poller can be stored below while the old
        // one is still finishing.
        endingPollingThreads.push_back (std::move (pollingThread));
    }

    deleteEndedPollingThreads();

    pollingThread = createPollingThread();
    if (pollingThread != nullptr && !pollingThread->isThreadRunning())
        pollingThread->startTask (WorkerTask::polling, 0);

    return started;
}

// The worker gets its context before it is handed back, and so before its thread can be started.
std::unique_ptr<JobWorker> ZQ3DeviceManager::createWorkerThread()
{
    auto thread = std::make_unique<DeviceManagerThread> (&managerLink, versionInfo);
    thread->setContext (makeWorkerContext());
    return thread;
}

WorkerContext ZQ3DeviceManager::makeWorkerContext() const
{
    WorkerContext c;
    c.effects = definitions;
    c.library = blockLibrary;
    c.presetNumberOffset = config.presetNumberOffset;
    c.systemInfoValid = systemInfoValid;
    c.systemInfo = systemInfo;
    // Held until the return, so that the valid flag and the preset state in the context belong
    // together.
    const juce::ScopedLock sl (stateLock);
    c.presetStateValid = presetStateValid;
    c.presetState = presetState;
    return c;
}

std::unique_ptr<PollingWorker> ZQ3DeviceManager::createPollingThread()
{
    // The poller speaks as the connected model once the version is known.
    const auto model = versionValid ? versionInfo.modelId : commandRecord.modelId;
    return std::make_unique<PollingThread> (managerLink, config, model);
}

// Deleting a poller waits for its thread, so only those whose thread no longer runs are removed;
// the others stay for a later call.
void ZQ3DeviceManager::deleteEndedPollingThreads()
{
    endingPollingThreads.erase (std::remove_if (endingPollingThreads.begin(), endingPollingThreads.end(),
                                                [] (const auto& t) { return !t->isThreadRunning(); }),
                                endingPollingThreads.end());
}

// Losing the connection stops the poller but keeps the object. Connecting again does not restart
// it: startInitialization makes a new one.
void ZQ3DeviceManager::setConnected (bool isNowConnected)
{
    {
        const juce::ScopedLock sl (connectedLock);
        connected = isNowConnected;
    }
    if (!isNowConnected && pollingThread != nullptr)
        pollingThread->signalStop();
}

bool ZQ3DeviceManager::isConnected() const
{
    const juce::ScopedLock sl (connectedLock);
    return connected;
}

// The record is copied out even when the result is false, so callers must check the result. The
// beta mark is bit 0x40 of the major number: 0x42 comes out as 0x02, and the held record keeps the
// bit.
bool ZQ3DeviceManager::getVersionInfo (FirmwareVersionInfo& out, bool withoutBetaMark) const
{
    out = versionInfo;
    if (withoutBetaMark)
        out.major &= ~0x40u;
    return versionValid;
}

bool ZQ3DeviceManager::getSystemInfo (DeviceSystemInfo& out) const
{
    out = systemInfo;
    return systemInfoValid;
}

bool ZQ3DeviceManager::isEditorRefreshPending() const
{
    const juce::ScopedLock sl (editorRefreshLock);
    return editorRefresh;
}

// Answers only once both the version and the system information are valid; otherwise the two
// outputs are left as they were.
bool ZQ3DeviceManager::getEditorRefreshParameter (int& effectId, int& parameterId) const
{
    if (!versionValid || !systemInfoValid)
        return false;
    effectId = 1;
    parameterId = 154;
    return true;
}

// Only switches entries on. For an exact set the table must be emptied with clearAvailableEffects
// first.
void ZQ3DeviceManager::initAvailableEffects()
{
    for (int id = 0; id <= 37; ++id)
        availableEffects[(size_t)id] = true;

    // The array access is unchecked, so an id added here must stay below numBlockIds (209).
    for (int id : {42, 46, 50, 54, 58, 66, 70, 78, 82, 86, 90, 94, 102, 106, 114, 118, 119, 122, 146})
        availableEffects[(size_t)id] = true;
}

bool ZQ3DeviceManager::isBlockAvailable (int blockId) const noexcept
{
    return blockId >= 0 && blockId < numBlockIds && availableEffects[(size_t)blockId];
}

// Gives the first id of the type that the device offers and the current preset does not place.
// When there is none, blockId is left unchanged.
bool ZQ3DeviceManager::findUnusedBlockId (juce::int32 effectType, juce::int32& blockId) const
{
    juce::Array<juce::int16> ids;
    getBlockIdsOfType (effectType, ids);

    for (auto id : ids)
    {
        if (!isBlockAvailable (id))
            continue;

        if (findBlockSlot (id) >= 0)
            continue;

        blockId = id;
        return true;
    }
    return false;
}

// Runs once the version is known. The cache is loaded first, then checked against the firmware,
// and what is left decides whether a full read is needed.
void ZQ3DeviceManager::loadDeviceData()
{
    if (!versionValid || definitions == nullptr)
        return;

    const int model = versionInfo.modelId;
    const int major = static_cast<int> (versionInfo.major);
    const int minor = static_cast<int> (versionInfo.minor);
    commandRecord.modelId = versionInfo.modelId;

    definitions->loadDefinitionCache (config.effectDefsDir, model, major, minor);
    // Definitions saved for any firmware of the model count: a newer firmware's differ.
    definitionsHeldAtLoad =
        definitions->getNumEffectDefinitions() > 0 || DefinitionCacheFile::hasAnyFile (config.effectDefsDir, model);

    // The held version is read before it is overwritten. A mismatch, such as 3.1 held and 3.2
    // connected, empties the definitions, and the count of 0 then triggers the full read below.
    int heldMajor = 0, heldMinor = 0;
    definitions->getFirmwareVersion (heldMajor, heldMinor);
    definitions->setFirmwareVersion (major, minor);
    if (heldMajor != major || heldMinor != minor)
        definitions->clearEffectDefinitions();

    // Without system information the version text is compared too, so two builds with the same
    // major and minor number but different texts do not share definitions.
    if (!systemInfoValid)
    {
        EffectManager::VersionText text;
        std::copy (versionInfo.text.begin(), versionInfo.text.end(), text.begin());
        if (definitions->getVersionText() != text)
        {
            definitions->setVersionText (text);
            definitions->clearEffectDefinitions();
        }
    }

    // Without the application's hooks the manager queues its own jobs: they run once the
    // job that loads the data has ended.
    bool readQueued = false;
    // A full read is needed when no definitions are left, when another editor version recorded
    // them, or when a refresh is pending.
    if (definitions->getNumEffectDefinitions() == 0 || config.editorVersion != GlobalConfiguration::programVersion ||
        isEditorRefreshPending())
    {
        if (dataHooks != nullptr)
            dataHooks->queueReadAllDefinitions();
        else
            queryAllParamDefinitions();
        readQueued = true;
    }

    // Done before the refresh below, so that names read by it are not wiped afterwards.
    if (dataHooks != nullptr && dataHooks->takeClearPresetNamesRequest())
        clearPresetNames();

    // A full read of the definitions ends with the names, so a separate refresh is queued only
    // when no such read was.
    if (!readQueued && config.readPresetsAtStartup)
    {
        if (dataHooks != nullptr)
            dataHooks->refreshPresetNames();
        else
            refreshPresetNames();
    }

    // A library attached to the manager takes precedence; the hooks' library is looked after only
    // when there is none.
    if (blockLibrary != nullptr)
    {
        updateBlockLibraryDevice (model, major, minor);
        return;
    }

    if (dataHooks == nullptr)
        return;

    int libModel = 0, libMajor = 0, libMinor = 0;
    dataHooks->getBlockLibraryVersion (libModel, libMajor, libMinor);
    // Only the low 16 bits of the model and the low 8 bits of each version number count: a major
    // of 0x102 equals one of 0x02.
    if ((libModel & 0xFFFF) != (model & 0xFFFF) || (libMajor & 0xFF) != (major & 0xFF) ||
        (libMinor & 0xFF) != (minor & 0xFF))
    {
        dataHooks->setBlockLibraryVersion (model, major, minor);
        dataHooks->loadBlockLibrary();
    }
}

// An incomplete set is not written because loadDeviceData takes any non-empty cache of the right
// version as usable and would not read the rest. False can also mean that nothing had changed.
bool ZQ3DeviceManager::saveEffectDefinitionsIfChanged()
{
    if (definitions == nullptr || definitionsIncomplete || !definitions->hasModifiedDefinitions())
        return false;

    return definitions->saveDefinitionCache (config.effectDefsDir, versionInfo.modelId,
                                             static_cast<int> (versionInfo.major),
                                             static_cast<int> (versionInfo.minor));
}

// The result of the save is not passed on: false there may just mean that there was nothing to
// write, and the editor version is recorded all the same.
bool ZQ3DeviceManager::storeReadDefinitions()
{
    if (definitionsIncomplete)
        return false;
    saveEffectDefinitionsIfChanged();
    // loadDeviceData compares this value, so recording it is what keeps the next connection from
    // reading everything again.
    config.editorVersion = GlobalConfiguration::programVersion;
    return true;
}

//==============================================================================
void ZQ3DeviceManager::copyPolledState()
{
    if (pollingThread == nullptr)
        return;

    // Everything is first copied into locals and then merged in a fixed order: preset state, slot
    // values, block records. The records need the new preset state to find their slots.
    PresetState polledState;
    bool polledValid = false;
    std::vector<BlockState> polledBlocks;
    juce::Array<juce::int32> bypass, patch, amp;
    bool gotState, gotBlocks, gotValues;
    {
        // The poller's copies do not wait for its lock, so stateLock is held only briefly here; a
        // copy that reports false leaves that part of the held state as it was.
        const juce::ScopedLock sl (stateLock);
        gotState = pollingThread->copyPolledPresetState (polledState, polledValid);
        gotBlocks = pollingThread->copyPolledBlockStates (polledBlocks);
        gotValues = pollingThread->copyPolledValues (bypass, patch, amp);
    }

    bool presetChanged = false;
    if (gotState && polledValid)
    {
        const juce::ScopedLock sl (stateLock);
        // The first valid state counts as a change even if its bytes equal the old ones, because
        // the getters refused to answer before it.
        presetChanged = !presetStateValid || presetState.bytes != polledState.bytes;
        presetStateValid = true;
        presetState = polledState;
        recentPresets.addPreset (polledState.getPresetNumber());
    }

    if (gotValues)
    {
        const juce::ScopedLock sl (stateLock);
        // Slot values are taken only alongside a valid preset state, the same condition under
        // which readSlotList gives them out.
        if (presetStateValid)
        {
            presetChanged = presetChanged || slotBypass != bypass || patchValues != patch || ampChannelValues != amp;
            slotBypass = bypass;
            patchValues = patch;
            ampChannelValues = amp;
        }
    }

    bool blocksChanged = false;
    if (gotBlocks)
    {
        // The old records are kept for the comparison at the end. Comparing after the clearing
        // instead would report a change on every copy.
        std::array<BlockState, numSlots> before;
        BlockState controlBefore;
        {
            const juce::ScopedLock sl (blockStateLock);
            before = blockStates;
            controlBefore = controlBlockState;
        }

        // Emptied first so that a slot whose block has gone does not keep the old block's record.
        clearBlockStates();
        for (const auto& record : polledBlocks)
        {
            const bool isControl = record.getBlockId() == ID_CONTROL;
            // The slot is looked up before blockStateLock is taken, as the lookup needs stateLock.
            // A record for block 106 goes to entry 2 when the preset places 106 in slot 2; a block
            // that is not placed is dropped.
            const int slot = isControl ? -1 : findBlockSlot (record.getBlockId());

            const juce::ScopedLock sl (blockStateLock);
            if (isControl)
                controlBlockState = record;
            else if (slot >= 0)
                blockStates[(size_t)slot] = record;
        }

        const juce::ScopedLock sl (blockStateLock);
        blocksChanged = controlBefore.bytes != controlBlockState.bytes;
        for (size_t i = 0; i < before.size(); ++i)
            blocksChanged = blocksChanged || before[i].bytes != blockStates[i].bytes;
    }

    // Both locks are released by now, so a listener's work does not hold up other threads.
    if (presetChanged || blocksChanged)
        polledStateListeners.call ([=] (PolledStateListener& l)
                                   { l.polledStateChanged (presetChanged, blocksChanged); });
}

// Without a valid state the output is left untouched; the same goes for the number and name
// getters below.
bool ZQ3DeviceManager::getPresetState (PresetState& out) const
{
    const juce::ScopedLock sl (stateLock);
    if (presetStateValid)
        out = presetState;
    return presetStateValid;
}

bool ZQ3DeviceManager::getCurrentPresetNumber (juce::int32& number) const
{
    const juce::ScopedLock sl (stateLock);
    if (presetStateValid)
        number = presetState.getPresetNumber();
    return presetStateValid;
}

bool ZQ3DeviceManager::getCurrentPresetName (juce::String& name) const
{
    const juce::ScopedLock sl (stateLock);
    if (presetStateValid)
        name = presetState.getName();
    return presetStateValid;
}

// Returns the first slot holding the id, or -1 when it is not placed or no preset state is valid.
// The result can be outdated after the next copyPolledState.
int ZQ3DeviceManager::findBlockSlot (int blockId) const
{
    const juce::ScopedLock sl (stateLock);
    if (!presetStateValid)
        return -1;

    for (int slot = 0; slot < numSlots; ++slot)
        if (presetState.getBlockId (slot) == blockId)
            return slot;
    return -1;
}

// Id 0 gives an empty record and the control block its own record, both without a slot; any other
// block must be placed in the current preset.
bool ZQ3DeviceManager::getBlockState (int blockId, BlockState& out) const
{
    if (blockId == 0)
    {
        out = BlockState();
        return true;
    }

    const int slot = blockId == ID_CONTROL ? -1 : findBlockSlot (blockId);
    const juce::ScopedLock sl (blockStateLock);
    if (blockId == ID_CONTROL)
    {
        out = controlBlockState;
        return true;
    }
    if (slot < 0)
        return false;
    out = blockStates[(size_t)slot];
    return true;
}

// Addresses the record by position and does not ask for a valid preset state: a cleared slot gives
// an empty record and true.
bool ZQ3DeviceManager::getSlotBlockState (int slot, BlockState& out) const
{
    if (slot < 0 || slot >= numSlots)
        return false;
    const juce::ScopedLock sl (blockStateLock);
    out = blockStates[(size_t)slot];
    return true;
}

// Searches the records themselves rather than the preset's slots, so a placed block whose record
// has not been polled yet gives false.
bool ZQ3DeviceManager::getBlockChannel (int blockId, int& channel) const
{
    {
        const juce::ScopedLock sl (stateLock);
        if (!presetStateValid)
            return false;
    }

    // The cabinet is answered with the channel of the matching distortion block.
    if (blockId == ID_CAB1)
        blockId = ID_DISTORT1;

    // These ids report channel 0 without a search for a record, but still only while a preset
    // state is valid.
    if ((blockId >= firstShuntId && blockId <= lastShuntId) || blockId == ID_GLOBAL)
    {
        channel = 0;
        return true;
    }

    const juce::ScopedLock sl (blockStateLock);
    if (blockId == ID_CONTROL)
    {
        channel = controlBlockState.getChannel();
        return true;
    }
    for (const auto& record : blockStates)
    {
        if (record.getBlockId() == blockId)
        {
            channel = record.getChannel();
            return true;
        }
    }
    return false;
}

// The list comes in by reference and is read only once the lock is held. A valid slot beyond the
// end of a short list counts as 0: with two entries, slot 3 gives 0 and true.
bool ZQ3DeviceManager::readSlotList (const juce::Array<juce::int32>& list, int slot, juce::int32& value) const
{
    const juce::ScopedLock sl (stateLock);
    if (!presetStateValid || slot < 0 || slot >= numSlots)
        return false;
    value = slot < list.size() ? list.getUnchecked (slot) : 0;
    return true;
}

bool ZQ3DeviceManager::getSlotBypass (int slot, juce::int32& value) const
{
    return readSlotList (slotBypass, slot, value);
}

bool ZQ3DeviceManager::getPatchValue (int slot, juce::int32& value) const
{
    return readSlotList (patchValues, slot, value);
}

bool ZQ3DeviceManager::getAmpChannelValue (int slot, juce::int32& value) const
{
    return readSlotList (ampChannelValues, slot, value);
}

void ZQ3DeviceManager::clearBlockStates()
{
    const juce::ScopedLock sl (blockStateLock);
    blockStates.fill (BlockState());
    controlBlockState = BlockState();
}

// The switch is kept in the poller, which starts with polling on. It has no effect without a
// poller and must be set again after startInitialization has replaced it.
void ZQ3DeviceManager::enablePresetStatePolling (bool enable)
{
    if (pollingThread != nullptr)
        pollingThread->setPresetStatePollingSkipped (!enable);
}

void ZQ3DeviceManager::enableBlockStatePolling (bool enable)
{
    if (pollingThread != nullptr)
        pollingThread->setBlockStatePollingSkipped (!enable);
}

// The count belongs to the current poller and begins at 0 again when that is replaced, so a caller
// waiting for a higher number must allow for a drop.
juce::uint64 ZQ3DeviceManager::getCompletedPollingPasses() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    return pollingThread != nullptr ? pollingThread->getCompletedPasses() : 0;
}

void ZQ3DeviceManager::requestPresetStatePoll()
{
    if (pollingThread != nullptr)
        pollingThread->requestPresetStatePoll();
}

void ZQ3DeviceManager::requestBlockStatePoll()
{
    if (pollingThread != nullptr)
        pollingThread->requestBlockStatePoll();
}

//==============================================================================
EffectManager::DefinitionHandle ZQ3DeviceManager::presetNameList() const
{
    // The names are the value strings of one parameter definition. Without an effect manager the
    // handle is null, which callers must check.
    return definitions != nullptr
               ? definitions->findParameterDefinition (ID_GLOBAL, EffectManager::presetNamesParameterId)
               : nullptr;
}

EffectManager::DefinitionHandle ZQ3DeviceManager::cabinetNameList() const
{
    return definitions != nullptr
               ? definitions->findParameterDefinition (ID_CAB1, EffectManager::cabinetNamesParameterId)
               : nullptr;
}

void ZQ3DeviceManager::getPresetNames (juce::StringArray& names, bool substituteCurrent) const
{
    names.clear();
    if (auto list = presetNameList())
    {
        const int count = list->getNumValueStrings();
        for (int i = 0; i < count; ++i)
        {
            juce::String name;
            list->getValueString (i, name);
            names.add (displayName (name));
        }
    }

    if (substituteCurrent)
    {
        // While the current preset is edited, its working name replaces the stored one in the
        // returned list only. The range check matters because StringArray::set appends when the
        // index lies past the end.
        const juce::ScopedLock sl (stateLock);
        const int current = presetState.getPresetNumber();
        if (presetStateValid && presetState.getEdited() != 0 && current >= 0 && current < names.size())
            names.set (current, presetState.getName());
    }
}

// Gives the stored name as it is, without the trimming and placeholder of getPresetNames.
bool ZQ3DeviceManager::getPresetName (int index, juce::String& name) const
{
    auto list = presetNameList();
    return list != nullptr && list->getValueString (index, name);
}

// The modified mark is what lets saveEffectDefinitionsIfChanged write the new name to the cache;
// it is set only when the name was accepted.
void ZQ3DeviceManager::setPresetName (int number, const juce::String& name)
{
    const juce::ScopedLock sl (presetNameLock);
    if (auto list = presetNameList())
        if (list->setValueString (number, name))
            list->setModified (true);
}

void ZQ3DeviceManager::clearPresetNames()
{
    if (auto list = presetNameList())
    {
        list->clearValueStrings();
        list->setModified (true);
    }
}

// Names and kinds are read by position: entry i is always slot i, so that a slot whose
// name is missing or empty never shifts the slots after it.
int ZQ3DeviceManager::getCabinetNames (int bank, juce::StringArray& names, juce::Array<juce::int32>& kinds,
                                       juce::Array<juce::int32>& numbers) const
{
    // Entries are appended and the arrays are not cleared, so a caller can collect several banks
    // in turn. The result is the number added by this call.
    if (bank == 0)
    {
        auto list = cabinetNameList();
        if (list == nullptr)
            return 0;

        const int count = list->getNumValueStrings();
        for (int i = 0; i < count; ++i)
        {
            juce::String name;
            juce::int32 kind = 255;
            list->getValueString (i, name);
            list->getValueCode (i, kind);
            names.add (displayName (name));
            kinds.add (normaliseCabinetKind (kind));
            numbers.add (i);
        }
        return count;
    }

    if (bank == 1)
    {
        for (int i = 0; i < scratchCabinets.size(); ++i)
        {
            names.add (displayName (scratchCabinets.getReference (i).name));
            kinds.add (scratchCabinets.getReference (i).kind);
            // Scratchpad entries are numbered from 256, so entry 3 gets 259, while user cabinets
            // keep their plain index.
            numbers.add (256 + i);
        }
        return scratchCabinets.size();
    }

    return 0;
}

// The result says only that the bank exists. An index without an entry still gives true, with the
// placeholder as name and kind 255.
bool ZQ3DeviceManager::getCabinetName (int bank, int index, juce::String& name, juce::int32& kind) const
{
    juce::String found;
    kind = 255;

    if (bank == 1)
    {
        if (index >= 0 && index < scratchCabinets.size())
        {
            found = scratchCabinets.getReference (index).name;
            kind = scratchCabinets.getReference (index).kind;
        }
    }
    else if (bank == 0)
    {
        if (auto list = cabinetNameList())
        {
            list->getValueString (index, found);
            juce::int32 code = 255;
            if (list->getValueCode (index, code))
                kind = normaliseCabinetKind (code);
        }
    }

    name = displayName (found);
    return bank == 0 || bank == 1;
}

void ZQ3DeviceManager::setCabinetName (int bank, int index, const juce::String& name, juce::int32 kind)
{
    const juce::ScopedLock sl (cabinetNameLock);

    if (bank == 0)
    {
        if (auto list = cabinetNameList())
        {
            // Both calls are made before the test, so that a successful name does not skip the
            // kind.
            const bool nameSet = list->setValueString (index, name);
            const bool kindSet = list->setValueCode (index, kind);
            if (nameSet || kindSet)
                list->setModified (true);
        }
    }
    else if (bank == 1 && index >= 0 && index < scratchCabinets.size())
    {
        // Replaces an existing entry only; an index outside the list is ignored and the list does
        // not grow.
        scratchCabinets.getReference (index) = {name, kind};
    }
}

void ZQ3DeviceManager::listCabinetBanks (bool user, bool scratchpad, juce::Array<juce::int32>& banks)
{
    if (user)
        banks.add (0);
    if (scratchpad)
        banks.add (1);
}

// Kinds 0, 1 and 2 are kept; every other code becomes 255, the value also used when no kind is
// known.
juce::int32 ZQ3DeviceManager::normaliseCabinetKind (juce::int32 kind) noexcept
{
    return (kind == 0 || kind == 1 || kind == 2) ? kind : 255;
}

// The name and kind are recorded only after the dump has been built, so a refused image leaves the
// lists unchanged.
bool ZQ3DeviceManager::prepareCabImport (int bank, int slot, const juce::MemoryBlock& image,
                                         juce::MemoryBlock& converted)
{
    auto& converter = cabConverter != nullptr ? *cabConverter : builtInCabConverter;
    juce::String name;
    juce::int32 kind = 255;
    // Without the system information the scratchpad's base is unknown; a zero base would
    // address a user slot instead.
    if (!convertCabImage (converter, bank, slot, image, versionInfo, systemInfoValid ? &systemInfo : nullptr, converted,
                          name, kind))
        return false;
    setCabinetName (bank, slot, name, kind);
    return true;
}

// Works on its arguments alone and touches no manager state. Name and kind are written only on
// success.
bool ZQ3DeviceManager::convertCabImage (CabImageConverter& converter, int bank, int slot,
                                        const juce::MemoryBlock& image, const FirmwareVersionInfo& version,
                                        const DeviceSystemInfo* systemInfo, juce::MemoryBlock& converted,
                                        juce::String& name, juce::int32& kind)
{
    if (image.getSize() < (size_t)minCabImageSize || (bank != 0 && bank != 1))
        return false;

    // The converter numbers the banks differently: user bank 0 is passed as 2 and scratchpad bank
    // 1 as 1. The slot is cut to 16 bits.
    if (!converter.buildCabDump7A (image, bank == 0 ? 2 : 1, static_cast<juce::uint16> (slot), version, systemInfo,
                                   converted))
        return false;

    name = converter.unpackCabName (image);
    // Byte 31 selects the kind: 0x80 gives 0, 0xA0 gives 1, 0xB0 gives 2 and any other value 255.
    switch (static_cast<const juce::uint8*> (image.getData())[31])
    {
        case 0x80:
            kind = 0;
            break;
        case 0xA0:
            kind = 1;
            break;
        case 0xB0:
            kind = 2;
            break;
        default:
            kind = 255;
            break;
    }
    return true;
}

//==============================================================================
bool ZQ3DeviceManager::isCompatibleSysEx (const juce::MemoryBlock& block) const
{
    const juce::ScopedLock sl (sysexLock);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // The size is tested first, so the header bytes and the model byte at index 4 are read only
    // when they exist.
    if (block.getSize() <= 5 || bytes[0] != 0xF0 || bytes[1] != 0x00 || bytes[2] != 0x5E || bytes[3] != 0x21)
        return false;

    const int model = bytes[4];
    const int connectedModel = versionInfo.modelId;
    if (model == connectedModel)
        return true;

    // Lists which other models' data the connected model takes. The relation is not always mutual:
    // 6 and 7 both take data of model 3, but 3 takes only its own.
    switch (connectedModel)
    {
        case 5:
            return model == 10;
        case 6:
            return model == 3 || model == 7;
        case 7:
            return model == 3 || model == 6;
        case 10:
            return model == 5;
        case 16:
            return model == 17 || model == 18;
        case 17:
            return model == 16 || model == 18;
        case 18:
            return model == 16 || model == 17;
        default:
            return false;
    }
}

// Parses the leading header message, changes bank and slot, and writes the rebuilt header over the
// old one. Each failure returns before the block is touched.
bool ZQ3DeviceManager::setPresetDumpNumber (int bank, int number, juce::MemoryBlock& block)
{
    juce::MidiMessage headerMessage;
    if (!readLeadingSysEx (block, PresetDumpFunction::header, headerMessage))
        return false;
    PresetDumpHeader header;
    if (!parsePresetDumpHeader (headerMessage, header))
        return false;

    header.bank = static_cast<juce::uint16> (bank);
    header.slot = static_cast<juce::uint16> (number);

    juce::MidiMessage rebuilt;
    // The model byte of the original header is reused, so the dump stays addressed to the same
    // model.
    if (!buildPresetDumpHeader (rebuilt, header, headerMessage.getRawData()[4]))
        return false;

    // The copy is limited to the block's size, and the block keeps its length; the messages after
    // the header are not rebuilt.
    const auto count = juce::jmin (block.getSize(), static_cast<size_t> (rebuilt.getRawDataSize()));
    std::memcpy (block.getData(), rebuilt.getRawData(), count);
    return true;
}

// Always true, even when no dump has been stored; the caller has to look at the size of the block.
bool ZQ3DeviceManager::getPresetDump (juce::MemoryBlock& out) const
{
    out = presetDump;
    return true;
}

bool ZQ3DeviceManager::getCabDump (juce::MemoryBlock& out) const
{
    out = cabDump;
    return true;
}
