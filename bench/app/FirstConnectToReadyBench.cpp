// A new user's first start: the editor on a fresh home against the simulated device at a
// reply latency of range(0) ms, from the application's start until every start-up job is
// done (the version query, "Initialization", the full definitions read with the preset and
// cabinet names) and the grid shows the device's preset. Needs a display.

#include "EditorOnSimulator.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double readyTimeoutMs = 180000.0;
}

static void BM_FirstConnectToReady (benchmark::State& state)
{
    if (!benchrig::displayOrSkip (state))
        return;
    const int latencyMs = static_cast<int> (state.range (0));
    double readyMs = 0.0, startupMs = 0.0, deviceMs = 0.0, requests = 0.0, maxGapMs = 0.0, maxTickCpuMs = 0.0;

    for (auto _ : state)
    {
        benchrig::EditorOnSimulator editor (latencyMs);
        const auto t0 = benchrig::nowMs();
        if (!editor.start())
        {
            state.SkipWithError ("the editor did not start");
            return;
        }
        const auto t1 = benchrig::nowMs();
        if (!benchrig::runUntil ([&] { return editor.isReady(); }, readyTimeoutMs))
        {
            state.SkipWithError ("the editor never became ready");
            return;
        }
        const auto t2 = benchrig::nowMs();
        const auto requested = editor.getDevice().getRequestLog().size(); // polling goes on
        const auto answerMs = editor.getDevice().getAnswerTimeMs();

        startupMs += t1 - t0;
        readyMs += t2 - t0;
        deviceMs += answerMs;
        requests += static_cast<double> (requested);
        maxGapMs = juce::jmax (maxGapMs, editor.getWindow()->maxGapMs);
        maxTickCpuMs = juce::jmax (maxTickCpuMs, editor.getWindow()->maxTickCpuMs);
        state.SetIterationTime ((t2 - t0) / 1000.0); // the teardown is not the user's wait
    }

    const auto n = static_cast<double> (juce::jmax<juce::int64> (1, state.iterations()));
    state.counters["ready_ms"] = readyMs / n;
    state.counters["startup_ms"] = startupMs / n;
    state.counters["device_ms"] = deviceMs / n;
    state.counters["vs_device"] = deviceMs > 0.0 ? (readyMs - startupMs) / deviceMs : 0.0;
    state.counters["requests"] = requests / n;
    state.counters["max_tick_gap_ms"] = maxGapMs;
    state.counters["max_tick_cpu_ms"] = maxTickCpuMs;
}
BENCHMARK (BM_FirstConnectToReady)->Arg (0)->Arg (2)->Iterations (1)->Unit (benchmark::kMillisecond)->UseManualTime();
