// The Global block's remote assignments as the simulated device defines them, and the
// firmware version it reports when a test sets one.

#include "SimHost.h"

namespace
{
class SimGlobalParametersTest : public SimHostTest
{
};

// Framed by hand, without SimWire's help. The XOR of these bytes ends at 0x92, so the checksum is
// 0x12.
SimWire::Bytes versionRequest()
{
    SimWire::Bytes m{0xF0, 0x00, 0x5E, 0x21, 21, 0x08};
    std::uint8_t sum = 0;
    for (auto b : m)
        sum ^= b;
    m.push_back (sum & 0x7F);
    m.push_back (0xF7);
    return m;
}
} // namespace

// Needs no device or ports, as it reads the parameter definitions straight from SimContent.
TEST (SimGlobalParameters, RemoteAssignmentsAreListsOfTheirKind)
{
    // "None" takes index 0, so controller n sits at index n + 1: CC #7 is value 8, and the 129
    // entries end at value 128.
    juce::StringArray controllers{"None"};
    for (int cc = 0; cc <= 127; ++cc)
        controllers.add ("CC #" + juce::String (cc));
    // "Off" takes index 0, so here the value equals the channel number, 1 to 16.
    juce::StringArray channels{"Off"};
    for (int ch = 1; ch <= 16; ++ch)
        channels.add (juce::String (ch));

    struct Case
    {
        // Both ends are included; a single parameter is given as the same number twice.
        int first, last;
        juce::StringArray strings;
    };
    const Case cases[] = {
        {70, 76, controllers},   {93, 94, controllers},   {111, 122, controllers},   {131, 131, controllers},
        {152, 153, controllers}, {157, 157, controllers}, {159, 159, controllers},   {161, 161, controllers},
        {166, 166, controllers}, {156, 156, channels},    {110, 110, {"Off", "On"}}, {171, 171, {"Off", "On"}},
    };
    for (const auto& c : cases)
        for (int p = c.first; p <= c.last; ++p)
        {
            SCOPED_TRACE (p);
            const auto* definition = SimContent::findParameter (1, p);
            ASSERT_NE (definition, nullptr);
            EXPECT_FALSE (definition->isContinuous());
            EXPECT_EQ (definition->valueStrings, c.strings);
            EXPECT_EQ (definition->minimum, 0.0f);
            // The value is an index into the strings, so the maximum is one less than their count:
            // 128 for controllers, 16 for channels, 1 for Off and On.
            EXPECT_EQ (definition->maximum, (float)(c.strings.size() - 1));
            EXPECT_EQ (definition->flags & 4, 4); // has value strings
        }

    // The controller value of each mode: 0 to 127.
    for (int p = 167; p <= 170; ++p)
    {
        const auto* definition = SimContent::findParameter (1, p);
        ASSERT_NE (definition, nullptr);
        // Has to stop the test on failure, since the next lines index the list up to 127.
        ASSERT_EQ (definition->valueStrings.size(), 128);
        EXPECT_EQ (definition->valueStrings[0], "0");
        EXPECT_EQ (definition->valueStrings[127], "127");
    }

    // The external controls' initial values: percentages.
    for (int p = 123; p <= 126; ++p)
    {
        const auto* definition = SimContent::findParameter (1, p);
        ASSERT_NE (definition, nullptr);
        EXPECT_TRUE (definition->isContinuous());
        EXPECT_EQ (definition->minimum, 0.0f);
        EXPECT_EQ (definition->maximum, 100.0f);
    }

    // Other blocks keep their generated definitions: an amp's parameter 70 is no controller list.
    ASSERT_NE (SimContent::findParameter (58, 70), nullptr);
    // Parameter 70 is a controller list in block 1 only. The lookup must go by block and parameter
    // together, or an amp would pick up the Global definition.
    EXPECT_NE (SimContent::findParameter (58, 70)->valueStrings, controllers);
}

TEST_F (SimGlobalParametersTest, TheVersionReplyReportsTheFirmwareATestSets)
{
    struct Case
    {
        int major, minor;
        const char* text;
    };
    // The text pads the minor number to two digits, so 2 and 1 read "2.01", while the number bytes
    // hold plain 2 and 1.
    const Case cases[] = {{2, 0, "ZQ3 Simulator 2.00"}, {2, 1, "ZQ3 Simulator 2.01"}, {66, 1, "ZQ3 Simulator 66.01"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Changes the state from the device's side, without a request. One device runs through all
        // the cases, so each sets both numbers and leaves nothing from the case before.
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                s.firmwareMajor = c.major;
                s.firmwareMinor = c.minor;
            });
        const auto replies = exchange (versionRequest());
        ASSERT_EQ (replies.size(), 1u);
        EXPECT_EQ (replies[0][6], c.major);
        EXPECT_EQ (replies[0][7], c.minor);
        EXPECT_EQ (SimWire::getText (replies[0], 13, 32), c.text);
    }
}
