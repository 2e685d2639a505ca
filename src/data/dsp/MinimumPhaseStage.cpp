/*
 * Rebuilds a response from its magnitude spectrum alone, with the phase that brings its energy as
 * early as possible, and fades out the ends of responses. minimumPhase goes forward to the
 * spectrum, back to the cepstrum of its logarithm, forward again after folding and back to time,
 * passing the data between the three member buffers. These buffers are scratch for one call, while
 * the taper is set in the constructor and only read afterwards.
 */
#include "data/dsp/MinimumPhaseStage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Powers below this are taken as this before the logarithm, so a spectral zero gives a
    very deep but finite magnitude (about -3000 dB) instead of -inf. */
constexpr double powerFloor = 1e-300;
} // namespace

MinimumPhaseStage::MinimumPhaseStage()
    : fft (14)
    , bufferA (size)
    , bufferB (size)
    , bufferC (size)
    , taper (makeTaper())
{
}

std::array<double, MinimumPhaseStage::taperLength> MinimumPhaseStage::makeTaper() noexcept
{
    std::array<double, taperLength> t{};
    // The last factor, at i = 63, is about 0.0006, so the zeros that applyTaper writes from end on
    // follow with hardly a step.
    for (int i = 0; i < taperLength; ++i)
        t[static_cast<size_t> (i)] = 0.5 + 0.5 * std::cos (i * pi / taperLength);
    return t;
}

bool MinimumPhaseStage::minimumPhase (double* x, double /*smoothing*/)
{
    if (x == nullptr || fft.getInstance() == nullptr || fft.getSize() != size)
        return false;

    auto* a = bufferA.data();
    auto* b = bufferB.data();
    auto* c = bufferC.data();
    std::fill (bufferA.begin(), bufferA.end(), Complex());
    std::fill (bufferB.begin(), bufferB.end(), Complex());
    std::fill (bufferC.begin(), bufferC.end(), Complex());

    double peak = 0.0;
    int peakIndex = 0;
    for (int i = 0; i < size; ++i)
    {
        if (std::abs (x[i]) > peak)
        {
            peak = std::abs (x[i]);
            peakIndex = i;
        }
    }

    // Silence is its own minimum-phase equivalent; the floor below would make it an impulse.
    if (peak == 0.0)
        return true;

    // The onset is the first sample above a thousandth of the peak, or the peak itself if none
    // comes earlier. Two samples before it are kept: an onset at 100 gives start = 98, so b[0] is
    // x[98] and the last 98 entries of b stay zero from the fill above.
    int onset = peakIndex;
    for (int j = 0; j < peakIndex; ++j)
    {
        if (std::abs (x[j]) > 0.001 * peak)
        {
            onset = j;
            break;
        }
    }
    const int start = std::clamp (onset - 2, 0, 1023);

    for (int k = 0; k < size - start; ++k)
        b[k] = Complex (x[start + k], 0.0);

    fft.perform (b, c, false);

    // The log magnitude, through the power in dB.
    for (int k = 0; k < size; ++k)
    {
        const double power = c[k].real() * c[k].real() + c[k].imag() * c[k].imag();
        b[k] = Complex (10.0 * std::log10 (std::max (power, powerFloor)), 0.0);
        c[k] = Complex (b[k].real() * decibelsToNeper, 0.0);
    }

    fft.perform (c, a, true); // the real cepstrum

    // Fold the anti-causal half onto the causal one.
    constexpr int half = size / 2;
    // Doubling entries 1..8191 makes up for clearing 8193..16383, while 0 and 8192 have no mirror
    // partner and keep their weight. The forward transform of this one-sided sequence has the log
    // magnitude as its real part and the matching minimum phase, in radians, as its imaginary
    // part.
    for (int k = 1; k < half; ++k)
        a[k] = Complex (2.0 * a[k].real(), 0.0);
    a[0] = Complex (a[0].real(), 0.0);
    a[half] = Complex (a[half].real(), 0.0);
    for (int k = half + 1; k < size; ++k)
        a[k] = Complex();

    fft.perform (a, c, false);

    for (int k = 0; k < size; ++k)
    {
        const double magnitude = std::exp (c[k].real());
        const double phase = c[k].imag();
        c[k] = Complex (magnitude * std::cos (phase), magnitude * std::sin (phase));
    }

    fft.perform (c, a, true);

    // The whole result is checked before the first write to x, so a failure cannot leave it half
    // replaced.
    for (int k = 0; k < size; ++k)
        if (!std::isfinite (a[k].real()))
            return false;

    for (int k = 0; k < size; ++k)
        x[k] = a[k].real();
    return true;
}

void MinimumPhaseStage::applyTaper (double* samples, int end) const noexcept
{
    if (samples == nullptr)
        return;

    end = std::clamp (end, 0, maxTaperEnd);
    for (int i = 0; i < taperLength; ++i)
    {
        // With end = 1000 the fade covers 936..999. With end = 40 the index starts at -24, so the
        // first 24 factors are skipped and samples[0] is multiplied by taper[24].
        const int index = end - taperLength + i;
        if (index >= 0)
            samples[index] *= taper[static_cast<size_t> (i)];
    }
    std::fill (samples + end, samples + size, 0.0);
}
