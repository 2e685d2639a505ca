/*
 * Fills the table of step actions that a DeviceMgrStateMachine job runs through, tying a step code
 * to a lambda that does its work on the device. Short commands and dump requests are encoded into
 * a SysEx transaction and posted, longer edits go to a worker thread through runWorkerStep, and
 * bulk SysEx data goes to the sender of managerLink. Registering sends nothing; the lambdas read
 * the job's fields when the step runs. Steps share members such as commandRecord, the clipboards
 * and senderStartedByJob, which carries the outcome of starting a transfer to the later step that
 * waits for it.
 */
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"

namespace
{
constexpr juce::uint32 requestTimeoutMs = 3000;
// Storing a preset gets ten seconds before it times out, against three for the other requests
// posted here.
constexpr juce::uint32 storeTimeoutMs = 10000;
constexpr juce::uint32 senderIntervalMs = 1;
// These three numbers are compared with what managerLink.getSenderState() returns and must stay in
// step with it. A state outside them counts as neither busy nor done, which waitForSender treats
// as a transfer that stopped short.
constexpr int senderSending = 1;
constexpr int senderWaiting = 2;
constexpr int senderDone = 4;

// The cast is to a reference, so a worker of another type throws std::bad_cast instead of yielding
// null.
DeviceManagerThread& asThread (JobWorker& worker) { return dynamic_cast<DeviceManagerThread&> (worker); }

bool isSenderBusy (int state) noexcept { return state == senderSending || state == senderWaiting; }

// Walks from the last byte down to the first, so the last one ends up highest: the bytes 34 12
// (hex) with count 2 give 0x12, then 0x1234. The caller must supply count readable bytes; a count
// above 4 would push the highest bytes out of the result, and a count of 0 gives 0.
juce::uint32 readLittleEndian (const juce::uint8* bytes, int count) noexcept
{
    juce::uint32 v = 0;
    for (int i = count; --i >= 0;)
        v = (v << 8) | bytes[i];
    return v;
}
} // namespace

void ZQ3DeviceManager::addJobSteps()
{
    addPresetSteps();
    addBlockSteps();
}

// Wraps a ready message in a transaction with its own timeout. The result follows
// postJobTransaction: null means the job has already been failed.
SysExTransaction* ZQ3DeviceManager::postJobRequest (DeviceMgrStateMachine& job, bool built,
                                                    const juce::MidiMessage& message, juce::uint32 timeoutMs)
{
    auto transaction = std::make_unique<SysExTransaction> (timeoutMs);
    transaction->request = message;
    return postJobTransaction (job, built, std::move (transaction));
}

// Takes ownership of the transaction and returns a plain pointer for further marking of the queued
// request, which the caller must not delete. If encoding failed (built is false), posting is
// skipped, the transaction is dropped and the job fails with a message naming the step.
SysExTransaction* ZQ3DeviceManager::postJobTransaction (DeviceMgrStateMachine& job, bool built,
                                                        std::unique_ptr<SysExTransaction> transaction)
{
    // Taken before the move, because the unique_ptr can no longer be relied on afterwards and
    // findRequest needs the address as its key.
    auto* t = transaction.get();
    if (built && postStepTransaction (std::move (transaction)))
    {
        findRequest (t)->checked = true;
        return t;
    }
    // Passing the step would report as done what never reached the device.
    failJob (job, "Device error:\n\nUnable to send the following communication request: " + job.label + " : " +
                      describeDeviceStep (job.getCurrentStepCode()) + ".");
    return nullptr;
}

void ZQ3DeviceManager::addCommandStep (juce::int32 code, CommandEncoder encode)
{
    // The encoder is moved into the stored lambda and runs again each time the step does, so a
    // repeated step encodes the job's values as they are then.
    setStepAction (code,
                   [this, encode = std::move (encode)] (DeviceMgrStateMachine& job)
                   {
                       juce::MidiMessage m;
                       const bool built = encode (commandRecord, m, job);
                       postJobRequest (job, built, m, requestTimeoutMs);
                   });
}

void ZQ3DeviceManager::addPresetSteps()
{
    addCommandStep (stepPatchChange, [] (DeviceCommand& c, juce::MidiMessage& m, DeviceMgrStateMachine& job)
                    { return encodeChangePresetCommand (c, m, job.value); });

    setStepAction (stepPatchRevert,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       juce::int32 number;
                       {
                           // The lock covers just the reading of the number. It is released before
                           // the worker step starts, so stateLock is not held by this block while
                           // that runs.
                           const juce::ScopedLock sl (stateLock);
                           number = presetState.getPresetNumber();
                       }
                       runWorkerStep (job, WorkerTask::revertPreset, number, {});
                   });

    setStepAction (stepPatchClear,
                   [this] (DeviceMgrStateMachine& job) { runWorkerStep (job, WorkerTask::clearPreset, 0, {}); });

    setStepAction (stepPatchSave,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       juce::MidiMessage m;
                       const bool built = encodeStorePresetCommand (commandRecord, m, job.value);
                       // A null result means the job has failed and there is no request to mark.
                       // The mark goes on the queued request, found again by its transaction.
                       if (auto* store = postJobRequest (job, built, m, storeTimeoutMs))
                           findRequest (store)->savesName = true;
                   });

    setStepAction (stepRereadPresetState,
                   [this] (DeviceMgrStateMachine&)
                   {
                       // With a request already current, no poll is added and the step leaves the
                       // job untouched.
                       if (!hasCurrentRequest())
                           requestPresetStatePoll();
                   });

    setStepAction (stepSceneCopyTo, [this] (DeviceMgrStateMachine& job)
                   { runWorkerStep (job, WorkerTask::copyScene, job.argument, {}); });
    setStepAction (stepSceneSwap, [this] (DeviceMgrStateMachine& job)
                   { runWorkerStep (job, WorkerTask::swapScenes, job.argument, {}); });

    addCommandStep (stepSceneChange, [] (DeviceCommand& c, juce::MidiMessage& m, DeviceMgrStateMachine& job)
                    { return encodeChangeSceneCommand (c, m, job.value); });
    addCommandStep (stepSceneSetName, [] (DeviceCommand& c, juce::MidiMessage& m, DeviceMgrStateMachine& job)
                    { return encodeSetSceneNameCommand (c, m, job.value, job.text); });

    setStepAction (stepPatchDump,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // A dump that fails must not leave an older one to be taken for it.
                       presetDump.reset();
                       auto t = std::make_unique<SysExTransaction> (requestTimeoutMs);
                       // Built in a statement of its own: argument evaluation order is
                       // unspecified, so inside the call below t could already be moved from when
                       // it is dereferenced.
                       const bool built = buildPresetRequest (*t, {job.bank, job.number, 0});
                       postJobTransaction (job, built, std::move (t));
                   });

    // Both import steps only start the transfer; its result is judged in the
    // stepMultiMsgTimerCheck step. The flag adds the preset checks, which cabinet data does not go
    // through.
    setStepAction (stepCabIrImport, [this] (DeviceMgrStateMachine& job) { startSenderStep (job, false); });
    setStepAction (stepPresetImport, [this] (DeviceMgrStateMachine& job) { startSenderStep (job, true); });
    setStepAction (stepMultiMsgTimerCheck, [this] (DeviceMgrStateMachine& job) { waitForSender (job); });

    setStepAction (stepCabDump,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       cabDump.reset();
                       auto t = std::make_unique<SysExTransaction> (requestTimeoutMs);
                       const bool built = buildCabRequest (*t, static_cast<juce::uint32> (job.value));
                       postJobTransaction (job, built, std::move (t));
                   });

    setStepAction (
        stepPatchBatchSet,
        [this] (DeviceMgrStateMachine& job)
        {
            // The last callback hands the worker its inputs, while the one before it, empty here,
            // takes results over. The job is captured by reference and must still exist when the
            // callback runs.
            runWorkerStep (
                job, WorkerTask::batchSet, 0, {},
                [&job] (JobWorker& w)
                {
                    DeviceManagerThread::BatchTarget target;
                    // batchTarget is a packed record of at least 8 bytes: block id in bytes 0 to
                    // 1, parameter id in 2 to 3, action in 4 to 7, lowest byte first. For example
                    // 3A 00 0B 00 01 00 00 00 (hex) gives block 58, parameter 11, action 1.
                    target.blockId = static_cast<juce::uint16> (readLittleEndian (job.batchTarget, 2));
                    target.parameterId = static_cast<juce::uint16> (readLittleEndian (job.batchTarget + 2, 2));
                    target.action = static_cast<juce::int32> (readLittleEndian (job.batchTarget + 4, 4));
                    asThread (w).setBatch (job.idList, job.value, target, readLittleEndian (job.batchValue, 4));
                });
        });
}

// Starts a bulk transfer unless one is still running, in which case the step marks itself held and
// touches nothing else.
void ZQ3DeviceManager::startSenderStep (DeviceMgrStateMachine& job, bool checkPreset)
{
    if (isSenderBusy (managerLink.getSenderState()))
    {
        job.holdStep = true;
        return;
    }
    job.holdStep = false;
    // Cleared before the early returns below, so that with empty data or a failed check
    // waitForSender does not judge a transfer this job did not start.
    senderStartedByJob = false;
    if (job.sysexData.isEmpty())
        return;

    if (checkPreset)
    {
        // The compatibility check comes first, so the destination number is set only in data that
        // has passed it.
        const char* error = nullptr;
        if (!isCompatibleSysEx (job.sysexData))
            error = "Import Preset Error: Unable to convert preset data.";
        else if (!setPresetDumpNumber (job.bank, job.number, job.sysexData))
            error = "Import Preset Error: Unable to set destination preset number.";
        if (error != nullptr)
        {
            // Told once, and the job does not end as if the preset had been pasted.
            failJob (job, error);
            return;
        }
    }

    if (!managerLink.startSender (job.sysexData, versionInfo.modelId, senderIntervalMs))
    {
        failJob (job, "Device error:\n\nUnable to start sending the data of: " + job.label + ".");
        return;
    }
    // Set only once the sender has accepted the data; from here waitForSender is answerable for
    // the result.
    senderStartedByJob = true;
}

void ZQ3DeviceManager::waitForSender (DeviceMgrStateMachine& job)
{
    // Read once, so that the hold and the verdict rest on the same state. State 2 holds the step,
    // 4 lets it pass, and a state such as 0 fails the job if the job had started the transfer.
    const int state = managerLink.getSenderState();
    job.holdStep = isSenderBusy (state);
    if (job.holdStep || !senderStartedByJob)
        return;

    // Cleared before the verdict, so one transfer is reported at most once.
    senderStartedByJob = false;
    // A transfer that stopped short must not end the job as if it were done.
    if (state != senderDone)
        failJob (job, "Device error:\n\nThe transfer of the following request did not complete: " + job.label + ".");
}

void ZQ3DeviceManager::addBlockSteps()
{
    // The change stays queued until the step has passed, so that a timed-out attempt is
    // repeated with it rather than passing with nothing sent.
    setStepAction (stepEffectSetChannel,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // An empty queue sends nothing and does not fail the job.
                       if (job.channelQueue.isEmpty())
                           return;
                       const auto change = job.channelQueue.getFirst();
                       juce::MidiMessage m;
                       const bool built = encodeSetChannelCommand (commandRecord, m, change.effectId, change.channel);
                       postJobRequest (job, built, m, requestTimeoutMs);
                   });

    addCommandStep (stepEffectBypass, [] (DeviceCommand& c, juce::MidiMessage& m, DeviceMgrStateMachine& job)
                    { return encodeSetParam3Command (c, m, job.effectId, static_cast<float> (job.value)); });

    // Worker steps that take nothing over.
    const std::pair<DeviceStep, juce::int32> plainTasks[] = {
        {stepEffectSetChannelAllScenes, WorkerTask::channelInAllScenes},
        {stepEffectResetChannel, WorkerTask::resetChannel},
        {stepEffectBypassAllScenes, WorkerTask::bypassInAllScenes},
        {stepEffectBypassAll, WorkerTask::bypassAllBlocks},
        {stepBlockMove, WorkerTask::moveBlock},
        {stepChannelCopyToAll, WorkerTask::copyChannelToAll},
        {stepChannelCopyTo, WorkerTask::copyChannelTo},
        {stepChannelSwap, WorkerTask::swapChannels},
    };
    // The task is copied into the lambda by an init capture, since the table is local and gone by
    // the time a step runs.
    for (const auto& [code, task] : plainTasks)
        setStepAction (code, [this, task = task] (DeviceMgrStateMachine& job)
                       { runWorkerStep (job, task, job.argument, {}); });

    setStepAction (stepBlockCopyToBlockLib,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       runWorkerStep (job, WorkerTask::readBlocks, job.argument,
                                      [this] (JobWorker& w)
                                      {
                                          // Clearing inside the callback keeps the previous
                                          // library blocks until the new ones are ready to be
                                          // taken over.
                                          libraryBlocks.clear();
                                          asThread (w).copyClipboard (libraryBlocks);
                                      });
                   });

    setStepAction (stepBlockCopyToClipboard,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       runWorkerStep (job, WorkerTask::readBlocks, job.argument,
                                      [this] (JobWorker& w) { asThread (w).getClipboardBlock (blockClipboard); });
                   });

    setStepAction (stepBlockPasteFromClipboard,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // Pastes from pasteSource, not from the blockClipboard filled by the copy
                       // step. Its address is handed over, so pasteSource must stay valid and
                       // unchanged while the worker may use it.
                       runWorkerStep (job, WorkerTask::pasteBlock, job.effectId, {},
                                      [this] (JobWorker& w) { asThread (w).setClipboardBlock (&pasteSource); });
                   });

    setStepAction (stepChannelCopyToClipboard,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // Uses the same readBlocks task as the block copies; the last callback
                       // tells the worker which channel is meant before it reads.
                       runWorkerStep (
                           job, WorkerTask::readBlocks, job.argument,
                           [this, &job] (JobWorker& w)
                           {
                               auto& thread = asThread (w);
                               thread.getClipboardBlock (channelClipboard);
                               // Marked after the block has been fetched, so the channel mark
                               // belongs to the new content.
                               channelClipboard.setChannelOnly (true, job.channel);
                               channelClipboardCab = thread.getAmpChannelValue();
                           },
                           [&job] (JobWorker& w) { asThread (w).setCopiedChannel (job.channel); });
                   });

    setStepAction (stepChannelPasteFromClipboard,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       runWorkerStep (job, WorkerTask::pasteChannel, job.argument, {},
                                      [this] (JobWorker& w)
                                      {
                                          auto& thread = asThread (w);
                                          thread.setClipboardBlock (&pasteSource);
                                          // Gives back the value that the channel copy step kept
                                          // in channelClipboardCab beside the block, so the two
                                          // must come from the same copy.
                                          thread.setAmpChannelValue (channelClipboardCab);
                                      });
                   });
}
