// Resampling to 48 kHz and the shaping of a response: the sinc table, the resampler's steps
// and limits, tones through it, the taper, the trim and the energy normalisation.

#include "data/dsp/MinimumPhaseStage.h"
#include "data/dsp/Resampling.h"
#include "data/dsp/ResponseShaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Built on the first call and then shared read-only by the tests, so the table is computed once.
// 0.8 is the cut-off as a fraction of the input's Nyquist frequency.
const SincTable& table()
{
    static const SincTable t = []
    {
        SincTable s;
        buildSincTable (0.8, s);
        return s;
    }();
    return t;
}

std::vector<double> sine (double hz, double rate, int length, double amplitude = 1.0)
{
    std::vector<double> x (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        x[static_cast<size_t> (i)] = amplitude * std::sin (2.0 * pi * hz * i / rate);
    return x;
}

/** Amplitude and phase of the `hz` component of x[from..to) at 48 kHz, by correlation. */
std::pair<double, double> component (const std::vector<double>& x, double hz, int from, int to)
{
    // For A sin(wt + p), the sum with the sine grows as A cos(p) / 2 per sample and the sum with
    // the cosine as A sin(p) / 2. That is why the result is scaled by 2 / count and the phase is
    // atan2(c, s). The index i is absolute, so the phase refers to sample 0 and not to `from`; the
    // range must not be empty.
    double s = 0.0, c = 0.0;
    for (int i = from; i < to; ++i)
    {
        s += x[static_cast<size_t> (i)] * std::sin (2.0 * pi * hz * i / 48000.0);
        c += x[static_cast<size_t> (i)] * std::cos (2.0 * pi * hz * i / 48000.0);
    }
    const double count = to - from;
    return {2.0 * std::hypot (s, c) / count, std::atan2 (c, s)};
}

/** The number of output samples the converter asks for from N input samples at `rate`. */
int outputCount (int inputLength, double rate)
{
    // Below 48 kHz the count stays at the input length, although the resampled signal would be
    // longer: 16384 samples at 44.1 kHz give 16384, not 17832. At 96 kHz they give 8192.
    return rate < 48000.0 ? inputLength : static_cast<int> (std::floor (48000.0 / rate * inputLength));
}
} // namespace

TEST (ResamplingTest, EveryRowSumsToOneAndRowZeroPeaksAtItsCentre)
{
    for (int p = 0; p < SincTable::rows; ++p)
    {
        // A sum of 1 in each row means a constant passes unchanged at every fractional position;
        // otherwise the level would ripple with the phase.
        double sum = 0.0;
        for (int k = 0; k < SincTable::taps; ++k)
            sum += table().row (p)[k];
        ASSERT_NEAR (sum, 1.0, 1e-14) << "row " << p;
    }
    const double* row0 = table().row (0);
    EXPECT_EQ (std::max_element (row0, row0 + SincTable::taps) - row0, 32);
    // Row 1024 is centred half a sample before tap 32: symmetric about 31.5.
    const double* half = table().row (1024);
    for (int k = 0; k < SincTable::taps; ++k)
        ASSERT_NEAR (half[k], half[63 - k], 1e-15) << "tap " << k;
}

TEST (ResamplingTest, StepAndFirstOutputsAtFortyFourPointOneKilohertz)
{
    std::vector<double> input (4096);
    // The input varies from sample to sample, so a window placed one sample off gives a different
    // sum.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.37 * static_cast<double> (i)) + 0.001 * static_cast<double> (i);
    std::vector<double> out (3);
    // The fourth argument is 1 minus the step through the input: 1 - 0.91875 = 0.08125 here. 0
    // means one input sample per output.
    ASSERT_TRUE (resample (input.data(), 4096, out.data(), 1.0 - 44100.0 / 48000.0, 3, table()));

    // t = 0: row 0 with its centre tap 32 on input[0]; taps before the input are skipped.
    double expected0 = 0.0;
    for (int k = 32; k < 64; ++k)
        expected0 += input[static_cast<size_t> (k - 32)] * table().row (0)[k];
    EXPECT_NEAR (out[0], expected0, 1e-15);

    // t = 0.91875: phase floor(0.91875 * 2048) = 1881, so row 2048 - 1881 over input[0..32].
    double expected1 = 0.0;
    // With a fraction present the window begins one sample later, at input[-31], and row p is
    // centred p / 2048 before tap 32. Row 167 is thus centred at 31.9185, which is the position
    // 0.91875 cut down to a whole phase.
    for (int k = 31; k < 64; ++k)
        expected1 += input[static_cast<size_t> (k - 31)] * table().row (167)[k];
    EXPECT_NEAR (out[1], expected1, 1e-15);

    // t = 1.8375: n = 1, phase 1715, row 333, window from input[1 - 31].
    double expected2 = 0.0;
    // 0.8375 * 2048 = 1715.2, cut to 1715, and 2048 - 1715 = 333. Tap 30 is the first that falls
    // on input[0].
    for (int k = 30; k < 64; ++k)
        expected2 += input[static_cast<size_t> (k - 30)] * table().row (333)[k];
    EXPECT_NEAR (out[2], expected2, 1e-15);
}

TEST (ResamplingTest, WindowStopsAtTheInputsEnd)
{
    // Past N - 33 the window is held at the end instead of reading beyond it.
    std::vector<double> input (100);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<double> (i % 7);
    std::vector<double> out (150);
    // A step of 1 keeps the phase at 0, so row 0 serves each output and only the window moves.
    ASSERT_TRUE (resample (input.data(), 100, out.data(), 0.0, 150, table()));

    double atEnd = 0.0;
    // The last window that fits is input[36..99], reached at output 68 since 68 - 32 = 36. Outputs
    // after it repeat the same sum.
    for (int k = 0; k < 64; ++k)
        atEnd += input[static_cast<size_t> (36 + k)] * table().row (0)[k];
    for (int i = 68; i < 150; ++i)
        ASSERT_NEAR (out[static_cast<size_t> (i)], atEnd, 1e-12) << "output " << i;

    // Inputs shorter than the window are read only where they exist.
    std::vector<double> tiny{1.0, 2.0, 3.0};
    // Three samples can't fill 64 taps, so no exact value is expected here, only finite ones.
    std::vector<double> few (5, -1.0);
    ASSERT_TRUE (resample (tiny.data(), 3, few.data(), 0.0, 5, table()));
    for (const auto v : few)
        EXPECT_TRUE (std::isfinite (v));
}

TEST (ResamplingTest, BadArgumentsWriteNothing)
{
    // The -7 shows whether a refused call wrote anything before it returned.
    std::vector<double> input (100, 1.0), out (10, -7.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE (resample (nullptr, 100, out.data(), 0.0, 10, table()));
    EXPECT_FALSE (resample (input.data(), 100, nullptr, 0.0, 10, table()));
    EXPECT_FALSE (resample (input.data(), 100, out.data(), 1.0, 10, table())); // no progress
    EXPECT_FALSE (resample (input.data(), 100, out.data(), 2.0, 10, table())); // backwards
    EXPECT_FALSE (resample (input.data(), 100, out.data(), nan, 10, table()));
    for (const auto v : out)
        EXPECT_EQ (v, -7.0);
}

TEST (ResamplingTest, TonesThroughTheResampler)
{
    struct Case
    {
        const char* what;
        // The levels are in dB relative to the input tone's amplitude. 30 kHz lies below the
        // cut-off of 0.8 * 48 = 38.4 kHz, hence the folded tone may lose no more than 3 dB.
        double rate, tone, expectedHz, minLevel, maxLevel;
    };
    // The cut-off stays at 0.8 of the input's Nyquist frequency whatever the ratio, so at
    // 96 kHz a 30 kHz tone is not removed but folds down to 18 kHz. Cabinets are made this way.
    const Case cases[] = {
        {"1 kHz at 44.1 kHz", 44100.0, 1000.0, 1000.0, -0.1, 0.1},
        {"1 kHz at 96 kHz", 96000.0, 1000.0, 1000.0, -0.1, 0.1},
        {"1 kHz at 48 kHz", 48000.0, 1000.0, 1000.0, -0.1, 0.1},
        {"30 kHz at 96 kHz folds to 18 kHz", 96000.0, 30000.0, 18000.0, -3.0, 0.1},
    };
    const int inputLength = 16384;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto input = sine (c.tone, c.rate, inputLength, 0.5);
        const int count = outputCount (inputLength, c.rate);
        std::vector<double> out (static_cast<size_t> (count));
        ASSERT_TRUE (resample (input.data(), inputLength, out.data(), 1.0 - c.rate / 48000.0, count, table()));

        // Away from both ends, where the window lies wholly inside the input.
        const int from = 200;
        // Output i sits at input position i * rate / 48000, so the limit is converted back to
        // outputs. At 96 kHz it is 16184 / 2 = 8092 of 8192; at 44.1 kHz it would be 17615, so the
        // count of 16384 applies.
        const int to = std::min (count, static_cast<int> ((inputLength - 200) * 48000.0 / c.rate));
        const auto [level, phase] = component (out, c.expectedHz, from, to);
        const double db = 20.0 * std::log10 (level / 0.5);
        EXPECT_GE (db, c.minLevel);
        EXPECT_LE (db, c.maxLevel);

        // Nothing else is left: the output is that one tone.
        double residual = 0.0, total = 0.0;
        for (int i = from; i < to; ++i)
        {
            const double v = out[static_cast<size_t> (i)];
            // The measured phase is used because folding turns the tone over: 30 kHz sampled at 48
            // kHz equals minus the 18 kHz sine, a phase of pi.
            const double tone = level * std::sin (2.0 * pi * c.expectedHz * i / 48000.0 + phase);
            residual += (v - tone) * (v - tone);
            total += v * v;
        }
        // The level check alone would miss additional tones. Here everything besides the expected
        // one must stay 40 dB below the whole.
        EXPECT_LT (residual, 1e-4 * total);
    }
}

TEST (ResponseShapingTest, TaperFadesBeforeTheEndAndZeroesAfterIt)
{
    const MinimumPhaseStage stage;
    const auto& taper = stage.getTaper();
    EXPECT_EQ (taper[0], 1.0);
    // The 64 values follow a raised cosine from 1 down to about 0.0006, so the step to zero behind
    // the last one is tiny.
    EXPECT_NEAR (taper[63], 0.5 + 0.5 * std::cos (63.0 * pi / 64.0), 1e-15);

    struct Case
    {
        // effectiveEnd is `end` limited to 0..8192, the first sample that must be zero. With 20000
        // the fade therefore still covers 8128..8191.
        int end, effectiveEnd;
    };
    // An end of 10 leaves no room for the whole fade, which would begin at -54. Only its tail is
    // applied: sample 0 gets taper[54] and sample 9 gets taper[63].
    for (const auto c : {Case{100, 100}, Case{20000, 8192}, Case{8192, 8192}, Case{10, 10}, Case{0, 0}, Case{-5, 0}})
    {
        SCOPED_TRACE ("end " + std::to_string (c.end));
        std::vector<double> x (16384, 2.0);
        stage.applyTaper (x.data(), c.end);
        for (int i = 0; i < 16384; ++i)
        {
            double expected = 2.0;
            if (i >= c.effectiveEnd)
                expected = 0.0;
            else if (i >= c.effectiveEnd - 64)
                expected = 2.0 * taper[static_cast<size_t> (i - (c.effectiveEnd - 64))];
            ASSERT_EQ (x[static_cast<size_t> (i)], expected) << "sample " << i;
        }
    }
}

TEST (ResponseShapingTest, AutoTrimMovesTheQuietLeadInOut)
{
    struct Case
    {
        const char* what;
        std::function<void (std::vector<double>&)> make;
        // The index of the sample that must land at 0: the loudest one before the peak that is at
        // most 1 % of it, by magnitude.
        int shift; // 0: unchanged
    };
    const Case cases[] = {
        {"first sample above 1 % of the peak",
         [] (std::vector<double>& x)
         {
             // x[1] is quiet enough to qualify, but x[0] at 2 % is already over the limit, so the
             // response counts as started and stays where it is.
             x[0] = 0.02;
             x[1] = 0.001;
             x[40] = 1.0;
         },
         0},
        {"500 silent samples, then a rise to the peak in 20",
         [] (std::vector<double>& x)
         {
             // (k/20)^3: 0.008 at k = 4 is the loudest at or under 0.01
             for (int k = 1; k <= 20; ++k)
                 x[static_cast<size_t> (499 + k)] = std::pow (k / 20.0, 3.0);
         },
         503},
        {"a tie goes to the earliest index, here sample 0",
         [] (std::vector<double>& x)
         {
             // Both magnitudes are 0.008. A search that let a later equal value win would shift by
             // 10 and cut off the start.
             x[0] = 0.008;
             x[10] = -0.008;
             x[20] = 1.0;
         },
         0},
        {"the tie among later samples goes to the earliest",
         [] (std::vector<double>& x)
         {
             // The zeros before sample 7 are quiet too, but the loudest quiet sample is wanted, so
             // they lose to 0.005. The negative peak shows that magnitudes are compared.
             x[7] = 0.005;
             x[12] = -0.005;
             x[30] = -1.0;
         },
         7},
        {"exactly 1 % of the peak still counts",
         [] (std::vector<double>& x)
         {
             // The limit is inclusive: 0.01 qualifies against a peak of 1, and 0.02 does not.
             x[3] = 0.01;
             x[9] = 0.02;
             x[30] = 1.0;
         },
         3},
        {"peak at sample 0",
         [] (std::vector<double>& x)
         {
             x[0] = 1.0;
             x[1] = 0.001;
         },
         0},
        {"silence", [] (std::vector<double>&) {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<double> x (16384);
        c.make (x);
        // With a shift of 503 this marker must turn up at 15880, with nothing but zeros behind it.
        x[16383] = 0.0001; // shows the shift at the end
        const auto original = x;
        autoTrim (x.data());
        for (int i = 0; i < 16384; ++i)
        {
            // Each sample moves forward by the shift, and places whose source would lie past the
            // end are filled with zeros.
            const int from = i + c.shift;
            const double expected = from < 16384 ? original[static_cast<size_t> (from)] : 0.0;
            ASSERT_EQ (x[static_cast<size_t> (i)], expected) << "sample " << i;
        }
    }
}

TEST (ResponseShapingTest, NormaliseEnergy)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        std::vector<double> samples;
        bool accepted;
        std::vector<double> expected; // when accepted
    };
    // The samples are divided by the root of their summed squares: 3 and -4 have energy 25, so
    // they are divided by 5. 1e200 squared is 1e400, beyond the largest double of about 1.8e308,
    // so the sum becomes infinite and no usable factor exists. Silence would mean dividing by 0.
    const Case cases[] = {
        {"an impulse of 0.5 becomes 1", {0.5, 0.0, 0.0}, true, {1.0, 0.0, 0.0}},
        {"3, 4 become 0.6, 0.8", {3.0, -4.0}, true, {0.6, -0.8}},
        {"silence is refused", {0.0, 0.0, 0.0}, false, {}},
        {"a NaN is refused", {0.5, nan}, false, {}},
        {"an infinity is refused", {inf, 0.5}, false, {}},
        {"an energy too large for a double is refused", {1e200, 1e200}, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto x = c.samples;
        EXPECT_EQ (normaliseEnergy (x.data(), static_cast<int> (x.size())), c.accepted);
        // A refused response must come back with its samples as they were, so the input serves as
        // the expectation.
        const auto& expected = c.accepted ? c.expected : c.samples;
        for (size_t i = 0; i < x.size(); ++i)
        {
            // NaN and infinity need their own checks: NaN equals nothing, and the difference of
            // two infinities is NaN, so EXPECT_NEAR would fail even on untouched samples.
            if (std::isnan (expected[i]))
                EXPECT_TRUE (std::isnan (x[i]));
            else if (std::isinf (expected[i]))
                EXPECT_EQ (x[i], expected[i]);
            else
                EXPECT_NEAR (x[i], expected[i], 1e-15);
        }
    }
    EXPECT_FALSE (normaliseEnergy (nullptr, 4));
}
