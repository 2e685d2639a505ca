// Every device-command builder: ids, action, data, and the model 20/21 gate.

#include "LinkTestHelpers.h"
#include "link/messages/DeviceCommandBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace linktest;

namespace
{
// Copies the float's bytes exactly as the host holds them, so the expectations match a
// low-byte-first data area when the tests run on a little-endian machine. 0.5f gives 00 00 00 3F
// there.
Bytes floatBytes (float f)
{
    Bytes b (4);
    std::memcpy (b.data(), &f, 4);
    return b;
}

// Lays the number out low byte first whatever the host's byte order. The cast to unsigned keeps
// the shifts well defined for negative input: 257 becomes 01 01 00 00 and -1 becomes four FF
// bytes.
Bytes intBytes (juce::int32 v)
{
    const auto u = static_cast<juce::uint32> (v);
    return {static_cast<juce::uint8> (u), static_cast<juce::uint8> (u >> 8), static_cast<juce::uint8> (u >> 16),
            static_cast<juce::uint8> (u >> 24)};
}

// Builds the fixed name field the name setters are expected to send: 32 bytes, filled up with
// blanks and without a terminator. Text longer than 32 characters is cut, because the loop stops
// at whichever comes first, the 32nd byte or the closing zero.
Bytes paddedName (const char* text)
{
    Bytes b (32, 0x20);
    for (size_t i = 0; i < 32 && text[i] != 0; ++i)
        b[i] = static_cast<juce::uint8> (text[i]);
    return b;
}

// What the decoder should read back from a built message. The table fills it by position, so the
// order effect, parameter, action must stay as it is; swapping two of the ints would still
// compile.
struct Expected
{
    int effect, parameter, action;
    Bytes data;
};

// One builder call with its arguments bound inside the lambda, and the fields expected from that
// same call on two models. Keeping both expectations side by side shows what the gate takes away.
struct BuilderCase
{
    const char* name;
    std::function<bool (DeviceCommand&, juce::MidiMessage&)> build;
    Expected model21;
    Expected model16;
};

// Builds one command for the given model, decodes the message again and compares the fields. The
// ASSERT macros leave just this function, so a failure in one case does not stop the table loop
// from running the others.
void checkBuilt (const BuilderCase& c, juce::uint8 model, const Expected& e)
{
    DeviceCommand command;
    command.modelId = model;
    // A previous command's data must not leak into commands that carry none.
    setCommandInt (command.request, 0x7A7A7A7A);
    juce::MidiMessage message;
    ASSERT_TRUE (c.build (command, message)) << c.name;
    // Byte 4 of the raw message carries the model number, after F0 and the three bytes that follow
    // it.
    EXPECT_EQ (message.getRawData()[4], model) << c.name;

    CommandFields sent;
    ASSERT_TRUE (decodeDeviceCommand (message, sent)) << c.name;
    EXPECT_EQ (sent.effectId, e.effect) << c.name << " model " << int (model);
    EXPECT_EQ (sent.parameterId, e.parameter) << c.name << " model " << int (model);
    EXPECT_EQ (sent.action, e.action) << c.name << " model " << int (model);
    EXPECT_EQ (sent.status, 0) << c.name;
    // Takes just the first dataLength bytes, so the length is checked along with the content. If
    // the 0x7A bytes set above leaked into a command without data, four bytes would be compared
    // with an empty list and fail.
    EXPECT_EQ (Bytes (sent.data.begin(), sent.data.begin() + sent.dataLength), e.data)
        << c.name << " model " << int (model);
}
} // namespace

TEST (DeviceCommandBuilders, EveryBuilderAndTheModelGate)
{
    using M = juce::MidiMessage;
    using C = DeviceCommand;
    // The preset number comes first as four bytes, then the 32-byte name, 36 bytes in all. The
    // case passes the name with three trailing blanks, which end up the same as the padding.
    const auto name = concat ({intBytes (7), paddedName ("Crunch Lead")});
    // The leading number is 0 although the case names scene 2: the scene travels in the parameter
    // id instead, 55 + 2 = 57.
    const auto sceneName = concat ({intBytes (0), paddedName ("Verse")});

    // Model 21 gets the real ids and action. On model 16 the gated values become 0 while the data
    // still travels: an id passed in by the caller, such as 46 or 9, stays, but ids the builder
    // supplies itself, such as 206 or 2002, are zeroed. Set value, get list and cabinet name are
    // the same on both models. Some ids are sums: channel data 3 is 2014 + 3 = 2017, while channel
    // 4 is out of range and gives parameter 0 with action 13 kept. The meters command repeats its
    // parameter id as data, so a gated one carries 0.
    const BuilderCase cases[] = {
        {"set value",
         [] (C& c, M& m) { return encodeCommand (c, m, 58, 4, 1, 0.5f); },
         {58, 4, 1, floatBytes (0.5f)},
         {58, 4, 1, floatBytes (0.5f)}},
        {"get value", [] (C& c, M& m) { return encodeGetValueCommand (c, m, 46, 9); }, {46, 9, 13, {}}, {46, 9, 0, {}}},
        {"get param", [] (C& c, M& m) { return encodeGetParamCommand (c, m, 46, 9); }, {46, 9, 14, {}}, {46, 9, 0, {}}},
        {"get knob value",
         [] (C& c, M& m) { return encodeGetKnobValueCommand (c, m, 46, 9); },
         {46, 9, 16, {}},
         {46, 9, 0, {}}},
        {"get modifier",
         [] (C& c, M& m) { return encodeGetModifierCommand (c, m, 46, 9); },
         {46, 9, 38, {}},
         {46, 9, 0, {}}},
        {"connect modifier",
         [] (C& c, M& m) { return encodeConnectModifierCommand (c, m, 46, 9); },
         {46, 9, 39, {}},
         {46, 9, 0, {}}},
        {"disconnect modifier",
         [] (C& c, M& m) { return encodeDisconnectModifierCommand (c, m, 46); },
         {46, 0, 40, {}},
         {46, 0, 0, {}}},
        {"reset effect",
         [] (C& c, M& m) { return encodeResetEffectCommand (c, m, 70); },
         {70, 0, 35, {}},
         {70, 0, 0, {}}},
        {"get channel",
         [] (C& c, M& m) { return encodeGetChannelCommand (c, m, 58); },
         {58, 2002, 13, {}},
         {58, 0, 0, {}}},
        {"set channel",
         [] (C& c, M& m) { return encodeSetChannelCommand (c, m, 58, 2); },
         {58, 2002, 1, floatBytes (2.0f)},
         {58, 0, 0, floatBytes (2.0f)}},
        {"channel data 3",
         [] (C& c, M& m) { return encodeGetChannelDataCommand (c, m, 58, 3); },
         {58, 2017, 13, {}},
         {58, 0, 0, {}}},
        {"channel data 4 is out of range",
         [] (C& c, M& m) { return encodeGetChannelDataCommand (c, m, 58, 4); },
         {58, 0, 13, {}},
         {58, 0, 0, {}}},
        {"channel status 0",
         [] (C& c, M& m) { return encodeGetChannelStatusCommand (c, m, 58, 0); },
         {58, 2018, 13, {}},
         {58, 0, 0, {}}},
        {"channel status -1",
         [] (C& c, M& m) { return encodeGetChannelStatusCommand (c, m, 58, -1); },
         {58, 0, 13, {}},
         {58, 0, 0, {}}},
        {"change counter",
         [] (C& c, M& m) { return encodeGetChangeCounterCommand (c, m, 62); },
         {62, 2022, 13, {}},
         {62, 0, 0, {}}},
        {"param info",
         [] (C& c, M& m) { return encodeGetParamInfoCommand (c, m, 62, 17); },
         {62, 2012, 13, intBytes (17)},
         {62, 0, 0, intBytes (17)}},
        {"2013", [] (C& c, M& m) { return encodeGet2013Command (c, m, 62); }, {62, 2013, 13, {}}, {62, 0, 0, {}}},
        {"2027",
         [] (C& c, M& m) { return encodeGet2027Command (c, m, 62, 5, -1); },
         {62, 2027, 13, concat ({intBytes (5), intBytes (-1)})},
         {62, 0, 0, concat ({intBytes (5), intBytes (-1)})}},
        {"list carries no stale data",
         [] (C& c, M& m) { return encodeGetListCommand (c, m, 62); },
         {62, 2028, 13, {}},
         {62, 2028, 13, {}}},
        {"meters on model 21 only",
         [] (C& c, M& m) { return encodeGetMetersCommand (c, m, 42); },
         {42, 2025, 13, intBytes (2025)},
         {42, 0, 0, intBytes (0)}},
        {"get param 3", [] (C& c, M& m) { return encodeGetParam3Command (c, m, 37); }, {37, 3, 13, {}}, {37, 0, 0, {}}},
        {"set param 3",
         [] (C& c, M& m) { return encodeSetParam3Command (c, m, 37, 4.0f); },
         {37, 3, 1, floatBytes (4.0f)},
         {37, 0, 0, floatBytes (4.0f)}},
        {"amp soft reset",
         [] (C& c, M& m) { return encodeAmpSoftResetCommand (c, m, 1); },
         {58, 0, 65, floatBytes (1.0f)},
         {58, 0, 0, floatBytes (1.0f)}},
        {"cab name, user bank clamps",
         [] (C& c, M& m) { return encodeGetCabNameCommand (c, m, 0, 300); },
         {62, 12, 18, intBytes (255)},
         {62, 12, 18, intBytes (255)}},
        {"cab name, user bank low",
         [] (C& c, M& m) { return encodeGetCabNameCommand (c, m, 0, -4); },
         {62, 12, 18, intBytes (0)},
         {62, 12, 18, intBytes (0)}},
        {"cab name, scratchpad 1",
         [] (C& c, M& m) { return encodeGetCabNameCommand (c, m, 1, 1); },
         {62, 12, 18, intBytes (257)},
         {62, 12, 18, intBytes (257)}},
        {"cab name, scratchpad 2",
         [] (C& c, M& m) { return encodeGetCabNameCommand (c, m, 1, 2); },
         {62, 12, 18, intBytes (256)},
         {62, 12, 18, intBytes (256)}},
        {"cab name, other kind",
         [] (C& c, M& m) { return encodeGetCabNameCommand (c, m, 2, 999); },
         {62, 12, 18, intBytes (999)},
         {62, 12, 18, intBytes (999)}},
        {"change preset",
         [] (C& c, M& m) { return encodeChangePresetCommand (c, m, 383); },
         {206, 10, 1, floatBytes (383.0f)},
         {0, 0, 0, floatBytes (383.0f)}},
        {"get scene", [] (C& c, M& m) { return encodeGetSceneCommand (c, m); }, {206, 13, 14, {}}, {0, 0, 0, {}}},
        {"change scene",
         [] (C& c, M& m) { return encodeChangeSceneCommand (c, m, 5); },
         {206, 13, 1, intBytes (5)},
         {0, 0, 0, intBytes (5)}},
        {"get preset name",
         [] (C& c, M& m) { return encodeGetPresetNameCommand (c, m, 12); },
         {206, 11, 18, intBytes (12)},
         {0, 0, 0, intBytes (12)}},
        {"set preset name",
         [] (C& c, M& m) { return encodeSetPresetNameCommand (c, m, 7, "Crunch Lead   "); },
         {206, 11, 12, name},
         {0, 0, 0, name}},
        {"set scene name",
         [] (C& c, M& m) { return encodeSetSceneNameCommand (c, m, 2, "Verse"); },
         {206, 57, 12, sceneName},
         {0, 0, 0, sceneName}},
        {"set global 19+n",
         [] (C& c, M& m) { return encodeSetGlobal19Command (c, m, 2, 3); },
         {206, 21, 1, floatBytes (3.0f)},
         {0, 0, 0, floatBytes (3.0f)}},
        {"get global 19+n",
         [] (C& c, M& m) { return encodeGetGlobal19Command (c, m, 1); },
         {206, 20, 13, {}},
         {0, 0, 0, {}}},
        {"set global 15+n",
         [] (C& c, M& m) { return encodeSetGlobal15Command (c, m, 3, 1); },
         {206, 18, 1, floatBytes (1.0f)},
         {0, 0, 0, floatBytes (1.0f)}},
        {"get patch", [] (C& c, M& m) { return encodeGetPatchCommand (c, m); }, {206, 0, 31, {}}, {0, 0, 0, {}}},
        {"store preset",
         [] (C& c, M& m) { return encodeStorePresetCommand (c, m, 100); },
         {0, 0, 27, intBytes (100)},
         {0, 0, 0, intBytes (100)}},
        {"action 55",
         [] (C& c, M& m)
         {
             // The three bytes follow the four-byte number without padding, 7 data bytes in all.
             // This array is gone by the time checkBuilt decodes the message, so the message has
             // to hold its own copy.
             const juce::uint8 b[] = {9, 8, 7};
             return encodeAction55Command (c, m, 4, b, 3);
         },
         {0, 0, 55, concat ({intBytes (4), {9, 8, 7}})},
         {0, 0, 0, concat ({intBytes (4), {9, 8, 7}})}},
        {"action 56",
         [] (C& c, M& m) { return encodeAction56Command (c, m, 6); },
         {0, 0, 56, intBytes (6)},
         {0, 0, 0, intBytes (6)}},
    };

    // Both models run for a case before the next one starts, and checkBuilt makes a new command
    // and message for each run, so no case depends on the order of the table.
    for (const auto& c : cases)
    {
        checkBuilt (c, 21, c.model21);
        checkBuilt (c, 16, c.model16);
    }
}

// Model 20 shares the preset ids with model 21 but falls on the other side of the meters gate, so
// the two gates cannot be merged into one test of the model number.
TEST (DeviceCommandBuilders, ModelTwentyPassesTheGateButGetsNoMeters)
{
    DeviceCommand command;
    command.modelId = 20;
    juce::MidiMessage message;
    CommandFields sent;

    encodeChangePresetCommand (command, message, 1);
    ASSERT_TRUE (decodeDeviceCommand (message, sent));
    EXPECT_EQ (sent.effectId, 206);
    EXPECT_EQ (sent.action, 1);

    // The message still holds the preset command with parameter 10 and action 1. If this builder
    // wrote nothing, the zero checks below would fail, so they also show that the message was
    // replaced.
    encodeGetMetersCommand (command, message, 42);
    ASSERT_TRUE (decodeDeviceCommand (message, sent));
    EXPECT_EQ (sent.parameterId, 0);
    EXPECT_EQ (sent.action, 0);
}

// The model is left at its default here. The scene check expects parameter 55, so that default has
// to be a model that passes the gate.
TEST (DeviceCommandBuilders, NamesAreTrimmedCutAndMaskedToSevenBits)
{
    DeviceCommand command;
    juce::MidiMessage message;
    CommandFields sent;

    // Forty characters go in and the first 32 are kept. With the four-byte preset number in front,
    // the data is 4 + 32 = 36 bytes long, and the name starts at offset 4.
    encodeSetPresetNameCommand (command, message, 1, "0123456789012345678901234567890123456789");
    ASSERT_TRUE (decodeDeviceCommand (message, sent));
    EXPECT_EQ (sent.dataLength, 36);
    EXPECT_EQ (Bytes (sent.data.begin() + 4, sent.data.begin() + 36), paddedName ("01234567890123456789012345678901"));

    // The two UTF-8 bytes are one character, so they fill one byte of the name: 0xE9 & 0x7F =
    // 0x69. The next byte is already padding, which shows that the name is cut up by characters
    // and not by its UTF-8 bytes.
    encodeSetSceneNameCommand (command, message, 0, juce::String::fromUTF8 ("\xc3\xa9"));
    ASSERT_TRUE (decodeDeviceCommand (message, sent));
    EXPECT_EQ (sent.parameterId, 55);
    EXPECT_EQ (sent.data[4], 0x69); // U+00E9 masked to 7 bits
    EXPECT_EQ (sent.data[5], 0x20);
}

// The block shares the 1024-byte data area with the four-byte number in front of it, which leaves
// 1020 bytes for the block.
TEST (DeviceCommandBuilders, Action55RefusesABlockThatDoesNotFit)
{
    DeviceCommand command;
    // Starts with a recognisable message of another function, so the check after the refusal can
    // tell that the builder left the caller's message alone.
    juce::MidiMessage message = toMessage (frame (21, 0x08));
    // One byte too many: 4 + 1021 = 1025. The accepted call below passes the same buffer with a
    // length of 1020, which fills the area exactly.
    const Bytes block (1021, 1);
    EXPECT_FALSE (encodeAction55Command (command, message, 1, block.data(), block.size()));
    EXPECT_EQ (toBytes (message), frame (21, 0x08));

    EXPECT_TRUE (encodeAction55Command (command, message, 1, block.data(), 1020));
    CommandFields sent;
    ASSERT_TRUE (decodeDeviceCommand (message, sent));
    EXPECT_EQ (sent.dataLength, 1024);
}
