#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

class DeviceMgrStateMachine;

/** The step codes of device-manager jobs. */
enum DeviceStep : juce::int32
{
    stepBeginCommunications = 0,
    stepCompleteCommunications = 1,
    stepLoopStart = 2,
    stepLoopEnd = 3,
    stepDeviceLock = 4,
    stepQueryDeviceModel = 5,
    stepQueryDeviceVersion = 6,
    stepQuerySysInfo = 7,
    stepBlockLibRead = 8,
    stepGetParamInfoAll = 9,
    stepGetParamInfo = 10,
    stepGetPatchNames = 11,
    stepEffectsPool = 12,
    stepLoadCachedDefinitions = 13,
    stepPatchChange = 14,
    stepPatchRevert = 15,
    stepPatchClear = 16,
    stepPatchSave = 17,
    stepRereadPresetState = 18,
    stepSceneCopyTo = 19,
    stepSceneSwap = 20,
    stepSceneChange = 21,
    stepSceneSetName = 22,
    stepPatchDump = 23,
    stepPatchSceneNames = 24,
    stepGetUserCabinets = 25,
    stepGetScratchCabinets = 26,
    stepCabIrImport = 27,
    stepCabDump = 28,
    stepEffectSetChannel = 29,
    stepEffectSetChannelAllScenes = 30,
    stepEffectResetChannel = 31,
    stepEffectBypass = 32,
    stepEffectBypassAllScenes = 33,
    stepEffectBypassAll = 34,
    stepPresetImport = 35,
    stepMultiMsgTimerCheck = 37,
    stepBlockCopyToBlockLib = 38,
    stepBlockCopyToClipboard = 39,
    stepBlockPasteFromClipboard = 40,
    stepBlockMove = 41,
    stepChannelCopyToClipboard = 42,
    stepChannelPasteFromClipboard = 43,
    stepChannelCopyToAll = 44,
    stepChannelCopyTo = 45,
    stepChannelSwap = 46,
    stepPatchBatchSet = 48,
    stepQueryEditorRefresh = 49,
    stepClearEditorRefresh = 50
};

/** The user-readable name of a step code, as the time-out message shows it; nullptr
    for a code without one. */
const char* getDeviceStepName (juce::int32 code) noexcept;

/** The name of a step for the time-out message: its name, or "<code> <no user-readable
    text>" for a code without one. */
juce::String describeDeviceStep (juce::int32 code);

/** The codes the device manager posts to its listeners: 1 after a job was cancelled or
    reported as failed, 2 when the chosen ports are in use elsewhere, and a start and an
    end code per job (jobs that share codes are named after the first). The reserved pairs
    and the download pair belong to jobs no manager here runs yet; the panels follow them
    all the same, so that such a job locks and frees them as the others do. */
enum DeviceNotification : juce::int32
{
    notifyNone = 0,
    notifyJobStopped = 1,
    notifyPortsInUse = 2,
    notifyQueryVersionStarted = 3,
    notifyQueryVersionEnded = 4,
    notifyInitializationStarted = 7,
    notifyInitializationEnded = 8,
    notifyLibraryLoadStarted = 9,
    notifyLibraryLoadEnded = 10,
    notifyLibraryQueryOneStarted = 11,
    notifyLibraryQueryOneEnded = 12,
    notifyLibraryQueryAllStarted = 13,
    notifyLibraryQueryAllEnded = 14,
    notifyAllDefinitionsStarted = 15,
    notifyAllDefinitionsEnded = 16,
    notifyParamDefinitionStarted = 17,
    notifyParamDefinitionEnded = 18,
    notifyPresetNamesStarted = 19,
    notifyPresetNamesEnded = 20,
    notifyCabinetNamesStarted = 21,
    notifyCabinetNamesEnded = 22,
    notifyChangePresetStarted = 23,
    notifyChangePresetEnded = 24,
    notifyRevertPresetStarted = 25,
    notifyRevertPresetEnded = 26,
    notifyClearPresetStarted = 27,
    notifyClearPresetEnded = 28,
    notifyReserved29Started = 29,
    notifyReserved29Ended = 30,
    notifySavePresetStarted = 31,
    notifySavePresetEnded = 32,
    notifySnapshotStarted = 33,
    notifySnapshotEnded = 34,
    notifyExportToSysexStarted = 35,
    notifyExportToSysexEnded = 36,
    notifyPresetDataStarted = 37,
    notifyPresetDataEnded = 38,
    notifyExportToTemplatesStarted = 39,
    notifyExportToTemplatesEnded = 40,
    notifyPastePresetStarted = 41,
    notifyPastePresetEnded = 42,
    notifyChangeSceneStarted = 47,
    notifyChangeSceneEnded = 48,
    notifySceneNameStarted = 49,
    notifySceneNameEnded = 50,
    notifyCopySceneStarted = 51,
    notifyCopySceneEnded = 52,
    notifySwapScenesStarted = 53,
    notifySwapScenesEnded = 54,
    notifyReserved55Started = 55,
    notifyReserved55Ended = 56,
    notifyReserved57Started = 57,
    notifyReserved57Ended = 58,
    notifyReserved59Started = 59,
    notifyReserved59Ended = 60,
    notifyBypassStarted = 61,
    notifyBypassEnded = 62,
    notifySetChannelStarted = 63,
    notifySetChannelEnded = 64,
    notifyCopyChannelToStarted = 65,
    notifyCopyChannelToEnded = 66,
    notifySwapChannelsStarted = 67,
    notifySwapChannelsEnded = 68,
    notifyBlockMoveStarted = 69,
    notifyBlockMoveEnded = 70,
    notifyResetChannelStarted = 71,
    notifyResetChannelEnded = 72,
    notifyBlockCopyStarted = 75,
    notifyBlockCopyEnded = 76,
    notifyBlockPasteStarted = 77,
    notifyBlockPasteEnded = 78,
    notifyImportUserCabStarted = 79,
    notifyImportUserCabEnded = 80,
    notifyExportUserCabStarted = 81,
    notifyExportUserCabEnded = 82,
    notifyChannelCopyStarted = 83,
    notifyChannelCopyEnded = 84,
    notifyChannelPasteStarted = 85,
    notifyChannelPasteEnded = 86,
    notifyChannelCopyToAllStarted = 87,
    notifyChannelCopyToAllEnded = 88,
    notifyDownloadStarted = 109,
    notifyDownloadEnded = 110,
    notifyBatchSetStarted = 113,
    notifyBatchSetEnded = 114,
    notifyPresetSceneNamesStarted = 115,
    notifyPresetSceneNamesEnded = 116,
    notifyPresetSceneNamesSecondEnded = 117 // the end of a second listing run
};

/** Start codes of the jobs that lock the commands while they run. */
bool isLockingStartCode (int code) noexcept;

/** The codes that release that lock: the locking jobs' end codes and notifyJobStopped (a
    job failed to communicate). */
bool isUnlockingCode (int code) noexcept;

/** The jobs of the device manager, in the order it builds them. */
enum class DeviceJob
{
    queryDeviceVersion,
    initialization,
    libraryLoad,
    queryAllParamDefinitions,
    queryParamDefinition,
    refreshPresetNames,
    refreshCabinetNames,
    changePreset,
    revertPreset,
    clearPreset,
    savePreset,
    fileSnapshot,
    fileExportToSysex,
    getPresetData,
    fileExportToTemplates,
    pastePreset,
    changeScene,
    setSceneName,
    copyScene,
    swapScenes,
    blockCopy,
    blockPaste,
    blockMove,
    libraryQueryOne,
    libraryQueryAll,
    channelCopy,
    channelPaste,
    channelCopyToAll,
    copyChannelTo,
    swapChannels,
    listPresetAndSceneNames,
    setChannel,
    setChannelAllScenes,
    bypassBlock,
    bypassAllScenes,
    bypassAllBlocks,
    importUserCab,
    exportUserCab,
    resetChannel,
    batchSetParameter
};

constexpr int numDeviceJobs = 40;

/** How one job is set up: label, notification codes, steps and display. */
struct DeviceJobInfo
{
    const char* label;
    juce::int32 startCode;
    juce::int32 endCode;
    std::array<juce::int32, 8> steps; // the first numSteps count
    int numSteps;
    juce::int32 optionalStep; // the one step code that is not required, or -1
    bool showsProgress;
    bool showsWaitCursor;
    juce::int32 progressDelay;
};

/** The set-up of a job. */
const DeviceJobInfo& getDeviceJobInfo (DeviceJob job) noexcept;

/** Gives a freshly constructed job its steps, codes, label and display settings. */
void configureDeviceJob (DeviceMgrStateMachine& machine, const DeviceJobInfo& info);

/** One job object per kind, built once and kept for the owner's life. */
class DeviceJobList
{
public:
    DeviceJobList();
    ~DeviceJobList();

    DeviceMgrStateMachine& get (DeviceJob job) noexcept;

private:
    std::array<std::unique_ptr<DeviceMgrStateMachine>, numDeviceJobs> jobs;

    JUCE_DECLARE_NON_COPYABLE (DeviceJobList)
};
