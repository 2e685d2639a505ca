// What the simulated ZQ3 answers to the mix and routing panel: meter levels of slots and of
// Output 1, channel changes, and the Patch Control routing parameters.

#include "SimHost.h"

namespace
{
constexpr int metersParameter = 2025, get = 13, set = 1;

// Opens the ports before each test. ASSERT_TRUE in SetUp skips the test body when that fails, so
// no test reads meters over a closed link.
class SimMeterTest : public SimHostTest
{
protected:
    void SetUp() override { ASSERT_TRUE (openPorts()); }

    // The request names the meters parameter twice, as the command's parameter and again as its
    // payload. A good reply is 16 bytes, four floats at bytes 0, 4, 8 and 12. With a shorter reply
    // the levels stay 0 and the test goes on, because EXPECT only records the failure.
    std::array<float, 4> meters (int block)
    {
        const auto r = command (block, metersParameter, get, withInt32 ({metersParameter}));
        EXPECT_EQ (r.status, 0) << block;
        EXPECT_EQ (r.data.size(), 16u) << block;
        std::array<float, 4> levels{};
        for (size_t i = 0; i < 4 && r.data.size() >= 16; ++i)
            levels[i] = SimWire::getFloat (r.data, static_cast<int> (4 * i));
        return levels;
    }
};
} // namespace

TEST_F (SimMeterTest, MetersOfASlotBlockAndOfOutput1MoveWithinFullScale)
{
    for (int block : {58, 66, 42})
    {
        const auto first = meters (block);
        const auto second = meters (block);
        // Two reads in a row must differ, so a constant answer fails even when it is in range.
        EXPECT_NE (first, second) << block;
        for (auto level : first)
        {
            EXPECT_GE (level, 0.0f) << block;
            EXPECT_LE (level, 1.0f) << block;
        }
        EXPECT_GE (first[0], first[2]) << "the output below the input";
    }
}

TEST_F (SimMeterTest, LevelsATestSetComeBackUnchanged)
{
    // 1.7 lies above full scale on purpose: levels set by a test must come back unclamped, and the
    // second read shows that they no longer move.
    device->inspect ([] (SimDeviceState& s) { s.meterLevels[66] = {0.95f, 0.5f, 1.7f, 0.0f}; });
    EXPECT_EQ (meters (66), (std::array<float, 4>{0.95f, 0.5f, 1.7f, 0.0f}));
    EXPECT_EQ (meters (66), (std::array<float, 4>{0.95f, 0.5f, 1.7f, 0.0f}));
}

TEST_F (SimMeterTest, AnEmptySlotsRequestForBlockZeroIsRefused)
{
    const auto r = command (0, metersParameter, get, withInt32 ({metersParameter}));
    EXPECT_NE (r.status, 0);
    EXPECT_TRUE (r.data.empty());
}

TEST_F (SimMeterTest, ChannelChangesAndRoutingParametersAreAnswered)
{
    const auto channel = command (118, 2002, set, withFloat (2.0f));
    ASSERT_EQ (channel.status, 0);
    // The channel goes out as the float 2.0 and is held as the integer 2.
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getChannel (118); }), 2);

    for (int parameter : {20, 21, 22, 63})
    {
        const auto r = command (206, parameter, set, withFloat (1.0f));
        ASSERT_EQ (r.status, 0) << parameter;
        const auto back = command (206, parameter, get);
        ASSERT_EQ (back.status, 0) << parameter;
        EXPECT_FLOAT_EQ (SimWire::getFloat (back.data, 4), 1.0f) << parameter;
    }
}
