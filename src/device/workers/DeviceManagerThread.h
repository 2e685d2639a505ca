#pragma once

#include "device/jobs/JobArguments.h"
#include "device/manager/DeviceManagerInterfaces.h"
#include "device/manager/DeviceStateRecords.h"
#include "device/workers/WorkerTask.h"
#include "link/messages/BlockDataMessages.h"
#include "link/messages/DeviceCommand.h"
#include "link/messages/DeviceInfoMessages.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <vector>

class EffectManager;
class LibraryBlock;
class ParameterDefinition;
class SysExTransaction;
class ZQ3BlockLibraryManager;

/** What a worker may use besides the link. The device manager's state is copied when the
    worker is made, so the task never reads the manager's members from its thread. */
struct WorkerContext
{
    EffectManager* effects = nullptr;
    ZQ3BlockLibraryManager* library = nullptr;
    juce::uint16 presetNumberOffset = 0; // shown preset numbers, copied from the configuration
    bool systemInfoValid = false;
    DeviceSystemInfo systemInfo;
    bool presetStateValid = false;
    PresetState presetState;
};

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
                         const juce::String& name = "DeviceManagerThread");
    ~DeviceManagerThread() override;

    bool startTask (juce::int32 task, juce::int32 argument) override;
    bool isThreadRunning() const override { return juce::Thread::isThreadRunning(); }
    void signalStop() override { signalThreadShouldExit(); }
    juce::String getProgressText() const override;
    bool taskFailed() const override { return !isThreadRunning() && failed.load(); }
    /** The progress text, which is then empty. */
    juce::String takeProgressText();

    juce::int32 getTask() const noexcept { return task; }
    juce::int32 getArgument() const noexcept { return argument; }

    //==============================================================================
    // Set up before the start and read after the end, by the owner; each setter refuses
    // while the thread runs.
    void setContext (const WorkerContext& newContext);
    const WorkerContext& getContext() const noexcept { return context; }

    /** Empties the clipboard and, when a block is given, adds a copy of it. */
    void setClipboardBlock (const LibraryBlock* block);
    /** Copies the first clipboard block; false, changing nothing, when it is empty. */
    bool getClipboardBlock (LibraryBlock& block) const;
    /** Appends a copy of every clipboard block. */
    void copyClipboard (juce::OwnedArray<LibraryBlock>& blocks) const;
    int getNumClipboardBlocks() const noexcept { return clipboard.size(); }

    void setAmpChannelValue (juce::int32 value);
    /** -1 while the thread runs. */
    juce::int32 getAmpChannelValue() const;
    /** The amp channel whose value a copy reads along with the block; -1 (the default) for
        the channel the amp is on. */
    void setCopiedChannel (juce::int32 channel);

    /** Entries pack a block id (bits 16-31) and a parameter id (bits 0-15). */
    void setEffectIdList (const juce::Array<juce::int32>& list);

    struct BatchTarget
    {
        juce::uint16 blockId = 0;
        juce::uint16 parameterId = 0;
        juce::int32 action = 0;
    };
    void setBatch (const juce::Array<juce::int32>& presets, juce::int32 channel, const BatchTarget& target,
                   juce::uint32 valueBits);

    struct CabinetEntry
    {
        juce::String name;
        juce::int32 kind = 255;
    };
    /** Appends the first two cabinets read (the scratchpad) when at least two were. */
    void copyScratchpadNames (juce::Array<CabinetEntry>& list) const;
    const juce::Array<CabinetEntry>& getCabinetList() const noexcept { return cabinetList; }
    const juce::StringArray& getPresetNames() const noexcept { return presetNames; }
    const juce::String& getResultText() const noexcept { return resultText; }

    /** True for the parameters of a block that a listing reads. */
    virtual bool isListedParameter (int effectType, int parameterId) const;

    //==============================================================================
    // Names and definitions: the tasks that read preset and cabinet names, and parameter
    // definitions with their value strings, into the effect manager.
    /** Stands in for a cabinet slot whose name could not be read, so that the slots after
        it keep their positions. */
    static constexpr const char* unreadableCabinetName = "<EMPTY>";
    static constexpr juce::int32 unreadableCabinetKind = 255;

    /** The most value strings read for one parameter. The device's longest lists hold a
        few hundred entries; a range beyond this is a broken definition, whose strings
        would otherwise cost one request each. */
    static constexpr int maxValueStringRequests = 1024;

    void readPresetNames();
    /** Bank 0 (user, slots 0-255) or 1 (scratchpad, 256 and 257) into the cabinet list. */
    void readCabinetNames (int bank);
    /** -1: user bank into the effect manager, then the scratchpad; -2: the scratchpad;
        otherwise that bank. */
    void refreshCabinetList (juce::int32 bankArgument);
    void readPresetSceneNames();

    /** Task 2. Fails when the device answered nothing; a read that ends with a request
        unanswered, or stopped, leaves the set incomplete. */
    void readAllDefinitions();
    /** After task 2 has ended: every type's definitions and strings were answered. */
    bool readEveryDefinition() const noexcept { return !isThreadRunning() && everyDefinitionRead.load(); }
    void readListedDefinitions();
    bool readParameterInfo (int block, int parameter);
    /** Stores a parameter-information reply; false unless its status is 0 and the effect
        manager took it. */
    bool storeParameterInfo (const juce::MidiMessage& reply);
    bool readValueString (int block, int parameter, int index);
    /** Adds a value-string reply's text to the parameter its record names. */
    bool storeValueString (const juce::MidiMessage& reply);
    static bool hasValueStrings (const ParameterDefinition& definition, std::initializer_list<int> valueTypes);
    /** The string indices of a definition: its truncated minimum up to its truncated
        maximum, at most maxValueStringRequests of them; false for non-finite bounds or
        an empty range. */
    static bool getValueStringRequestRange (const ParameterDefinition& definition, juce::int32& first,
                                            juce::int32& last);
    /** The preset count of the device: from the system information copied into the
        context (0 while the manager had none). */
    int getPresetCount() const;

    //==============================================================================
    // Used by the tasks on the thread.
    void publishProgress (const juce::String& text);

    /** How long a function-1 command waits for its reply unless its caller says otherwise. */
    static constexpr juce::uint32 commandTimeoutMs = 3000;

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
    /** The device's current preset into the working state; without `force` a state
        already read is kept. True when the working state is valid. */
    bool readPresetState (bool force);
    bool getWorkingPresetState (PresetState& state) const;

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

    //==============================================================================
    // Block library tasks
    /** Task 11: empties the block library and reads its folder again, one file a pass. */
    void readBlockLibrary();
    /** The progress text of library pass `pass`: a turning spinner. */
    static juce::String libraryProgressText (int pass);

protected:
    /** Runs the task; a number without a task does nothing. */
    virtual void runTask (juce::int32 taskNumber, juce::int32 taskArgument);

    /** Posts `command`'s request fields as a function-1 command and waits; on completion
        the first reply is decoded into `command.reply` (and copied to `firstReply` when
        given). Returns the final state, 0 when nothing could be posted, and sets
        `decoded` when the reply was read. */
    int performCommand (bool& decoded, juce::MidiMessage* firstReply = nullptr,
                        juce::uint32 timeoutMs = commandTimeoutMs);
    /** The state performCommand ended with last: 0 when nothing was posted. Worker thread. */
    int lastCommandState = 0;
    /** The last command was answered, whatever its status. */
    bool lastCommandAnswered() const noexcept;
    /** Fills the request fields. */
    void setRequest (int action, int block, int parameter, const void* data = nullptr, int size = 0);
    /** The request completed with a readable reply of status 0. */
    bool performWithStatus();
    /** Fixed actions and ids of a command go out as 0 to models without them. */
    int gated (int value) const noexcept { return commandGateOpen (command) ? value : 0; }

    //==============================================================================
    // Preset tasks (DeviceManagerThreadPresetTasks.cpp) and slot and scene tasks
    // (DeviceManagerThreadSlotTasks.cpp).
    void copySceneTo (juce::int32 taskArgument);
    void exchangeScenes (juce::int32 taskArgument);
    void resetChannels (juce::int32 taskArgument);
    void reloadPreset (juce::int32 presetNumber);
    void emptyPreset();
    void updatePresets();
    void setChannelInAllScenes (juce::int32 taskArgument);
    void setBypassInAllScenes (juce::int32 taskArgument);
    void bypassAllBlocks (juce::int32 taskArgument);
    void moveBlock (juce::int32 taskArgument);

    /** Resets one or every channel of the amp and puts its cabinet back as it was. */
    void resetAmpKeepingCab (bool everyChannel, int currentChannel, int channelCount);

    /** What a scene is made of besides the blocks: its record, its output level and the
        preset controller's twelve values. */
    struct SceneValues
    {
        SceneRecord record{};
        juce::uint32 outputBits = 0;
        std::array<juce::int32, 12> patchValues{};
    };
    /** True only when every part was read. */
    bool readSceneValues (int scene, SceneValues& values);
    void writeSceneValues (int scene, const SceneValues& values);
    /** A block's channel and channel count; false when the block's state cannot be read. */
    bool readChannelInfo (int block, int& channel, int& channelCount);
    /** Four-byte commands; with `needStatus` the reply must carry status 0, else the request
        completing is enough. */
    bool sendIntCommand (int action, int block, int parameter, juce::int32 value, bool needStatus);
    bool sendFloatCommand (int action, int block, int parameter, float value, bool needStatus);
    void resetChannelsOf (int blockId, int channelBlock, bool everyChannel, int currentChannel, int channelCount);
    /** Sets the batch parameter in the selected preset and stores it; false, storing
        nothing, at the first step that fails. */
    bool updateSelectedPreset (int preset, int channelCount);
    bool readCurrentScene (juce::int32& scene);
    bool selectScene (int scene);
    /** Tasks 6 and 7: the action for one scene runs with that scene selected. */
    void forEveryScene (const std::function<bool()>& sceneAction);

    /** Set while a task puts the device back as it was: a stop request then no longer
        cancels the request, so a stopped task still restores what it changed. */
    bool finishRequestsWhenStopped = false;

    /** Marks the task as not done, unless the thread was asked to stop. */
    void failUnlessStopped() noexcept
    {
        if (!threadShouldExit())
            failed.store (true);
    }
    std::atomic<bool> failed{false};

    //==============================================================================
    // Block copy and paste: tasks 12, 13 and 15 to 18, and the block operations other
    // tasks build on.
    /** Reads a block's data (up to three attempts): the raw replies are appended to `bytes`
        and the values go to `data`. */
    bool readBlockData (int blockId, juce::MemoryBlock& bytes, BlockData& data);
    /** Reads a block with the modifiers attached to its parameters into `block`; with
        `append` the block joins as a companion (its type goes to `extraEffectTypes`). */
    void readBlockToLibraryBlock (LibraryBlock* block, int blockId, bool append);
    /** As readBlockToLibraryBlock, but Amp 1 takes Cab 1 along unless `ampOnly`. */
    void copyBlockToLibraryBlock (LibraryBlock* block, int blockId, bool ampOnly);
    /** Pastes every chunk of `block` into the device: the copied block's chunk goes to
        `targetBlockId`, a companion's to its own block; one channel, or every channel
        when `targetChannel` is negative. */
    /** True when the block had data and every chunk of it went to the device. */
    bool pasteLibraryBlock (const LibraryBlock* block, int targetBlockId, int targetChannel);

    void fillClipboard (juce::int32 taskArgument);
    void copyPresetBlocks();
    void pasteClipboardBlock (juce::int32 taskArgument);
    void pasteClipboardChannel (juce::int32 taskArgument);
    void copyChannelToAll (juce::int32 taskArgument);
    void copyChannelTo (juce::int32 taskArgument);
    void swapChannels (juce::int32 taskArgument);

    ManagerLink* link = nullptr;
    DeviceCommand command;
    FirmwareVersionInfo device;
    WorkerContext context;

    // Task inputs and results; the owner touches them only while the thread is not running.
    juce::StringArray presetNames;
    juce::Array<CabinetEntry> cabinetList;
    juce::OwnedArray<LibraryBlock> clipboard;
    juce::String resultText;
    std::atomic<juce::int32> ampChannelValue{-1};
    juce::int32 copiedChannel = -1;
    juce::Array<juce::int32> effectIdList;
    juce::Array<juce::int32> batchPresets;
    juce::int32 batchChannel = -1;
    BatchTarget batchTarget;
    juce::uint32 batchValue = 0;

    mutable juce::CriticalSection workingStateLock;
    bool workingStateValid = false;
    PresetState workingState;

private:
    void run() override;
    /** Reads the value strings of a parameter whose definition has them; false when a
        request went unanswered. `answered` counts the replies. */
    bool readValueStrings (int block, int parameter, int* answered = nullptr);
    std::atomic<bool> everyDefinitionRead{false};
    bool readValueRecord (int block, int parameter, juce::uint32& bits, juce::String* text);

    juce::int32 task = 0;
    juce::int32 argument = 0;

    mutable juce::CriticalSection progressLock;
    juce::String progressText;

    JUCE_DECLARE_NON_COPYABLE (DeviceManagerThread)
};
