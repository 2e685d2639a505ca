#pragma once

// CPU-time measures of the benchmarks that compare a stage with the FFT's own cost.

#include "data/dsp/FFT.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

/** CPU seconds of this thread: a loaded machine's preemptions do not count. */
inline double threadSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

/** CPU seconds for four 16384-point transforms, best of several batches. */
inline double fourTransformsSeconds()
{
    using Complex = ORB::dsp::FFT::Complex;
    const ORB::dsp::FFT fft (14);
    std::vector<Complex> a (16384, Complex (0.5, 0.0)), b (16384);
    double best = 1e300;
    for (int round = 0; round < 7; ++round)
    {
        const double start = threadSeconds();
        for (int i = 0; i < 16; ++i)
        {
            fft.perform (a.data(), b.data(), false);
            fft.perform (b.data(), a.data(), true);
            fft.perform (a.data(), b.data(), false);
            fft.perform (b.data(), a.data(), true);
            benchmark::DoNotOptimize (a.data());
        }
        best = std::min (best, (threadSeconds() - start) / 16);
    }
    return best;
}
