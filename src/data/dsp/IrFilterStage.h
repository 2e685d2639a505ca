#pragma once

#include "data/dsp/MinimumPhaseStage.h"

#include <array>
#include <vector>

/** Packs a response into the high-resolution cabinet form: its first 1024 samples at full
    rate, then 1016 values of the low-passed rest at one eighth of the rate, so that about
    8192 samples of response fit in 2040 words. Its arrays are allocated once, here. */
class IrFilterStage
{
public:
    static constexpr int size = 16384;
    static constexpr int tapCount = 1025;
    static constexpr int filterDelay = 512;
    static constexpr int headLength = 1024;
    static constexpr int fadeStart = headLength - MinimumPhaseStage::taperLength; // 960
    static constexpr int decimation = 8;
    static constexpr int tailValues = 1016;
    static constexpr int packedLength = headLength + tailValues; // 2040

    static constexpr int residualLength = size + tapCount - 1; // 17408
    static constexpr int convolutionLength = 2 * size - 1;     // 32767
    static constexpr int tapsLength = residualLength;          // 17408

    IrFilterStage();

    /** Replaces samples[0..16383] with the packed form: samples 0..1023 kept, 1016 filtered and
        decimated values after them, zeros from 2040. False only for no samples. */
    bool apply (double* samples);

    /** The linear-phase low-pass (Kaiser window, beta 13, cut-off 7/120 of the rate) computed
        in double: 1025 values symmetric about index 512. */
    static std::array<double, tapCount> makeLowPass();

private:
    std::array<double, MinimumPhaseStage::taperLength> taper;
    std::vector<double> head, residual, convolution, aligned, decimated, taps;
};
