// The simulated ZQ3's modifier blocks: the curve a modifier's graph shows and the
// controller sources a modifier can follow.

#include "sim/SimContent.h"
#include "sim/SimDeviceState.h"
#include "sim/SimWire.h"

#include <gtest/gtest.h>

namespace
{
/** The modifier's parameters. */
struct Mod
{
    static constexpr int targetBlock = 58, targetParameter = 12; // the amp's knob that takes a modifier
    static constexpr int source = 10, minimum = 11, maximum = 12, start = 13, mid = 14, end = 15, autoEngage = 20,
                         pcReset = 21, scale = 23, offset = 24, position = 28;
};

/** A plain ramp: the whole range, start to end, no bend, no scale or offset. */
void makeRamp (SimDeviceState& s, int id)
{
    // A scale and an offset of 0.5 are the neutral settings here, not 0. ASSERT_TRUE leaves only
    // this helper when a value is refused; the calling test still runs on.
    for (const auto& [p, v] : std::vector<std::pair<int, float>>{{Mod::minimum, 0.0f},
                                                                 {Mod::maximum, 1.0f},
                                                                 {Mod::start, 0.0f},
                                                                 {Mod::end, 1.0f},
                                                                 {Mod::mid, 0.5f},
                                                                 {Mod::scale, 0.5f},
                                                                 {Mod::offset, 0.5f}})
        ASSERT_TRUE (s.setValue (id, p, v)) << p;
}

// Unpacks the curve record, which is floats of four bytes packed end to end: 128 bytes give 32
// points. The loop condition ignores an incomplete float at the end, so the callers check the
// number of points themselves.
std::vector<float> pointsOf (SimDeviceState& s, int block)
{
    const auto record = s.curvePointsRecord (block, 0);
    std::vector<float> points;
    for (size_t i = 0; i + 4 <= record.size(); i += 4)
        points.push_back (SimWire::getFloat (record, i));
    return points;
}
} // namespace

TEST (SimModifierCurve, TheCurveIsTheMappingItsShapingValuesMake)
{
    SimDeviceState s;
    const int id = s.connectModifier (Mod::targetBlock, Mod::targetParameter);
    // Modifier blocks have the ids 3 to 18; an id outside that range means that no modifier was
    // connected.
    ASSERT_GE (id, 3);
    ASSERT_LE (id, 18);

    makeRamp (s, id);
    auto points = pointsOf (s, id);
    ASSERT_EQ (points.size(), 32u);
    // The 32 points include both ends of the range, so the step is 1/31: point 0 is 0 and point 31
    // is exactly 1.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (points[i], static_cast<float> (i) / 31.0f, 1.0e-5f) << i;

    // Flat below the start point and above the end point, between minimum and maximum.
    s.setValue (id, Mod::start, 0.25f);
    s.setValue (id, Mod::end, 0.75f);
    s.setValue (id, Mod::minimum, 0.2f);
    s.setValue (id, Mod::maximum, 0.6f);
    points = pointsOf (s, id);
    EXPECT_NEAR (points.front(), 0.2f, 1.0e-5f);
    // Point i stands for the input i / 31. Point 7 is at 0.226, just below the start of 0.25, and
    // point 24 at 0.774, just above the end of 0.75, so both must already be flat. Point 16, at
    // 0.516, lies on the slope between them.
    EXPECT_NEAR (points[7], 0.2f, 1.0e-5f);
    EXPECT_NEAR (points[24], 0.6f, 1.0e-5f);
    EXPECT_NEAR (points.back(), 0.6f, 1.0e-5f);
    EXPECT_GT (points[16], 0.2f);
    EXPECT_LT (points[16], 0.6f);
}

// The status acts as a fingerprint of the curve: it must stay the same while no point moves and
// change as soon as a shaping value does.
TEST (SimModifierCurve, ItsStatusChangesWithTheShapingValuesOnly)
{
    SimDeviceState s;
    const int id = s.connectModifier (Mod::targetBlock, Mod::targetParameter);
    makeRamp (s, id);
    const auto status = s.curveStatus (id, 0);
    EXPECT_NE (status, 0);

    // The input position and the source move no point.
    s.setValue (id, Mod::position, 0.9f);
    s.setValue (id, Mod::source, 7.0f);
    EXPECT_EQ (s.curveStatus (id, 0), status);

    for (const int p : {Mod::minimum, Mod::maximum, Mod::start, Mod::mid, Mod::end, Mod::scale, Mod::offset})
    {
        // The changes add up from one pass to the next, so the status is taken afresh before each
        // one.
        const auto before = s.curveStatus (id, 0);
        // The new value lies on the other side of 0.5 from the old one, so it is a real change: a
        // maximum of 1.0 becomes 0.1, and a scale of 0.5, which is not above 0.5, becomes 0.9.
        ASSERT_TRUE (s.setValue (id, p, s.getValue (id, p) > 0.5f ? 0.1f : 0.9f)) << p;
        EXPECT_NE (s.curveStatus (id, 0), before) << p;
    }
}

TEST (SimModifierCurve, SourcesSevenToElevenAreTheControllersBlocksOwn)
{
    const auto* definition = SimContent::findParameter (3, Mod::source);
    ASSERT_NE (definition, nullptr);
    const juce::StringArray expected{"LFO 1", "LFO 2", "ADSR 1", "Sequencer", "Envelope"};
    ASSERT_EQ (definition->valueStrings.size(), 12);
    EXPECT_EQ (definition->valueStrings[0], "None");
    // Index 0 of the expected names is source 7 and index 4 is source 11. That is the last of the
    // 12 strings, which the maximum of 11 below has to match.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (definition->valueStrings[7 + i], expected[i]) << 7 + i;
    EXPECT_EQ (definition->maximum, 11.0f);
}

TEST (SimModifierCurve, ANewModifierStartsFromItsDefinitionsDefaultsOnARamp)
{
    SimDeviceState s;
    // Captures the state by reference, so each call shows the value held at that moment, also
    // after the modifier has been connected again.
    const auto text = [&s] (int id, int p)
    { return SimContent::displayText (*SimContent::findParameter (id, p), s.getValue (id, p)); };

    const int id = s.connectModifier (Mod::targetBlock, Mod::targetParameter);
    ASSERT_GE (id, 3);
    for (int p = 0; p < SimContent::findBlock (id)->parameterCount; ++p)
        EXPECT_EQ (s.getValue (id, p), SimContent::findParameter (id, p)->defaultValue) << p;

    // The whole range from the start to the end point: no flat line.
    const auto points = pointsOf (s, id);
    ASSERT_EQ (points.size(), 32u);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (points[i], static_cast<float> (i) / 31.0f, 1.0e-5f) << i;
    EXPECT_EQ (text (id, Mod::minimum), "0.00");
    EXPECT_EQ (text (id, Mod::maximum), "100.00");
    EXPECT_EQ (text (id, Mod::autoEngage), "Off");
    EXPECT_EQ (text (id, Mod::pcReset), "Off");

    // A modifier block that served another parameter before starts afresh.
    s.setValue (id, Mod::maximum, 0.3f);
    // Both values are moved away from their defaults first; otherwise the texts checked at the end
    // would prove nothing about a fresh start.
    s.setValue (id, Mod::autoEngage, 2.0f);
    ASSERT_TRUE (s.disconnectModifier (id));
    // The target is a different parameter, yet the same id must come back. Only then do the checks
    // below look at the block that was just changed and released.
    ASSERT_EQ (s.connectModifier (Mod::targetBlock, Mod::targetParameter + 1), id);
    EXPECT_EQ (text (id, Mod::maximum), "100.00");
    EXPECT_EQ (text (id, Mod::autoEngage), "Off");
}
