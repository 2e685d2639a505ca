// Block copy and paste tasks of the worker against the simulated device: each test checks
// what the device holds afterwards.

#include "data/LibraryBlock.h"
#include "device/jobs/WorkerTaskFixture.h"
#include "link/messages/BlockDataMessages.h"
#include "support/device/SimDefinitions.h"

namespace
{
using Words = std::vector<std::uint16_t>;

// Block ids as the simulated device numbers them. The id patch is passed to getValue and setValue
// like a block, for values of the preset itself: parameters 113 to 116 hold the amp's four channel
// colours.
constexpr int amp = 58, cab = 62, drive1 = 118, drive2 = 119, shunt = 210, patch = 206;
// Bit 24 lies above the two channel fields, so it can be combined with a block and both channels.
constexpr int ampOnlyFlag = 1 << 24;

// Packs the argument of the channel tasks 16 to 18: block in the low 16 bits, first channel from
// bit 16, second from bit 20. Swapping amp channels 0 and 2 without the cabinet gives 0x3A |
// 0x200000 | 0x1000000 = 0x120003A. Nothing is masked, so a channel above 15 would spill into the
// next field.
int channelArgument (int block, int first, int second = 0, bool ampOnly = false)
{
    return block | (first << 16) | (second << 20) | (ampOnly ? ampOnlyFlag : 0);
}

/** A block-data message the device received: header (0x74) with its block and count. */
struct SentHeader
{
    // The count is the number of values announced for the whole block, so a block with four
    // channels shows four times its parameter count.
    int blockId, count;
};

// Tests seed known words, clear the request log, run one task and then compare the device's words
// and the log with a snapshot taken beforehand. The log matters as much as the values: it shows
// what was sent even where the values end up the same.
class BlockTasksTest : public devicetest::WorkerTaskTest
{
protected:
    /** Runs a task on a fresh worker set up by `configure`, dispatching the message loop
        (the multi-message sender's timer) until the worker ends. */
    void runPumped (int task, int argument, const std::function<void (DeviceManagerThread&)>& configure = {},
                    const std::function<void (DeviceManagerThread&)>& takeResults = {},
                    const std::function<void()>& whileRunning = {})
    {
        // The worker lives only as long as this call, so whatever a test needs from it has to be
        // fetched through takeResults.
        DeviceManagerThread thread (&managerLink, firmware);
        thread.setContext (context);
        if (configure)
            configure (thread);
        // A failed ASSERT in a helper returns from the helper alone; the calling test carries on
        // with its own checks.
        ASSERT_TRUE (thread.startTask (task, argument));
        const bool ended = waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                // This hook runs on the test's thread once per pass, between message dispatches,
                // so it can move the simulated clock while the worker is waiting.
                if (whileRunning)
                    whileRunning();
                return !thread.isThreadRunning();
            },
            std::chrono::seconds (60));
        // A thread stuck on an unanswered request is stopped by its time-out, so a failing
        // test ends instead of hanging.
        thread.signalStop();
        // Each round moves the clock just past a 3 s request time-out. Ten rounds leave room for
        // the three attempts a request gets.
        for (int i = 0; i < 10 && thread.isThreadRunning(); ++i)
        {
            advance (3001);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        // Checked after the rounds above and not straight after the wait, because a failed ASSERT
        // leaves the function and destroys the worker, which should have stopped by then.
        ASSERT_TRUE (ended);
        // The worker can end while its last messages are still being handled, so the device has to
        // come to rest before a test reads its values.
        ASSERT_TRUE (device->waitUntilIdle());
        // The thread has ended here, so its results can be read without racing it.
        if (takeResults)
            takeResults (thread);
    }

    /** Task 12 for one block: the clipboard it leaves. */
    void copyToClipboard (int argument, juce::OwnedArray<LibraryBlock>& clipboard, juce::int32* ampValue = nullptr)
    {
        // Task 12 needs no set-up beyond the context. The clipboard and the amp value are taken
        // out before the worker is destroyed.
        runPumped (12, argument, {},
                   [&] (DeviceManagerThread& w)
                   {
                       w.copyClipboard (clipboard);
                       if (ampValue != nullptr)
                           *ampValue = w.getAmpChannelValue();
                   });
    }

    /** Runs a paste task with `block` as the clipboard. */
    void pasteFromClipboard (int task, int argument, const LibraryBlock& block, juce::int32 ampValue = -1)
    {
        // The clipboard block is handed over by address and has to outlive the run. A caller's
        // local will do, since runPumped waits for the worker. An amp value of -1 stands for none
        // saved.
        runPumped (task, argument,
                   [&] (DeviceManagerThread& w)
                   {
                       w.setClipboardBlock (&block);
                       w.setAmpChannelValue (ampValue);
                   });
    }

    /** Definitions of a block's parameters as a definition read would leave them. */
    void loadDefinitions (int blockId) { ASSERT_TRUE (simdefinitions::defineBlock (effects, blockId, false)); }

    // Returns its own copy of the block's words, one channel after another, so a snapshot taken
    // before a task does not follow later changes on the device.
    Words values (int blockId)
    {
        return inspect ([&] (SimDeviceState& s) { return s.blockData (blockId); });
    }

    // Counts the parameters of a single channel. The lookup result is used unchecked, so the id
    // must be one that SimContent knows.
    static int parameterCount (int blockId) { return SimContent::findBlock (blockId)->parameterCount; }

    // Cuts one channel out of a block's words. With 100 parameters, channel 2 is the range from
    // 200 up to but not including 300. The words must reach the end of that channel; there is no
    // check.
    static Words channelOf (const Words& all, int blockId, int channel)
    {
        const auto q = static_cast<size_t> (parameterCount (blockId));
        return Words (all.begin() + static_cast<long> (q * static_cast<size_t> (channel)),
                      all.begin() + static_cast<long> (q * static_cast<size_t> (channel + 1)));
    }

    /** Gives every channel of a block its own values (continuous ones differ per channel). */
    void seed (int blockId, int salt)
    {
        edit (
            [&] (SimDeviceState& s)
            {
                auto words = s.blockData (blockId);
                // The formula keeps words between 500 and 9499, and the salt shifts the whole
                // pattern. Salt 1 starts with 1477, 1608 and so on, while salt 2 starts with 2454,
                // so two blocks seeded with different salts can be told apart.
                for (size_t i = 0; i < words.size(); ++i)
                    words[i] = static_cast<std::uint16_t> ((static_cast<size_t> (salt) * 977 + i * 131) % 9000 + 500);
                ASSERT_TRUE (s.applyBlockData (blockId, words));
            });
    }

    void selectPreset (int number)
    {
        edit ([&] (SimDeviceState& s) { ASSERT_TRUE (s.selectPreset (number)); });
    }

    // Lists the headers in log order. Byte 5 is the message's function, and the id and count
    // follow as two 7-bit bytes each; the length test keeps shorter messages from being read past
    // their end.
    std::vector<SentHeader> blockDataSent()
    {
        std::vector<SentHeader> out;
        for (const auto& r : device->getRequestLog())
            if (r.bytes.size() > 11 && r.bytes[5] == 0x74)
                out.push_back ({static_cast<int> (SimWire::getSeptets (r.bytes, 6, 2)),
                                static_cast<int> (SimWire::getSeptets (r.bytes, 8, 2))});
        return out;
    }

    // Repeated attempts show up as separate entries, which lets a test count retries as well as
    // see which blocks were read.
    std::vector<int> blockDataRequested()
    {
        std::vector<int> out;
        for (const auto& r : device->getRequestLog())
            if (r.bytes.size() > 9 && r.bytes[5] == 0x1F)
                out.push_back (static_cast<int> (SimWire::getSeptets (r.bytes, 6, 2)));
        return out;
    }

    // Filters by action and block as well as parameter, because reads are logged too and the same
    // parameter number exists on several blocks, such as 151 on amp and cabinet.
    int countSets (int block, int parameter)
    {
        int n = 0;
        for (const auto& c : commandsReceived (parameter))
            n += (c.action == DeviceAction::set && c.effectId == block) ? 1 : 0;
        return n;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // parse the caller still gets a result, and its own comparisons go on.
    static BlockData parseChunk (const juce::MemoryBlock& bytes)
    {
        BlockData data;
        EXPECT_TRUE (parseBlockDataBlob (bytes, data));
        return data;
    }

    // Parsed values are 32 bits wide while the device state holds 16-bit words, so they are
    // narrowed before the two are compared.
    static Words asWords (const juce::Array<juce::int32>& values)
    {
        Words out;
        for (auto v : values)
            out.push_back (static_cast<std::uint16_t> (v));
        return out;
    }

    // Builds a chunk in the form a copy leaves in the clipboard. The words need not match the
    // block's real size, which the tests of unfitting chunks depend on.
    static juce::MemoryBlock blobOf (int blockId, const Words& words)
    {
        juce::Array<juce::int32> values;
        for (auto w : words)
            values.add (w);
        juce::MemoryBlock blob;
        EXPECT_TRUE (DeviceManagerThread::buildBlockDataBlob (blockId, values, blob, 21));
        return blob;
    }

    float patchValue (int parameter)
    {
        return inspect ([&] (SimDeviceState& s) { return s.getValue (patch, parameter); });
    }
};
} // namespace

//==============================================================================
TEST_F (BlockTasksTest, CopyingABlockFillsTheClipboardWithItsChunks)
{
    // One copy with the clipboard record it should leave. An empty chunk list means that a record
    // exists but holds no data, and an amp value of -1 that no channel value was saved.
    struct Case
    {
        const char* name;
        int argument;
        std::vector<int> chunkBlocks; // block of each data chunk, in order
        juce::int32 effectType;
        juce::Array<juce::int32> extraTypes;
        juce::int32 ampValue;
    };
    // For task 12, bit 16 of the argument leaves the cabinet out, unlike the channel tasks, where
    // that is bit 24. The cabinet adds a second chunk and the extra type 11 to the amp's own
    // record instead of making a second record.
    const Case cases[] = {
        {"amp takes its cabinet", amp, {amp, cab}, 10, {11}, 3}, {"amp only", amp | (1 << 16), {amp}, 10, {}, 3},
        {"amp 2 never takes a cabinet", 59, {}, 10, {}, -1},     {"another block", drive1, {drive1}, 25, {}, -1},
        {"shunt gives an empty record", shunt, {}, 0, {}, -1},
    };

    seed (amp, 1);
    seed (cab, 2);
    seed (drive1, 3);
    // With the amp on channel 2, its channel value is parameter 113 + 2 = 115. Setting that to 3
    // gives the amp cases their expected value of 3.
    edit (
        [] (SimDeviceState& s)
        {
            s.setChannel (amp, 2);
            s.setValue (patch, 115, 3.0f);
        });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        device->clearRequestLog();
        juce::OwnedArray<LibraryBlock> clipboard;
        // 99 is none of the expected values, so a result that was not written would be noticed.
        juce::int32 ampValue = 99;
        copyToClipboard (c.argument, clipboard, &ampValue);

        // Has to be an ASSERT: OwnedArray returns a null pointer for an index out of range, and
        // the next line dereferences it.
        ASSERT_EQ (clipboard.size(), 1);
        const auto& block = *clipboard[0];
        EXPECT_EQ (block.effectType, c.effectType);
        EXPECT_EQ (block.extraEffectTypes, c.extraTypes);
        EXPECT_EQ (block.getNumTaggedChunks(), 0);
        EXPECT_EQ (ampValue, c.ampValue);
        ASSERT_EQ (block.getNumDataChunks(), static_cast<int> (c.chunkBlocks.size()));
        for (size_t n = 0; n < c.chunkBlocks.size(); ++n)
        {
            const auto data = parseChunk (*block.dataChunks[static_cast<int> (n)]);
            EXPECT_EQ (data.blockId, c.chunkBlocks[n]);
            // Copying only reads, so the device's present words are still the ones the chunk
            // should hold.
            EXPECT_EQ (asWords (data.values), values (c.chunkBlocks[n]));
        }

        const auto requested = blockDataRequested();
        // The cabinet is read exactly once when it belongs to the copy and not at all otherwise,
        // so needless traffic fails the test as well.
        EXPECT_EQ (std::count (requested.begin(), requested.end(), cab), c.extraTypes.isEmpty() ? 0 : 1);
        if (c.argument == shunt)
        {
            // A shunt has no values to read, so its record is made without a single message to the
            // device.
            EXPECT_TRUE (device->getRequestLog().empty());
        }
    }
}

TEST_F (BlockTasksTest, ABlockWithAModifierIsPastedWithItIntoAnotherPreset)
{
    loadDefinitions (drive1);
    int parameter = -1;
    // Takes the first parameter with flag bit 0 set, passing over 18. If none qualifies, parameter
    // stays -1 and the ASSERT below stops the test before a modifier is connected.
    for (int p = 0; p < parameterCount (drive1) && parameter < 0; ++p)
        if ((SimContent::findParameter (drive1, p)->flags & 1) != 0 && p != 18)
            parameter = p;
    ASSERT_GE (parameter, 0);

    seed (drive1, 5);
    int modifier = 0;
    edit (
        [&] (SimDeviceState& s)
        {
            // Connecting returns the id of the modifier's own block, or 0 on failure. Parameter 11
            // gets a value to recognise it by, and parameter 18 names the block it drives.
            modifier = s.connectModifier (drive1, parameter);
            ASSERT_NE (modifier, 0);
            s.setValue (modifier, 11, 0.7f);
            s.setValue (modifier, 18, static_cast<float> (drive1));
        });
    // Both snapshots must come before the preset change below, after which the same ids refer to
    // the values of preset 9.
    const auto sourceValues = values (drive1);
    const auto modifierValues = values (modifier);

    juce::OwnedArray<LibraryBlock> clipboard;
    copyToClipboard (drive1, clipboard);
    ASSERT_EQ (clipboard.size(), 1);
    ASSERT_EQ (clipboard[0]->getNumTaggedChunks(), 1);
    // The tagged chunk carries the modifier. Its effectId is the driven block, and its channel
    // field holds the parameter number, so the paste can attach the modifier to the same parameter
    // elsewhere.
    EXPECT_EQ (clipboard[0]->getTaggedChunk (0)->effectId, drive1);
    EXPECT_EQ (clipboard[0]->getTaggedChunk (0)->channel, parameter);

    selectPreset (9);
    // Without this check the test could pass with a paste that did nothing, if the target already
    // held the same words.
    ASSERT_NE (values (drive2), sourceValues);
    pasteFromClipboard (13, drive2, *clipboard[0]);

    EXPECT_EQ (values (drive2), sourceValues);
    // The modifier is looked up through its target, since the paste may give it another id than it
    // had in the source preset.
    const int restored = inspect ([&] (SimDeviceState& s) { return s.getModifier (drive2, parameter); });
    ASSERT_NE (restored, 0);
    // Every word but one must survive the move. Word 18 goes from 118 to 119.
    auto expected = modifierValues;
    expected[18] = drive2; // the modifier now drives the target block
    EXPECT_EQ (values (restored), expected);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); }), 9);
}

// One channel of a copied amp goes into another channel of the amp of another preset: the
// cabinet's chunk goes to Cab 1, the cabinet sync switch is set on the amp only, and the
// amp channel value follows when one was saved.
TEST_F (BlockTasksTest, PastingOneChannelOfAnAmpWithItsCabinet)
{
    struct Case
    {
        const char* name;
        juce::int32 ampValue;
    };
    const Case cases[] = {{"with the channel value", 2}, {"without", -1}};

    seed (amp, 11);
    seed (cab, 12);
    juce::OwnedArray<LibraryBlock> clipboard;
    // Copied without the amp-only bit, so the record holds the amp's chunk first and the cabinet's
    // second.
    copyToClipboard (amp, clipboard);
    ASSERT_EQ (clipboard.size(), 1);
    ASSERT_EQ (clipboard[0]->getNumDataChunks(), 2);
    const auto sourceAmp = values (amp), sourceCab = values (cab);
    // Marks the record as a copy of channel 2. The paste below targets channel 1, so mixing up
    // source and target would show.
    clipboard[0]->setChannelOnly (true, 2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        selectPreset (7);
        // Taken after the preset is selected, so each case is measured against its own starting
        // state, whatever the case before it left.
        const auto beforeAmp = values (amp), beforeCab = values (cab);
        // 114 is 113 + 1, the colour of the target channel.
        const auto colourBefore = patchValue (114);
        device->clearRequestLog();

        // For task 15 the field from bit 16 is the target channel, here 1.
        pasteFromClipboard (15, amp | (1 << 16), *clipboard[0], c.ampValue);

        const auto afterAmp = values (amp), afterCab = values (cab);
        for (int ch = 0; ch < 4; ++ch)
        {
            // Channel 1 must hold the source's channel 2, and channels 0, 2 and 3 must hold what
            // they held before. The cabinet follows the same pattern.
            EXPECT_EQ (channelOf (afterAmp, amp, ch),
                       channelOf (ch == 1 ? sourceAmp : beforeAmp, amp, ch == 1 ? 2 : ch));
            EXPECT_EQ (channelOf (afterCab, cab, ch),
                       channelOf (ch == 1 ? sourceCab : beforeCab, cab, ch == 1 ? 2 : ch));
        }
        const auto sent = blockDataSent();
        ASSERT_EQ (sent.size(), 2u);
        EXPECT_EQ (sent[0].blockId, amp);
        // Even a paste into one channel sends the block in full, so the count covers all four
        // channels and the other three must go back with their own values.
        EXPECT_EQ (sent[0].count, 4 * parameterCount (amp));
        EXPECT_EQ (sent[1].blockId, cab);
        EXPECT_EQ (countSets (amp, 151), 1);
        EXPECT_EQ (countSets (cab, 151), 0);
        // With -1 no set may go out at all. Checking the value alone would miss a set that wrote
        // the old colour again.
        EXPECT_EQ (countSets (patch, 114), c.ampValue >= 0 ? 1 : 0);
        EXPECT_EQ (patchValue (114), c.ampValue >= 0 ? static_cast<float> (c.ampValue) : colourBefore);
    }
}

TEST_F (BlockTasksTest, ChannelCopiesAndSwapsChangeTheDevicesChannels)
{
    struct Case
    {
        const char* name;
        int task, argument, blockId;
        // Read by position: {3, 1, 2, 3} means that channel 0 now holds the old channel 3 and the
        // others are as they were.
        std::array<int, 4> channelFrom; // which channel's old values each channel holds after
        bool cabinetToo;
    };
    // Task 16 copies the first channel to all channels, 17 copies the first to the second, and 18
    // swaps the two. Without the amp-only bit an amp's cabinet is treated the same way; for
    // another block the cabinet must stay as it is.
    const Case cases[] = {
        {"channel 1 to all", 16, channelArgument (amp, 1, 0, true), amp, {1, 1, 1, 1}, false},
        {"channel 1 to all, with the cabinet", 16, channelArgument (amp, 1), amp, {1, 1, 1, 1}, true},
        {"channel 3 to 0", 17, channelArgument (amp, 3, 0, true), amp, {3, 1, 2, 3}, false},
        {"swap 0 and 2", 18, channelArgument (amp, 0, 2, true), amp, {2, 1, 0, 3}, false},
        {"swap on another block", 18, channelArgument (drive1, 3, 1), drive1, {0, 3, 2, 1}, false},
        {"channel 2 to all of another block", 16, channelArgument (drive1, 2), drive1, {2, 2, 2, 2}, false},
    };
    // Distinct colours A-D, so that a copy or swap shows.
    const std::array<float, 4> colours{1, 0, 3, 2};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        selectPreset (3);
        seed (c.blockId, 21);
        // The cabinet is seeded for the drive cases too, so that an unwanted change to it can be
        // seen there.
        seed (cab, 22);
        edit (
            [&] (SimDeviceState& s)
            {
                for (int ch = 0; ch < 4; ++ch)
                    s.setValue (patch, 113 + ch, colours[static_cast<size_t> (ch)]);
            });
        const auto before = values (c.blockId), cabBefore = values (cab);
        // If channels 0 and 2 were equal, a swap that did nothing would pass.
        ASSERT_NE (channelOf (before, c.blockId, 0), channelOf (before, c.blockId, 2));
        device->clearRequestLog();

        runPumped (c.task, c.argument);

        const auto after = values (c.blockId), cabAfter = values (cab);
        for (int ch = 0; ch < 4; ++ch)
        {
            const auto from = c.channelFrom[static_cast<size_t> (ch)];
            EXPECT_EQ (channelOf (after, c.blockId, ch), channelOf (before, c.blockId, from)) << "channel " << ch;
            EXPECT_EQ (channelOf (cabAfter, cab, ch), channelOf (cabBefore, cab, c.cabinetToo ? from : ch));
            // Colours follow the sound for a single copy or swap on the amp, but not for task 16
            // or another block. Swapping 0 and 2 turns {1, 0, 3, 2} into {3, 0, 1, 2}; copying 3
            // to 0 gives {2, 0, 3, 2}.
            const auto expectedColour = (c.blockId == amp && c.task != 16) ? colours[static_cast<size_t> (from)]
                                                                           : colours[static_cast<size_t> (ch)];
            EXPECT_EQ (patchValue (113 + ch), expectedColour) << "colour " << ch;
        }
        // A swap reads the block once, before anything changes.
        const auto requested = blockDataRequested();
        EXPECT_EQ (requested.front(), c.blockId);
        // Whatever the task changed, each block goes out in full, cabinet included.
        for (const auto& h : blockDataSent())
            EXPECT_EQ (h.count, 4 * parameterCount (h.blockId));
    }
}

TEST_F (BlockTasksTest, CopyingEveryBlockOfThePresetGivesOneLibraryBlockPerSlotAndTheControllers)
{
    int effect = 0;
    edit (
        [&] (SimDeviceState& s)
        {
            // Block id 0 empties a slot. Slots 1 and 3 are emptied, so the test also shows that a
            // gap between two blocks leaves no record and does not end the copy.
            ASSERT_TRUE (s.placeBlockInSlot (1, 0));
            ASSERT_TRUE (s.placeBlockInSlot (3, 0));
            effect = s.getEditBuffer().blockIds[2];
        });
    ASSERT_EQ (inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds[0]; }), amp);
    ASSERT_NE (effect, 0);

    juce::OwnedArray<LibraryBlock> clipboard;
    // Block 0 as the argument of task 12 stands for the whole preset.
    copyToClipboard (0, clipboard);

    // The amp, the effect from slot 2 and the controllers. The cabinet is the second chunk of the
    // amp's record and has no record of its own.
    ASSERT_EQ (clipboard.size(), 3);
    EXPECT_EQ (clipboard[0]->sourceEffectId, amp);
    EXPECT_EQ (clipboard[0]->getNumDataChunks(), 2);
    EXPECT_EQ (clipboard[0]->extraEffectTypes, juce::Array<juce::int32> ({11}));
    EXPECT_EQ (clipboard[1]->sourceEffectId, effect);
    EXPECT_EQ (clipboard[1]->effectType, SimContent::findBlock (effect)->effectType);
    EXPECT_EQ (clipboard[1]->getNumDataChunks(), 1);
    // The controllers come last, under id 2, which serves as both their source id and their type.
    EXPECT_EQ (clipboard[2]->sourceEffectId, 2);
    EXPECT_EQ (clipboard[2]->effectType, 2);
    EXPECT_EQ (asWords (parseChunk (*clipboard[2]->dataChunks[0]).values), values (2));
}

// Chunks that are damaged, or whose counts do not fit the block, never make the device
// read or hold anything wrong: either nothing is sent, or the block goes back unchanged.
TEST_F (BlockTasksTest, HostileChunksSendNothingWrong)
{
    // These builders are run inside the loop, after the amp has been seeded, so a chunk made from
    // the amp's values matches what the device holds in that case.
    const auto fullAmp = [this] { return values (amp); };
    const auto truncated = [&]
    {
        auto blob = blobOf (amp, fullAmp());
        blob.setSize (blob.getSize() / 2);
        return blob;
    };
    const auto countMismatch = [&]
    {
        // Each message is well formed by itself, but the header announces 20 values and a single
        // part brings 10, so only a check across the messages can find the mismatch.
        juce::MidiMessage header, part, end;
        BlockDataHeader h;
        h.blockId = amp;
        h.valueCount = 20;
        BlockDataValues v;
        v.count = 10;
        for (int i = 0; i < 10; ++i)
            v.values.add (static_cast<juce::uint16> (i));
        buildBlockDataHeader (header, h, 21);
        buildBlockDataValues (part, v, 21);
        buildBlockDataEnd (end, 21);
        juce::MemoryBlock blob;
        for (const auto* m : {&header, &part, &end})
            blob.append (m->getRawData(), static_cast<size_t> (m->getRawDataSize()));
        return blob;
    };

    const auto threeValues = [] { return blobOf (amp, Words (3, 1)); };

    struct Case
    {
        const char* name;
        int task, argument, sourceChannel;
        std::function<juce::MemoryBlock()> chunk;
        // False where the chunk cannot be parsed and nothing may be sent. True where it parses but
        // does not fit, and the block read from the device is written back as it was.
        bool sendsBlockBack; // the device's own values go back
    };
    // The last four parse but cannot fill a channel: three words do not reach channel 3, channel 9
    // lies beyond a full block, and an empty chunk has no channel at all. The 700 words are aimed
    // at channel 3, the last one, where copying too many would run past the block's end.
    const Case cases[] = {
        {"truncated, whole paste", 13, amp, 0, truncated, false},
        {"truncated, channel paste", 15, amp, 0, truncated, false},
        {"count disagrees with the values", 13, amp, 0, countMismatch, false},
        {"not SysEx at all", 15, amp, 0, [] { return juce::MemoryBlock ("garbage", 7); }, false},
        {"empty chunk", 13, amp, 0, [] { return juce::MemoryBlock(); }, false},
        {"channel 3 from too few values", 15, amp, 3, threeValues, true},
        {"source channel past the data", 15, amp, 9, [&] { return blobOf (amp, fullAmp()); }, true},
        {"more values per channel than the block has", 15, amp | (3 << 16), 0,
         [&] { return blobOf (amp, Words (700, 1234)); }, true},
        {"no values", 15, amp, 0, [&] { return blobOf (amp, {}); }, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        selectPreset (4);
        seed (amp, 31);
        const auto before = values (amp);
        LibraryBlock block;
        block.effectType = 10;
        block.addDataChunk (c.chunk(), true);
        block.setChannelOnly (true, c.sourceChannel);
        device->clearRequestLog();

        pasteFromClipboard (c.task, c.argument, block);

        EXPECT_EQ (values (amp), before);
        const auto sent = blockDataSent();
        // Has to be an ASSERT because sent[0] is read below. Unchanged values alone do not prove
        // that nothing was sent.
        ASSERT_EQ (sent.size(), c.sendsBlockBack ? 1u : 0u);
        if (c.sendsBlockBack)
        {
            EXPECT_EQ (sent[0].blockId, amp);
            // A full count shows that the device's own block went back and not a shortened or
            // empty one.
            EXPECT_EQ (sent[0].count, static_cast<int> (before.size()));
        }
    }
}

// A block whose state reports no channels keeps its values when every channel is pasted:
// it gets its own values back, never an empty block.
TEST_F (BlockTasksTest, PastingIntoEveryChannelOfABlockWithoutChannelsSendsItsValuesBack)
{
    seed (drive1, 41);
    // Only the reported channel count becomes 0; the block keeps its words. A task that sized its
    // data by that count would end up with nothing to send.
    edit ([] (SimDeviceState& s) { s.reportedChannelCounts[drive1] = 0; });
    const auto before = values (drive1);
    device->clearRequestLog();

    runPumped (16, channelArgument (drive1, 2));

    EXPECT_EQ (values (drive1), before);
    const auto sent = blockDataSent();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].blockId, drive1);
    EXPECT_EQ (sent[0].count, static_cast<int> (before.size()));
}

TEST_F (BlockTasksTest, AFailedReadSendsNothing)
{
    seed (amp, 51);
    const auto before = values (amp);
    LibraryBlock block;
    // This chunk has the right size and would be pasted if the read worked, so the failed read is
    // the one thing that can stop it.
    block.addDataChunk (blobOf (amp, Words (before.size(), 700)), true);
    // The -1 keeps the fault in force for the repeated reads too; a count of 1 would let the
    // second attempt through.
    device->injectFault (0x1F, {SimulatedZQ3::Fault::Kind::drop, 0, -1});
    device->clearRequestLog();

    // Each read times out once the device has taken it.
    size_t timedOut = 0;
    runPumped (
        15, amp, [&] (DeviceManagerThread& w) { w.setClipboardBlock (&block); }, {},
        [&]
        {
            // The clock moves once per logged request: the first makes the size 1 against 0, the
            // second 2 against 1. Moving it before a request has arrived could spend the step
            // before that request's time-out has begun.
            if (blockDataRequested().size() > timedOut)
            {
                ++timedOut;
                advance (3001);
            }
        });

    EXPECT_EQ (blockDataRequested().size(), 3u); // three attempts
    EXPECT_TRUE (blockDataSent().empty());
    // The cabinet sync switch must not be set either, as that would change the amp although
    // nothing was pasted.
    EXPECT_EQ (countSets (amp, 151), 0);
    EXPECT_EQ (values (amp), before);
}
