#pragma once

#include <cstddef>
#include <vector>

/** The polyphase sinc table of the resampler: 2048 phases of 64 taps, each row summing to 1.
    Row p is centred p/2048 of a sample before tap 32. */
struct SincTable
{
    static constexpr int rows = 2048;
    static constexpr int taps = 64;

    std::vector<double> values = std::vector<double> (static_cast<std::size_t> (rows) * taps);

    const double* row (int p) const noexcept { return values.data() + static_cast<std::size_t> (p) * taps; }
    double* row (int p) noexcept { return values.data() + static_cast<std::size_t> (p) * taps; }
};

/** Fills the table with Blackman-windowed sincs whose cut-off is `cutoff` times the input's
    Nyquist frequency (the converter uses 0.8, whatever the ratio of rates). */
void buildSincTable (double cutoff, SincTable& table);

/** Writes `count` samples of `input` (N samples) taken at times 0, step, 2 step... where
    step = 1 - d (the converter passes d = 1 - rate / 48000). The window never reaches past
    the input's end; taps before its start are left out. False, writing nothing, for
    missing arrays or a step that is not a positive finite number. */
bool resample (const double* input, int inputLength, double* output, double d, int count, const SincTable& table);
