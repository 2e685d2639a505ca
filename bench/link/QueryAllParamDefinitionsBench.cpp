#include "LinkToSimulator.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/transport/MidiProcessing.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
constexpr int tickMs = 33; // the main window's timer

/** Ticks the manager at the main window's rate until no job is left; false after a minute. */
bool runJobs (ZQ3DeviceManager& manager)
{
    for (int i = 0; i < 60000 / tickMs; ++i)
    {
        manager.takePendingNotification();
        manager.tick (false);
        if (manager.getNumQueuedJobs() == 0)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (tickMs));
    }
    return false;
}

/** The device's own time per request at its latency: plain requests through the link,
    each waited for before the next, with nothing of the editor around them. */
double deviceMsPerRequest (MidiProcessing& link)
{
    constexpr int samples = 200;
    SimWire::Command get;
    get.effectId = 58;
    get.parameterId = 2012;
    get.action = 13;
    SimWire::putInt32 (get.data, 10);
    const auto message = SimWire::toMessage (SimWire::encodeCommand (get));

    const auto start = Clock::nowMsHiRes();
    for (int i = 0; i < samples; ++i)
    {
        SysExTransaction t (3000u);
        t.request = message;
        link.postTransaction (&t);
        while (t.getState() == SysExTransaction::pending)
            std::this_thread::yield();
    }
    return (Clock::nowMsHiRes() - start) / samples;
}
} // namespace

// "Query All Param Definitions" against the simulated device at a reply latency of
// range(0) ms: every definition and value string, then the cabinet and preset names, with
// the job stepped at the main window's 33 ms tick. `overhead` is the wall time over the
// requests' nominal latency; `overhead_vs_device` over the device's measured time per
// request at that latency (which the simulator's millisecond clock rounds up).
static void BM_QueryAllParamDefinitions (benchmark::State& state)
{
    const int latencyMs = static_cast<int> (state.range (0));

    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    auto& device = rig.device;
    auto& midi = rig.link;

    {
        MidiProcessingLink link (midi);
        ZQ3GlobalConfiguration configuration ("in", "out", "colors.dat");
        const auto cacheFolder = juce::File::createTempFile ("definitions");
        configuration.effectDefsDir = cacheFolder.getFullPathName();
        ZQ3EffectManager effects;
        ZQ3DeviceManager manager (link, configuration);
        manager.setEffectManager (&effects);
        manager.setModelList();
        DeviceModelRecord model;
        model.modelId = 21;
        manager.addModel (model);

        // Identified once, so that the preset count is known.
        if (!manager.queryDeviceVersion() || !runJobs (manager))
        {
            state.SkipWithError ("the device was not identified");
            return;
        }

        device.setLatencyMs (latencyMs);
        const double deviceMs = deviceMsPerRequest (midi);

        double requests = 0, wallMs = 0;
        for (auto _ : state)
        {
            device.clearRequestLog();
            const auto start = Clock::nowMsHiRes();
            manager.queryAllParamDefinitions();
            if (!runJobs (manager))
            {
                state.SkipWithError ("the read did not end");
                break;
            }
            wallMs += Clock::nowMsHiRes() - start;
            requests += static_cast<double> (device.getRequestLog().size());
        }

        const auto n = static_cast<double> (state.iterations());
        state.SetItemsProcessed (static_cast<int64_t> (requests));
        state.counters["requests"] = requests / n;
        state.counters["wall_ms"] = wallMs / n;
        state.counters["device_ms_per_request"] = deviceMs;
        if (latencyMs > 0)
            state.counters["overhead"] = wallMs / (requests * latencyMs);
        if (deviceMs > 0)
            state.counters["overhead_vs_device"] = wallMs / (requests * deviceMs);
        cacheFolder.deleteRecursively();
    }
}
BENCHMARK (BM_QueryAllParamDefinitions)
    ->Arg (0)
    ->Arg (2)
    ->Iterations (2)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
