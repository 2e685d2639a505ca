/*
 * Sets up the device manager's jobs from constant tables and answers questions about their codes.
 * DeviceJobList builds one state machine per row of jobTable when it is constructed,
 * configureDeviceJob copies the row's steps, notification codes and display settings into it, and
 * get() then hands out that same machine on every call. A row is found by the numeric value of its
 * DeviceJob, so rows and enumerators must stay in the same order. The lock tests and the step-name
 * lookups keep no state: their answers depend only on the code passed in.
 */
#include "device/jobs/DeviceJobs.h"

#include "device/jobs/DeviceMgrStateMachine.h"

namespace
{
// One entry of the step-name list. Step codes without readable text, such as 4, 13 or 41, have no
// entry, so a lookup that finds nothing is a normal result.
struct StepName
{
    // -1 marks the end of the list, so no real step may use that code.
    juce::int32 code;
    const char* name;
};

// Kept in the order the names were first listed (34 before 33); searched linearly.
const StepName stepNames[] = {
    {0, "begin communications"},
    {1, "complete communications"},
    {2, "loop_start"},
    {3, "loop_end"},
    {5, "query_device_model"},
    {6, "query_device_version"},
    {7, "query_sys_info"},
    {8, "block_lib_read"},
    {9, "get_param_info_all"},
    {10, "get_param_info"},
    {11, "get_patch_names"},
    {12, "effects_pool"},
    {14, "patch_change"},
    {15, "patch_revert"},
    {16, "patch_clear"},
    {17, "patch_save"},
    {19, "scene_copy_to"},
    {23, "patch_dump"},
    {24, "patch_scene_names"},
    {25, "get_user_cabinets"},
    {26, "get_scratch_cabinets"},
    {27, "cabir_import"},
    {28, "cab_dump"},
    {29, "effect_set_channel"},
    {30, "effect_set_channel_all_scenes"},
    {31, "effect_reset_channel"},
    {32, "effect_bypass"},
    {34, "effect_bypass_all"},
    {33, "effect_bypass_all_scenes"},
    {35, "preset_import"},
    {37, "multimsg_timer_check"},
    {38, "block_copy_to_blocklib"},
    {39, "block_copy_to_clipboard"},
    {40, "block_paste_from_clipboard"},
    {42, "channel_copy_to_clipboard"},
    {43, "channel_paste_from_clipboard"},
    {44, "channel_copy_to_all"},
    {45, "channel_copy_to"},
    {46, "channel_swap"},
    {48, "patch_batch_set"},
    {49, "query_editor_refresh"},
    {50, "clear_editor_refresh"},
    {-1, nullptr},
};

// Values for the two flag columns of jobTable. The rows are filled by position, so the first flag
// is showsProgress and the second showsWaitCursor, following the member order of DeviceJobInfo.
constexpr bool on = true;
constexpr bool off = false;

// clang-format off
const DeviceJobInfo jobTable[numDeviceJobs] = {
    { "Query device version",                notifyQueryVersionStarted,       notifyQueryVersionEnded,       { 0, 4, 5, 6, 7, 49, 1 },   7,  5, on,  on,  125 },
    { "Initialization",                      notifyInitializationStarted,     notifyInitializationEnded,     { 0, 26, 12, 13, 1 },       5, -1, on,  on,  125 },
    { "Library Load",                        notifyLibraryLoadStarted,        notifyLibraryLoadEnded,        { 0, 8, 1 },                3, -1, on,  on,  125 },
    { "Query All Param Definitions",         notifyAllDefinitionsStarted,     notifyAllDefinitionsEnded,     { 0, 9, 25, 11, 50, 1 },    6, -1, on,  on,  125 },
    { "Query Param Definition",              notifyParamDefinitionStarted,    notifyParamDefinitionEnded,    { 0, 10, 1 },               3, -1, off, off, 125 },
    { "Refresh Preset Names",                notifyPresetNamesStarted,        notifyPresetNamesEnded,        { 0, 11, 1 },               3, -1, on,  on,  125 },
    { "Refresh Cabinet Names",               notifyCabinetNamesStarted,       notifyCabinetNamesEnded,       { 0, 25, 1 },               3, -1, on,  on,  125 },
    { "Change Preset",                       notifyChangePresetStarted,       notifyChangePresetEnded,       { 0, 14, 18, 1 },           4, -1, on,  on,  125 },
    { "Revert Preset",                       notifyRevertPresetStarted,       notifyRevertPresetEnded,       { 0, 15, 1 },               3, -1, on,  on,  125 },
    { "Clear Preset",                        notifyClearPresetStarted,        notifyClearPresetEnded,        { 0, 16, 1 },               3, -1, on,  on,  125 },
    { "Save Preset",                         notifySavePresetStarted,         notifySavePresetEnded,         { 0, 17, 1 },               3, -1, on,  on,  125 },
    { "File Snapshot",                       notifySnapshotStarted,           notifySnapshotEnded,           { 0, 23, 1 },               3, -1, on,  on,  125 },
    { "File Export to Sysex",                notifyExportToSysexStarted,      notifyExportToSysexEnded,      { 0, 23, 1 },               3, -1, on,  on,  125 },
    { "Get Preset Data",                     notifyPresetDataStarted,         notifyPresetDataEnded,         { 0, 23, 1 },               3, -1, on,  on,  125 },
    { "File Export to Templates",            notifyExportToTemplatesStarted,  notifyExportToTemplatesEnded,  { 0, 23, 1 },               3, -1, on,  on,  125 },
    { "Paste Preset",                        notifyPastePresetStarted,        notifyPastePresetEnded,        { 0, 35, 37, 1 },           4, -1, on,  on,  125 },
    { "Change Scene",                        notifyChangeSceneStarted,        notifyChangeSceneEnded,        { 0, 21, 1 },               3, -1, on,  on,  125 },
    { "Set Scene Name",                      notifySceneNameStarted,          notifySceneNameEnded,          { 0, 22, 1 },               3, -1, on,  on,  125 },
    { "Copy Scene",                          notifyCopySceneStarted,          notifyCopySceneEnded,          { 0, 19, 1 },               3, -1, on,  on,  125 },
    { "Swap Scenes",                         notifySwapScenesStarted,         notifySwapScenesEnded,         { 0, 20, 1 },               3, -1, on,  on,  125 },
    { "Block Copy",                          notifyBlockCopyStarted,          notifyBlockCopyEnded,          { 0, 39, 1 },               3, -1, on,  on,  125 },
    { "Block Paste",                         notifyBlockPasteStarted,         notifyBlockPasteEnded,         { 0, 40, 1 },               3, -1, on,  on,  125 },
    { "Block Move",                          notifyBlockMoveStarted,          notifyBlockMoveEnded,          { 0, 41, 1 },               3, -1, on,  on,  125 },
    { "Library Query",                       notifyLibraryQueryOneStarted,    notifyLibraryQueryOneEnded,    { 0, 38, 1 },               3, -1, on,  on,  125 },
    { "Library Query",                       notifyLibraryQueryAllStarted,    notifyLibraryQueryAllEnded,    { 0, 38, 1 },               3, -1, on,  on,  125 },
    { "Channel Copy",                        notifyChannelCopyStarted,        notifyChannelCopyEnded,        { 0, 42, 1 },               3, -1, on,  on,  125 },
    { "Channel Paste",                       notifyChannelPasteStarted,       notifyChannelPasteEnded,       { 0, 43, 1 },               3, -1, on,  on,  125 },
    { "Channel Copy to All",                 notifyChannelCopyToAllStarted,   notifyChannelCopyToAllEnded,   { 0, 44, 1 },               3, -1, on,  on,  125 },
    { "Copy Channel To Another",             notifyCopyChannelToStarted,      notifyCopyChannelToEnded,      { 0, 45, 1 },               3, -1, on,  on,  125 },
    { "Swap Channels",                       notifySwapChannelsStarted,       notifySwapChannelsEnded,       { 0, 46, 1 },               3, -1, on,  on,  125 },
    { "Listing preset and scene names",      notifyPresetSceneNamesStarted,   notifyPresetSceneNamesEnded,   { 0, 24, 1 },               3, -1, on,  on,  125 },
    { "Set Channel",                         notifySetChannelStarted,         notifySetChannelEnded,         { 0, 29, 1 },               3, -1, on,  on,  125 },
    { "Set Channel in all scenes",           notifySetChannelStarted,         notifySetChannelEnded,         { 0, 30, 1 },               3, -1, on,  on,  125 },
    { "Bypass Block",                        notifyBypassStarted,             notifyBypassEnded,             { 0, 32, 1 },               3, -1, off, off, 125 },
    { "Set bypass in all scenes",            notifyBypassStarted,             notifyBypassEnded,             { 0, 33, 1 },               3, -1, on,  on,  125 },
    { "Bypass all blocks in current scene",  notifyBypassStarted,             notifyBypassEnded,             { 0, 34, 1 },               3, -1, on,  on,  125 },
    { "Import User Cab",                     notifyImportUserCabStarted,      notifyImportUserCabEnded,      { 0, 27, 37, 1 },           4, -1, on,  on,  0 },
    { "Export User Cab",                     notifyExportUserCabStarted,      notifyExportUserCabEnded,      { 0, 28, 1 },               3, -1, on,  on,  0 },
    { "Set Channel in all scenes",           notifyResetChannelStarted,       notifyResetChannelEnded,       { 0, 31, 1 },               3, -1, on,  on,  125 },
    { "Batch set a block's parameter",       notifyBatchSetStarted,           notifyBatchSetEnded,           { 0, 48, 1 },               3, -1, on,  on,  125 },
};
// clang-format on
} // namespace

// Membership test over a fixed list of start codes. Adding a code here has a second effect:
// isUnlockingCode then accepts the code one above it.
bool isLockingStartCode (int code) noexcept
{
    // Jobs left out, such as Change Preset (23) and Save Preset (31), run without locking, and
    // their end codes release nothing.
    switch (code)
    {
        case notifyQueryVersionStarted:
        case notifyInitializationStarted:
        case notifyLibraryLoadStarted:
        case notifyAllDefinitionsStarted:
        case notifyPresetNamesStarted:
        case notifyCabinetNamesStarted:
        case notifyClearPresetStarted:
        case notifySnapshotStarted:
        case notifyExportToSysexStarted:
        case notifyPresetDataStarted:
        case notifyExportToTemplatesStarted:
        case notifyPastePresetStarted:
        case notifyChangeSceneStarted:
        case notifyImportUserCabStarted:
        // No row of jobTable uses this code. Its presence here also makes 110,
        // notifyDownloadEnded, an unlocking code.
        case notifyDownloadStarted:
        case notifyBatchSetStarted:
        case notifyPresetSceneNamesStarted:
            return true;
        // End codes land here too, which keeps isUnlockingCode false for start codes: for 9 it
        // asks about 8, and 8 is not in the list.
        default:
            return false;
    }
}

// Relies on each locking job's end code being its start code plus one. Code 4 unlocks because 3 is
// a locking start; 24 does not, because 23 is not one. The second listing end, 117, does not
// unlock either, since 116 is itself an end code. A new locking job must keep this numbering.
bool isUnlockingCode (int code) noexcept { return code == notifyJobStopped || isLockingStartCode (code - 1); }

// The returned pointer refers to a string literal, so callers may keep it and must not free it.
const char* getDeviceStepName (juce::int32 code) noexcept
{
    // The scan stops at the -1 entry before comparing it, so asking for -1 gives nullptr through
    // the normal exit below.
    for (const auto* e = stepNames; e->code != -1; ++e)
        if (e->code == code)
            return e->name;
    return nullptr;
}

// Unlike getDeviceStepName, this yields printable text for any code: 14 gives "patch_change",
// while 13 gives "13 <no user-readable text>".
juce::String describeDeviceStep (juce::int32 code)
{
    if (const auto* name = getDeviceStepName (code))
        return name;
    // The number becomes a juce::String first, so that + joins text; adding a plain integer to the
    // literal would move a pointer instead.
    return juce::String (code) + " <no user-readable text>";
}

// Returns a reference into the constant table, so nothing is copied and the caller owns nothing.
const DeviceJobInfo& getDeviceJobInfo (DeviceJob job) noexcept
{
    const auto index = static_cast<int> (job);
    // Reports a bad job value in debug builds only. In release builds the clamp below is what
    // keeps the index inside the table: 40 becomes 39 and -1 becomes 0.
    jassert (juce::isPositiveAndBelow (index, numDeviceJobs));
    return jobTable[juce::jlimit (0, numDeviceJobs - 1, index)];
}

// Steps are added in table order. Nothing here removes steps the machine may already have, hence
// the need for a fresh one.
void configureDeviceJob (DeviceMgrStateMachine& machine, const DeviceJobInfo& info)
{
    // The bound is numSteps, not the array size. Unused places in the array are zero, and 0 is the
    // code of stepBeginCommunications, so reading all eight would add false begin steps to a
    // three-step job.
    for (int i = 0; i < info.numSteps; ++i)
    {
        const auto code = info.steps[(size_t)i];
        // The second argument is 0 for the optional step and 1 for the others. "Query device
        // version" names 5 as optional, so its steps 0, 4, 6, 7, 49 and 1 get 1. The other rows
        // hold -1, which matches no step code.
        machine.addStep (code, code == info.optionalStep ? 0 : 1);
    }
    machine.setNotificationCodes (info.startCode, info.endCode);
    machine.label = info.label;
    machine.showsProgress = info.showsProgress;
    machine.showsWaitCursor = info.showsWaitCursor;
    machine.progressDelay = info.progressDelay;
}

// Fills every slot, which is why get() can dereference without a null check.
DeviceJobList::DeviceJobList()
{
    for (int i = 0; i < numDeviceJobs; ++i)
    {
        jobs[(size_t)i] = std::make_unique<DeviceMgrStateMachine>();
        configureDeviceJob (*jobs[(size_t)i], jobTable[i]);
    }
}

// Defined here because the header only forward-declares DeviceMgrStateMachine, and unique_ptr
// needs the complete type to delete it.
DeviceJobList::~DeviceJobList() = default;

// The reference stays valid as long as the list does. Repeated calls give the same object, so
// arguments from an earlier run remain in it until reset().
DeviceMgrStateMachine& DeviceJobList::get (DeviceJob job) noexcept
{
    // Clamps like getDeviceJobInfo, but without the debug assertion, so a bad value quietly
    // selects the first or last job.
    const auto index = juce::jlimit (0, numDeviceJobs - 1, static_cast<int> (job));
    return *jobs[(size_t)index];
}
