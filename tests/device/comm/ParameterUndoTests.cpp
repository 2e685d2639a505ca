// Undoable parameter changes: what undo and redo send, and which changes merge into one step.

#include "ComponentCommTestSupport.h"

#include "device/comm/ParameterAction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectTestSupport.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::int16 amp = ID_DISTORT1;
constexpr juce::uint16 gain = 10;    // continuous
constexpr juce::uint16 mode = 11;    // enumerated
constexpr juce::uint16 voicing = 12; // continuous

// Answers with the same channel for every block, whatever id is asked for.
struct FixedChannels final : BlockChannelSource
{
    int channel = 0;
    int getBlockChannel (juce::int16) const override { return channel; }
};

class ParameterUndo : public ::testing::Test
{
protected:
    ManualClock clock{10000};
    // Declared after the clock it installs, so it is undone before that clock is destroyed.
    ScopedClock scoped{clock};
    CommFixture f;
    FixedChannels channels;
    // Held by pointer so that SetUp can build it once the services are complete, and a test can
    // destroy it while the undo history lives on.
    std::unique_ptr<RecordingComm> comm;
    juce::UndoManager undo;

    void SetUp() override
    {
        ASSERT_TRUE (storeReply (f.effects, amp, gain, InfoReply{1, 0, 0.0f, 10.0f}));
        ASSERT_TRUE (storeReply (f.effects, amp, mode, InfoReply{10, 0, 0.0f, 3.0f, 1.0f, 0, 1, 4}));
        for (auto* s : {"Low", "Mid", "High", "Max"})
            ASSERT_TRUE (f.effects.addValueString (amp, static_cast<juce::int16> (mode), s));

        // The block is on channel 2, where gain is 0.4 and mode is 1. The 0.9 stored for channel 0
        // would show up in an undo that read the wrong channel. Voicing gets no stored value.
        channels.channel = 2;
        f.effects.setParameterValue (2, valueInfo (amp, gain, 4, {}, 0.4f));
        f.effects.setParameterValue (2, valueInfo (amp, mode, 1, "Mid", 1.0f));
        f.effects.setParameterValue (0, valueInfo (amp, gain, 9, {}, 0.9f)); // another channel

        auto services = f.services();
        services.channels = &channels;
        comm = std::make_unique<RecordingComm> (services);
    }

    /** Action and value of the last request sent. */
    std::pair<int, float> lastSent() const
    {
        // Needs at least one sent request; with none the index wraps around and at() throws.
        const auto fields = f.link.fieldsOf (f.link.sent.size() - 1);
        return {fields.action, getCommandFloat (fields)};
    }

    /** Finishes everything in flight, as the link and the next tick would. */
    void settle()
    {
        // Times out what is in flight so the lane is free, then polls. A held value sent by that
        // poll stays in flight afterwards.
        f.link.releaseAll();
        comm->poll();
    }

    void change (juce::uint16 parameter, int action, float value, bool coalesce = false)
    {
        comm->setParameter ({amp, parameter, action, value}, coalesce, &undo);
        settle();
    }
};

TEST_F (ParameterUndo, UndoSendsTheOldValueAndRedoTheNewOne)
{
    struct Case
    {
        const char* name;
        juce::uint16 parameter;
        int action;
        float value;
        // The action and value that undo should send, which can differ from the action that made
        // the change.
        std::pair<int, float> undone;
    };
    // Undo always sends a set: action 1 with the stored 1.0 for mode, action 2 with the stored 0.4
    // for gain. A step, toggle or default is therefore not run backwards. Without a stored value,
    // undo sends 0.0.
    const Case cases[] = {
        {"continuous set", gain, 2, 0.8f, {2, 0.4f}},
        {"enumerated set", mode, 1, 3.0f, {1, 1.0f}},
        {"enumerated step restores as a set", mode, 3, 0.0f, {1, 1.0f}},
        {"enumerated toggle restores as a set", mode, 7, 0.0f, {1, 1.0f}},
        {"enumerated default restores as a set", mode, 8, 0.0f, {1, 1.0f}},
        {"continuous default", gain, 8, 0.0f, {2, 0.4f}},
        {"no stored value", voicing, 2, 0.5f, {2, 0.0f}},
    };

    for (const auto& c : cases)
    {
        // Each case starts with an empty history, so undo() can only reach the change just made.
        undo.clearUndoHistory();
        clock.advance (1000);
        change (c.parameter, c.action, c.value);
        EXPECT_EQ (lastSent(), std::make_pair (c.action, c.value)) << c.name;

        ASSERT_TRUE (undo.undo()) << c.name;
        settle();
        EXPECT_EQ (lastSent(), c.undone) << c.name;

        ASSERT_TRUE (undo.redo()) << c.name;
        settle();
        EXPECT_EQ (lastSent(), std::make_pair (c.action, c.value)) << c.name;
    }
}

TEST_F (ParameterUndo, RedoKeepsTheCoalesceFlagItWasMadeWith)
{
    comm->setParameter ({amp, gain, 2, 0.5f}, true, &undo);
    // The undo goes out as a second request straight away instead of waiting in the lane.
    ASSERT_TRUE (undo.undo()); // sent at once, although 0.5 of the same parameter is in flight
    EXPECT_EQ (f.link.sent.size(), 2u) << "undo never coalesces";

    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (f.link.sent.size(), 2u) << "redo coalesces behind the request in flight";
    EXPECT_EQ (comm->getLane (0).held.value, 0.5f);
    // Both requests end here, and the poll then sends the held 0.5 as the third.
    settle();
    EXPECT_EQ (lastSent(), std::make_pair (2, 0.5f));
}

TEST_F (ParameterUndo, ChangesLessThan100MsApartMergeIntoOneStep)
{
    struct Case
    {
        juce::uint32 gapMs;
        int steps;
    };
    // The limit is exclusive: a gap of 99 ms still merges, one of exactly 100 ms starts a new
    // step.
    for (auto c : {Case{0, 1}, Case{99, 1}, Case{100, 2}, Case{250, 2}})
    {
        undo.clearUndoHistory();
        clock.advance (1000);
        change (gain, 2, 0.6f);
        clock.advance (c.gapMs);
        change (gain, 2, 0.7f);

        int steps = 0;
        // Each successful undo() takes back one step, so the number of rounds is the number of
        // steps.
        while (undo.undo())
            ++steps;
        EXPECT_EQ (steps, c.steps) << c.gapMs << " ms";
        // The undos in the loop posted requests without settling, so they are ended before the
        // next case.
        settle();
    }
}

TEST_F (ParameterUndo, ALongDragIsOneStepAndAnotherParameterSeparates)
{
    clock.advance (1000);
    // The drag spans 1140 ms from first to last change, yet stays one step because each change
    // comes only 60 ms after the one before.
    for (int i = 0; i < 20; ++i)
    {
        change (gain, 2, 0.01f * static_cast<float> (i));
        clock.advance (60);
    }
    // Only 60 ms after the last drag value, but a different parameter, so it starts a step. The
    // gain change 10 ms later cannot join the drag across it, which makes three steps.
    change (voicing, 2, 0.3f);
    clock.advance (10);
    change (gain, 2, 0.9f);

    int steps = 0;
    while (undo.undo())
        ++steps;
    EXPECT_EQ (steps, 3);
    settle();
    EXPECT_EQ (lastSent(), std::make_pair (2, 0.4f)) << "the whole drag undone to the stored value";
}

TEST_F (ParameterUndo, AnUndoWhosePanelIsGoneFails)
{
    change (gain, 2, 0.8f);
    const auto sent = f.link.sent.size();
    // The action stays in the history after its target panel is gone.
    comm.reset();

    // The outcome is judged by what was sent and by canUndo() and canRedo(), not by the return
    // value.
    undo.undo();
    EXPECT_EQ (f.link.sent.size(), sent);
    EXPECT_FALSE (undo.canUndo()) << "the manager drops a history whose undo failed";
    EXPECT_FALSE (undo.canRedo());
}

TEST_F (ParameterUndo, AnActionWithoutTargetFailsAndCostsTenUnits)
{
    ParameterAction orphan (nullptr, {amp, gain, 2, 0.5f}, false, 2, 0.1f);
    EXPECT_FALSE (orphan.perform());
    EXPECT_FALSE (orphan.undo());
    EXPECT_EQ (orphan.getSizeInUnits(), 10);
    // The manual clock moves only when a test advances it, so an exact comparison holds.
    EXPECT_EQ (orphan.getTimeStamp(), Clock::nowMs());
}

TEST_F (ParameterUndo, WithoutAnUndoManagerTheValueGoesStraightToTheLane)
{
    // Calling the undo path directly with no manager drops the change, whereas setParameter() with
    // a null manager sends it and leaves no undo step.
    comm->setParameterWithUndo (nullptr, {amp, gain, 2, 0.5f}, false);
    EXPECT_TRUE (f.link.sent.empty()) << "the undo path without a manager sends nothing";

    comm->setParameter ({amp, gain, 2, 0.5f}, false, nullptr);
    EXPECT_EQ (f.link.sent.size(), 1u);
    EXPECT_FALSE (undo.canUndo());
}
} // namespace
