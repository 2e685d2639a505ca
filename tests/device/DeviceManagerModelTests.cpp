// The device manager's model: polled state, names and cabinets, recent presets, SysEx
// checks for imports and the loading of device data after initialisation.

#include "DeviceManagerTestSupport.h"
#include "link/LinkTestHelpers.h"
#include "link/PresetDumpMessages.h"
#include "model/BlockCatalogue.h"
#include "model/DefinitionCacheFile.h"
#include "platform/Clock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace linktest;
using namespace devicetest;

namespace
{
/** A polling thread whose published data the test sets; a busy lock refuses copies. */
struct FakePoller : public PollingWorker
{
    // The running flag is shared rather than owned, so a test can hold its own copy and still read
    // or clear it after the poller has been deleted. The counter is optional and must outlive any
    // poller deleted while running.
    explicit FakePoller (std::shared_ptr<std::atomic<bool>> r, int* deletedWhileRunning = nullptr)
        : running (std::move (r))
        , deletedRunning (deletedWhileRunning)
    {
    }
    ~FakePoller() override
    {
        // A deletion counts only if the flag is still true at this moment, so a count of 0 shows
        // that no poller was destroyed before it ended.
        if (deletedRunning != nullptr && running->load())
            ++*deletedRunning;
    }

    // No thread is started. The flag simply goes up and stays up until signalStop() or the test
    // lowers it, which makes the poller's lifetime fully deterministic.
    bool startTask (juce::int32 task, juce::int32) override
    {
        startedTask = task;
        running->store (true);
        return true;
    }
    bool isThreadRunning() const override { return running->load(); }
    void signalStop() override
    {
        ++stopRequests;
        // With endsWhenAsked false the request is counted but the flag stays true, which stands
        // for a thread that has been told to stop and is still working.
        if (endsWhenAsked)
            running->store (false);
    }
    juce::String getProgressText() const override { return {}; }
    // Answers at once whatever the timeout, so a poller that refuses to end costs the tests no
    // waiting time.
    bool waitForThreadToEnd (int) override { return !running->load(); }

    bool copyPolledPresetState (PresetState& s, bool& valid) override
    {
        // A refused copy returns before touching either output, so the caller's earlier values
        // survive. The two copy methods below keep the same rule.
        if (busy)
            return false;
        s = state;
        // The copy succeeds even when stateValid is false: the return value says whether data was
        // handed over, the flag says whether the preset state in it is usable.
        valid = stateValid;
        return true;
    }
    bool copyPolledBlockStates (std::vector<BlockState>& out) override
    {
        if (busy)
            return false;
        out = blocks;
        return true;
    }
    bool copyPolledValues (juce::Array<juce::int32>& b, juce::Array<juce::int32>& p,
                           juce::Array<juce::int32>& a) override
    {
        if (busy)
            return false;
        b = bypass;
        p = patch;
        a = amp;
        return true;
    }
    // Stores the skip sense, which is the inverse of the manager's enable calls:
    // enablePresetStatePolling (false) arrives here as true.
    void setPresetStatePollingSkipped (bool s) override { presetSkipped = s; }
    void setBlockStatePollingSkipped (bool s) override { blockSkipped = s; }
    void requestPresetStatePoll() override { ++presetPollRequests; }
    void requestBlockStatePoll() override { ++blockPollRequests; }

    std::shared_ptr<std::atomic<bool>> running;
    int* deletedRunning;
    bool endsWhenAsked = true;
    int stopRequests = 0;
    juce::int32 startedTask = -1;
    bool busy = false;
    PresetState state;
    bool stateValid = true;
    std::vector<BlockState> blocks;
    juce::Array<juce::int32> bypass, patch, amp;
    bool presetSkipped = false, blockSkipped = false;
    int presetPollRequests = 0, blockPollRequests = 0;
};

// A manager whose polling threads are FakePoller objects. Tests drive the real model code through
// it and reach the current poller through lastPoller.
class TestManager : public ZQ3DeviceManager
{
public:
    using ZQ3DeviceManager::ZQ3DeviceManager;

    // Not owned. It points at the newest poller only, so a test that needs an earlier one must
    // save the pointer or its running flag before starting initialisation again.
    FakePoller* lastPoller = nullptr;
    int deletedWhileRunning = 0;
    bool pollersEndWhenAsked = true;

protected:
    std::unique_ptr<PollingWorker> createPollingThread() override
    {
        auto p = std::make_unique<FakePoller> (std::make_shared<std::atomic<bool>> (false), &deletedWhileRunning);
        // The setting is copied at creation, so pollersEndWhenAsked has to be set before
        // startInitialization(). Changing it later does not affect pollers that already exist.
        p->endsWhenAsked = pollersEndWhenAsked;
        // The raw pointer must be taken before the return, which moves ownership to the caller and
        // leaves p empty.
        lastPoller = p.get();
        return p;
    }
};

// Keeps the given order, because an entry's position is its slot in the scratch bank: the second
// entry is index 1 and is listed as number 257.
juce::Array<ZQ3DeviceManager::ScratchCabinet> scratch (std::initializer_list<ZQ3DeviceManager::ScratchCabinet> entries)
{
    juce::Array<ZQ3DeviceManager::ScratchCabinet> list;
    for (const auto& e : entries)
        list.add (e);
    return list;
}

// Sets just the id and channel; the other bytes keep the defaults of a new BlockState.
BlockState blockState (juce::int16 id, juce::uint16 channel)
{
    BlockState b;
    b.setBlockId (id);
    b.setChannel (channel);
    return b;
}

// Shared fixture for the model tests. The link, configuration and effect manager come from a base
// class, so they are constructed before the manager member and destroyed after it.
class ModelTest : public ::testing::Test, protected ManagerFixtureBase
{
protected:
    ModelTest() { manager.setEffectManager (&effects); }

    /** Starts a poller publishing a preset with these FX-slot blocks and copies it. */
    FakePoller& publish (std::initializer_list<juce::int32> slotIds, juce::int32 preset = 7)
    {
        // Only the first call starts a poller. Later calls reuse it, so block states and value
        // lists set by the test stay in place between calls.
        if (manager.lastPoller == nullptr)
            manager.startInitialization();
        auto& p = *manager.lastPoller;
        // Starting from a fresh state clears the name, the edited flag and any slot ids left by an
        // earlier call; only the preset number and the listed slots are then filled in.
        p.state = PresetState();
        p.state.setPresetNumber (preset);
        int slot = 0;
        for (auto id : slotIds)
            p.state.setBlockId (slot++, id);
        // Nothing reaches the manager until this copy. A test that changes the returned poller
        // afterwards has to call copyPolledState() again to see the change.
        manager.copyPolledState();
        return p;
    }

    // Declaration order matters: the clock must exist before ScopedClock installs it, and both
    // must be in place for the manager's whole lifetime. Members are destroyed in reverse, so the
    // manager goes first.
    ManualClock clock;
    ScopedClock scopedClock{clock};
    TestManager manager{link, config};
};
} // namespace

TEST_F (ModelTest, PolledStateReadersWaitForTheFirstCopy)
{
    PresetState state;
    juce::int32 value = 0;
    int channel = 0;
    // Before any copy the getters report failure rather than default values, and the slot search
    // gives -1, so callers can tell "not known yet" from an empty preset.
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
    // The states are deliberately out of slot order. The manager must match them by id: 58 goes to
    // slot 0 and 70 to slot 1, as the preset says. Block 2 is in no slot yet is kept, while 90 is
    // in no slot and is dropped.
    poller.blocks = {blockState (70, 2), blockState (2, 3), blockState (58, 1), blockState (90, 3)};
    poller.bypass = {1, 0, 1, 0};
    // One value for four slots. Slot 3 then reads as 0 instead of failing or keeping an older
    // value.
    poller.patch = {5};
    manager.copyPolledState();

    BlockState b;
    ASSERT_TRUE (manager.getSlotBlockState (0, b));
    EXPECT_EQ (b.getBlockId(), 58);
    ASSERT_TRUE (manager.getSlotBlockState (1, b));
    EXPECT_EQ (b.getBlockId(), 70);
    // An empty slot is still a valid slot: the call succeeds and gives block id 0. Slot 4 below
    // lies past the four slots and fails.
    ASSERT_TRUE (manager.getSlotBlockState (2, b));
    EXPECT_EQ (b.getBlockId(), 0);
    EXPECT_FALSE (manager.getBlockState (90, b)); // in no slot: dropped
    EXPECT_FALSE (manager.getSlotBlockState (4, b));

    // Id 0 is accepted too and yields a default state, so asking about an empty slot's block is
    // not an error.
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
    // No state was published for 62, yet it reads channel 1, the same as block 58. Blocks 1 and
    // 215 have no published state either but count as found on channel 0. Only the dropped block
    // 90 fails, and its channel is expected to be -1.
    const Case cases[] = {{62, true, 1}, {58, true, 1},  {70, true, 2},  {2, true, 3},
                          {1, true, 0},  {215, true, 0}, {90, false, -1}};
    for (const auto& c : cases)
    {
        int channel = -1;
        EXPECT_EQ (manager.getBlockChannel (c.blockId, channel), c.found) << c.blockId;
        EXPECT_EQ (channel, c.channel) << c.blockId;
    }

    juce::int32 value = -1;
    ASSERT_TRUE (manager.getSlotBypass (2, value));
    EXPECT_EQ (value, 1);
    ASSERT_TRUE (manager.getPatchValue (3, value));
    EXPECT_EQ (value, 0); // shorter list
    // Index 4 is refused because it is outside the four slots, not because the amp list is empty;
    // slot 3 above shows that a short list alone reads as 0.
    EXPECT_FALSE (manager.getAmpChannelValue (4, value));
}

TEST_F (ModelTest, ABusyPollerLeavesThePreviousCopy)
{
    auto& poller = publish ({58, 0, 0, 0}, 3);
    poller.busy = true;
    // The poller already holds 9, but the refused copy must leave the manager at 3 instead of
    // clearing it or taking part of the new state.
    poller.state.setPresetNumber (9);
    manager.copyPolledState();

    juce::int32 number = -1;
    ASSERT_TRUE (manager.getCurrentPresetNumber (number));
    EXPECT_EQ (number, 3);

    poller.busy = false;
    manager.copyPolledState();
    ASSERT_TRUE (manager.getCurrentPresetNumber (number));
    EXPECT_EQ (number, 9);
    // The newest preset comes first. Preset 3 was recorded by publish() and 9 by the second
    // successful copy; the refused copy in between added nothing.
    EXPECT_EQ (manager.getRecentPresets().getPresets(), (juce::Array<juce::int32>{9, 3}));
}

TEST_F (ModelTest, QueryingTheVersionForgetsThePresetState)
{
    publish ({58, 0, 0, 0});
    // The state was readable after publish(), so the failure below comes from the query itself: a
    // new version query may concern a different device, whose preset is not yet known.
    ASSERT_TRUE (manager.queryDeviceVersion());
    juce::int32 number = 0;
    EXPECT_FALSE (manager.getCurrentPresetNumber (number));
}

TEST_F (ModelTest, CurrentPresetNameIsBoundedByItsField)
{
    auto& poller = publish ({0, 0, 0, 0});
    // A name filling all 32 bytes runs straight into the scene names.
    std::fill (poller.state.bytes.begin() + 16, poller.state.bytes.begin() + 48, juce::uint8 ('N'));
    // The name field is bytes 16 to 47 and has no terminator here. A reader that searched for a
    // zero byte would run on and pick up these S characters.
    std::fill (poller.state.bytes.begin() + 48, poller.state.bytes.begin() + 80, juce::uint8 ('S'));
    // Byte 20 is character 4 of the name. It is not plain ASCII and is expected to come out as a
    // space, so the result is four N, a space and 27 N, 32 characters in all.
    poller.state.bytes[20] = 0xC1;
    manager.copyPolledState();

    juce::String name;
    ASSERT_TRUE (manager.getCurrentPresetName (name));
    EXPECT_EQ (name, juce::String ("NNNN NNNNNNNNNNNNNNNNNNNNNNNNNNN"));
}

TEST_F (ModelTest, FindUnusedBlockIdSkipsPlacedAndUnavailableIds)
{
    // Needed before the search: until the available effects are initialised every block counts as
    // unavailable and no id could be found.
    manager.initAvailableEffects();
    const int type = effectTypeForBlock (58);
    juce::Array<juce::int16> ids;
    getBlockIdsOfType (type, ids);
    ASSERT_FALSE (ids.isEmpty());

    juce::int32 id = -1;
    ASSERT_TRUE (manager.findUnusedBlockId (type, id));
    EXPECT_EQ (id, 58);

    publish ({58, 0, 0, 0});
    // Reset so that a failed search cannot leave the 58 from the first search behind and trip the
    // check below.
    id = -1;
    // Block 58 is now placed, so the search must move on. Whether the type has another free id
    // depends on the catalogue, so both outcomes are accepted as long as 58 is not offered again.
    const bool found = manager.findUnusedBlockId (type, id);
    EXPECT_NE (id, 58);
    if (found)
        EXPECT_TRUE (manager.isBlockAvailable (id));

    manager.clearAvailableEffects();
    EXPECT_FALSE (manager.findUnusedBlockId (type, id));
    EXPECT_FALSE (manager.isBlockAvailable (209));
}

TEST_F (ModelTest, PollingSwitchesReachThePoller)
{
    auto& poller = publish ({0, 0, 0, 0});
    manager.enablePresetStatePolling (false);
    manager.enableBlockStatePolling (true);
    manager.requestPresetStatePoll();
    manager.requestBlockStatePoll();
    EXPECT_TRUE (poller.presetSkipped);
    EXPECT_FALSE (poller.blockSkipped);
    EXPECT_EQ (poller.presetPollRequests, 1);
    EXPECT_EQ (poller.blockPollRequests, 1);

    // Disconnecting asks the poller to stop. The poller is read again on the next line, so the
    // test also relies on the manager keeping the object after it has ended.
    manager.setConnected (false);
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
    // Declared outside the inner block and shared with the first poller, so the flag stays usable
    // once that poller has been deleted.
    std::shared_ptr<std::atomic<bool>> firstRunning;
    {
        TestManager manager (link, config);
        // Must come before the first start, since each poller takes the setting when it is
        // created. Both pollers here therefore ignore stop requests until the test lowers their
        // flags.
        manager.pollersEndWhenAsked = false;
        manager.startInitialization();
        firstRunning = manager.lastPoller->running;
        auto* first = manager.lastPoller;
        manager.startInitialization(); // the first still runs: kept
        EXPECT_NE (manager.lastPoller, first);
        EXPECT_EQ (manager.deletedWhileRunning, 0);

        // Handling replies doubles as the periodic clean-up in which replaced pollers are
        // released. With the first flag still up, this pass has to leave it alone.
        manager.handleRequestReplies(); // a tick: the first still runs
        EXPECT_EQ (manager.deletedWhileRunning, 0);
        firstRunning->store (false);
        manager.handleRequestReplies(); // now it goes
        // The second poller must be marked as ended before the closing brace, where the manager is
        // destroyed.
        manager.lastPoller->running->store (false);
        // Copied out here because the counter is a member of the manager and is gone after the
        // brace.
        deletedWhileRunning = manager.deletedWhileRunning;
    }
    EXPECT_EQ (deletedWhileRunning, 0);
}

//==============================================================================
TEST_F (ModelTest, PresetNamesWithPlaceholdersAndTheEditedCurrentPreset)
{
    // Preset names are value strings of effect 1, and the position in that list is the preset
    // number. The samples cover a plain name, a blank one that becomes the placeholder and one
    // with trailing spaces to trim.
    for (auto* n : {"Clean", "  ", "Lead  "})
        ASSERT_TRUE (effects.addValueString (1, EffectManager::presetNamesParameterId, n));

    juce::StringArray names;
    manager.getPresetNames (names, true);
    EXPECT_EQ (names, juce::StringArray ({"Clean", "<EMPTY>", "Lead"}));

    auto& poller = publish ({0, 0, 0, 0}, 1);
    // The substitution needs both the edited flag and a name in the polled state. Preset 1 is
    // current, so only entry 1 of the list may change.
    poller.state.setEdited (1);
    poller.state.setName ("Edited");
    manager.copyPolledState();
    manager.getPresetNames (names, true);
    EXPECT_EQ (names, juce::StringArray ({"Clean", "Edited", "Lead"}));
    // With false the stored names are returned. Entry 1 is the placeholder again, which shows that
    // the edited name was laid over the result and not written into the definitions.
    manager.getPresetNames (names, false);
    EXPECT_EQ (names[1], "<EMPTY>");

    manager.setPresetName (2, "Solo");
    // Three names exist, so the highest valid number is 2. Setting number 3 must not extend the
    // list, as the failed read below confirms.
    manager.setPresetName (3, "Nowhere"); // outside: ignored
    juce::String name;
    ASSERT_TRUE (manager.getPresetName (2, name));
    EXPECT_EQ (name, "Solo");
    EXPECT_FALSE (manager.getPresetName (3, name));
    EXPECT_TRUE (effects.hasModifiedDefinitions());

    manager.clearPresetNames();
    manager.getPresetNames (names, false);
    EXPECT_TRUE (names.isEmpty());
}

// A slot whose name could not be read holds an empty name: it keeps its number, and the
// slots after it keep theirs.
TEST_F (ModelTest, CabinetNamesKeepTheirSlotNumbers)
{
    const std::pair<const char*, int> userCabs[] = {{"First", 0}, {"", 255}, {"Third", 7}, {"Fourth", 2}};
    for (const auto& [name, kind] : userCabs)
    {
        // Names and kind codes are two parallel lists, so each slot adds one to both, even the
        // slot with an empty name. Skipping either would shift the kinds of the slots after it.
        ASSERT_TRUE (effects.addValueString (62, EffectManager::cabinetNamesParameterId, name));
        ASSERT_TRUE (effects.addCabListCode (kind));
    }

    juce::StringArray names;
    juce::Array<juce::int32> kinds, numbers;
    EXPECT_EQ (manager.getCabinetNames (0, names, kinds, numbers), 4);
    EXPECT_EQ (names, juce::StringArray ({"First", "<EMPTY>", "Third", "Fourth"}));
    // Kind 7 of "Third" is not a known kind and is reported as 255, the same value an empty slot
    // has.
    EXPECT_EQ (kinds, (juce::Array<juce::int32>{0, 255, 255, 2}));
    EXPECT_EQ (numbers, (juce::Array<juce::int32>{0, 1, 2, 3}));

    manager.setScratchCabinets (scratch ({{"Scratch A", 1}, {" ", 255}}));
    // The lists are emptied so that the expectations hold whether the call appends to them or
    // replaces their contents.
    names.clear();
    kinds.clear();
    numbers.clear();
    EXPECT_EQ (manager.getCabinetNames (1, names, kinds, numbers), 2);
    EXPECT_EQ (names, juce::StringArray ({"Scratch A", "<EMPTY>"}));
    // Scratch cabinets are numbered from 256, after the user bank: index 0 gives 256 and index 1
    // gives 257. The blank entry keeps its number.
    EXPECT_EQ (numbers, (juce::Array<juce::int32>{256, 257}));
    EXPECT_EQ (manager.getCabinetNames (2, names, kinds, numbers), 0);

    struct Case
    {
        int bank, index;
        bool result;
        const char* name;
        int kind;
    };
    // An index past the end of a known bank still succeeds with the placeholder and kind 255, as
    // 0/9 and 1/2 show. Only the unknown bank 5 returns false, and it fills the outputs in the
    // same way.
    const Case cases[] = {{0, 3, true, "Fourth", 2},    {0, 1, true, "<EMPTY>", 255}, {0, 9, true, "<EMPTY>", 255},
                          {1, 0, true, "Scratch A", 1}, {1, 2, true, "<EMPTY>", 255}, {5, 0, false, "<EMPTY>", 255}};
    for (const auto& c : cases)
    {
        juce::String name;
        juce::int32 kind = -1;
        EXPECT_EQ (manager.getCabinetName (c.bank, c.index, name, kind), c.result) << c.bank << "/" << c.index;
        EXPECT_EQ (name, c.name) << c.bank << "/" << c.index;
        EXPECT_EQ (kind, c.kind) << c.bank << "/" << c.index;
    }

    manager.setCabinetName (0, 1, "Second", 1);
    manager.setCabinetName (0, 10, "Beyond", 1); // outside: ignored
    manager.setCabinetName (1, 1, "Scratch B", 0);
    juce::String name;
    juce::int32 kind = 0;
    manager.getCabinetName (0, 1, name, kind);
    EXPECT_EQ (name, "Second");
    EXPECT_EQ (kind, 1);
    manager.getCabinetName (1, 1, name, kind);
    EXPECT_EQ (name, "Scratch B");
    // Still four: renaming slot 1 replaced its entry, and the write to index 10 added none.
    EXPECT_EQ (manager.getCabinetNames (0, names, kinds, numbers), 4);
}

namespace
{
// Stands in for the cabinet converter. It records where a dump was to go and passes the image
// through unchanged, so a successful import must return as many bytes as it was given.
struct FakeConverter : public CabImageConverter
{
    juce::String unpackCabName (const juce::MemoryBlock&) override { return "Imported"; }
    bool buildCabDump7A (const juce::MemoryBlock& image, int destination, juce::uint16 slot, const FirmwareVersionInfo&,
                         const DeviceSystemInfo&, juce::MemoryBlock& dump) override
    {
        // Recorded before the conversion can fail, so a test can tell a failed conversion from an
        // import that was refused before the converter was called.
        lastDestination = destination;
        lastSlot = slot;
        if (!converts)
            return false;
        dump = image;
        return true;
    }
    bool converts = true;
    int lastDestination = -1;
    int lastSlot = -1;
};
} // namespace

TEST_F (ModelTest, CabinetImportRecordsTheNameAndKindOnlyOnSuccess)
{
    FakeConverter converter;
    manager.setCabImageConverter (&converter);
    for (int i = 0; i < 3; ++i)
    {
        effects.addValueString (62, EffectManager::cabinetNamesParameterId, "Old");
        effects.addCabListCode (0);
    }
    manager.setScratchCabinets (scratch ({{"S1", 0}, {"S2", 0}}));

    // A destination of -1 means the converter must not have been reached. The kind is checked only
    // in rows that succeed.
    struct Case
    {
        const char* name;
        int bank, slot;
        size_t size;
        juce::uint8 resolution;
        bool converts, result;
        int destination, kind;
    };
    // The limit is 2048 bytes: 2047 is refused. Bank 0 maps to destination 2 and bank 1 to
    // destination 1, while bank 2 is refused. Resolutions 0x80, 0xA0 and 0xB0 give kinds 0, 1 and
    // 2; any other value, such as 0xC0, is still imported but with kind 255.
    const Case cases[] = {
        {"too short", 0, 0, 2047, 0x80, true, false, -1, 0},
        {"user bank, 0x80", 0, 0, 2048, 0x80, true, true, 2, 0},
        {"user bank, 0xA0", 0, 1, 4096, 0xA0, true, true, 2, 1},
        {"scratchpad, 0xB0", 1, 1, 2048, 0xB0, true, true, 1, 2},
        {"unknown resolution", 0, 2, 2048, 0xC0, true, true, 2, 255},
        {"bank 2", 2, 0, 2048, 0x80, true, false, -1, 0},
        {"conversion fails", 0, 0, 2048, 0xA0, false, false, 2, 0},
    };
    // The rows share one manager and build on each other. By the last row slot 0 is already called
    // "Imported" with kind 0 from the second row, so only the kind can reveal a wrong update
    // there: 0xA0 would have turned it into 1.
    for (const auto& c : cases)
    {
        converter.converts = c.converts;
        // Cleared for each row, otherwise a refused import would show the destination of the row
        // before.
        converter.lastDestination = -1;
        // The image is zero-filled; byte 31 is the only one that carries a value, and it selects
        // the kind.
        juce::MemoryBlock image (c.size, true);
        if (c.size > 31)
            static_cast<juce::uint8*> (image.getData())[31] = c.resolution;

        juce::String before;
        juce::int32 kindBefore = 0;
        // Read before the import so that a failing row can be compared with what the slot held at
        // that point rather than with a fixed name.
        manager.getCabinetName (c.bank, c.slot, before, kindBefore);

        juce::MemoryBlock out;
        EXPECT_EQ (manager.prepareCabImport (c.bank, c.slot, image, out), c.result) << c.name;
        EXPECT_EQ (converter.lastDestination, c.destination) << c.name;

        juce::String name;
        juce::int32 kind = -1;
        manager.getCabinetName (c.bank, c.slot, name, kind);
        if (c.result)
        {
            EXPECT_EQ (out.getSize(), c.size) << c.name;
            EXPECT_EQ (name, "Imported") << c.name;
            EXPECT_EQ (kind, c.kind) << c.name;
        }
        else
        {
            EXPECT_EQ (name, before) << c.name;
            EXPECT_EQ (kind, kindBefore) << c.name;
        }
    }
}

//==============================================================================
TEST (MostRecentPresets, SavedTextLoadsBackToTheSameList)
{
    MostRecentPresetList list;
    for (int n : {1, 3, 5})
        list.addPreset (n);
    // The text runs from newest to oldest and ends with a comma. Loading must keep that order, so
    // it cannot simply add the numbers one after another from the left, which would reverse them.
    EXPECT_EQ (list.toText(), "5,3,1,");

    MostRecentPresetList loaded;
    loaded.fromText (list.toText());
    EXPECT_EQ (loaded.getPresets(), (juce::Array<juce::int32>{5, 3, 1}));

    struct Case
    {
        const char* text;
        juce::Array<juce::int32> expected;
    };
    // Empty fields and text that is not a number are skipped, a repeated number keeps its first
    // place and reading stops at ten entries, so 11 and 12 are lost. The same list is reused for
    // each row, so loading must also replace the old contents.
    const Case cases[] = {
        {"", {}},           {",,", {}},
        {"4,4,2,", {4, 2}}, {"1,2,3,4,5,6,7,8,9,10,11,12,", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"7,x,8", {7, 8}},
    };
    for (const auto& c : cases)
    {
        loaded.fromText (c.text);
        EXPECT_EQ (loaded.getPresets(), c.expected) << c.text;
    }

    loaded.fromText ("1,2,3");
    // Adding a number already in the list moves it to the front and leaves the length at three.
    loaded.addPreset (3);
    EXPECT_EQ (loaded.getPresets(), (juce::Array<juce::int32>{3, 1, 2}));
}

//==============================================================================
TEST_F (ModelTest, CompatibleSysExByConnectedModel)
{
    struct Case
    {
        juce::uint8 connected;
        Bytes block;
        bool expected;
    };
    const auto dump = [] (juce::uint8 model) { return frame (model, 0x77, {0, 0, 0}); };
    // Compatibility goes by model family, not only by equal numbers: 5 and 10 accept each other,
    // as do 6 and 7, and 16, 17 and 18 mix in the pairs shown. Models 20 and 21 refuse each other.
    // The last three blocks fail on form: one ends before the function byte, one has 0x22 where
    // the block above has 0x21, and one is empty.
    const Case cases[] = {
        {21, dump (21), true},
        {21, dump (20), false},
        {20, dump (21), false},
        {5, dump (10), true},
        {10, dump (5), true},
        {6, dump (3), true},
        {6, dump (7), true},
        {7, dump (6), true},
        {7, dump (5), false},
        {16, dump (18), true},
        {17, dump (16), true},
        {18, dump (17), true},
        {18, dump (19), false},
        {21, {0xF0, 0x00, 0x5E, 0x21, 21}, false},
        {21, {0xF0, 0x00, 0x5E, 0x22, 21, 0x77}, false},
        {21, {}, false},
    };
    for (const auto& c : cases)
    {
        setVersion (manager, c.connected, 2, 0);
        const juce::MemoryBlock block (c.block.data(), c.block.size());
        EXPECT_EQ (manager.isCompatibleSysEx (block), c.expected) << int (c.connected) << " " << c.block.size();
    }
}

TEST_F (ModelTest, PresetDumpNumberRewritesTheHeaderOnly)
{
    juce::MidiMessage header;
    // The header starts with bank 1, slot 2 and 300 words. Afterwards bank and slot must read 0
    // and 37 while the word count is still 300, so a rewrite that rebuilt the header from the new
    // numbers alone would show up.
    ASSERT_TRUE (buildPresetDumpHeader (header, {1, 2, 300}, 21));
    const auto headerBytes = toBytes (header);
    const Bytes data = frame (21, 0x78, {1, 2, 3});
    const auto whole = concat ({headerBytes, data});

    juce::MemoryBlock block (whole.data(), whole.size());
    ASSERT_TRUE (manager.setPresetDumpNumber (0, 37, block));
    const auto result = toBytes (block);
    // Stops the test on a size change, because the checks below slice the result at the old header
    // length.
    ASSERT_EQ (result.size(), whole.size());

    PresetDumpHeader parsed;
    ASSERT_TRUE (
        parsePresetDumpHeader (toMessage (Bytes (result.begin(), result.begin() + (long)headerBytes.size())), parsed));
    EXPECT_EQ (parsed.bank, 0);
    EXPECT_EQ (parsed.slot, 37);
    EXPECT_EQ (parsed.wordCount, 300);
    EXPECT_TRUE (std::equal (data.begin(), data.end(), result.begin() + (long)headerBytes.size()));

    struct Case
    {
        const char* name;
        Bytes block;
    };
    // The header must be the first message and be complete. The first row holds both messages in
    // the wrong order, and the next two cut the header short at different points.
    const Case refused[] = {
        {"not a dump header", concat ({data, headerBytes})},
        {"five bytes", Bytes (headerBytes.begin(), headerBytes.begin() + 5)},
        {"no end byte", Bytes (headerBytes.begin(), headerBytes.end() - 1)},
        {"empty", {}},
    };
    for (const auto& c : refused)
    {
        juce::MemoryBlock b (c.block.data(), c.block.size());
        EXPECT_FALSE (manager.setPresetDumpNumber (1, 1, b)) << c.name;
        // A refusal must leave the block byte for byte as it was, so the caller can go on using
        // the data.
        EXPECT_EQ (toBytes (b), c.block) << c.name;
    }
}

//==============================================================================
namespace
{
// Counts what the manager asks of the surrounding program without doing any of it. No names are
// read or refreshed here, so whatever the manager holds afterwards came from the cache.
struct FakeDataHooks : public DeviceDataHooks
{
    void queueReadAllDefinitions() override { ++readQueued; }
    bool takeClearPresetNamesRequest() override
    {
        // The request is handed over once: reading it also clears it, so a later load does not
        // wipe the names again.
        const bool was = clearNames;
        clearNames = false;
        return was;
    }
    void refreshPresetNames() override { ++nameRefreshes; }
    void getBlockLibraryVersion (int& m, int& ma, int& mi) override
    {
        // The version starts as 0, 0, 0 and therefore differs from a connected device at first.
        // Once the manager has stored the device's version here, a repeated load finds it equal
        // and skips the library.
        m = libModel;
        ma = libMajor;
        mi = libMinor;
    }
    void setBlockLibraryVersion (int m, int ma, int mi) override
    {
        libModel = m;
        libMajor = ma;
        libMinor = mi;
    }
    void loadBlockLibrary() override { ++libraryLoads; }

    int readQueued = 0, nameRefreshes = 0, libraryLoads = 0;
    bool clearNames = false;
    int libModel = 0, libMajor = 0, libMinor = 0;
};

// Adds the hooks and a temporary cache folder to the model fixture. Each test starts with no cache
// file unless it calls writeCache().
class LoadDeviceDataTest : public ModelTest
{
protected:
    LoadDeviceDataTest()
    {
        manager.setDeviceDataHooks (&hooks);
        config.effectDefsDir = folder.get().getFullPathName();
        // Marks the settings as written by the current program version, because an older one would
        // force the full read even with a matching cache.
        config.editorVersion = GlobalConfiguration::programVersion;
    }

    /** A cache for model 21, firmware 2.5, holding one definition and two preset names. */
    void writeCache()
    {
        // A separate effect manager writes the file, so the fixture's own one stays empty and
        // anything found in it later must have been loaded.
        ZQ3EffectManager source;
        source.setFirmwareVersion (2, 5);
        ASSERT_TRUE (source.addValueString (58, 1, "Low"));
        ASSERT_TRUE (source.addValueString (1, EffectManager::presetNamesParameterId, "Cached A"));
        ASSERT_TRUE (source.addValueString (1, EffectManager::presetNamesParameterId, "Cached B"));
        ASSERT_TRUE (source.saveDefinitionCache (config.effectDefsDir, 21, 2, 5));
    }

    TempFolder folder;
    FakeDataHooks hooks;
};
} // namespace

TEST_F (LoadDeviceDataTest, NothingWithoutAVersion)
{
    manager.loadDeviceData();
    // Summing the counters checks the three hooks in one go; none of them is ever lowered, so 0
    // means that none was called.
    EXPECT_EQ (hooks.readQueued + hooks.nameRefreshes + hooks.libraryLoads, 0);
}

TEST_F (LoadDeviceDataTest, ACacheMissQueuesTheFullRead)
{
    // The folder is empty, so the version is known but no definitions can be loaded for it.
    setVersion (manager, 21, 2, 5);
    manager.loadDeviceData();
    EXPECT_EQ (hooks.readQueued, 1);
    EXPECT_EQ (hooks.nameRefreshes, 0); // the full read reads the names too
    EXPECT_EQ (hooks.libraryLoads, 1);
    EXPECT_EQ (hooks.libModel, 21);
    EXPECT_EQ (hooks.libMajor, 2);
    EXPECT_EQ (hooks.libMinor, 5);

    int major = 0, minor = 0;
    // The effect manager must take on the connected firmware even without a cache, since the
    // definitions that are read next belong to it.
    effects.getFirmwareVersion (major, minor);
    EXPECT_EQ (major, 2);
    EXPECT_EQ (minor, 5);

    // The same library is not loaded again.
    manager.loadDeviceData();
    EXPECT_EQ (hooks.libraryLoads, 1);
}

TEST_F (LoadDeviceDataTest, ACacheHitLoadsTheDefinitionsAndRefreshesTheNames)
{
    writeCache();
    setVersion (manager, 21, 2, 5);
    manager.loadDeviceData();

    EXPECT_EQ (hooks.readQueued, 0);
    // The cached names are usable at once, but they may have changed on the device since, so a
    // refresh is requested on top of them.
    EXPECT_EQ (hooks.nameRefreshes, 1);
    EXPECT_GT (effects.getNumEffectDefinitions(), 0);
    juce::String name;
    ASSERT_TRUE (manager.getPresetName (1, name));
    EXPECT_EQ (name, "Cached B");
}

TEST_F (LoadDeviceDataTest, WhatForcesTheFullReadDespiteTheCache)
{
    struct Case
    {
        const char* name;
        int editorVersion;
        bool refreshPending;
        juce::uint8 firmwareMinor;
        bool readQueued;
    };
    // Each row after the first changes one condition, so a full read can be traced to that
    // condition alone.
    const Case cases[] = {
        {"matching cache", GlobalConfiguration::programVersion, false, 5, false},
        {"older editor settings", 65544, false, 5, true},
        {"device asked for a refresh", GlobalConfiguration::programVersion, true, 5, true},
        {"other firmware", GlobalConfiguration::programVersion, false, 6, true},
    };
    // Written once for firmware 2.5 and shared by the rows. The last row connects as 2.6 and so
    // finds no matching file.
    writeCache();
    for (const auto& c : cases)
    {
        // A new effect manager, device manager and set of hooks for each row keep a pending
        // refresh or loaded definitions from leaking into the next.
        ZQ3EffectManager fresh;
        TestManager m (link, config);
        m.setEffectManager (&fresh);
        FakeDataHooks h;
        m.setDeviceDataHooks (&h);
        config.editorVersion = c.editorVersion;
        setVersion (m, 21, 2, c.firmwareMinor);
        if (c.refreshPending)
        {
            // The device's answer to the editor-refresh query.
            DeviceCommand command;
            CommandFields fields;
            fields.effectId = 1;
            fields.parameterId = 154;
            fields.action = DeviceAction::get;
            juce::MidiMessage request, reply;
            // The request is encoded before any data is set. The reply then reuses the same fields
            // with data added, so both name the same effect and parameter.
            ASSERT_TRUE (encodeDeviceCommand (command, request, fields));
            fields.dataLength = 40;
            const float one = 1.0f;
            // The value is a float at offset 4 of the 40 data bytes; 1.0 is the answer that marks
            // a refresh as pending.
            std::memcpy (fields.data.data() + 4, &one, 4);
            ASSERT_TRUE (encodeDeviceCommand (command, reply, fields));
            auto* t = m.postRequest (request, 3000);
            FakeManagerLink::complete (*t, {reply});
            // Completing the request only supplies the reply. The manager acts on it in this call,
            // so it has to run before loadDeviceData().
            m.handleRequestReplies();
            // Confirms the setup; otherwise a reply that was not understood would look like a
            // fault in the loading.
            ASSERT_TRUE (m.isEditorRefreshPending()) << c.name;
        }
        m.loadDeviceData();
        // The two hooks exclude each other: a full read includes the names, so exactly one of them
        // is expected in every row.
        EXPECT_EQ (h.readQueued == 1, c.readQueued) << c.name;
        EXPECT_EQ (h.nameRefreshes == 1, !c.readQueued) << c.name;
    }
}

TEST_F (LoadDeviceDataTest, TheShellsRequestClearsThePresetNamesOnce)
{
    writeCache();
    setVersion (manager, 21, 2, 5);
    // The cache supplies two names, so the empty list below shows that the clearing takes effect
    // after the cache has been loaded.
    hooks.clearNames = true;
    manager.loadDeviceData();

    juce::StringArray names;
    manager.getPresetNames (names, false);
    EXPECT_TRUE (names.isEmpty());
    EXPECT_FALSE (hooks.clearNames);
}

TEST_F (LoadDeviceDataTest, ChangedDefinitionsAreSavedForTheConnectedFirmware)
{
    setVersion (manager, 21, 3, 1);
    manager.loadDeviceData(); // the definitions now belong to 3.1
    const auto file = DefinitionCacheFile::getFile (config.effectDefsDir, 21, 3, 1);
    // Loading alone does not count as a change, so this returns false and must not create a file.
    EXPECT_FALSE (manager.saveEffectDefinitionsIfChanged()); // nothing changed
    EXPECT_FALSE (file.existsAsFile());

    // Adding a single name is enough to mark the definitions as changed, and the save goes to the
    // file for model 21 and firmware 3.1.
    ASSERT_TRUE (effects.addValueString (1, EffectManager::presetNamesParameterId, "New"));
    EXPECT_TRUE (manager.saveEffectDefinitionsIfChanged());
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (ModelTest, OfferedBlocksOfThisModel)
{
    // The pairs sit on the edges of the offered ranges: 37 is in and 38 out, 42 in and 43 out, 119
    // in and 120 out, 146 in and 147 out. The negative id must be refused and not used as an
    // index.
    const std::pair<int, bool> cases[] = {{0, true},    {37, true},   {38, false},  {42, true},  {43, false},
                                          {118, true},  {119, true},  {120, false}, {146, true}, {147, false},
                                          {208, false}, {209, false}, {-1, false}};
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
    // The version alone is not enough; the parameter is known only after the system information
    // reply below has been handled.
    EXPECT_FALSE (manager.getEditorRefreshParameter (effectId, parameterId));

    auto* t = manager.postRequest (toMessage (frame (21, 0x47)), 3000);
    FakeManagerLink::complete (*t, {toMessage (frame (21, 0x47, {0x7F, 0x03, 1, 0, 2, 0, 3, 0, 0x00, 0x04}))});
    manager.handleRequestReplies();
    ASSERT_TRUE (manager.getEditorRefreshParameter (effectId, parameterId));
    EXPECT_EQ (effectId, 1);
    EXPECT_EQ (parameterId, 154);

    juce::Array<juce::int32> banks;
    // The calls append without clearing: the first adds 0 and 1, the second leaves out bank 0 and
    // adds another 1, which gives 0, 1, 1.
    ZQ3DeviceManager::listCabinetBanks (true, true, banks);
    ZQ3DeviceManager::listCabinetBanks (false, true, banks);
    EXPECT_EQ (banks, (juce::Array<juce::int32>{0, 1, 1}));
}
