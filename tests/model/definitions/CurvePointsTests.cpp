// Reading a device curve's point array: 32 little-endian floats, as many as arrived.

#include "model/definitions/CurvePoints.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Turns the floats into the bytes a device would send. The bit pattern is copied with memcpy and
// shifted out low byte first, so the result is little-endian on a host of either byte order:
// -0.5f, bits 0xBF000000, gives 00 00 00 BF.
std::vector<juce::uint8> bytesOf (std::initializer_list<float> points)
{
    std::vector<juce::uint8> bytes;

    for (float f : points)
    {
        juce::uint32 bits = 0;
        std::memcpy (&bits, &f, 4);

        for (int i = 0; i < 4; ++i)
            bytes.push_back (static_cast<juce::uint8> (bits >> (8 * i)));
    }

    return bytes;
}
} // namespace

TEST (CurvePoints, ReadsLittleEndianFloatsInOrder)
{
    const auto bytes = bytesOf ({1.0f, -0.5f, 123.25f});
    // 1.0f is 00 00 80 3F on the wire.
    EXPECT_EQ (bytes[3], 0x3F);
    EXPECT_EQ (bytes[2], 0x80);

    const auto curve = CurvePoints::read (bytes.data(), static_cast<int> (bytes.size()));
    ASSERT_EQ (curve.count, 3);
    EXPECT_FLOAT_EQ (curve.points[0], 1.0f);
    EXPECT_FLOAT_EQ (curve.points[1], -0.5f);
    EXPECT_FLOAT_EQ (curve.points[2], 123.25f);
    // Only three points arrived, and a slot past count must still hold zero.
    EXPECT_FLOAT_EQ (curve.points[3], 0.0f);
}

TEST (CurvePoints, NonFiniteValuesReadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto bytes = bytesOf ({nan, inf, -inf, 2.0f});
    const auto curve = CurvePoints::read (bytes.data(), static_cast<int> (bytes.size()));
    // A non-finite value is zeroed in its place, not dropped, so it still counts and 2.0f stays at
    // index 3.
    ASSERT_EQ (curve.count, 4);
    EXPECT_EQ (curve.points[0], 0.0f);
    EXPECT_EQ (curve.points[1], 0.0f);
    EXPECT_EQ (curve.points[2], 0.0f);
    EXPECT_FLOAT_EQ (curve.points[3], 2.0f);
}

TEST (CurvePoints, CountsOnlyWholePointsAndNeverMoreThan32)
{
    std::vector<juce::uint8> big (200, 0);
    big[128] = 0x7F; // past the 32nd point: never read

    struct Case
    {
        int size;
        int expected;
    };

    // Four bytes make a point and a remainder is ignored: 7 bytes give 1 point, 127 give 31. A
    // negative size gives none, and 200 bytes, enough for 50, stop at 32.
    for (const auto& c :
         {Case{0, 0}, Case{-4, 0}, Case{3, 0}, Case{4, 1}, Case{7, 1}, Case{127, 31}, Case{128, 32}, Case{200, 32}})
    {
        SCOPED_TRACE (c.size);
        EXPECT_EQ (CurvePoints::read (big.data(), c.size).count, c.expected);
    }

    EXPECT_EQ (CurvePoints::read (nullptr, 128).count, 0);
}
