// How a panel learns that an effect changed on the device: one counter query per effect,
// a lost query asked again after 3000 ms, a moved or zero counter marks the effect changed.

#include "ComponentCommTestSupport.h"

#include "model/catalogues/BlockCatalogue.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::int16 amp = ID_DISTORT1;
constexpr juce::int16 cab = ID_CAB1;

class ChangeCounterProtocol : public ::testing::Test
{
protected:
    ManualClock clock{5000};
    ScopedClock scoped{clock};
    CommFixture f;
    RecordingComm comm{f.services()};

    void SetUp() override
    {
        comm.getChangeCounters().addId (amp);
        comm.getChangeCounters().addId (cab);
    }

    /** The effect ids of counter queries sent from index `from` on. */
    std::vector<int> queriesSince (size_t from) const
    {
        std::vector<int> ids;
        for (size_t i = from; i < f.link.sent.size(); ++i)
        {
            const auto fields = f.link.fieldsOf (i);
            if (fields.action == DeviceAction::get && fields.parameterId == PseudoParameter::changeCounter)
                ids.push_back (fields.effectId);
        }
        return ids;
    }

    void answerCounter (size_t index, juce::int16 effect, juce::int32 counter)
    {
        f.link.complete (index, counterReply (effect, counter));
        comm.poll();
    }
};

TEST_F (ChangeCounterProtocol, OneQueryPerEffectWhileItIsOutstanding)
{
    comm.pollChangeCounters();
    EXPECT_EQ (queriesSince (0), (std::vector<int>{amp, cab}));

    clock.advance (2999);
    comm.pollChangeCounters();
    EXPECT_EQ (f.link.sent.size(), 2u) << "both queries are still outstanding";

    answerCounter (0, amp, 5);
    comm.pollChangeCounters();
    EXPECT_EQ (queriesSince (2), (std::vector<int>{amp})) << "only the answered effect is asked again";
}

TEST_F (ChangeCounterProtocol, ALostQueryIsAskedAgainAfter3000Ms)
{
    comm.pollChangeCounters();
    f.link.finish (0, SysExTransaction::timedOut); // the amp's answer never came
    comm.poll();

    clock.advance (3000);
    comm.pollChangeCounters();
    EXPECT_EQ (f.link.sent.size(), 2u) << "3000 ms is not yet longer than the hold";

    clock.advance (1);
    comm.pollChangeCounters();
    EXPECT_EQ (queriesSince (2), (std::vector<int>{amp, cab}));
}

TEST_F (ChangeCounterProtocol, AMovedOrZeroCounterMarksTheEffectChanged)
{
    struct Step
    {
        juce::int32 counter;
        bool changed;
    };
    // Fresh records count as changed; after a commit only a move or a 0 does.
    const Step steps[] = {{7, true}, {7, false}, {8, true}, {0, true}, {0, true}, {8, true}, {8, false}};

    auto& counters = comm.getChangeCounters();
    for (const auto& s : steps)
    {
        const auto first = f.link.sent.size();
        comm.pollChangeCounters();
        answerCounter (first, amp, s.counter);
        EXPECT_EQ (counters.hasChanged (amp), s.changed) << "counter " << s.counter;
        EXPECT_TRUE (comm.log.contains ("counter 58 " + juce::String (s.counter)));
        counters.commitAll();
        f.link.finish (first + 1, SysExTransaction::timedOut); // the cabinet's query
        comm.poll();
        clock.advance (3001);
    }
}

TEST_F (ChangeCounterProtocol, ACounterWithErrorStatusLeavesTheRecordAlone)
{
    comm.pollChangeCounters();
    f.link.complete (0, commandReply (amp, PseudoParameter::changeCounter, DeviceAction::get,
                                      valueRecordBytes (PseudoParameter::changeCounter, 9), 4));
    comm.poll();
    EXPECT_EQ (comm.getChangeCounters().getRecord (0)->value, 0);
    EXPECT_TRUE (comm.log.isEmpty());
}

} // namespace
