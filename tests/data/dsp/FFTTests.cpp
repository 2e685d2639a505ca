// The FFT against a naive DFT, round trips, the real transforms, the engine registry and one
// instance shared by two threads.

#include "data/dsp/FFT.h"
#include "data/dsp/FFTFallback.h"
#include "data/dsp/FFTPlan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <random>
#include <thread>

using ORB::dsp::FFT;
using ORB::dsp::FFTFallback;
using ORB::dsp::FFTPlan;
using Complex = FFT::Complex;

namespace
{
// The generator is seeded by the caller, so a failing case can be run again with the same input.
// Both parts lie in [-1, 1). C++ leaves the order in which the two arguments of Complex are
// evaluated open, so another compiler may swap the parts; compare against computed references, not
// against written-out samples.
std::vector<Complex> randomSignal (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<Complex> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = Complex (value (random), value (random));
    return x;
}

/** The DFT by its definition, in long double, twiddles taken from (j k mod n); unscaled. */
std::vector<Complex> naiveDft (const std::vector<Complex>& x, bool inverse)
{
    const auto n = x.size();
    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<long double> c (n), s (n);
    // The n roots of unity are tabled once, so the double loop below only multiplies and adds.
    for (size_t i = 0; i < n; ++i)
    {
        // The sign of the exponent is all that separates the two directions. No division by n
        // happens here, so a caller comparing with a scaled inverse has to divide.
        const long double angle = (inverse ? 2.0L : -2.0L) * pi * static_cast<long double> (i) / n;
        c[i] = std::cos (angle);
        s[i] = std::sin (angle);
    }
    std::vector<Complex> out (n);
    for (size_t k = 0; k < n; ++k)
    {
        long double re = 0, im = 0;
        for (size_t j = 0; j < n; ++j)
        {
            // Reducing the index as an integer is exact, whereas a large angle passed to cos would
            // lose digits. For n = 4096 and j = k = 4095 the product 16769025 becomes index 1.
            const size_t t = (j * k) % n;
            re += x[j].real() * c[t] - x[j].imag() * s[t];
            im += x[j].real() * s[t] + x[j].imag() * c[t];
        }
        out[k] = Complex (static_cast<double> (re), static_cast<double> (im));
    }
    return out;
}

// Gives the scale for relative tolerances: the error of a bin is judged against the largest
// expected bin, since bins near zero carry rounding error from the large ones. An empty vector
// gives 0.
double largestMagnitude (const std::vector<Complex>& x)
{
    double m = 0.0;
    for (const auto& v : x)
        m = std::max (m, std::abs (v));
    return m;
}

// Takes raw pointers so that a double buffer holding interleaved real and imaginary parts can be
// compared as well. Both sides must hold at least n values.
double largestDifference (const Complex* a, const Complex* b, size_t n)
{
    double d = 0.0;
    for (size_t i = 0; i < n; ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

/** An instance that marks its output, so a test can see which engine served it. */
struct MarkingInstance : FFT::Instance
{
    // A null result is how an engine declines an order. Every other order is accepted, so the
    // registry test can use 4 for the marked engine and 3 for the fall-through.
    static std::unique_ptr<FFT::Instance> create (int order)
    {
        if (order == 3)
            return nullptr; // served by the next engine down
        return std::make_unique<MarkingInstance>();
    }
    // Only the first value is written, whatever the direction. A transform of all-zero input can't
    // produce 42, so the mark is unmistakable there.
    void perform (const Complex*, Complex* output, bool) const noexcept override { output[0] = Complex (42.0, 0.0); }
    void performRealForward (double*) const noexcept override {}
    void performRealInverse (double*) const noexcept override {}
};
} // namespace

TEST (FFTTest, PowerOfTwoOrdersMatchTheNaiveDftBothWays)
{
    // Order 0 is the one-point transform. The naive reference costs n * n steps, about 16.8
    // million per direction at order 12, which is why larger sizes are tested by round trip
    // instead.
    for (int order = 0; order <= 12; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const FFT fft (order);
        // This has to stop the test: without an instance perform() leaves the output untouched,
        // and the later comparisons would only report noise.
        ASSERT_NE (fft.getInstance(), nullptr);
        const int n = 1 << order;
        ASSERT_EQ (fft.getSize(), n);

        const auto x = randomSignal (n, static_cast<unsigned> (order + 1));
        for (const bool inverse : {false, true})
        {
            auto expected = naiveDft (x, inverse);
            // FFT::perform divides its inverse by n and naiveDft does not, so the reference is
            // scaled here.
            if (inverse)
                for (auto& v : expected)
                    v /= n;
            std::vector<Complex> out (static_cast<size_t> (n));
            fft.perform (x.data(), out.data(), inverse);
            EXPECT_LE (largestDifference (out.data(), expected.data(), out.size()), 1e-9 * largestMagnitude (expected))
                << (inverse ? "inverse" : "forward");
        }
    }
}

TEST (FFTTest, PlansOfAnySizeMatchTheNaiveDft)
{
    // Radices 3, 5, 7 and 97 take the generic butterfly; 6, 12, 15 and 60 mix them with 2 and 4.
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 12, 15, 60, 97})
    {
        SCOPED_TRACE ("size " + std::to_string (n));
        const auto x = randomSignal (n, static_cast<unsigned> (n));
        for (const bool inverse : {false, true})
        {
            // A plan is bound to one length and one direction when it is built, unlike FFT, which
            // takes the direction on each call.
            const FFTPlan plan (n, inverse);
            // The reference stays unscaled in both directions because a plan's inverse does not
            // divide by n; that scaling belongs to FFT::perform.
            const auto expected = naiveDft (x, inverse);
            std::vector<Complex> out (static_cast<size_t> (n));
            plan.execute (x.data(), out.data());
            EXPECT_LE (largestDifference (out.data(), expected.data(), out.size()), 1e-9 * largestMagnitude (expected))
                << (inverse ? "inverse" : "forward");
        }
    }
}

TEST (FFTTest, TheAvxPathGivesTheSameBitsAsTheTwoValuePath)
{
    // Odd lengths (15, 97, 3) leave a last point outside the pairs; 8192 ends in radix 2.
    for (const int n : {8, 12, 60, 388, 1024, 8192, 16384})
    {
        SCOPED_TRACE ("size " + std::to_string (n));
        const auto x = randomSignal (n, static_cast<unsigned> (n + 3));
        for (const bool inverse : {false, true})
        {
            const FFTPlan wide (n, inverse);
            // The third argument set to false forbids the wide path, so both code paths can run on
            // the same machine.
            const FFTPlan narrow (n, inverse, false);
            // Without AVX both plans would take the same path and the comparison would prove
            // nothing. The skip leaves the whole test, not just this size.
            if (!wide.usesWide())
                GTEST_SKIP() << "this CPU has no AVX";
            ASSERT_FALSE (narrow.usesWide());
            std::vector<Complex> a (static_cast<size_t> (n)), b (static_cast<size_t> (n));
            wide.execute (x.data(), a.data());
            narrow.execute (x.data(), b.data());
            // Bytes are compared, which is stricter than ==, as that takes 0.0 and -0.0 for equal.
            // Both paths must therefore round alike at each step; a fused multiply-add or a
            // reordered sum in just one of them would fail here.
            EXPECT_EQ (std::memcmp (a.data(), b.data(), a.size() * sizeof (Complex)), 0)
                << (inverse ? "inverse" : "forward");
        }
    }
}

TEST (FFTTest, PlansFactorIntoFoursFirstThenSmallPrimes)
{
    struct Case
    {
        int n;
        std::vector<std::pair<int, int>> factors; // (radix, remaining length)
    };
    // Each length is the previous one divided by the radix, down to 1. For 60: 60 / 4 = 15, which
    // neither 4 nor 2 divides, then 15 / 3 = 5 and 5 / 5 = 1. 194 is not a multiple of 4, so it
    // begins with 2 and leaves the prime 97.
    const Case cases[] = {
        {16384, {{4, 4096}, {4, 1024}, {4, 256}, {4, 64}, {4, 16}, {4, 4}, {4, 1}}},
        {8, {{4, 2}, {2, 1}}},
        {2, {{2, 1}}},
        {60, {{4, 15}, {3, 5}, {5, 1}}},
        {97, {{97, 1}}},
        {194, {{2, 97}, {97, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("size " + std::to_string (c.n));
        const FFTPlan plan (c.n, false);
        const auto* f = plan.getFactors();
        // The whole table is walked, not just the used part: entries after the last factor must
        // read (1, 1). For size 2 that means (2, 1) followed by nothing but (1, 1).
        for (size_t i = 0; i < static_cast<size_t> (FFTPlan::maxFactors); ++i)
        {
            const auto expected = i < c.factors.size() ? c.factors[i] : std::pair<int, int> (1, 1);
            EXPECT_EQ (f[i].radix, expected.first) << "entry " << i;
            EXPECT_EQ (f[i].length, expected.second) << "entry " << i;
        }
    }
}

TEST (FFTTest, UnitImpulseGivesAllOnesAndComesBack)
{
    for (const int order : {0, 1, 5, 14})
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const FFT fft (order);
        const auto n = static_cast<size_t> (fft.getSize());
        std::vector<Complex> impulse (n), spectrum (n), back (n);
        // The other samples are zero from the vector's construction. Each bin is then x[0] times a
        // twiddle of 1, so the exact answer is 1 in every bin and the tolerance can be a few
        // rounding steps.
        impulse[0] = Complex (1.0, 0.0);

        fft.perform (impulse.data(), spectrum.data(), false);
        for (size_t k = 0; k < n; ++k)
            ASSERT_LE (std::abs (spectrum[k] - Complex (1.0, 0.0)), 1e-15) << "bin " << k;

        // The n ones add up to n at sample 0 and cancel elsewhere; the inverse's division by n
        // brings sample 0 back to 1.
        fft.perform (spectrum.data(), back.data(), true);
        EXPECT_LE (largestDifference (back.data(), impulse.data(), n), 1e-15);
    }
}

TEST (FFTTest, RandomSignalSurvivesForwardThenInverse)
{
    // Order 14 means 16384 points, which must equal the length of the signal below, since
    // perform() is given no length.
    const FFT fft (14);
    const auto x = randomSignal (16384, 7);
    std::vector<Complex> spectrum (x.size()), back (x.size());
    fft.perform (x.data(), spectrum.data(), false);
    fft.perform (spectrum.data(), back.data(), true);
    EXPECT_LE (largestDifference (back.data(), x.data(), x.size()), 1e-12);
}

TEST (FFTTest, RealTransformsAgreeWithTheComplexOne)
{
    for (int order = 0; order <= 10; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const FFT fft (order);
        const int n = fft.getSize();
        const auto un = static_cast<size_t> (n);

        // Forward: all n bins of a real signal.
        const auto source = randomSignal (n, static_cast<unsigned> (100 + order));
        // The real transforms work in place on 2 n doubles: n real samples go in, n complex bins
        // come out. The filler 123 in the upper half shows that the forward transform neither
        // takes input from there nor leaves it unwritten.
        std::vector<double> d (2 * un, 123.0);
        std::vector<Complex> asComplex (un), expected (un);
        for (size_t i = 0; i < un; ++i)
        {
            d[i] = source[i].real();
            asComplex[i] = Complex (source[i].real(), 0.0);
        }
        fft.perform (asComplex.data(), expected.data(), false);
        fft.performRealForward (d.data());
        // Bin k lies at d[2k] (real) and d[2k + 1] (imaginary), the layout of a
        // std::complex<double> array.
        const auto* spectrum = reinterpret_cast<const Complex*> (d.data());
        EXPECT_LE (largestDifference (spectrum, expected.data(), un), 1e-12 * largestMagnitude (expected));

        // Inverse: only bins 0..n/2 are read; the rest are the conjugates of their mirrors.
        auto bins = randomSignal (n, static_cast<unsigned> (200 + order));
        // Builds the spectrum the real inverse should act on. For n = 8, bin 5 becomes the
        // conjugate of bin 3, and bin 4 is its own mirror, so its imaginary part changes sign.
        // Size 1 is left out of the loop because its index n - i would be 1, past the end.
        std::vector<Complex> full (bins);
        for (int i = n / 2; i < n && n > 1; ++i)
            full[static_cast<size_t> (i)] = std::conj (full[static_cast<size_t> (n - i)]);
        std::vector<Complex> inverse (un);
        fft.perform (full.data(), inverse.data(), true);

        for (int i = n / 2 + 1; i < n; ++i)
            bins[static_cast<size_t> (i)] = Complex (1e6, -1e6); // must not be read
        std::vector<double> e (2 * un);
        // Copies all n bins as 2 n interleaved doubles, the overwritten upper ones included. A
        // single 1e6 leaking into the result would exceed the 1e-12 tolerance by far.
        std::copy (reinterpret_cast<const double*> (bins.data()),
                   reinterpret_cast<const double*> (bins.data()) + 2 * un, e.begin());
        fft.performRealInverse (e.data());
        for (size_t i = 0; i < un; ++i)
        {
            // The output is not interleaved: real parts fill e[0..n-1] and imaginary parts
            // e[n..2n-1]. The imaginary half is not trivially zero, because the random bins 0 and
            // n/2 have imaginary parts that a real signal's spectrum would not have.
            ASSERT_NEAR (e[i], inverse[i].real(), 1e-12) << "real part " << i;
            ASSERT_NEAR (e[un + i], inverse[i].imag(), 1e-12) << "imaginary part " << i;
        }
    }
}

TEST (FFTTest, WithTheFallbackAloneEveryOrderGetsIt)
{
    const auto& engines = FFT::Engine::getEngines();
    // The registry is shared by the whole process, so this holds only while no other engine is
    // alive. A test that registers one must destroy it before it ends.
    ASSERT_EQ (engines.size(), 1u);
    EXPECT_EQ (engines[0]->enginePriority, -1);

    // Asks the engine itself, up to its highest order. The second loop goes through FFT and its
    // choice of engine, and stops at 16.
    for (int order = 0; order <= FFTFallback::maxOrder; ++order)
    {
        const auto instance = engines[0]->create (order);
        ASSERT_NE (dynamic_cast<FFTFallback*> (instance.get()), nullptr) << "order " << order;
        EXPECT_EQ (static_cast<FFTFallback*> (instance.get())->getSize(), 1 << order);
    }
    for (int order = 0; order <= 16; ++order)
        EXPECT_NE (dynamic_cast<const FFTFallback*> (FFT (order).getInstance()), nullptr) << "order " << order;
}

TEST (FFTTest, OrdersNoEngineServesGiveNoInstanceAndDoNothing)
{
    // A shift of 1 by -1 or 64 is undefined for int, and 2^31 does not fit a 32-bit one, so such
    // orders must be turned away before a size is worked out from them.
    for (const int order : {-1, FFTFallback::maxOrder + 1, 31, 64})
    {
        const FFT fft (order);
        EXPECT_EQ (fft.getInstance(), nullptr) << "order " << order;
        // Two values are enough only because nothing may be read or written. The 9s show whether
        // the output was touched.
        Complex in[2] = {Complex (1.0, 0.0), Complex (2.0, 0.0)};
        Complex out[2] = {Complex (9.0, 9.0), Complex (9.0, 9.0)};
        fft.perform (in, out, false);
        EXPECT_EQ (out[0], Complex (9.0, 9.0));
    }
}

TEST (FFTTest, AnEngineOfHigherPriorityWinsAndLeavesTheListWhenDestroyed)
{
    {
        // Registration lasts as long as these objects, hence the inner block. The low one is
        // created first, yet must end up last: the list is sorted by priority, not by age.
        const FFT::EngineImpl<MarkingInstance> low (-5);
        const FFT::EngineImpl<MarkingInstance> high (10);
        const auto& engines = FFT::Engine::getEngines();
        ASSERT_EQ (engines.size(), 3u);
        EXPECT_EQ (engines[0], &high);
        EXPECT_EQ (engines[1]->enginePriority, -1);
        EXPECT_EQ (engines[2], &low);

        // Declared after the engines, so it is destroyed before them. Order 4 gives the 16 points
        // of the buffers below.
        const FFT chosen (4);
        EXPECT_NE (dynamic_cast<const MarkingInstance*> (chosen.getInstance()), nullptr);
        Complex in[16]{}, out[16]{};
        chosen.perform (in, out, false);
        EXPECT_EQ (out[0], Complex (42.0, 0.0));

        // The higher engine declines order 3: the next one down serves it.
        EXPECT_NE (dynamic_cast<const FFTFallback*> (FFT (3).getInstance()), nullptr);
    }
    // Leaving the block must take both engines out again; order 4, marked a moment ago, now goes
    // to the fallback.
    ASSERT_EQ (FFT::Engine::getEngines().size(), 1u);
    EXPECT_NE (dynamic_cast<const FFTFallback*> (FFT (4).getInstance()), nullptr);
}

TEST (FFTTest, TwoThreadsSharingOneInstanceGetCorrectResults)
{
    const FFT fft (10);
    const int n = fft.getSize();
    const auto un = static_cast<size_t> (n);

    // The real transforms stage through the instance's own scratch, so they race without the lock.
    std::promise<void> go;
    // A shared future lets both workers wait for the same signal, so neither finishes many rounds
    // before the other starts.
    const auto start = go.get_future().share();
    auto worker = [&fft, n, un, start] (unsigned seed)
    {
        start.wait();
        const auto x = randomSignal (n, seed);
        std::vector<Complex> asComplex (un), expected (un);
        for (size_t i = 0; i < un; ++i)
            asComplex[i] = Complex (x[i].real(), 0.0);
        fft.perform (asComplex.data(), expected.data(), false);

        double worst = 0.0;
        std::vector<double> d (2 * un);
        std::vector<Complex> out (un);
        for (int round = 0; round < 200; ++round)
        {
            // Refilled in each round, because both real transforms overwrite their buffer.
            for (size_t i = 0; i < un; ++i)
                d[i] = x[i].real();
            fft.performRealForward (d.data());
            worst =
                std::max (worst, largestDifference (reinterpret_cast<const Complex*> (d.data()), expected.data(), un));

            // Works directly on the spectrum just produced, so the first n values must come back
            // as the real input.
            fft.performRealInverse (d.data());
            for (size_t i = 0; i < un; ++i)
                worst = std::max (worst, std::abs (d[i] - x[i].real()));

            fft.perform (asComplex.data(), out.data(), false);
            worst = std::max (worst, largestDifference (out.data(), expected.data(), un));
        }
        return worst;
    };

    // The task carries the worker's result, or an exception, to the future; a bare std::thread
    // would drop the first and end the program on the second.
    std::packaged_task<double()> first ([&] { return worker (1); });
    std::packaged_task<double()> second ([&] { return worker (2); });
    auto firstResult = first.get_future();
    auto secondResult = second.get_future();
    std::thread a (std::move (first));
    std::thread b (std::move (second));
    go.set_value();

    // One absolute deadline covers both waits, so together they take no more than 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    const bool finished = firstResult.wait_until (deadline) == std::future_status::ready &&
                          secondResult.wait_until (deadline) == std::future_status::ready;
    // This must not be an ASSERT: returning here would destroy two joinable threads, which ends
    // the program. The joins also keep fft and worker alive for as long as the threads use them.
    EXPECT_TRUE (finished) << "the transforms did not finish within the deadline";
    a.join();
    b.join();
    EXPECT_LE (firstResult.get(), 1e-9);
    EXPECT_LE (secondResult.get(), 1e-9);
}
