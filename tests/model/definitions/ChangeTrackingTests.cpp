// Change tracking: counters per block and the decision whether a control may be refreshed.

#include "model/definitions/ORBEffectParam_Impl.h"
#include "model/state/ObjectSetCnt.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
class Binding : public ORBEffectParam_Impl
{
public:
    // The block id is set at once because addWidget files the binding under it.
    explicit Binding (juce::uint16 block) { setBlockId (block); }
    void nameChanged() override {}
};

/** A tracker that follows the edit holds only. */
class HoldOnlyTracker : public ObjectSetCnt
{
public:
    bool tracksValues() const override { return false; }
};

class ChangeTracking : public ::testing::Test
{
protected:
    // The clock is declared before the ScopedClock that refers to it, so it is built first and
    // destroyed last.
    ManualClock clock{10000};
    ScopedClock scoped{clock};
    ObjectSetCnt tracker;
};
} // namespace

TEST_F (ChangeTracking, RecordsAreUniqueAndFreshOnesCountAsChanged)
{
    tracker.addId (5);
    tracker.addId (5);
    // A null widget is ignored, just as the repeated id adds no second record.
    tracker.addWidget (nullptr);
    EXPECT_EQ (tracker.getNumRecords(), 1);
    // A new record counts as changed until commitAll accepts its state, so a control gets its
    // first refresh. An id without a record counts as unchanged.
    EXPECT_TRUE (tracker.hasChanged (5));
    EXPECT_FALSE (tracker.hasChanged (6)); // no record

    tracker.commitAll();
    EXPECT_FALSE (tracker.hasChanged (5));
    EXPECT_EQ (tracker.getRecord (1), nullptr);
}

TEST_F (ChangeTracking, CountersMoveTheStateAndZeroForcesARefresh)
{
    tracker.addId (58);
    tracker.commitAll();

    tracker.setCounter (58, 7);
    EXPECT_TRUE (tracker.hasChanged (58));
    tracker.commitAll();
    tracker.setCounter (58, 7);
    EXPECT_FALSE (tracker.hasChanged (58)); // the same counter again

    // Zero is not treated as an ordinary counter value: it marks the block as changed until the
    // next commit.
    tracker.setCounter (58, 0);
    EXPECT_TRUE (tracker.hasChanged (58));
    tracker.commitAll();
    EXPECT_FALSE (tracker.hasChanged (58));

    tracker.setCounter (99, 3); // no record: nothing happens
    EXPECT_EQ (tracker.getNumRecords(), 1);

    tracker.resetAll();
    EXPECT_TRUE (tracker.hasChanged (58));
}

TEST_F (ChangeTracking, AnsweredQueryClearsTheHoldAndAnUnansweredOneExpires)
{
    tracker.addId (3);
    auto* record = tracker.getRecord (0);
    ASSERT_NE (record, nullptr);

    record->hold.start();
    // A counter arriving for the block is the answer to the query, so it ends the hold before its
    // time is up.
    tracker.setCounter (3, 4);
    EXPECT_FALSE (record->hold.isSet());

    record->hold.start();
    // The hold includes its last millisecond: it is set at 3000 and over at 3001.
    clock.advance (3000);
    EXPECT_TRUE (record->hold.isSet());
    clock.advance (1);
    EXPECT_FALSE (record->hold.isSet());
}

// The refresh matrix: modifier state x tracking mode x block state x edit hold.
struct RefreshCase
{
    const char* name;
    bool modifierEnabled;
    bool tracking;
    bool blockChanged;
    bool holdSet;
    bool expectRefresh;
    bool expectHoldAfter;
};

// GoogleTest finds this function through the namespace of the case type, so the two must stay in
// the same one. It puts the case name in failure messages.
void PrintTo (const RefreshCase& c, std::ostream* os) { *os << c.name; }

class RefreshMatrix : public ::testing::TestWithParam<RefreshCase>
{
};

TEST_P (RefreshMatrix, CanUpdateWidget)
{
    const auto& c = GetParam();
    ManualClock clock (10000);
    ScopedClock scoped (clock);

    ObjectSetCnt counting;
    HoldOnlyTracker holdOnly;
    // The reference to the base class lets both kinds run through the same code; the virtual
    // tracksValues makes the difference.
    ObjectSetCnt& tracker = c.tracking ? counting : holdOnly;

    Binding binding (58);
    binding.setModifierEnabled (c.modifierEnabled);
    tracker.addWidget (&binding);
    // addWidget leaves block 58 with a fresh record, which counts as changed. Committing is what
    // makes it unchanged.
    if (!c.blockChanged)
        tracker.commitAll();
    if (c.holdSet)
        binding.editHold.start();

    EXPECT_EQ (tracker.canUpdateWidget (&binding), c.expectRefresh);
    EXPECT_EQ (binding.editHold.isSet(), c.expectHoldAfter);
}

// The order of the rules: an enabled modifier allows the refresh and leaves the hold alone. With
// tracking, a changed block allows it and clears the hold, an unchanged one refuses. Without
// tracking the block's state is ignored and the hold alone decides, as "holdOnlyHeld" is refused
// despite a changed block.
INSTANTIATE_TEST_SUITE_P (
    Table, RefreshMatrix,
    ::testing::Values (RefreshCase{"modifierWinsAndKeepsHold", true, true, false, true, true, true},
                       RefreshCase{"trackingUnchangedKeepsHold", false, true, false, true, false, true},
                       RefreshCase{"trackingChangedClearsHold", false, true, true, true, true, false},
                       RefreshCase{"trackingChangedNoHold", false, true, true, false, true, false},
                       RefreshCase{"holdOnlyHeld", false, false, true, true, false, true},
                       RefreshCase{"holdOnlyFree", false, false, false, false, true, false}));

TEST_F (ChangeTracking, CanUpdateWidgetAfterTheHoldExpiresWithoutTracking)
{
    HoldOnlyTracker holdOnly;
    Binding binding (1);
    binding.editHold.start();
    // The binding was not added to this tracker. Without tracking no record is needed, since the
    // answer comes from the binding's own hold.
    EXPECT_FALSE (holdOnly.canUpdateWidget (&binding));
    clock.advance (3001);
    EXPECT_TRUE (holdOnly.canUpdateWidget (&binding));
    EXPECT_FALSE (holdOnly.canUpdateWidget (nullptr));
}

TEST_F (ChangeTracking, CanUpdateIdFollowsTheSameRules)
{
    tracker.addId (7);
    TimedFlag hold;
    hold.start();

    // Refused without a hold to look at, although block 7 is still fresh and counts as changed.
    EXPECT_FALSE (tracker.canUpdateId (7, nullptr));
    EXPECT_TRUE (tracker.canUpdateId (7, &hold)); // fresh record: changed
    EXPECT_FALSE (hold.isSet());

    tracker.commitAll();
    // From here the block is unchanged. The tracking call refuses and leaves the hold running; the
    // other tracker also refuses until that same hold runs out at 3001.
    hold.start();
    EXPECT_FALSE (tracker.canUpdateId (7, &hold));
    EXPECT_TRUE (hold.isSet());

    HoldOnlyTracker holdOnly;
    EXPECT_FALSE (holdOnly.canUpdateId (7, &hold));
    clock.advance (3001);
    EXPECT_TRUE (holdOnly.canUpdateId (7, &hold));
}
