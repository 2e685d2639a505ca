// The impulse-response stages: minimum phase against the cost of its four transforms, the
// high-resolution stage, and resampling from 44.1 kHz.

#include "data/dsp/IrFilterStage.h"
#include "data/dsp/MinimumPhaseStage.h"
#include "data/dsp/Resampling.h"

#include "CpuTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

namespace
{
// The first 100 samples are silent, then noise decays by a factor of e every 800 samples, so at
// sample 900 it is down to about 0.37. From sample 8192 on, the response is zero again.
std::vector<double> decayingResponse (int length)
{
    std::mt19937 random (3);
    std::normal_distribution<double> noise (0.0, 1.0);
    std::vector<double> x (static_cast<size_t> (length));
    for (int i = 100; i < std::min (length, 8192); ++i)
        x[static_cast<size_t> (i)] = noise (random) * std::exp (-(i - 100) / 800.0);
    return x;
}

} // namespace

// Measures the stage twice: in the library's loop for the reported time, then by hand with
// threadSeconds() for the ratio, since the four transforms are timed outside that loop.
static void BM_MinimumPhase (benchmark::State& state)
{
    MinimumPhaseStage stage;
    const auto response = decayingResponse (16384);
    std::vector<double> work (response.size());

    for (auto _ : state)
    {
        // The stage is given the work buffer itself, so a fresh copy of the response is put there
        // before each call, with the clock stopped.
        state.PauseTiming();
        work = response;
        state.ResumeTiming();
        benchmark::DoNotOptimize (stage.minimumPhase (work.data(), 0.0));
    }
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));

    // The stage's own time, measured the same way as the transforms it is compared with.
    double best = 1e300;
    for (int round = 0; round < 7; ++round)
    {
        // Only the calls to the stage are added up, not the copies between them. The result is the
        // best of seven averages over 16 calls.
        double total = 0.0;
        for (int i = 0; i < 16; ++i)
        {
            work = response;
            const double start = threadSeconds();
            stage.minimumPhase (work.data(), 0.0);
            total += threadSeconds() - start;
        }
        best = std::min (best, total / 16);
    }
    // A value of 1 would mean the whole stage costs no more than its four transforms.
    state.counters["fft_floor_ratio"] = best / fourTransformsSeconds();
}
BENCHMARK (BM_MinimumPhase)->Unit (benchmark::kMillisecond);

static void BM_IrFilterStage (benchmark::State& state)
{
    IrFilterStage stage;
    const auto response = decayingResponse (16384);
    std::vector<double> work (response.size());

    for (auto _ : state)
    {
        state.PauseTiming();
        work = response;
        state.ResumeTiming();
        benchmark::DoNotOptimize (stage.apply (work.data()));
    }
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));
}
BENCHMARK (BM_IrFilterStage)->Unit (benchmark::kMillisecond);

static void BM_Resample (benchmark::State& state)
{
    constexpr int length = 65536;
    SincTable table;
    // The table is built once before the loop, so its cost is not part of the resampling time.
    buildSincTable (0.8, table);
    std::vector<double> input (length), output (length);
    // A sine with a period of about 628 samples, fading by a factor of e every 20000.
    for (int i = 0; i < length; ++i)
        input[static_cast<size_t> (i)] = std::sin (0.01 * i) * std::exp (-i / 20000.0);

    for (auto _ : state)
    {
        // The ratio argument works out as 1 - 0.91875 = 0.08125.
        resample (input.data(), length, output.data(), 1.0 - 44100.0 / 48000.0, length, table);
        benchmark::DoNotOptimize (output.data());
    }
    // An item here is one output sample, not one call, so the rate reads as samples per second.
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()) * length);
}
BENCHMARK (BM_Resample)->Unit (benchmark::kMillisecond);
