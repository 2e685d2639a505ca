// The function-1 codec: bit packing, encoder and decoder, peeks and the action vocabulary.

#include "LinkTestHelpers.h"
#include "link/messages/DeviceCommand.h"

#include <gtest/gtest.h>

#include <random>

using namespace linktest;

namespace
{
// Bit-by-bit reference packing, independent of the codec's accumulator.
Bytes referencePack (const Bytes& data)
{
    Bytes out;
    // Works on the data as one long row of bits, high bit of the first byte first, and cuts it
    // into groups of seven.
    const size_t bits = data.size() * 8;
    for (size_t start = 0; start < bits; start += 7)
    {
        juce::uint8 septet = 0;
        for (size_t b = 0; b < 7; ++b)
        {
            const size_t bit = start + b;
            // 7 - bit % 8 picks the bits of a byte from the top down. Positions past the end read
            // 0, so the last septet is filled up with low zero bits: 4 bytes give 32 bits in 5
            // septets, with 3 zeros at the end.
            const int value = bit < bits ? (data[bit / 8] >> (7 - bit % 8)) & 1 : 0;
            septet = static_cast<juce::uint8> ((septet << 1) | value);
        }
        out.push_back (septet);
    }
    return out;
}

// A command reply as the device would frame it, with a free length field and data septets.
Bytes commandReply (int effect, int parameter, int action, int status, int lengthField, const Bytes& septets,
                    juce::uint8 model = 21, juce::uint8 function = 1)
{
    // Low seven bits first, then the next seven; anything above 14 bits is lost.
    auto pair = [] (int v) {
        return Bytes{static_cast<juce::uint8> (v & 0x7F), static_cast<juce::uint8> ((v >> 7) & 0x7F)};
    };
    // The five pairs take 10 bytes after the six-byte header, so the septets start at offset 16.
    // The length field counts data bytes before packing, not septets, and is sent as given even if
    // it does not match.
    return frame (
        model, function,
        concat ({pair (effect), pair (parameter), pair (action), pair (status), pair (lengthField), septets}));
}
} // namespace

TEST (DeviceCommandPacking, KnownVectors)
{
    struct Case
    {
        Bytes data;
        Bytes septets;
    };
    // In the first vector the bits of 00 00 80 3F regroup as 0000000 0000000 0010000 0000011
    // 1111000. The second has seven bytes, 56 bits, which fill eight septets with nothing left
    // over.
    const Case cases[] = {
        {{0x00, 0x00, 0x80, 0x3F}, {0x00, 0x00, 0x10, 0x03, 0x78}}, // 1.0f
        {{1, 2, 3, 4, 5, 6, 7}, {0x00, 0x40, 0x40, 0x30, 0x20, 0x14, 0x0C, 0x07}},
        {{0xE9, 0x07, 0x00, 0x00}, {0x74, 0x41, 0x60, 0x00, 0x00}}, // 2025
    };
    for (const auto& c : cases)
    {
        // The fill value has its top bit set, which no septet has, so a position the packer
        // skipped cannot pass for a result. The four spare bytes are cut off again before the
        // comparison.
        Bytes out (c.septets.size() + 4, 0xEE);
        EXPECT_EQ (packBytesToSeptets (c.data.data(), static_cast<int> (c.data.size()), out.data()),
                   static_cast<int> (c.septets.size()));
        out.resize (c.septets.size());
        EXPECT_EQ (out, c.septets);
        EXPECT_EQ (referencePack (c.data), c.septets);

        Bytes back (c.data.size(), 0);
        // Unpacking counts whole bytes and drops the filler: 5 septets are 35 bits, which give 4
        // bytes and 3 unused bits.
        EXPECT_EQ (unpackSeptetsToBytes (c.septets.data(), static_cast<int> (c.septets.size()), back.data(),
                                         static_cast<int> (back.size())),
                   static_cast<int> (c.data.size()));
        EXPECT_EQ (back, c.data);
    }

    // The size is the bit count divided by seven, rounded up: 56 bits need 8 septets, 64 bits need
    // 10, and 8192 bits need 1171.
    EXPECT_EQ (packedSize (7), 8);
    EXPECT_EQ (packedSize (8), 10);
    EXPECT_EQ (packedSize (1024), 1171);
    EXPECT_EQ (packedSize (0), 0);
}

TEST (DeviceCommandCodec, RandomRoundTripAtEveryLength)
{
    // The fixed seed gives the same commands on each run, so a failing length can be reproduced.
    std::mt19937 rng (2024);
    DeviceCommand command;
    juce::MidiMessage message;

    // Runs through the empty command and the full data area as well as all lengths between, which
    // covers each possible remainder of bits in the last septet.
    for (int n = 0; n <= CommandFields::maxData; ++n)
    {
        CommandFields sent;
        // Ids stay below 2 to the power of 14 because that is all two septets can carry; a larger
        // one would come back changed and fail the comparison.
        sent.effectId = static_cast<int> (rng() % 16384);
        sent.parameterId = static_cast<int> (rng() % 16384);
        sent.action = static_cast<int> (rng() % 128);
        sent.status = static_cast<int> (rng() % 3);
        sent.dataLength = n;
        Bytes data (static_cast<size_t> (n));
        for (auto& b : data)
            b = static_cast<juce::uint8> (rng());
        std::copy (data.begin(), data.end(), sent.data.begin());

        ASSERT_TRUE (encodeDeviceCommand (command, message, sent));
        // The 18 fixed bytes are the 16 in front of the septets and the 2 that close the message,
        // which is also why the next check cuts 16 and 2 off.
        ASSERT_EQ (message.getRawDataSize(), 18 + packedSize (n));
        const auto bytes = toBytes (message);
        ASSERT_EQ (Bytes (bytes.begin() + 16, bytes.end() - 2), referencePack (data)) << n;
        ASSERT_EQ (bytes,
                   commandReply (sent.effectId, sent.parameterId, sent.action, sent.status, n, referencePack (data)));

        CommandFields got;
        // A pattern left over from an earlier message. The last check compares the whole data
        // array, not just the first n bytes, so the decoder also has to reset everything behind
        // them.
        got.data.fill (0x55);
        ASSERT_TRUE (decodeDeviceCommand (message, got));
        ASSERT_EQ (got.effectId, sent.effectId);
        ASSERT_EQ (got.parameterId, sent.parameterId);
        ASSERT_EQ (got.action, sent.action);
        ASSERT_EQ (got.status, sent.status);
        ASSERT_EQ (got.dataLength, n);
        ASSERT_EQ (got.data, sent.data) << "length " << n;
    }
}

TEST (DeviceCommandCodec, EmptyCommandAndFieldWidths)
{
    DeviceCommand command;
    command.modelId = 20;
    CommandFields fields;
    // 16384 is the 15th bit, so it is dropped and 58 is left. The -1 below has all bits set, so
    // its low 14 bits give 16383.
    fields.effectId = 16384 + 58; // only the low 14 bits travel
    fields.parameterId = -1;
    fields.dataLength = -5; // nonsense lengths are bounded, never read past the data
    juce::MidiMessage message;
    ASSERT_TRUE (encodeDeviceCommand (command, message, fields));
    EXPECT_EQ (message.getRawDataSize(), 18);
    EXPECT_EQ (message.getRawData()[4], 20);

    CommandFields got;
    ASSERT_TRUE (decodeDeviceCommand (message, got));
    EXPECT_EQ (got.effectId, 58);
    EXPECT_EQ (got.parameterId, 16383); // never negative after decoding
    EXPECT_EQ (got.dataLength, 0);

    // The length is held at 1024, the size of the data area, and 1024 bytes take 1171 septets.
    fields.dataLength = 5000;
    ASSERT_TRUE (encodeDeviceCommand (command, message, fields));
    EXPECT_EQ (message.getRawDataSize(), 18 + 1171);
}

// The decoded length is the smallest of three numbers: the claimed length, the whole bytes the
// septets hold, and the 1024 bytes of the data area. A message that is too short or of another
// kind is refused.
TEST (DeviceCommandCodec, DecoderBoundsHostileLengths)
{
    struct Case
    {
        const char* name;
        Bytes message;
        bool accepted;
        int expectedLength;
    };
    const Bytes fourBytes = referencePack ({1, 2, 3, 4});
    const auto empty = commandReply (1, 2, 13, 0, 0, {});
    auto notSysEx = commandReply (1, 2, 13, 0, 4, fourBytes);
    notSysEx[0] = 0x90;
    // Four bytes travel as 5 septets, which hold 5 * 7 / 8 = 4 bytes whatever is claimed. 1200
    // septets hold 1050 bytes and 1100 are claimed, so the 1024 limit decides. Ten septets hold 70
    // bits, hence 8 whole bytes. The 17-byte message is the shortest whole command, 18 bytes,
    // without its last byte.
    const Case cases[] = {
        {"length 16383 with four bytes of septets", commandReply (1, 2, 13, 0, 16383, fourBytes), true, 4},
        {"length 1100 with a full area of septets", commandReply (1, 2, 13, 0, 1100, Bytes (1200, 0x11)), true, 1024},
        {"length 40, septets missing", commandReply (1, 2, 13, 0, 40, Bytes (10, 0x7F)), true, 8},
        {"length 4, no septets at all", commandReply (1, 2, 13, 0, 4, {}), true, 0},
        {"17 bytes", Bytes (empty.begin(), empty.begin() + 17), false, 0},
        {"wrong function", commandReply (1, 2, 13, 0, 4, fourBytes, 21, 0x02), false, 0},
        {"not SysEx", notSysEx, false, 0},
    };
    for (const auto& c : cases)
    {
        CommandFields fields;
        // Values that no case expects, so the else branch can show that a refused message leaves
        // the caller's fields as they were.
        fields.effectId = 999;
        fields.dataLength = 77;
        EXPECT_EQ (decodeDeviceCommand (toMessage (c.message), fields), c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_EQ (fields.dataLength, c.expectedLength) << c.name;
            EXPECT_EQ (fields.effectId, 1) << c.name;
        }
        else
        {
            EXPECT_EQ (fields.effectId, 999) << c.name;
            EXPECT_EQ (fields.dataLength, 77) << c.name;
        }
    }
}

TEST (DeviceCommandCodec, EmptyReplyClearsThePreviousData)
{
    CommandFields fields;
    // Stands for the data of an earlier reply. If the reader below still saw these bytes it would
    // give 0x42424242 and not 0.
    fields.data.fill (0x42);
    ASSERT_TRUE (decodeDeviceCommand (toMessage (commandReply (5, 6, 13, 0, 0, {})), fields));
    EXPECT_EQ (fields.dataLength, 0);
    EXPECT_EQ (getCommandInt (fields), 0);
}

TEST (DeviceCommandCodec, DataSettersAndGetters)
{
    CommandFields fields;
    // The setters also set dataLength, so a caller does not have to; a later setter replaces the
    // length as well as the bytes.
    setCommandFloat (fields, 1.0f);
    EXPECT_EQ (fields.dataLength, 4);
    EXPECT_EQ (Bytes (fields.data.begin(), fields.data.begin() + 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_FLOAT_EQ (getCommandFloat (fields), 1.0f);

    setCommandInt (fields, -2);
    EXPECT_EQ (Bytes (fields.data.begin(), fields.data.begin() + 4), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ (getCommandInt (fields), -2);

    // Eight different bytes, so any mix-up in the low-byte-first order is visible.
    setCommandInt64 (fields, 0x0102030405060708LL);
    EXPECT_EQ (fields.dataLength, 8);
    EXPECT_EQ (Bytes (fields.data.begin(), fields.data.begin() + 8), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    // Four bytes from offset 1021 would end at index 1024, one past the data area, so the result
    // is 0. The last offset that fits is 1020.
    EXPECT_EQ (readCommandInt (fields, 1021), 0);
}

TEST (DeviceCommandCodec, Peeks)
{
    // 300 is 2 * 128 + 44, so its two septets are 0x2C 0x02, the same pair as in the hand-written
    // messages below.
    const auto message = toMessage (commandReply (300, 2022, 13, 0, 0, {}));
    int effect = -1, parameter = -1, action = -1;
    EXPECT_TRUE (peekCommandIds (message, effect, parameter, action));
    EXPECT_EQ (effect, 300);
    EXPECT_EQ (parameter, 2022);
    EXPECT_EQ (action, 13);
    // Reset so that the second peek has to write the action itself and cannot pass on the result
    // of the first.
    action = -1;
    EXPECT_TRUE (peekCommandAction (message, action));
    EXPECT_EQ (action, 13);

    // The effect id needs only nine bytes; the others need a whole command.
    const auto nine = toMessage ({0xF0, 0, 0x5E, 0x21, 21, 1, 0x2C, 0x02, 0});
    effect = parameter = action = -1;
    EXPECT_TRUE (peekCommandEffectId (nine, effect));
    EXPECT_EQ (effect, 300);
    EXPECT_FALSE (peekCommandIds (nine, effect, parameter, action));
    EXPECT_FALSE (peekCommandAction (nine, action));
    EXPECT_EQ (parameter, -1);

    // Both bytes of the effect id are present, yet the message is refused, because the limit is
    // nine bytes.
    const auto eight = toMessage ({0xF0, 0, 0x5E, 0x21, 21, 1, 0x2C, 0x02});
    effect = -1;
    EXPECT_FALSE (peekCommandEffectId (eight, effect));
    // Long enough at 11 bytes, so it is the function 0x64 that gets it refused. The check below
    // covers both refusals, since neither may write to effect.
    EXPECT_FALSE (peekCommandEffectId (toMessage (frame (21, 0x64, {1, 2, 3})), effect));
    EXPECT_EQ (effect, -1);
}

TEST (DeviceCommandCodec, BlockStateRecordNeedsExactly54Bytes)
{
    BlockStateRecord record;
    // A value other than 0 to start with, so that the clearing after the failed copy can be seen.
    record.fill (9);
    Bytes bytes (54);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<juce::uint8> (i);

    EXPECT_TRUE (copyBlockStateRecord (juce::MemoryBlock (bytes.data(), 54), record));
    EXPECT_EQ (Bytes (record.begin(), record.end()), bytes);

    // A wrong size fails and also sets the record to zeros, so the caller's previous record is
    // lost. Most decoders of replies behave differently and keep the old value on failure.
    EXPECT_FALSE (copyBlockStateRecord (juce::MemoryBlock (bytes.data(), 53), record));
    EXPECT_EQ (Bytes (record.begin(), record.end()), Bytes (54, 0));
}

TEST (DeviceActionTable, LooksUpCodes)
{
    // The table ends with a row whose code is -1, and loops over it rely on that row. The count
    // leaves the end row out, and it has to be changed here whenever a row is added or removed.
    int rows = 0;
    while (deviceActionTable[rows].code != -1)
        ++rows;
    EXPECT_EQ (rows, 48);

    struct Case
    {
        int code;
        const char* name;
        int replyKind;
    };
    const Case cases[] = {
        {1, "MESSAGE_SET", 5},         {13, "MESSAGE_GET", 5},        {16, "MESSAGE_GET_KNOBVALUE", 1},
        {18, "MESSAGE_GET_STRING", 4}, {43, "MESSAGE_GET_METER", -1}, {51, "MESSAGE_LEARN_TEMPO", 3}};
    for (const auto& c : cases)
    {
        const int index = findDeviceAction (c.code);
        // Has to stop the test, not just record a failure: the lookup gives -1 for an unknown
        // code, and that would index in front of the table.
        ASSERT_GE (index, 0) << c.code;
        EXPECT_STREQ (deviceActionTable[index].name, c.name);
        EXPECT_EQ (deviceActionTable[index].replyKind, c.replyKind);
    }
    // A code without a row can still be sent: the command builders use 12, 55 and 65. The -1
    // checks that the end row is not returned as a match for its own code.
    for (int code : {12, 41, 42, 52, 55, 65, 0, -1})
        EXPECT_EQ (findDeviceAction (code), -1) << code;
}

// The names the code sends by must be the rows of the vocabulary they stand for.
TEST (DeviceActionTable, NamedCodesAreTheirRows)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case cases[] = {{DeviceAction::set, "MESSAGE_SET"},
                          {DeviceAction::setNorm, "MESSAGE_SET_NORM"},
                          {DeviceAction::increment, "MESSAGE_INCR"},
                          {DeviceAction::incrementCoarse, "MESSAGE_INCR_COARSE"},
                          {DeviceAction::decrement, "MESSAGE_DECR"},
                          {DeviceAction::decrementCoarse, "MESSAGE_DECR_COARSE"},
                          {DeviceAction::toggle, "MESSAGE_TOGGLE"},
                          {DeviceAction::setDefault, "MESSAGE_DEFAULT"},
                          {DeviceAction::get, "MESSAGE_GET"},
                          {DeviceAction::getParam, "MESSAGE_GET_PARAM"},
                          {DeviceAction::getKnobValue, "MESSAGE_GET_KNOBVALUE"},
                          {DeviceAction::getString, "MESSAGE_GET_STRING"},
                          {DeviceAction::updateUi, "MESSAGE_UPDATE_UI"},
                          {DeviceAction::execute, "MESSAGE_EXECUTE"},
                          {DeviceAction::storePatch, "MESSAGE_STORE_PATCH"},
                          {DeviceAction::getPatch, "MESSAGE_GET_PATCH"},
                          {DeviceAction::resetEffect, "MESSAGE_RESET_EFFECT"},
                          {DeviceAction::getModifier, "MESSAGE_GET_MODIFIER"},
                          {DeviceAction::connectModifier, "MESSAGE_CONNECT_MODIFIER"},
                          {DeviceAction::disconnectModifier, "MESSAGE_DISCONNECT_MODIFIER"}};
    for (const auto& c : cases)
    {
        // Goes from the constant to its row by number and then compares the text, so a constant
        // with a wrong number is caught whether that number belongs to another row or to none.
        const int index = findDeviceAction (c.code);
        ASSERT_GE (index, 0) << c.name;
        EXPECT_STREQ (deviceActionTable[index].name, c.name);
    }
}
