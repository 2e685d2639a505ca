#pragma once

#include "device/DeviceManagerInterfaces.h"
#include "link/DeviceCommand.h"
#include "link/DeviceInfoMessages.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class LibraryBlock;
class SysExTransaction;

/** A worker of the device manager: runs one task on its own thread, talking to the device
    one request at a time and publishing its progress text under a lock. The owner
    deletes it only after its thread has ended; a request the thread still holds is
    cancelled and awaited before the thread ends, so the link never keeps a request of a
    deleted worker. */
class DeviceManagerThread : public juce::Thread, public JobWorker
{
public:
    /** Without a link the thread does nothing when started. */
    DeviceManagerThread (ManagerLink* link, const FirmwareVersionInfo& device,
                         const juce::String& threadName = "DeviceManagerThread");
    ~DeviceManagerThread() override;

    bool startTask (juce::int32 task, juce::int32 argument) override;
    bool isThreadRunning() const override { return juce::Thread::isThreadRunning(); }
    void signalStop() override { signalThreadShouldExit(); }
    juce::String getProgressText() const override;
    /** The progress text, which is then empty. */
    juce::String takeProgressText();

    juce::int32 getTask() const noexcept { return task; }
    juce::int32 getArgument() const noexcept { return argument; }

    /** True for the parameters of a block that a listing reads. */
    virtual bool isListedParameter (int effectType, int parameterId) const;

    //==============================================================================
    // Used by the tasks on the thread.
    void publishProgress (const juce::String& text);

    /** Watches a posted request until it ends: 1 complete, 2 timed out, 3 cancelled. A stop
        request cancels a request still queued; one already sent runs to its reply or
        time-out, so the link never holds a request after this returns. */
    int sendAndWait (SysExTransaction& request);

    /** Sends a blob of messages through the link's multi-message sender and waits for it;
        false when stopped, refused or failed. */
    bool sendMultiMessage (const juce::MemoryBlock& blob);

    // The request operations: false, writing nothing, unless the request completes (and,
    // where noted, its status is 0).
    static constexpr int sceneRecordSize = 80;
    static constexpr int blockStateSize = 54;
    using SceneRecord = std::array<juce::uint8, sceneRecordSize>;
    using BlockStateRecord = std::array<juce::uint8, blockStateSize>;

    bool resetBlock (int block);
    bool readSceneRecord (int scene, SceneRecord& record);
    bool writeSceneRecord (int scene, const SceneRecord& record);
    bool storePreset (int number);
    bool selectPreset (int number);
    bool readGlobalValue (int index, juce::int32& value);
    bool readBypass (int block, juce::int32& value);
    bool readChannel (int block, juce::int32& channel);
    bool selectChannel (int block, int channel);
    bool writeSceneName (int scene, const juce::String& name);
    bool getModifier (int block, int parameter, juce::int32& id);
    bool connectModifier (int block, int parameter, juce::int32& id);
    /** Two attempts; the record is zeroed and filled only by a reply of exactly 54 bytes. */
    bool readBlockState (int block, BlockStateRecord& record);
    bool readOutputValue (int parameter, juce::uint32& bits, juce::String& text);
    bool readGlobalParam (int parameter, juce::int32& value);
    bool sendParameter (int block, int parameter, int action, juce::uint32 valueBits);

    /** Writes the modifier assignments a library block carries back to the device for
        block `blockId`; false when one of them could not be restored. */
    bool restoreModifiers (const LibraryBlock& block, int blockId);

    /** The block-data messages of a list of values: header, value messages of at most 256
        values each, end. */
    static bool buildBlockDataBlob (int blockId, const juce::Array<juce::int32>& values, juce::MemoryBlock& blob,
                                    int modelId);
    /** Rewrites the block id of a blob that starts with a block-data header. */
    static bool retargetBlockDataBlob (int blockId, juce::MemoryBlock& blob);

protected:
    /** Runs the task; a number without a task does nothing. */
    virtual void runTask (juce::int32 taskNumber, juce::int32 taskArgument);

    /** Posts `command`'s request fields as a function-1 command and waits; on completion
        the first reply is decoded into `command.reply`. Returns the final state, 0 when
        nothing could be posted, and sets `decoded` when the reply was read. */
    int performCommand (bool& decoded);
    /** Fills the request fields. */
    void setRequest (int action, int block, int parameter, const void* data = nullptr, int size = 0);
    /** The request completed with a readable reply of status 0. */
    bool performWithStatus();

    ManagerLink* link = nullptr;
    DeviceCommand command;
    FirmwareVersionInfo device;

private:
    void run() override;
    bool readValueRecord (int block, int parameter, juce::uint32& bits, juce::String* text);

    juce::int32 task = 0;
    juce::int32 argument = 0;

    mutable juce::CriticalSection progressLock;
    juce::String progressText;

    JUCE_DECLARE_NON_COPYABLE (DeviceManagerThread)
};
