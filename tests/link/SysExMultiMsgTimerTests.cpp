#include "LinkFixture.h"

using Fault = SimulatedZQ3::Fault;

/** The sender on the real link; ticks are driven by the test, each after the link has
    finished with the current message. */
class SenderTest : public LinkFixture
{
protected:
    SysExMultiMsgTimer& sender() { return link->getSender(); }

    static SimWire::Bytes blobOf (std::initializer_list<juce::uint8> functions)
    {
        SimWire::Bytes all;
        for (auto f : functions)
        {
            const auto m = SimWire::frame (f, {});
            all.insert (all.end(), m.begin(), m.end());
        }
        return all;
    }

    /** Ticks until the transfer leaves state 1, advancing the clock by `step` per tick. */
    int runToEnd (juce::uint32 step = 0)
    {
        EXPECT_TRUE (waitFor (
            [&]
            {
                sender().timerCallback();
                if (sender().getState() != SysExMultiMsgTimer::running)
                    return true;
                if (step > 0)
                    clock.advance (step);
                return false;
            }))
            << "the transfer never ended";
        return sender().getState();
    }

    void load (const SimWire::Bytes& blob)
    {
        ASSERT_TRUE (sender().setData (blob.data(), blob.size(), SysExBlobReader::anyMessage));
    }
};

TEST_F (SenderTest, SendsEveryMessageInOrderAndFinishes)
{
    ASSERT_TRUE (connect());
    load (blobOf ({0x08, 0x47, 0x08}));
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::done);
    EXPECT_DOUBLE_EQ (sender().getProgress(), 0.999);
    const auto log = device->getRequestLog();
    ASSERT_EQ (log.size(), 3u);
    EXPECT_EQ (log[1].bytes[5], 0x47);

    // Again from the first message.
    device->clearRequestLog();
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::done);
    EXPECT_EQ (device->getRequestLog().size(), 3u);
}

TEST_F (SenderTest, PreambleWithoutReplyGoesFirst)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    sender().setNoReplyMode (true);
    const auto pre = SimWire::toMessage (SimWire::frame (0x12, {}));
    sender().setPreambleMessage (&pre, false, 0);
    load (blobOf ({0x08, 0x47, 0x08}));
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::done);
    juce::MidiBuffer sent;
    link->takeInternalOutgoing (sent);
    ASSERT_EQ (sent.getNumEvents(), 4);
    EXPECT_EQ ((*sent.begin()).data[5], 0x12);
}

TEST_F (SenderTest, ErrorStatusStopsTheTransferWithItsResult)
{
    ASSERT_TRUE (connect());
    device->injectFault (0x47, {Fault::Kind::errorStatus, 9, -1});
    load (blobOf ({0x08, 0x47, 0x08}));
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::errorStatus);
    EXPECT_EQ (sender().getErrorResult(), 9u);
    EXPECT_EQ (device->getRequestLog().size(), 2u);
}

TEST_F (SenderTest, SilenceEndsInTimedOutAndPerFunctionTimeOutsApply)
{
    ASSERT_TRUE (connect());
    device->injectFault (0x47, {Fault::Kind::drop, 0, -1});
    sender().addTimeoutEntry (0x47, 10000);
    sender().addTimeoutEntry (0x47, 50); // an existing entry is kept
    EXPECT_EQ (sender().findTimeoutEntry (0x47), 0);
    load (blobOf ({0x08, 0x47}));
    ASSERT_TRUE (sender().start (1));
    ASSERT_TRUE (waitFor (
        [&]
        {
            sender().timerCallback();
            return device->getRequestLog().size() == 2;
        }));
    advance (3001); // the link has looked at the request at the new time
    sender().timerCallback();
    EXPECT_EQ (sender().getState(), SysExMultiMsgTimer::running); // 10000 ms for this function
    EXPECT_EQ (runToEnd (100), SysExMultiMsgTimer::timedOut);
}

TEST_F (SenderTest, ClosedOutputEndsInStateSix)
{
    load (blobOf ({0x08}));
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::outputClosed);
}

TEST_F (SenderTest, EmptyBlobAndBlobWithoutAcceptedMessagesFinish)
{
    ASSERT_TRUE (connect());
    const SimWire::Bytes empty;
    ASSERT_TRUE (
        sender().setData (empty.data() == nullptr ? "" : (const char*)empty.data(), 0, SysExBlobReader::anyMessage));
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::done);

    const auto blob = blobOf ({0x08, 0x08});
    ASSERT_TRUE (sender().setData (blob.data(), blob.size(), 9)); // another model's filter
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::done);
    EXPECT_TRUE (device->getRequestLog().empty());
}

TEST_F (SenderTest, MessageCancelledByTheLinkEndsTheTransfer)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    auto blocker = request (0x08);
    link->postTransaction (blocker.get());
    ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 0; }));
    load (blobOf ({0x47, 0x47}));
    ASSERT_TRUE (sender().start (1));
    sender().timerCallback(); // posts the first message behind the outstanding blocker
    link->setPaused (true);
    link->requestPurge();
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::cancelled);
    link.reset(); // ends the blocker before it goes
}

TEST_F (SenderTest, CancelAndRestartNeverFreeAMessageTheLinkHolds)
{
    ASSERT_TRUE (connect());
    device->injectFault (0x08, {Fault::Kind::drop, 0, -1});
    load (blobOf ({0x08, 0x08}));
    ASSERT_TRUE (sender().start (1));
    sender().timerCallback();
    ASSERT_TRUE (waitFor ([&] { return device->getRequestLog().size() == 1; }));
    EXPECT_TRUE (sender().cancel());
    EXPECT_EQ (sender().getState(), SysExMultiMsgTimer::cancelled);
    EXPECT_FALSE (sender().cancel());

    // Restarting disposes of the current message, which the link still holds.
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (sender().getNumRetired(), 1);
    clock.advance (3001);
    ASSERT_TRUE (waitFor (
        [&]
        {
            sender().freeRetired();
            return sender().getNumRetired() == 0;
        }));
    EXPECT_TRUE (sender().cancel());
    link.reset(); // destroys the sender while the link held its newest message
}

TEST_F (SenderTest, RefusesChangesWhileRunningAndPausesAndResumes)
{
    ASSERT_TRUE (connect());
    load (blobOf ({0x08}));
    ASSERT_TRUE (sender().start (1));
    const auto blob = blobOf ({0x08});
    EXPECT_FALSE (sender().setData (blob.data(), blob.size(), 255));
    EXPECT_FALSE (sender().start (1));
    EXPECT_TRUE (sender().setPaused (true));
    EXPECT_EQ (sender().getState(), SysExMultiMsgTimer::paused);
    sender().timerCallback(); // no effect while paused
    EXPECT_TRUE (device->getRequestLog().empty());
    EXPECT_TRUE (sender().setPaused (false));
    EXPECT_FALSE (sender().setInterval (2000));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::done);
    sender().resetState();
    EXPECT_EQ (sender().getState(), SysExMultiMsgTimer::idle);
}
