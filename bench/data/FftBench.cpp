// The FFT against FFTW (an FFTW_ESTIMATE plan of the same size) in the same binary.

#include "data/dsp/FFT.h"

#include "CpuTime.h"

#include <benchmark/benchmark.h>

#if ZQ3_HAVE_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace
{
using Complex = ORB::dsp::FFT::Complex;

// The fixed seed gives the same signal in every run, so timings of one size can be compared
// between runs.
std::vector<Complex> randomSignal (int n)
{
    std::mt19937 random (1);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<Complex> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = Complex (value (random), value (random));
    return x;
}

/** CPU seconds per call: the best of several timed batches. */
double secondsPerCall (const std::function<void()>& call, int n)
{
    // Small sizes get more calls, which keeps a batch long enough to time: 1024 calls for n =
    // 1024, but 16 for n = 65536.
    const int batch = std::max (1, (1 << 20) / n);
    double best = 1e300;
    for (int round = 0; round < 7; ++round)
    {
        const double start = threadSeconds();
        for (int i = 0; i < batch; ++i)
            call();
        const double took = threadSeconds() - start;
        // The fastest batch is kept because interruptions can only add time.
        best = std::min (best, took / batch);
    }
    return best;
}
} // namespace

// Times our transform in the library's loop. With FFTW present, both transforms are then timed
// again through secondsPerCall, so that the ratio compares like with like.
static void BM_FftComplex (benchmark::State& state)
{
    const int order = static_cast<int> (state.range (0));
    const ORB::dsp::FFT fft (order);
    const int n = fft.getSize();
    const auto input = randomSignal (n);
    std::vector<Complex> output (static_cast<size_t> (n));
    auto ours = [&]
    {
        fft.perform (input.data(), output.data(), false);
        benchmark::DoNotOptimize (output.data());
    };

    for (auto _ : state)
        ours();
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));

#if ZQ3_HAVE_FFTW
    auto* in = static_cast<fftw_complex*> (fftw_malloc (sizeof (fftw_complex) * static_cast<size_t> (n)));
    auto* out = static_cast<fftw_complex*> (fftw_malloc (sizeof (fftw_complex) * static_cast<size_t> (n)));
    // The plan is tied to these two buffers. The input is filled in after planning, because FFTW
    // planning may overwrite the arrays with flags other than FFTW_ESTIMATE.
    const fftw_plan plan = fftw_plan_dft_1d (n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i)
    {
        in[i][0] = input[static_cast<size_t> (i)].real();
        in[i][1] = input[static_cast<size_t> (i)].imag();
    }
    auto theirs = [&]
    {
        fftw_execute (plan);
        benchmark::DoNotOptimize (out);
    };
    // A value below 1 means our transform took less time than FFTW's on the same input.
    state.counters["fftw_ratio"] = secondsPerCall (ours, n) / secondsPerCall (theirs, n);
    // The plan refers to both buffers, so it goes first. Memory from fftw_malloc has to be
    // returned with fftw_free.
    fftw_destroy_plan (plan);
    fftw_free (in);
    fftw_free (out);
#endif
}
// The range is the order handed to the FFT, not its length; the length comes from getSize().
BENCHMARK (BM_FftComplex)->DenseRange (10, 16)->Unit (benchmark::kMicrosecond);
