// The minimum-phase stage: where its copy starts, what it keeps of the spectrum, how it packs
// the energy to the front, and responses it cannot take.

#include "data/dsp/MinimumPhaseStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using Complex = ORB::dsp::FFT::Complex;

namespace
{
constexpr int n = MinimumPhaseStage::size;

/** The exponent the stage's dB-to-neper constant puts on every magnitude. */
const double magnitudeExponent = MinimumPhaseStage::decibelsToNeper / (std::log (10.0) / 20.0);

std::vector<double> magnitudes (const std::vector<double>& x)
{
    const ORB::dsp::FFT fft (14);
    std::vector<Complex> in (n), out (n);
    for (int i = 0; i < n; ++i)
        in[static_cast<size_t> (i)] = Complex (x[static_cast<size_t> (i)], 0.0);
    fft.perform (in.data(), out.data(), false);
    std::vector<double> m (n);
    for (int i = 0; i < n; ++i)
        m[static_cast<size_t> (i)] = std::abs (out[static_cast<size_t> (i)]);
    return m;
}

/** Noise under an exponential decay from `onset`, the way a cabinet's response looks. */
std::vector<double> decayingResponse (int onset, unsigned seed)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> noise (0.0, 1.0);
    std::vector<double> x (n);
    for (int i = onset; i < onset + 3000; ++i)
        x[static_cast<size_t> (i)] = noise (random) * std::exp (-(i - onset) / 250.0);
    return x;
}
} // namespace

TEST (MinimumPhaseStageTest, TheConstantIsOneOverEightPoint686)
{
    EXPECT_EQ (MinimumPhaseStage::decibelsToNeper, 0.11512779184895233);
    EXPECT_NEAR (magnitudeExponent, 0.99998729, 1e-8);
}

TEST (MinimumPhaseStageTest, DelayedImpulseComesOutAtSampleZero)
{
    MinimumPhaseStage stage;
    std::vector<double> x (n);
    x[300] = 1.0;
    ASSERT_TRUE (stage.minimumPhase (x.data(), 0.0));
    EXPECT_NEAR (x[0], 1.0, 1e-9);
    for (int i = 1; i < n; ++i)
        ASSERT_NEAR (x[static_cast<size_t> (i)], 0.0, 1e-9) << "sample " << i;
}

TEST (MinimumPhaseStageTest, ResponsePeakingAtSampleZeroIsCopiedFromSampleZero)
{
    // 0.5^k is already minimum phase: any other start would lose its first samples.
    MinimumPhaseStage stage;
    std::vector<double> x (n), original (n);
    for (int i = 0; i < 60; ++i)
        original[static_cast<size_t> (i)] = std::pow (0.5, i);
    x = original;
    ASSERT_TRUE (stage.minimumPhase (x.data(), 0.0));
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (x[static_cast<size_t> (i)], original[static_cast<size_t> (i)], 1e-4) << "sample " << i;
}

TEST (MinimumPhaseStageTest, DecayingResponseKeepsItsMagnitudeAndMovesItsEnergyForward)
{
    MinimumPhaseStage stage;
    const int onset = 400;
    const auto input = decayingResponse (onset, 11);
    auto output = input;
    ASSERT_TRUE (stage.minimumPhase (output.data(), 0.0));

    const auto before = magnitudes (input);
    const auto after = magnitudes (output);
    double largest = 0.0;
    for (const auto m : before)
        largest = std::max (largest, m);
    for (int k = 0; k < n; ++k)
    {
        const double expected = std::pow (before[static_cast<size_t> (k)], magnitudeExponent);
        ASSERT_NEAR (after[static_cast<size_t> (k)], expected, 1e-6 * largest) << "bin " << k;
    }

    // Of all responses with this magnitude, the minimum-phase one has the most energy by any
    // time: its running energy stays at or above the input's from its onset.
    double totalIn = 0.0;
    for (const auto v : input)
        totalIn += v * v;
    double runningIn = 0.0, runningOut = 0.0;
    for (int i = 0; i < n - onset; ++i)
    {
        runningIn += input[static_cast<size_t> (onset + i)] * input[static_cast<size_t> (onset + i)];
        runningOut += output[static_cast<size_t> (i)] * output[static_cast<size_t> (i)];
        ASSERT_GE (runningOut, runningIn - 1e-4 * totalIn) << "sample " << i;
    }
}

TEST (MinimumPhaseStageTest, SpectralZeroGivesAFiniteResponse)
{
    // 1 - z^-1 has a zero at DC: its power there is exactly 0.
    MinimumPhaseStage stage;
    std::vector<double> x (n);
    x[100] = 1.0;
    x[101] = -1.0;
    ASSERT_TRUE (stage.minimumPhase (x.data(), 0.0));
    double energy = 0.0;
    for (const auto v : x)
    {
        ASSERT_TRUE (std::isfinite (v));
        energy += v * v;
    }
    EXPECT_NEAR (energy, 2.0, 0.1);
    EXPECT_GT (std::abs (x[0]), 0.5);
}

TEST (MinimumPhaseStageTest, ResponsesItCannotTake)
{
    MinimumPhaseStage stage;
    EXPECT_FALSE (stage.minimumPhase (nullptr, 0.0));

    // Not finite: refused, the samples left as they were.
    std::vector<double> x (n);
    x[5] = 1.0;
    x[6] = std::numeric_limits<double>::quiet_NaN();
    const auto kept = x;
    EXPECT_FALSE (stage.minimumPhase (x.data(), 0.0));
    EXPECT_EQ (x[5], kept[5]);
    EXPECT_TRUE (std::isnan (x[6]));

    x.assign (n, 0.0);
    x[3] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE (stage.minimumPhase (x.data(), 0.0));
    EXPECT_TRUE (std::isinf (x[3]));

    // Silence stays silence.
    std::vector<double> silence (n);
    EXPECT_TRUE (stage.minimumPhase (silence.data(), 0.0));
    for (const auto v : silence)
        ASSERT_EQ (v, 0.0);
}

TEST (MinimumPhaseStageTest, ReusedStageGivesTheSameResult)
{
    MinimumPhaseStage stage;
    auto first = decayingResponse (50, 3);
    auto second = first;
    ASSERT_TRUE (stage.minimumPhase (first.data(), 0.0));
    auto other = decayingResponse (700, 4);
    ASSERT_TRUE (stage.minimumPhase (other.data(), 0.0));
    ASSERT_TRUE (stage.minimumPhase (second.data(), 0.0));
    EXPECT_EQ (first, second);
}
