// The backup tool against the simulated device at a USB-like 2 ms, with the message loop
// running as it does under the tool window: a full backup (system, 104 presets, 256 user
// cabs) through ToolBackupSession, ticked every 100 ms as the window ticks it, and the
// all-banks file sent back through the link's multi-message sender as the tool sends it.
// Counters: items_per_second (requests or messages), device_ms (the device's own time for
// its answers: each request from its arrival to its last reply, summed) and overhead_ratio
// (wall time over device_ms; aim at most 1.10).

#include "LinkToSimulator.h"
#include "link/messages/DeviceModels.h"
#include "link/transport/SysExTransaction.h"
#include "support/processes/TempFolder.h"
#include "updates/tool/backup/ToolBackupSession.h"
#include "updates/tool/device/ZQ3Device.h"

#include <chrono>

namespace juce
{
// The framework's message loop step: blocks until a message arrives (runDispatchLoopUntil
// would poll with a 1 ms sleep of its own, which is the order of what is measured here).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int toolBenchLatencyMs = 2;
constexpr int toolTickMs = 100;

using ToolBenchSeconds = std::chrono::duration<double>;

/** The tool window's 100 ms tick, as far as Receive Mode goes. */
struct ToolBenchTick : public juce::Timer
{
    explicit ToolBenchTick (ToolBackupSession& s)
        : session (s)
    {
        startTimer (toolTickMs);
    }
    ~ToolBenchTick() override { stopTimer(); }
    void timerCallback() override { session.receiveStep(); }
    ToolBackupSession& session;
};

void connectToolBenchDevice (ZQ3Device& device)
{
    FirmwareVersionInfo v;
    v.modelId = 21;
    v.major = 3;
    v.minor = 4;
    DeviceSystemInfo info;
    info.value0 = 21;
    info.value2 = 256;
    info.value3 = 2;
    info.presetCount = 104;
    device.setConnectedDevice (21, v, info);
}

/** Runs one backup of the options into `folder`; its wall time in ms, negative on failure. */
double runToolBackup (LinkToSimulator& rig, ZQ3Device& device, const juce::File& folder, const BackupOptions& options,
                      juce::String& result)
{
    ToolBackupSession session (&rig.link, device, [&] (const juce::String& text, bool) { result = text; });
    session.setReceiveFolder (folder.getFullPathName());
    ToolBenchTick tick (session);
    const auto start = std::chrono::steady_clock::now();
    device.queueBackupItems (options);
    if (!session.beginQueued())
        return -1.0;
    while (session.isBusy())
        juce::dispatchNextMessageOnSystemQueue (false);
    return ToolBenchSeconds (std::chrono::steady_clock::now() - start).count() * 1000.0;
}
} // namespace

/** The counters both benchmarks report: items per run, and wall time over the device's own. */
static void reportOverhead (benchmark::State& state, int runs, int64_t itemsPerRun, double wallMs, double deviceMs)
{
    if (runs == 0)
        return;
    state.SetItemsProcessed (static_cast<int64_t> (runs) * itemsPerRun);
    state.counters["device_ms"] = deviceMs / runs;
    state.counters["wall_ms"] = wallMs / runs;
    state.counters["overhead_ratio"] = deviceMs > 0.0 ? wallMs / deviceMs : 0.0;
}

static void BM_ToolFullBackup (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    const auto previousModel = currentModelId.exchange (21);
    rig.device.setLatencyMs (toolBenchLatencyMs);
    ZQ3Device device;
    connectToolBenchDevice (device);
    TempFolder folder;

    BackupOptions options;
    options.system = options.allBanks = options.userCabBank = true;
    const int requests = 1 + ZQ3Device::numPresets + ZQ3Device::numUserCabs;

    double wallMs = 0.0, deviceMs = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        const auto into = folder.file ("run" + juce::String (runs));
        into.createDirectory();
        const auto answeredBefore = rig.device.getAnswerTimeMs();
        juce::String result;
        const auto ms = runToolBackup (rig, device, into, options, result);
        if (ms < 0.0 || result != "Backup complete.")
        {
            state.SkipWithError (("backup failed: " + result).toRawUTF8());
            break;
        }
        wallMs += ms;
        deviceMs += rig.device.getAnswerTimeMs() - answeredBefore;
        ++runs;
    }
    currentModelId.store (previousModel);
    reportOverhead (state, runs, requests, wallMs, deviceMs);
}
BENCHMARK (BM_ToolFullBackup)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

static void BM_ToolRestoreAllBanks (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    const auto previousModel = currentModelId.exchange (21);
    ZQ3Device device;
    connectToolBenchDevice (device);
    TempFolder folder;

    // The file to restore: a backup of the device's own banks, taken at no latency.
    BackupOptions options;
    options.allBanks = true;
    juce::String result;
    runToolBackup (rig, device, folder.get(), options, result);
    const auto files = folder.get().findChildFiles (juce::File::findFiles, false, "*-allBanks.syx");
    juce::MemoryBlock blob;
    if (result != "Backup complete." || files.size() != 1 || !files[0].loadFileAsData (blob))
    {
        state.SkipWithError ("no all-banks backup to send");
        currentModelId.store (previousModel);
        return;
    }
    rig.device.setLatencyMs (toolBenchLatencyMs);

    // The plan of an all-banks file: every header renumbered from A1 on, the footer's
    // acknowledgement allowed 10000 ms, one message per millisecond at most.
    juce::MemoryBlock data;
    if (!device.renumberBankPresets (blob, 0, data))
    {
        state.SkipWithError ("the file does not renumber");
        currentModelId.store (previousModel);
        return;
    }
    int messages = 0;
    for (size_t i = 0; i < data.getSize(); ++i)
        messages += static_cast<const juce::uint8*> (data.getData())[i] == 0xF0 ? 1 : 0;

    auto& sender = rig.link.getSender();
    double wallMs = 0.0, deviceMs = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        sender.clearTimeoutEntries();
        sender.setDefaultTimeout (3000);
        sender.addTimeoutEntry (0x79, 10000);
        sender.setNoReplyMode (false);
        const auto answeredBefore = rig.device.getAnswerTimeMs();
        const auto start = std::chrono::steady_clock::now();
        if (!sender.loadAndStart (data.getData(), data.getSize(), 21, 1))
        {
            state.SkipWithError ("the sender did not start");
            break;
        }
        while (SysExMultiMsgTimer::isBusy (sender.getState()))
            juce::dispatchNextMessageOnSystemQueue (false);
        const auto ms = ToolBenchSeconds (std::chrono::steady_clock::now() - start).count() * 1000.0;
        const auto end = sender.getState();
        sender.resetState();
        if (end != SysExMultiMsgTimer::done)
        {
            state.SkipWithError (("the transfer ended in state " + juce::String (end)).toRawUTF8());
            break;
        }
        wallMs += ms;
        deviceMs += rig.device.getAnswerTimeMs() - answeredBefore;
        ++runs;
    }
    currentModelId.store (previousModel);
    reportOverhead (state, runs, messages, wallMs, deviceMs);
}
BENCHMARK (BM_ToolRestoreAllBanks)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
