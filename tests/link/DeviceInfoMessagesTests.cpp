// Probe, version, system-information, status, transfer-start and notification messages.

#include "LinkTestHelpers.h"
#include "link/messages/DeviceInfoMessages.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace
{
// Builds a fixed 32-byte text field padded with zeros. A text of 32 characters or more is cut
// there and has no terminator.
Bytes textBytes (const char* text)
{
    Bytes b (32, 0);
    for (size_t i = 0; i < 32 && text[i] != 0; ++i)
        b[i] = static_cast<juce::uint8> (text[i]);
    return b;
}

// Bounded by 32 because a text that fills the field has no zero after it.
std::string textOf (const FirmwareVersionInfo& info)
{
    return std::string (info.text.data(), strnlen (info.text.data(), 32));
}
} // namespace

TEST (DeviceInfoMessages, Builders)
{
    juce::MidiMessage m;
    EXPECT_TRUE (buildProbeMessage (m));
    EXPECT_EQ (toBytes (m), frame (0x7F, 0x00));

    EXPECT_TRUE (buildVersionQuery (m, 18));
    EXPECT_EQ (toBytes (m), frame (18, 0x08));
    EXPECT_TRUE (buildSystemInfoQuery (m, 21));
    EXPECT_EQ (toBytes (m), frame (21, 0x47));
    EXPECT_TRUE (buildSystemDataRequest (m, 21));
    EXPECT_EQ (toBytes (m), frame (21, 0x43));

    // Without an explicit model the builders write the process-wide one.
    const auto saved = getCurrentModelId();
    currentModelId.store (20);
    buildVersionQuery (m);
    EXPECT_EQ (toBytes (m), frame (20, 0x08));
    // Builders called without a model in later tests of this process would otherwise go on writing
    // 20.
    currentModelId.store (saved);
}

// A probe is answered by a status reply, function 0x64, holding the answered function and a result
// code. The model is byte 4 of that reply; a nonzero result, a cut message or another function
// leaves the output untouched.
TEST (DeviceInfoMessages, ProbeReplyGivesTheModel)
{
    juce::uint8 model = 0;
    EXPECT_TRUE (modelIdFromStatusReply (toMessage (frame (21, 0x64, {0x00, 0x00})), model));
    EXPECT_EQ (model, 21);

    model = 0;
    EXPECT_FALSE (modelIdFromStatusReply (toMessage (frame (21, 0x64, {0x00, 0x01})), model));
    EXPECT_FALSE (modelIdFromStatusReply (toMessage ({0xF0, 0, 0x5E, 0x21, 21, 0x64, 0}), model));
    EXPECT_FALSE (modelIdFromStatusReply (toMessage (frame (21, 0x08, {0x00, 0x00})), model));
    EXPECT_EQ (model, 0);
}

TEST (DeviceInfoMessages, VersionReplyPerModel)
{
    const Bytes numbers{0x42, 5, 11, 12, 13, 14, 15};

    struct Case
    {
        const char* name;
        Bytes message;
        // For extra1 to extra3, 99 means that the layout has no such number and the preset must
        // survive. A 0, as in the model 18 row, means that the field was written from beyond the
        // end of the message.
        juce::uint32 major, minor, extra1, extra2, extra3, extra4, extra5;
        std::string text;
    };
    const auto third = [&] (int model, const Bytes& tail) {
        return frame (static_cast<juce::uint8> (model), 0x08, concat ({numbers, tail}));
    };
    // The whole frame has 47 bytes: 6 of header, 7 numbers, 32 of text and 2 closing ones. The row
    // below keeps 45, so the text is complete and only the closing bytes are gone, yet it is not
    // read.
    const auto full20 = third (20, textBytes ("nope"));
    // In the model 17 row the payload starts with 2, 10, 8, 9: major, minor, then extra4 and
    // extra5. The model 7 row skips only extra3: its 3 and 4 go to extra1 and extra2, its 5 and 6
    // to extra4 and extra5.
    const Case cases[] = {
        {"model 21 with text", third (21, textBytes ("Build 42")), 0x42, 5, 11, 12, 13, 14, 15, "Build 42"},
        {"model 16 with text", third (16, textBytes ("x")), 0x42, 5, 11, 12, 13, 14, 15, "x"},
        {"model 20, 45 bytes: numbers only", Bytes (full20.begin(), full20.begin() + 45), 0x42, 5, 11, 12, 13, 14, 15,
         ""},
        {"model 18, short: missing bytes read 0", {0xF0, 0, 0x5E, 0x21, 18, 0x08, 0x03, 0x07}, 3, 7, 0, 0, 0, 0, 0, ""},
        {"model 17: text from byte 10", frame (17, 0x08, concat ({{2, 10, 8, 9}, textBytes ("seventeen")})), 2, 10, 99,
         99, 99, 8, 9, "seventeen"},
        {"older model through the layout table", frame (7, 0x08, {0x81 & 0x7F, 2, 3, 4, 5, 6}), 1, 2, 3, 4, 99, 5, 6,
         ""},
    };

    for (const auto& c : cases)
    {
        FirmwareVersionInfo info;
        info.extra1 = info.extra2 = info.extra3 = 99; // fields a row does not write keep their value
        ASSERT_TRUE (parseVersionReply (toMessage (c.message), info)) << c.name;
        EXPECT_EQ (info.modelId, c.message[4]) << c.name;
        EXPECT_EQ (info.major, c.major) << c.name;
        EXPECT_EQ (info.minor, c.minor) << c.name;
        EXPECT_EQ (info.extra1, c.extra1 == 99 ? 99u : c.extra1) << c.name;
        EXPECT_EQ (info.extra2, c.extra2) << c.name;
        EXPECT_EQ (info.extra3, c.extra3) << c.name;
        EXPECT_EQ (info.extra4, c.extra4) << c.name;
        EXPECT_EQ (info.extra5, c.extra5) << c.name;
        EXPECT_EQ (textOf (info), c.text) << c.name;
        // The minor number counts hundredths: major 3 and minor 7 give 3.07.
        EXPECT_FLOAT_EQ (info.version, static_cast<float> (c.minor) / 100.0f + static_cast<float> (c.major)) << c.name;
    }
}

// The major byte enters the number whole, with no bit masked off: 0x42 is 66, and 66 + 5 / 100 =
// 66.05.
TEST (DeviceInfoMessages, VersionWithBetaBit)
{
    FirmwareVersionInfo info;
    ASSERT_TRUE (parseVersionReply (toMessage (frame (21, 0x08, {0x42, 5, 0, 0, 0, 0, 0})), info));
    EXPECT_FLOAT_EQ (info.version, 66.05f);
}

// A refusal does not mean an untouched record: a status reply still sets modelId, while a message
// that is too short or is not SysEx changes nothing. The preset 77 shows that no case writes the
// major number.
TEST (DeviceInfoMessages, VersionParserRefusals)
{
    FirmwareVersionInfo info;
    info.major = 77;

    // A status reply where a version was expected: the model is noted, nothing else.
    EXPECT_FALSE (parseVersionReply (toMessage (frame (21, 0x64, {0x08, 0x01})), info));
    EXPECT_EQ (info.modelId, 21);
    EXPECT_EQ (info.major, 77u);

    // Both messages below hold 21 in the model byte, so a modelId still at 0 proves that it was
    // not stored.
    info.modelId = 0;
    EXPECT_FALSE (parseVersionReply (toMessage ({0xF0, 0, 0x5E, 0x21, 21}), info));
    EXPECT_FALSE (parseVersionReply (toMessage ({0x90, 0, 0x5E, 0x21, 21, 0x08, 1, 2}), info));
    EXPECT_EQ (info.modelId, 0);
    EXPECT_EQ (info.major, 77u);
}

TEST (DeviceInfoMessages, SystemInfoReply)
{
    DeviceSystemInfo info;
    SysExStatus status;

    // Values are pairs of 7-bit bytes, low part first: 0x7F + 3 * 128 = 0x1FF for value0, and 0 +
    // 4 * 128 = 512 for the count.
    const auto full = frame (21, 0x47, {0x7F, 0x03, 1, 0, 2, 0, 3, 0, 0x00, 0x04});
    ASSERT_TRUE (parseSystemInfoReply (toMessage (full), info, status));
    EXPECT_EQ (info.value0, 0xFF); // the low 8 bits of 0x1FF
    EXPECT_EQ (info.value1, 1);
    EXPECT_EQ (info.value2, 2);
    EXPECT_EQ (info.value3, 3);
    EXPECT_EQ (info.presetCount, 512);

    // 16 bytes: the count is not read.
    const Bytes sixteen (full.begin(), full.begin() + 16);
    // Both bytes of the count are present at 14 and 15, but without the closing bytes after them
    // it is taken as 0. The 512 from the previous call is not kept either.
    ASSERT_TRUE (parseSystemInfoReply (toMessage (sixteen), info, status));
    EXPECT_EQ (info.presetCount, 0);
    EXPECT_EQ (info.value3, 3);

    // Short: fields beyond the end read 0.
    ASSERT_TRUE (parseSystemInfoReply (toMessage ({0xF0, 0, 0x5E, 0x21, 21, 0x47, 5, 0}), info, status));
    EXPECT_EQ (info.value0, 5);
    EXPECT_EQ (info.value1, 0);

    // A status reply instead: the status is filled, the record cleared.
    EXPECT_FALSE (parseSystemInfoReply (toMessage (frame (21, 0x64, {0x47, 0x05})), info, status));
    EXPECT_EQ (status.functionId, 0x47);
    EXPECT_EQ (status.resultCode, 5);
    EXPECT_EQ (info.value0, 0);

    EXPECT_FALSE (parseSystemInfoReply (toMessage (frame (21, 0x08)), info, status));
}

// The function is byte 6 and the result byte 7, so a message of 7 bytes lacks the result and is
// refused without output.
TEST (DeviceInfoMessages, StatusReply)
{
    SysExStatus status;
    EXPECT_TRUE (parseStatusReply (toMessage (frame (21, 0x64, {0x77, 0x00})), status));
    EXPECT_EQ (status.functionId, 0x77);
    EXPECT_EQ (status.resultCode, 0);

    EXPECT_TRUE (parseStatusReplyAt (toMessage (frame (21, 0x64, {0x03, 0x02})), status));
    EXPECT_EQ (status.functionId, 0x03);
    EXPECT_EQ (status.resultCode, 0x02);

    status = {};
    EXPECT_FALSE (parseStatusReply (toMessage ({0xF0, 0, 0x5E, 0x21, 21, 0x64, 0x03}), status));
    EXPECT_FALSE (parseStatusReplyAt (toMessage (frame (21, 0x65, {1, 1})), status));
    EXPECT_EQ (status.functionId, 0);
}

// The accepted function depends on the model: 0x51 for model 21, 0x61 for model 5, and neither
// takes the other's. The length is three 7-bit bytes, low first: 0 + 0x10 * 128 + 1 * 16384 =
// 0x4800. A refusal leaves the preset 7 in place.
TEST (DeviceInfoMessages, TransferStartByGeneration)
{
    struct Case
    {
        Bytes message;
        bool accepted;
    };
    const Case cases[] = {
        {frame (21, 0x51, {0x00, 0x10, 0x01}), true}, // 0x4800
        {frame (5, 0x61, {0x00, 0x10, 0x01}), true},   {frame (5, 0x51, {0x00, 0x10, 0x01}), false},
        {frame (21, 0x61, {0x00, 0x10, 0x01}), false}, {frame (21, 0x52, {0x00, 0x10, 0x01}), false},
    };
    for (const auto& c : cases)
    {
        juce::uint32 length = 7;
        EXPECT_EQ (parseTransferStart (toMessage (c.message), length), c.accepted);
        EXPECT_EQ (length, c.accepted ? 0x4800u : 7u);
    }
}

TEST (DeviceInfoMessages, SimpleNotifications)
{
    std::array<juce::int32, 3> v0d{};
    EXPECT_TRUE (parseNotification0D (toMessage (frame (5, 0x0D, {1, 2, 3})), v0d));
    EXPECT_EQ (v0d, (std::array<juce::int32, 3>{1, 2, 3}));

    std::array<juce::uint16, 2> v14{};
    EXPECT_TRUE (parseNotification14 (toMessage (frame (5, 0x14, {9, 8})), v14));
    EXPECT_EQ (v14, (std::array<juce::uint16, 2>{9, 8}));

    std::array<juce::int32, 2> v32{};
    EXPECT_TRUE (parseNotification32 (toMessage (frame (5, 0x32, {4, 0x2C, 0x02})), v32));
    // The first value is a single byte, the second a pair: 0x2C + 2 * 128 = 300.
    EXPECT_EQ (v32, (std::array<juce::int32, 2>{4, 300}));

    std::array<juce::uint8, 3> v39{1, 1, 1};
    EXPECT_TRUE (parseNotification39 (toMessage (frame (5, 0x39, {0x55})), v39));
    EXPECT_EQ (v39, (std::array<juce::uint8, 3>{1, 1, 0x55}));
    EXPECT_TRUE (parseNotification39 (toMessage (frame (5, 0x64, {0x39, 0})), v39));
    // A status reply naming 0x39 with result 0 counts as a notification too: it clears the last
    // two elements, while the first still reads 1.
    EXPECT_EQ (v39, (std::array<juce::uint8, 3>{1, 0, 0}));
    EXPECT_FALSE (parseNotification39 (toMessage (frame (5, 0x64, {0x39, 2})), v39));

    std::array<juce::uint16, 2> v23{};
    EXPECT_TRUE (parseNotification23 (toMessage (frame (5, 0x23, {6, 7})), v23));
    EXPECT_EQ (v23, (std::array<juce::uint16, 2>{6, 7}));
    EXPECT_TRUE (parseNotification23 (toMessage (frame (5, 0x64, {0x23, 0})), v23));
    // Only the first element is cleared. The 7 was stored by the call before, so a caller that
    // reuses the array sees the old second value.
    EXPECT_EQ (v23, (std::array<juce::uint16, 2>{0, 7}));
    EXPECT_FALSE (parseNotification23 (toMessage (frame (5, 0x64, {0x23, 1})), v23));

    // Another function, or a short message, is refused and leaves the output alone.
    EXPECT_FALSE (parseNotification14 (toMessage (frame (5, 0x23, {1, 1})), v14));
    EXPECT_FALSE (parseNotification0D (toMessage ({0xF0, 0, 0x5E, 0x21, 5}), v0d));
    EXPECT_EQ (v14, (std::array<juce::uint16, 2>{9, 8}));

    // Short message of the right function: values beyond the end read 0.
    EXPECT_TRUE (parseNotification0D (toMessage ({0xF0, 0, 0x5E, 0x21, 5, 0x0D, 4}), v0d));
    EXPECT_EQ (v0d, (std::array<juce::int32, 3>{4, 0, 0}));
}

// Each entry takes three bytes: the id as two 7-bit bytes, low first, then the value. Id 201
// travels as 73 and 1, since 73 + 128 = 201. Framing adds eight bytes, so a size of 14 leaves 6,
// which is two entries.
TEST (DeviceInfoMessages, Notification38Pairs)
{
    auto pairs = [] (int n)
    {
        Bytes payload;
        for (int k = 0; k < n; ++k)
        {
            const int id = 200 + k;
            payload.insert (payload.end(), {static_cast<juce::uint8> (id & 0x7F), static_cast<juce::uint8> (id >> 7),
                                            static_cast<juce::uint8> (k)});
        }
        return frame (5, 0x38, payload);
    };

    Notification38 out;
    ASSERT_EQ (pairs (2).size(), 14u);
    ASSERT_TRUE (parseNotification38 (toMessage (pairs (2)), out));
    EXPECT_EQ (out.count, 2);
    EXPECT_EQ (out.ids[1], 201);
    EXPECT_EQ (out.values[1], 1);

    // 13 bytes leave a remainder: refused without output.
    auto bad = pairs (2);
    // Removes one payload byte, so 5 remain and the second entry is incomplete.
    bad.erase (bad.begin() + 6);
    out.count = 9;
    EXPECT_FALSE (parseNotification38 (toMessage (bad), out));
    EXPECT_EQ (out.count, 9);

    // More than the record holds: the first 16 pairs are kept.
    ASSERT_TRUE (parseNotification38 (toMessage (pairs (40)), out));
    EXPECT_EQ (out.count, 16);
    EXPECT_EQ (out.ids[15], 215);
    EXPECT_EQ (out.values[15], 15);

    // A successful status reply stands for an empty list; a failed one is refused.
    EXPECT_TRUE (parseNotification38 (toMessage (frame (5, 0x64, {0x38, 0})), out));
    EXPECT_EQ (out.count, 0);
    EXPECT_FALSE (parseNotification38 (toMessage (frame (5, 0x64, {0x38, 3})), out));
}
