// The manager's worker against the simulated device over the real link, on the manual
// clock: what each task leaves in the device and hands back, and what a refused, lost or
// stopped request leaves.

#include "data/CabinetData.h"
#include "data/LibraryFolderFixture.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "device/jobs/WorkerTaskFixture.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "librarian/VekManageThread.h"
#include "model/catalogues/BlockCatalogue.h"
#include "support/device/SimDefinitions.h"
#include "support/fakes/ScriptedUiServices.h"

#include <map>

namespace
{
using namespace devicetest;

// The effect ids the matchers look for in requests. `amp` is also the block that gets a modifier
// in the library test.
constexpr int patch = 206, amp = 58;
// Action numbers for `matchingWithInt`. Stores, renames and name reads are told apart by these
// together with the effect and parameter, since their data word alone would be the same preset
// number.
constexpr int store = 27, rename = 12, getString = 18;

/** A function-1 command whose first data word is this integer. */
Matcher matchingWithInt (int effectId, int parameterId, int action, int value)
{
    // Captures by value because the matcher is called long after this function has returned. The
    // size is checked before the integer is read, so a command with fewer than four data bytes is
    // a mismatch and not a read past its end.
    return [=] (const SimWire::Bytes& m)
    {
        SimWire::Command c;
        return SimWire::decodeCommand (m, c) && c.effectId == effectId && c.parameterId == parameterId &&
               c.action == action && c.data.size() >= 4 && SimWire::getInt32 (c.data, 0) == value;
    };
}

// A store is addressed to effect 0, parameter 0, while select, rename and name read go to `patch`.
// The select carries its preset number as a float and the others as an integer, so `selectOf`
// needs the float matcher: with the integer one, preset 30 would be compared with the wrong bit
// pattern.
Matcher storeOf (int number) { return matchingWithInt (0, 0, store, number); }
Matcher selectOf (int number) { return matchingWithFloat (patch, 10, 1, static_cast<float> (number)); }
Matcher renameOf (int number) { return matchingWithInt (patch, 11, rename, number); }
Matcher nameReadOf (int number) { return matchingWithInt (patch, 11, getString, number); }
// The function number is the sixth byte of a message. Shorter messages never match.
Matcher functionIs (int function)
{
    return [=] (const SimWire::Bytes& m) { return m.size() > 5 && m[5] == function; };
}

juce::MemoryBlock toBlock (const std::vector<SimWire::Bytes>& messages)
{
    // Joins the messages in order with nothing between them, so a dump of several messages can be
    // compared byte for byte with what the worker hands back.
    juce::MemoryBlock block;
    for (const auto& m : messages)
        block.append (m.data(), m.size());
    return block;
}

juce::MemoryBlock toBlock (const std::vector<juce::uint32>& words)
{
    juce::MemoryBlock block;
    for (auto w : words)
    {
        // Words are laid down little-endian whatever the host is, so 0x01020304 becomes 04 03 02
        // 01 and comparisons with cabinet images hold on any machine.
        const auto le = juce::ByteOrder::swapIfBigEndian (w);
        block.append (&le, 4);
    }
    return block;
}

/** The editor's blank preset for the device: the all-0xFFFF image as a dump. */
juce::MemoryBlock blankPresetDump()
{
    // The three steps build on each other and must run in this order. They are EXPECTs because an
    // ASSERT cannot return from a function that has a result; a failed step is reported and the
    // test goes on with whatever the dump holds.
    PresetTranslatorGen3 translator ({});
    juce::MemoryBlock dump;
    EXPECT_TRUE (translator.makeBlankPreset (21));
    EXPECT_TRUE (translator.translatePreset (21));
    EXPECT_TRUE (translator.buildPresetDump (dump));
    return dump;
}

/** The preset's blocks and their values, as the device holds them once it is selected. */
struct PresetContent
{
    // An id of 0 is an empty slot. Such slots have no entry in `values`, which is keyed by block
    // id and not by slot.
    std::array<int, 4> blockIds{};
    std::array<juce::String, 4> sceneNames;
    std::map<int, std::vector<std::uint16_t>> values;

    // The preset's name is left out on purpose of the comparison: a preset written under a new
    // name must still equal its source.
    bool operator== (const PresetContent& other) const
    {
        return blockIds == other.blockIds && sceneNames == other.sceneNames && values == other.values;
    }
};

// Owns one worker at a time. The helpers fall into two groups: those that run the worker through
// the link while dispatching messages, and those that read the simulated device's state directly
// to get the expected values.
class ManagerWorkerTest : public WorkerTaskTest
{
protected:
    // The thread has to end before its object goes. This destructor runs ahead of the base
    // fixture's, so the link and the device are still there for a worker that a failed assertion
    // left running.
    ~ManagerWorkerTest() override
    {
        if (manager != nullptr)
            stopAndWait (*manager);
        manager.reset();
    }

    VekManageThread& makeManager()
    {
        // Assigning destroys the previous worker, so a test that calls this in a loop must have
        // run the old one to its end first. References from earlier calls are invalid afterwards.
        manager = std::make_unique<VekManageThread> (&managerLink, firmware);
        manager->setContext (context);
        return *manager;
    }

    /** Waits for the worker's end, dispatching messages (the multi-message sender ticks on
        the message thread); `drive` may move the clock meanwhile. */
    bool runToEnd (const std::function<void()>& drive = {})
    {
        // Gives up after 60 seconds and returns false. A test whose reply is lost or delayed has
        // to move the manual clock itself, before this call or through `drive`, for the worker to
        // get on.
        return waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                if (drive)
                    drive();
                return !manager->isThreadRunning();
            },
            std::chrono::seconds (60));
    }

    // A task that does not start gives false at once, without waiting for a thread.
    bool startAndFinish (int task) { return manager->startTask (task) && runToEnd(); }

    /** Waits until the device has received `n` requests that the matcher accepts and has
        answered all that is due, dispatching messages meanwhile. */
    bool waitForSent (const Matcher& m, int n = 1)
    {
        // The order matters: the device could be idle simply because the request has not arrived
        // yet, so arrival is awaited first. `n` counts from the last clearing of the request log,
        // not from this call. Tests move the clock only after this returns, so that the time-out
        // they want to trigger is already running.
        return waitUntil (
                   [&]
                   {
                       juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                       return countSent (m) >= n;
                   },
                   std::chrono::seconds (30)) &&
               device->waitUntilIdle();
    }

    /** A failed test still ends the worker: each unanswered request times out in turn. */
    void stopAndWait (VekManageThread& w)
    {
        // The exit is signalled before the clock moves, so the worker sees it as soon as its
        // current wait ends. Each round moves on by more than ten seconds, and the limit of 50
        // rounds keeps a stuck worker from hanging the whole run.
        w.signalThreadShouldExit();
        for (int i = 0; i < 50 && w.isThreadRunning(); ++i)
        {
            advance (10001);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
    }

    juce::MemoryBlock presetDumpOf (int number)
    {
        return inspect (
            [&] (SimDeviceState& s)
            {
                // Asks the simulator's transfer code directly, past the link, so fetching an
                // expected dump does not disturb the request counts. The number travels as two
                // 7-bit values: preset 200 would be sent as 1 and 72, preset 3 as 0 and 3.
                SimTransfers transfers;
                return toBlock (
                    transfers.answerRequest (s, SimWire::frame (0x03, {static_cast<std::uint8_t> (number / 128),
                                                                       static_cast<std::uint8_t> (number % 128)})));
            });
    }

    PresetContent contentOf (int number)
    {
        return inspect (
            [&] (SimDeviceState& s)
            {
                // The blocks can only be read from the edit buffer, so the preset is selected for
                // the reading and the earlier one selected again. The values must be fetched
                // before going back, as `blockData` answers for the preset then selected.
                const int current = s.getCurrentPreset();
                s.selectPreset (number);
                PresetContent content;
                content.blockIds = s.getEditBuffer().blockIds;
                content.sceneNames = s.getEditBuffer().sceneNames;
                for (auto id : content.blockIds)
                    if (id != 0)
                        content.values[id] = s.blockData (id);
                s.selectPreset (current);
                return content;
            });
    }

    SimDeviceState::Preset storedPreset (int number)
    {
        return inspect (
            [&] (SimDeviceState& s)
            {
                const int current = s.getCurrentPreset();
                s.selectPreset (number);
                // `auto` makes a copy here. It has to be taken before the earlier preset is
                // selected again, which changes the edit buffer.
                auto preset = s.getEditBuffer();
                s.selectPreset (current);
                return preset;
            });
    }

    juce::String storedName (int number)
    {
        return inspect ([&] (SimDeviceState& s) { return s.getPresetName (number); });
    }

    /** The preset dumps sent to the device: the destination of each 0x77 header. */
    std::vector<std::pair<int, int>> dumpDestinations() const
    {
        // The two destination bytes stay a pair, in the order they were sent. The length check
        // skips messages too short to carry a header.
        std::vector<std::pair<int, int>> list;
        for (const auto& r : device->getRequestLog())
            if (r.bytes.size() > 8 && r.bytes[5] == 0x77)
                list.emplace_back (r.bytes[6], r.bytes[7]);
        return list;
    }

    std::unique_ptr<VekManageThread> manager;
};

} // namespace

TEST_F (ManagerWorkerTest, WritesPresetsIntoTheirSlotsUnderTheirNames)
{
    // Taken before anything is written, as the yardstick for slots 20 and 21 later. Item slots (10
    // to 12) and device numbers (20 to 22) differ throughout, so a mix-up of the two would show.
    const auto first = contentOf (3), second = contentOf (5);
    auto& w = makeManager();
    w.addItem (10, 20, presetDumpOf (3), 1, "Renamed One");
    w.addItem (11, 21, presetDumpOf (5), 1, "Second Name");
    w.addItem (12, 22, blankPresetDump(), 0, {});
    ASSERT_TRUE (startAndFinish (VekManageThread::writePresets));

    for (int slot : {10, 11, 12})
        EXPECT_TRUE (w.isItemDone (slot)) << slot;

    EXPECT_EQ (storedName (20), "Renamed One");
    EXPECT_TRUE (contentOf (20) == first);
    EXPECT_EQ (storedName (21), "Second Name");
    EXPECT_TRUE (contentOf (21) == second);
    // Guards the comparisons above: if both sources were alike, presets written into each other's
    // slots would pass unnoticed.
    ASSERT_FALSE (first == second);
    const auto blank = storedPreset (22);
    EXPECT_TRUE (blank.name.trim().isEmpty());
    EXPECT_EQ (blank.blockIds, (std::array<int, 4>{}));

    // Every dump went to the edit buffer, each stored in its own slot.
    EXPECT_EQ (dumpDestinations(), (std::vector<std::pair<int, int>>{{127, 127}, {127, 127}, {127, 127}}));
    EXPECT_EQ (firstDataInts (0), (std::vector<int>{20, 21, 22}));

    // The names read back reach the manager's list; a blank one shows as "<EMPTY>".
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    // Every preset first gets an "Old" name, so the checks below can only pass if the names handed
    // back by the worker replaced the entries at 20, 21 and 22.
    ZQ3DeviceManager names (managerLink, config);
    names.setEffectManager (&effects);
    for (int i = 0; i < SimContent::numPresets; ++i)
        effects.addValueString (1, EffectManager::presetNamesParameterId, "Old " + juce::String (i));
    for (const auto& [slot, number] : {std::pair{10, 20}, std::pair{11, 21}, std::pair{12, 22}})
    {
        juce::String name;
        juce::int32 kind = 0;
        ASSERT_TRUE (w.getItemDeviceName (slot, name, kind)) << slot;
        names.setPresetName (number, name);
    }
    juce::StringArray list;
    names.getPresetNames (list, false);
    EXPECT_EQ (list[20], "Renamed One");
    EXPECT_EQ (list[21], "Second Name");
    EXPECT_EQ (list[22], "<EMPTY>");
}

TEST_F (ManagerWorkerTest, WritesARenamedCabinetAndClearsOneNamedEmpty)
{
    auto image = toBlock (inspect ([] (SimDeviceState& s) { return s.getCabinet (4); }));
    ASSERT_TRUE (packCabName (image, "Renamed Cab"));
    const auto cleared = toBlock (SimDeviceState::makeCabinet ("<EMPTY>", 1000, 5));
    // Slot 2 must hold a cabinet beforehand, or finding it empty at the end would prove nothing.
    ASSERT_FALSE (inspect ([] (SimDeviceState& s) { return s.getCabinet (2).empty(); }));

    auto& w = makeManager();
    w.addItem (0, 9, image, 0, {});
    w.addItem (1, 2, cleared, 0, {});
    ASSERT_TRUE (startAndFinish (VekManageThread::writeCabs));

    EXPECT_TRUE (w.isItemDone (0));
    EXPECT_TRUE (w.isItemDone (1));
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getCabinetName (9); }), "Renamed Cab");
    EXPECT_EQ (toBlock (inspect ([] (SimDeviceState& s) { return s.getCabinet (9); })), image);
    EXPECT_TRUE (inspect ([] (SimDeviceState& s) { return s.getCabinet (2).empty(); }));

    // The empty one went as a clear of bank 0, slot 2; only the other one as a dump.
    std::vector<SimWire::Bytes> clears;
    // 0x1B is the function the worker uses for clearing. The messages are kept whole so that their
    // payload can be checked, not just their number.
    for (const auto& r : device->getRequestLog())
        if (r.bytes.size() > 5 && r.bytes[5] == 0x1B)
            clears.push_back (r.bytes);
    ASSERT_EQ (clears.size(), 1u);
    // Cuts off the six bytes up to and including the function number and the two closing bytes,
    // which leaves the payload alone.
    EXPECT_EQ (SimWire::Bytes (clears[0].begin() + 6, clears[0].end() - 2), (SimWire::Bytes{0, 2, 0}));
    EXPECT_EQ (countSent (functionIs (0x7A)), 1);

    juce::String name;
    juce::int32 kind = 0;
    ASSERT_TRUE (w.getItemDeviceName (0, name, kind));
    EXPECT_EQ (name, "Renamed Cab");
    ASSERT_TRUE (w.getItemDeviceName (1, name, kind));
    EXPECT_EQ (name, "<EMPTY>");
}

TEST_F (ManagerWorkerTest, WritesTheSecondScratchpadAndReadsItsNameFromItsOwnNumber)
{
    // The scratchpads follow the device's secondary slots, as its system information says.
    context.systemInfo.value2 = static_cast<juce::uint16> (SimContent::numUserCabinets);
    const auto image = toBlock (SimDeviceState::makeCabinet ("Scratch Two", 1000, 17));
    constexpr int secondScratchpad = SimContent::numUserCabinets + 1;

    auto& w = makeManager();
    w.addItem (0, 256 + 1, image, 0, {});
    ASSERT_TRUE (startAndFinish (VekManageThread::writeCabs));

    EXPECT_TRUE (w.isItemDone (0));
    EXPECT_EQ (toBlock (inspect ([] (SimDeviceState& s) { return s.getCabinet (secondScratchpad); })), image);
    EXPECT_EQ (firstDataInts (12), (std::vector<int>{secondScratchpad}));
    juce::String name;
    juce::int32 kind = 0;
    ASSERT_TRUE (w.getItemDeviceName (0, name, kind));
    EXPECT_EQ (name, "Scratch Two");
}

TEST_F (ManagerWorkerTest, ReadsPresetDumpsThatParse)
{
    auto& w = makeManager();
    // The two ends of the range and one number between them.
    const int numbers[] = {0, 7, SimContent::numPresets - 1};
    for (int i = 0; i < 3; ++i)
        w.addItem (i, numbers[i]);
    ASSERT_TRUE (startAndFinish (VekManageThread::readPresets));

    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (w.isItemDone (i)) << i;
        juce::MemoryBlock data;
        ASSERT_TRUE (w.getItemData (i, data)) << i;
        // The worker must return the dump unaltered; parsing it afterwards shows that the expected
        // bytes are a usable preset as well.
        EXPECT_EQ (data, presetDumpOf (numbers[i])) << i;
        PresetTranslatorGen3 translator ({});
        EXPECT_TRUE (translator.parsePresetDump (data, 21)) << i;
        EXPECT_EQ (translator.getPresetName(), storedName (numbers[i])) << i;
    }
}

TEST_F (ManagerWorkerTest, ReadsCabinetDumpsThatParse)
{
    auto& w = makeManager();
    // The last number is the first one after the user cabinets, a scratchpad, so reading is
    // covered across that border.
    const int numbers[] = {0, 11, SimContent::numUserCabinets};
    for (int i = 0; i < 3; ++i)
        w.addItem (i, numbers[i]);
    ASSERT_TRUE (startAndFinish (VekManageThread::readCabs));

    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (w.isItemDone (i)) << i;
        juce::MemoryBlock data, words;
        ASSERT_TRUE (w.getItemData (i, data)) << i;
        ASSERT_TRUE (parseCabDump (data, words)) << i;
        const auto expected = inspect ([&] (SimDeviceState& s) { return s.getCabinet (numbers[i]); });
        EXPECT_EQ (words, toBlock (expected)) << i;
    }
}

TEST_F (ManagerWorkerTest, CollectsEveryBlockOfEachPresetAsNamedLibraryBlocks)
{
    ASSERT_TRUE (simdefinitions::defineBlock (effects, amp, false));
    // Looks for the first amp parameter with its lowest flag bit set and connects a modifier to
    // it. -1 means none was found, which stops the test here instead of passing a bad index on.
    int parameter = -1;
    for (int p = 0; p < SimContent::findBlock (amp)->parameterCount && parameter < 0; ++p)
        if ((SimContent::findParameter (amp, p)->flags & 1) != 0)
            parameter = p;
    ASSERT_GE (parameter, 0);
    edit ([&] (SimDeviceState& s) { ASSERT_NE (s.connectModifier (amp, parameter), 0); });

    // The offset shows up in names only: preset 4 is still requested as 4 but its blocks are
    // called "0005_" and the preset's name.
    context.presetNumberOffset = 1;
    auto& w = makeManager();
    w.addItem (0, 4);
    w.addItem (1, 6);
    ASSERT_TRUE (startAndFinish (VekManageThread::saveBlocksToLibrary));
    EXPECT_TRUE (w.isItemDone (0));
    EXPECT_TRUE (w.isItemDone (1));

    juce::OwnedArray<LibraryBlock> blocks;
    w.takeLibraryBlocks (blocks);

    int at = 0;
    juce::String stamp;
    for (const int number : {4, 6})
    {
        const auto preset = storedPreset (number);
        const auto prefix = juce::String (number + 1).paddedLeft ('0', 4) + "_" + preset.name.trim();
        juce::Array<int> ids;
        for (auto id : preset.blockIds)
            if (id > 0)
                ids.add (id);
        // The controller blocks come after the placed ones, in this order. The loop below walks
        // the result with `at`, so the order of the blocks is checked along with their contents.
        ids.addArray ({ID_CONTROL, ID_PERFORM});

        for (const auto id : ids)
        {
            ASSERT_LT (at, blocks.size());
            const auto& block = *blocks[at++];
            juce::String blockName;
            blockNameForId (static_cast<juce::uint16> (id), blockName, false);
            EXPECT_EQ (block.name, prefix + "-" + blockName);
            EXPECT_EQ (block.sourceEffectId, id);
            EXPECT_EQ (block.getNumDataChunks(), 1) << block.name;
            EXPECT_TRUE (block.modified);
            EXPECT_FALSE (block.timestampInFileName);
            // Only the amp, which had the modifier connected, carries a tagged chunk.
            EXPECT_EQ (block.getNumTaggedChunks(), id == amp ? 1 : 0) << block.name;

            // One time stamp for the whole run, then the preset: "YYYYMMDD-HHMMSS/P".
            const auto folder = block.typeName.upToFirstOccurrenceOf ("/", false, false);
            if (stamp.isEmpty())
                stamp = folder;
            EXPECT_EQ (folder, stamp);
            EXPECT_EQ (block.typeName, stamp + "/" + prefix);
        }
    }
    // No block may be left over beyond those expected for the two presets.
    EXPECT_EQ (at, blocks.size());
    // Eight digits, a hyphen and six digits make 15. This is an ASSERT because the next check
    // indexes into the text.
    ASSERT_EQ (stamp.length(), 15);
    EXPECT_TRUE (stamp.substring (0, 8).containsOnly ("0123456789") && stamp[8] == '-' &&
                 stamp.substring (9).containsOnly ("0123456789"))
        << stamp;

    // Saved into the library they land in the two folders and read back.
    ScriptedUiServices ui;
    librarytest::LibraryFolder library;
    ASSERT_TRUE (library.started);
    juce::StringArray paths;
    // The paths are noted first, since the loop below gives the blocks away to the library.
    for (auto* block : blocks)
        paths.add (block->typeName + "/" + block->name + ".blk");
    // `removeAndReturn` releases the block from the array without deleting it and the unique_ptr
    // takes it over, so each block has one owner at any time.
    while (!blocks.isEmpty())
        library.library.addBlock (std::unique_ptr<LibraryBlock> (blocks.removeAndReturn (0)), true, true);
    library.library.saveModifiedBlocks();
    for (const auto& path : paths)
    {
        const auto file = library.folder().getChildFile (path);
        ASSERT_TRUE (file.existsAsFile()) << path;
        LibraryBlock back;
        EXPECT_EQ (back.readBlockFile (file.getFullPathName()), blockFileOkay) << path;
        EXPECT_EQ (back.name, file.getFileNameWithoutExtension()) << path;
    }
}

// A shunt gives a block without data; a preset without effects, or whose state cannot be
// read, still gives its controller blocks.
TEST_F (ManagerWorkerTest, EveryPresetGivesItsControllerBlocksWhateverItsSlotsHold)
{
    constexpr int shunt = 210;
    edit (
        [] (SimDeviceState& s)
        {
            // Both presets are emptied and then stored, because the worker selects presets anew
            // and would not see a change made only in the edit buffer. Preset 8 keeps just the
            // shunt, preset 9 nothing.
            for (const int number : {8, 9})
            {
                s.selectPreset (number);
                for (int slot = 0; slot < 4; ++slot)
                    s.placeBlockIdInSlot (slot, 0);
                if (number == 8)
                    s.placeBlockIdInSlot (2, shunt);
                s.storePreset (number);
            }
        });
    dropOnce (nth (matching (patch, 0, 31), 3)); // the third preset's state goes unanswered

    auto& w = makeManager();
    for (const int number : {8, 9, 10})
        w.addItem (number, number);
    ASSERT_TRUE (w.startTask (VekManageThread::saveBlocksToLibrary));
    // The third state request must be out before the clock moves; its time-out could otherwise
    // begin after the jump and never be reached.
    ASSERT_TRUE (waitForSent (matching (patch, 0, 31), 3));
    advance (VekManageThread::commandTimeoutMs + 100);
    ASSERT_TRUE (runToEnd());

    juce::OwnedArray<LibraryBlock> blocks;
    w.takeLibraryBlocks (blocks);
    juce::StringArray names;
    for (auto* b : blocks)
        names.add (b->name);
    juce::String shuntName;
    blockNameForId (shunt, shuntName, false);
    const auto eight = "0008_" + storedName (8).trim(), nine = "0009_" + storedName (9).trim();
    juce::StringArray expected;
    // Three blocks for preset 8 and two each for 9 and 10 make seven. The state of preset 10 was
    // never read, so its name is missing and only the number and underscore remain.
    for (const auto& name : {eight + "-" + shuntName, eight + "-Control", eight + "-Performance", nine + "-Control",
                             nine + "-Performance", juce::String ("0010_-Control"), juce::String ("0010_-Performance")})
        expected.add (name);
    EXPECT_EQ (names, expected);
    ASSERT_EQ (blocks.size(), 7);
    EXPECT_EQ (blocks[0]->getNumDataChunks(), 0);
    for (int i = 1; i < blocks.size(); ++i)
        EXPECT_EQ (blocks[i]->getNumDataChunks(), 1) << blocks[i]->name;
    EXPECT_TRUE (blocks[6]->typeName.endsWith ("/0010_"));
}

TEST_F (ManagerWorkerTest, WithoutItemsNoTaskSendsAnything)
{
    // The bare 5 goes through the same checks as the five named tasks: it must start, end and send
    // nothing.
    const int tasks[] = {VekManageThread::writePresets,        VekManageThread::writeCabs,
                         VekManageThread::readPresets,         VekManageThread::readCabs,
                         VekManageThread::saveBlocksToLibrary, 5};
    for (const int task : tasks)
    {
        device->clearRequestLog();
        makeManager();
        ASSERT_TRUE (startAndFinish (task)) << task;
        EXPECT_TRUE (device->getRequestLog().empty()) << task;
        juce::OwnedArray<LibraryBlock> blocks;
        manager->takeLibraryBlocks (blocks);
        EXPECT_TRUE (blocks.isEmpty());
    }
}

// A preset is written only when the device did every step; a failed item leaves the next
// one to go on.
TEST_F (ManagerWorkerTest, APresetCountsAsWrittenOnlyWhenTheDeviceTookEveryStep)
{
    // Read together, the cases fix the order select, rename, store. An unanswered select leads to
    // neither of the others, a refused rename to no store, and a refused store leaves the new name
    // in place although the item is not done. `storesOfFirst` counts stores sent, whether or not
    // the device took them.
    const struct
    {
        const char* what;
        std::function<void()> fault;
        std::function<void()> drive; // after the start
        bool firstDone;
        int storesOfFirst;
        bool firstRenamed;
    } cases[] = {
        {"store refused", [this] { failOnce (storeOf (30)); }, {}, false, 1, true},
        {"select unanswered", [this] { dropOnce (selectOf (30)); },
         [this]
         {
             ASSERT_TRUE (waitForSent (selectOf (30)));
             advance (3100);
         },
         false, 0, false},
        {"rename refused", [this] { failOnce (renameOf (30)); }, {}, false, 0, false},
        {"store answered late",
         [this] {
             // The reply comes 5000 ms late, which is still within the store's own time-out, so
             // the item counts as done and the store is not sent twice.
             device->injectFault (0x01, {Kind::delay, 5000, 1, storeOf (30)});
         },
         [this]
         {
             ASSERT_TRUE (waitForSent (storeOf (30)));
             advance (5000);
         },
         true, 1, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The names are put back for each case; otherwise "First" from an earlier case would look
        // like a rename in this one.
        edit (
            [] (SimDeviceState& s)
            {
                s.renamePreset (30, "Before 30");
                s.renamePreset (31, "Before 31");
            });
        device->clearRequestLog();
        c.fault();

        auto& w = makeManager();
        w.addItem (0, 30, presetDumpOf (3), 1, "First");
        w.addItem (1, 31, presetDumpOf (5), 1, "Second");
        ASSERT_TRUE (w.startTask (VekManageThread::writePresets));
        if (c.drive)
            c.drive();
        ASSERT_TRUE (runToEnd());
        // Removes a fault that was not used up, so it cannot strike in the next case.
        device->clearFaults();

        EXPECT_EQ (w.isItemDone (0), c.firstDone);
        EXPECT_EQ (countSent (storeOf (30)), c.storesOfFirst);
        EXPECT_EQ (storedName (30), c.firstRenamed ? "First" : "Before 30");
        // The name is read back once, and only after a successful store, which is also why a
        // failed item has no device name to give.
        EXPECT_EQ (countSent (nameReadOf (30)), c.firstDone ? 1 : 0);
        juce::String name;
        juce::int32 kind = 0;
        EXPECT_EQ (w.getItemDeviceName (0, name, kind), c.firstDone);

        EXPECT_TRUE (w.isItemDone (1));
        EXPECT_EQ (storedName (31), "Second");
    }
}

// Asked to exit while the device has the store, the worker waits for the store's reply or
// time-out, so the link never holds the request of a finished worker, and sends nothing more.
TEST_F (ManagerWorkerTest, AnExitDuringTheStoreWaitEndsTheTaskAfterTheStoresTimeOut)
{
    dropOnce (storeOf (30));
    auto& w = makeManager();
    w.addItem (0, 30, presetDumpOf (3), 1, "First");
    w.addItem (1, 31, presetDumpOf (5), 1, "Second");
    ASSERT_TRUE (w.startTask (VekManageThread::writePresets));
    ASSERT_TRUE (waitForSent (storeOf (30)));

    w.signalThreadShouldExit();
    // The worker is still running although it was told to exit and a command's wait has passed, so
    // it must be in the longer wait of the store.
    advance (VekManageThread::commandTimeoutMs + 100); // past a command's wait, not a store's
    EXPECT_TRUE (w.isThreadRunning());
    const auto sentBefore = device->getRequestLog().size();

    // Together with the step before, this passes the store's time-out, counted from when it was
    // sent.
    advance (VekManageThread::storeTimeoutMs);
    ASSERT_TRUE (runToEnd());
    EXPECT_FALSE (w.isItemDone (0));
    EXPECT_FALSE (w.isItemDone (1));
    // Neither a retry of the store nor a name read nor the second item followed the exit.
    EXPECT_EQ (device->getRequestLog().size(), sentBefore);
    EXPECT_EQ (countSent (selectOf (31)), 0);
    EXPECT_EQ (link->getNumQueuedTransactions(), 0);

    // The link is free: the next request is sent and answered.
    auto probe = request (0x08);
    ASSERT_TRUE (link->postTransaction (probe.get()));
    ASSERT_TRUE (waitForState (*probe));
    EXPECT_EQ (probe->getState(), SysExTransaction::complete);
}

TEST_F (ManagerWorkerTest, APauseTakesEffectBetweenItems)
{
    // The delay holds the first reply back until the pause is set. With an immediate reply the
    // worker might ask for the second preset before `setPaused` is reached.
    device->injectFault (0x03, {Kind::delay, 100, 1, {}});
    auto& w = makeManager();
    w.addItem (0, 0);
    w.addItem (1, 1);
    ASSERT_TRUE (w.startTask (VekManageThread::readPresets));
    ASSERT_TRUE (waitForSent (functionIs (0x03)));

    w.setPaused (true);
    EXPECT_TRUE (w.isPaused());
    // Releases the held reply. The item in progress is finished despite the pause; only the start
    // of the next one is held.
    advance (100);
    ASSERT_TRUE (waitFor ([&] { return w.isItemDone (0); }));

    // Held: the second preset is not asked for while the pause lasts.
    EXPECT_FALSE (waitUntil ([&] { return countSent (functionIs (0x03)) > 1; }, std::chrono::milliseconds (300)));
    EXPECT_TRUE (w.isThreadRunning());

    w.setPaused (false);
    ASSERT_TRUE (runToEnd());
    EXPECT_TRUE (w.isItemDone (1));
    // One request per item: the pause caused no repeat of the first.
    EXPECT_EQ (countSent (functionIs (0x03)), 2);
}
