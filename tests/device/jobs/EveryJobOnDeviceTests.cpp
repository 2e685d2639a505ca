// Every job of the device manager through its real workers against the simulated device:
// each ends completed, shows nothing, and leaves the device as asked.

#include "JobsOnDeviceFixture.h"

using namespace devicetest;

namespace
{
constexpr int reverb = 66;
// Given to resetBlockChannel() in place of a channel number; the real channels are 0 to 3.
constexpr int everyChannel = 255;

/** A continuous parameter of the block; -1 when it has none. */
int continuousParameter (int blockId)
{
    // Takes the first match among ids 10 to 199. The result serves as an index later, so the tests
    // assert that it is not negative before they use it.
    for (int p = 10; p < 200; ++p)
        if (const auto* def = SimContent::findParameter (blockId, p); def != nullptr && def->isContinuous())
            return p;
    return -1;
}

// The parameter must exist, since the definition found is dereferenced without a test. Callers
// pass ids that continuousParameter() has returned.
float defaultOf (int blockId, int parameter) { return SimContent::findParameter (blockId, parameter)->defaultValue; }

/** A continuous value the parameter does not hold by default. */
float editedValueOf (int blockId, int parameter) { return defaultOf (blockId, parameter) < 0.5f ? 0.8f : 0.2f; }

/** A value of one channel of the edit buffer, read without selecting the channel. */
float valueIn (SimDeviceState& s, int blockId, int channel, int parameter)
{
    const auto& blocks = s.getEditBuffer().blocks;
    const auto it = blocks.find (blockId);
    // A block without an entry in the edit buffer counts as unedited and reads as its default.
    if (it == blocks.end())
        return defaultOf (blockId, parameter);
    return it->second.channels[(size_t)channel][(size_t)parameter];
}

void setValueIn (SimDeviceState& s, int blockId, int channel, int parameter, float value)
{
    // setValue() takes no channel and writes to the selected one, so the channel is selected first
    // and the former one put back. A set-up can therefore edit channel 1 while the device stays on
    // channel 0.
    const auto current = s.getChannel (blockId);
    s.setChannel (blockId, channel);
    s.setValue (blockId, parameter, value);
    s.setChannel (blockId, current);
}

// A scene's own values: its record (name and settings), the three groups of four preset
// controller values and its output level.
constexpr int outputBlock = 42;
constexpr int presetController = 206;
// The first of four consecutive ids, one for each channel: 113 for A up to 116 for D.
constexpr int ampColour0 = 113;
// Sixteen ids to a group and four to a scene within it. Group 1, scene 2, k 3 gives 64 + 16 + 8 +
// 3 = 91; the highest, group 2, scene 3, k 3, is 111, so the ids end before the amp colours.
int scenePatchParameter (int group, int scene, int k) { return 64 + 16 * group + 4 * scene + k; }

struct SceneContent
{
    SimWire::Bytes record;
    std::vector<float> values;
    // Compares the floats exactly, so a copied scene has to carry the very same values and not
    // just close ones.
    bool operator== (const SceneContent& other) const { return record == other.record && values == other.values; }
};

SceneContent sceneContent (SimDeviceState& s, int scene)
{
    SceneContent c{s.sceneRecord (scene), {}};
    // The order is fixed, twelve controller values and then the output level, because the vectors
    // are compared element by element.
    for (int group = 0; group < 3; ++group)
        for (int k = 0; k < 4; ++k)
            c.values.push_back (s.getValue (presetController, scenePatchParameter (group, scene, k)));
    c.values.push_back (s.getValue (outputBlock, 24 + scene));
    return c;
}

/** Gives a scene a name, record bytes and values of its own, told apart by `seed`. */
void fillScene (SimDeviceState& s, int scene, const juce::String& name, int seed)
{
    SimWire::Bytes record;
    SimWire::putText (record, name, 32, 0);
    // The name takes the first 32 bytes and the filler the rest, cut to seven bits. Byte 32
    // becomes 53 for seed 3, since 21 + 32 = 53, and 65 for seed 23, since 193 & 127 = 65, so the
    // records differ in more than their names.
    for (int i = 32; i < SimDeviceState::sceneRecordSize; ++i)
        record.push_back (static_cast<std::uint8_t> ((seed * 7 + i) & 0x7F));
    s.writeSceneRecord (scene, record);

    auto set = [&] (int block, int parameter, int n)
    {
        const auto* def = SimContent::findParameter (block, parameter);
        ASSERT_NE (def, nullptr);
        // At least 1, because the value is used as a divisor below and a parameter with equal
        // limits would give 0.
        const auto range = juce::jmax (1, static_cast<int> (def->maximum - def->minimum));
        // Continuous parameters get 0.1 to 0.9: n = 13 gives 13 % 9 + 1 = 5, so 0.5. Stepped ones
        // get the minimum plus 1 up to the minimum plus the range, so with a range of 1 or more
        // the value stays within the limits and is never the minimum.
        s.setValue (block, parameter,
                    def->isContinuous() ? static_cast<float> (n % 9 + 1) / 10.0f
                                        : def->minimum + static_cast<float> (n % range + 1));
    };
    for (int group = 0; group < 3; ++group)
        for (int k = 0; k < 4; ++k)
            set (presetController, scenePatchParameter (group, scene, k), seed + 4 * group + k);
    set (outputBlock, 24 + scene, seed);
}

struct JobCase
{
    const char* name;
    // The job the loop runs after start() has accepted it, and whose result it reads. A case that
    // needs another job first runs that one within its own start.
    DeviceJob job;
    std::function<void()> setUp; // runs on a freshly selected preset
    // Hands the request to the manager and returns whether it was taken; the work itself is done
    // when the loop runs the job.
    std::function<bool()> start;
    std::function<void()> check;
};
} // namespace

// The cases sit in a table and one loop at the end runs them. Their functions capture the locals
// below by reference, so they see the preset and slots the loop has just filled in, and check()
// sees what setUp() has remembered.
TEST_F (JobsOnDeviceTest, EveryJobLeavesTheDeviceAsAsked)
{
    manager.realWorkers = true;
    const int p = continuousParameter (reverb);
    const int ampP = continuousParameter (SimDeviceState::ampBlock);
    const int cabP = continuousParameter (SimDeviceState::cabinetBlock);
    ASSERT_GE (p, 0);
    ASSERT_GE (ampP, 0);
    ASSERT_GE (cabP, 0);
    const float x = editedValueOf (reverb, p);
    // Being constants, these can be used in the lambdas below that capture nothing.
    constexpr int amp = SimDeviceState::ampBlock, cab = SimDeviceState::cabinetBlock;

    // What a set-up remembers for its check.
    int preset = 0;
    // The block ids in the preset's four slots before the job; 0 marks an empty slot.
    std::array<int, 4> slots{};
    std::vector<SceneContent> scenes;
    float global60 = 0;

    auto onDevice = [this] (auto&& f) { return device->inspect (f); };
    auto edit = [this] (const SimulatedZQ3::Edit& e) { device->frontPanelEdit (e); };
    // Allows for rounding in values that a job has carried over. An edited value lies about 0.3 or
    // more from its default, so the tolerance cannot mistake one for the other.
    auto near = [] (float a, float b) { return std::abs (a - b) < 1e-3f; };
    auto run = [this] (DeviceJob which) { return runTransfer (which); };
    auto fillScenes = [&]
    {
        edit (
            [&] (SimDeviceState& s)
            {
                for (int sc = 0; sc < 4; ++sc)
                    fillScene (s, sc, "Scene " + juce::String::charToString ('W' + sc), 10 * sc + 3);
            });
        // Several cases use this set-up. Without the clearing, indexes 0 to 3 would still hold the
        // scenes of the earlier case.
        scenes.clear();
        for (int sc = 0; sc < 4; ++sc)
            scenes.push_back (onDevice ([&] (SimDeviceState& s) { return sceneContent (s, sc); }));
        // Copying or swapping equal scenes would prove nothing, so the two scenes the cases work
        // on must differ.
        ASSERT_NE (scenes[1], scenes[2]);
    };
    auto sceneNow = [&] (int sc) { return onDevice ([&] (SimDeviceState& s) { return sceneContent (s, sc); }); };
    // The amp's channel colours, one value per channel in the preset controller.
    std::array<float, 4> colours{};
    auto setAmpColours = [&] (SimDeviceState& s)
    {
        for (int c = 0; c < 4; ++c)
        {
            const auto* def = SimContent::findParameter (presetController, ampColour0 + c);
            // Four different colours: 0.2, 0.4, 0.6 and 0.8 when continuous, otherwise the minimum
            // plus 1 to 4, capped at the maximum. They are kept in colours so that a check can
            // tell which channel a colour came from.
            colours[(size_t)c] = def->isContinuous()
                                     ? 0.2f * static_cast<float> (c + 1)
                                     : juce::jmin (def->maximum, def->minimum + static_cast<float> (c + 1));
            s.setValue (presetController, ampColour0 + c, colours[(size_t)c]);
        }
    };
    auto ampColour = [&] (int c)
    { return onDevice ([&] (SimDeviceState& s) { return s.getValue (presetController, ampColour0 + c); }); };
    auto sceneOnDevice = [&] { return onDevice ([] (SimDeviceState& s) { return s.getScene(); }); };
    auto ampIn = [&] (int channel)
    { return onDevice ([&] (SimDeviceState& s) { return valueIn (s, amp, channel, ampP); }); };
    auto cabIn = [&] (int channel)
    { return onDevice ([&] (SimDeviceState& s) { return valueIn (s, cab, channel, cabP); }); };
    // One channel of the amp and of its cabinet edited, and every channel its own colour.
    auto editAmpChannel = [&] (int channel)
    {
        edit (
            [&] (SimDeviceState& s)
            {
                // Amp and cabinet are both edited, so a check can see whether the cabinet went
                // along with the amp or was left alone.
                setValueIn (s, amp, channel, ampP, editedValueOf (amp, ampP));
                setValueIn (s, cab, channel, cabP, editedValueOf (cab, cabP));
                setAmpColours (s);
            });
    };
    // The amp in the first slot, on another channel than A, in scene 2.
    auto ampOnChannel = [&] (int channel)
    {
        // The channel is captured by value, because this function has returned long before the
        // loop calls the set-up.
        return [&, channel]
        {
            // The cases using this set-up rely on the amp being in slot 0, the slot one of them
            // moves.
            ASSERT_EQ (slots[0], amp);
            edit (
                [&] (SimDeviceState& s)
                {
                    // The scene comes first, since a block's channel is held per scene and the
                    // amp's is meant to be set in scene index 1.
                    s.selectScene (1);
                    s.setChannel (amp, channel);
                });
        };
    };
    auto reverbIn = [&] (int channel)
    { return onDevice ([&] (SimDeviceState& s) { return valueIn (s, reverb, channel, p); }); };

    // Scenes, slots and channels count from 0. The second argument of copyScene() is a mask of
    // target scenes: 1 << 3 names scene 3 alone, 0b1100 names scenes 2 and 3.
    const JobCase cases[] = {
        {"copy scene 1 to scene 3", DeviceJob::copyScene, fillScenes, [&] { return manager.copyScene (1, 1 << 3); },
         [&]
         {
             EXPECT_EQ (sceneNow (3), scenes[1]);
             // The source and the scenes outside the mask must come through unchanged.
             for (int sc : {0, 1, 2})
                 EXPECT_EQ (sceneNow (sc), scenes[(size_t)sc]) << sc;
         }},
        {"copy scene 1 to the end", DeviceJob::copyScene, fillScenes, [&] { return manager.copyScene (1, 0b1100); },
         [&]
         {
             EXPECT_EQ (sceneNow (2), scenes[1]);
             EXPECT_EQ (sceneNow (3), scenes[1]);
             EXPECT_EQ (sceneNow (0), scenes[0]);
         }},
        {"swap scenes 1 and 2", DeviceJob::swapScenes, fillScenes, [&] { return manager.swapScenes (1, 2); },
         [&]
         {
             // Both sides are compared with the contents remembered before the job, so a swap that
             // overwrote one scene before saving it would fail.
             EXPECT_EQ (sceneNow (1), scenes[2]);
             EXPECT_EQ (sceneNow (2), scenes[1]);
             EXPECT_EQ (sceneNow (0), scenes[0]);
             EXPECT_EQ (sceneNow (3), scenes[3]);
         }},
        {"move the block of slot 0 to slot 2", DeviceJob::blockMove, [] {},
         [&] {
             return manager.moveBlock ({BlockMoveMode::stepThrough, 0, 2});
         },
         [&]
         {
             // Stepping the block along shifts the ones it passes: slots A B C D become B C A D,
             // with slot 3 untouched.
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; }),
                        (std::array<int, 4>{slots[1], slots[2], slots[0], slots[3]}));
         }},
        {"copy the block of slot 2 to slot 3", DeviceJob::blockMove, [] {},
         [&] {
             return manager.moveBlock ({BlockMoveMode::placeOnce, 2, 3});
         },
         [&]
         {
             // A block sits in one slot only: the device trades it with the target's block.
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; }),
                        (std::array<int, 4>{slots[0], slots[1], slots[3], slots[2]}));
         }},
        {"set the amp's channel in all scenes", DeviceJob::setChannelAllScenes,
         [&] { edit ([] (SimDeviceState& s) { s.selectScene (1); }); },
         [&] { return manager.setBlockChannel (amp, 2, true); },
         [&]
         {
             for (int sc = 0; sc < 4; ++sc)
             {
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getChannelInScene (amp, sc); }), 2) << sc;
                 // The cabinet has to follow the channel of its amp, though only the amp was named
                 // in the request.
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getChannelInScene (cab, sc); }), 2) << sc;
             }
             // Whatever scenes the job visits, the device must end on the one selected in the
             // set-up.
             EXPECT_EQ (sceneOnDevice(), 1);
         }},
        {"bypass a block in all scenes", DeviceJob::bypassAllScenes,
         [&] { edit ([] (SimDeviceState& s) { s.selectScene (2); }); },
         [&] { return manager.setBlockBypass (reverb, 1, true); },
         [&]
         {
             for (int sc = 0; sc < 4; ++sc)
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (reverb, sc); }), 1.0f) << sc;
             EXPECT_EQ (sceneOnDevice(), 2);
         }},
        {"bypass every block of the scene", DeviceJob::bypassAllBlocks,
         [&] { edit ([] (SimDeviceState& s) { s.selectScene (1); }); },
         [&] { return manager.setBlockBypass (-1, 1, false); },
         [&]
         {
             for (int id : slots)
             {
                 // Empty slots and blocks without a bypass per scene have nothing to check.
                 if (id == 0 || !SimDeviceState::isSceneBypass (id, 3))
                     continue;
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (id, 1); }), 1.0f) << id;
                 // Scene 0 shows that the job kept to the scene it was asked for.
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (id, 0); }), 0.0f) << id;
             }
         }},
        {"reset the current channel", DeviceJob::resetChannel,
         [&]
         {
             edit (
                 [&] (SimDeviceState& s)
                 {
                     setValueIn (s, reverb, 1, p, x);
                     // Channel 2 is edited as well but not reset, so its value shows whether the
                     // job reached beyond channel 1.
                     setValueIn (s, reverb, 2, p, x);
                     s.setChannel (reverb, 1);
                 });
         },
         [&] { return manager.resetBlockChannel (reverb, 1, AmpPart::withCabinet); },
         [&]
         {
             EXPECT_EQ (reverbIn (1), defaultOf (reverb, p));
             EXPECT_EQ (reverbIn (2), x);
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getChannel (reverb); }), 1);
         }},
        {"reset every channel", DeviceJob::resetChannel,
         [&]
         {
             edit (
                 [&] (SimDeviceState& s)
                 {
                     for (int c = 0; c < 4; ++c)
                         setValueIn (s, reverb, c, p, x);
                     s.setChannel (reverb, 1);
                 });
         },
         [&] { return manager.resetBlockChannel (reverb, everyChannel, AmpPart::withCabinet); },
         [&]
         {
             for (int c = 0; c < 4; ++c)
                 EXPECT_EQ (reverbIn (c), defaultOf (reverb, p)) << c;
             // The reset covers four channels, yet the selection must be back on the one the
             // set-up chose.
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getChannel (reverb); }), 1);
         }},
        {"reset the amp keeping its cabinet", DeviceJob::resetChannel,
         [&]
         {
             editAmpChannel (1);
             edit ([] (SimDeviceState& s) { s.setChannel (amp, 1); });
         },
         [&] { return manager.resetBlockChannel (amp, 1, AmpPart::ampOnly); },
         [&]
         {
             EXPECT_EQ (ampIn (1), defaultOf (amp, ampP));
             EXPECT_TRUE (near (cabIn (1), editedValueOf (cab, cabP)));
         }},
        {"revert the preset", DeviceJob::revertPreset,
         [&]
         {
             edit (
                 [&] (SimDeviceState& s)
                 {
                     // Parameter 60 of block 1 is expected to outlive the revert, unlike the
                     // reverb's value, so both are changed here and checked for opposite results.
                     const auto* def = SimContent::findParameter (1, 60);
                     s.setValue (1, 60, def->isContinuous() ? 1.0f : def->maximum);
                     s.setValue (reverb, p, x);
                 });
             // Read back from the device, so the check compares with what it really holds. The
             // assertion after it rules out a zero, which a cleared value could match by accident.
             global60 = onDevice ([] (SimDeviceState& s) { return s.getValue (1, 60); });
             ASSERT_NE (global60, 0.0f);
             // The loop passed false for this preset before the set-up ran; the edits came later,
             // so the state is given again as true.
             manager.setPresetState (preset, true);
         },
         [&] { return manager.revertPreset(); },
         [&]
         {
             EXPECT_EQ (reverbIn (0), defaultOf (reverb, p));
             EXPECT_FALSE (onDevice ([] (SimDeviceState& s) { return s.isEdited(); }));
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getValue (1, 60); }), global60);
         }},
        {"clear the preset", DeviceJob::clearPreset, [] {}, [&] { return manager.clearPreset(); },
         [&]
         {
             EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getPresetName (preset); }), "<EMPTY>");
             for (int sc = 0; sc < 4; ++sc)
                 EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[(size_t)sc]; }),
                            juce::String())
                     << sc;
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; }),
                        (std::array<int, 4>{}));
         }},
        {"copy the amp's channel B with its cabinet and paste it into channel D", DeviceJob::channelPaste,
         [&] { editAmpChannel (1); },
         [&]
         {
             // Pasting needs a filled clipboard, so the copy job runs to its end here, and the
             // loop then runs only the paste. A copy that fails returns false and stops the test
             // at the start of the case.
             if (!manager.copyChannel (amp, 1, AmpPart::withCabinet) || !run (DeviceJob::channelCopy))
                 return false;
             EXPECT_EQ (manager.getJob (DeviceJob::channelCopy).getResult(), OrbStateMachine::resultCompleted);
             EXPECT_TRUE (manager.channelClipboardHasCab());
             return manager.pasteChannel (amp, 3);
         },
         [&]
         {
             EXPECT_TRUE (near (ampIn (3), editedValueOf (amp, ampP)));
             EXPECT_TRUE (near (cabIn (3), editedValueOf (cab, cabP)));
             // Channel C lies beside the target and must keep its default and its own colour.
             EXPECT_EQ (ampIn (2), defaultOf (amp, ampP));
             EXPECT_EQ (ampColour (3), colours[1]);
             EXPECT_EQ (ampColour (2), colours[2]);
         }},
        {"copy a channel to all", DeviceJob::channelCopyToAll,
         [&] { edit ([&] (SimDeviceState& s) { setValueIn (s, reverb, 1, p, x); }); },
         [&] { return manager.copyChannelToAll (reverb, 1, AmpPart::withCabinet); },
         [&]
         {
             for (int c = 0; c < 4; ++c)
                 EXPECT_TRUE (near (reverbIn (c), x)) << c;
         }},
        {"copy a channel to another", DeviceJob::copyChannelTo,
         [&] { edit ([&] (SimDeviceState& s) { setValueIn (s, reverb, 1, p, x); }); },
         [&] { return manager.copyChannelTo (reverb, 1, 2, AmpPart::withCabinet); },
         [&]
         {
             EXPECT_TRUE (near (reverbIn (2), x));
             EXPECT_TRUE (near (reverbIn (1), x));
             EXPECT_EQ (reverbIn (3), defaultOf (reverb, p));
         }},
        {"swap two channels of the amp", DeviceJob::swapChannels, [&] { editAmpChannel (0); },
         [&] { return manager.swapChannels (amp, 0, 2, AmpPart::withCabinet); },
         [&]
         {
             EXPECT_TRUE (near (ampIn (2), editedValueOf (amp, ampP)));
             EXPECT_TRUE (near (cabIn (2), editedValueOf (cab, cabP)));
             EXPECT_TRUE (near (ampIn (0), defaultOf (amp, ampP)));
             EXPECT_TRUE (near (cabIn (0), defaultOf (cab, cabP)));
             // The colours live in the preset controller and not in the amp, so their swap is
             // checked apart from the channel's values.
             EXPECT_EQ (ampColour (0), colours[2]);
             EXPECT_EQ (ampColour (2), colours[0]);
         }},
        {"read one block for the library", DeviceJob::libraryQueryOne,
         [&] { edit ([&] (SimDeviceState& s) { setValueIn (s, reverb, 0, p, x); }); },
         [&] { return manager.saveBlockToLibrary (reverb); },
         [&]
         {
             juce::OwnedArray<LibraryBlock> blocks;
             manager.copyLibraryBlocks (blocks);
             // Guards the access to blocks[0], as the size checks below guard the first chunk and
             // the value at index p.
             ASSERT_EQ (blocks.size(), 1);
             EXPECT_EQ (blocks[0]->sourceEffectId, reverb);
             ASSERT_GE (blocks[0]->getNumDataChunks(), 1);
             BlockData data;
             ASSERT_TRUE (parseBlockDataBlob (*blocks[0]->dataChunks[0], data));
             EXPECT_EQ (data.blockId, reverb);
             ASSERT_GT (data.values.size(), p);
             // The stored block holds values in ten-thousandths: 0.8 is kept as 8000 and 0.2 as
             // 2000.
             EXPECT_EQ (data.values[p], juce::roundToInt (x * 10000.0f));
         }},
        {"read every block of the preset for the library", DeviceJob::libraryQueryAll, [] {},
         [&] { return manager.saveBlockToLibrary (0); },
         [&]
         {
             juce::OwnedArray<LibraryBlock> blocks;
             manager.copyLibraryBlocks (blocks);
             juce::Array<int> read, expected;
             for (const auto* b : blocks)
                 read.add (b->sourceEffectId);
             for (int id : slots)
                 if (id != 0)
                     expected.add (id);
             // The controller block sits in no slot, yet it is read too and comes last. The arrays
             // are compared in order, so the blocks must arrive in slot order.
             expected.add (ID_CONTROL);
             EXPECT_EQ (read, expected);
             for (const auto* b : blocks)
                 EXPECT_GE (b->getNumDataChunks(), 1) << b->sourceEffectId;
         }},
        // The device keeps a block's channel in the upper half of its slot's word.
        {"move the amp on channel B from slot 0 to slot 2", DeviceJob::blockMove, ampOnChannel (1),
         [&] {
             return manager.moveBlock ({BlockMoveMode::stepThrough, 0, 2});
         },
         [&]
         {
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; }),
                        (std::array<int, 4>{slots[1], slots[2], slots[0], slots[3]}));
             // The move has to carry the channel along and not drop the block back to A.
             EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getChannel (amp); }), 1);
         }},
        {"bypass every block of the scene with the amp on channel C", DeviceJob::bypassAllBlocks, ampOnChannel (2),
         [&] { return manager.setBlockBypass (-1, 1, false); },
         [&]
         {
             EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (amp, 1); }), 1.0f);
             EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.getBypassInScene (cab, 1); }), 1.0f);
         }},
        {"read every block of the preset with the amp on channel D for the library", DeviceJob::libraryQueryAll,
         ampOnChannel (3), [&] { return manager.saveBlockToLibrary (0); },
         [&]
         {
             juce::OwnedArray<LibraryBlock> blocks;
             manager.copyLibraryBlocks (blocks);
             ASSERT_FALSE (blocks.isEmpty());
             // With channel D in the slot's word, the id must still come out as the plain amp id,
             // both here and inside the block's data.
             EXPECT_EQ (blocks[0]->sourceEffectId, amp);
             ASSERT_GE (blocks[0]->getNumDataChunks(), 1);
             BlockData data;
             ASSERT_TRUE (parseBlockDataBlob (*blocks[0]->dataChunks[0], data));
             EXPECT_EQ (data.blockId, amp);
         }},
    };

    // Each case gets a preset of its own, from 20 upwards, so the edits of one do not show in the
    // next.
    int next = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        preset = next++;
        edit ([&] (SimDeviceState& s) { s.selectPreset (preset); });
        // The slots are read after the preset is selected and before setUp(), which may test them
        // and whose checks compare against this first layout.
        slots = onDevice ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
        manager.setPresetState (preset, false);
        c.setUp();
        // Drops what was shown up to now, so that the check for an empty list concerns this job
        // alone.
        ui.clear();

        ASSERT_TRUE (c.start());
        ASSERT_TRUE (run (c.job));
        EXPECT_EQ (manager.getJob (c.job).getResult(), OrbStateMachine::resultCompleted);
        EXPECT_TRUE (ui.getCalls().empty()) << (ui.getCalls().empty() ? juce::String() : ui.getCalls()[0].text);
        c.check();
    }
}

// The batch steps through the listed presets, stores each with the parameter set, and
// leaves the device on the preset and scene it started on.
TEST_F (JobsOnDeviceTest, BatchSetChangesEveryListedPresetAndReturnsToTheStart)
{
    manager.realWorkers = true;
    const int p = continuousParameter (reverb);
    ASSERT_GE (p, 0);
    const float x = editedValueOf (reverb, p);
    // Preset 3 is not among the presets to change, and scene 2 is not the first, so a missing
    // return to either would show.
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.selectPreset (3);
            s.selectScene (2);
        });
    manager.setPresetState (3, false);

    ZQ3DeviceManager::BatchDescription description{};
    juce::uint32 bits = 0;
    // Copies the bit pattern of the float, since a conversion to an integer would turn 0.8 into 0.
    std::memcpy (&bits, &x, 4);
    const juce::uint32 fields[] = {static_cast<juce::uint32> (reverb), static_cast<juce::uint32> (p), 1};
    // Low bytes go first: block in bytes 0 and 1, parameter in 2 and 3, the third field in 4 to 7
    // and the value's bits in 8 to 11. Block 66 gives 0x42 and 0; a value of 0.8 has the bits
    // 0x3F4CCCCD and gives CD CC 4C 3F.
    description[0] = static_cast<juce::uint8> (fields[0]);
    description[1] = static_cast<juce::uint8> (fields[0] >> 8);
    description[2] = static_cast<juce::uint8> (fields[1]);
    description[3] = static_cast<juce::uint8> (fields[1] >> 8);
    for (int i = 0; i < 4; ++i)
    {
        description[(size_t)(4 + i)] = static_cast<juce::uint8> (fields[2] >> (8 * i));
        description[(size_t)(8 + i)] = static_cast<juce::uint8> (bits >> (8 * i));
    }

    ASSERT_TRUE (manager.batchSetParameter ({6, 7}, -1, description));
    ASSERT_TRUE (runTransfer (DeviceJob::batchSetParameter));
    EXPECT_EQ (manager.getJob (DeviceJob::batchSetParameter).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (currentPreset(), 3);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getScene(); }), 2);

    for (int stored : {6, 7})
    {
        // Selecting the preset again brings up its stored content, so the value is found only if
        // the batch has saved it, and it is expected in all four channels.
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.selectPreset (stored); });
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR (device->inspect ([&] (SimDeviceState& s) { return valueIn (s, reverb, c, p); }), x, 1e-3f)
                << stored << ", channel " << c;
    }
}
