#pragma once

// A device manager whose workers run a scripted task instead of talking to the device, and
// whose polled preset state the test sets.

#include "DeviceManagerTestSupport.h"
#include "data/LibraryBlock.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "support/processes/WaitUntil.h"

#include <memory>
#include <mutex>

namespace devicetest
{
/** What scripted workers did and what the next one hands back. */
struct WorkerScript
{
    std::mutex lock;
    std::vector<std::pair<juce::int32, juce::int32>> started; // task, argument
    juce::int32 readBlockType = 0;                            // task 12 reads a block of this type; 0 none
    juce::Array<juce::int32> readExtraTypes;
    juce::int32 readAmpValue = -1;
    std::vector<juce::int32> pastedTypes; // what tasks 13 and 15 were given
    juce::int32 pastedAmpValue = -2;
};

class ScriptedWorker final : public DeviceManagerThread
{
public:
    ScriptedWorker (ManagerLink* l, const FirmwareVersionInfo& v, std::shared_ptr<WorkerScript> s)
        : DeviceManagerThread (l, v)
        , script (std::move (s))
    {
    }

protected:
    void runTask (juce::int32 startedTask, juce::int32 startedArgument) override
    {
        const std::lock_guard<std::mutex> g (script->lock);
        script->started.emplace_back (startedTask, startedArgument);
        if (startedTask == WorkerTask::readBlocks && script->readBlockType != 0)
        {
            auto* b = clipboard.add (new LibraryBlock());
            b->effectType = script->readBlockType;
            b->sourceEffectId = static_cast<juce::uint16> (startedArgument & 0xFFFF);
            b->extraEffectTypes = script->readExtraTypes;
            ampChannelValue.store (script->readAmpValue);
        }
        if (startedTask == WorkerTask::pasteBlock || startedTask == WorkerTask::pasteChannel)
        {
            script->pastedTypes.push_back (clipboard.isEmpty() ? 0 : clipboard.getFirst()->effectType);
            script->pastedAmpValue = ampChannelValue.load();
        }
    }

private:
    std::shared_ptr<WorkerScript> script;
};

class OperationsManager : public ZQ3DeviceManager
{
public:
    using ZQ3DeviceManager::blockClipboard;
    using ZQ3DeviceManager::channelClipboard;
    using ZQ3DeviceManager::channelClipboardCab;
    using ZQ3DeviceManager::libraryBlocks;
    using ZQ3DeviceManager::pasteSource;
    using ZQ3DeviceManager::ZQ3DeviceManager;

    /** The state the poller would have published. */
    void setPresetState (juce::int32 preset, bool edited, std::initializer_list<juce::int32> slotIds = {},
                         juce::Array<juce::int32> bypass = {}, const juce::String& name = "Current")
    {
        const juce::ScopedLock sl (stateLock);
        presetState = PresetState();
        presetState.setPresetNumber (preset);
        presetState.setEdited (edited ? 1 : 0);
        presetState.setName (name);
        int slot = 0;
        for (auto id : slotIds)
            presetState.setBlockId (slot++, id);
        slotBypass = bypass;
        presetStateValid = true;
    }

    /** The preset state as a device sent it, e.g. the simulated device's own record. */
    void setPresetState (const PresetState& state)
    {
        const juce::ScopedLock sl (stateLock);
        presetState = state;
        presetStateValid = true;
    }

    /** The channel the device reports with a slot's block, in the upper half of its word. */
    void setPolledSlotChannel (int slot, int channel)
    {
        const juce::ScopedLock sl (stateLock);
        presetState.setBlockId (slot, presetState.getBlockId (slot), channel);
    }

    /** The current scene of the published preset state (little-endian at offset 8). */
    void setPolledScene (juce::int32 scene)
    {
        const juce::ScopedLock sl (stateLock);
        for (int i = 0; i < 4; ++i)
            presetState.bytes[(size_t)(8 + i)] =
                static_cast<juce::uint8> (static_cast<juce::uint32> (scene) >> (8 * i));
    }

    /** The block state the poller would have published for an FX slot. */
    void setPolledBlock (int slot, int blockId, int channel, int channelCount)
    {
        const juce::ScopedLock sl (blockStateLock);
        auto& b = blockStates[(size_t)slot];
        b = BlockState();
        b.setBlockId (static_cast<juce::int16> (blockId));
        b.setChannel (static_cast<juce::uint16> (channel));
        b.setChannelCount (static_cast<juce::uint16> (channelCount));
    }

    /** The slots' parallel flags as the poller would have read them. */
    void setPolledPatchValues (const juce::Array<juce::int32>& values)
    {
        const juce::ScopedLock sl (stateLock);
        patchValues = values;
    }

    void invalidatePresetState()
    {
        const juce::ScopedLock sl (stateLock);
        presetStateValid = false;
    }

    std::shared_ptr<WorkerScript> script = std::make_shared<WorkerScript>();
    bool realWorkers = false; // the device manager's own workers, running their tasks

protected:
    std::unique_ptr<JobWorker> createWorkerThread() override
    {
        if (realWorkers)
            return ZQ3DeviceManager::createWorkerThread();
        auto scripted = std::make_unique<ScriptedWorker> (&managerLink, versionInfo, script);
        scripted->setContext (makeWorkerContext());
        return scripted;
    }
};

/** Ticks as the main window does (notifications first) until the condition holds, with
    short real waits for workers and the link; false when it never did. */
template <typename Manager, typename Condition>
bool tickUntil (Manager& manager, Condition&& condition, juce::Array<int>* notifications = nullptr)
{
    return waitUntil (
        [&]
        {
            if (manager.takePendingNotification() && notifications != nullptr)
                notifications->add (manager.getNotificationCode());
            if (condition())
                return true;
            manager.tick (false);
            return false;
        });
}

inline const char* discardText()
{
    return "Do you want to discard unsaved changes?\nIf you continue, unsaved changes will be lost.";
}
} // namespace devicetest
