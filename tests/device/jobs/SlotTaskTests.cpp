// A block's channel and bypass in every scene, bypassing every block, and moving blocks
// between slots, each checked on the simulated device's resulting state.

#include "WorkerTaskFixture.h"

using namespace devicetest;

namespace
{
constexpr int amp = 58, reverb = 66, delay = 70, compressor = 46;
// Test cases print as their names.
template <typename Case>
auto operator<< (std::ostream& os, const Case& c) -> decltype (os << c.name)
{
    return os << c.name;
}
// The (block, parameter, action) triple of the scene read that the every-scene tasks send before
// anything else. Its answer tells them which scene to return to.
const std::array<int, 3> readScene{206, 13, 14};

// Same block and parameter as the read, but action 1. The triple leaves out which scene is
// selected, so a test that cares must also check the request's data word.
std::array<int, 3> selectScene() { return {206, 13, 1}; }

// Has to return void because ASSERT_TRUE is used inside it. A refused placement ends only this
// helper, not the test that called it, and the message gives the refused block id.
void setSlots (SimDeviceState& s, const std::array<int, 4>& ids)
{
    // All four slots are emptied first, so no placement below meets a block left from the earlier
    // layout.
    for (int slot = 0; slot < 4; ++slot)
        s.placeBlockIdInSlot (slot, 0);
    for (int slot = 0; slot < 4; ++slot)
        ASSERT_TRUE (s.placeBlockIdInSlot (slot, ids[(size_t)slot])) << ids[(size_t)slot];
}

std::array<int, 4> slotsOf (SimDeviceState& s) { return s.getEditBuffer().blockIds; }

struct EverySceneCase
{
    const char* name;
    int task;
    // Travels in the task argument above bit 16, with the block id below it. Channel 3 on block 58
    // gives 58 | (3 << 16) = 196666.
    int value;
    std::array<int, 3> perScene;
    // Reads the result back from the simulated device. A captureless lambda converts to this
    // pointer only if it returns exactly float, hence the cast in the channel case.
    float (*inScene) (SimDeviceState&, int scene);
};

const EverySceneCase everySceneCases[] = {
    {"channel", 6, 3, {amp, 2002, 1}, [] (SimDeviceState& s, int k) { return (float)s.getChannelInScene (amp, k); }},
    {"bypass", 7, 1, {amp, 3, 1}, [] (SimDeviceState& s, int k) { return s.getBypassInScene (amp, k); }},
};

class EverySceneTest : public WorkerTaskTest, public ::testing::WithParamInterface<EverySceneCase>
{
};
} // namespace

// Each scene is selected in turn for the change, then the scene the user was on again.
TEST_P (EverySceneTest, ChangesTheBlockInEverySceneAndReturnsToTheScene)
{
    const auto& c = GetParam();
    // Starting in scene 2 makes the return visible: a walk that simply stopped would leave the
    // device in scene 3.
    edit ([] (SimDeviceState& s) { s.selectScene (2); });

    run (c.task, amp | (c.value << 16));

    // Ten requests: the scene read, a selection and a change for each of the four scenes, and the
    // closing selection. The order matters because a change acts on the scene selected at that
    // moment.
    const std::vector<std::array<int, 3>> expected{readScene,  selectScene(), c.perScene, selectScene(),
                                                   c.perScene, selectScene(), c.perScene, selectScene(),
                                                   c.perScene, selectScene()};
    ASSERT_EQ (idsSent(), expected);
    const auto all = sent();
    const int scenes[] = {0, 1, 2, 3, 2};
    // Selections sit at the odd indices 1, 3, 5, 7 and 9. The last one, i = 4, reads request 9,
    // which must carry the user's scene 2. The ASSERT on the whole list above keeps these indices
    // in range.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (all[1 + 2 * i].intValue(), scenes[i]);

    inspect (
        [&] (SimDeviceState& s)
        {
            EXPECT_EQ (s.getScene(), 2);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (c.inScene (s, k), (float)c.value) << "scene " << k;
        });
}

// Without the scene to return to, nothing is changed.
TEST_P (EverySceneTest, AFailedSceneReadSendsNothingMore)
{
    const auto& c = GetParam();
    for (const bool timeOut : {false, true})
    {
        SCOPED_TRACE (timeOut ? "time-out" : "error status");
        // Both passes share one device. Without clearing, the read logged in the first pass would
        // be counted again below.
        device->clearRequestLog();
        if (timeOut)
        {
            dropOnce (matching (206, 13, 14));
            // Uses start rather than run, because run would wait for a worker that is itself
            // waiting on the manual clock. The clock may move only once the dropped read has been
            // logged, which expireWhenSent sees to before finish is called.
            start (c.task, amp | (c.value << 16));
            expireWhenSent (matching (206, 13, 14));
            finish();
        }
        else
        {
            failOnce (matching (206, 13, 14));
            run (c.task, amp | (c.value << 16));
        }

        EXPECT_EQ (sent().size(), 1u);
        inspect (
            [&] (SimDeviceState& s)
            {
                // Zero is also the starting value in every scene, so this shows that neither kind
                // of failure let a change through.
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ (c.inScene (s, k), 0.0f);
            });
    }
}

// The walk ends at the first refused change; the user's scene is selected again.
TEST_P (EverySceneTest, AFailedChangeEndsTheWalkInTheUsersScene)
{
    const auto& c = GetParam();
    edit ([] (SimDeviceState& s) { s.selectScene (1); });
    // The matcher counts only per-scene changes, so the second one it accepts is the change in
    // scene 1; the selections in between do not count.
    failOnce (nth (matching (c.perScene[0], c.perScene[1], c.perScene[2]), 2));

    run (c.task, amp | (c.value << 16));

    // The sixth request selects the user's scene although the walk broke off in that very scene.
    // The return is sent regardless of where the walk ended.
    const std::vector<std::array<int, 3>> expected{readScene,     selectScene(), c.perScene,
                                                   selectScene(), c.perScene,    selectScene()};
    EXPECT_EQ (idsSent(), expected);
    inspect (
        [&] (SimDeviceState& s)
        {
            EXPECT_EQ (s.getScene(), 1);
            // Scene 0 was changed before the refusal and keeps the new value: the task does not
            // roll back.
            EXPECT_EQ (c.inScene (s, 0), (float)c.value);
            for (int k = 1; k < 4; ++k)
                EXPECT_EQ (c.inScene (s, k), 0.0f) << "scene " << k;
        });
}

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (Tasks, EverySceneTest, ::testing::ValuesIn (everySceneCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (WorkerTaskTest, BypassAllSetsOnlyTheEffectBlocksOfTheSlots)
{
    // Slot 1 is empty and slot 3 holds 215, which must get no bypass request. Two of the four
    // slots are therefore left to set.
    edit ([] (SimDeviceState& s) { setSlots (s, {compressor, 0, amp, 215}); });

    run (8, 1);

    // The first request reads the preset state that tells the task what is in the slots. The
    // bypass requests then follow in slot order.
    const std::vector<std::array<int, 3>> expected{{206, 0, 31}, {compressor, 3, 1}, {amp, 3, 1}};
    ASSERT_EQ (idsSent(), expected);
    // Index 1 is the compressor's request, the first after the state read. The task argument 1
    // arrives as a float.
    EXPECT_EQ (sent()[1].floatValue(), 1.0f);
    inspect (
        [] (SimDeviceState& s)
        {
            EXPECT_EQ (s.getValue (compressor, 3), 1.0f);
            EXPECT_EQ (s.getValue (amp, 3), 1.0f);
            EXPECT_EQ (s.getBypassInScene (amp, 1), 0.0f); // other scenes keep theirs
        });
}

TEST_F (WorkerTaskTest, BypassAllStopsAtTheFirstRefusal)
{
    edit ([] (SimDeviceState& s) { setSlots (s, {compressor, 0, amp, 215}); });
    // The compressor sits in slot 0, ahead of the amp in slot 2, so refusing it must keep the
    // amp's request from being sent at all.
    failOnce (matching (compressor, 3, 1));

    run (8, 1);

    EXPECT_EQ (countSent (matching (amp, 3, 1)), 0);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getValue (amp, 3); }), 0.0f);
}

//==============================================================================
namespace
{
struct MoveCase
{
    const char* name;
    juce::int32 argument;
    std::array<int, 4> before;
    // The slots the source block is placed in, in sending order; empty when the task must change
    // nothing.
    std::vector<int> slotsSent;
    std::array<int, 4> after;
};

// Bit 0 tells a move from a copy, bits 4 to 7 hold the source slot and the target starts at bit 8.
// Moving slot 3 to slot 1 gives 1 + 48 + 256 = 305.
juce::int32 moveArgument (bool move, int from, int to) { return (move ? 1 : 0) | (from << 4) | (to << 8); }

// Each expected layout is what results if placing a block already in the grid swaps it with the
// target's block. MoveUp: amp into slot 1 gives reverb, amp, delay, compressor; then into slot 2
// gives reverb, delay, amp, compressor. A move thus shifts the blocks it passes, while Copy goes
// straight to the target and exchanges just the two ends.
const MoveCase moveCases[] = {
    {"MoveUp", moveArgument (true, 0, 2), {amp, reverb, delay, compressor}, {1, 2}, {reverb, delay, amp, compressor}},
    {"MoveDown", moveArgument (true, 3, 1), {amp, reverb, delay, compressor}, {2, 1}, {amp, compressor, reverb, delay}},
    {"Copy", moveArgument (false, 0, 2), {amp, reverb, delay, compressor}, {2}, {delay, reverb, amp, compressor}},
    {"OntoItself", moveArgument (true, 1, 1), {amp, reverb, delay, compressor}, {}, {amp, reverb, delay, compressor}},
    // Placing "no block" would empty every slot passed.
    {"EmptySource", moveArgument (true, 0, 2), {0, reverb, delay, compressor}, {}, {0, reverb, delay, compressor}},
    {"SlotOutOfRange",
     moveArgument (true, 0, 5),
     {amp, reverb, delay, compressor},
     {},
     {amp, reverb, delay, compressor}},
};

class MoveBlockTest : public WorkerTaskTest, public ::testing::WithParamInterface<MoveCase>
{
};
} // namespace

TEST_P (MoveBlockTest, PlacesTheSourceBlockSlotBySlot)
{
    const auto& c = GetParam();
    edit ([&] (SimDeviceState& s) { setSlots (s, c.before); });

    run (14, c.argument);

    const auto all = sent();
    // The extra one is the preset state read, which is sent even when the move turns out to have
    // nothing to do. Asserting the size keeps the indexing below in range.
    ASSERT_EQ (all.size(), 1 + c.slotsSent.size());
    for (size_t i = 0; i < c.slotsSent.size(); ++i)
    {
        // A slot is addressed as parameter 15 plus its index, so slots 1 and 2 appear as 16 and
        // 17.
        EXPECT_EQ (all[i + 1].parameterId, 15 + c.slotsSent[i]);
        // Every step places the same block: the one the source slot held before the move, its id
        // sent as a float.
        EXPECT_EQ (all[i + 1].floatValue(), (float)c.before[(size_t)((c.argument >> 4) & 0xF)]);
    }
    EXPECT_EQ (inspect (slotsOf), c.after);
}

INSTANTIATE_TEST_SUITE_P (Slots, MoveBlockTest, ::testing::ValuesIn (moveCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Without the preset's slots the move would place block 0 and empty slots.
TEST_F (WorkerTaskTest, MoveWithoutThePresetStateSendsNothing)
{
    edit ([] (SimDeviceState& s) { setSlots (s, {amp, reverb, delay, compressor}); });
    failOnce (matching (206, 0, 31));

    run (14, moveArgument (true, 0, 2));

    EXPECT_EQ (sent().size(), 1u);
    EXPECT_EQ (inspect (slotsOf), (std::array<int, 4>{amp, reverb, delay, compressor}));
}
