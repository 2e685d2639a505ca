#pragma once

#include "data/dsp/FFT.h"

#include <array>
#include <vector>

/** Turns an impulse response into its minimum-phase equivalent by the real cepstrum on a
    16384-point FFT, and fades responses out with its 64-point taper. Buffers are allocated
    once, here, and reused for every response; one object serves one thread at a time. */
class MinimumPhaseStage
{
public:
    static constexpr int size = 16384;
    static constexpr int taperLength = 64;
    static constexpr int maxTaperEnd = 8192;

    /** The natural logarithm of a magnitude from its power in dB. This is 1/8.686, a little
        less than ln 10 / 20: cabinets are made with it, so it stays. */
    static constexpr double decibelsToNeper = 0.11512779184895233;

    MinimumPhaseStage();

    /** Replaces samples[0..16383] with their minimum-phase equivalent. False for no samples,
        without an FFT or when the result would not be finite (the samples are then left as
        they were). No smoothing is done: the amount is not used. */
    bool minimumPhase (double* samples, double smoothing = 0.0);

    /** Fades the 64 samples before `end` (limited to 0..8192) out with the taper and zeroes
        samples[end..16383]. */
    void applyTaper (double* samples, int end) const noexcept;

    const std::array<double, taperLength>& getTaper() const noexcept { return taper; }

    /** The falling half of a Hann window: 0.5 + 0.5 cos(i pi / 64), 1 at i = 0. */
    static std::array<double, taperLength> makeTaper() noexcept;

private:
    using Complex = ORB::dsp::FFT::Complex;

    ORB::dsp::FFT fft;
    std::vector<Complex> bufferA, bufferB, bufferC;
    std::array<double, taperLength> taper;
};
