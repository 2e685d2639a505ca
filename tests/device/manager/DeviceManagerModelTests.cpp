// The device manager's model: the polled preset and block states and the offered blocks.

#include "DeviceManagerModelFixture.h"
#include "device/comm/ComponentCommTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectTestSupport.h"

using namespace linktest;
using namespace devicetest;

// Checks how the manager turns polled data into the model that its readers query. Most tests
// publish a preset, change the fake poller's fields and call copyPolledState() again, because a
// change in the poller stays invisible until it is copied. Slots decide which block states are
// kept, and the same copy feeds the preset getters, the change listeners and the channel source
// used for undo. Other tests cover which blocks are offered, how pollers are retired and how
// requests fill the device information.
TEST_F (ModelTest, PolledStateReadersWaitForTheFirstCopy)
{
    PresetState state;
    juce::int32 value = 0;
    int channel = 0;
    EXPECT_FALSE (manager.getPresetState (state));
    EXPECT_FALSE (manager.getSlotBypass (0, value));
    EXPECT_FALSE (manager.getBlockChannel (1, channel));
    EXPECT_EQ (manager.findBlockSlot (58), -1);

    manager.copyPolledState(); // no poller: nothing
    EXPECT_FALSE (manager.getPresetState (state));

    auto& poller = publish ({58, 0, 0, 0});
    EXPECT_EQ (poller.startedTask, 1);
    ASSERT_TRUE (manager.getPresetState (state));
    EXPECT_EQ (state.getPresetNumber(), 7);
}

TEST_F (ModelTest, BlockStatesGoToTheirSlotsAndOthersAreDropped)
{
    auto& poller = publish ({58, 70, 0, 0});
    // The order differs from the slots on purpose: 70 comes first but belongs to slot 1, and 58
    // comes last but belongs to slot 0. Block 2 is in no slot and is still kept, while 90 is
    // dropped.
    poller.blocks = {blockState (70, 2), blockState (2, 3), blockState (58, 1), blockState (90, 3)};
    poller.bypass = {1, 0, 1, 0};
    poller.patch = {5};
    manager.copyPolledState();

    BlockState b;
    ASSERT_TRUE (manager.getSlotBlockState (0, b));
    EXPECT_EQ (b.getBlockId(), 58);
    ASSERT_TRUE (manager.getSlotBlockState (1, b));
    EXPECT_EQ (b.getBlockId(), 70);
    ASSERT_TRUE (manager.getSlotBlockState (2, b));
    EXPECT_EQ (b.getBlockId(), 0);
    EXPECT_FALSE (manager.getBlockState (90, b)); // in no slot: dropped
    // The preset has four slots in this model, so 4 is the first index out of range.
    EXPECT_FALSE (manager.getSlotBlockState (4, b));

    // Id 0 stands for an empty slot: the lookup succeeds and gives a default state instead of
    // failing.
    ASSERT_TRUE (manager.getBlockState (0, b));
    EXPECT_EQ (b.bytes, BlockState().bytes);
    ASSERT_TRUE (manager.getBlockState (2, b));
    EXPECT_EQ (b.getChannel(), 3);

    struct Case
    {
        int blockId;
        bool found;
        int channel;
    };
    // 62 has no polled state of its own and gives the channel of 58. Ids 1 and 215 were not polled
    // either, yet they are found on channel 0; 90 is the one that fails.
    const Case cases[] = {{62, true, 1}, {58, true, 1},  {70, true, 2},  {2, true, 3},
                          {1, true, 0},  {215, true, 0}, {90, false, -1}};
    for (const auto& c : cases)
    {
        // Preset to -1 so that the row for 90 also shows that a failed lookup leaves the output
        // alone.
        int channel = -1;
        EXPECT_EQ (manager.getBlockChannel (c.blockId, channel), c.found) << c.blockId;
        EXPECT_EQ (channel, c.channel) << c.blockId;
    }

    juce::int32 value = -1;
    // Bypass values are indexed by slot, not by block: slot 2 is empty and still reports its 1.
    ASSERT_TRUE (manager.getSlotBypass (2, value));
    EXPECT_EQ (value, 1);
    ASSERT_TRUE (manager.getPatchValue (3, value));
    EXPECT_EQ (value, 0); // shorter list
    EXPECT_FALSE (manager.getAmpChannelValue (4, value));
}

TEST_F (ModelTest, ABusyPollerLeavesThePreviousCopy)
{
    auto& poller = publish ({58, 0, 0, 0}, 3);
    poller.busy = true;
    // Changed while the poller is busy, so the copy is refused and readers go on seeing preset 3.
    poller.state.setPresetNumber (9);
    manager.copyPolledState();

    juce::int32 number = -1;
    ASSERT_TRUE (manager.getCurrentPresetNumber (number));
    EXPECT_EQ (number, 3);

    poller.busy = false;
    manager.copyPolledState();
    ASSERT_TRUE (manager.getCurrentPresetNumber (number));
    EXPECT_EQ (number, 9);
    // The newest preset comes first. The refused copy added nothing, so 9 appears once.
    EXPECT_EQ (manager.getRecentPresets().getPresets(), (juce::Array<juce::int32>{9, 3}));
}

TEST_F (ModelTest, QueryingTheVersionForgetsThePresetState)
{
    publish ({58, 0, 0, 0});
    ASSERT_TRUE (manager.queryDeviceVersion());
    juce::int32 number = 0;
    // The preset was readable after publish(); the query discards it, so the getter fails again as
    // it did before the first copy.
    EXPECT_FALSE (manager.getCurrentPresetNumber (number));
}

TEST_F (ModelTest, CurrentPresetNameIsBoundedByItsField)
{
    auto& poller = publish ({0, 0, 0, 0});
    // A name filling all 32 bytes runs straight into the scene names.
    std::fill (poller.state.bytes.begin() + 16, poller.state.bytes.begin() + 48, juce::uint8 ('N'));
    std::fill (poller.state.bytes.begin() + 48, poller.state.bytes.begin() + 80, juce::uint8 ('S'));
    // The name starts at byte 16, so byte 20 is its character 4. This value lies outside ASCII and
    // comes out as a space, which gives four N, a space and 27 more N.
    poller.state.bytes[20] = 0xC1;
    manager.copyPolledState();

    juce::String name;
    ASSERT_TRUE (manager.getCurrentPresetName (name));
    EXPECT_EQ (name, juce::String ("NNNN NNNNNNNNNNNNNNNNNNNNNNNNNNN"));
}

TEST_F (ModelTest, FindUnusedBlockIdSkipsPlacedAndUnavailableIds)
{
    manager.initAvailableEffects();
    const int type = effectTypeForBlock (58);
    juce::Array<juce::int16> ids;
    getBlockIdsOfType (type, ids);
    ASSERT_FALSE (ids.isEmpty());

    juce::int32 id = -1;
    ASSERT_TRUE (manager.findUnusedBlockId (type, id));
    EXPECT_EQ (id, 58);

    publish ({58, 0, 0, 0});
    // Reset so that the check against 58 also holds when nothing is found and the output stays as
    // it was.
    id = -1;
    const bool found = manager.findUnusedBlockId (type, id);
    EXPECT_NE (id, 58);
    // Both outcomes are accepted, because the type may have no further id that this model offers.
    if (found)
    {
        EXPECT_TRUE (manager.isBlockAvailable (id));
    }

    manager.clearAvailableEffects();
    EXPECT_FALSE (manager.findUnusedBlockId (type, id));
    EXPECT_FALSE (manager.isBlockAvailable (209));
}

TEST_F (ModelTest, PollingSwitchesReachThePoller)
{
    auto& poller = publish ({0, 0, 0, 0});
    // Disabling the preset poll while enabling the block poll shows that the two switches are not
    // mixed up.
    manager.enablePresetStatePolling (false);
    manager.enableBlockStatePolling (true);
    manager.requestPresetStatePoll();
    manager.requestBlockStatePoll();
    EXPECT_TRUE (poller.presetSkipped);
    EXPECT_FALSE (poller.blockSkipped);
    EXPECT_EQ (poller.presetPollRequests, 1);
    EXPECT_EQ (poller.blockPollRequests, 1);

    manager.setConnected (false);
    // Losing the connection asks the running poller to stop, exactly once.
    EXPECT_EQ (poller.stopRequests, 1);
    EXPECT_FALSE (manager.isConnected());
}

// A poller that has not ended is never deleted: neither when it is replaced nor when the
// manager goes.
TEST (DeviceManagerThreads, PollersAreDeletedOnlyOnceEnded)
{
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    FakeManagerLink link;
    int deletedWhileRunning = 0;
    std::shared_ptr<std::atomic<bool>> firstRunning;
    {
        // The inner scope ends the manager's life before the test does, so config and link outlive
        // it.
        TestManager manager (link, config);
        manager.pollersEndWhenAsked = false;
        manager.startInitialization();
        // Keeps the first poller's flag reachable after lastPoller has moved on to the second one.
        firstRunning = manager.lastPoller->running;
        // Used only to compare addresses. Both pollers exist at that moment, so the addresses have
        // to differ.
        auto* first = manager.lastPoller;
        manager.startInitialization(); // the first still runs: kept
        EXPECT_NE (manager.lastPoller, first);
        EXPECT_EQ (manager.deletedWhileRunning, 0);

        // Handling replies is also when the manager drops retired pollers, but only those that
        // have ended.
        manager.handleRequestReplies(); // a tick: the first still runs
        EXPECT_EQ (manager.deletedWhileRunning, 0);
        firstRunning->store (false);
        manager.handleRequestReplies(); // now it goes
        // This poller ignores stop requests, so its flag is cleared by hand before the manager is
        // destroyed.
        manager.lastPoller->running->store (false);
        // The counter is a member of the manager, so its value has to be copied out before the
        // scope closes.
        deletedWhileRunning = manager.deletedWhileRunning;
    }
    EXPECT_EQ (deletedWhileRunning, 0);
}

TEST_F (ModelTest, OfferedBlocksOfThisModel)
{
    // The ids sit on both sides of the limits: 37 is offered and 38 is not, and likewise for 42
    // and 43, 119 and 120, and 146 and 147. The negative id has to be refused as well.
    const std::pair<int, bool> cases[] = {{0, true},    {37, true},   {38, false},  {42, true},  {43, false},
                                          {118, true},  {119, true},  {120, false}, {146, true}, {147, false},
                                          {208, false}, {209, false}, {-1, false}};
    // Nothing is offered until initAvailableEffects() has run, not even the ids that are expected
    // to be offered later.
    for (const auto& [id, offered] : cases)
        EXPECT_FALSE (manager.isBlockAvailable (id)) << id;

    manager.initAvailableEffects();
    for (const auto& [id, offered] : cases)
        EXPECT_EQ (manager.isBlockAvailable (id), offered) << id;
}

TEST_F (ModelTest, EditorRefreshParameterNeedsVersionAndSystemInformation)
{
    int effectId = 0, parameterId = 0;
    setVersion (manager, 21, 2, 5);
    // The version alone is not enough; the getter has to fail until the system information has
    // been handled too.
    EXPECT_FALSE (manager.getEditorRefreshParameter (effectId, parameterId));

    auto* t = manager.postRequest (toMessage (frame (21, 0x47)), 3000);
    FakeManagerLink::complete (*t, {toMessage (frame (21, 0x47, {0x7F, 0x03, 1, 0, 2, 0, 3, 0, 0x00, 0x04}))});
    // Completing the transaction only supplies the reply; the manager takes it in when it handles
    // replies.
    manager.handleRequestReplies();
    ASSERT_TRUE (manager.getEditorRefreshParameter (effectId, parameterId));
    EXPECT_EQ (effectId, 1);
    EXPECT_EQ (parameterId, 154);

    juce::Array<juce::int32> banks;
    ZQ3DeviceManager::listCabinetBanks (true, true, banks);
    // The list is not cleared between the calls, so the expected value covers what both of them
    // add.
    ZQ3DeviceManager::listCabinetBanks (false, true, banks);
    EXPECT_EQ (banks, (juce::Array<juce::int32>{0, 1, 1}));
}

//==============================================================================
namespace
{
struct PolledStateLog final : PolledStateListener
{
    void polledStateChanged (bool preset, bool blocks) override { calls.emplace_back (preset, blocks); }
    std::vector<std::pair<bool, bool>> calls;
};
} // namespace

// Panels listen for changes instead of comparing the state on every tick: a copy that
// changed nothing says nothing.
TEST_F (ModelTest, ChangesOfThePolledStateAreAnnouncedOnce)
{
    PolledStateLog log;
    manager.addPolledStateListener (&log);

    auto& poller = publish ({58, 70, 0, 0});
    // One call for the first copy: the preset is new, but the poller has no block states yet, so
    // the second flag stays false.
    EXPECT_EQ (log.calls, (std::vector<std::pair<bool, bool>>{{true, false}}));

    // The rows build on each other, since each change is applied to the poller as the row before
    // left it. Their order therefore matters: a repeated copy has to follow the change it repeats.
    const struct
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<bool, bool>> expected;
    } cases[] = {
        {"nothing new", [] {}, {}},
        {"a block's channel", [&] { poller.blocks = {blockState (58, 1)}; }, {{false, true}}},
        {"the same blocks again", [] {}, {}},
        {"a slot bypass",
         [&] {
             // Slot bypass values are reported under the preset flag, not the block flag.
             poller.bypass = {0, 1, 0, 0};
         },
         {{true, false}}},
        {"another preset and channel",
         [&]
         {
             // Two changes in one copy give a single call with both flags set, not two calls.
             poller.state.setPresetNumber (8);
             poller.blocks = {blockState (58, 2)};
         },
         {{true, true}}},
        {"a busy poller", [&] { poller.busy = true; }, {}},
        {"a block taken out of its slot",
         [&]
         {
             poller.busy = false;
             // Emptying slot 0 changes the preset, and it also changes the blocks: the poller
             // still lists 58, but with no slot to hold it the slot's state goes back to the
             // default.
             poller.state.setBlockId (0, 0);
         },
         {{true, true}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log.calls.clear();
        c.change();
        manager.copyPolledState();
        EXPECT_EQ (log.calls, c.expected);
    }

    // The log is a local and the manager belongs to the fixture, so the listener has to be removed
    // before the log goes out of scope.
    manager.removePolledStateListener (&log);
    log.calls.clear();
    // A real change, which would be announced if the listener were still registered.
    poller.state.setPresetNumber (9);
    manager.copyPolledState();
    EXPECT_TRUE (log.calls.empty());
}

// Undo records the old value of the channel the block is on, as the manager polled it.
TEST_F (ModelTest, TheChannelSourceGivesTheBlocksPolledChannel)
{
    // Taken once and used across later copies, so it has to answer from the manager's current
    // state and not from a snapshot.
    const auto& channels = manager.getChannelSource();
    EXPECT_EQ (channels.getBlockChannel (58), 0); // nothing polled yet

    auto& poller = publish ({58, 70, 0, 0});
    poller.blocks = {blockState (58, 2), blockState (70, 1), blockState (2, 3)};
    manager.copyPolledState();

    const struct
    {
        juce::int16 blockId;
        // The source returns a plain channel and cannot report failure, so the dropped block 90
        // reads as 0 here, where the manager's own getter returns false.
        int channel;
    } cases[] = {{58, 2}, {62, 2} /* the cabinet follows its amp */, {70, 1}, {2, 3}, {90, 0}, {1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ (channels.getBlockChannel (c.blockId), c.channel) << c.blockId;

    // A channel out of range falls back to 0 and is not clamped to the highest one.
    poller.blocks = {blockState (58, 9)}; // beyond any block's channels
    manager.copyPolledState();
    EXPECT_EQ (channels.getBlockChannel (58), 0);
}

TEST_F (ModelTest, UndoThroughTheChannelSourceRestoresTheValueOfTheBlocksChannel)
{
    constexpr juce::int16 amp = 58;
    constexpr juce::int16 gain = 10;
    CommFixture f;
    ASSERT_TRUE (storeReply (f.effects, amp, gain, InfoReply{1, 0, 0.0f, 10.0f}));
    // Channels 0 and 2 hold different values, 0.9 and 0.4, so the value that undo sends shows
    // which channel was consulted.
    f.effects.setParameterValue (0, valueInfo (amp, gain, 9, {}, 0.9f));
    f.effects.setParameterValue (2, valueInfo (amp, gain, 4, {}, 0.4f));

    auto& poller = publish ({58, 0, 0, 0});
    poller.blocks = {blockState (58, 2)};
    // The copy has to come before the edit, because the old value is looked up on the channel
    // known at that moment.
    manager.copyPolledState();

    auto services = f.services();
    services.channels = &manager.getChannelSource();
    RecordingComm comm (services);
    // Declared after comm, so the undo history is destroyed first, while comm still exists.
    juce::UndoManager undo;
    comm.setParameter ({amp, gain, 2, 0.7f}, false, &undo);
    // Lets the edit finish before undoing it, so that the last message sent after the undo is the
    // restoring one.
    f.link.releaseAll();
    comm.poll();

    ASSERT_TRUE (undo.undo());
    const auto fields = f.link.fieldsOf (f.link.sent.size() - 1);
    EXPECT_EQ (getCommandFloat (fields), 0.4f); // channel 2's value, not channel 0's
    f.link.releaseAll();
    comm.poll();
}
