/*
 * Supplies the actions of the steps that find out which device is connected: claim its ports,
 * probe for a model, then ask for version, system information and an editor setting. An action
 * posts at most one request and returns without waiting. The order matters, because queryVersion
 * picks the model that querySystemInfo then asks, and the last query needs both earlier answers.
 */
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/transport/DeviceLock.h"
#include "link/wire/SysExFraming.h"

namespace
{
constexpr juce::uint32 probeTimeoutMs = 10000;
constexpr juce::uint32 queryTimeoutMs = 3000;
constexpr int timeoutsPerModel = 2;
constexpr int refreshEffectId = 1;
constexpr int refreshParameterId = 154;
} // namespace

void ZQ3DeviceManager::addIdentitySteps()
{
    setStepAction (stepDeviceLock, [this] (DeviceMgrStateMachine&) { checkPortAndDevice(); });
    setStepAction (stepQueryDeviceModel, [this] (DeviceMgrStateMachine&) { queryModel(); });
    // Only this action takes the job, because it reads and resets the job's time-out count.
    setStepAction (stepQueryDeviceVersion, [this] (DeviceMgrStateMachine& job) { queryVersion (job); });
    setStepAction (stepQuerySysInfo, [this] (DeviceMgrStateMachine&) { querySystemInfo(); });
    setStepAction (stepQueryEditorRefresh, [this] (DeviceMgrStateMachine&) { queryEditorRefresh(); });
}

void ZQ3DeviceManager::checkPortAndDevice()
{
    // The lock is taken for one model, so an empty list or several candidates skip it.
    if (modelList.size() != 1 || deviceLock == nullptr)
        return;

    juce::String inputName, outputName;
    managerLink.getPortNamesInUse (inputName, outputName);
    const auto model = static_cast<juce::uint16> (modelList.getFirst()->modelId);
    if (!acquireDeviceLock (*deviceLock, model, inputName, outputName, false))
        postNotification (notifyPortsInUse);
}

void ZQ3DeviceManager::queryModel()
{
    juce::MidiMessage message;
    if (buildProbeMessage (message))
        postStepRequest (message, probeTimeoutMs);
}

void ZQ3DeviceManager::queryVersion (DeviceMgrStateMachine& job)
{
    juce::uint8 model = answeredModel;

    if (!modelKnown)
    {
        // A model that stays silent twice is taken for absent: try the next one.
        if (job.stepTimeouts >= timeoutsPerModel)
        {
            // With two models, the second time-out on index 0 moves to index 1, and zeroing the
            // count gives that model two tries of its own.
            ++modelProbeIndex;
            job.stepTimeouts = 0;
        }
        // Once the list is used up nothing is posted, and askedModel keeps its last value.
        if (!juce::isPositiveAndBelow (modelProbeIndex, modelList.size()))
            return;
        model = static_cast<juce::uint8> (modelList[modelProbeIndex]->modelId);
    }

    askedModel = model;
    currentModelId.store (model, std::memory_order_relaxed);

    juce::MidiMessage message;
    if (buildVersionQuery (message, model))
        postStepRequest (message, queryTimeoutMs);
}

void ZQ3DeviceManager::querySystemInfo()
{
    juce::MidiMessage message;
    if (buildSystemInfoQuery (message, askedModel))
        postStepRequest (message, queryTimeoutMs);
}

void ZQ3DeviceManager::queryEditorRefresh()
{
    if (!versionValid || !systemInfoValid)
        return;

    // Older models have no such setting: they get an empty command.
    const bool hasRefresh = commandRecord.modelId == 20 || commandRecord.modelId == 21;
    auto& r = commandRecord.request;
    // Model 20 sends get with parameter 154; model 19 sends action 0 with parameter 0.
    r.action = hasRefresh ? DeviceAction::get : 0;
    r.effectId = refreshEffectId;
    r.parameterId = hasRefresh ? refreshParameterId : 0;
    r.dataLength = 0;

    juce::MidiMessage message;
    if (encodeDeviceCommand (commandRecord, message, r))
        postStepRequest (message, queryTimeoutMs);
}
