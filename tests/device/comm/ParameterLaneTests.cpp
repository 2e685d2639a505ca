// Coalescing: at most one set request in flight per lane, the newest value held behind it,
// and background polling suspended while a value waits.

#include "ComponentCommTestSupport.h"

#include "model/catalogues/BlockCatalogue.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::int16 amp = ID_DISTORT1;
constexpr juce::int16 cab = ID_CAB1;

// Uses action 2. A test that needs another action writes the message out itself.
ParameterMessage setNorm (juce::uint16 parameter, float value, juce::int16 effect = amp)
{
    return {effect, parameter, 2, value};
}

class ParameterLanes : public ::testing::Test
{
protected:
    // Must come before comm, so that the link and settings still exist while the panel is being
    // destroyed.
    CommFixture f;
    RecordingComm comm{f.services()};

    /** The values of the set requests sent so far, as parameter:value. */
    juce::StringArray sentValues() const
    {
        juce::StringArray out;
        // Decodes in posting order, finished requests included, so the list shows the whole
        // history: parameter 10 set to 0.001 reads "10:0.001".
        for (size_t i = 0; i < f.link.sent.size(); ++i)
        {
            const auto fields = f.link.fieldsOf (i);
            out.add (juce::String (fields.parameterId) + ":" + juce::String (getCommandFloat (fields)));
        }
        return out;
    }

    int suspendCount() const { return f.configuration.getPollingSuspendCount(); }

    /** The link finishes request i and the panel's next tick follows. */
    void finishAndPoll (size_t i, int state = SysExTransaction::complete)
    {
        // The reply names parameter 1 whatever request i was about, so these tests rely on the
        // request having ended and not on the ids in its reply.
        if (state == SysExTransaction::complete)
            f.link.complete (i, commandReply (amp, 1, 2, {}));
        else
            f.link.finish (i, state);
        // The tests look for the held value after this poll, once the lane has had the chance to
        // see that its request ended.
        comm.poll();
    }
};

TEST_F (ParameterLanes, ADragOf1000ValuesSendsTheFirstAndTheLastOnly)
{
    // 0.001 goes out at once. Each of the 999 later values replaces the one held before it, so
    // only 1.0 is left to send when the first request ends.
    for (int v = 1; v <= 1000; ++v)
        comm.setParameter (setNorm (10, static_cast<float> (v) / 1000.0f), true, nullptr);

    EXPECT_EQ (sentValues(), juce::StringArray ("10:0.001"));
    EXPECT_EQ (suspendCount(), 1) << "raised once for the whole drag";

    comm.poll();
    EXPECT_EQ (f.link.sent.size(), 1u) << "nothing more while the first is in flight";

    finishAndPoll (0);
    EXPECT_EQ (sentValues(), juce::StringArray ("10:0.001", "10:1"));
    EXPECT_EQ (suspendCount(), 0);

    // Nothing is held behind the second request, so its end sends no third one and leaves the lane
    // empty.
    finishAndPoll (1);
    EXPECT_EQ (f.link.sent.size(), 2u);
    EXPECT_EQ (comm.getLane (0).inFlight, nullptr);
}

TEST_F (ParameterLanes, OnlyTheSameParameterAndActionIsHeld)
{
    struct Case
    {
        const char* name;
        ParameterMessage second;
        bool coalesce;
        // True when the second message should wait behind the first, false when it should go out
        // at once as a request of its own.
        bool held;
    };
    // Holding takes the same effect, parameter and action plus the coalesce flag; each case after
    // the first changes one of these four.
    const Case cases[] = {
        {"same parameter, coalescing", setNorm (10, 0.2f), true, true},
        {"same parameter, no coalescing", setNorm (10, 0.2f), false, false},
        {"other parameter", setNorm (11, 0.2f), true, false},
        {"other effect", setNorm (10, 0.2f, cab), true, false},
        {"other action", {amp, 10, 1, 0.2f}, true, false},
    };

    for (const auto& c : cases)
    {
        // A fresh link and panel for each case, since a lane left busy or a raised suspend count
        // would carry over into the next.
        CommFixture fresh;
        RecordingComm panel{fresh.services()};
        panel.setParameter (setNorm (10, 0.1f), true, nullptr);
        panel.setParameter (c.second, c.coalesce, nullptr);

        EXPECT_EQ (fresh.link.sent.size(), c.held ? 1u : 2u) << c.name;
        // An effect id of 0 marks an empty held slot.
        EXPECT_EQ (panel.getLane (0).held.effectId != 0, c.held) << c.name;
        // The lane goes on tracking the first request either way.
        EXPECT_EQ (panel.getLane (0).inFlightMessage.value, 0.1f) << c.name;
        // Only a held value suspends polling; two requests in flight do not.
        EXPECT_EQ (fresh.configuration.getPollingSuspendCount(), c.held ? 1 : 0) << c.name;
    }
}

TEST_F (ParameterLanes, ACounterRaisedByAJobIsNeitherRaisedNorLowered)
{
    // The count is already 1 before the lane holds anything. The lane then leaves it at 1 and
    // keeps pollingPaused false, so it does not lower a suspension it did not raise.
    f.configuration.suspendPolling (false); // a job holds polling
    comm.setParameter (setNorm (10, 0.1f), true, nullptr);
    comm.setParameter (setNorm (10, 0.2f), true, nullptr);
    EXPECT_EQ (suspendCount(), 1);
    EXPECT_FALSE (comm.getLane (0).pollingPaused);

    finishAndPoll (0);
    EXPECT_EQ (sentValues(), juce::StringArray ("10:0.1", "10:0.2"));
    EXPECT_EQ (suspendCount(), 1);
}

TEST_F (ParameterLanes, TwoLanesCoalesceIndependentlyAndRaiseTheCounterOnce)
{
    // Both go out at once, because a busy lane 0 does not block lane 1.
    ASSERT_TRUE (comm.setParameterOnLane (setNorm (1, 0.1f, cab), 0));
    ASSERT_TRUE (comm.setParameterOnLane (setNorm (2, 0.1f, cab), 1));
    comm.setParameterOnLane (setNorm (1, 0.3f, cab), 0);
    comm.setParameterOnLane (setNorm (2, 0.4f, cab), 1);
    // There are two lanes, 0 and 1; a message for lane 2 is refused and not sent.
    EXPECT_FALSE (comm.setParameterOnLane (setNorm (3, 0.5f, cab), 2));

    EXPECT_EQ (sentValues(), juce::StringArray ("1:0.1", "2:0.1"));
    EXPECT_EQ (suspendCount(), 1);
    // Lane 0 held a value first and raised the count. Lane 1 found it raised already, so it has
    // nothing to lower.
    EXPECT_TRUE (comm.getLane (0).pollingPaused);
    EXPECT_FALSE (comm.getLane (1).pollingPaused);

    // Lane 0 sends its held 0.3 and lowers the count to 0, even though lane 1 is still holding
    // 0.4.
    finishAndPoll (0);
    EXPECT_EQ (sentValues(), juce::StringArray ("1:0.1", "2:0.1", "1:0.3"));
    EXPECT_EQ (suspendCount(), 0) << "the lane that raised it lowered it";

    // Index 1 is lane 1's first request; index 2 is lane 0's 0.3, still in flight.
    finishAndPoll (1);
    EXPECT_EQ (sentValues(), juce::StringArray ("1:0.1", "2:0.1", "1:0.3", "2:0.4"));
}

TEST_F (ParameterLanes, ATimedOutOrCancelledSetFreesTheLaneForTheHeldValue)
{
    // Neither ending brings a reply, yet the held 0.9 must still go out and the suspension must
    // still be lifted.
    for (int state : {(int)SysExTransaction::timedOut, (int)SysExTransaction::cancelled})
    {
        CommFixture fresh;
        RecordingComm panel{fresh.services()};
        panel.setParameter (setNorm (10, 0.1f), true, nullptr);
        panel.setParameter (setNorm (10, 0.9f), true, nullptr);
        fresh.link.finish (0, state);
        panel.poll();
        ASSERT_EQ (fresh.link.sent.size(), 2u) << state;
        EXPECT_EQ (getCommandFloat (fresh.link.fieldsOf (1)), 0.9f);
        EXPECT_EQ (fresh.configuration.getPollingSuspendCount(), 0);
    }
}

TEST_F (ParameterLanes, ClearingLanes)
{
    comm.setParameterOnLane (setNorm (1, 0.1f), 0);
    comm.setParameterOnLane (setNorm (1, 0.2f), 0);
    comm.setParameterOnLane (setNorm (2, 0.1f), 1);
    comm.setParameterOnLane (setNorm (2, 0.2f), 1);
    // Both lanes hold a value, but together they raise the count only once.
    EXPECT_EQ (suspendCount(), 1);

    comm.clearHeldParameter (5);
    EXPECT_NE (comm.getLane (0).held.effectId, 0) << "lanes beyond 1 are left alone";

    comm.clearHeldParameter (1);
    EXPECT_EQ (comm.getLane (1).held.effectId, 0);
    // An emptied slot has effect id 0 and parameter id 0xFFFF, so both fields are reset.
    EXPECT_EQ (comm.getLane (1).held.parameterId, 0xFFFF);
    EXPECT_NE (comm.getLane (0).held.effectId, 0);

    // A negative lane number is not ignored as 5 was: it empties lane 0, and the suspension ends
    // with the last held value.
    comm.clearHeldParameter (-1);
    EXPECT_EQ (comm.getLane (0).held.effectId, 0);
    EXPECT_EQ (suspendCount(), 0);

    finishAndPoll (0);
    // The two requests are the first of each lane; neither 0.2 follows.
    EXPECT_EQ (f.link.sent.size(), 2u) << "a cleared value is never sent";
}

TEST (ParameterLaneLifetime, APanelDestroyedMidDragLowersTheCounterAndCancelsItsSet)
{
    CommFixture f;
    {
        // The inner scope destroys the panel while the link still holds its requests.
        RecordingComm comm{f.services()};
        comm.setParameter (setNorm (10, 0.1f), true, nullptr);
        comm.setParameter (setNorm (10, 0.2f), true, nullptr);
        // Adds a second request that is not being served, so the destructor has one it can cancel.
        comm.requestParameterValue (amp, 11);
        ASSERT_EQ (f.configuration.getPollingSuspendCount(), 1);
        // With request 0 marked as being served, cancelling passes over it and it stays with the
        // link after the panel has gone.
        f.link.serving = f.link.at (0);
    }

    EXPECT_EQ (f.configuration.getPollingSuspendCount(), 0);
    EXPECT_EQ (f.link.sent.size(), 2u) << "the held value dies with the panel";
    EXPECT_TRUE (f.link.at (1)->isCancelRequested());

    // Both requests outlive the panel, so each has to end before the purge: request 0 by its
    // reply, request 1 by its cancellation. The retired count is static, shared by all panels, and
    // must come back to 0.
    f.link.complete (0, commandReply (amp, 10, 2, {}));
    f.link.honourCancels();
    ZQ3ComponentComm::purgeRetiredRequests();
    EXPECT_EQ (ZQ3ComponentComm::getNumRetiredRequests(), 0);
}
} // namespace
