/*
 * Measures the time between presses of a learn button and sends the intervals, in seconds, to
 * parameters 27 to 36. Up to eleven tap times are kept, enough for ten intervals, and each tap
 * sends all ten parameters again.
 */
#include "TapLearningBehaviour.h"

#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/ParameterEditor.h"
#include "platform/Clock.h"

namespace
{
constexpr int firstTapTime = 27;
constexpr int lastTapTime = 36;
constexpr double maxTapSeconds = 10.0;
} // namespace

TapLearningBehaviour::TapLearningBehaviour (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

bool TapLearningBehaviour::takeValue (ORBEffectParam&, juce::uint16 parameterId)
{
    if (parameterId != learnParameter && parameterId != resetParameter)
        return false;

    learnTapTime (parameterId == resetParameter);
    return true;
}

void TapLearningBehaviour::learnTapTime (bool reset)
{
    const auto block = static_cast<juce::int16> (editor.getBlockId());
    const auto sendTime = [&] (int parameter, double seconds) {
        send ({block, static_cast<juce::uint16> (parameter), DeviceAction::set, static_cast<float> (seconds)}, false);
    };

    if (reset)
    {
        tapCount = 0;
        for (int q = firstTapTime; q <= lastTapTime; ++q)
            sendTime (q, 0.0);
        return;
    }

    // Intervals by the signed difference, so a sequence survives the counter's wrap.
    const auto now = Clock::nowMs();
    const auto since = [] (juce::uint32 later, juce::uint32 earlier)
    { return static_cast<double> (static_cast<juce::int32> (later - earlier)) * 0.001; };

    // A new sequence starts after eleven taps, or once more than 10 seconds have passed since the
    // first tap, not the latest one.
    if (tapCount >= maxTapTimes || (tapCount > 0 && since (now, tapTimes[0]) > maxTapSeconds))
        tapCount = 0;

    tapTimes[(size_t)tapCount] = now;
    const int n = tapCount;

    // Taps at 0, 500 and 1200 ms send 0.5 and 0.7 on the third tap; the loop below sets the other
    // eight to 0.
    for (int j = 0; j < n; ++j)
        sendTime (firstTapTime + j,
                  juce::jlimit (0.0, maxTapSeconds, since (tapTimes[(size_t)j + 1], tapTimes[(size_t)j])));

    for (int q = firstTapTime + n; q <= lastTapTime; ++q)
        sendTime (q, 0.0);

    tapCount = n + 1;
}
