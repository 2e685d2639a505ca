// Function-1 device commands against the simulated ZQ3.

#include "SimHost.h"

#include <cmath>
#include <cstring>

namespace
{
// Sends numbered commands to a simulated device and checks the status and the raw bytes of each
// reply. A command names a block, a parameter and an action, with an optional payload, and the
// tests decode the answer with SimWire at fixed byte offsets. The two fixture helpers wrap action
// 13, the plain query, so that a test can compare device state before and after a change. Changes
// last from one command to the next within a test, so many expectations depend on the commands
// sent before them.
class SimCommandTest : public SimHostTest
{
protected:
    // Block 58 (Amp 1): parameter 12 is a 0..10 knob, 10 the amp model (stepped, with
    // value strings), 3 the bypass switch.
    static constexpr int amp = 58, knob = 12, model = 10, bypass = 3;

    // Returns the float at offset 4 of a value record. For a knob this is the normalised value, so
    // 5.0 on a 0..10 knob reads 0.5; for a stepped parameter it is the step itself, such as 3.0.
    // The checks are non-fatal, so decoding still runs after a mismatch.
    float reportedValue (int block, int parameter)
    {
        const auto r = command (block, parameter, 13);
        EXPECT_EQ (r.status, 0);
        EXPECT_EQ (r.data.size(), 40u);
        return SimWire::getFloat (r.data, 4);
    }

    // The tests compare counters for equality or inequality alone, so neither the size nor the
    // direction of a step matters.
    juce::uint32 counter (int block)
    {
        const auto r = command (block, 2022, 13);
        EXPECT_EQ (r.status, 0);
        return (juce::uint32)SimWire::getInt32 (r.data, 4);
    }
};
} // namespace

TEST_F (SimCommandTest, ValueQueryAnswersWithAValueRecord)
{
    const auto r = command (amp, knob, 13);
    ASSERT_EQ (r.status, 0);
    ASSERT_EQ (r.data.size(), 40u);
    // The first two bytes carry the parameter number, low byte first. The record then gives the
    // same value twice: 0.5 normalised, and "5.00" as text in the knob's 0..10 units.
    EXPECT_EQ (r.data[0] | (r.data[1] << 8), knob);
    EXPECT_FLOAT_EQ (SimWire::getFloat (r.data, 4), 0.5f);
    EXPECT_EQ (SimWire::getText (r.data, 8, 32), "5.00");

    const auto m = command (amp, model, 13);
    EXPECT_EQ (SimWire::getText (m.data, 8, 32), "Amp Model 1");
}

TEST_F (SimCommandTest, ValueActionsChangeTheValueAndAnswerWithTheNewOne)
{
    struct Case
    {
        const char* what;
        int parameter, action;
        SimWire::Bytes data;
        float expected;
    };
    // The order matters, because each relative action starts from what the case before it left.
    // Set to 0.2, the knob goes to 0.21 with a fine step of 0.01, to 0.31 with a coarse step of
    // 0.1, then back through 0.30 to 0.20. Device units are scaled for the knob (7.5 / 10 = 0.75),
    // while the model keeps its step number, and a normalised 1.0 lands on its top step, 7.
    const Case cases[] = {
        {"set in device units", knob, 1, withFloat (7.5f), 0.75f},
        {"set beyond the range clamps", knob, 1, withFloat (25.0f), 1.0f},
        {"set normalised", knob, 2, withFloat (0.2f), 0.2f},
        {"increment", knob, 3, {}, 0.21f},
        {"coarse increment", knob, 4, {}, 0.31f},
        {"decrement", knob, 5, {}, 0.30f},
        {"coarse decrement", knob, 6, {}, 0.20f},
        {"toggle a knob", knob, 7, {}, 1.0f},
        {"default", knob, 8, {}, 0.5f},
        {"set a stepped value", model, 1, withFloat (3.0f), 3.0f},
        {"stepped increment", model, 3, {}, 4.0f},
        {"normalised stepped", model, 2, withFloat (1.0f), 7.0f},
        {"stepped increment stops at the top", model, 3, {}, 7.0f},
        {"toggle a switch on", bypass, 7, {}, 1.0f},
        {"toggle it off", bypass, 7, {}, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto r = command (amp, c.parameter, c.action, c.data);
        ASSERT_EQ (r.status, 0);
        ASSERT_EQ (r.data.size(), 40u);
        // The tolerance absorbs float rounding, which builds up over the chained increments.
        EXPECT_NEAR (SimWire::getFloat (r.data, 4), c.expected, 1e-5);
        // A separate query shows that the device stored the value and did not merely echo it in
        // the reply.
        EXPECT_NEAR (reportedValue (amp, c.parameter), c.expected, 1e-5);
    }
}

TEST_F (SimCommandTest, RequestsForThingsTheDeviceLacksGetAnErrorStatus)
{
    struct Case
    {
        int block, parameter, action;
        SimWire::Bytes data;
    };
    // Indexes count from 0, so channel 7.0 is the eighth and preset 104 the 105th. The model's
    // strings run from 0 to 7, which puts 99 past the end.
    const Case cases[] = {
        {59, knob, 13, {}},                       // the second amp is not offered
        {amp, 999, 13, {}},                       // no such parameter
        {amp, knob, 1, {}},                       // a set without a value
        {amp, knob, 1, withInt32 ({0x7FC00000})}, // not a number
        {amp, 2012, 13, withInt32 ({500})},       // definition of a missing parameter
        {amp, 2027, 13, withInt32 ({knob, 0})},   // a knob has no value strings
        {amp, 2027, 13, withInt32 ({model, 99})},
        {amp, 2002, 1, withFloat (7.0f)}, // channel 8 of 4
        {206, 11, 18, withInt32 ({104})}, // preset 105 of 104
        {amp, 0, 62, {}},                 // an action it does not know
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.block) + "/" + juce::String (c.parameter) + " action " + juce::String (c.action));
        const auto r = command (c.block, c.parameter, c.action, c.data);
        EXPECT_NE (r.status, 0);
        // A refusal carries no payload, so a caller must check the status before decoding
        // anything.
        EXPECT_TRUE (r.data.empty());
    }
}

TEST_F (SimCommandTest, DefinitionRecordDescribesTheParameter)
{
    struct Case
    {
        int parameter, type;
        float minimum, maximum;
        bool strings;
    };
    // The bypass switch counts as having value strings even though its range is just 0..1; the
    // knob is the case without them.
    for (const auto& c :
         {Case{knob, 1, 0.0f, 10.0f, false}, Case{model, 10, 0.0f, 7.0f, true}, Case{bypass, 13, 0.0f, 1.0f, true}})
    {
        const auto r = command (amp, 2012, 13, withInt32 ({c.parameter}));
        ASSERT_EQ (r.status, 0);
        ASSERT_EQ (r.data.size(), 40u);
        EXPECT_EQ (r.data[4] | (r.data[5] << 8), c.type);
        EXPECT_FLOAT_EQ (SimWire::getFloat (r.data, 12), c.minimum);
        EXPECT_FLOAT_EQ (SimWire::getFloat (r.data, 16), c.maximum);
        // Two fields tell whether value strings exist, the word at offset 32 and bit 2 of byte 36,
        // and they have to agree.
        EXPECT_EQ (SimWire::getInt32 (r.data, 32) != 0, c.strings);
        EXPECT_EQ ((r.data[36] & 4) != 0, c.strings);
    }

    // Every value string of the model parameter, by index.
    for (int s = 0; s <= 7; ++s)
    {
        const auto r = command (amp, 2027, 13, withInt32 ({model, s}));
        ASSERT_EQ (r.status, 0);
        ASSERT_EQ (r.data.size(), 40u);
        // Comparing the low byte is enough here, since the model's number is 10.
        EXPECT_EQ (r.data[0], model);
        // The index counts from 0 and the text from 1, so s = 7 must give "Amp Model 8".
        EXPECT_EQ (SimWire::getText (r.data, 8, 32), "Amp Model " + juce::String (s + 1));
    }
}

TEST_F (SimCommandTest, BlockStateAndChannelQueries)
{
    const auto state = command (amp, 2013, 13);
    ASSERT_EQ (state.data.size(), 54u);
    EXPECT_EQ (state.data[0], amp);
    EXPECT_EQ (state.data[2] | (state.data[3] << 8), 152);
    EXPECT_EQ (SimWire::getText (state.data, 4, 32), "Amp 1");
    EXPECT_EQ (state.data[52], 4);

    const auto set = command (amp, 2002, 1, withFloat (2.0f));
    ASSERT_EQ (set.status, 0);
    EXPECT_EQ (SimWire::getInt32 (set.data, 4), 2); // the channel travels as an integer
    EXPECT_EQ (SimWire::getInt32 (command (amp, 2002, 13).data, 4), 2);
    // Byte 50 of the block state is the current channel, counted from 0, so 2 is the third
    // channel.
    EXPECT_EQ (command (amp, 2013, 13).data[50], 2);
    // Curve status and points follow the block's values on its current channel.
    const auto status = SimWire::getInt32 (command (amp, 2019, 13).data, 4);
    EXPECT_NE (status, 0);
    // With no change in between, a repeated query must give the same status.
    EXPECT_EQ (status, SimWire::getInt32 (command (amp, 2019, 13).data, 4));
    const auto points = command (amp, 2015, 13);
    ASSERT_EQ (points.data.size(), 128u);
    float first = 0;
    std::memcpy (&first, points.data.data(), 4);
    // The expected value is read straight from the device state, so this compares the first curve
    // point with parameter 32 without going through another command.
    EXPECT_FLOAT_EQ (first, device->inspect ([] (SimDeviceState& s) { return s.getValue (amp, 32); }));

    const auto list = command (amp, 2028, 13);
    ASSERT_EQ (list.data.size(), 128u);
    // Channel names are 32 bytes each, so the fourth starts at 3 * 32 = 96.
    EXPECT_EQ (SimWire::getText (list.data, 96, 32), "D");

    EXPECT_EQ (command (amp, 2025, 13, withInt32 ({2025})).data.size(), 16u);
}

TEST_F (SimCommandTest, ChangeCounterMovesOnEveryChangeAndOnlyThen)
{
    const auto start = counter (amp);
    EXPECT_NE (start, 0u);
    reportedValue (amp, knob);
    command (amp, 2013, 13);
    // Neither a value query nor a block state query may move the counter.
    EXPECT_EQ (counter (amp), start);

    command (amp, knob, 3);
    const auto afterSet = counter (amp);
    EXPECT_NE (afterSet, start);

    command (amp, 2002, 1, withFloat (1.0f));
    const auto afterChannel = counter (amp);
    EXPECT_NE (afterChannel, afterSet);

    // This edit is made on the device itself and not by a command, and it must move the counter
    // too.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 20, 0.1f); });
    const auto afterPanel = counter (amp);
    EXPECT_NE (afterPanel, afterChannel);

    // Block 66 gets its own baseline just before the preset change, to show that the change
    // reaches blocks other than the amp.
    const auto reverb = counter (66);
    command (206, 10, 1, withFloat (3.0f)); // a new preset changes every block
    EXPECT_NE (counter (amp), afterPanel);
    EXPECT_NE (counter (66), reverb);
}

TEST_F (SimCommandTest, PresetStateFollowsPresetSceneNamesAndEdits)
{
    // Offsets used below: preset number at 0, edited flag at 4, scene at 8, preset name at 16,
    // scene names from 48 in steps of 32, and slot words from 176 in steps of 4. The second
    // scene's name is therefore at 48 + 32 = 80.
    const auto readState = [this]
    {
        const auto r = command (206, 0, 31);
        EXPECT_EQ (r.status, 0);
        EXPECT_EQ (r.data.size(), 192u);
        return r.data;
    };

    auto s = readState();
    EXPECT_EQ (SimWire::getInt32 (s, 0), 0);
    EXPECT_EQ (SimWire::getInt32 (s, 4), 0);
    EXPECT_EQ (SimWire::getText (s, 16, 32), "Preset A1");
    EXPECT_EQ (SimWire::getText (s, 48 + 32, 32), "Scene 2");
    EXPECT_EQ (SimWire::getInt32 (s, 176), 58);
    EXPECT_EQ (SimWire::getInt32 (s, 180), 62);

    ASSERT_EQ (command (206, 10, 1, withFloat (6.0f)).status, 0);
    ASSERT_EQ (command (206, 13, 1, withInt32 ({2})).status, 0);
    // The payload is a 32-bit index followed by a 32-byte name. Here the index is 0 and the
    // current scene is 2, yet the name that changes is the one at scene index 1, so neither of
    // those picks it.
    SimWire::Bytes rename = withInt32 ({0});
    SimWire::putText (rename, "Lead", 32);
    ASSERT_EQ (command (206, 56, 12, rename).status, 0);

    s = readState();
    EXPECT_EQ (SimWire::getInt32 (s, 0), 6);
    EXPECT_EQ (SimWire::getInt32 (s, 8), 2);
    EXPECT_NE (SimWire::getInt32 (s, 4), 0); // edited
    EXPECT_EQ (SimWire::getText (s, 48 + 32, 32), "Lead");
    // Action 14 puts its integer at offset 0, unlike action 13, whose value sits at offset 4.
    EXPECT_EQ (SimWire::getInt32 (command (206, 13, 14).data, 0), 2);

    // Storing to another place keeps the edit there and clears the edited flag.
    ASSERT_EQ (command (0, 0, 27, withInt32 ({9})).status, 0);
    s = readState();
    EXPECT_EQ (SimWire::getInt32 (s, 0), 9);
    EXPECT_EQ (SimWire::getInt32 (s, 4), 0);
    // Selecting preset 9 again checks that the new scene name comes back from the stored preset.
    ASSERT_EQ (command (206, 10, 1, withFloat (9.0f)).status, 0);
    EXPECT_EQ (SimWire::getText (readState(), 48 + 32, 32), "Lead");
}

// A slot's word carries its block's current channel in the upper 16 bits; an empty slot's
// word is 0.
TEST_F (SimCommandTest, PresetStateGivesEachSlotsBlockWithItsChannel)
{
    ASSERT_EQ (command (58, 2002, 1, withFloat (2.0f)).status, 0); // the amp to channel C
    ASSERT_EQ (command (206, 17, 1, withFloat (0.0f)).status, 0);  // the third slot emptied
    const auto s = command (206, 0, 31).data;
    ASSERT_EQ (s.size(), 192u);
    // Channel C is index 2, so the word is 58 + 2 * 65536 = 131130.
    EXPECT_EQ (SimWire::getInt32 (s, 176), 58 | (2 << 16));
    EXPECT_EQ (SimWire::getInt32 (s, 180), 62 | (2 << 16)) << "the cabinet follows the amp's channel";
    EXPECT_EQ (SimWire::getInt32 (s, 184), 0);
}

TEST_F (SimCommandTest, PresetAndCabinetNamesAreReadAndRenamed)
{
    const auto name = [this] (int preset)
    {
        const auto r = command (206, 11, 18, withInt32 ({preset}));
        EXPECT_EQ (r.data.size(), 32u);
        return SimWire::getText (r.data, 0, 32);
    };
    // With 104 presets counted from 0, 103 is the last valid index.
    EXPECT_EQ (name (103), "Preset Z4");

    SimWire::Bytes rename = withInt32 ({103});
    SimWire::putText (rename, "Ambient Pad", 32);
    ASSERT_EQ (command (206, 11, 12, rename).status, 0);
    EXPECT_EQ (name (103), "Ambient Pad");

    const auto cab = command (62, 12, 18, withInt32 ({1}));
    ASSERT_EQ (cab.data.size(), 33u);
    EXPECT_EQ (SimWire::getText (cab.data, 0, 32), "User Cab 2");
    EXPECT_EQ (cab.data[32], 1);
    // An unused cabinet place answers with a placeholder name, not with an empty reply. Index 256
    // already belongs to the scratch cabinets.
    EXPECT_EQ (SimWire::getText (command (62, 12, 18, withInt32 ({200})).data, 0, 32), "<EMPTY>");
    EXPECT_EQ (SimWire::getText (command (62, 12, 18, withInt32 ({256})).data, 0, 32), "Scratch 1");
}

TEST_F (SimCommandTest, IntegerQueryAndGridSlots)
{
    command (amp, knob, 1, withFloat (7.4f));
    // The integer query works in device units: 7.4 gives 7, whereas the normalised 0.74 could not.
    EXPECT_EQ (SimWire::getInt32 (command (amp, knob, 14).data, 0), 7);

    // Placing a reverb (effect type 12) in slot 3.
    ASSERT_EQ (command (206, 17, 1, withFloat (12.0f)).status, 0);
    // The third slot's word is at 176 + 2 * 4 = 184. It holds the block number 66, not the effect
    // type 12 that was sent.
    EXPECT_EQ (SimWire::getInt32 (command (206, 0, 31).data, 184), 66);
    ASSERT_EQ (command (206, 18, 1, withFloat (0.0f)).status, 0);
    EXPECT_EQ (SimWire::getInt32 (command (206, 0, 31).data, 188), 0);
}

TEST_F (SimCommandTest, ModifiersConnectReportAndDisconnect)
{
    // An answer of 0 means that no modifier is connected.
    EXPECT_EQ (SimWire::getInt32 (command (amp, knob, 38).data, 0), 0);

    const auto connected = command (amp, knob, 39);
    ASSERT_EQ (connected.status, 0);
    const auto id = SimWire::getInt32 (connected.data, 0);
    EXPECT_GE (id, 3);
    EXPECT_LE (id, 18);
    EXPECT_EQ (SimWire::getInt32 (command (amp, knob, 38).data, 0), id);
    EXPECT_EQ (SimWire::getInt32 (command (amp, knob, 39).data, 0), id); // asking again gives the same one

    EXPECT_NE (command (amp, model, 39).status, 0); // a stepped choice takes no modifier
    // Disconnecting addresses the modifier by its own id in place of the block. A second attempt
    // on the same id is refused, as the last check shows.
    EXPECT_EQ (command (id, 0, 40).status, 0);
    EXPECT_EQ (SimWire::getInt32 (command (amp, knob, 38).data, 0), 0);
    EXPECT_NE (command (id, 0, 40).status, 0);
}

TEST_F (SimCommandTest, ResetEffectRestoresTheDefaults)
{
    command (amp, knob, 1, withFloat (9.0f));
    ASSERT_EQ (command (amp, 0, 35).status, 0);
    // The knob was at 0.9 before the reset, so 0.5 shows that the default came back.
    EXPECT_FLOAT_EQ (reportedValue (amp, knob), 0.5f);
}

TEST_F (SimCommandTest, UpdateUiAnswersOneValueRecordPerParameter)
{
    // The request is encoded by hand and sent through exchange, because it brings back many
    // replies where command returns a single one.
    SimWire::Command request;
    request.effectId = amp;
    request.parameterId = 16001;
    request.action = 23;
    request.data = withFloat (0.0f);
    const auto replies = exchange (SimWire::encodeCommand (request));

    const auto* block = SimContent::findBlock (amp);
    ASSERT_NE (block, nullptr);
    // This must stay fatal, since the loop and the knob lookup below index replies by parameter
    // number.
    ASSERT_EQ ((int)replies.size(), block->parameterCount);
    for (int p = 0; p < block->parameterCount; ++p)
    {
        SimWire::Command r;
        ASSERT_TRUE (SimWire::decodeCommand (replies[(size_t)p], r));
        EXPECT_EQ (r.action, 23);
        EXPECT_EQ (r.parameterId, p);
        EXPECT_EQ (r.status, 0);
        ASSERT_EQ (r.data.size(), 40u);
        EXPECT_EQ (r.data[0] | (r.data[1] << 8), p);
    }
    SimWire::Command knobReply;
    ASSERT_TRUE (SimWire::decodeCommand (replies[(size_t)knob], knobReply));
    EXPECT_FLOAT_EQ (SimWire::getFloat (knobReply.data, 4), reportedValue (amp, knob));

    // The same request for an unknown block gets a single error reply in place of the series.
    request.effectId = 9999;
    const auto refused = exchange (SimWire::encodeCommand (request));
    ASSERT_EQ (refused.size(), 1u);
    SimWire::Command r;
    ASSERT_TRUE (SimWire::decodeCommand (refused[0], r));
    EXPECT_NE (r.status, 0);
}
