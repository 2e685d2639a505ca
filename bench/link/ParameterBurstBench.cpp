/*
 * Each iteration clears the device's request log, feeds one parameter a ramp of values through
 * ZQ3ComponentComm with a poll after each, then keeps polling until the device holds the final
 * value and nothing is pending. The request count comes from the device's own log. The settle
 * clock starts after the last poll of the ramp, so the ramp counts in the benchmark's time but not
 * in the settle figure.
 */
#include "LinkToSimulator.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "link/transport/MidiProcessing.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"

#include <benchmark/benchmark.h>

#include <thread>

// A control dragged through 1000 values with the panel polled between them, against the
// simulated device at 2 ms latency: how many set requests went out, and how long after the
// last value the device held it.
static void BM_ParameterBurst (benchmark::State& state)
{
    constexpr int amp = 58, knob = 12, steps = 1000;

    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    auto& device = rig.device;
    auto& midi = rig.link;
    device.setLatencyMs (2);
    MidiProcessingLink link (midi);
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration ("in", "out", "colors.dat");
    ZQ3ComponentComm comm ({&link, &effects, &configuration, nullptr});

    double messages = 0, settleMs = 0;
    int round = 0;
    for (auto _ : state)
    {
        device.clearRequestLog();
        // The target alternates between rounds: if it stayed the same, the device could still hold
        // it from the round before and the wait below could end early.
        const float last = (round++ % 2 == 0) ? 0.999f : 0.001f;
        for (int v = 0; v < steps; ++v)
        {
            // The ramp runs 0, 0.001 and so on to 0.998; step 999 sends the target instead.
            const float value = v == steps - 1 ? last : static_cast<float> (v) / steps;
            comm.setParameter ({amp, knob, 2, value}, true, nullptr);
            comm.poll();
        }
        const auto start = Clock::nowMsHiRes();
        // The float is compared exactly, so the target must come back unrounded. The pending count
        // is tested too, because the device can hold the value before its reply has been handled.
        while (device.inspect ([&] (SimDeviceState& s) { return s.getValue (amp, knob); }) != last ||
               comm.getNumPendingRequests() > 0)
        {
            comm.poll();
            std::this_thread::yield();
        }
        settleMs += Clock::nowMsHiRes() - start;
        messages += static_cast<double> (device.getRequestLog().size());
    }
    state.SetItemsProcessed (state.iterations() * steps);
    state.counters["messages_sent"] = benchmark::Counter (messages, benchmark::Counter::kAvgIterations);
    state.counters["ms_until_last_value"] = benchmark::Counter (settleMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK (BM_ParameterBurst)->UseRealTime()->Unit (benchmark::kMillisecond);
