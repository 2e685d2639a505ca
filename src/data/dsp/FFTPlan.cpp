/*
 * Computes an unscaled DFT by a mixed-radix recursion. The constructor splits n into radices,
 * fours first, and tabulates the twiddles; execute then changes nothing in the plan. The recursion
 * goes down to the last stage, which alone reads the input, and the larger butterflies merge the
 * partial results within the output on the way back up. Radix-4 work has scalar, SSE2 and AVX
 * forms whose arithmetic has to stay in step for their results to agree bit for bit.
 */
#include "data/dsp/FFTPlan.h"

#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// The AVX path relies on the target attribute, which enables AVX for single functions, and on the
// run-time CPU query.
#define ZQ3_FFT_WIDE 1
#endif

namespace ORB::dsp
{
namespace
{
using Complex = FFT::Complex;

// Four plain products, without the recovery of infinities from NaN results that the operator of
// std::complex may add.
inline Complex mul (Complex a, Complex b) noexcept
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// a * -i and a * +i
inline Complex turnForward (Complex a) noexcept { return {a.imag(), -a.real()}; }
inline Complex turnInverse (Complex a) noexcept { return {-a.imag(), a.real()}; }

/** One complex value in the radix-4 paths: a register pair where SSE2 is there (every x86-64),
    the same arithmetic on doubles otherwise. Both give the same bits. */
#if defined(__SSE2__)
struct Pair
{
    __m128d v;
};
// An unaligned load, because a std::complex<double> need not lie on a 16-byte boundary.
inline Pair load (const Complex* c) noexcept { return {_mm_loadu_pd (reinterpret_cast<const double*> (c))}; }
inline void store (Complex* c, Pair p) noexcept { _mm_storeu_pd (reinterpret_cast<double*> (c), p.v); }
inline Pair operator+ (Pair a, Pair b) noexcept { return {_mm_add_pd (a.v, b.v)}; }
inline Pair operator- (Pair a, Pair b) noexcept { return {_mm_sub_pd (a.v, b.v)}; }
// The low half holds the real part. For (1+2i)(3+4i), a times re gives (3, 6), swapped times im
// gives (8, 4), and flipping the low sign makes that (-8, 4); the sum is (-5, 10), that is -5+10i.
inline Pair mul (Pair a, Pair b) noexcept
{
    const __m128d re = _mm_unpacklo_pd (b.v, b.v);
    const __m128d im = _mm_unpackhi_pd (b.v, b.v);
    const __m128d swapped = _mm_shuffle_pd (a.v, a.v, 1);
    const __m128d negateLow = _mm_set_pd (0.0, -0.0);
    return {_mm_add_pd (_mm_mul_pd (a.v, re), _mm_xor_pd (_mm_mul_pd (swapped, im), negateLow))};
}
// Swaps the halves, then flips one sign bit by XOR with -0.0: 1+2i becomes 2-i forward and -2+i
// inverse.
template <bool inverseTurn>
inline Pair turn (Pair a) noexcept
{
    const __m128d swapped = _mm_shuffle_pd (a.v, a.v, 1);
    const __m128d sign = inverseTurn ? _mm_set_pd (0.0, -0.0) : _mm_set_pd (-0.0, 0.0);
    return {_mm_xor_pd (swapped, sign)};
}
#else
struct Pair
{
    Complex v;
};
inline Pair load (const Complex* c) noexcept { return {*c}; }
inline void store (Complex* c, Pair p) noexcept { *c = p.v; }
inline Pair operator+ (Pair a, Pair b) noexcept { return {a.v + b.v}; }
inline Pair operator- (Pair a, Pair b) noexcept { return {a.v - b.v}; }
inline Pair mul (Pair a, Pair b) noexcept { return {mul (a.v, b.v)}; }
template <bool inverseTurn>
inline Pair turn (Pair a) noexcept
{
    return {inverseTurn ? turnInverse (a.v) : turnForward (a.v)};
}
#endif

/** One radix-4 butterfly in place: x1..x3 times their twiddles w1..w3, then the four sums. */
template <bool inverseTurn>
inline void radix4Butterfly (Pair& x0, Pair& x1, Pair& x2, Pair& x3, const Complex* w1, const Complex* w2,
                             const Complex* w3) noexcept
{
    // With unit twiddles and inputs 1, 2, 3, 4 the forward case has s5 = -2, s6 = 4, s3 = 6 and t4
    // = 2i, the turned -2. The outputs are 10, -2+2i, -2 and -2-2i.
    const Pair s0 = mul (x1, load (w1));
    const Pair s1 = mul (x2, load (w2));
    const Pair s2 = mul (x3, load (w3));
    const Pair s5 = x0 - s1;
    const Pair s6 = x0 + s1;
    const Pair s3 = s0 + s2;
    const Pair t4 = turn<inverseTurn> (s0 - s2);
    x0 = s6 + s3;
    x1 = s5 + t4;
    x2 = s6 - s3;
    x3 = s5 - t4;
}

#if ZQ3_FFT_WIDE
/** Two complex values in one AVX register, for the radix-4 butterflies of two neighbouring
    points at once: lane by lane the same products and sums as `Pair` (and no fused
    multiply-adds), so both paths give the same bits. Chosen at run time where the CPU has AVX. */
#define ZQ3_FFT_WIDE_FN __attribute__ ((target ("avx"))) inline
struct Wide
{
    __m256d v;
};
ZQ3_FFT_WIDE_FN Wide loadWide (const Complex* c) noexcept
{
    return {_mm256_loadu_pd (reinterpret_cast<const double*> (c))};
}
ZQ3_FFT_WIDE_FN void storeWide (Complex* c, Wide q) noexcept { _mm256_storeu_pd (reinterpret_cast<double*> (c), q.v); }
ZQ3_FFT_WIDE_FN Wide operator+ (Wide a, Wide b) noexcept { return {_mm256_add_pd (a.v, b.v)}; }
ZQ3_FFT_WIDE_FN Wide operator- (Wide a, Wide b) noexcept { return {_mm256_sub_pd (a.v, b.v)}; }
ZQ3_FFT_WIDE_FN Wide mul (Wide a, Wide b) noexcept
{
    const __m256d re = _mm256_unpacklo_pd (b.v, b.v);
    const __m256d im = _mm256_unpackhi_pd (b.v, b.v);
    // Mask 5 (binary 0101) swaps real and imaginary parts within each 128-bit half; the two
    // complex values never mix.
    const __m256d swapped = _mm256_shuffle_pd (a.v, a.v, 5);
    const __m256d negateLow = _mm256_set_pd (0.0, -0.0, 0.0, -0.0);
    return {_mm256_add_pd (_mm256_mul_pd (a.v, re), _mm256_xor_pd (_mm256_mul_pd (swapped, im), negateLow))};
}
template <bool inverseTurn>
ZQ3_FFT_WIDE_FN Wide turn (Wide a) noexcept
{
    const __m256d swapped = _mm256_shuffle_pd (a.v, a.v, 5);
    const __m256d sign = inverseTurn ? _mm256_set_pd (0.0, -0.0, 0.0, -0.0) : _mm256_set_pd (-0.0, 0.0, -0.0, 0.0);
    return {_mm256_xor_pd (swapped, sign)};
}

/** Points 0..pairs*2-1 of a radix-4 stage; `tw` holds each pair's twiddles as w1 w1 w2 w2 w3 w3. */
template <bool inverseTurn>
__attribute__ ((target ("avx"))) void butterfly4Wide (Complex* out, const Complex* tw, int m, int pairs) noexcept
{
    Complex* o1 = out + m;
    Complex* o2 = out + 2 * m;
    Complex* o3 = out + 3 * m;
    // Each step takes points k and k + 1 and six twiddles. An odd last point is left to the
    // caller: m = 5 gives two pairs, covering points 0 to 3.
    for (int k = 0; k < 2 * pairs; k += 2, tw += 6)
    {
        const Wide s0 = mul (loadWide (o1 + k), loadWide (tw));
        const Wide s1 = mul (loadWide (o2 + k), loadWide (tw + 2));
        const Wide s2 = mul (loadWide (o3 + k), loadWide (tw + 4));
        const Wide x = loadWide (out + k);
        const Wide s5 = x - s1;
        const Wide s6 = x + s1;
        const Wide s3 = s0 + s2;
        const Wide t4 = turn<inverseTurn> (s0 - s2);
        storeWide (out + k, s6 + s3);
        storeWide (o1 + k, s5 + t4);
        storeWide (o2 + k, s6 - s3);
        storeWide (o3 + k, s5 - t4);
    }
}

/** One-point-stage radix-4 butterflies (no twiddles) of lanes side by side whose inputs are
    neighbours: lanes a and a + 1 of row b read from `in + a + b * inB` and write to
    `out + a * outA + b * outB` and the next `outA` on. */
template <bool inverseTurn>
__attribute__ ((target ("avx"))) void leaf4Wide (Complex* out, const Complex* in, int stride, int countA, size_t outA,
                                                 int countB, size_t inB, size_t outB) noexcept
{
    const size_t s = static_cast<size_t> (stride);
    for (int b = 0; b < countB; ++b)
        for (int a = 0; a < countA; a += 2)
        {
            // Each load from x takes the same input of lanes a and a + 1, so countA has to be even
            // and the lanes one apart in the input; work checks both before calling.
            const Complex* x = in + static_cast<size_t> (a) + static_cast<size_t> (b) * inB;
            Complex* y = out + static_cast<size_t> (a) * outA + static_cast<size_t> (b) * outB;
            const Wide a0 = loadWide (x), b0 = loadWide (x + s), c0 = loadWide (x + 2 * s), d0 = loadWide (x + 3 * s);
            const Wide s0 = a0 + c0, s1 = a0 - c0, s2 = b0 + d0;
            const Wide t3 = turn<inverseTurn> (b0 - d0);
            const Wide r0 = s0 + s2, r1 = s1 + t3, r2 = s0 - s2, r3 = s1 - t3;
            // The low halves are lane a's four outputs, the high halves lane a + 1's.
            _mm256_storeu_pd (reinterpret_cast<double*> (y), _mm256_permute2f128_pd (r0.v, r1.v, 0x20));
            _mm256_storeu_pd (reinterpret_cast<double*> (y + 2), _mm256_permute2f128_pd (r2.v, r3.v, 0x20));
            _mm256_storeu_pd (reinterpret_cast<double*> (y + outA), _mm256_permute2f128_pd (r0.v, r1.v, 0x31));
            _mm256_storeu_pd (reinterpret_cast<double*> (y + outA + 2), _mm256_permute2f128_pd (r2.v, r3.v, 0x31));
        }
}

bool fftCpuHasAvx() noexcept
{
    static const bool has = []
    {
        __builtin_cpu_init(); // plans may be made during static initialisation
        return __builtin_cpu_supports ("avx") != 0;
    }();
    return has;
}
#endif

constexpr double pi = 3.14159265358979323846;

/** The generic butterfly's scratch lives on the stack up to this radix. */
constexpr int stackScratch = 64;
} // namespace

// Prepares the radices and twiddle tables so that execute needs no trigonometry. A size below 1
// becomes 1. allowWide only permits the AVX path; the CPU must support it too.
FFTPlan::FFTPlan (int size, bool inverseDirection, bool allowWide)
    : n (size < 1 ? 1 : size)
    , inverse (inverseDirection)
    , twiddles (new Complex[static_cast<size_t> (n)])
{
#if ZQ3_FFT_WIDE
    wide = allowWide && fftCpuHasAvx();
#else
    (void)allowWide;
#endif

    const double step = (inverse ? 2.0 : -2.0) * pi / n;
    auto direct = [step] (int i) { return Complex (std::cos (i * step), std::sin (i * step)); };

    if (n <= 4)
    {
        for (int i = 0; i < n; ++i)
            twiddles[i] = direct (i);
    }
    else if (n % 4 == 0)
    {
        // Quarter symmetry: the second quarter is the first turned by a quarter, the second
        // half mirrors the first.
        const int quarter = n / 4, half = n / 2;
        // For n = 8 only entries 0 and 1 come from cos and sin; 2 and 3 are those two turned, 4 is
        // -1, and 5, 6 and 7 are the conjugates of 3, 2 and 1.
        for (int i = 0; i < quarter; ++i)
            twiddles[i] = direct (i);
        for (int i = quarter; i < half; ++i)
            twiddles[i] = inverse ? turnInverse (twiddles[i - quarter]) : turnForward (twiddles[i - quarter]);
        twiddles[half] = Complex (-1.0, 0.0);
        for (int i = half + 1; i < n; ++i)
            twiddles[i] = std::conj (twiddles[n - i]);
    }
    else
    {
        // A quarter turn is a whole number of steps only when 4 divides n.
        const int half = n / 2;
        // For n = 6, entries 0 to 3 are computed, and 4 and 5 are the conjugates of 2 and 1.
        for (int i = 0; i <= half; ++i)
            twiddles[i] = direct (i);
        for (int i = half + 1; i < n; ++i)
            twiddles[i] = std::conj (twiddles[n - i]);
    }

    // At most one prime factor of n can exceed its square root, so once p passes root, whatever is
    // left of m is taken whole as the next radix.
    const int root = static_cast<int> (std::floor (std::sqrt (static_cast<double> (n))));
    int m = n;
    int p = 4;
    // Candidates run 4, 2, 3, 5, 7 and so on. For n = 32 the radix and length pairs are (4, 8),
    // (4, 2) and (2, 1); entries after the last stage become (1, 1).
    for (auto& factor : factors)
    {
        while (m % p != 0)
        {
            p = p == 4 ? 2 : (p == 2 ? 3 : p + 2);
            if (p > root)
                p = m;
        }
        m /= p;
        factor.radix = p;
        factor.length = m;
    }

    // stride is the product of the earlier radices, so reaching n ends the real stages. For n = 32
    // the stage offsets are 0, 24 and 30, and the total is 31.
    size_t total = 0;
    for (int i = 0, stride = 1; i < maxFactors && stride < n; stride *= factors[i].radix, ++i)
    {
        stageOffset[i] = static_cast<int> (total);
        if (factors[i].radix == 2 || factors[i].radix == 4)
            total += static_cast<size_t> (factors[i].length) * static_cast<size_t> (factors[i].radix - 1);
    }
    stageTwiddles.reset (new Complex[total == 0 ? 1 : total]);
    for (int i = 0, stride = 1; i < maxFactors && stride < n; stride *= factors[i].radix, ++i)
    {
        const int p4 = factors[i].radix;
        if (p4 != 2 && p4 != 4)
            continue;
        Complex* out = stageTwiddles.get() + stageOffset[i];
        const int length = factors[i].length;
        // The index stays below n, because j < radix, k < length and radix * length * stride = n.
        auto twiddle = [this, stride] (int j, int k)
        { return twiddles[static_cast<size_t> (j) * static_cast<size_t> (k) * static_cast<size_t> (stride)]; };
        int k = 0;
        // Interleaved so that one AVX load gets the same twiddle for points k and k + 1. A length
        // of 5 gives two blocks of six, then w1, w2, w3 of point 4. The readers in butterfly4
        // depend on this layout.
        if (p4 == 4)
            for (; k + 1 < length; k += 2)
                for (int j = 1; j < 4; ++j)
                {
                    *out++ = twiddle (j, k);
                    *out++ = twiddle (j, k + 1);
                }
        for (; k < length; ++k)
            for (int j = 1; j < p4; ++j)
                *out++ = twiddle (j, k);
    }
}

// The arrays must not overlap, because output is written while other parts of input are still to
// be read.
void FFTPlan::execute (const Complex* input, Complex* output) const noexcept
{
    if (n == 1)
    {
        output[0] = input[0];
        return;
    }
    const Lanes one;
    if (inverse)
        work<true> (output, input, 1, factors, one);
    else
        work<false> (output, input, 1, factors, one);
}

// Runs one stage for each lane, a lane being the same job at another input and output offset.
// Sub-transform i reads every (stride * p)th value from in + i * stride and leaves m results at
// out + i * m; the butterfly then merges the p blocks in place. stride * p * m equals n at each
// level.
template <bool inverseTurn>
void FFTPlan::work (Complex* out, const Complex* in, int stride, const Factor* factor,
                    const Lanes& lanes) const noexcept
{
    const int p = factor->radix;
    const int m = factor->length;

    if (m == 1)
    {
        // The last stage: its twiddles are all 1, so the small radices need no products.
#if ZQ3_FFT_WIDE
        if (wide && p == 4 && lanes.in[0] == 1 && lanes.count[0] % 2 == 0)
        {
            leaf4Wide<inverseTurn> (out, in, stride, lanes.count[0], lanes.out[0], lanes.count[1], lanes.in[1],
                                    lanes.out[1]);
            return;
        }
#endif
        for (int b = 0; b < lanes.count[1]; ++b)
            for (int a = 0; a < lanes.count[0]; ++a)
            {
                const Complex* x = in + static_cast<size_t> (a) * lanes.in[0] + static_cast<size_t> (b) * lanes.in[1];
                Complex* y = out + static_cast<size_t> (a) * lanes.out[0] + static_cast<size_t> (b) * lanes.out[1];
                if (p == 4)
                {
                    const Pair a0 = load (x), b0 = load (x + stride), c0 = load (x + 2 * stride),
                               d0 = load (x + 3 * stride);
                    const Pair s0 = a0 + c0, s1 = a0 - c0, s2 = b0 + d0;
                    const Pair t3 = turn<inverseTurn> (b0 - d0);
                    store (y, s0 + s2);
                    store (y + 1, s1 + t3);
                    store (y + 2, s0 - s2);
                    store (y + 3, s1 - t3);
                }
                else if (p == 2)
                {
                    const Complex a0 = x[0], b0 = x[stride];
                    y[0] = a0 + b0;
                    y[1] = a0 - b0;
                }
                else
                {
                    // The generic butterfly works in place, so the spread-out inputs are gathered
                    // into y first.
                    for (int i = 0; i < p; ++i)
                        y[i] = x[static_cast<size_t> (i) * static_cast<size_t> (stride)];
                    butterflyGeneric (y, stride, m, p);
                }
            }
        return;
    }

    if (lanes.count[1] == 1 && p == 4)
    {
        // Passes the four sub-transforms down as four lanes of one call. For n = 64 the first
        // stage fills dimension 0 (in 1, out 16) and the second dimension 1 (in 4, out 4), so the
        // last stage does 16 small transforms in a single call.
        Lanes wider = lanes;
        const int dim = lanes.count[0] == 1 ? 0 : 1;
        wider.count[dim] = 4;
        wider.in[dim] = static_cast<size_t> (stride);
        wider.out[dim] = static_cast<size_t> (m);
        work<inverseTurn> (out, in, stride * p, factor + 1, wider);
    }
    else
    {
        // Taken when the radix is not 4 or the second lane dimension is already filled; the lanes
        // go down unchanged.
        for (int i = 0; i < p; ++i)
            work<inverseTurn> (out + static_cast<size_t> (i) * static_cast<size_t> (m),
                               in + static_cast<size_t> (i) * stride, stride * p, factor + 1, lanes);
    }

    // Has to follow the recursion above, whose results the butterflies read from out. The generic
    // butterfly uses the full twiddle table instead of stageTw.
    const Complex* stageTw = stageTwiddles.get() + stageOffset[factor - factors];
    for (int b = 0; b < lanes.count[1]; ++b)
        for (int a = 0; a < lanes.count[0]; ++a)
        {
            Complex* y = out + static_cast<size_t> (a) * lanes.out[0] + static_cast<size_t> (b) * lanes.out[1];
            switch (p)
            {
                case 1:
                    break;
                case 2:
                    butterfly2 (y, stageTw, m);
                    break;
                case 4:
                    butterfly4<inverseTurn> (y, stageTw, m);
                    break;
                default:
                    butterflyGeneric (y, stride, m, p);
                    break;
            }
        }
}

void FFTPlan::butterfly2 (Complex* out, const Complex* tw, int m) const noexcept
{
    Complex* upper = out + m;
    for (int k = 0; k < m; ++k)
    {
        const Complex t = mul (upper[k], tw[k]);
        // Written before out[k] changes, since both results need its old value.
        upper[k] = out[k] - t;
        out[k] += t;
    }
}

template <bool inverseTurn>
void FFTPlan::butterfly4 (Complex* out, const Complex* tw, int m) const noexcept
{
    Complex* o1 = out + m;
    Complex* o2 = out + 2 * m;
    Complex* o3 = out + 3 * m;

    int k = 0;
#if ZQ3_FFT_WIDE
    if (wide)
    {
        butterfly4Wide<inverseTurn> (out, tw, m, m / 2);
        // Each point uses three twiddles, so tw moves by 3 * k: for m = 5 that is 12, where the
        // last point's own three begin.
        k = m & ~1;
        tw += 3 * k;
    }
#endif
    // Points in pairs, each pair's twiddles as w1 w1 w2 w2 w3 w3; an odd last point alone.
    auto point = [&] (int at, const Complex* w1, const Complex* w2, const Complex* w3)
    {
        Pair x0 = load (out + at), x1 = load (o1 + at), x2 = load (o2 + at), x3 = load (o3 + at);
        radix4Butterfly<inverseTurn> (x0, x1, x2, x3, w1, w2, w3);
        store (out + at, x0);
        store (o1 + at, x1);
        store (o2 + at, x2);
        store (o3 + at, x3);
    };
    for (; k + 1 < m; k += 2, tw += 6)
    {
        point (k, tw, tw + 2, tw + 4);
        point (k + 1, tw + 1, tw + 3, tw + 5);
    }
    if (k < m)
        point (k, tw, tw + 1, tw + 2);
}

// A direct p-point DFT for each of the m positions, taking about p * p products apiece. One table
// index combines the stage twiddle with the DFT factor. Power-of-two sizes split into fours and at
// most one two, so they never come here.
void FFTPlan::butterflyGeneric (Complex* out, int stride, int m, int p) const noexcept
{
    Complex onStack[stackScratch];
    std::vector<Complex> onHeap;
    Complex* scratch = onStack;
    // Reached only with a prime factor above 64, such as 67; the heap block is then allocated on
    // each call.
    if (p > stackScratch)
    {
        onHeap.resize (static_cast<size_t> (p));
        scratch = onHeap.data();
    }

    const Complex* tw = twiddles.get();
    for (int u = 0; u < m; ++u)
    {
        // Saves all p values first, because the loop below overwrites them while later outputs
        // still need them.
        for (int q = 0, k = u; q < p; ++q, k += m)
            scratch[q] = out[k];

        for (int q1 = 0, k = u; q1 < p; ++q1, k += m)
        {
            // twiddle index (q * stride * k) mod n, kept below n by subtraction
            const int step = stride * k;
            // step is below stride * m * p = n, so a sum stays below 2 * n and one subtraction is
            // enough. With n = 6, stride 2 and k = 2 the step is 4, and index runs 4, then 8 - 6 =
            // 2.
            int index = 0;
            Complex sum = scratch[0];
            for (int q = 1; q < p; ++q)
            {
                index += step;
                if (index >= n)
                    index -= n;
                sum += mul (scratch[q], tw[index]);
            }
            out[k] = sum;
        }
    }
}

} // namespace ORB::dsp

#undef ZQ3_FFT_WIDE_FN
#undef ZQ3_FFT_WIDE
