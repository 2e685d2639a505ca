#pragma once

#include "data/dsp/FFT.h"

#include <cstddef>
#include <memory>

namespace ORB::dsp
{
/** A mixed-radix decimation-in-time plan of any size n for one direction: its factors (radix
    4 first, then 2, 3, 5, 7 and other odd numbers) and its table of n twiddles. Executing it
    does not scale the inverse; it is reentrant. */
class FFTPlan
{
public:
    using Complex = FFT::Complex;

    static constexpr int maxFactors = 32;

    struct Factor
    {
        int radix = 1;
        int length = 1; // what is left of n after this radix and the ones before it
    };

    /** `allowWide` false keeps to the two-value SIMD path even where the CPU has AVX (the
        results are the same bits either way). */
    FFTPlan (int size, bool inverseDirection, bool allowWide = true);

    /** The DFT of n values of `input` into `output`; the arrays must not overlap. */
    void execute (const Complex* input, Complex* output) const noexcept;

    int getSize() const noexcept { return n; }
    bool isInverse() const noexcept { return inverse; }
    const Factor* getFactors() const noexcept { return factors; }
    const Complex* getTwiddles() const noexcept { return twiddles.get(); }
    /** Whether the radix-4 stages run two points at a time in AVX registers. */
    bool usesWide() const noexcept { return wide; }

private:
    /** Sibling sub-transforms worked side by side, in up to two dimensions: lane (a, b) reads
        from `in + a * in[0] + b * in[1]` and writes to `out + a * out[0] + b * out[1]`. The top
        two radix-4 stages' sub-transforms run as lanes, so the first stage reads sixteen
        neighbouring inputs (four cache lines) at a time instead of one value from each line. */
    struct Lanes
    {
        int count[2] = {1, 1};
        size_t in[2] = {0, 0};
        size_t out[2] = {0, 0};
    };

    template <bool inverseTurn>
    void work (Complex* out, const Complex* in, int stride, const Factor* factor, const Lanes& lanes) const noexcept;
    void butterfly2 (Complex* out, const Complex* tw, int m) const noexcept;
    template <bool inverseTurn>
    void butterfly4 (Complex* out, const Complex* tw, int m) const noexcept;
    void butterflyGeneric (Complex* out, int stride, int m, int p) const noexcept;

    int n;
    bool inverse;
    bool wide = false;
    Factor factors[maxFactors];
    std::unique_ptr<Complex[]> twiddles;
    // Per radix-2 and radix-4 stage, its twiddles in the order its butterflies read them
    // (w^k, then w^2k and w^3k for radix 4, there for two points at a time: w^k w^(k+1)
    // w^2k w^2(k+1) w^3k w^3(k+1)), copied from `twiddles`: one contiguous walk instead of
    // three strided ones.
    std::unique_ptr<Complex[]> stageTwiddles;
    int stageOffset[maxFactors] = {};
};

} // namespace ORB::dsp
