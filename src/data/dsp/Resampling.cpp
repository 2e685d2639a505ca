/*
 * Changes the sample rate of a signal by windowed-sinc interpolation. buildSincTable has to fill
 * the table first; for each output time, resample then picks a row by the fraction of the time and
 * a stretch of input by its whole part, and sums their products. The table is only read there, so
 * one table can serve many calls.
 */
#include "data/dsp/Resampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Blackman coefficients as single-precision values, used in double arithmetic.
constexpr double blackmanA0 = 0.41999998688697815;
constexpr double blackmanA2 = 0.07999999821186066;
} // namespace

void buildSincTable (double cutoff, SincTable& table)
{
    for (int p = 0; p < SincTable::rows; ++p)
    {
        double* row = table.row (p);
        double sum = 0.0;
        for (int k = 0; k < SincTable::taps; ++k)
        {
            const double d = k + static_cast<double> (p) / SincTable::rows;
            const double w = blackmanA0 - 0.5 * std::cos (2.0 * pi * d / SincTable::taps) +
                             blackmanA2 * std::cos (4.0 * pi * d / SincTable::taps);
            // The sinc peaks at d = 32, where the tiny offset keeps x off zero and the quotient
            // still comes out as 1.
            const double x = (32.0 - d) * cutoff + 1e-18;
            row[k] = x == 0.0 ? w : std::sin (pi * x) / (pi * x) * w;
            sum += row[k];
        }
        // Dividing by the sum gives every phase a gain of 1 for a constant input, so the level
        // does not ripple as the phase moves.
        for (int k = 0; k < SincTable::taps; ++k)
            row[k] /= sum;
    }
}

bool resample (const double* input, int inputLength, double* output, double d, int count, const SincTable& table)
{
    const double step = 1.0 - d;
    if (input == nullptr || output == nullptr || inputLength < 0 || !std::isfinite (step) || step <= 0.0)
        return false;

    constexpr int taps = SincTable::taps;
    // Tap 63 reads input[b + 32], so b may be at most inputLength - 33.
    const std::int64_t lastStart = static_cast<std::int64_t> (inputLength) - 33;
    double t = 0.0;

    for (int i = 0; i < count; ++i, t += step)
    {
        // Past the input's end the window is held at the end anyway.
        const std::int64_t n = t >= inputLength ? inputLength : static_cast<std::int64_t> (t);
        const int phase = static_cast<int> ((t - static_cast<double> (n)) * SincTable::rows);

        int rowIndex = 0;
        std::int64_t b = n - 1;
        if (phase > 0 && phase < SincTable::rows)
        {
            // Higher rows are centred on earlier positions, so the fraction is counted back from
            // the next sample. For t = 100.25 the phase is 512 and the row 1536, centred at tap
            // 31.25; b = 100 puts tap 0 at input[69], and 69 + 31.25 = 100.25.
            rowIndex = SincTable::rows - phase;
            b = n;
        }
        b = std::min (b, lastStart);
        // Taps below k0 would read before input[0]; for b = 10, k0 is 21. They are dropped without
        // rescaling the rest, as if zeros came before the input.
        const auto k0 = static_cast<int> (std::clamp<std::int64_t> (31 - b, 0, taps));

        const double* row = table.row (rowIndex);

        if (k0 == 0)
        {
            const double* in = input + (b - 31);
            double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
            for (int k = 0; k < taps; k += 4)
            {
                s0 += in[k] * row[k];
                s1 += in[k + 1] * row[k + 1];
                s2 += in[k + 2] * row[k + 2];
                s3 += in[k + 3] * row[k + 3];
            }
            output[i] = (s0 + s1) + (s2 + s3);
        }
        else
        {
            double sum = 0.0;
            for (int k = k0; k < taps; ++k)
                sum += input[b - 31 + k] * row[k];
            output[i] = sum;
        }
    }
    return true;
}
