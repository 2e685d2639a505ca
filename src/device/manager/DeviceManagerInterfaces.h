#pragma once

#include "device/jobs/JobInterfaces.h"
#include "device/manager/DeviceStateRecords.h"

#include <array>
#include <memory>
#include <vector>

class SysExTransaction;
struct FirmwareVersionInfo;
struct DeviceSystemInfo;

/** What the device manager needs of the link beyond what jobs need: posting its own
    requests and taking back those it no longer wants. */
class ManagerLink : public JobLink
{
public:
    /** Hands a request to the link's queue; false when the link cannot take it. */
    virtual bool postTransaction (SysExTransaction* transaction) = 0;
    /** Cancels requests still waiting in the link's queue. */
    virtual void cancelTransactions (const juce::Array<SysExTransaction*>& transactions) = 0;
    /** The names of the ports in use (those it paused with while paused and closed);
        each empty when that port is not open. */
    virtual void getPortNamesInUse (juce::String& inputName, juce::String& outputName) const
    {
        inputName.clear();
        outputName.clear();
    }

    /** Asks the link thread to drop cancelled requests from its queue soon. */
    virtual void requestPurge() {}

    /** The multi-message sender: its state (1 or 2 while a transfer runs, 4 all sent, 3 and
        5-7 failed), and loading and starting a blob of messages. */
    virtual int getSenderState() const { return 0; }
    virtual bool startSender (const juce::MemoryBlock& blob, int modelFilter, juce::uint32 intervalMs)
    {
        juce::ignoreUnused (blob, modelFilter, intervalMs);
        return false;
    }
};

/** What the polling thread publishes, taken with try-locks so that the message thread
    never waits for it. Each copy returns false, writing nothing, while the publisher's
    lock is busy. */
class PolledStateSource
{
public:
    virtual ~PolledStateSource() = default;

    virtual bool copyPolledPresetState (PresetState& state, bool& stateValid) = 0;
    virtual bool copyPolledBlockStates (std::vector<BlockState>& states) = 0;
    virtual bool copyPolledValues (juce::Array<juce::int32>& slotBypass, juce::Array<juce::int32>& patchValues,
                                   juce::Array<juce::int32>& ampChannelValues) = 0;

    virtual void setPresetStatePollingSkipped (bool skipped) = 0;
    virtual void setBlockStatePollingSkipped (bool skipped) = 0;
    /** Makes the next pass read the preset state, respectively the block states and bypasses. */
    virtual void requestPresetStatePoll() = 0;
    virtual void requestBlockStatePoll() = 0;
};

/** The polling thread as the manager holds it. Its destructor waits for the thread. */
class PollingWorker : public JobWorker, public PolledStateSource
{
public:
    /** Waits up to the given time for the thread to end; true when it has. */
    virtual bool waitForThreadToEnd (int timeoutMs) = 0;
    /** How many passes of its loop have finished (0 where it does not count them). */
    virtual juce::uint64 getCompletedPasses() const noexcept { return 0; }
};

/** The cabinet-image operations of the cabinet data subsystem. */
class CabImageConverter
{
public:
    virtual ~CabImageConverter() = default;

    virtual juce::String unpackCabName (const juce::MemoryBlock& image) = 0;
    /** Builds the device's cabinet dump of the image; false when it cannot be converted.
        `systemInfo` is nullptr when the device's system information was not read. */
    virtual bool buildCabDump7A (const juce::MemoryBlock& image, int destination, juce::uint16 slot,
                                 const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo,
                                 juce::MemoryBlock& dump) = 0;
};

/** What loading the device data asks of the rest of the program. */
class DeviceDataHooks
{
public:
    virtual ~DeviceDataHooks() = default;

    /** Queues the reading of every parameter definition. */
    virtual void queueReadAllDefinitions() = 0;
    /** Reads and clears the shell's one-shot request to forget the preset names. */
    virtual bool takeClearPresetNamesRequest() = 0;
    virtual void refreshPresetNames() = 0;
    /** The block library's model and firmware; reloading it when they change. */
    virtual void getBlockLibraryVersion (int& modelId, int& major, int& minor) = 0;
    virtual void setBlockLibraryVersion (int modelId, int major, int minor) = 0;
    virtual void loadBlockLibrary() = 0;
};

/** Told on the message thread when the device manager's copy of the polled state changed,
    so that panels need not compare it on every tick. */
class PolledStateListener
{
public:
    virtual ~PolledStateListener() = default;
    /** `presetState`: the preset state or its slot values; `blockStates`: the placed blocks'
        states. At least one of them is set. */
    virtual void polledStateChanged (bool presetState, bool blockStates) = 0;
};
