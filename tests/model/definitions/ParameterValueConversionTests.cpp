// Turning device values into integers, typed entries into device values, the display scale,
// and which value string belongs to which integer value.

#include "model/definitions/ParameterValueConversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// The value type sits above the low four bits of typeWord, which hold the subtype: type 10 gives
// 0xA0, and with subtype 3 the word is 0xA3.
std::unique_ptr<ParameterDefinition> makeDefinition (int valueType, float minimum, float maximum, float scale = 1.0f)
{
    auto d = std::make_unique<ParameterDefinition>();
    d->typeWord = static_cast<juce::uint32> (valueType << 4) | 0x3; // a subtype must not matter
    d->minimum = minimum;
    d->maximum = maximum;
    d->displayScale = scale;
    return d;
}

struct IntCase
{
    int valueType; // -1: no definition
    // For types 1 and 2, x is a position from 0 to 1 within the range; for types 10 to 12 it is
    // the value itself.
    float minimum, maximum, x;
    juce::int32 expected;
};

class IntValueFromDevice : public ::testing::TestWithParam<IntCase>
{
};

TEST_P (IntValueFromDevice, ByValueType)
{
    const auto& c = GetParam();
    // Type -1 becomes a null pointer, which the conversion must accept and answer with 0.
    const auto definition = c.valueType >= 0 ? makeDefinition (c.valueType, c.minimum, c.maximum) : nullptr;
    EXPECT_EQ (ParameterValueConversion::intValueFromDeviceValue (definition.get(), c.x), c.expected)
        << "type " << c.valueType << " range " << c.minimum << ".." << c.maximum << " x " << c.x;
}

// Types 1 and 2 compute minimum + x * (maximum - minimum) and round: 0 + 0.25 * 10 = 2.5 gives 3,
// and -10 + 0.25 * 10 = -7.5 gives -8. Types 10 to 12 do not hold x to the range: 5e20 with a
// maximum of 10 ends at the int limit, not at 10. A finite value that is too large is held at that
// limit, whereas NaN and the infinities give 0.
INSTANTIATE_TEST_SUITE_P (Conversion, IntValueFromDevice,
                          ::testing::Values (
                              // continuous: from minimum to maximum, halves away from zero
                              IntCase{1, 0, 10, 0.0f, 0}, IntCase{1, 0, 10, 1.0f, 10}, IntCase{1, 0, 10, 0.25f, 3},
                              IntCase{1, 0, 10, 0.24f, 2}, IntCase{2, -10, 0, 0.25f, -8}, IntCase{2, -10, 0, 0.26f, -7},
                              IntCase{2, -10, 10, 0.5f, 0}, IntCase{1, 2, 5, 0.5f, 4},
                              // held at the ends of the int range
                              IntCase{1, 0, 1e30f, 1.0f, intMax}, IntCase{1, -1e30f, 0, 0.0f, intMin},
                              // on a 0 to 10 scale: no integer value
                              IntCase{5, 0, 1, 0.7f, 0},
                              // stepped: truncated toward zero
                              IntCase{10, 0, 10, 3.9f, 3}, IntCase{11, -5, 5, -2.7f, -2}, IntCase{12, 0, 10, 0.99f, 0},
                              IntCase{12, 0, 10, 5e20f, intMax},
                              // switch
                              IntCase{13, 0, 1, 0.5f, 1}, IntCase{13, 0, 1, 0.49f, 0}, IntCase{13, 0, 1, 1.0f, 1},
                              // other types and no definition
                              IntCase{0, 0, 10, 0.5f, 0}, IntCase{3, 0, 10, 0.5f, 0}, IntCase{14, 0, 10, 4.0f, 0},
                              IntCase{-1, 0, 10, 4.0f, 0},
                              // values the device should never send
                              IntCase{1, 0, 10, nan, 0}, IntCase{10, 0, 10, inf, 0}, IntCase{13, 0, 1, -inf, 0}));

struct TypedCase
{
    int valueType; // -1: no definition
    float scale;
    double typed;
    bool accepted;
    float value;
    // True when the value is a position from 0 to 1 instead of a device value; of the types tested
    // here, only type 5 sets it.
    bool normalised;
};

class TypedEntries : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P (TypedEntries, ByValueType)
{
    const auto& c = GetParam();
    // The range 0 to 100 does not limit an entry: -3 at scale 0.5 is accepted as -6.
    const auto definition = c.valueType >= 0 ? makeDefinition (c.valueType, 0, 100, c.scale) : nullptr;

    // The flag starts as true, so rows that expect false prove that it is written and not just
    // left at its default.
    ParameterValueConversion::DeviceEntry entry{-123.0f, true};
    ASSERT_EQ (ParameterValueConversion::deviceEntryFromTyped (definition.get(), c.typed, entry), c.accepted)
        << c.typed;
    if (c.accepted)
    {
        // Compared with a small tolerance, because the quotient is rounded to float: 7 / 10 has no
        // exact binary form.
        EXPECT_FLOAT_EQ (entry.value, c.value) << c.typed;
        EXPECT_EQ (entry.normalised, c.normalised) << c.typed;
    }
    else
    {
        EXPECT_EQ (entry.value, -123.0f) << "a refused entry leaves the output alone";
    }
}

// Type 5 ignores the scale, divides by 10 and holds the result between 0 and 1: 7 gives 0.7 and 12
// gives 1, but infinity is refused, not held. The size check applies after scaling: 1e30 would fit
// a float, but 1e30 / 1e-30 = 1e60 does not. Without a definition, 1e300 is too large as it
// stands.
INSTANTIATE_TEST_SUITE_P (Conversion, TypedEntries,
                          ::testing::Values (
                              // divided by the display scale
                              TypedCase{1, 100.0f, 50.0, true, 0.5f, false},
                              TypedCase{2, 0.5f, -3.0, true, -6.0f, false},
                              TypedCase{10, 10.0f, 35.0, true, 3.5f, false},
                              TypedCase{13, 1.0f, 1.0, true, 1.0f, false}, TypedCase{0, 4.0f, 2.0, true, 0.5f, false},
                              // a scale of 0 leaves the entry as it is
                              TypedCase{1, 0.0f, 42.0, true, 42.0f, false},
                              // type 5: a 0 to 10 entry sent as a position
                              TypedCase{5, 100.0f, 7.0, true, 0.7f, true}, TypedCase{5, 100.0f, 12.0, true, 1.0f, true},
                              TypedCase{5, 100.0f, -3.0, true, 0.0f, true},
                              // no definition: sent unchanged
                              TypedCase{-1, 0.0f, 7.25, true, 7.25f, false},
                              // refused
                              TypedCase{1, 1.0f, std::numeric_limits<double>::quiet_NaN(), false, 0, false},
                              TypedCase{5, 1.0f, std::numeric_limits<double>::infinity(), false, 0, false},
                              TypedCase{1, 1e-30f, 1e30, false, 0, false},
                              TypedCase{-1, 0.0f, 1e300, false, 0, false}));

TEST (DisplayScale, RangeAndValuesAreDeviceValuesTimesTheScale)
{
    const auto d = makeDefinition (1, -1.0f, 2.5f, 10.0f);
    // Both ends are multiplied by 10: -1 gives -10 and 2.5 gives 25. These products are exact, so
    // a plain comparison is enough.
    EXPECT_EQ (ParameterValueConversion::displayedRange (d.get()), std::make_pair (-10.0, 25.0));
    EXPECT_DOUBLE_EQ (ParameterValueConversion::displayedValue (*d, 0.3), 3.0);
    // Without a definition the range is 0 to 0. displayedValue takes a reference and so needs a
    // definition.
    EXPECT_EQ (ParameterValueConversion::displayedRange (nullptr), std::make_pair (0.0, 0.0));

    // Typing a displayed value gives back the device value.
    ParameterValueConversion::DeviceEntry entry;
    // 1.75 is shown as 17.5, and typing 17.5 divides by the same scale again. The two functions
    // must stay inverses, or confirming an unchanged entry would alter the parameter.
    ASSERT_TRUE (ParameterValueConversion::deviceEntryFromTyped (
        d.get(), ParameterValueConversion::displayedValue (*d, 1.75), entry));
    EXPECT_FLOAT_EQ (entry.value, 1.75f);
}

// The value strings were read for the integers from the truncated minimum up, so the first
// string belongs to that minimum, not to 0.
TEST (ValueText, TheFirstStringBelongsToTheTruncatedMinimum)
{
    struct Case
    {
        float minimum, maximum;
        int value;
        const char* text; // nullptr: no text
    };
    // The index is the value minus the truncated minimum: -2.5 becomes -2, so value -2 gets "A",
    // and 0.9 becomes 0, so value 0 gets "A". The last two rows pair a minimum far outside the int
    // range with the opposite int limit, where subtracting in int would overflow; they must simply
    // find no text.
    const Case cases[] = {
        {0.0f, 4.0f, 0, "A"},
        {0.0f, 4.0f, 4, "E"},
        {0.0f, 4.0f, 5, nullptr},
        {0.0f, 4.0f, -1, nullptr},
        {-2.0f, 2.0f, -2, "A"},
        {-2.0f, 2.0f, 0, "C"},
        {-2.0f, 2.0f, 2, "E"},
        {-2.0f, 2.0f, 3, nullptr},
        {-2.0f, 2.0f, -3, nullptr},
        {-2.5f, 2.0f, -2, "A"},
        {0.9f, 3.2f, 0, "A"},
        {1.0f, 5.0f, 1, "A"},
        {1.0f, 5.0f, 5, "E"},
        {1.0f, 5.0f, 0, nullptr},
        {-1e30f, 0.0f, intMax, nullptr},
        {1e30f, 2e30f, intMin, nullptr},
    };

    for (const auto& c : cases)
    {
        const auto d = makeDefinition (10, c.minimum, c.maximum);
        for (const auto* s : {"A", "B", "C", "D", "E"})
            d->addValueString (s);

        // The preset text shows that a failed lookup leaves the output as it was.
        juce::String text ("unchanged");
        EXPECT_EQ (d->getValueText (c.value, text), c.text != nullptr) << c.minimum << " " << c.value;
        EXPECT_EQ (text, c.text != nullptr ? c.text : "unchanged") << c.minimum << " " << c.value;
    }
}

TEST (ValueText, StringRangeIsTheTruncatedBoundsAndRefusesWhatCannotBeHeld)
{
    struct Case
    {
        float minimum, maximum;
        bool valid;
        int first, last;
    };
    // Equal bounds are valid and hold one string; a minimum above the maximum is refused. The
    // range 0 to 65535 is the largest accepted here, and 65536 is already too much. A NaN minimum
    // counts as 0, but an infinite maximum is refused.
    const Case cases[] = {
        {0.9f, 3.2f, true, 0, 3},     {-2.5f, 1.0f, true, -2, 1},       {4.0f, 4.0f, true, 4, 4},
        {5.0f, 4.0f, false, 0, 0},    {0.0f, 65535.0f, true, 0, 65535}, {0.0f, 65536.0f, false, 0, 0},
        {-1e30f, 1e30f, false, 0, 0}, {nan, 3.0f, true, 0, 3},          {0.0f, inf, false, 0, 0},
    };

    for (const auto& c : cases)
    {
        const auto d = makeDefinition (10, c.minimum, c.maximum);
        // 77 is not a bound in any row, so finding it afterwards proves that a refused range wrote
        // neither output.
        int first = 77, last = 77;
        ASSERT_EQ (d->getValueStringRange (first, last), c.valid) << c.minimum << ".." << c.maximum;
        if (c.valid)
            EXPECT_EQ (std::make_pair (first, last), std::make_pair (c.first, c.last));
        else
            EXPECT_EQ (std::make_pair (first, last), std::make_pair (77, 77));
    }
}
} // namespace
