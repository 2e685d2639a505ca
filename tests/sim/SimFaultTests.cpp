// Each injected fault produces the wire behaviour it promises.

#include "SimHost.h"

#include "sim/SimContent.h"

namespace
{
using Bytes = SimWire::Bytes;
using Kind = SimulatedZQ3::Fault::Kind;

// The tests work on parameter 12 of block 58, which reads 0.5 on a fresh device. Each test gets
// its own device, so faults and stored values do not carry over.
class SimFaultTest : public SimHostTest
{
protected:
    Bytes valueQuery() const
    {
        SimWire::Command c;
        c.effectId = 58;
        c.parameterId = 12;
        c.action = 13;
        return SimWire::encodeCommand (c);
    }

    // Uses action 1, the setting counterpart of the query's action 13. Tests send 9.0 so that a
    // set carried out by mistake would show against 0.5.
    Bytes valueSet (float v) const
    {
        SimWire::Command c;
        c.effectId = 58;
        c.parameterId = 12;
        c.action = 1;
        c.data = withFloat (v);
        return SimWire::encodeCommand (c);
    }

    // Reads the state directly. A query over the wire would itself meet a fault injected for
    // function 0x01.
    float storedValue()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getValue (58, 12); });
    }

    // Without a fault that shortens it, the answer to this is a transfer of six messages.
    static Bytes presetRequest() { return SimWire::frame (0x03, {0, 1, 0}); }
};
} // namespace

TEST_F (SimFaultTest, DropSwallowsTheRequestWithoutCarryingItOut)
{
    device->injectFault (0x01, {Kind::drop});
    EXPECT_TRUE (exchange (valueSet (9.0f)).empty());
    EXPECT_FLOAT_EQ (storedValue(), 0.5f);
    EXPECT_EQ (device->getRequestLog().size(), 1u);              // it still arrived
    EXPECT_EQ (exchange (SimWire::frame (0x08, {})).size(), 1u); // other functions go on
}

TEST_F (SimFaultTest, FaultsWithACountWearOff)
{
    // The third field is the number of requests the fault lasts for: two are swallowed and the
    // third is answered.
    device->injectFault (0x01, {Kind::drop, 0, 2});
    EXPECT_TRUE (exchange (valueQuery()).empty());
    EXPECT_TRUE (exchange (valueQuery()).empty());
    EXPECT_EQ (exchange (valueQuery()).size(), 1u);

    device->injectFault (0x08, {Kind::drop});
    device->clearFaults();
    EXPECT_EQ (exchange (SimWire::frame (0x08, {})).size(), 1u);
}

TEST_F (SimFaultTest, DelayHoldsTheAnswerOnTheClock)
{
    device->injectFault (0x01, {Kind::delay, 3000});
    EXPECT_TRUE (exchange (valueQuery()).empty());
    // The answer is due at exactly 3000 ms: nothing at 2999, one message a millisecond later.
    clock.advance (2999);
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_TRUE (takeReceived().empty());
    clock.advance (1);
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_EQ (takeReceived().size(), 1u);
}

TEST_F (SimFaultTest, SpreadSendsTheAnswersMessagesApartAndLaterAnswersBehindThem)
{
    // This request is answered with one message for each parameter of the block, which gives the
    // spread several messages to pull apart.
    SimWire::Command allValues;
    allValues.effectId = 58;
    allValues.parameterId = 16001;
    allValues.action = 23;
    allValues.data = withFloat (0.0f);
    const auto* block = SimContent::findBlock (58);
    ASSERT_NE (block, nullptr);
    // With fewer than three, nothing of the spread answer would be left after the first two
    // messages are taken, and the last step would see the query's answer alone.
    ASSERT_GE (block->parameterCount, 3);

    // The messages leave 10 ms apart, the first at once. The count of 1 spends the fault on this
    // request, so the query after it is not spread itself but still has to queue.
    device->injectFault (0x01, {Kind::spread, 10, 1});
    EXPECT_EQ (exchange (SimWire::encodeCommand (allValues)).size(), 1u);
    EXPECT_TRUE (exchange (valueQuery()).empty()) << "the next answer waits behind the spread one";
    clock.advance (9);
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_TRUE (takeReceived().empty());
    clock.advance (1);
    ASSERT_TRUE (device->waitUntilIdle());
    EXPECT_EQ (takeReceived().size(), 1u);

    clock.advance (static_cast<juce::uint32> (10 * block->parameterCount));
    ASSERT_TRUE (device->waitUntilIdle());
    const auto rest = takeReceived();
    // With n parameters the spread answer has n messages. Two are already taken, leaving n - 2,
    // and the waiting query's answer makes n - 1. For n = 3 that is one spread message and the
    // query's answer.
    ASSERT_EQ (rest.size(), static_cast<size_t> (block->parameterCount - 1));
    SimWire::Command last;
    ASSERT_TRUE (SimWire::decodeCommand (rest.back(), last));
    EXPECT_EQ (last.action, 13);
    EXPECT_EQ (last.parameterId, 12);
}

TEST_F (SimFaultTest, CorruptChecksumSpoilsEveryAnswerMessage)
{
    device->injectFault (0x03, {Kind::corruptChecksum});
    const auto replies = exchange (presetRequest());
    ASSERT_EQ (replies.size(), 6u);
    for (auto& m : replies)
    {
        EXPECT_FALSE (SimWire::isValidMakerMessage (m));
        EXPECT_EQ (m.back(), 0xF7);
        // The spoilt byte stays below 0x80 and 0xF7 still ends the message, so the framing holds
        // and only the checksum is wrong.
        EXPECT_LT (m[m.size() - 2], 0x80);
    }
}

TEST_F (SimFaultTest, WrongEffectIdNamesTheNextBlock)
{
    device->injectFault (0x01, {Kind::wrongEffectId});
    const auto replies = exchange (valueQuery());
    ASSERT_EQ (replies.size(), 1u);
    SimWire::Command reply;
    ASSERT_TRUE (SimWire::decodeCommand (replies[0], reply));
    EXPECT_EQ (reply.effectId, 59);
    EXPECT_EQ (reply.parameterId, 12);
    // Only the block number changes; the value record comes through at its full length.
    EXPECT_EQ (reply.data.size(), 40u);
}

TEST_F (SimFaultTest, ErrorStatusAnswersWithoutCarryingOut)
{
    device->injectFault (0x01, {Kind::errorStatus, 5});
    auto replies = exchange (valueSet (9.0f));
    ASSERT_EQ (replies.size(), 1u);
    SimWire::Command reply;
    ASSERT_TRUE (SimWire::decodeCommand (replies[0], reply));
    EXPECT_EQ (reply.status, 5);
    // An error reply carries the status and no value record.
    EXPECT_TRUE (reply.data.empty());
    EXPECT_FLOAT_EQ (storedValue(), 0.5f);

    // Other functions answer with a status reply naming them.
    device->injectFault (0x08, {Kind::errorStatus, 3});
    replies = exchange (SimWire::frame (0x08, {}));
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (replies[0], SimWire::frame (0x64, {0x08, 3}));
}

TEST_F (SimFaultTest, StopAfterCutsATransferShort)
{
    device->injectFault (0x03, {Kind::stopAfter, 2});
    const auto replies = exchange (presetRequest());
    // Two of the six messages get out, in their usual order, and nothing marks the break.
    ASSERT_EQ (replies.size(), 2u);
    EXPECT_EQ (replies[0][5], 0x77);
    EXPECT_EQ (replies[1][5], 0x78);
}

TEST_F (SimFaultTest, StrayAndForeignMessagesComeBeforeTheAnswer)
{
    device->injectFault (0x01, {Kind::stray});
    auto replies = exchange (valueQuery());
    ASSERT_EQ (replies.size(), 3u);
    // A status reply with result 0 for function 0x7E, which nobody asked for.
    EXPECT_EQ (replies[0], SimWire::frame (0x64, {0x7E, 0}));
    SimWire::Command unrelated;
    ASSERT_TRUE (SimWire::decodeCommand (replies[1], unrelated));
    EXPECT_NE (unrelated.effectId, 58);
    SimWire::Command answer;
    ASSERT_TRUE (SimWire::decodeCommand (replies[2], answer));
    EXPECT_EQ (answer.effectId, 58);

    // From here the stray messages are gone: the reply count below is three, not five.
    device->injectFault (0x01, {Kind::foreign});
    replies = exchange (valueQuery());
    ASSERT_EQ (replies.size(), 3u);
    EXPECT_EQ (replies[0][0], 0xF0);
    EXPECT_NE (replies[0][1], 0x00); // another maker
    EXPECT_EQ (replies[1][0], 0x90); // not SysEx at all
    EXPECT_TRUE (SimWire::isValidMakerMessage (replies[2]));
}
