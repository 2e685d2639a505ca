/*
 * Fills the effect definitions and the preset, scene and cabinet names by having workers read them
 * from the device. addNameSteps registers an action for each job step; several of these start a
 * worker and take over its result in a callback once the worker has ended. The calls at the end
 * start the jobs and return false when the job in question is already running. Job arguments are
 * filled in after the start, so a refused call leaves the running job's arguments alone.
 */
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"

namespace
{
constexpr juce::uint32 queryTimeoutMs = 3000;
// Negative, so that neither can be mistaken for a bank number counted from 0.
constexpr juce::int32 bothCabinetBanks = -1;
constexpr juce::int32 scratchpadBank = -2;

// Null when the worker is of another type; the callbacks test for that before use.
DeviceManagerThread* asNameWorker (JobWorker& finished) { return dynamic_cast<DeviceManagerThread*> (&finished); }
} // namespace

void ZQ3DeviceManager::addNameSteps()
{
    // Until a full read has ended with every definition, the set is not the cache and the
    // next connection reads again.
    setStepAction (stepGetParamInfoAll,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       runWorkerStep (
                           job, WorkerTask::readAllDefinitions, 0,
                           [this] (JobWorker& ended)
                           {
                               auto* thread = asNameWorker (ended);
                               // Only a worker of the expected type that read every definition
                               // clears the flag; a partial read leaves it set.
                               definitionsIncomplete = thread == nullptr || !thread->readEveryDefinition();
                           },
                           [this] (JobWorker&)
                           {
                               // Set before the read begins, so that a read that never reaches its
                               // end callback still counts as incomplete.
                               definitionsIncomplete = true;
                               config.editorVersion = 0;
                           });
                   });

    setStepAction (stepGetParamInfo,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // The last callback prepares the worker before it runs. It takes idList
                       // from the job at that moment, not when the action is registered, so a
                       // later query passes its own list.
                       runWorkerStep (job, WorkerTask::readListedDefinitions, 0, {},
                                      [&job] (JobWorker& finished)
                                      {
                                          if (auto* thread = asNameWorker (finished))
                                              thread->setEffectIdList (job.idList);
                                      });
                   });

    // Preset names end "Refresh Preset Names" and the full read: the cache then holds them.
    setStepAction (stepGetPatchNames,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // The step is shared between jobs, told apart by address, so getJob must
                       // return the stored job itself and not a copy.
                       const bool endsFullRead = &job == &getJob (DeviceJob::queryAllParamDefinitions);
                       runWorkerStep (job, WorkerTask::readPresetNames, 0,
                                      [this, endsFullRead] (JobWorker&)
                                      {
                                          if (endsFullRead)
                                              storeReadDefinitions();
                                          else
                                              saveEffectDefinitionsIfChanged();
                                      });
                   });

    setStepAction (stepEffectsPool,
                   [this] (DeviceMgrStateMachine&)
                   {
                       clearAvailableEffects();
                       initAvailableEffects();
                   });

    setStepAction (stepLoadCachedDefinitions, [this] (DeviceMgrStateMachine&) { loadDeviceData(); });

    setStepAction (stepPatchSceneNames,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       runWorkerStep (job, WorkerTask::listPresetSceneNames, 0,
                                      [this] (JobWorker& finished)
                                      {
                                          if (auto* thread = asNameWorker (finished))
                                              presetSceneNames = thread->getResultText();
                                      });
                   });

    setStepAction (stepGetUserCabinets,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // Only the cabinet refresh saves here; the full read saves at its preset
                       // name step instead.
                       const bool endsJob = &job == &getJob (DeviceJob::refreshCabinetNames);
                       runWorkerStep (job, WorkerTask::readCabinetNames, job.argument,
                                      [this, endsJob] (JobWorker& finished)
                                      {
                                          takeScratchpadNames (finished);
                                          if (endsJob)
                                              saveEffectDefinitionsIfChanged();
                                      });
                   });

    setStepAction (stepGetScratchCabinets,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       runWorkerStep (job, WorkerTask::readCabinetNames, scratchpadBank,
                                      [this] (JobWorker& finished) { takeScratchpadNames (finished); });
                   });

    setStepAction (stepClearEditorRefresh, [this] (DeviceMgrStateMachine&) { clearEditorRefresh(); });
}

void ZQ3DeviceManager::takeScratchpadNames (JobWorker& finished)
{
    juce::Array<ScratchCabinet> cabinets;
    if (auto* thread = asNameWorker (finished))
    {
        juce::Array<DeviceManagerThread::CabinetEntry> read;
        thread->copyScratchpadNames (read);
        for (const auto& entry : read)
            cabinets.add ({entry.name, entry.kind});
    }
    // Set even when the worker was of another type: the list is then empty and the old names are
    // gone.
    setScratchCabinets (cabinets);
}

void ZQ3DeviceManager::clearEditorRefresh()
{
    int effectId = 0, parameterId = 0;
    // Without a refresh parameter there is nothing to send, and the step posts no request.
    if (!getEditorRefreshParameter (effectId, parameterId))
        return;

    // Every model gets this action and id.
    auto& r = commandRecord.request;
    r.action = DeviceAction::set;
    r.effectId = effectId;
    r.parameterId = parameterId;
    r.dataLength = 4;
    // Four zero bytes match dataLength and read as 0 both as a 32-bit integer and as a float.
    std::fill (r.data.begin(), r.data.begin() + 4, juce::uint8 (0));

    juce::MidiMessage message;
    if (encodeDeviceCommand (commandRecord, message, r))
        postStepRequest (message, queryTimeoutMs);
}

//==============================================================================
bool ZQ3DeviceManager::refreshPresetNames()
{
    auto& job = getJob (DeviceJob::refreshPresetNames);
    // versionValid is set by handleVersionReply, so names are not asked of a device that has not
    // yet told its version.
    if (!versionValid || job.isRunning())
        return false;
    startJob (job);
    return true;
}

bool ZQ3DeviceManager::refreshCabinetNames()
{
    auto& job = getJob (DeviceJob::refreshCabinetNames);
    if (!versionValid || job.isRunning())
        return false;
    startJob (job);
    job.argument = bothCabinetBanks;
    return true;
}

bool ZQ3DeviceManager::queryAllParamDefinitions (bool askedByUser)
{
    auto& job = getJob (DeviceJob::queryAllParamDefinitions);
    if (job.isRunning())
        return false;
    // The user's wish outranks the state of the cache: with askedByUser false and definitions held
    // at load the reason is outdated, with none held it is noneSaved.
    definitionsReadReason = askedByUser             ? DefinitionsRead::askedByUser
                            : definitionsHeldAtLoad ? DefinitionsRead::outdated
                                                    : DefinitionsRead::noneSaved;
    startJob (job);
    job.argument = bothCabinetBanks;
    return true;
}

bool ZQ3DeviceManager::queryParamDefinitions (const juce::Array<juce::int32>& effectIds)
{
    auto& job = getJob (DeviceJob::queryParamDefinition);
    if (job.isRunning())
        return false;
    startJob (job);
    job.idList = effectIds;
    return true;
}
