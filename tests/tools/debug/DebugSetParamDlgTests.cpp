// The debug parameter dialog: the message-kind table, the message Send builds from the typed
// fields (numbers held at their types' ranges), the reply text by reply kind from hand-made
// replies (short, truncated and long ones read only what arrived), status replies, and the
// dialog against the simulated device through the real link.

#include "device/comm/ComponentCommTestSupport.h"
#include "device/comm/MidiProcessingLink.h"
#include "link/LinkFixture.h"
#include "model/catalogues/BlockCatalogue.h"
#include "sim/SimContent.h"
#include "sim/SimTransfers.h"
#include "tools/debug/DebugSetParamDlg.h"
#include "tools/midiremote/MessageKindTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace debugdlgtest
{
// Four action codes, one for each way a reply is printed here: a value record, a string, a code
// without a row in the table, and plain bytes.
constexpr int get = 13, getString = 18, setName = 12, learnTempo = 51;

// The header for a reply to effect 58 (0x3a), parameter 12 (0x0c) and action 13 (0x0d) with status
// 0 and a whole 40-byte (0x28) record.
const juce::String getHeader40 = "id: 0x003a\nparam: 0x000c\nmessage: 0x000d\nstatus: 0x0000\ncount: 0x0028\n";

/** A reply whose count field announces more data than the message carries. */
juce::MidiMessage withAnnouncedCount (const juce::MidiMessage& reply, int count)
{
    std::vector<juce::uint8> bytes (reply.getRawData(), reply.getRawData() + reply.getRawDataSize());
    // The count is stored as two 7-bit halves, low one first: 300 becomes 0x2C and 0x02, since 2 *
    // 128 + 44 = 300. The reply must hold at least 16 bytes. Its data is left as it was, so count
    // and content disagree.
    bytes[14] = static_cast<juce::uint8> (count & 0x7F);
    bytes[15] = static_cast<juce::uint8> ((count >> 7) & 0x7F);
    return juce::MidiMessage (bytes.data(), static_cast<int> (bytes.size()));
}

std::vector<juce::uint8> textBytes (const char* text)
{
    // Leaves out the terminating zero, so a test that wants one inside the data appends it itself.
    return std::vector<juce::uint8> (text, text + std::strlen (text));
}

//==============================================================================
TEST (MessageKindTable, HoldsEveryActionCodeWithItsReplyKind)
{
    EXPECT_EQ (MessageKindTable::getNumRows(), 48);

    struct Case
    {
        int code;
        int kind;
        // A sample of the rows. The replies further down show what the kinds mean for printing: 1
        // a float, 2 an integer, 3 raw bytes, 4 a string, 5 a value record.
        const char* name;
    };
    const Case cases[] = {
        {1, 5, "MESSAGE_SET"},
        {2, 0xFFFF, "MESSAGE_SET_NORM"},
        {11, 0xFFFF, "MESSAGE_SET_MEMBER"},
        {13, 5, "MESSAGE_GET"},
        {14, 2, "MESSAGE_GET_PARAM"},
        {16, 1, "MESSAGE_GET_KNOBVALUE"},
        {17, 4, "MESSAGE_GET_STR"},
        {18, 4, "MESSAGE_GET_STRING"},
        {25, 1, "MESSAGE_GET_VAL"},
        {37, 2, "MESSAGE_GET_EFFECT_AVAIL"},
        {38, 2, "MESSAGE_GET_MODIFIER"},
        {40, 0xFFFF, "MESSAGE_DISCONNECT_MODIFIER"},
        {43, 0xFFFF, "MESSAGE_GET_METER"},
        {48, 2, "MESSAGE_GET_EFFECT_INUSE"},
        {49, 4, "MESSAGE_GET_SCENE_NAME_BY_NUM"},
        {51, 3, "MESSAGE_LEARN_TEMPO"},
    };

    for (const auto& c : cases)
    {
        const int index = DebugSetParamDlg::findMessageKind (c.code);
        // The lookup gives a row index, not a code. The assertion ends the test on -1, so a
        // missing row is reported by its code before the index is used.
        ASSERT_GE (index, 0) << c.code;
        const auto row = MessageKindTable::getRow (index);
        EXPECT_EQ (row.code, c.code);
        EXPECT_EQ (row.replyKind, c.kind) << c.code;
        EXPECT_STREQ (row.name, c.name);
    }

    // 12, 41 and 42 lie between codes that have rows, and the others lie outside the range. Each
    // must give -1 rather than a neighbouring row.
    for (int absent : {0, 12, 41, 42, 52, 65, -1, -2})
        EXPECT_EQ (DebugSetParamDlg::findMessageKind (absent), -1) << absent;

    // Rows run from 0 to 47, so 48 is one past the end. An index outside the table gives an empty
    // row with code -1 and a null name.
    EXPECT_EQ (MessageKindTable::getRow (48).code, -1);
    EXPECT_EQ (MessageKindTable::getRow (-1).name, nullptr);
}

//==============================================================================
TEST (DebugSetParamNumbers, TypedNumbersAreReadWithoutOverflow)
{
    struct Case
    {
        const char* text;
        juce::int64 integer;
        float decimal;
    };
    constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
    constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
    constexpr auto floatMax = std::numeric_limits<float>::max();
    // The two readers differ on the same text. The integer stops at the first character that is
    // not a digit, so "1e3" is 1 and "2.75" is 2, while the decimal reads fraction and exponent.
    // Too large a number is held at its type's limit, too small a one becomes 0, and "inf" and
    // "nan" count as text without a number.
    const Case cases[] = {
        {"", 0, 0.0f},
        {"abc", 0, 0.0f},
        {"x12", 0, 0.0f},
        {"  42xyz", 42, 42.0f},
        {"+7", 7, 7.0f},
        {"-13", -13, -13.0f},
        {"2.75", 2, 2.75f},
        {"-.5", 0, -0.5f},
        {"1e3", 1, 1000.0f},
        {"9223372036854775807", int64Max, 9223372036854775807.0f},
        {"9223372036854775808", int64Max, 9223372036854775808.0f},
        {"99999999999999999999999999", int64Max, 1e26f},
        {"-9223372036854775808", int64Min, -9223372036854775808.0f},
        {"-99999999999999999999999999", int64Min, -1e26f},
        {"1e39", 1, floatMax},
        {"-1e999", -1, -floatMax},
        {"1e-999", 1, 0.0f},
        {"0.0000000000000000000000000000000000000000000000000001e-400", 0, 0.0f},
        {"1e99999999999999999999", 1, floatMax},
        {"inf", 0, 0.0f},
        {"nan", 0, 0.0f},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (DebugSetParamDlg::leadingInteger (c.text), c.integer) << c.text;
        EXPECT_FLOAT_EQ (DebugSetParamDlg::decimalValue (c.text), c.decimal) << c.text;
    }
}

//==============================================================================
class DebugSetParamOnQueue : public ::testing::Test
{
protected:
    ~DebugSetParamOnQueue() override
    {
        // The dialog goes while the fixture that serves it still exists. Retired requests are
        // purged last, once the dialog and the link have let go of theirs.
        dialog.reset();
        fixture.link.releaseAll();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    // Sent messages are numbered from 0 in the order of the sends within one test.
    CommandFields sentFields (size_t i) const { return fixture.link.fieldsOf (i); }

    void type (const char* effect, const char* parameter, const char* action, const char* value, int valueType)
    {
        dialog->getEffectIdField().setText (effect);
        dialog->getParameterIdField().setText (parameter);
        // Digits match no item's text, so this also leaves the box without a chosen item, and the
        // dialog has to read the code from the text.
        dialog->getActionBox().setText (action, juce::dontSendNotification);
        dialog->getValueField().setText (value);
        dialog->getValueTypeBox().setSelectedId (valueType, juce::dontSendNotification);
    }

    /** The dialog's next request is answered with this reply and the timer runs. */
    juce::String answer (const juce::MidiMessage& reply)
    {
        // Taken before send(), when the number of posted requests equals the index the next one
        // will get. Taken afterwards, it would point past the request to be answered.
        const auto i = fixture.link.numPosted();
        dialog->send();
        fixture.link.complete (i, reply);
        // Called by hand, since no message loop runs here: this is the step that takes the
        // finished request and prints its reply.
        dialog->timerCallback();
        return dialog->getReplyBox().getText();
    }

    // Declared before the dialog, whose constructor takes services from it.
    CommFixture fixture;
    std::unique_ptr<DebugSetParamDlg> dialog = std::make_unique<DebugSetParamDlg> (fixture.services());
};

TEST_F (DebugSetParamOnQueue, TheActionBoxOffersEveryRowByCode)
{
    auto& box = dialog->getActionBox();
    // The item ids are the action codes, not the row numbers. The three codes without a row shift
    // them, so the last item, index 47, has id 51.
    ASSERT_EQ (box.getNumItems(), MessageKindTable::getNumRows());
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemText (0), "MESSAGE_SET");
    EXPECT_EQ (box.getItemId (47), 51);
    EXPECT_EQ (box.getItemText (47), "MESSAGE_LEARN_TEMPO");
    EXPECT_TRUE (box.isTextEditable());
}

TEST_F (DebugSetParamOnQueue, SendBuildsTheMessageFromTheFields)
{
    type ("58", "12", "13", "2.5", DebugSetParamDlg::floatValue);
    dialog->buttonClicked (&dialog->getSendButton());

    // Asserted rather than expected, because the next lines index into the list.
    ASSERT_EQ (fixture.link.sent.size(), 1u);
    const auto& sent = fixture.link.sent[0];
    EXPECT_EQ (sent.getRawData()[4], 21) << "the message model";
    EXPECT_EQ (sent.getRawData()[5], 0x01);

    const auto f = sentFields (0);
    EXPECT_EQ (f.effectId, 58);
    EXPECT_EQ (f.parameterId, 12);
    EXPECT_EQ (f.action, get) << "13 typed with no item chosen";
    EXPECT_EQ (f.status, 0);
    // A float travels as its four raw bytes, which getCommandFloat() reads back.
    EXPECT_EQ (f.dataLength, 4);
    EXPECT_FLOAT_EQ (getCommandFloat (f), 2.5f);

    // A chosen item gives its code; typing over it gives the typed code again.
    dialog->getActionBox().setSelectedId (learnTempo, juce::dontSendNotification);
    dialog->send();
    EXPECT_EQ (sentFields (1).action, learnTempo);
    // Text that matches no item drops the earlier choice of 51, and the number it starts with, 29,
    // becomes the action.
    dialog->getActionBox().setText ("29 by hand", juce::dontSendNotification);
    dialog->send();
    EXPECT_EQ (sentFields (2).action, 29);

    // Another button does nothing.
    juce::TextButton other;
    dialog->buttonClicked (&other);
    EXPECT_EQ (fixture.link.sent.size(), 3u);
}

TEST_F (DebugSetParamOnQueue, TheValueTypeDecidesTheData)
{
    // The value lies below the int32 minimum of -2147483648. Cutting it to its low 32 bits would
    // send an unrelated number, so the limit is sent instead.
    type ("1", "2", "1", "-123456789012", DebugSetParamDlg::intValue);
    dialog->send();
    auto f = sentFields (0);
    EXPECT_EQ (f.dataLength, 4);
    EXPECT_EQ (getCommandInt (f), std::numeric_limits<juce::int32>::min()) << "held at the int32 range";

    dialog->getValueField().setText ("-123456789012");
    // The same text fits into 64 bits and must now arrive unchanged, in eight bytes instead of
    // four.
    dialog->getValueTypeBox().setSelectedId (DebugSetParamDlg::int64Value, juce::dontSendNotification);
    dialog->send();
    f = sentFields (1);
    EXPECT_EQ (f.dataLength, 8);
    juce::int64 wide = 0;
    std::memcpy (&wide, f.data.data(), 8);
    EXPECT_EQ (wide, -123456789012LL);

    // No type chosen: length and data stay as the last send left them.
    dialog->getValueField().setText ("7");
    // Id 0 means no item is chosen. The dialog fills one message again for each send, so the 7 is
    // not written and the eight bytes of the previous send go out once more.
    dialog->getValueTypeBox().setSelectedId (0, juce::dontSendNotification);
    dialog->send();
    f = sentFields (2);
    EXPECT_EQ (f.dataLength, 8);
    std::memcpy (&wide, f.data.data(), 8);
    EXPECT_EQ (wide, -123456789012LL);

    // A value beyond a float is held at the largest one, never sent as infinity.
    type ("1", "2", "1", "1e60", DebugSetParamDlg::floatValue);
    dialog->send();
    EXPECT_FLOAT_EQ (getCommandFloat (sentFields (3)), std::numeric_limits<float>::max());
}

TEST_F (DebugSetParamOnQueue, IdsAreHeldAtSixteenBitsAndTextWithoutNumbersGivesZero)
{
    // 70000 exceeds 16 bits and is held at 65535, where wrapping would give 4464. -5 is held at 0,
    // and neither "none" nor the empty value contains a number.
    type ("70000", "-5", "none", "", DebugSetParamDlg::floatValue);
    dialog->send();
    // Reads the message the dialog keeps, not the bytes that went through the link.
    const auto& m = dialog->getMessage().request;
    EXPECT_EQ (m.effectId, 0xFFFF);
    EXPECT_EQ (m.parameterId, 0);
    EXPECT_EQ (m.action, 0);
    EXPECT_FLOAT_EQ (getCommandFloat (m), 0.0f);
}

TEST_F (DebugSetParamOnQueue, SendClearsTheReplyBox)
{
    dialog->getReplyBox().setText ("old reply");
    type ("58", "12", "13", "0", DebugSetParamDlg::floatValue);
    dialog->send();
    // No reply has been delivered yet, so it is send() itself that empties the box, and an old
    // answer cannot be taken for the new one.
    EXPECT_TRUE (dialog->getReplyBox().getText().isEmpty());
}

TEST_F (DebugSetParamOnQueue, AFullRecordIsPrintedAfterTheHeader)
{
    type ("58", "12", "13", "0", DebugSetParamDlg::floatValue);
    // The record's value is printed twice from the same four bytes: 2.5f has the bit pattern
    // 0x40200000, which is 1075838976 as an integer.
    const auto text = answer (commandReply (58, 12, get, valueRecordBytes (12, bitsOf (2.5f), "Drive")));
    EXPECT_EQ (text, getHeader40 + "param-data-status: 0\nparam-data-param: 12\nparam-data-int: 1075838976\n"
                                   "param-data-float: 2.500000\nparam-data-str: Drive");
}

TEST_F (DebugSetParamOnQueue, AnythingButAWholeRecordPrintsZeros)
{
    // The status line is left out because it differs between the cases: it repeats the reply's
    // status even when the record itself is not used.
    const juce::String zeros = "param-data-param: 0\nparam-data-int: 0\nparam-data-float: 0.000000\nparam-data-str: ";
    const auto record = valueRecordBytes (12, bitsOf (2.5f), "Drive");

    type ("58", "12", "13", "0", DebugSetParamDlg::floatValue);
    // Four bytes are no whole record, so none of them shows up in the fields. Later answers need
    // no new type(), since the dialog's fields keep their text.
    EXPECT_EQ (answer (commandReply (58, 12, get, {1, 2, 3, 4})),
               "id: 0x003a\nparam: 0x000c\nmessage: 0x000d\nstatus: 0x0000\ncount: 0x0004\n"
               "param-data-status: 0\n" +
                   zeros);

    // Here the record is complete, but status 3 marks the reply as failed, so its 12, 2.5 and
    // "Drive" must not be printed.
    EXPECT_EQ (answer (commandReply (58, 12, get, record, 3)),
               "id: 0x003a\nparam: 0x000c\nmessage: 0x000d\nstatus: 0x0003\ncount: 0x0028\n"
               "param-data-status: 3\n" +
                   zeros);

    // Announces 40 bytes, carries 20: the header shows the count, the record stays zero.
    const std::vector<juce::uint8> half (record.begin(), record.begin() + 20);
    EXPECT_EQ (answer (withAnnouncedCount (commandReply (58, 12, get, half), 40)),
               getHeader40 + "param-data-status: 0\n" + zeros);
}

TEST_F (DebugSetParamOnQueue, NumbersNeedFourDataBytes)
{
    const juce::String header16 = "id: 0x003a\nparam: 0x000c\nmessage: 0x0010\nstatus: 0x0000\ncount: 0x0004\n";
    type ("58", "12", "16", "0", DebugSetParamDlg::floatValue);
    // The bytes are little-endian: 00 00 20 40 is 0x40200000, which is 2.5.
    EXPECT_EQ (answer (commandReply (58, 12, 16, {0, 0, 0x20, 0x40})), header16 + "float: 2.500000\n");

    type ("58", "12", "14", "0", DebugSetParamDlg::floatValue);
    // FE FF FF FF is 0xFFFFFFFE, which must be read as signed to give -2.
    EXPECT_EQ (answer (commandReply (58, 12, 14, {0xFE, 0xFF, 0xFF, 0xFF})),
               "id: 0x003a\nparam: 0x000c\nmessage: 0x000e\nstatus: 0x0000\ncount: 0x0004\nint: -2\n");

    // Two bytes arrived of four announced: no number is printed from beyond them.
    type ("58", "12", "16", "0", DebugSetParamDlg::floatValue);
    // The text must equal the header alone, so a "float:" line with any number, even 0, fails the
    // test.
    EXPECT_EQ (answer (withAnnouncedCount (commandReply (58, 12, 16, {0x20, 0x40}), 4)), header16);
    type ("58", "12", "14", "0", DebugSetParamDlg::floatValue);
    // Here count and content agree on one byte, which is still too few for an integer.
    EXPECT_EQ (answer (commandReply (58, 12, 14, {7})),
               "id: 0x003a\nparam: 0x000c\nmessage: 0x000e\nstatus: 0x0000\ncount: 0x0001\n");
}

TEST_F (DebugSetParamOnQueue, StringsShowBlanksForTopBitBytesAndStopAtTheirEnd)
{
    struct Case
    {
        std::vector<juce::uint8> data;
        int announced; // -1: as carried
        const char* shown;
    };
    // 36 characters, of which 32 are shown: the 26 letters and the digits 0 to 5.
    auto longText = textBytes ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    auto withZero = textBytes ("Clean");
    // The zero ends the text although the count covers the X behind it.
    withZero.push_back (0);
    withZero.push_back ('X');
    const Case cases[] = {
        {{'A', 0x80, 'b', 0xFF, 'c'}, -1, "A b c"},
        {withZero, -1, "Clean"},
        {longText, -1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {textBytes ("Hi"), 30, "Hi"},
        {{}, -1, ""},
    };

    for (const auto& c : cases)
    {
        type ("206", "11", "18", "0", DebugSetParamDlg::intValue);
        // Built once, never assigned over: JUCE's move assignment of a message that holds
        // its bytes on the heap leaks them.
        const auto plain = commandReply (206, 11, getString, c.data);
        const auto reply = c.announced >= 0 ? withAnnouncedCount (plain, c.announced) : plain;
        const auto text = answer (reply);
        // The expected end includes the line break and the label, so an extra character after the
        // text fails too, even in the case where no text is shown.
        EXPECT_TRUE (text.endsWith ("\nstring: " + juce::String (c.shown))) << text;
    }
}

TEST_F (DebugSetParamOnQueue, OtherKindsPrintTheBytesThatArrived)
{
    type ("1", "0", "51", "0", DebugSetParamDlg::intValue);
    // Each byte is printed as two lower-case hex digits in brackets, with no line break at the
    // end.
    EXPECT_EQ (answer (commandReply (1, 0, learnTempo, {0x07, 0x1a})),
               "id: 0x0001\nparam: 0x0000\nmessage: 0x0033\nstatus: 0x0000\ncount: 0x0002\n[07][1a]");
    EXPECT_EQ (answer (commandReply (1, 0, learnTempo, {})),
               "id: 0x0001\nparam: 0x0000\nmessage: 0x0033\nstatus: 0x0000\ncount: 0x0000\n");
    // 300 is 0x012c in the header, yet one byte arrived and one is printed: the loop must follow
    // the data, not the count.
    EXPECT_EQ (answer (withAnnouncedCount (commandReply (1, 0, learnTempo, {0xAB}), 300)),
               "id: 0x0001\nparam: 0x0000\nmessage: 0x0033\nstatus: 0x0000\ncount: 0x012c\n[ab]");

    // A code without a row prints the header only.
    type ("206", "11", "12", "0", DebugSetParamDlg::intValue);
    // Action 12 has no row and thus no reply kind, so the three bytes are counted in the header
    // but not printed.
    EXPECT_EQ (answer (commandReply (206, 11, setName, {1, 2, 3})),
               "id: 0x00ce\nparam: 0x000b\nmessage: 0x000c\nstatus: 0x0000\ncount: 0x0003\n");
}

TEST_F (DebugSetParamOnQueue, StatusRepliesAndMissingRepliesReplaceTheText)
{
    // Called directly, with no request pending: a status text does not depend on a send.
    dialog->onStatusReply (0x12, 0x02);
    EXPECT_EQ (dialog->getReplyBox().getText(), "Rcvd SYSEX_STATUS_MSG:\n\topcode: 0x0012\n\tstatus: 0x0002");

    // A command the device refuses with a status message prints that status.
    type ("58", "12", "13", "0", DebugSetParamDlg::floatValue);
    // The opcode names the function that was refused, here 0x01, the one every command from this
    // dialog carries. No command header is printed.
    EXPECT_EQ (answer (SimWire::toMessage (SimTransfers::status (0x01, 0x05))),
               "Rcvd SYSEX_STATUS_MSG:\n\topcode: 0x0001\n\tstatus: 0x0005");

    // A request that finished without a reply empties the box.
    dialog->getReplyBox().setText ("stale");
    const auto i = fixture.link.numPosted();
    dialog->send();
    // Put back after send(), which has already emptied the box. Without this the final check would
    // pass even if the timer did nothing.
    dialog->getReplyBox().setText ("stale");
    fixture.link.finish (i, SysExTransaction::complete);
    dialog->timerCallback();
    EXPECT_TRUE (dialog->getReplyBox().getText().isEmpty());

    // A reply too short to be a command prints nothing rather than reading past it.
    const juce::uint8 stub[] = {0xF0, 0x00, 0x01, 0x74, 0x15, 0x01, 0x3A, 0x00, 0xF7};
    // Nine bytes that begin like a command but end right after the effect id, before the
    // parameter, action, status and count that the header needs.
    EXPECT_EQ (DebugSetParamDlg::describeReply (juce::MidiMessage (stub, sizeof (stub))), "");
}

//==============================================================================
class DebugSetParamOnDevice : public LinkFixture
{
protected:
    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    // Declared after the link, the effects and the configuration, because it is given their
    // addresses when it is built.
    std::unique_ptr<DebugSetParamDlg> dialog =
        std::make_unique<DebugSetParamDlg> (ComponentCommServices{&panelLink, &effects, &configuration, nullptr});

    // A failed assertion here keeps the test body from running, so no test waits for a device that
    // is not connected.
    void SetUp() override { ASSERT_TRUE (connect()); }

    void TearDown() override
    {
        // The dialog goes before the link its requests run over, and the purge follows once both
        // are gone.
        dialog.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** Sends what is typed and runs the timer until the answer is printed. */
    juce::String sendAndWait (const char* effect, const char* parameter, const char* action, const char* value,
                              int valueType)
    {
        dialog->getEffectIdField().setText (effect);
        dialog->getParameterIdField().setText (parameter);
        dialog->getActionBox().setText (action, juce::dontSendNotification);
        dialog->getValueField().setText (value);
        dialog->getValueTypeBox().setSelectedId (valueType, juce::dontSendNotification);
        dialog->send();
        // The device answers on its own time, so the timer is run by hand until no request is
        // pending. EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE (waitFor (
            [&]
            {
                dialog->timerCallback();
                return dialog->getNumPendingRequests() == 0;
            }));
        return dialog->getReplyBox().getText();
    }
};

TEST_F (DebugSetParamOnDevice, AGetPrintsTheDevicesRecord)
{
    // The expected text is built from the simulated device's own state, so the test does not
    // depend on which value the parameter starts with.
    const auto value = device->inspect ([] (SimDeviceState& s) { return s.getValue (ID_DISTORT1, 12); });
    const auto shown = SimContent::displayText (*SimContent::findParameter (ID_DISTORT1, 12), value);

    const auto text = sendAndWait ("58", "12", "13", "0", DebugSetParamDlg::floatValue);
    // The integer line shows the float's bits as a signed 32-bit number, not the value rounded.
    EXPECT_EQ (text, getHeader40 + "param-data-status: 0\nparam-data-param: 12\nparam-data-int: " +
                         juce::String (static_cast<juce::int32> (bitsOf (value))) + "\nparam-data-float: " +
                         juce::String::formatted ("%f", static_cast<double> (value)) + "\nparam-data-str: " + shown);
}

TEST_F (DebugSetParamOnDevice, NumbersAndStringsFromTheDevice)
{
    const auto value = device->inspect ([] (SimDeviceState& s) { return s.getValue (ID_DISTORT1, 12); });
    EXPECT_TRUE (
        sendAndWait ("58", "12", "16", "0", DebugSetParamDlg::floatValue)
            .endsWith ("count: 0x0004\nfloat: " + juce::String::formatted ("%f", static_cast<double> (value)) + "\n"));

    // Checks just that a number was printed, not which one. A reply with fewer than four data
    // bytes would have no such line.
    EXPECT_TRUE (sendAndWait ("58", "12", "14", "0", DebugSetParamDlg::floatValue).contains ("\nint: "));

    // The 3 typed as the value below, sent as an integer, selects the preset whose name comes
    // back.
    const auto name = device->inspect ([] (SimDeviceState& s) { return s.getPresetName (3); });
    // An empty name would let the test pass on 32 blanks alone.
    ASSERT_TRUE (name.isNotEmpty());
    const auto text = sendAndWait ("206", "11", "18", "3", DebugSetParamDlg::intValue);
    // The device sends the name blank-padded to 32 bytes: all of them are printed.
    EXPECT_TRUE (text.endsWith ("count: 0x0020\nstring: " + name.paddedRight (' ', 32))) << text;
}

TEST_F (DebugSetParamOnDevice, RefusedCommandsPrintTheirStatusAndHeaderOnly)
{
    // The simulated device refuses both with status 2 and no data.
    EXPECT_EQ (sendAndWait ("1", "0", "51", "0", DebugSetParamDlg::intValue),
               "id: 0x0001\nparam: 0x0000\nmessage: 0x0033\nstatus: 0x0002\ncount: 0x0000\n");
    // The two commands reach the same output by different ways: action 51 has a row but no bytes
    // to print, while action 12 has no row at all.
    EXPECT_EQ (sendAndWait ("206", "11", "12", "0", DebugSetParamDlg::intValue),
               "id: 0x00ce\nparam: 0x000b\nmessage: 0x000c\nstatus: 0x0002\ncount: 0x0000\n");
}
} // namespace debugdlgtest
