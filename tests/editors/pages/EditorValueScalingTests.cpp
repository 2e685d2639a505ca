// The arithmetic of the editor's edit and reply paths: typed values, note names, the
// analyzer's point count and levels.

#include "editors/pages/EditorValueScaling.h"
#include "model/definitions/ParameterDefinition.h"

#include <gtest/gtest.h>

#include <limits>

// Checks the number conversions of EditorValueScaling by calling the functions directly and
// comparing their results, mostly over tables of inputs. No editor, device or message loop takes
// part. The ordinary inputs stand beside the edges: a null definition, an empty note name, a NaN
// level and a negative point count.
TEST (EditorValueScaling, TypedValuesFollowTheDefinition)
{
    ParameterDefinition zeroToTen;
    zeroToTen.typeWord = 0x50;
    ParameterDefinition divided;
    divided.typeWord = 0x10;
    divided.displayScale = 100.0f;
    ParameterDefinition noDivisor;
    noDivisor.typeWord = 0xA0;

    struct Case
    {
        const ParameterDefinition* definition;
        float typed;
        int action;
        float value;
    };

    // A typed 7.5 on the zero-to-ten definition becomes 0.75 with action 2, while 12 is held to 1
    // and -3 to 0. A displayScale of 100 turns 250 into 2.5 with action 1. Without a divisor or a
    // definition the number passes unchanged, even when negative.
    for (const auto& c :
         {Case{&zeroToTen, 7.5f, 2, 0.75f}, Case{&zeroToTen, 12.0f, 2, 1.0f}, Case{&zeroToTen, -3.0f, 2, 0.0f},
          Case{&divided, 250.0f, 1, 2.5f}, Case{&noDivisor, 7.0f, 1, 7.0f}, Case{nullptr, -4.5f, 1, -4.5f}})
    {
        SCOPED_TRACE (c.typed);
        const auto m = EditorValueScaling::typedValueMessage (58, 12, c.typed, c.definition);
        EXPECT_EQ (m.effectId, 58);
        EXPECT_EQ (m.parameterId, 12);
        EXPECT_EQ (m.action, c.action);
        EXPECT_FLOAT_EQ (m.value, c.value);
    }
}

TEST (EditorValueScaling, NoteNamesGiveTheirPositionAndAnythingElseMinusOne)
{
    EXPECT_EQ (EditorValueScaling::noteIndex ("C"), 0);
    EXPECT_EQ (EditorValueScaling::noteIndex ("F#"), 6);
    EXPECT_EQ (EditorValueScaling::noteIndex ("B"), 11);
    // The pitch of F#, but the flat spelling is not matched.
    EXPECT_EQ (EditorValueScaling::noteIndex ("Gb"), -1);
    EXPECT_EQ (EditorValueScaling::noteIndex ("c"), -1);
    EXPECT_EQ (EditorValueScaling::noteIndex (""), -1);
}

TEST (EditorValueScaling, AnalyzerLevelsMapMinus110To10DbOntoZeroToOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float point, level;
    };

    // The level is (10 * log10 (point) + 110) / 120, held to 0..1: 0.1 is -10 dB and gives 100 /
    // 120, and 100 is 20 dB and gives 1. Infinity gives 0, not the upper limit.
    for (const auto& c :
         {Case{1.0f, 110.0f / 120.0f}, Case{1.0e-12f, 0.0f}, Case{100.0f, 1.0f}, Case{1.0e6f, 1.0f}, Case{0.0f, 0.0f},
          Case{-1.0f, 0.0f}, Case{nan, 0.0f}, Case{inf, 0.0f}, Case{0.1f, 100.0f / 120.0f}})
    {
        SCOPED_TRACE (c.point);
        EXPECT_NEAR (EditorValueScaling::analyzerLevel (c.point), c.level, 1.0e-6f);
    }
}

TEST (EditorValueScaling, AnalyzerPointCountNeverPassesWhatArrived)
{
    struct Case
    {
        int setting, arrived, count;
    };

    // 32 << 31 does not fit an int: reckoned in 64 bits, then held to what arrived.
    for (const auto& c : {Case{0, 32, 32}, Case{0, 20, 20}, Case{1, 32, 32}, Case{31, 32, 32}, Case{63, 32, 32},
                          Case{-1, 32, 32}, Case{5, 0, 0}, Case{0, -3, 0}})
    {
        SCOPED_TRACE (c.setting);
        // Setting 1 asks for 64 points, but 32 arrived, so 32 is the count. A negative number of
        // arrivals counts as 0.
        EXPECT_EQ (EditorValueScaling::analyzerPointCount (c.setting, c.arrived), c.count);
    }
}
