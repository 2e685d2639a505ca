// The high-resolution stage: its low-pass, and the packing of a response into 1024 samples
// and 1016 decimated values, against the direct convolution.

#include "data/dsp/IrFilterStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace
{
constexpr int n = IrFilterStage::size;

// Evaluates the filter's frequency response at one frequency, for a rate of 48 kHz. Measuring time
// from the centre tap makes the terms of a symmetric filter add up to a real number; the gain
// itself would be the same without that shift.
double gainDb (const std::array<double, IrFilterStage::tapCount>& h, double hz)
{
    const double w = 2.0 * 3.14159265358979323846 * hz / 48000.0;
    std::complex<double> sum;
    for (int k = 0; k < IrFilterStage::tapCount; ++k)
        sum += h[static_cast<size_t> (k)] * std::polar (1.0, -w * (k - IrFilterStage::filterDelay));
    return 20.0 * std::log10 (std::abs (sum));
}

/** Every step written out plainly, with the whole convolution summed directly. */
std::vector<double> packedByDirectSum (const std::vector<double>& x)
{
    const auto h = IrFilterStage::makeLowPass();
    const auto taper = MinimumPhaseStage::makeTaper();
    std::vector<double> head (n), residual (17408), convolution (17408);
    for (int i = 0; i < 960; ++i)
        head[static_cast<size_t> (i)] = x[static_cast<size_t> (i)];
    for (int i = 0; i < 64; ++i)
        head[static_cast<size_t> (960 + i)] = x[static_cast<size_t> (960 + i)] * taper[static_cast<size_t> (i)];
    // What the faded head leaves over: nothing before 960, x times (1 - taper) up to 1023, and all
    // of x from there on. Head and residual add up to x, so the crossover loses nothing.
    for (int k = 0; k < n; ++k)
        residual[static_cast<size_t> (k)] = x[static_cast<size_t> (k)] - head[static_cast<size_t> (k)];
    for (int j = 0; j < 17408; ++j)
    {
        double sum = 0.0;
        // The taps have indices 0 to 1024, so starting at j - 1024 keeps j - k inside the filter.
        for (int k = std::max (0, j - 1024); k <= j; ++k)
            sum += residual[static_cast<size_t> (k)] * h[static_cast<size_t> (j - k)];
        convolution[static_cast<size_t> (j)] = sum;
    }
    // The first 1024 values are the input itself, not the faded head; the fade only decides what
    // goes into the residual.
    std::vector<double> out (x.begin(), x.begin() + 1024);
    out.resize (n);
    // The 512 takes out the filter's delay, then every eighth value is kept from sample 64 on. j =
    // 0 reads convolution[576] for sample 64, and j = 1015 reads convolution[8696] for sample
    // 8184.
    for (int j = 0; j < 1016; ++j)
        out[static_cast<size_t> (1024 + j)] = convolution[static_cast<size_t> (512 + 8 * (8 + j))];
    return out;
}
} // namespace

TEST (IrFilterStageTest, LowPassMatchesItsKnownValues)
{
    const auto h = IrFilterStage::makeLowPass();
    EXPECT_NEAR (h[0], -9.344062573848067e-09, 4e-9);
    EXPECT_NEAR (h[1024], -9.344062573848067e-09, 4e-9);
    EXPECT_NEAR (h[511], 0.11406934696500674, 4e-9);
    EXPECT_NEAR (h[513], 0.11406934696500674, 4e-9);
    EXPECT_NEAR (h[512], 0.11666666985472053, 4e-9);
    // Symmetry is required exactly, not within a tolerance: it gives the filter the same delay at
    // all frequencies, which the packing subtracts as a whole number of samples.
    for (int k = 0; k < IrFilterStage::tapCount; ++k)
        ASSERT_EQ (h[static_cast<size_t> (k)], h[static_cast<size_t> (1024 - k)]) << "tap " << k;
}

TEST (IrFilterStageTest, LowPassPassesToTwentySixHundredAndStopsFromThreeThousand)
{
    const auto h = IrFilterStage::makeLowPass();
    for (double hz = 0.0; hz <= 2600.0; hz += 10.0)
        ASSERT_NEAR (std::pow (10.0, gainDb (h, hz) / 20.0), 1.0, 1e-6) << hz << " Hz";
    EXPECT_NEAR (gainDb (h, 2700.0), -0.25, 0.1);
    EXPECT_NEAR (gainDb (h, 2800.0), -6.0, 0.1);
    // Keeping every eighth sample lowers the rate to 6 kHz, whose Nyquist frequency is 3 kHz.
    // Whatever the filter let through above that would fold back into the kept band.
    for (double hz = 3000.0; hz <= 24000.0; hz += 10.0)
        ASSERT_LT (gainDb (h, hz), -120.0) << hz << " Hz";
}

TEST (IrFilterStageTest, ResponseEndingBeforeTheFadeKeepsItsHeadAndGetsZeros)
{
    IrFilterStage stage;
    std::mt19937 random (5);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<double> x (n);
    // Nothing is set from 960 on, where the fade begins, so the residual is zero and the packed
    // tail must be exactly zero.
    for (int i = 0; i < 960; ++i)
        x[static_cast<size_t> (i)] = value (random);
    const auto original = x;

    ASSERT_TRUE (stage.apply (x.data()));
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (x[static_cast<size_t> (i)], original[static_cast<size_t> (i)]) << "sample " << i;
    for (int i = 1024; i < n; ++i)
        ASSERT_EQ (x[static_cast<size_t> (i)], 0.0) << "sample " << i;
}

TEST (IrFilterStageTest, ConstantTailComesOutNearOne)
{
    IrFilterStage stage;
    std::vector<double> x (n);
    // The filter reaches 512 samples to each side. Value 200 stands for sample 1664 and sees
    // 1152..2176; value 799 stands for 6456 and sees up to 6968, both inside the ones.
    for (int i = 1024; i < 8192; ++i)
        x[static_cast<size_t> (i)] = 1.0;
    ASSERT_TRUE (stage.apply (x.data()));

    // Value j stands for sample 64 + 8 j; well inside 1024..8191 the filter sees only ones.
    for (int j = 200; j < 800; ++j)
        ASSERT_NEAR (x[static_cast<size_t> (1024 + j)], 1.0, 1e-6) << "value " << j;
    // 1024 samples and 1016 decimated values fill 2040 places; the rest of the buffer is cleared.
    for (int i = 2040; i < n; ++i)
        ASSERT_EQ (x[static_cast<size_t> (i)], 0.0);
}

TEST (IrFilterStageTest, ResultEqualsTheDirectConvolution)
{
    IrFilterStage stage;
    std::mt19937 random (9);
    std::normal_distribution<double> noise (0.0, 1.0);

    // A response faded at 8192, as the converter hands it over, and one running to the end.
    for (const int length : {8192, n})
    {
        SCOPED_TRACE ("length " + std::to_string (length));
        std::vector<double> x (n);
        for (int i = 0; i < length; ++i)
            x[static_cast<size_t> (i)] = noise (random) * std::exp (-i / 3000.0);
        // Has to be computed before apply(), which overwrites x with the packed form.
        const auto expected = packedByDirectSum (x);

        ASSERT_TRUE (stage.apply (x.data()));
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (x[static_cast<size_t> (i)], expected[static_cast<size_t> (i)], 1e-12) << "sample " << i;
    }
}

TEST (IrFilterStageTest, NoSamplesIsRefused)
{
    IrFilterStage stage;
    EXPECT_FALSE (stage.apply (nullptr));
}
