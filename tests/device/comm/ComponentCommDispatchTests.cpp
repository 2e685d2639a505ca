// Following requests from the pending list and handing their answers to the panel's hooks.

#include "ComponentCommTestSupport.h"

#include "link/messages/DeviceCommandBuilders.h"
#include "link/wire/SysExFraming.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectTestSupport.h"
#include "platform/Clock.h"
#include "support/fakes/ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace
{
// Checks how a panel's requests are sent and how their answers come back, using a fake link whose
// requests the tests complete, time out or cancel by index. Nothing reaches a hook when the link
// finishes a request; that happens in the panel's next poll, which works from the head of the
// pending list. The recording panel turns each hook call into a line of text, and the tests
// compare those lines. The last tests destroy a panel with requests still at the link: these are
// cancelled, kept in a list shared by all panels, and freed by a purge once the link has let go.
constexpr juce::int16 amp = ID_DISTORT1;

class ComponentCommDispatch : public ::testing::Test
{
protected:
    CommFixture f;
    // Declared after the fixture it takes its services from, so it is destroyed first and its
    // destructor can still cancel at the link.
    RecordingComm comm{f.services()};

    /** Posts a value query, answers it with the reply and polls once. */
    juce::StringArray answer (int parameterId, const juce::MidiMessage& reply)
    {
        // The log is cleared first, so the result holds just the lines of this answer. The reply
        // goes to the newest request and need not match it: the table below answers an amp query
        // with a reply from effect 206, and the reply's own fields choose the hook.
        comm.log.clear();
        comm.requestParameterValue (amp, parameterId);
        f.link.complete (f.link.numPosted() - 1, reply);
        comm.poll();
        return comm.log;
    }
};

TEST_F (ComponentCommDispatch, RepliesReachHooksInPostingOrderOnly)
{
    comm.requestParameterValue (amp, 1);
    comm.requestParameterValue (amp, 2);
    // The second request is finished before the first, to show that completion order does not
    // decide delivery order.
    f.link.complete (1, valueReply (amp, 2, 0.25f, "two"));

    comm.poll();
    EXPECT_TRUE (comm.log.isEmpty()) << "a finished request waits behind a pending one";
    EXPECT_EQ (comm.getNumPendingRequests(), 2);

    f.link.complete (0, valueReply (amp, 1, 0.5f, "one"));
    // One poll delivers both answers: once the head is done, the finished request behind it
    // follows in the same call.
    comm.poll();
    ASSERT_EQ (comm.log.size(), 2);
    EXPECT_TRUE (comm.log[0].startsWith ("value 58/1 f=0.5")) << comm.log[0];
    EXPECT_TRUE (comm.log[1].startsWith ("value 58/2 f=0.25")) << comm.log[1];
    EXPECT_EQ (comm.getNumPendingRequests(), 0);
}

// Calls each builder once and compares the posted bytes with those of the matching encode
// function, so a swapped argument or a wrong action shows up as a difference.
TEST_F (ComponentCommDispatch, BuildersSendTheCommandsTheCodecBuilds)
{
    struct Case
    {
        std::function<void()> send;
        std::function<bool (DeviceCommand&, juce::MidiMessage&)> expected;
    };
    const std::vector<Case> cases = {
        {[&] { comm.requestParameterValue (amp, 7); },
         [] (auto& c, auto& m) { return encodeGetValueCommand (c, m, amp, 7); }},
        {[&] { comm.requestParameter (amp, 7); },
         [] (auto& c, auto& m) { return encodeGetParamCommand (c, m, amp, 7); }},
        {[&] { comm.requestKnobValue (amp, 7); },
         [] (auto& c, auto& m) { return encodeGetKnobValueCommand (c, m, amp, 7); }},
        {[&] { comm.requestModifier (amp, 7); },
         [] (auto& c, auto& m) { return encodeGetModifierCommand (c, m, amp, 7); }},
        {[&] { comm.requestConnectModifier (amp, 7); },
         [] (auto& c, auto& m) { return encodeConnectModifierCommand (c, m, amp, 7); }},
        {[&] { comm.requestDisconnectModifier (amp); },
         [] (auto& c, auto& m) { return encodeDisconnectModifierCommand (c, m, amp); }},
        {[&] { comm.requestChannelData (amp, 2); },
         [] (auto& c, auto& m) { return encodeGetChannelDataCommand (c, m, amp, 2); }},
        {[&] { comm.requestChannelStatus (amp, 3); },
         [] (auto& c, auto& m) { return encodeGetChannelStatusCommand (c, m, amp, 3); }},
        {[&] { comm.requestChangeCounter (amp); },
         [] (auto& c, auto& m) { return encodeGetChangeCounterCommand (c, m, amp); }},
        {[&] { comm.requestMeterValues (amp); }, [] (auto& c, auto& m) { return encodeGetMetersCommand (c, m, amp); }},
        {[&] { comm.requestList (amp); }, [] (auto& c, auto& m) { return encodeGetListCommand (c, m, amp); }},
        {[&] { comm.sendSetChannel (amp, 1); },
         [] (auto& c, auto& m) { return encodeSetChannelCommand (c, m, amp, 1); }},
        {[&] { comm.sendResetEffect (amp); }, [] (auto& c, auto& m) { return encodeResetEffectCommand (c, m, amp); }},
        {[&] { comm.sendAmpSoftReset (2); }, [] (auto& c, auto& m) { return encodeAmpSoftResetCommand (c, m, 2); }},
        {[&] { comm.sendPlaceBlockInSlot (3, 70); },
         [] (auto& c, auto& m) { return encodeSetGlobal15Command (c, m, 3, 70); }},
        {[&] { comm.sendGridSlotSwitch (1, 1); },
         [] (auto& c, auto& m) { return encodeSetGlobal19Command (c, m, 1, 1); }},
        {[&] { comm.sendSetSceneName (2, "Verse"); },
         [] (auto& c, auto& m) { return encodeSetSceneNameCommand (c, m, 2, "Verse"); }},
        {[&] { comm.sendSetPresetName (12, "Lead"); },
         [] (auto& c, auto& m) { return encodeSetPresetNameCommand (c, m, 12, "Lead"); }},
        {[&] { comm.setParameterValue (amp, 9, 2, 0.75f); },
         [] (auto& c, auto& m) { return encodeCommand (c, m, amp, 9, 2, 0.75f); }},
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        cases[i].send();
        // Each builder must post exactly one message; otherwise index i would no longer point to
        // the message of case i.
        ASSERT_EQ (f.link.sent.size(), i + 1) << "case " << i;
        DeviceCommand codec; // model 21
        juce::MidiMessage expected;
        ASSERT_TRUE (cases[i].expected (codec, expected));
        const auto& actual = f.link.sent[i];
        EXPECT_EQ (juce::MemoryBlock (actual.getRawData(), (size_t)actual.getRawDataSize()),
                   juce::MemoryBlock (expected.getRawData(), (size_t)expected.getRawDataSize()))
            << "case " << i;
        EXPECT_EQ (f.link.at (i)->getTimeout(), 3000u);
    }
}

// Even without a value to set, the request carries a four-byte data field, and that field must be
// zero.
TEST_F (ComponentCommDispatch, UpdateUiAsksForAllValuesWithZeroData)
{
    comm.requestAllParameters (amp);
    const auto fields = f.link.fieldsOf (0);
    EXPECT_EQ (fields.action, DeviceAction::updateUi);
    EXPECT_EQ (fields.parameterId, 16001);
    EXPECT_EQ (fields.dataLength, 4);
    EXPECT_EQ (getCommandFloat (fields), 0.0f);
}

TEST_F (ComponentCommDispatch, ModeSelectAndControlChangeAreFramedForTheirWire)
{
    comm.sendModeSelect (0x49);
    const auto& mode = f.link.sent.at (0);
    // Guards the two index reads below.
    ASSERT_GT (mode.getRawDataSize(), 7);
    EXPECT_EQ (mode.getRawData()[5], 0x12);
    EXPECT_EQ (mode.getRawData()[6], 0x49);
    // A mode select waits for one reply, unlike the control changes below, which expect none.
    EXPECT_EQ (f.link.at (0)->getExpectedReplyCount(), 1);

    struct Case
    {
        juce::uint8 setting;
        juce::uint8 status;
    };
    // The setting counts channels from 1 while the low half of the status byte counts from 0, so
    // 10 gives 0xB9. Values outside 1 to 16 go to the nearest end: 0 is sent like 1, and 40 like
    // 16 as 0xBF.
    for (auto c : {Case{0, 0xB0}, Case{1, 0xB0}, Case{10, 0xB9}, Case{16, 0xBF}, Case{40, 0xBF}})
    {
        f.configuration.midiChannel = c.setting;
        // Both arguments are too large for MIDI's seven-bit data bytes: 0x87 goes out as 0x07 and
        // 0x1FF as 0x7F. A set top bit would be read as a status byte.
        comm.sendControlChange (0x87, 0x1FF);
        const auto& cc = f.link.sent.back();
        ASSERT_EQ (cc.getRawDataSize(), 3);
        EXPECT_EQ (cc.getRawData()[0], c.status) << int (c.setting);
        EXPECT_EQ (cc.getRawData()[1], 0x07);
        EXPECT_EQ (cc.getRawData()[2], 0x7F);
        EXPECT_EQ (f.link.at (f.link.numPosted() - 1)->getExpectedReplyCount(), 0);
    }
}

// The second value on the same lane would normally be held until the first is answered. Without a
// link no answer can come, so a held value would stay for good and keep polling suspended.
TEST_F (ComponentCommDispatch, WithoutLinkNothingIsPostedOrHeld)
{
    CommFixture other;
    RecordingComm lonely{{nullptr, &other.effects, &other.configuration, nullptr}};
    EXPECT_EQ (lonely.requestParameterValue (amp, 1), nullptr);
    lonely.setParameterOnLane ({amp, 1, 1, 0.1f}, 0);
    lonely.setParameterOnLane ({amp, 1, 1, 0.2f}, 0);
    EXPECT_EQ (lonely.getNumPendingRequests(), 0);
    EXPECT_EQ (lonely.getLane (0).held.effectId, 0);
    EXPECT_EQ (other.configuration.getPollingSuspendCount(), 0);
}

//==============================================================================
struct DispatchCase
{
    const char* name;
    // The parameter of the query that is posted; the reply may name another parameter or effect.
    int parameterId;
    std::function<juce::MidiMessage()> reply;
    const char* expected; // "" for no hook
};

TEST_F (ComponentCommDispatch, RepliesGoToTheirHooksByActionAndParameter)
{
    // Longer than the 128 bytes that are handed on, with each byte equal to its index, so the
    // logged last byte of 127 proves where the cut falls.
    std::vector<juce::uint8> channelBytes (200);
    for (size_t i = 0; i < channelBytes.size(); ++i)
        channelBytes[i] = static_cast<juce::uint8> (i);

    // Four floats of four bytes each, including one below 0 and one above 1, to show that levels
    // are passed on without clamping.
    std::vector<juce::uint8> meters (16);
    const float levels[] = {0.5f, -1.0f, 0.25f, 2.0f};
    std::memcpy (meters.data(), levels, 16);

    // Four fields of 32 bytes. Two characters are copied into each and the zero fill ends the
    // string.
    std::vector<juce::uint8> names (128, 0);
    for (int i = 0; i < 4; ++i)
        std::memcpy (names.data() + 32 * i, ("N" + std::to_string (i)).c_str(), 2);

    // 192 bytes is the shortest of the two that reaches the hook; one byte less is dropped.
    std::vector<juce::uint8> patch192 (192, 9), patch191 (191, 9);
    std::vector<juce::uint8> word42 = {42, 0, 0, 0};
    // Has no terminating zero, and the byte outside ASCII arrives in the log as a space.
    std::vector<juce::uint8> textData = {'A', 0xC3, 'b'};

    // Two outcomes are easy to confuse. A record that is too short still calls the hook, with
    // zeros, while a non-zero status stops a value reply altogether; get string is the exception
    // and calls its hook with parameter 0 and empty text. Values are little-endian, so the bytes
    // 0, 0, 0x40, 0x3F are 0x3F400000, which is 0.75.
    const std::vector<DispatchCase> cases = {
        {"ordinary value", 5, [] { return valueReply (amp, 5, 0.5f, "Half"); }, "value 58/5 f=0.5 i=0 t=Half"},
        {"2013 is a value", 2013, [] { return valueReply (amp, 2013, 0.5f); }, "value 58/2013 f=0.5 i=0 t="},
        {"2023 is a value", 2023, [] { return valueReply (amp, 2023, 0.5f); }, "value 58/2023 f=0.5 i=0 t="},
        {"short record reads zero", 5,
         [] {
             return commandReply (amp, 5, DeviceAction::get, {1, 2, 3});
         },
         "value 58/5 f=0 i=0 t="},
        {"non-zero status", 5,
         [] { return commandReply (amp, 5, DeviceAction::get, valueRecordBytes (5, bitsOf (0.5f)), 3); }, ""},
        {"channel is raw bits", 2002,
         [] { return commandReply (amp, 2002, DeviceAction::get, valueRecordBytes (2002, 3)); },
         "value 58/2002 f=0 i=3 t="},
        {"set answers like a get", 6, [] { return valueReply (amp, 6, 1.0f, "", DeviceAction::set); },
         "value 58/6 f=1 i=0 t="},
        {"channel data capped at 128", 2015, [&] { return commandReply (amp, 2015, DeviceAction::get, channelBytes); },
         "chdata 58 1 128 first=0 last=127"},
        {"channel status", 2020,
         [] { return commandReply (amp, 2020, DeviceAction::get, valueRecordBytes (2020, 77)); }, "chstatus 58 2 77"},
        {"meters", 2025, [&] { return commandReply (amp, 2025, DeviceAction::get, meters); },
         "meters 58 0.5 -1 0.25 2"},
        {"list", 2028, [&] { return commandReply (amp, 2028, DeviceAction::get, names); }, "list 58 N0,N1,N2,N3"},
        {"get param", 7, [&] { return commandReply (amp, 7, DeviceAction::getParam, word42); }, "int 58/7 42"},
        {"knob value", 7,
         [] {
             return commandReply (amp, 7, DeviceAction::getKnobValue, {0, 0, 0x40, 0x3F});
         },
         "value 58/7 f=0.75 i=0 t="},
        {"string of a value", 7, [&] { return commandReply (amp, 7, 17, textData); }, "value 58/7 f=0 i=0 t=A b"},
        {"get string", 7, [] { return valueReply (amp, 7, 0.0f, "Clean", DeviceAction::getString); },
         "string 58/7 0 Clean"},
        {"get string with error status", 7,
         [] { return commandReply (amp, 7, DeviceAction::getString, valueRecordBytes (7, 0, "x"), 2); },
         "string 58/0 0 "},
        {"preset state", 0, [&] { return commandReply (206, 0, DeviceAction::getPatch, patch192); }, "patch 9"},
        {"short preset state", 0, [&] { return commandReply (206, 0, DeviceAction::getPatch, patch191); }, ""},
        {"modifier", 7, [&] { return commandReply (amp, 7, DeviceAction::getModifier, word42); }, "modifier 58/7 42"},
        {"connect modifier", 7, [&] { return commandReply (amp, 7, DeviceAction::connectModifier, word42); },
         "modifier 58/7 42"},
        {"disconnect is decoded only", 0,
         [&] { return commandReply (amp, 0, DeviceAction::disconnectModifier, word42); }, ""},
        {"reset effect", 0, [] { return commandReply (amp, 0, DeviceAction::resetEffect, {}); }, ""},
        {"update ui", 16001,
         [] {
             return commandReply (amp, 16001, DeviceAction::updateUi, {0, 0, 0, 0});
         },
         ""},
        {"action 65", 0, [] { return commandReply (58, 0, 65, {}); }, "action65"},
        {"action out of range", 5, [] { return commandReply (amp, 5, 66, valueRecordBytes (5, 0)); }, ""},
    };

    for (const auto& c : cases)
    {
        // The whole log is compared, so a reply that reached a second hook as well would fail its
        // case.
        const auto log = answer (c.parameterId, c.reply());
        if (std::string (c.expected).empty())
            EXPECT_TRUE (log.isEmpty()) << c.name << ": " << log.joinIntoString ("|");
        else
            EXPECT_EQ (log.joinIntoString ("|"), juce::String (c.expected)) << c.name;
    }
}

// The reply carries the id of the information query, not 33. The parameter to store under can
// therefore come only from the request, which is why the request has to be kept until its answer
// is handled.
TEST_F (ComponentCommDispatch, ParameterInformationIsStoredForTheParameterTheQueryNamed)
{
    DeviceCommand codec;
    juce::MidiMessage query;
    ASSERT_TRUE (encodeGetParamInfoCommand (codec, query, amp, 33));
    comm.postRequest (query);

    const auto info = InfoReply{1, 0, -12.0f, 12.0f, 1.0f, 0, 0, 0}.bytes();
    f.link.complete (0, commandReply (amp, PseudoParameter::parameterInfo, DeviceAction::get, info));
    comm.poll();

    EXPECT_EQ (comm.log.joinIntoString ("|"), "info 58/33");
    const auto definition = f.effects.findParameterDefinition (amp, 33);
    // An assertion, because the next line dereferences the pointer.
    ASSERT_NE (definition, nullptr);
    EXPECT_EQ (definition->minimum, -12.0f);
}

//==============================================================================
struct IntCase
{
    // Chooses how the reported float becomes an integer.
    int valueType; // 0: no definition
    float minimum, maximum, reported;
    juce::int32 expected;
};

TEST_F (ComponentCommDispatch, ValueRepliesCarryTheIntegerOfTheirValueType)
{
    const IntCase cases[] = {
        {1, -12, 12, 0.5f, 0}, {1, -12, 12, 0.0f, -12}, {1, -12, 12, 0.53f, 1}, {1, -12, 12, 0.47f, -1},
        {1, 0, 1, 0.5f, 1},    {2, 0, 10, 0.26f, 3},    {10, 0, 4, 2.9f, 2},    {12, 0, 4, -1.5f, -1},
        {13, 0, 1, 0.5f, 1},   {13, 0, 1, 0.49f, 0},    {5, 0, 10, 0.7f, 0},    {0, 0, 10, 0.7f, 0},
    };

    juce::int16 parameter = 100;
    for (const auto& c : cases)
    {
        // A new parameter for each case, so no definition stored earlier is found again. The last
        // case depends on this, as it needs a parameter that has none.
        ++parameter;
        if (c.valueType != 0)
        {
            ASSERT_TRUE (storeReply (f.effects, amp, parameter,
                                     InfoReply{static_cast<juce::uint16> (c.valueType), 0, c.minimum, c.maximum}));
        }

        const auto log = answer (parameter, valueReply (amp, parameter, c.reported));
        ASSERT_EQ (log.size(), 1);
        // The spaces on both sides make the number match as a whole: without the last one, an
        // expected 1 would also accept 12.
        EXPECT_TRUE (log[0].contains (" i=" + juce::String (c.expected) + " "))
            << "type " << c.valueType << " x=" << c.reported << ": " << log[0];
    }
}

//==============================================================================
TEST_F (ComponentCommDispatch, StatusAndBlockDataAndOtherFunctions)
{
    juce::MidiMessage statusRequest;
    const juce::uint8 statusPayload[] = {0x1F, 0x05};
    buildSysExMessage (statusRequest, 0x64, statusPayload, 2, 21);
    comm.postRequest (statusRequest);
    // The request doubles as its own reply, since it already has the framing and the two payload
    // bytes that the hook reports as 31 and 5.
    f.link.complete (0, statusRequest);

    juce::MidiMessage other;
    buildSysExMessage (other, 0x08, nullptr, 0, 21);
    // A function without a hook of its own goes to the general one, which is given the function
    // number.
    comm.postRequest (other);
    f.link.complete (1, other);

    // A status reply too short for its fields reaches no hook.
    comm.postRequest (statusRequest);
    // These two bytes are wrapped as a bare system exclusive message, without the header that the
    // builder adds.
    f.link.complete (2, juce::MidiMessage::createSysExMessage (statusPayload, 2));

    comm.poll();
    EXPECT_EQ (comm.log.joinIntoString ("|"), "status 31 5|other 8");
}

// The answer to one request is three messages: a header that announces a count, the values, and an
// end. The same three values are sent twice, and just the announced count differs, so 3 is handed
// on and 4 is not.
TEST_F (ComponentCommDispatch, BlockDataReachesItsHookOnlyWhenItAddsUp)
{
    BlockDataValues values;
    values.count = 3;
    values.values = {7, 8, 9};
    juce::MidiMessage data, end;
    ASSERT_TRUE (buildBlockDataValues (data, values, 21));
    ASSERT_TRUE (buildBlockDataEnd (end, 21));

    for (const int announced : {3, 4})
    {
        comm.log.clear();
        BlockDataHeader header;
        header.blockId = amp;
        header.valueCount = static_cast<juce::uint16> (announced);
        juce::MidiMessage head;
        ASSERT_TRUE (buildBlockDataHeader (head, header, 21));

        // Serves only to build the request bytes; the panel posts a transaction of its own, which
        // is the one completed below.
        SysExTransaction blank (3000u);
        BlockData block;
        block.blockId = amp;
        ASSERT_TRUE (buildBlockDataRequest (blank, block, 21));
        comm.postRequest (blank.request);

        const auto i = f.link.numPosted() - 1;
        // Raised to three before the replies are added, because this request is answered by
        // header, values and end together.
        f.link.at (i)->setExpectedReplyCount (3);
        for (const auto* m : {&head, &data, &end})
            f.link.at (i)->addReply (*m);
        f.link.finish (i, SysExTransaction::complete);
        comm.poll();

        // The hook is also given the size of all three messages added up, not just that of the
        // values.
        const auto size = head.getRawDataSize() + data.getRawDataSize() + end.getRawDataSize();
        if (announced == 3)
            EXPECT_EQ (comm.log.joinIntoString ("|"), "blockdata 58 7,8,9 bytes=" + juce::String (size));
        else
            EXPECT_TRUE (comm.log.isEmpty()) << "values missing: nothing is handed on";
    }
}

TEST_F (ComponentCommDispatch, TimeOutsAreReportedOnlyWhenAsked)
{
    // Not passed to the panel, but it must exist before the poll, as it records the message box
    // the poll asks for.
    ScriptedUiServices ui;
    comm.requestParameterValue (amp, 1);
    auto* marked = comm.requestParameterValue (amp, 2);
    // Set after posting but before the poll, which is when the flag is looked at. The first
    // request stays unmarked and times out silently.
    marked->flags |= SysExTransaction::reportTimeout;

    f.link.finish (0, SysExTransaction::timedOut);
    f.link.finish (1, SysExTransaction::timedOut);
    comm.poll();

    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3ComponentComm: Message timed out. Recvd 0, expected 1");
    EXPECT_TRUE (comm.log.isEmpty());
    // Both requests leave the list, reported or not, so a timeout does not block the ones behind
    // it.
    EXPECT_EQ (comm.getNumPendingRequests(), 0);
}

TEST_F (ComponentCommDispatch, RequestsOwnedElsewhereSurviveThePoll)
{
    auto* kept = comm.requestParameterValue (amp, 1);
    // Moves ownership to the test: the poll takes the request off its list and marks it handled
    // but does not delete it. That keeps the reads below valid and makes the delete at the end
    // necessary.
    kept->flags |= SysExTransaction::ownedElsewhere;
    f.link.complete (0, valueReply (amp, 1, 0.5f));
    comm.poll();

    EXPECT_EQ (comm.getNumPendingRequests(), 0);
    EXPECT_EQ (kept->flags & SysExTransaction::handled, SysExTransaction::handled);
    EXPECT_EQ (kept->getState(), SysExTransaction::complete);
    delete kept;
}

TEST_F (ComponentCommDispatch, CancellingSparesTheServedRequestAndThePollDropsTheRest)
{
    comm.requestParameterValue (amp, 1);
    comm.requestParameterValue (amp, 2);
    comm.requestParameterValue (amp, 3);
    // Makes the first request the one the link is working on, which a cancel leaves alone.
    f.link.serving = f.link.at (0);

    comm.cancelPendingRequests();
    f.link.honourCancels();
    comm.poll();
    // The second and third are already cancelled, but the poll does not go past an unfinished
    // head, so they stay in the list.
    EXPECT_EQ (comm.getNumPendingRequests(), 3) << "the served one is still at the head";

    f.link.complete (0, valueReply (amp, 1, 0.5f));
    comm.poll();
    // One line only: the cancelled requests are dropped without a hook call.
    EXPECT_EQ (comm.log.size(), 1);
    EXPECT_EQ (comm.getNumPendingRequests(), 0);
}

// A hook may close the panel's window, deleting the panel: the poll must stop there
// without touching it, and the panel's other requests go as a destroyed panel's do.
TEST (ComponentCommLifetime, AHookMayDeleteItsPanel)
{
    // Deletes itself from inside its own hook when the answer for parameter 2 arrives. Recording
    // and counting come before the reset, because no member may be touched after it.
    struct ClosingPanel final : RecordingComm
    {
        using RecordingComm::RecordingComm;
        void onParameterValue (const ParameterValueInfo& i) override
        {
            RecordingComm::onParameterValue (i);
            ++*hookCalls;
            if (i.parameterId == 2)
                owner->reset();
        }
        std::unique_ptr<ClosingPanel>* owner = nullptr;
        // Points to a counter in the test, since a member would be gone by the time it is checked.
        int* hookCalls = nullptr;
    };

    CommFixture f;
    // The retired list is shared by all panels, so the later check is made relative to what it
    // held before.
    const int retiredBefore = ZQ3ComponentComm::getNumRetiredRequests();
    int hookCalls = 0;
    auto panel = std::make_unique<ClosingPanel> (f.services());
    panel->owner = &panel;
    panel->hookCalls = &hookCalls;
    for (int parameter = 1; parameter <= 4; ++parameter)
        panel->requestParameterValue (amp, parameter);
    // Three of four requests are finished. The first two reach the hook, the third is ready when
    // the panel goes and must not be delivered, and the fourth is still at the link.
    for (size_t i = 0; i < 3; ++i)
        f.link.complete (i, valueReply (amp, static_cast<int> (i) + 1, 0.5f));

    panel->poll();

    EXPECT_EQ (panel, nullptr);
    EXPECT_EQ (hookCalls, 2) << "no hook runs after the panel has gone";
    EXPECT_EQ (f.link.cancelCalls, 1);
    // Only the fourth request is retired; the finished third needs no waiting.
    EXPECT_EQ (ZQ3ComponentComm::getNumRetiredRequests(), retiredBefore + 1) << "the link still holds the last";
    // Must come before the purge, which frees just the requests the link has finished with.
    f.link.honourCancels();
    ZQ3ComponentComm::purgeRetiredRequests();
    EXPECT_EQ (ZQ3ComponentComm::getNumRetiredRequests(), 0);
}

TEST (ComponentCommLifetime, ADestroyedPanelCancelsItsRequestsAndFreesThemWhenTheLinkLetsGo)
{
    CommFixture f;
    {
        // The inner scope destroys the panel while the link still holds both requests, one of them
        // being served.
        RecordingComm comm{f.services()};
        comm.requestParameterValue (amp, 1);
        comm.requestParameterValue (amp, 2);
        f.link.serving = f.link.at (0);
    }

    EXPECT_EQ (f.link.cancelCalls, 1);
    // The request must outlive its panel, as the link still has a pointer to it; the next two
    // lines read through such pointers.
    ASSERT_NE (f.link.at (1), nullptr);
    EXPECT_TRUE (f.link.at (1)->isCancelRequested());
    // The served request is not cancelled but runs to its end, so it stays retired until its reply
    // has come.
    EXPECT_FALSE (f.link.at (0)->isCancelRequested());
    EXPECT_EQ (ZQ3ComponentComm::getNumRetiredRequests(), 2) << "the link still holds both";

    // The link serves the first to its end and cancels the second; then both can go.
    f.link.complete (0, valueReply (amp, 1, 0.5f));
    f.link.honourCancels();
    ZQ3ComponentComm::purgeRetiredRequests();
    EXPECT_EQ (ZQ3ComponentComm::getNumRetiredRequests(), 0);
}
} // namespace
