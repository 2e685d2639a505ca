// Life cycle of a request on the manual clock: replies, completion, time-outs, cancel flags.

#include "LinkTestHelpers.h"
#include "link/transport/SysExTransaction.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace
{
// Plays both the poster and the link around a single transaction. A test moves the clock, adds
// replies, and calls linkPass() where the link would have looked at the request.
class TransactionTest : public ::testing::Test
{
protected:
    ManualClock clock{5000};
    // Stands between the clock and the transaction on purpose: members are built in this order and
    // destroyed in reverse, so the manual clock is in place for the transaction's whole life.
    ScopedClock scoped{clock};
    SysExTransaction transaction{3000};
    juce::MidiMessage reply = toMessage (frame (21, 0x01, {1, 2}));

    // What the link does at the end of each pass.
    bool linkPass()
    {
        // With no reply expected, addReply() will not be what completes the request, so the pass
        // has to do it, and before the time-out check.
        if (transaction.getExpectedReplyCount() == 0)
            transaction.setState (SysExTransaction::complete);
        const bool timedOut = transaction.checkTimeout();
        // The raw state is needed here: getState() still reports pending while the transaction is
        // queued, so a finished request would never be let go.
        const bool done = transaction.getRawState() == SysExTransaction::complete || timedOut;
        // Comes last, because clearing the queued flag is what lets the poster see the final
        // state.
        if (done)
            transaction.setQueued (false);
        return done;
    }
};
} // namespace

TEST_F (TransactionTest, Defaults)
{
    EXPECT_EQ (transaction.getState(), 0);
    EXPECT_EQ (transaction.getExpectedReplyCount(), 1);
    EXPECT_EQ (transaction.getTimeout(), 3000u);
    // Without a message of its own, the request is an empty SysEx: just the start and end bytes.
    EXPECT_EQ (toBytes (transaction.request), (Bytes{0xF0, 0xF7}));
    EXPECT_TRUE (transaction.getCancelOnPause());
    EXPECT_FALSE (transaction.isCancelRequested());

    SysExTransaction copy (toMessage (frame (21, 0x08)));
    EXPECT_EQ (copy.getTimeout(), 3000u);
    EXPECT_EQ (copy.getFunctionId(), 0x08);
}

TEST_F (TransactionTest, CountZeroCompletesOnTheFirstPassAfterSending)
{
    transaction.setExpectedReplyCount (0);
    transaction.setQueued (true);
    transaction.markSent();
    EXPECT_TRUE (linkPass());
    EXPECT_EQ (transaction.getState(), SysExTransaction::complete);
    EXPECT_EQ (transaction.getNumReplies(), 0);
}

// Every reply restarts the silence measured by the time-out. Sent at 5000, the replies arrive at
// 7500, 10000 and 12500: 7500 ms in total against a limit of 3000, yet no gap exceeds 2500.
TEST_F (TransactionTest, ThreeRepliesRenewTheTimeoutThenComplete)
{
    transaction.setExpectedReplyCount (3);
    transaction.setQueued (true);
    transaction.markSent();
    EXPECT_EQ (transaction.getSentTime(), 5000u);

    for (int i = 0; i < 2; ++i)
    {
        clock.advance (2500); // each gap under the time-out, the sum well over it
        EXPECT_FALSE (transaction.addReply (reply));
        EXPECT_EQ (transaction.getLastActivityTime(), clock.getMillisecondCounter());
        EXPECT_FALSE (linkPass());
    }

    clock.advance (2500);
    // addReply() returns true just for the reply that reaches the expected count.
    EXPECT_TRUE (transaction.addReply (reply));
    EXPECT_EQ (transaction.getCompletedTime(), clock.getMillisecondCounter());

    // Complete but still held by the link: the poster sees 0 until it lets go.
    EXPECT_EQ (transaction.getState(), SysExTransaction::pending);
    EXPECT_TRUE (linkPass());
    EXPECT_EQ (transaction.getState(), SysExTransaction::complete);

    // A reply after completion is refused and not stored, so the count stays at 3.
    EXPECT_FALSE (transaction.addReply (reply));
    EXPECT_EQ (transaction.getNumReplies(), 3);

    juce::MidiMessage out;
    EXPECT_TRUE (transaction.getReply (2, out));
    EXPECT_FALSE (transaction.getReply (3, out));
    EXPECT_FALSE (transaction.getReply (-1, out));

    juce::MemoryBlock all;
    transaction.appendRepliesTo (all);
    EXPECT_EQ (all.getSize(), 3u * static_cast<size_t> (reply.getRawDataSize()));
    transaction.clearReplies();
    EXPECT_EQ (transaction.getNumReplies(), 0);
}

// The count is compared as "at least", not "equal": three replies are already stored when it drops
// to 2, and the fourth must still complete the request. An equality test would wait until the
// time-out.
TEST_F (TransactionTest, ALoweredCountCompletesOnTheNextReply)
{
    transaction.setExpectedReplyCount (5);
    transaction.markSent();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (transaction.addReply (reply));

    // The matcher learns from the fourth message that fewer were coming.
    transaction.setExpectedReplyCount (2);
    EXPECT_TRUE (transaction.addReply (reply));
    // No pass is needed to see this state, since the transaction was never queued.
    EXPECT_EQ (transaction.getState(), SysExTransaction::complete);
}

TEST_F (TransactionTest, TimesOutOnlyAfterSilenceLongerThanTheTimeout)
{
    // Waiting in the queue never times out.
    transaction.setQueued (true);
    // The time-out runs from markSent(), not from queuing, so 100 seconds of waiting cost the
    // request nothing.
    clock.advance (100000);
    EXPECT_FALSE (linkPass());

    transaction.markSent();
    clock.advance (3000);
    EXPECT_FALSE (linkPass()); // strictly more than the limit
    // Sent at 105000, the request is still alive at 108000, exactly 3000 ms later, and expires at
    // 108001.
    clock.advance (1);
    EXPECT_TRUE (linkPass());
    EXPECT_EQ (transaction.getState(), SysExTransaction::timedOut);
}

// Elapsed time has to be an unsigned 32-bit difference. Sent at 0xFFFFFF00 and advanced by 0x100 +
// 2000, the counter reads 2000, and 2000 - 0xFFFFFF00 wraps to 2256. Comparing against a
// precomputed deadline would break here.
TEST_F (TransactionTest, ElapsedTimeAcrossTheCounterWrap)
{
    struct Case
    {
        juce::uint32 sentAt;
        juce::uint32 advance;
        bool timesOut;
    };
    const Case cases[] = {
        {0xFFFFFF00u, 0x100u + 2000u, false}, // wraps, 2256 ms of silence
        {0xFFFFFF00u, 0x100u + 2745u, true},  // wraps, 3001 ms
        {0xFFFFFFFFu, 1u, false},             // lands on 0
        {0u, 5000u, true},                    // sent at the reading 0 still times out
    };
    for (const auto& c : cases)
    {
        clock.setMs (c.sentAt);
        // Clears the outcome of the previous case, since one transaction serves them all. The sent
        // time 0 is a real reading, so it cannot double as a mark for "not sent".
        transaction.reset (3000);
        transaction.markSent();
        clock.advance (c.advance);
        EXPECT_EQ (transaction.checkTimeout(), c.timesOut) << c.sentAt << " + " << c.advance;
    }
}

TEST_F (TransactionTest, CompleteTransactionDoesNotTimeOut)
{
    transaction.markSent();
    EXPECT_TRUE (transaction.addReply (reply));
    clock.advance (10000);
    EXPECT_FALSE (transaction.checkTimeout());
    EXPECT_EQ (transaction.getState(), SysExTransaction::complete);
}

TEST_F (TransactionTest, CancelFlags)
{
    transaction.requestCancel();
    EXPECT_TRUE (transaction.isCancelRequested());

    transaction.reset (1000);
    EXPECT_FALSE (transaction.isCancelRequested());
    // With this flag off, requestCancel() is ignored altogether, not remembered for later.
    transaction.setCancelOnPause (false);
    transaction.requestCancel();
    EXPECT_FALSE (transaction.isCancelRequested());
}

TEST_F (TransactionTest, ResetKeepsRequestAndReplies)
{
    const auto request = toMessage (frame (21, 0x47));
    transaction.request = request; // copy: the framework's move assignment leaks the old data
    transaction.flags = SysExTransaction::ownedElsewhere | SysExTransaction::reportTimeout;
    transaction.setExpectedReplyCount (4);
    transaction.markSent();
    transaction.addReply (reply);
    transaction.setQueued (true);

    // Reset restores the bookkeeping (flags, count, time-out, activity time, queued mark) but
    // leaves the request and the stored reply. Whoever reuses a transaction and wants no old
    // replies must call clearReplies() as well.
    transaction.reset (1000);
    EXPECT_EQ (transaction.flags, 0);
    EXPECT_EQ (transaction.getExpectedReplyCount(), 1);
    EXPECT_EQ (transaction.getTimeout(), 1000u);
    EXPECT_EQ (transaction.getLastActivityTime(), 0u);
    EXPECT_FALSE (transaction.isQueued());
    EXPECT_EQ (transaction.getNumReplies(), 1);
    EXPECT_EQ (transaction.getFunctionId(), 0x47);
}

TEST_F (TransactionTest, TheReleaseNoticeComesEachTimeTheLinkLetsGoUntilCleared)
{
    int calls = 0;
    bool queuedAtTheCall = true;
    // The callback refers to locals of this test, while the fixture's transaction outlives them,
    // so it must be cleared before the body ends.
    transaction.setReleaseNotice (
        [&]
        {
            ++calls;
            queuedAtTheCall = transaction.isQueued();
        });
    transaction.setQueued (true);
    EXPECT_EQ (calls, 0);
    transaction.setQueued (false);
    EXPECT_EQ (calls, 1);
    // The notice runs after the queued flag has dropped, so its receiver already sees the
    // transaction as released.
    EXPECT_FALSE (queuedAtTheCall);
    transaction.setQueued (true);
    transaction.setQueued (false);
    EXPECT_EQ (calls, 2);

    transaction.setReleaseNotice ({});
    transaction.setQueued (true);
    transaction.setQueued (false);
    EXPECT_EQ (calls, 2);
}

// The function id is byte 5, so a SysEx of five bytes has none and gives 0. A message with another
// status byte gives 0 too, even with 0x08 in that place.
TEST (SysExTransactionFunctionId, NeedsASysExRequestOfSixBytes)
{
    struct Case
    {
        Bytes request;
        int expected;
    };
    const Case cases[] = {
        {frame (21, 0x1F), 0x1F},
        {{0xF0, 0, 0x5E, 0x21, 21}, 0},
        {{0xF0, 0, 0x5E, 0x21, 21, 0x08}, 0x08},
        {{0x90, 0, 0x5E, 0x21, 21, 0x08, 0, 0}, 0},
    };
    for (const auto& c : cases)
    {
        SysExTransaction t (toMessage (c.request));
        EXPECT_EQ (t.getFunctionId(), c.expected);
    }
}
