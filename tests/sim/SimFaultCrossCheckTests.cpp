// Each fault the simulated ZQ3 can be told to show, as the editor's matcher, decoders and
// dump readers see it.

#include "SimLinkHost.h"

#include "link/messages/BlockDataMessages.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/messages/PresetDumpMessages.h"

namespace
{
using Kind = SimulatedZQ3::Fault::Kind;
// Requests are built for this model, and run() hands the same constant to the matcher.
constexpr int model = SimWire::modelZQ3;
constexpr int amp = 58, knob = 12;

/** One kind of request, built by the editor, and how the editor reads its answer. */
struct RequestKind
{
    // Serves only to label failures through SCOPED_TRACE.
    const char* name;
    // Must be the function number that build puts in the request, because runWithFault() injects
    // the fault under this number. A mismatch would leave the request without its fault.
    int function;
    // Fills in the transaction's request. Dump builders get the whole transaction, the others only
    // its request message.
    std::function<void (SysExTransaction&)> build;
    std::function<bool (const SysExTransaction&)> read; // true when the answer was read whole
};

// Tests pick entries by position as well as looping over them: [0] must stay the value query and
// [1] the version query, so new kinds belong at the end. The list is built on the first call and
// shared afterwards, which is why the entries keep no state of their own.
const std::vector<RequestKind>& requestKinds()
{
    static const std::vector<RequestKind> kinds = {
        {"value query", 0x01,
         [] (SysExTransaction& t)
         {
             DeviceCommand c;
             encodeGetValueCommand (c, t.request, amp, knob);
         },
         [] (const SysExTransaction& t)
         {
             juce::MidiMessage reply;
             DeviceCommand c;
             ValueRecord record;
             // A decoded status of 0 is not enough: the record must also name the parameter that
             // was asked for.
             return t.getState() == SysExTransaction::complete && t.getReply (0, reply) &&
                    decodeValueRecord (c, reply, record) == 0 && record.parameterId == knob;
         }},
        {"version", 0x08, [] (SysExTransaction& t) { buildVersionQuery (t.request, model); },
         [] (const SysExTransaction& t)
         {
             juce::MidiMessage reply;
             FirmwareVersionInfo info;
             return t.getState() == SysExTransaction::complete && t.getReply (0, reply) &&
                    parseVersionReply (reply, info);
         }},
        {"preset dump", 0x03,
         [] (SysExTransaction& t) {
             buildPresetRequest (t, {0, 2, 0}, model);
         },
         [] (const SysExTransaction& t)
         {
             PresetDumpData dump;
             // The dump readers get the transaction as it stands, with no check of its state here,
             // so they have to turn down an unfinished transfer themselves. The stopped-transfer
             // test relies on that.
             return readPresetDumpReplies (t, dump);
         }},
        {"cabinet dump", 0x19, [] (SysExTransaction& t) { buildCabRequest (t, 4, model); },
         [] (const SysExTransaction& t)
         {
             CabDumpData cab;
             return readCabDumpReplies (t, cab);
         }},
        {"block data", 0x1F,
         [] (SysExTransaction& t)
         {
             BlockData block;
             block.blockId = amp;
             buildBlockDataRequest (t, block, model);
         },
         [] (const SysExTransaction& t)
         {
             BlockData block;
             return readBlockDataReplies (t, block);
         }},
    };
    return kinds;
}

class SimFaultCrossCheck : public SimLinkTest
{
protected:
    Exchange runKind (const RequestKind& kind, SysExTransaction& t)
    {
        kind.build (t);
        return run (t);
    }

    /** The next request of this kind meets the fault once. */
    Exchange runWithFault (const RequestKind& kind, Kind fault, int value, SysExTransaction& t)
    {
        // The count of 1 lets the fault wear off with this request, so one device can serve a
        // whole loop of kinds without a fault leaking into the next round.
        device->injectFault (kind.function, {fault, value, 1});
        return runKind (kind, t);
    }

    /** The editor's view of a request that got no answer: it waits out its time-out on the clock. */
    void expectTimesOut (SysExTransaction& t)
    {
        // Call this before the clock has moved since run(), because the time-out is counted from
        // there. The limit itself still counts as in time: with 3000 ms, checkTimeout() says no at
        // 3000 and yes at 3001, and that call also moves the state to timedOut.
        EXPECT_EQ (t.getState(), SysExTransaction::pending);
        clock.advance (t.getTimeout());
        EXPECT_FALSE (t.checkTimeout());
        clock.advance (1);
        EXPECT_TRUE (t.checkTimeout());
        EXPECT_EQ (t.getState(), SysExTransaction::timedOut);
    }
};
} // namespace

TEST_F (SimFaultCrossCheck, WithoutFaultsEveryRequestKindIsReadWhole)
{
    for (const auto& kind : requestKinds())
    {
        SCOPED_TRACE (kind.name);
        SysExTransaction t (3000);
        const auto e = runKind (kind, t);
        EXPECT_TRUE (e.completed);
        EXPECT_TRUE (e.refused.empty());
        EXPECT_TRUE (kind.read (t));
    }
}

TEST_F (SimFaultCrossCheck, DroppedOrCorruptAnswersLeaveTheRequestToTimeOut)
{
    // A dropped request is met with silence; a corrupt answer arrives but fails the
    // editor's checksum check, so nothing is taken for the request.
    for (const auto fault : {Kind::drop, Kind::corruptChecksum})
        for (const auto& kind : requestKinds())
        {
            SCOPED_TRACE (juce::String (kind.name) + (fault == Kind::drop ? ", dropped" : ", corrupt"));
            SysExTransaction t (3000);
            const auto e = runWithFault (kind, fault, 0, t);
            if (fault == Kind::drop)
                EXPECT_EQ (e.received, 0);
            else
                EXPECT_GT (e.received, 0);
            EXPECT_TRUE (e.accepted.empty());
            // The checksum is the last byte but one, taken over the bytes before it. Recomputing
            // it shows that the checksum is what is wrong with each refused message. For a dropped
            // request the list is empty and the loop does nothing.
            for (const auto& m : e.refused)
                EXPECT_NE (computeSysExChecksum (m.data(), m.size() - 2), m[m.size() - 2]);
            EXPECT_EQ (t.getNumReplies(), 0);
            EXPECT_FALSE (kind.read (t));
            expectTimesOut (t);
        }
}

TEST_F (SimFaultCrossCheck, AnswerLaterThanTheTimeOutArrivesAfterTheRequestGaveUp)
{
    // The delay has to exceed the 3000 ms time-out. expectTimesOut() moves the clock to 3001,
    // where the answer is not yet due, and the further 500 ms bring it to 3501, past the 3500 of
    // the delay.
    device->injectFault (0x01, {Kind::delay, 3500, 1});
    SysExTransaction t (3000);
    const auto e = runKind (requestKinds()[0], t);
    EXPECT_EQ (e.received, 0);
    expectTimesOut (t);

    clock.advance (500);
    ASSERT_TRUE (device->waitUntilIdle());
    juce::MidiBuffer late;
    ports.takeReceived (late);
    // The late message is only counted. It is not offered to the matcher, so the transaction stays
    // timed out.
    EXPECT_EQ (late.getNumEvents(), 1);
}

TEST_F (SimFaultCrossCheck, WrongEffectIdIsRefusedByTheMatcher)
{
    device->injectFault (0x01, {Kind::wrongEffectId, 0, 1});
    SysExTransaction t (3000);
    const auto e = runKind (requestKinds()[0], t);
    ASSERT_EQ (e.received, 1);
    EXPECT_TRUE (e.accepted.empty());
    int effect = -1, parameter = -1, action = -1;
    ASSERT_TRUE (peekCommandIds (SimLinkTest::toMessage (e.refused[0]), effect, parameter, action));
    // The fault names the next block, 58 + 1 = 59. The reply is otherwise readable, as the peek
    // shows, so the effect id is what the matcher objects to.
    EXPECT_EQ (effect, amp + 1);
    expectTimesOut (t);
}

TEST_F (SimFaultCrossCheck, ErrorStatusIsReportedByTheDecoders)
{
    // A device command carries its status in the reply; the record asked for stays untouched.
    device->injectFault (0x01, {Kind::errorStatus, 5, 1});
    DeviceCommand c;
    juce::MidiMessage request;
    ASSERT_TRUE (encodeCommand (c, request, amp, knob, DeviceAction::set, 9.0f));
    ValueRecord record;
    // A value no reply would bring here: the knob holds 0.5 and the request asks for 9.0, so
    // finding -1 afterwards proves that the decoder wrote nothing.
    record.value = -1.0f;
    // command() expects a completed transaction, so a reply with an error status still ends the
    // request; the 5 comes out of the decoder, not the matcher.
    EXPECT_EQ (decodeValueRecord (c, command (request), record), 5);
    EXPECT_FLOAT_EQ (record.value, -1.0f);
    // Read from the device's state and not over the wire. The 0.5 shows that the set to 9.0 was
    // refused and not carried out.
    EXPECT_FLOAT_EQ (inspect ([] (SimDeviceState& s) { return s.getValue (amp, knob); }), 0.5f);

    // Other functions answer with a status reply naming them, which the matcher takes.
    for (const auto& kind : requestKinds())
    {
        // The value query has its status inside the command reply, which the part above covers.
        if (kind.function == 0x01)
            continue;
        SCOPED_TRACE (kind.name);
        SysExTransaction t (3000);
        const auto e = runWithFault (kind, Kind::errorStatus, 3, t);
        ASSERT_EQ (e.accepted.size(), 1u);
        SysExStatus status;
        ASSERT_TRUE (parseStatusReply (SimLinkTest::toMessage (e.accepted[0]), status));
        EXPECT_EQ (status.functionId, kind.function);
        EXPECT_EQ (status.resultCode, 3);
        // The status reply was accepted in place of the data, so there is nothing for the reader
        // to decode.
        EXPECT_FALSE (kind.read (t));
    }
}

TEST_F (SimFaultCrossCheck, StoppedTransferFailsTheDumpReader)
{
    for (const auto& kind : requestKinds())
    {
        // These two are answered with a single message, so stopping after one would cut nothing
        // off.
        if (kind.function == 0x01 || kind.function == 0x08)
            continue;
        // Both counts must fall short of the full transfer, so each dump needs at least three
        // messages. A preset dump has six.
        for (const int sent : {1, 2})
        {
            SCOPED_TRACE (juce::String (kind.name) + ", " + juce::String (sent) + " sent");
            SysExTransaction t (3000);
            const auto e = runWithFault (kind, Kind::stopAfter, sent, t);
            EXPECT_EQ ((int)e.accepted.size(), sent);
            EXPECT_FALSE (e.completed);
            EXPECT_FALSE (kind.read (t));
            // The messages already accepted do not finish the request: it stays pending and runs
            // out like one that got no answer.
            expectTimesOut (t);
        }
    }
}

TEST_F (SimFaultCrossCheck, StrayAndForeignMessagesAreIgnoredByTheMatcher)
{
    for (const auto fault : {Kind::stray, Kind::foreign})
        for (const auto& kind : requestKinds())
        {
            SCOPED_TRACE (juce::String (kind.name) + (fault == Kind::stray ? ", stray" : ", foreign"));
            SysExTransaction t (3000);
            const auto e = runWithFault (kind, fault, 0, t);
            // Each of these faults puts two extra messages ahead of the answer. Both must be
            // refused without disturbing the transaction, which the real answer then completes.
            EXPECT_EQ (e.refused.size(), 2u);
            EXPECT_TRUE (e.completed);
            EXPECT_TRUE (kind.read (t));
        }
}

TEST_F (SimFaultCrossCheck, UnplugIsSeenByThePortManagerAndReplugLetsTheLinkReopen)
{
    device->unplug();
    ports.refreshPortLists();
    EXPECT_FALSE (ports.isCurrentOutputListed());
    EXPECT_FALSE (ports.isCurrentInputListed());
    EXPECT_FALSE (ports.isOutputPortListed (SimulatedZQ3::defaultPortName));

    SysExTransaction lost (3000);
    // The port manager still has its ports open, so the request is sent as usual. It neither
    // reaches the device's log nor brings an answer, and the link learns of the loss only by the
    // time-out.
    const auto e = runKind (requestKinds()[1], lost);
    EXPECT_EQ (e.received, 0);
    EXPECT_TRUE (device->getRequestLog().empty());
    expectTimesOut (lost);

    device->replug();
    ports.refreshPortLists();
    EXPECT_TRUE (ports.isOutputPortListed (SimulatedZQ3::defaultPortName));
    // Being listed again is not enough, since handles opened before the unplugging stay dead. Both
    // directions have to be opened anew before the version query can work.
    ASSERT_TRUE (ports.openOutputPortByName (SimulatedZQ3::defaultPortName, true));
    ASSERT_TRUE (ports.openInputPortByName (SimulatedZQ3::defaultPortName, true));
    EXPECT_TRUE (ports.isCurrentOutputListed());
    SysExTransaction t (3000);
    runKind (requestKinds()[1], t);
    EXPECT_TRUE (requestKinds()[1].read (t));
}
