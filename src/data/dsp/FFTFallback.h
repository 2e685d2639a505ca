#pragma once

#include "data/dsp/FFT.h"
#include "data/dsp/FFTPlan.h"

#include <atomic>
#include <memory>

namespace ORB::dsp
{
/** The portable engine's instance: one plan per direction, shared safely between threads by
    a spin lock held for the whole of each transform. Registered with priority -1. */
class FFTFallback : public FFT::Instance
{
public:
    using Complex = FFT::Complex;

    /** Orders above this are not served: an instance holds three tables of n complex values. */
    static constexpr int maxOrder = 20;

    explicit FFTFallback (int order);
    ~FFTFallback() override;

    /** A new instance for orders 0..maxOrder, none otherwise. */
    static std::unique_ptr<FFT::Instance> create (int order);

    void perform (const Complex* input, Complex* output, bool inverse) const noexcept override;
    void performRealForward (double* d) const noexcept override;
    void performRealInverse (double* d) const noexcept override;

    int getSize() const noexcept { return n; }

    /** Does nothing; calling it keeps this file, and so the engine's registration, in a link. */
    static void keepRegistered() noexcept;

private:
    class SpinLock;

    void performUnlocked (const Complex* input, Complex* output, bool inverse) const noexcept;

    mutable std::atomic<int> lock{0};
    FFTPlan forwardPlan;
    FFTPlan inversePlan;
    int n;
    // The real transforms' staging area, allocated with the instance and used under the lock.
    std::unique_ptr<Complex[]> scratch;
};

} // namespace ORB::dsp
