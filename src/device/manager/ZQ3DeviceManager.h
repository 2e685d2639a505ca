#pragma once

#include "data/LibraryBlock.h"
#include "device/jobs/DeviceJobScheduler.h"
#include "device/jobs/DeviceJobs.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/jobs/JobArguments.h"
#include "device/manager/CabImageFunctions.h"
#include "device/manager/DeviceManagerChannelSource.h"
#include "device/manager/DeviceManagerInterfaces.h"
#include "device/manager/MostRecentPresetList.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/messages/DeviceCommand.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/definitions/EffectManager.h"

#include <juce_events/juce_events.h>

#include <array>
#include <vector>

class SysExTransaction;
class ZQ3BlockLibraryManager;
struct DeviceLockHolder;

/** The editor's picture of the connected device and the owner of its jobs: identity,
    firmware and system information, the offered blocks, the polled preset and block
    states, preset and cabinet names, recent presets, and the manager's own requests
    with the handlers that read their replies. Message thread, unless a lock is named. */
class ZQ3DeviceManager : public juce::ChangeBroadcaster, public DeviceJobScheduler
{
public:
    static constexpr int numBlockIds = 209;
    static constexpr int numSlots = 4;

    ZQ3DeviceManager (ManagerLink& link, ZQ3GlobalConfiguration& configuration);
    ~ZQ3DeviceManager() override;

    /** Where the definitions and the preset and user cabinet names are kept. */
    void setEffectManager (EffectManager* manager) noexcept { definitions = manager; }
    void setCabImageConverter (CabImageConverter* converter) noexcept { cabConverter = converter; }
    void setDeviceDataHooks (DeviceDataHooks* hooks) noexcept { dataHooks = hooks; }
    /** The block library that the library jobs read and fill. */
    void setBlockLibrary (ZQ3BlockLibraryManager* library) noexcept { blockLibrary = library; }
    ZQ3BlockLibraryManager* getBlockLibrary() const noexcept { return blockLibrary; }
    /** What a worker of another owner (the preset manager's) gets, as the manager's own do. */
    WorkerContext getWorkerContext() const { return makeWorkerContext(); }
    /** The application's inter-process device lock, taken when the version is queried. */
    void setDeviceLockHolder (DeviceLockHolder* holder) noexcept { deviceLock = holder; }

    DeviceMgrStateMachine& getJob (DeviceJob job) noexcept { return jobs.get (job); }
    /** The link the manager's own workers post to (the manager window's bulk transfers). */
    ManagerLink& getManagerLink() const noexcept { return managerLink; }

    //==============================================================================
    // Connection and identity
    void setModelList();
    void addModel (const DeviceModelRecord& record);
    const juce::OwnedArray<DeviceModelRecord>& getModelList() const noexcept { return modelList; }

    bool queryDeviceVersion();
    bool startInitialization();
    void setConnected (bool isNowConnected);
    bool isConnected() const;

    bool getVersionInfo (FirmwareVersionInfo& out, bool withoutBetaMark) const;
    bool getSystemInfo (DeviceSystemInfo& out) const;
    bool isEditorRefreshPending() const;
    bool getEditorRefreshParameter (int& effectId, int& parameterId) const;
    bool isModelKnown() const noexcept { return modelKnown; }
    juce::uint8 getAnsweredModel() const noexcept { return answeredModel; }
    /** The connected model: that of the version reply. */
    juce::uint8 getConnectedModel() const noexcept { return versionInfo.modelId; }

    virtual void initAvailableEffects();
    void clearAvailableEffects() { availableEffects.fill (false); }
    /** Marks one block as offered by the device or not; ids outside the table are ignored. */
    void setBlockAvailable (int blockId, bool available) noexcept
    {
        if (blockId >= 0 && blockId < numBlockIds)
            availableEffects[(size_t)blockId] = available;
    }
    bool isBlockAvailable (int blockId) const noexcept;
    bool findUnusedBlockId (juce::int32 effectType, juce::int32& blockId) const;

    void loadDeviceData();
    /** Writes the definition cache when a definition changed; refused (false) while the
        definitions are incomplete. */
    bool saveEffectDefinitionsIfChanged();
    /** Once the definitions have been read (notification 16, or 22 for the cabinet names):
        saves the cache when a definition changed and, when every definition was read,
        records the editor version, so the next connection takes them from the cache.
        False, recording nothing, while the last full read was incomplete. */
    bool storeReadDefinitions();
    /** False from the start of a full read until one has read every definition. */
    bool areDefinitionsComplete() const noexcept { return !definitionsIncomplete; }

    //==============================================================================
    // Polled state
    void copyPolledState() override;
    bool getPresetState (PresetState& out) const;
    bool getCurrentPresetNumber (juce::int32& number) const;
    bool getCurrentPresetName (juce::String& name) const;
    int findBlockSlot (int blockId) const;
    bool getBlockState (int blockId, BlockState& out) const;
    bool getSlotBlockState (int slot, BlockState& out) const;
    bool getBlockChannel (int blockId, int& channel) const;
    bool getSlotBypass (int slot, juce::int32& value) const;
    bool getPatchValue (int slot, juce::int32& value) const;
    bool getAmpChannelValue (int slot, juce::int32& value) const;
    void clearBlockStates();
    /** The placed blocks' channels for the panels' undo (`ComponentCommServices::channels`). */
    BlockChannelSource& getChannelSource() noexcept { return channelSource; }
    /** Listeners are told after a copy of the polled state that changed something. */
    void addPolledStateListener (PolledStateListener* listener) { polledStateListeners.add (listener); }
    void removePolledStateListener (PolledStateListener* listener) { polledStateListeners.remove (listener); }
    void enablePresetStatePolling (bool enable);
    void enableBlockStatePolling (bool enable);
    void requestPresetStatePoll();
    void requestBlockStatePoll();
    /** How many passes the polling thread has finished: a caller that moved the clock waits
        for two more to know a whole pass has seen the new time. 0 without the thread. */
    juce::uint64 getCompletedPollingPasses() const;

    //==============================================================================
    // Names, cabinets and recent presets
    void getPresetNames (juce::StringArray& names, bool substituteCurrent) const;
    bool getPresetName (int index, juce::String& name) const;
    void setPresetName (int number, const juce::String& name);
    void clearPresetNames();

    int getCabinetNames (int bank, juce::StringArray& names, juce::Array<juce::int32>& kinds,
                         juce::Array<juce::int32>& numbers) const;
    bool getCabinetName (int bank, int index, juce::String& name, juce::int32& kind) const;
    void setCabinetName (int bank, int index, const juce::String& name, juce::int32 kind);
    static void listCabinetBanks (bool user, bool scratchpad, juce::Array<juce::int32>& banks);
    static juce::int32 normaliseCabinetKind (juce::int32 kind) noexcept;
    bool prepareCabImport (int bank, int slot, const juce::MemoryBlock& image, juce::MemoryBlock& converted);
    /** The conversion of prepareCabImport without recording anything: the dump of a cabinet
        image (at least 2048 bytes) for user bank 0 or scratchpad bank 1, with the image's
        name and its kind (0, 1, 2 or 255 from the resolution byte). Any thread. */
    static bool convertCabImage (CabImageConverter& converter, int bank, int slot, const juce::MemoryBlock& image,
                                 const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo,
                                 juce::MemoryBlock& converted, juce::String& name, juce::int32& kind);

    //==============================================================================
    // Block library
    /** Starts "Library Load", which reads the library folder again. True. */
    bool loadBlockLibrary();

    /** The scratchpad cabinets, as a worker read them. */
    struct ScratchCabinet
    {
        juce::String name;
        juce::int32 kind = 255;
    };
    void setScratchCabinets (const juce::Array<ScratchCabinet>& cabinets) { scratchCabinets = cabinets; }

    void loadRecentPresets (const juce::String& text) { recentPresets.restoreFromString (text); }
    void saveRecentPresets (juce::String& text) const { text = recentPresets.toString(); }
    void clearRecentPresets() { recentPresets.clear(); }
    const MostRecentPresetList& getRecentPresets() const noexcept { return recentPresets; }

    //==============================================================================
    // SysEx operations
    bool isCompatibleSysEx (const juce::MemoryBlock& block) const;
    /** Readdresses a preset dump by rewriting its header message. Any thread. */
    static bool setPresetDumpNumber (int bank, int number, juce::MemoryBlock& block);

    bool getPresetDump (juce::MemoryBlock& out) const;
    bool getCabDump (juce::MemoryBlock& out) const;
    juce::String getPresetSceneNames() const { return presetSceneNames; }

    //==============================================================================
    // Names and definitions: each refuses (false) while its job runs.
    /** Reads every preset name; refused without a device version. */
    bool refreshPresetNames();
    /** Reads the user and scratchpad cabinet names; refused without a device version. */
    bool refreshCabinetNames();
    /** Why a full read of the definitions runs. */
    enum class DefinitionsRead
    {
        outdated,   ///< the definitions held do not match the connected device
        noneSaved,  ///< none were saved or read before: nothing to compare
        askedByUser ///< a refresh the user asked for
    };
    /** Reads every parameter definition with its value strings, then the names.
        `askedByUser`: a refresh the user asked for, not one for missing or stale definitions. */
    bool queryAllParamDefinitions (bool askedByUser = false);
    /** Why the last full read of the definitions ran. */
    DefinitionsRead getDefinitionsReadReason() const noexcept { return definitionsReadReason; }
    /** Reads the definitions of single parameters: block id in bits 16-31, parameter id
        in bits 0-15. */
    bool queryParamDefinitions (const juce::Array<juce::int32>& effectIds);

    //==============================================================================
    // Operations. Each refuses (false, starting nothing) while its job runs; it starts the
    // job first and writes the job's arguments afterwards, because starting clears them.
    // Block ids 0 and the shunts are refused where a block is named.
    bool changePreset (int number, bool mayPrompt);
    bool revertPreset();
    bool clearPreset();
    bool savePreset (int number);
    /** Kind 3 snapshot, 0 export to SysEx, 2 preset data, 4 export to templates. */
    bool requestPresetDump (int kind);
    bool pastePreset (int bank, int number, const juce::MemoryBlock* dump);

    bool changeScene (int scene);
    bool setSceneName (int scene, const juce::String& name);
    /** Copies scene `from` onto the scenes of the mask: bit n for scene n, 255 for all. */
    bool copyScene (int from, int targetMask);
    bool swapScenes (int first, int second);

    /** Without a block the paste sends what the clipboard holds now. */
    bool copyBlock (int blockId);
    bool pasteBlock (int blockId, const LibraryBlock* block = nullptr);
    bool moveBlock (const BlockMove& move);
    bool saveBlockToLibrary (int blockId);
    /** A change asked for while "Set Channel" runs waits (the newest one only) and starts
        once that job has ended. */
    bool setBlockChannel (int blockId, int channel, bool allScenes);
    /** Channel 255 resets every channel. */
    bool resetBlockChannel (int blockId, int channel, AmpPart part);
    /** Block id -1 bypasses every block of the scene; a state other than 0 and 1 toggles. */
    bool setBlockBypass (int blockId, int state, bool allScenes);
    bool copyChannel (int blockId, int channel, AmpPart part);
    bool pasteChannel (int blockId, int channel, const LibraryBlock* block = nullptr);
    bool copyChannelToAll (int blockId, int channel, AmpPart part);
    bool copyChannelTo (int blockId, int first, int second, AmpPart part);
    bool swapChannels (int blockId, int first, int second, AmpPart part);

    /** Both step through other presets: they ask first, as `changePreset` does. */
    bool listPresetAndSceneNames();
    using BatchDescription = std::array<juce::uint8, 12>;
    bool batchSetParameter (const juce::Array<juce::int32>& presets, juce::int32 value,
                            const BatchDescription& description);
    bool importUserCab (int bank, int slot, const juce::MemoryBlock& image);
    bool exportUserCab (int bank, int slot);

    //==============================================================================
    // Clipboards
    juce::int32 getBlockClipboardType() const noexcept { return blockClipboard.effectType; }
    bool hasBlockClipboard() const noexcept { return blockClipboard.effectType != 0; }
    juce::int32 getChannelClipboardType() const noexcept { return channelClipboard.effectType; }
    bool hasChannelClipboard() const noexcept { return channelClipboard.effectType != 0; }
    bool channelClipboardHasCab() const { return channelClipboard.extraEffectTypes.contains (cabinetEffectType); }
    void describeChannelClipboard (juce::String& text) const;
    void copyLibraryBlocks (juce::OwnedArray<LibraryBlock>& list) const;

    //==============================================================================
    // The manager's own requests
    /** Wraps a copy of the message in a new request with the time-out, queues it here and
        hands it to the link; nullptr when the link does not take it. */
    SysExTransaction* postRequest (const juce::MidiMessage& message, juce::uint32 timeoutMs);
    /** The same for a request built elsewhere; the manager takes it over. */
    SysExTransaction* postTransaction (std::unique_ptr<SysExTransaction> transaction);
    /** Posts a request and makes it the request the running step waits for. */
    bool postStepRequest (const juce::MidiMessage& message, juce::uint32 timeoutMs);
    bool postStepTransaction (std::unique_ptr<SysExTransaction> transaction);

    /** Requests whose replies have not been read yet. */
    int getNumQueuedRequests() const noexcept;

    /** One pass over the oldest request: when the link has finished it, its replies are
        read into the model and it leaves the queue. */
    void handleRequestReplies() override;

    /** Deletes a request of this manager; one the link still holds is cancelled and
        deleted once the link lets go of it. */
    void releaseRequest (SysExTransaction* transaction);
    /** A step request that completed but was not carried out by the device. */
    bool wasRefused (const SysExTransaction* transaction) const;

protected:
    /** A new polling thread, not yet started. */
    virtual std::unique_ptr<PollingWorker> createPollingThread();
    bool hasPollingThread() const override { return pollingThread != nullptr; }
    std::unique_ptr<JobWorker> createWorkerThread() override;
    /** What a new worker gets: the collaborators and a copy of the device's state. */
    WorkerContext makeWorkerContext() const;

    /** The replies of one finished request, by the function of the request. */
    void handleProbeReply (const SysExTransaction& request);
    void handleCommandReply (const SysExTransaction& request);
    void handlePresetDumpReplies (const SysExTransaction& request);
    void handleVersionReply (const SysExTransaction& request);
    void handleCabDumpReplies (const SysExTransaction& request);
    void handleSystemInfoReply (const SysExTransaction& request);

    ManagerLink& managerLink;
    ZQ3GlobalConfiguration& config;
    EffectManager* definitions = nullptr;
    CabImageConverter* cabConverter = nullptr;
    CabImageFunctions builtInCabConverter; // used when no converter was set
    DeviceDataHooks* dataHooks = nullptr;
    ZQ3BlockLibraryManager* blockLibrary = nullptr;

    juce::OwnedArray<DeviceModelRecord> modelList;
    juce::int32 modelProbeIndex = 0;
    juce::uint8 askedModel = 0;
    std::array<bool, numBlockIds> availableEffects{};
    DeviceCommand commandRecord;
    bool versionValid = false;
    FirmwareVersionInfo versionInfo;
    bool modelKnown = false;
    juce::uint8 answeredModel = 0;
    bool systemInfoValid = false;
    DeviceSystemInfo systemInfo;

    bool presetStateValid = false;
    PresetState presetState;
    juce::Array<juce::int32> slotBypass, patchValues, ampChannelValues;
    juce::CriticalSection stateLock;

    bool editorRefresh = false;
    juce::CriticalSection editorRefreshLock;
    bool connected = false;
    juce::CriticalSection connectedLock;

    juce::Array<ScratchCabinet> scratchCabinets;
    std::array<BlockState, numSlots> blockStates{};
    BlockState controlBlockState;
    juce::CriticalSection blockStateLock;

    juce::MemoryBlock presetDump;
    juce::MemoryBlock cabDump;
    juce::String presetSceneNames;
    MostRecentPresetList recentPresets{10};

    juce::CriticalSection sysexLock, presetNameLock, cabinetNameLock;

    juce::ListenerList<PolledStateListener> polledStateListeners;
    DeviceManagerChannelSource channelSource{*this};

    std::unique_ptr<PollingWorker> pollingThread;
    std::vector<std::unique_ptr<PollingWorker>> endingPollingThreads;

    static constexpr juce::int32 ampEffectType = 10;
    static constexpr juce::int32 cabinetEffectType = 11;
    LibraryBlock blockClipboard;
    LibraryBlock channelClipboard;
    juce::int32 channelClipboardCab = -1;
    juce::OwnedArray<LibraryBlock> libraryBlocks;
    LibraryBlock pasteSource;

    void tickStarted (bool disconnected) override;

private:
    /** The actions of the steps of the block library jobs. */
    void addLibrarySteps();
    /** Stores the connected device in the block library and reloads it when it changed. */
    void updateBlockLibraryDevice (int model, int major, int minor);

    /** The actions of the steps that identify the device. */
    void addIdentitySteps();
    void checkPortAndDevice();
    void queryModel();
    void queryVersion (DeviceMgrStateMachine& job);
    void querySystemInfo();
    void queryEditorRefresh();

    /** The actions of the steps that read names and definitions. */
    void addNameSteps();
    void takeScratchpadNames (JobWorker& worker);
    void clearEditorRefresh();
    /** The actions of the steps of every other job. */
    void addJobSteps();
    void addPresetSteps();
    void addBlockSteps();
    /** A step that posts one function-1 command, built from the job by `encode`. */
    using CommandEncoder = std::function<bool (DeviceCommand&, juce::MidiMessage&, DeviceMgrStateMachine&)>;
    void addCommandStep (juce::int32 code, CommandEncoder encode);
    /** Posts a step's request; a request that cannot be built or posted ends the job. */
    SysExTransaction* postJobRequest (DeviceMgrStateMachine& job, bool built, const juce::MidiMessage& message,
                                      juce::uint32 timeoutMs);
    SysExTransaction* postJobTransaction (DeviceMgrStateMachine& job, bool built,
                                          std::unique_ptr<SysExTransaction> transaction);
    void startSenderStep (DeviceMgrStateMachine& job, bool checkPreset);
    void waitForSender (DeviceMgrStateMachine& job);
    /** Marks a finished step request the device did not carry out. */
    void checkStepReplies (SysExTransaction& request);

    /** True when nothing unsaved would be lost, or the user agrees to lose it. */
    bool mayLeaveEditedPreset();
    static bool isRefusedBlockId (int blockId) noexcept;
    /** Starts the job unless it runs; the job to write the arguments to, or nullptr. */
    DeviceMgrStateMachine* startIdle (DeviceJob which);

    // Channel changes asked for while "Set Channel" ran: the newest per block.
    juce::Array<DeviceMgrStateMachine::ChannelChange> waitingChannelChanges;
    // The name a save gives its preset, kept once the device has stored it.
    struct SavedName
    {
        int number = -1;
        juce::String name;
    };
    SavedName savedName;
    bool senderStartedByJob = false;

    DeviceLockHolder* deviceLock = nullptr;
    bool definitionsIncomplete = false;
    DefinitionsRead definitionsReadReason = DefinitionsRead::outdated;
    /** Whether definitions were held (from the cache or read before) when the device's data
        was last loaded. */
    bool definitionsHeldAtLoad = true;

    bool readSlotList (const juce::Array<juce::int32>& list, int slot, juce::int32& value) const;
    EffectManager::DefinitionHandle presetNameList() const;
    EffectManager::DefinitionHandle cabinetNameList() const;
    void deleteReleasedRequests();
    /** Replaced polling threads are deleted on a later tick, once their threads have ended. */
    void deleteEndedPollingThreads();

    /** One of the manager's requests and what is still to be done with it. */
    struct ManagedRequest
    {
        std::unique_ptr<SysExTransaction> transaction;
        bool awaitingReplies = true; // its replies are read in posting order, then it is handled
        bool forStep = false;        // followed by the scheduler, which releases it
        bool checked = false;        // its replies must say that the device carried it out
        bool refused = false;        // they did not
        bool savesName = false;      // the save whose preset takes the saved name once stored
        bool released = false;       // given up while the link still held it; deleted once it lets go
    };
    ManagedRequest* findRequest (const SysExTransaction* transaction);
    const ManagedRequest* findRequest (const SysExTransaction* transaction) const;
    /** The oldest request whose replies have not been read, or nullptr. */
    ManagedRequest* nextRequestAwaitingReplies();

    std::vector<ManagedRequest> requests; // in posting order

    DeviceJobList jobs;

    JUCE_DECLARE_NON_COPYABLE (ZQ3DeviceManager)
};
