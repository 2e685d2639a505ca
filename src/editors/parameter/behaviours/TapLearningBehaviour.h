#pragma once

#include "BlockBehaviour.h"

#include <array>

/** The ten-tap delay's learn button: each tap sends the intervals so far as the taps'
    times; its reset sends them all back to 0. */
class TapLearningBehaviour : public BlockBehaviour
{
public:
    static constexpr int maxTapTimes = 11;
    static constexpr juce::uint16 learnParameter = 56;
    static constexpr juce::uint16 resetParameter = 0xFFF0;

    explicit TapLearningBehaviour (ParameterEditor& owner);

    bool takeValue (ORBEffectParam& control, juce::uint16 parameterId) override;

    /** A tap of the learn button, or its reset. */
    void learnTapTime (bool reset);
    int getTapCount() const noexcept { return tapCount; }

private:
    std::array<juce::uint32, maxTapTimes> tapTimes{};
    int tapCount = 0;
};
