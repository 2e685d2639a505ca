#pragma once

#include "data/LibraryBlock.h"
#include "device/workers/DeviceManagerThread.h"
#include "librarian/ManagerItem.h"

/** The manager's worker: writes presets and cabinets into device slots, reads their dumps,
    and reads every block of chosen presets as library blocks. One worker per operation:
    the window fills the items, starts one task, polls progress and done flags from its
    timer and deletes the worker once its thread has ended.

    It talks to the device with the device manager's request operations. Asked to exit it
    ends at its current request: a queued request is cancelled, a sent one runs to its
    reply or time-out, so the link never holds a request of a finished worker. */
class VekManageThread : public DeviceManagerThread
{
public:
    enum ManagerTask
    {
        writePresets = 1,
        writeCabs = 2,
        readPresets = 3,
        readCabs = 4,
        saveBlocksToLibrary = 6
    };

    /** Storing a preset may take the device a while; every other command waits
        commandTimeoutMs. */
    static constexpr juce::uint32 storeTimeoutMs = 10000;
    static constexpr juce::uint32 dumpTimeoutMs = 10000;

    VekManageThread (ManagerLink* link, const FirmwareVersionInfo& device);
    ~VekManageThread() override;

    //==============================================================================
    // Message thread. The item list changes only while the thread is not running.
    void clearItems();
    void addItem (int slotIndex, int number, const juce::MemoryBlock& data, int renameFlag, const juce::String& name);
    void addItem (int slotIndex, int number);
    int getNumItems() const;

    using DeviceManagerThread::startTask;
    /** Starts one of the ManagerTask codes; false, changing nothing, while running. */
    bool startTask (int managerTask);

    /** The fraction done (0 to 1) and the status text; 0, leaving the text, while the
        thread is not running. */
    double getProgress (juce::String& text) const;
    bool isItemDone (int slotIndex) const;
    /** After the end: the data of the first done item of the slot. */
    bool getItemData (int slotIndex, juce::MemoryBlock& data) const;
    /** The name (and cabinet kind) the device reported for the slot once it was written;
        false when none was read. */
    bool getItemDeviceName (int slotIndex, juce::String& name, juce::int32& kind) const;

    /** Holds the worker between two items. */
    void setPaused (bool shouldPause);
    bool isPaused() const;

    /** After the end of task 6: hands over the library blocks read, in order, each named
        and placed in its folder ("time stamp/preset"); they still want their library
        ids and the device's model. */
    void takeLibraryBlocks (juce::OwnedArray<LibraryBlock>& blocks);

    //==============================================================================
    // The device exchanges of the tasks (worker thread). Each is true only when the
    // device carried it out.
    bool renamePreset (int number, const juce::String& name);
    bool storeInSlot (int number);
    bool readPresetNameBack (int number, juce::String& name);
    bool readCabinetNameBack (int bank, int slot, juce::String& name, juce::int32& kind);
    bool clearCabSlot (int bank, int slot);
    /** The state of the selected preset; false when the request was answered by something
        that is not a command reply. A refused or unanswered request leaves it zeroed. */
    bool readManagedPresetState (PresetState& state);

protected:
    void runTask (juce::int32 taskNumber, juce::int32 taskArgument) override;

private:
    void writePresetItems();
    void writeCabItems();
    void readPresetItems();
    void readCabItems();
    void readBlocksIntoLibrary();

    /** Waits while paused; false when an exit was asked for. */
    bool holdWhilePaused();
    void setProgress (double fraction, const juce::String& text);
    void markDone (ManagerItem& item);
    void setDeviceName (ManagerItem& item, const juce::String& name, juce::int32 kind);
    /** Posts a dump request and, when its replies pass `accept`, keeps them as the item's data. */
    bool readDumpInto (ManagerItem& item, SysExTransaction& request,
                       const std::function<bool (const SysExTransaction&)>& accept);

    juce::OwnedArray<ManagerItem> items;
    mutable juce::CriticalSection itemsLock;

    mutable juce::CriticalSection statusLock;
    double fraction = 0.0;
    juce::String statusText;

    mutable juce::CriticalSection pauseLock;
    bool paused = false;

    juce::OwnedArray<LibraryBlock> libraryBlocks; // task 6; the owner takes them after the end

    JUCE_DECLARE_NON_COPYABLE (VekManageThread)
};
