/*
 * Registers a portable FFT engine during static initialisation and serves each instance from two
 * plans, one per direction. The public transforms handle a single point themselves; for larger
 * sizes they take the instance's lock and call performUnlocked, which also scales the inverse. The
 * real transforms stage their data in a scratch buffer that the lock protects.
 */
#include "data/dsp/FFTFallback.h"

#include <thread>

namespace ORB::dsp
{
namespace
{
const FFT::EngineImpl<FFTFallback> fallbackEngine (-1);
} // namespace

/** Holds the instance's lock: 20 quick attempts, then attempts with a yield between them. */
class FFTFallback::SpinLock
{
public:
    explicit SpinLock (std::atomic<int>& l) noexcept
        : flag (l)
    {
        for (int attempt = 0; !tryAcquire(); ++attempt)
            if (attempt >= 20)
                std::this_thread::yield();
    }

    ~SpinLock() { flag.store (0, std::memory_order_release); }

    SpinLock (const SpinLock&) = delete;
    SpinLock& operator= (const SpinLock&) = delete;

private:
    bool tryAcquire() noexcept
    {
        // The plain read comes first so that waiting threads do not keep writing to the shared
        // cache line. The acquire pairs with the destructor's release.
        return flag.load (std::memory_order_relaxed) == 0 && flag.exchange (1, std::memory_order_acquire) == 0;
    }

    std::atomic<int>& flag;
};

FFTFallback::FFTFallback (int order)
    : forwardPlan (1 << order, false)
    , inversePlan (1 << order, true)
    , n (1 << order)
    , scratch (new Complex[static_cast<size_t> (n) + 1])
{
}

FFTFallback::~FFTFallback() = default;

std::unique_ptr<FFT::Instance> FFTFallback::create (int order)
{
    if (order < 0 || order > maxOrder)
        return nullptr;
    return std::make_unique<FFTFallback> (order);
}

void FFTFallback::keepRegistered() noexcept {}

// Expects the lock to be held. The lock is not recursive, so a real transform calling perform
// instead would wait for itself forever.
void FFTFallback::performUnlocked (const Complex* input, Complex* output, bool inverse) const noexcept
{
    if (n == 1)
    {
        output[0] = input[0];
        return;
    }

    (inverse ? inversePlan : forwardPlan).execute (input, output);

    if (inverse)
    {
        const double scale = 1.0 / n;
        for (int i = 0; i < n; ++i)
            output[i] *= scale;
    }
}

void FFTFallback::perform (const Complex* input, Complex* output, bool inverse) const noexcept
{
    if (n == 1)
    {
        output[0] = input[0];
        return;
    }
    const SpinLock hold (lock);
    performUnlocked (input, output, inverse);
}

void FFTFallback::performRealForward (double* d) const noexcept
{
    if (n == 1)
    {
        d[1] = 0.0; // the spectrum of one real value is that value
        return;
    }
    const SpinLock hold (lock);
    // The plan needs distinct input and output, and the spectrum overwrites d, so the input is
    // copied out first.
    for (int i = 0; i < n; ++i)
        scratch[i] = Complex (d[i], 0.0);
    performUnlocked (scratch.get(), reinterpret_cast<Complex*> (d), false);
}

void FFTFallback::performRealInverse (double* d) const noexcept
{
    if (n == 1)
        return;

    const SpinLock hold (lock);
    auto* bins = reinterpret_cast<Complex*> (d);
    // For n = 8, bins 5, 6 and 7 become the conjugates of 3, 2 and 1, and bin 4 that of itself.
    for (int i = n / 2; i < n; ++i)
        bins[i] = std::conj (bins[n - i]);

    performUnlocked (bins, scratch.get(), true);

    for (int i = 0; i < n; ++i)
        d[i] = scratch[i].real();
    for (int i = 0; i < n; ++i)
        d[n + i] = scratch[i].imag();
}

} // namespace ORB::dsp
