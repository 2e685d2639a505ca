/*
 * Sets the level and the start of a response in place: one function divides by the root of the
 * summed squares, the other shifts the samples down to a quiet point before the peak.
 */
#include "data/dsp/ResponseShaping.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int trimSpan = 16384;
}

bool normaliseEnergy (double* samples, int n)
{
    if (samples == nullptr || n <= 0)
        return false;

    double energy = 0.0;
    for (int i = 0; i < n; ++i)
        energy += samples[i] * samples[i];

    if (!std::isfinite (energy) || energy <= 0.0)
        return false;

    const double scale = 1.0 / std::sqrt (energy);
    if (!std::isfinite (scale))
        return false;

    for (int i = 0; i < n; ++i)
        samples[i] *= scale;
    return true;
}

void autoTrim (double* samples)
{
    if (samples == nullptr)
        return;

    double peak = 0.0;
    int peakIndex = 0;
    for (int i = 0; i < trimSpan; ++i)
    {
        if (std::abs (samples[i]) > peak)
        {
            peak = std::abs (samples[i]);
            peakIndex = i;
        }
    }

    const double threshold = 0.01 * peak;
    if (std::abs (samples[0]) > threshold)
        return;

    int chosen = 0;
    // Starting below zero lets a sample of exactly 0 be chosen.
    double best = -1.0;
    for (int j = 0; j < peakIndex; ++j)
    {
        const double v = std::abs (samples[j]);
        if (v <= threshold && v > best)
        {
            best = v;
            chosen = j;
        }
    }

    // A silent response also ends here, since peakIndex stays 0 and the loop does not run.
    if (chosen <= 0)
        return;

    // The ranges overlap, which std::copy allows because the destination starts before the source.
    std::copy (samples + chosen, samples + trimSpan, samples);
    std::fill (samples + trimSpan - chosen, samples + trimSpan, 0.0);
}
