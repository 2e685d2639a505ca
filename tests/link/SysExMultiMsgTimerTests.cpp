#include "LinkFixture.h"

#include <atomic>
#include <thread>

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

// An empty blob is done at once; a blob of which the model filter let nothing through was
// not sent, and says so rather than passing for done.
TEST_F (SenderTest, EmptyBlobFinishesAndBlobWithoutAcceptedMessagesFails)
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
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::nothingAccepted);
    EXPECT_FALSE (SysExMultiMsgTimer::isBusy (sender().getState()));
    EXPECT_TRUE (device->getRequestLog().empty());

    // A blob with accepted messages after refused ones is sent as before.
    auto mixed = SimWire::frame (0x08, {});
    mixed[4] = 9;
    const auto ours = blobOf ({0x47});
    mixed.insert (mixed.end(), ours.begin(), ours.end());
    ASSERT_TRUE (sender().setData (mixed.data(), mixed.size(), 21));
    ASSERT_TRUE (sender().start (1));
    EXPECT_EQ (runToEnd(), SysExMultiMsgTimer::done);
    ASSERT_EQ (device->getRequestLog().size(), 1u);
    EXPECT_EQ (device->getRequestLog()[0].bytes[5], 0x47);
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

// Loading and starting are one step: of two users starting at once, exactly one wins, and
// what goes out is the winner's blob, never the loser's loaded over it.
TEST_F (SenderTest, TwoUsersStartingAtOnceNeverSendTheLosersData)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    sender().setNoReplyMode (true);
    const auto first = blobOf ({0x47}), second = blobOf ({0x08});

    for (int round = 0; round < 100; ++round)
    {
        std::atomic<int> go{0};
        std::atomic<bool> firstWon{false}, secondWon{false};
        auto attempt = [&] (const SimWire::Bytes& blob, std::atomic<bool>& won)
        {
            ++go;
            while (go.load() < 2)
                std::this_thread::yield();
            won = sender().loadAndStart (blob.data(), blob.size(), SysExBlobReader::anyMessage, 1);
        };
        std::thread a ([&] { attempt (first, firstWon); });
        std::thread b ([&] { attempt (second, secondWon); });
        a.join();
        b.join();

        ASSERT_NE (firstWon.load(), secondWon.load()) << round;
        ASSERT_EQ (runToEnd(), SysExMultiMsgTimer::done) << round;
        juce::MidiBuffer sent;
        ASSERT_TRUE (waitFor ([&] { return link->takeInternalOutgoing (sent); }));
        ASSERT_EQ (sent.getNumEvents(), 1) << round;
        EXPECT_EQ ((*sent.begin()).data[5], firstWon ? 0x47 : 0x08) << round;
    }
}

// A cancel or a pause that returned true is never overwritten by a tick running at the
// same moment on the message thread.
TEST_F (SenderTest, CancelAndPauseAreNeverOverwrittenByARunningTick)
{
    ASSERT_TRUE (link->startProcessing (false, false));
    sender().setNoReplyMode (true);
    const auto blob = blobOf ({0x47});

    for (int round = 0; round < 200; ++round)
    {
        ASSERT_TRUE (sender().loadAndStart (blob.data(), blob.size(), SysExBlobReader::anyMessage, 1));
        sender().timerCallback(); // posts the only message; the next tick finishes the transfer
        ASSERT_TRUE (waitFor ([&] { return link->getNumQueuedTransactions() == 0; }));

        const bool pause = (round % 2) != 0;
        std::atomic<bool> ready{false};
        bool accepted = false;
        std::thread other (
            [&]
            {
                ready = true;
                accepted = pause ? sender().setPaused (true) : sender().cancel();
            });
        while (!ready.load())
            std::this_thread::yield();
        for (int tick = 0; tick < 3; ++tick)
            sender().timerCallback();
        other.join();

        const int state = sender().getState();
        if (accepted)
            EXPECT_EQ (state, pause ? SysExMultiMsgTimer::paused : SysExMultiMsgTimer::cancelled) << round;
        else
            EXPECT_EQ (state, SysExMultiMsgTimer::done) << round;
        if (state == SysExMultiMsgTimer::paused)
            sender().cancel();
        juce::MidiBuffer drained;
        link->takeInternalOutgoing (drained);
    }
}

/** A sender of its own on the link, counting what drives it: its timer, and the release
    notices of its messages, which it may swallow as if none came. */
class CountingSender : public SysExMultiMsgTimer
{
public:
    void timerCallback() override
    {
        ++timerCalls;
        SysExMultiMsgTimer::timerCallback();
    }

    int timerCalls = 0;
    int notices = 0;
    bool passNotices = true;

protected:
    void handleReleaseNotice() override
    {
        ++notices;
        if (passNotices)
            SysExMultiMsgTimer::handleReleaseNotice();
    }
};

class SenderPaceTest : public SenderTest
{
protected:
    static constexpr int messages = 40;

    SenderPaceTest() { paced.setOwner (link.get()); }
    ~SenderPaceTest() override { link.reset(); }

    /** Runs the message loop until the transfer leaves state 1. */
    int runLoopToEnd()
    {
        EXPECT_TRUE (waitFor (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                return paced.getState() != SysExMultiMsgTimer::running;
            }))
            << "the transfer never ended";
        return paced.getState();
    }

    void loadPaced()
    {
        SimWire::Bytes all;
        for (int i = 0; i < messages; ++i)
        {
            const auto m = SimWire::frame (i % 2 == 0 ? 0x08 : 0x47, {});
            all.insert (all.end(), m.begin(), m.end());
        }
        ASSERT_TRUE (paced.setData (all.data(), all.size(), SysExBlobReader::anyMessage));
    }

    CountingSender paced;
};

// With a device that answers at once, each message goes out as the link lets go of the one
// before: the timer is held back for the whole transfer and it still ends, every message sent.
TEST_F (SenderPaceTest, ReleaseNoticesCarryATransferWithoutTheTimer)
{
    ASSERT_TRUE (connect());
    loadPaced();
    ASSERT_TRUE (paced.start (1));
    paced.stopTimer(); // on the message thread: no timer call can have come yet
    EXPECT_EQ (runLoopToEnd(), SysExMultiMsgTimer::done);
    EXPECT_EQ (device->getRequestLog().size(), static_cast<size_t> (messages));
    EXPECT_EQ (paced.timerCalls, 0);
    EXPECT_GE (paced.notices, messages);
}

// No notice at all: the timer alone still finishes the transfer.
TEST_F (SenderPaceTest, TheTimerFinishesATransferWhenNoNoticeComes)
{
    ASSERT_TRUE (connect());
    loadPaced();
    paced.passNotices = false;
    ASSERT_TRUE (paced.start (1));
    EXPECT_EQ (runLoopToEnd(), SysExMultiMsgTimer::done);
    EXPECT_EQ (device->getRequestLog().size(), static_cast<size_t> (messages));
    EXPECT_GE (paced.timerCalls, messages);
}

// A pause between messages stays the timer's: notices do not hurry a paced transfer, and a
// timed-out message is reported through its notice as through the timer.
TEST_F (SenderPaceTest, APauseBetweenMessagesIsKeptAndATimeOutStillEndsTheTransfer)
{
    ASSERT_TRUE (connect());
    loadPaced();
    ASSERT_TRUE (paced.start (1000));
    paced.stopTimer();
    paced.timerCallback(); // the first message
    ASSERT_TRUE (waitFor (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return paced.notices >= 1;
        }));
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    EXPECT_EQ (device->getRequestLog().size(), 1u);
    EXPECT_EQ (paced.getState(), SysExMultiMsgTimer::running);
    paced.cancel();

    device->injectFault (0x47, {Fault::Kind::drop, 0, -1});
    device->clearRequestLog();
    loadPaced();
    ASSERT_TRUE (paced.start (1));
    paced.stopTimer();
    ASSERT_TRUE (waitFor (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return device->getRequestLog().size() == 2;
        }));
    advance (3001);
    EXPECT_EQ (runLoopToEnd(), SysExMultiMsgTimer::timedOut);
    EXPECT_EQ (paced.timerCalls, 1);
}
