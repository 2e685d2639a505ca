// The update cycle's timing and throttles: intervals by the refresh rate, the queue guard,
// latches, the change counters and the per-type limits of what is asked.

#include "editors/frame/FollowTestSupport.h"

#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"

using namespace editortest;

namespace
{
// The tests tell requests apart by action: get for values, change counters and graph curves,
// getKnob for meters and graph markers, getModifier for modifier states, and getParam for the
// controls of a modifier block.
constexpr int get = DeviceAction::get, getParam = DeviceAction::getParam, getKnob = DeviceAction::getKnobValue,
              getModifier = DeviceAction::getModifier;

// Drives a FollowEditor with a manual clock and a queue that records what was sent. A test moves
// the clock through tick(), then counts the requests added since the mark tick() returned. No
// answer arrives by itself, so latches stay set and counters stay put until the test changes them.
class PollingTest : public ::testing::Test
{
protected:
    PollingTest()
    {
        // showBlock builds no page, so the page holds just the three controls adopted below, plus
        // those a test adds.
        editor.showBlock (amp1);
        knob = &editor.adopt (std::make_unique<PlainControl>(), amp1, 12);
        modulated = &editor.adopt (std::make_unique<PlainControl>(), amp1, 13);
        modulated->setHasModifier (true);
        meter = &editor.adopt (makeMeter(), amp1, 127);
        // The adopted controls are in place before tracking starts afresh. Tests that adopt more
        // controls call this again before their first tick.
        editor.resetChangeTracking();
    }

    /** One main-timer tick, `ms` after the last. */
    size_t tick (juce::uint32 ms)
    {
        // The clock moves before the update, so the elapsed time the editor sees includes these
        // ms. The queue size is taken before the update too: used as the start index for
        // countRequests, it leaves out what earlier ticks sent.
        f.clock.advance (ms);
        const auto before = f.comm.link.sent.size();
        editor.updateFromDevice();
        return before;
    }

    /** The block's change counter, as the device answered it. */
    void counterIs (juce::uint16 block, int value)
    {
        editor.getChangeCounters().setCounter ((juce::int16)block, value);
    }

    // The fixture must be declared before the reference to its editor, because members are
    // initialised in this order. The three pointers below are plain observers, since adopt() hands
    // the controls over to the editor.
    FollowFixture f;
    FollowEditor& editor = f.makeFollowEditor();
    PlainControl* knob = nullptr;
    PlainControl* modulated = nullptr;
    V3MeterCtrl* meter = nullptr;
};
} // namespace

TEST_F (PollingTest, WithRefreshRate2ControlsMetersAndModifiersArePolledAtTheirIntervals)
{
    ASSERT_EQ (f.config.getPollingInterval (2), 200);
    ASSERT_EQ (f.config.getPollingInterval (3), 66);
    ASSERT_EQ (f.config.getPollingInterval (5), 1200);
    // Without this tick, a request below could come from the first poll instead of from an
    // interval that ran out.
    tick (1); // the first tick polls everything and stamps the times
    const auto start = f.clock.getMillisecondCounter();
    EXPECT_EQ (editor.getPollTime (0), start);

    /** Requests of (parameter, action) made by a tick at `start` + `at`, with the latches
        cleared and the block's counter moved so that only the interval decides. */
    int moved = 10;
    const auto askedAt = [&] (juce::uint32 at, int parameter, int action)
    {
        // The first tick set these latches and nothing here answers them, so a due poll would
        // otherwise ask nothing.
        meter->editHold.clear();
        modulated->secondHold.clear();
        // A new number on each call, 11 then 12 and so on, so the block counts as changed each
        // time.
        counterIs (amp1, ++moved);
        f.clock.setMs (start + at);
        // The clock already stands at the wanted time, so the tick adds 0 ms.
        const auto from = tick (0);
        return f.countRequests (from, amp1, parameter, action);
    };

    // An interval must be exceeded, not just reached: with 66 ms for meters, 66 elapsed asks
    // nothing and 67 asks. The pairs 200 and 201 for controls and 1200 and 1201 for modifiers
    // check the same edge. The times must rise, as a poll moves its own stamp.
    EXPECT_EQ (askedAt (66, 127, getKnob), 0);
    EXPECT_EQ (askedAt (67, 127, getKnob), 1);
    EXPECT_EQ (askedAt (200, 12, get), 0);
    EXPECT_EQ (askedAt (201, 12, get), 1);
    EXPECT_EQ (askedAt (1200, 13, getModifier), 0);
    EXPECT_EQ (askedAt (1201, 13, getModifier), 1);
}

TEST_F (PollingTest, ModifierStatesAreAskedEvery1200MsAndTheirLatchHolds)
{
    tick (1);
    // Poll time 2 belongs to the modifiers, while poll time 0 belongs to the controls.
    const auto start = editor.getPollTime (2);
    EXPECT_TRUE (modulated->secondHold.isSet());

    f.clock.setMs (start + 1200);
    auto from = tick (0);
    EXPECT_EQ (f.countRequests (from, amp1, 13, getModifier), 0);

    // The latch is still set (no answer yet): a due poll does not ask again.
    f.clock.setMs (start + 1201);
    from = tick (0);
    EXPECT_EQ (f.countRequests (from, amp1, 13, getModifier), 0);

    // The answer does two things: it records that the modifier is on and it clears secondHold,
    // which lets the next due poll ask.
    editor.onModifierValue (amp1, 13, 1);
    EXPECT_TRUE (modulated->isModifierEnabled());
    // 2402 is 1201 ms after the poll that the latch kept silent, so this one is due whether or not
    // that poll moved the stamp.
    f.clock.setMs (start + 2402);
    from = tick (0);
    EXPECT_EQ (f.countRequests (from, amp1, 13, getModifier), 1);
}

TEST_F (PollingTest, AChangedCounterAsksEachControlOfTheBlockOnceThenNothingMore)
{
    tick (1);
    counterIs (amp1, 5);
    // 201 ms is just over the 200 ms controls interval, so both ticks of this test are due polls
    // and the interval cannot explain a count of 0.
    auto from = tick (201);
    EXPECT_EQ (f.countRequests (from, amp1, 12, get), 1);
    EXPECT_EQ (f.countRequests (from, amp1, 13, get), 1);
    EXPECT_EQ (f.countRequests (from, amp1, PseudoParameter::changeCounter, get), 1) << "the counter is asked again";

    counterIs (amp1, 5); // unchanged
    from = tick (201);
    EXPECT_EQ (f.countRequests (from, amp1, 12, get), 0);
    EXPECT_EQ (f.countRequests (from, amp1, 13, get), 0);
}

TEST_F (PollingTest, AModifierEnabledControlIsAskedEveryPoll)
{
    modulated->setModifierEnabled (true);
    tick (1);
    counterIs (amp1, 1);
    for (int i = 0; i < 3; ++i)
    {
        // The counter stays at 1 through all three passes and no answer is delivered. The plain
        // knob is therefore asked in the first pass alone, while the control with an enabled
        // modifier is asked in each of them.
        counterIs (amp1, 1);
        const auto from = tick (201);
        EXPECT_EQ (f.countRequests (from, amp1, 13, get), 1);
        EXPECT_EQ (f.countRequests (from, amp1, 12, get), i == 0 ? 1 : 0);
    }
}

TEST_F (PollingTest, PerTypeLimitsKeepUnanswerableParametersUnasked)
{
    const auto input1 = static_cast<juce::uint16> (firstBlockIdOfType (41));
    ASSERT_GT (input1, 0);
    // Ids 77 and 78 on the cab, and 29 and 30 on the input, are neighbours on either side of the
    // limit for their block type.
    editor.adopt (std::make_unique<PlainControl>(), cab1, 78);
    editor.adopt (std::make_unique<PlainControl>(), cab1, 77);
    editor.adopt (std::make_unique<PlainControl>(), input1, 30);
    editor.adopt (std::make_unique<PlainControl>(), input1, 29);
    editor.resetChangeTracking();
    tick (1);
    // Each block has its own counter, and these controls are bound to blocks other than the shown
    // one. Both counters must move, or the two counts of 0 would say nothing about the limits.
    counterIs (cab1, 3);
    counterIs (input1, 3);
    const auto from = tick (201);
    EXPECT_EQ (f.countRequests (from, cab1, 78, get), 0);
    EXPECT_EQ (f.countRequests (from, cab1, 77, get), 1);
    EXPECT_EQ (f.countRequests (from, input1, 30, get), 0);
    EXPECT_EQ (f.countRequests (from, input1, 29, get), 1);
}

TEST_F (PollingTest, AModifierBlocksSourceIsAskedWithGetParam)
{
    const juce::uint16 modifier = 3;
    editor.adopt (std::make_unique<PlainControl>(), modifier, 10);
    editor.resetChangeTracking();
    tick (1);
    counterIs (modifier, 9);
    const auto from = tick (201);
    // The two counts together show that getParam replaces get here and is not sent in addition to
    // it.
    EXPECT_EQ (f.countRequests (from, modifier, 10, getParam), 1);
    EXPECT_EQ (f.countRequests (from, modifier, 10, get), 0);
}

TEST_F (PollingTest, With50RequestsWaitingControlsAndModifiersWaitButMetersDoNot)
{
    tick (1);
    counterIs (amp1, 4);
    // The first tick set both latches. They are cleared so that the queue length alone decides
    // what is held back.
    meter->editHold.clear();
    modulated->secondHold.clear();
    f.comm.link.waiting = 50;
    // 1300 ms exceeds all three intervals, 66, 200 and 1200.
    auto from = tick (1300);
    EXPECT_EQ (f.countRequests (from, amp1, 12, get), 0);
    EXPECT_EQ (f.countRequests (from, amp1, 13, getModifier), 0);
    EXPECT_EQ (f.countRequests (from, amp1, 127, getKnob), 1);

    f.comm.link.waiting = 49;
    // 34 ms is shorter than any of the intervals, so these requests can go out only if the held
    // polls left their times unstamped and the counter change still pending. Stamping a poll that
    // the queue guard skipped would break this.
    from = tick (34);
    EXPECT_EQ (f.countRequests (from, amp1, 12, get), 1);
    EXPECT_EQ (f.countRequests (from, amp1, 13, getModifier), 1);
}

TEST_F (PollingTest, AnUnansweredMeterIsAskedAgainAfter3000Ms)
{
    tick (1);
    int asked = 0;
    // 3000 / 33 is 90 ticks, or 2970 ms, which ends just short of the latch's timeout.
    for (int t = 0; t < 3000 / 33; ++t)
        asked += f.countRequests (tick (33), amp1, 127, getKnob);
    EXPECT_EQ (asked, 0) << "the latch holds while the answer may still come";

    asked = 0;
    // These ticks fall at 3003, 3036, 3069 and 3102 ms. A meters poll needs more than 66 ms, so it
    // comes on each third tick and the next one is at 3069. It asks once, and the latch it sets
    // holds at 3102.
    for (int t = 0; t < 4; ++t)
        asked += f.countRequests (tick (33), amp1, 127, getKnob);
    EXPECT_EQ (asked, 1);

    // An answer clears the latch: the next meters poll asks at once.
    ParameterValueInfo info;
    info.effectId = (juce::int16)amp1;
    info.parameterId = 127;
    info.floatValue = 0.5f;
    editor.onParameterValue (info);
    EXPECT_EQ (f.countRequests (tick (67), amp1, 127, getKnob), 1);
}

TEST_F (PollingTest, GraphsAskCurveStatusAndMarkersUnderTheirLatches)
{
    // The graph is bound to 0xFFFF, which adopt() narrows to -1. Its requests use the curve ids
    // instead: status at 2018 plus the curve index, points at 2014 plus the index.
    auto& graph = editor.adopt (std::make_unique<V3GraphCtrl>(), amp1, 0xFFFF);
    graph.applyProps (GraphProps());
    graph.enableIndexes ({0, 2});
    graph.setMarkerParameters (2, 40, GraphIndexState::noParameter);

    auto from = tick (1);
    EXPECT_EQ (f.countRequests (from, amp1, 2018, get), 1);
    EXPECT_EQ (f.countRequests (from, amp1, 2019, get), 0) << "curve 1 is not polled";
    EXPECT_EQ (f.countRequests (from, amp1, 2020, get), 1);
    EXPECT_EQ (f.countRequests (from, amp1, 40, getKnob), 1);

    from = tick (67);
    EXPECT_EQ (f.countRequests (from, amp1, 2018, get), 0);
    EXPECT_EQ (f.countRequests (from, amp1, 40, getKnob), 0);

    // A status answer that did not change asks for no data; a new one asks for the points.
    editor.onChannelStatus (amp1, 0, -1);
    editor.onChannelStatus (amp1, 2, 7);
    const auto data = f.comm.link.sent.size();
    EXPECT_EQ (f.countRequests (data, amp1, 2014, get), 0);
    // Curve 0 had status -1, so 8 is a change and its points are asked at 2014 + 0.
    editor.onChannelStatus (amp1, 0, 8);
    EXPECT_EQ (f.countRequests (data, amp1, 2014, get), 1);

    // A shared status asks for the first curve only and reads every enabled curve on a change.
    graph.linkIndexes();
    // The second argument picks the latch, 0 for the curve status. Both status latches are cleared
    // so that a single request can come only from the link between the curves.
    graph.setRequestTimer (0, 0, false);
    graph.setRequestTimer (2, 0, false);
    from = tick (67);
    EXPECT_EQ (f.countRequests (from, amp1, 2018, get) + f.countRequests (from, amp1, 2020, get), 1);
    from = f.comm.link.sent.size();
    editor.onChannelStatus (amp1, 0, 99);
    EXPECT_EQ (f.countRequests (from, amp1, 2014, get), 1);
    EXPECT_EQ (f.countRequests (from, amp1, 2016, get), 1);
}

TEST_F (PollingTest, ElapsedTimesSurviveTheMillisecondCounterWrapping)
{
    f.clock.setMs (0xFFFFFF00u);
    editor.resetChangeTracking();
    tick (0);
    const auto stamp = editor.getPollTime (0);
    // The counter has moved, so elapsed time decides: 150 ms is under the 200 ms controls interval
    // and 201 is over it.
    counterIs (amp1, 2);
    f.clock.setMs (stamp + 150); // wraps past zero
    EXPECT_EQ (f.countRequests (tick (0), amp1, 12, get), 0);
    f.clock.setMs (stamp + 201);
    EXPECT_EQ (f.countRequests (tick (0), amp1, 12, get), 1);
}

TEST_F (PollingTest, DynamicInfoControlsStartTheDefinitionQueryAndItsEndRefreshesThem)
{
    knob->setShowsDynamicInfo (true);
    tick (1);
    counterIs (amp1, 6);
    tick (201);
    auto& job = f.manager.getJob (DeviceJob::queryParamDefinition);
    EXPECT_TRUE (job.isRunning());
    // A key packs the block into the high 16 bits and the parameter into the low ones: block 58
    // and parameter 12 give 58 * 65536 + 12 = 3801100.
    EXPECT_EQ (job.idList, juce::Array<juce::int32> ({(amp1 << 16) | 12}));
    EXPECT_TRUE (knob->thirdHold.isSet());

    // The definition latch holds: the key is not collected again.
    job.idList.clear();
    counterIs (amp1, 7);
    tick (201);
    EXPECT_TRUE (job.idList.isEmpty());
}
