// Reply decoders on good, short, long and hostile replies.
//
// Where descriptions of a reply disagree, the description of the command itself holds:
// - a MESSAGE_GET_STRING (18) reply (preset and cabinet names) is read as a raw name, not
//   as a value record;
// - a meter reply is four little-endian 32-bit numbers, not four floats (callers that want
//   levels as floats convert).

#include "LinkTestHelpers.h"
#include "link/messages/DeviceCommandDecoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace linktest;

namespace
{
// Rounds the bit count up to whole septets: 4 bytes are 32 bits, and (32 + 6) / 7 = 5. The buffer
// must have its full size before the call, since the packer writes through a bare pointer.
Bytes pack (const Bytes& data)
{
    Bytes out ((data.size() * 8 + 6) / 7);
    packBytesToSeptets (data.data(), static_cast<int> (data.size()), out.data());
    return out;
}

// Splits a 14-bit field into two 7-bit bytes, low part first. 2002 is 15 * 128 + 82, so it becomes
// 0x52 0x0F; bits above the 14th are dropped.
Bytes pair (int v) { return {static_cast<juce::uint8> (v & 0x7F), static_cast<juce::uint8> ((v >> 7) & 0x7F)}; }

// Frames a reply whose header can disagree with its content. With lengthField at -1 the true data
// size is claimed; a value of 0 or more is claimed instead, while the packed data stays as given.
// The action is 13 for all replies built here, so none of these tests depends on the decoders
// looking at it.
juce::MidiMessage reply (int effect, int parameter, int status, const Bytes& data, int lengthField = -1,
                         juce::uint8 function = 1)
{
    const int length = lengthField >= 0 ? lengthField : static_cast<int> (data.size());
    return toMessage (
        frame (21, function,
               concat ({pair (effect), pair (parameter), pair (13), pair (status), pair (length), pack (data)})));
}

// Lays out the 40-byte record: the parameter id low byte first at offset 0, the float at 4 and up
// to 32 text bytes at 8. Id 260 is stored as 04 01. Unused bytes are 0, so a short text is
// terminated, but one of 32 bytes or more fills its field with no terminator.
Bytes valueRecord (int parameterId, float value, const Bytes& text)
{
    Bytes b (40, 0);
    b[0] = static_cast<juce::uint8> (parameterId & 0xFF);
    b[1] = static_cast<juce::uint8> (parameterId >> 8);
    std::memcpy (b.data() + 4, &value, 4);
    std::copy (text.begin(), text.begin() + static_cast<long> (std::min<size_t> (text.size(), 32)), b.begin() + 8);
    return b;
}

Bytes ascii (const std::string& s) { return Bytes (s.begin(), s.end()); }

// The decoders leave the parsed reply in command.reply and one of them reads command.request, so
// the command is shared by the calls within a test. GoogleTest builds a new fixture for each test,
// so nothing carries over between tests.
class DecoderTest : public ::testing::Test
{
protected:
    DeviceCommand command;
};
} // namespace

TEST_F (DecoderTest, ValueRecord)
{
    auto text = ascii ("12.5 dB");
    // Index 4 is the blank between "12.5" and "dB", so the expected text is the same as before the
    // change.
    text[4] = 0xA0; // a top-bit byte reads as a blank
    ValueRecord record;
    // The decoders return the status of the reply, with 0 for success; the record comes back
    // through the last argument.
    EXPECT_EQ (decodeValueRecord (command, reply (58, 4, 0, valueRecord (260, 12.5f, text)), record), 0);
    EXPECT_EQ (record.parameterId, 260);
    EXPECT_FLOAT_EQ (record.value, 12.5f);
    EXPECT_EQ (record.text, "12.5 dB");
    EXPECT_EQ (command.reply.effectId, 58);

    // A full 32-byte text without terminator stays within its field.
    EXPECT_EQ (decodeValueRecord (command, reply (58, 4, 0, valueRecord (1, 1.0f, Bytes (40, 'x'))), record), 0);
    EXPECT_EQ (record.text, juce::String::repeatedString ("x", 32));
}

// A status of 0 does not mean that the record was filled: three of these cases return 0 and still
// leave it untouched. A caller has to give the record usable values before the call.
TEST_F (DecoderTest, ValueRecordLeftAloneUnlessAFullGoodRecordArrives)
{
    const auto good = valueRecord (3, 2.0f, ascii ("two"));
    auto shortRecord = good;
    shortRecord.pop_back();

    struct Case
    {
        const char* name;
        juce::MidiMessage message;
        int expectedStatus;
    };
    // The last case claims 40 bytes but carries 20, packed into 23 septets, so too little arrives
    // for a record. The wrong function gives commandDecodeFailed, which callers can tell from a
    // status sent by the device.
    const Case cases[] = {
        {"39 data bytes", reply (58, 4, 0, shortRecord), 0},
        {"device error", reply (58, 4, 7, good), 7},
        {"not a command reply", reply (58, 4, 0, good, -1, 0x02), commandDecodeFailed},
        {"non-finite value", reply (58, 4, 0, valueRecord (3, std::numeric_limits<float>::infinity(), {})), 0},
        {"length 40 claimed, septets missing", reply (58, 4, 0, Bytes (good.begin(), good.begin() + 20), 40), 0},
    };
    for (const auto& c : cases)
    {
        // A new record with odd values for each case, so that a partial write to any of the three
        // fields shows up.
        ValueRecord record;
        record.parameterId = 99;
        record.value = -1.0f;
        record.text = "kept";
        EXPECT_EQ (decodeValueRecord (command, c.message, record), c.expectedStatus) << c.name;
        EXPECT_EQ (record.parameterId, 99) << c.name;
        EXPECT_EQ (record.value, -1.0f) << c.name;
        EXPECT_EQ (record.text, "kept") << c.name;
    }
}

TEST_F (DecoderTest, ValueVariants)
{
    int asInt = 0;
    // The conversion cuts towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ (decodeValueAsIntReply (command, reply (1, 2, 0, valueRecord (2, -2.7f, {})), asInt), 0);
    EXPECT_EQ (asInt, -2);
    // 1e20 is far outside the range of int, where a plain cast is undefined in C++. The result is
    // held at the largest int instead.
    EXPECT_EQ (decodeValueAsIntReply (command, reply (1, 2, 0, valueRecord (2, 1e20f, {})), asInt), 0);
    EXPECT_EQ (asInt, std::numeric_limits<int>::max());

    int effect = 0, channel = 0, parameter = 0;
    float value = 0;
    EXPECT_EQ (decodeEffectAndValueReply (command, reply (70, 2002, 0, valueRecord (2002, 3.0f, {})), effect, value),
               0);
    EXPECT_EQ (effect, 70);
    EXPECT_FLOAT_EQ (value, 3.0f);

    // The channel is worked out from the parameter id: 2020 - 2018 = 2.
    EXPECT_EQ (
        decodeChannelStatusReply (command, reply (71, 2020, 0, valueRecord (2020, 1.0f, {})), effect, channel, value),
        0);
    EXPECT_EQ (effect, 71);
    EXPECT_EQ (channel, 2);

    // Ids of an error reply: only the variant that asks for them gets them.
    ValueRecord record;
    // Cleared so that the zero checked after the first call proves that the effect id was not
    // written; it still held 71 from the reply above.
    effect = parameter = 0;
    EXPECT_EQ (
        decodeIdsAndValueRecord (command, reply (72, 5, 3, valueRecord (5, 1.0f, {})), effect, parameter, record), 3);
    EXPECT_EQ (effect, 0);
    EXPECT_EQ (
        decodeIdsAndValueRecord (command, reply (72, 5, 3, valueRecord (5, 1.0f, {})), effect, parameter, record, true),
        3);
    EXPECT_EQ (effect, 72);
    EXPECT_EQ (parameter, 5);
    // Even with the ids requested, the record of an error reply is not taken over, so it still has
    // its initial id.
    EXPECT_EQ (record.parameterId, 0);

    juce::String text = "old";
    EXPECT_EQ (
        decodeValueAndText (command, reply (73, 6, 0, valueRecord (6, 1.0f, ascii ("ON"))), effect, parameter, text),
        0);
    EXPECT_EQ (effect, 73);
    EXPECT_EQ (parameter, 6);
    EXPECT_EQ (text, "ON");
    // On an error this decoder empties the text, unlike the value record and name decoders, which
    // keep the caller's old one.
    EXPECT_EQ (
        decodeValueAndText (command, reply (73, 6, 1, valueRecord (6, 1.0f, ascii ("ON"))), effect, parameter, text),
        1);
    EXPECT_EQ (text, "");
}

TEST_F (DecoderTest, IntegersTextsAndMeters)
{
    int effect = 0, parameter = 0;
    juce::int32 value = 0;
    // Low byte first: 0x10 + 0x27 * 256 = 16 + 9984 = 10000.
    EXPECT_EQ (decodeEffectParamIntReply (command, reply (80, 2022, 0, {0x10, 0x27, 0, 0}), effect, parameter, value),
               0);
    EXPECT_EQ (effect, 80);
    EXPECT_EQ (parameter, 2022);
    EXPECT_EQ (value, 10000);

    value = 5;
    EXPECT_EQ (decodeIntReply (command, reply (80, 1, 0, {0xFF, 0xFF, 0xFF, 0xFF}), value), 0);
    EXPECT_EQ (value, -1);
    // Fewer than four bytes: the missing ones read 0, never the previous reply's.
    EXPECT_EQ (decodeIntReply (command, reply (80, 1, 0, {0x02}), value), 0);
    EXPECT_EQ (value, 2);

    juce::String text;
    // This text stops at 31 characters, one fewer than the text of a value record may have.
    EXPECT_EQ (decodeEffectParamTextReply (command, reply (81, 3, 0, Bytes (40, 'a')), effect, parameter, text), 0);
    EXPECT_EQ (text.length(), 31);

    std::array<juce::int32, 4> levels{};
    Bytes meterData;
    // Writes each level low byte first, so 300000 becomes E0 93 04 00. The largest int is among
    // them because a detour through float would round it and fail the comparison.
    for (juce::int32 v : {1, -2, 300000, 0x7FFFFFFF})
        for (int i = 0; i < 4; ++i)
            meterData.push_back (static_cast<juce::uint8> (static_cast<juce::uint32> (v) >> (8 * i)));
    EXPECT_EQ (decodeMetersReply (command, reply (42, 2025, 0, meterData), effect, levels), 0);
    EXPECT_EQ (effect, 42);
    EXPECT_EQ (levels, (std::array<juce::int32, 4>{1, -2, 300000, 0x7FFFFFFF}));
}

TEST_F (DecoderTest, DataCopiesAreBounded)
{
    // 300 bytes are more than the 128 of a channel reply, and the counting pattern shows whether
    // the copy started at the right byte.
    Bytes big (300);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<juce::uint8> (i);

    int effect = 0, channel = 0, parameter = 0;
    ChannelData channelData;
    channelData.fill (0xEE);
    // The channel again comes from the parameter id, counted from 2014 here: 2015 gives 1. The
    // copy stops at 128 bytes and the rest of the reply is ignored.
    EXPECT_EQ (decodeChannelDataReply (command, reply (58, 2015, 0, big), effect, channel, channelData), 0);
    EXPECT_EQ (channel, 1);
    EXPECT_EQ (Bytes (channelData.begin(), channelData.end()), Bytes (big.begin(), big.begin() + 128));

    // A short channel reply leaves no stale bytes behind it.
    channelData.fill (0xEE);
    EXPECT_EQ (decodeChannelDataReply (command, reply (58, 2014, 0, {1, 2}), effect, channel, channelData), 0);
    EXPECT_EQ (channelData[1], 2);
    EXPECT_EQ (channelData[2], 0);

    // A claimed length of 16383 over ten bytes of septets gives what arrived, no more.
    juce::MemoryBlock block;
    // Ten bytes are packed into 12 septets, and their 84 bits hold ten whole bytes, which caps the
    // claimed length.
    EXPECT_EQ (decodeDataBlockReply (command, reply (58, 2013, 0, Bytes (10, 7), 16383), block), 0);
    EXPECT_EQ (block.getSize(), 10u);
    EXPECT_EQ (decodeDataBlockReply (command, reply (58, 2013, 0, big), block), 0);
    EXPECT_EQ (toBytes (block), big);

    // The parameter id of a definition reply is the one the request asked for.
    setCommandInt (command.request, 17);
    EXPECT_EQ (decodeParamInfoReply (command, reply (58, 2012, 0, {1, 2, 3}), effect, parameter, block), 0);
    EXPECT_EQ (parameter, 17);
    EXPECT_EQ (toBytes (block), (Bytes{1, 2, 3}));
}

TEST_F (DecoderTest, Names)
{
    juce::String name = "old";
    EXPECT_EQ (decodeNameReply (command, reply (206, 11, 0, concat ({ascii ("Clean"), Bytes (27, 0)})), name), 0);
    EXPECT_EQ (name, "Clean");

    // A reply claiming far more than a name holds is cut at 32 characters.
    EXPECT_EQ (decodeNameReply (command, reply (206, 11, 0, Bytes (200, 'n')), name), 0);
    EXPECT_EQ (name.length(), 32);

    // Index 3 is the blank in "Big Room". Masking 0xFF to seven bits would give 0x7F, so the byte
    // really has to be replaced by a blank.
    auto blanks = ascii ("Big Room");
    blanks[3] = 0xFF;
    EXPECT_EQ (decodeNameReply (command, reply (206, 11, 0, blanks), name), 0);
    EXPECT_EQ (name, "Big Room");

    // A top bit in the very first byte marks the whole name as empty, although letters follow. The
    // status is still 0, and the old name is overwritten.
    EXPECT_EQ (decodeNameReply (command, reply (206, 11, 0, {0x80, 'A', 'B'}), name), 0);
    EXPECT_EQ (name, "");

    name = "kept";
    EXPECT_EQ (decodeNameReply (command, reply (206, 11, 4, ascii ("x")), name), 4);
    EXPECT_EQ (name, "kept");

    int number = -1;
    // The number comes right after the 32-byte name field, at offset 32. The name itself is cut to
    // 31 characters here, where decodeNameReply allows 32.
    auto withNumber = concat ({Bytes (32, 'c'), {9}});
    EXPECT_EQ (decodeNameAndNumberReply (command, reply (62, 12, 0, withNumber), name, number), 0);
    EXPECT_EQ (name.length(), 31);
    EXPECT_EQ (number, 9);

    // Five bytes do not reach the number, and then neither value is taken: the name is emptied and
    // the number set to 0, with status 0. decodeNameReply accepts such short replies.
    EXPECT_EQ (decodeNameAndNumberReply (command, reply (62, 12, 0, ascii ("short")), name, number), 0);
    EXPECT_EQ (name, "");
    EXPECT_EQ (number, 0);
}

TEST_F (DecoderTest, FourNames)
{
    Bytes data;
    for (auto* n : {"Intro", "Verse", "Chorus", "Solo"})
    {
        auto b = ascii (n);
        // Pads each name to its 32-byte slot, which makes 128 bytes; without this the later names
        // would start at the wrong offsets.
        b.resize (32, 0);
        data.insert (data.end(), b.begin(), b.end());
    }

    int effect = 0;
    // The decoder appends to the list, so a caller that wants just the new names has to clear it
    // first, as the steps below do.
    juce::StringArray names{"existing"};
    EXPECT_EQ (decodeFourNamesReply (command, reply (206, 55, 0, data), effect, names), 0);
    EXPECT_EQ (effect, 206);
    EXPECT_EQ (names, juce::StringArray ({"existing", "Intro", "Verse", "Chorus", "Solo"}));

    // More data than four names hold: each name still stops at its 32 bytes.
    names.clear();
    EXPECT_EQ (decodeFourNamesReply (command, reply (206, 55, 0, Bytes (1000, 'z')), effect, names), 0);
    ASSERT_EQ (names.size(), 4);
    EXPECT_EQ (names[3].length(), 32);

    names.clear();
    // A top bit in the first byte of the first name drops the whole reply: the other three names
    // are intact but are not added either.
    data[0] = 0x80;
    EXPECT_EQ (decodeFourNamesReply (command, reply (206, 55, 0, data), effect, names), 0);
    EXPECT_TRUE (names.isEmpty());
}

TEST_F (DecoderTest, StatusOnly)
{
    EXPECT_EQ (decodeStatusOnlyReply (command, reply (1, 1, 0, {})), 0);
    // 300 does not fit in seven bits, so this also checks that both bytes of the status field are
    // read: 2 * 128 + 44.
    EXPECT_EQ (decodeStatusOnlyReply (command, reply (1, 1, 300, {})), 300);
    EXPECT_EQ (decodeStatusOnlyReply (command, toMessage (frame (21, 0x64, {1, 0}))), commandDecodeFailed);
    EXPECT_EQ (command.reply.status, 300); // the refused message wrote nothing
}
