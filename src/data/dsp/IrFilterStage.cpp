/*
 * Splits a response into a head and the residual left once a short fade ends that head, then
 * stores the low-passed residual at every eighth sample behind the head. The constructor prepares
 * the taper and the filter taps once, and apply reads them on each call. The other member arrays
 * are scratch that apply overwrites, so one object cannot serve two calls at the same time.
 */
#include "data/dsp/IrFilterStage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** The modified Bessel function of the first kind, order zero, by its power series. */
double besselI0 (double x) noexcept
{
    // Each term follows from the last by the factor q / k^2, so no factorial is formed. For x =
    // 13, q is 42.25 and the terms grow up to k = 6, then shrink until they no longer change the
    // sum.
    const double q = 0.25 * x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 500; ++k)
    {
        term *= q / (static_cast<double> (k) * k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

double sinc (double x) noexcept { return x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x); }
} // namespace

IrFilterStage::IrFilterStage()
    : taper (MinimumPhaseStage::makeTaper())
    , head (size)
    , residual (residualLength)
    , convolution (convolutionLength)
    , aligned (size)
    , decimated (size)
    , taps (tapsLength)
{
    const auto lowPass = makeLowPass();
    std::copy (lowPass.begin(), lowPass.end(), taps.begin());
}

std::array<double, IrFilterStage::tapCount> IrFilterStage::makeLowPass()
{
    constexpr double cutoff = 7.0 / 60.0;
    constexpr double beta = 13.0;
    const double normaliser = besselI0 (beta);

    std::array<double, tapCount> h{};
    for (int n = 0; n < tapCount; ++n)
    {
        const double offset = n - filterDelay;
        const double r = offset / filterDelay;
        // At n = 0 and n = 1024, r is -1 or 1, so the root is 0 and the window ends at 1 /
        // besselI0 (13), not at zero.
        const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / normaliser;
        h[static_cast<size_t> (n)] = cutoff * sinc (cutoff * offset) * window;
    }
    return h;
}

bool IrFilterStage::apply (double* x)
{
    if (x == nullptr)
        return false;

    std::fill (head.begin(), head.end(), 0.0);
    std::copy (x, x + fadeStart, head.begin());
    for (int i = 0; i < MinimumPhaseStage::taperLength; ++i)
        head[static_cast<size_t> (fadeStart + i)] = x[fadeStart + i] * taper[static_cast<size_t> (i)];

    // The residual is zero below 960, fades in with the complement of the taper up to 1023 and
    // equals x from 1024 on. The faded head serves only this difference: x keeps its first 1024
    // samples unfaded.
    for (int k = 0; k < size; ++k)
        residual[static_cast<size_t> (k)] = x[k] - head[static_cast<size_t> (k)];
    std::fill (residual.begin() + size, residual.end(), 0.0);

    // Only every eighth filtered value from the delay on is kept, so only those are computed,
    // each as the direct sum over the taps that meet the residual.
    const auto* t = taps.data();
    const auto* r = residual.data();
    for (int j = decimation; j < decimation + tailValues; ++j)
    {
        const int alignedIndex = decimation * j;
        const int c = filterDelay + alignedIndex;
        // These bounds keep c - k within 0..1024, the filled part of taps. For j = 8, c is 576 and
        // k runs over 0..576; for j = 1023, c is 8696 and k runs over 7672..8696.
        const int kFirst = std::max (0, c - (tapCount - 1));
        const int kLast = std::min (c, residualLength - 1);

        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int k = kFirst;
        for (; k + 3 <= kLast; k += 4)
        {
            s0 += r[k] * t[c - k];
            s1 += r[k + 1] * t[c - k - 1];
            s2 += r[k + 2] * t[c - k - 2];
            s3 += r[k + 3] * t[c - k - 3];
        }
        for (; k <= kLast; ++k)
            s0 += r[k] * t[c - k];

        convolution[static_cast<size_t> (c)] = (s0 + s1) + (s2 + s3);
        aligned[static_cast<size_t> (alignedIndex)] = convolution[static_cast<size_t> (c)];
        decimated[static_cast<size_t> (j)] = aligned[static_cast<size_t> (alignedIndex)];
    }

    for (int j = 0; j < tailValues; ++j)
        x[headLength + j] = decimated[static_cast<size_t> (decimation + j)];
    std::fill (x + packedLength, x + size, 0.0);
    return true;
}
