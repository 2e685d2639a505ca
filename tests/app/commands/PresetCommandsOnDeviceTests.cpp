// Preset, scene and amp-only and cab-only channel commands through the command target,
// the device manager's own workers and the real link, against the simulated device: each
// test checks what the device holds afterwards.

#include "app/commands/ZQ3CommandTarget.h"
#include "device/jobs/JobsOnDeviceFixture.h"

using namespace devicetest;

namespace
{
constexpr int amp = SimDeviceState::ampBlock;
constexpr int cab = SimDeviceState::cabinetBlock;

// Searches parameters 10 to 199 for one that takes a continuous value, so that the tests can write
// 0.2 or 0.8 to it. Returns -1 when the block has none, which callers have to check before using
// the result.
int firstContinuousParameter (int blockId)
{
    for (int p = 10; p < 200; ++p)
        if (const auto* def = SimContent::findParameter (blockId, p); def != nullptr && def->isContinuous())
            return p;
    return -1;
}

// The parameter must exist in the block: the result of findParameter is used without a null check.
// The tests pass numbers found by firstContinuousParameter.
float defaultValueOf (int blockId, int parameter)
{
    return SimContent::findParameter (blockId, parameter)->defaultValue;
}
// Picks a value on the far side of the middle: a default of 0.3 gives 0.8, a default of 0.5 gives
// 0.2. The two are about 0.3 or more apart, far beyond the tolerances used below, so a value that
// moved cannot pass for the default.
float otherValueOf (int blockId, int parameter) { return defaultValueOf (blockId, parameter) < 0.5f ? 0.8f : 0.2f; }

/** A value of one channel of the edit buffer, read without selecting the channel. */
float channelValue (SimDeviceState& s, int blockId, int channel, int parameter)
{
    const auto& blocks = s.getEditBuffer().blocks;
    const auto it = blocks.find (blockId);
    // A block that is not in the edit buffer has no stored channels, so its default is what a
    // reader would expect to see.
    if (it == blocks.end())
        return defaultValueOf (blockId, parameter);
    return it->second.channels[(size_t)channel][(size_t)parameter];
}

// setValue writes to the block's selected channel, so the wanted channel is selected for the write
// and the former one is put back. Without that last step the preparation itself would change which
// channel the device is on.
void setChannelValue (SimDeviceState& s, int blockId, int channel, int parameter, float value)
{
    const auto current = s.getChannel (blockId);
    s.setChannel (blockId, channel);
    s.setValue (blockId, parameter, value);
    s.setChannel (blockId, current);
}

/** The fields of a channel job's argument: block, two channels, flag. */
struct ChannelArgument
{
    int blockId, first, second, flag;
    bool operator== (const ChannelArgument& o) const
    {
        return blockId == o.blockId && first == o.first && second == o.second && flag == o.flag;
    }
};

// Bits 0 to 15 hold the block, 16 to 19 the first channel, 20 to 23 the second and 24 to 31 the
// flag. For example 0x01200042 unpacks to block 66, channels 0 and 2, flag 1. The reset job packs
// its channel differently and must not be read with this.
ChannelArgument unpackChannels (juce::int32 argument)
{
    const auto a = static_cast<juce::uint32> (argument);
    return {static_cast<int> (a & 0xFFFF), static_cast<int> ((a >> 16) & 0xF), static_cast<int> ((a >> 20) & 0xF),
            static_cast<int> ((a >> 24) & 0xFF)};
}

class PresetCommandsOnDeviceTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
    }

    // Keeps both sides in step: the simulated device selects the preset, and the manager is told
    // what a poll would have reported. The edited flag and the slots go to the manager alone, so a
    // test that needs a real edit on the device has to make one itself.
    void selectOnDevice (int preset, bool edited, std::initializer_list<juce::int32> slots = {})
    {
        device->frontPanelEdit ([&] (SimDeviceState& s) { s.selectPreset (preset); });
        manager.setPresetState (preset, edited, slots);
    }

    /** Hands the target the identity that the last version query left, as the main
        window's timer delivers the query's end. */
    void deliverVersionEnd()
    {
        // Until this has run, the target does not have the identity that the stepping commands
        // take their preset count from. A failed ASSERT ends this helper only, not the test.
        manager.postNotification (notifyQueryVersionEnded);
        ASSERT_TRUE (manager.takePendingNotification());
        manager.sendSynchronousChangeMessage();
    }

    // The plain auto return type hands back a copy, so no reference into the device's state leaves
    // inspect.
    template <typename F>
    auto onDevice (F&& f)
    {
        return device->inspect (std::forward<F> (f));
    }

    // The pointers are taken while the fixture is being constructed, before SetUp runs. A link
    // created or replaced later would not reach the target.
    ZQ3CommandTarget target{{&manager, &config, link.get(), nullptr, nullptr}};
};
} // namespace

TEST_F (PresetCommandsOnDeviceTest, RevertRestoresTheStoredPreset)
{
    const int p = firstContinuousParameter (66);
    ASSERT_GE (p, 0);
    selectOnDevice (14, false);
    // Read before the edit, since this is the value the revert has to bring back.
    const float stored = onDevice ([&] (SimDeviceState& s) { return s.getValue (66, p); });
    device->frontPanelEdit ([&] (SimDeviceState& s) { s.setValue (66, p, otherValueOf (66, p)); });
    // The edit was made on the device, so the manager has to be told about it separately.
    manager.setPresetState (14, true);

    target.invokeCommand (1105);
    ASSERT_TRUE (runTransfer (DeviceJob::revertPreset));
    EXPECT_EQ (manager.getJob (DeviceJob::revertPreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return s.getValue (66, p); }), stored, 1e-4f);
    EXPECT_FALSE (onDevice ([] (SimDeviceState& s) { return s.isEdited(); }));
    // Reverting asks no question, even though an edit is lost.
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (PresetCommandsOnDeviceTest, SaveStoresToTheCurrentNumber)
{
    selectOnDevice (9, true);
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (58, 3, 1.0f); });
    // Taken before the save: afterwards preset 9 must hold exactly this image. Preset 10 is kept
    // as well, to show that the save does not spill into the next number.
    const auto edited = onDevice ([] (SimDeviceState& s) { return s.presetImage (SimDeviceState::editBuffer); });
    const auto neighbour = onDevice ([] (SimDeviceState& s) { return s.presetImage (10); });

    target.invokeCommand (1118);
    ASSERT_TRUE (runToEnd (DeviceJob::savePreset));
    EXPECT_EQ (manager.getJob (DeviceJob::savePreset).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.presetImage (9); }), edited);
    EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.presetImage (10); }), neighbour);
    EXPECT_FALSE (onDevice ([] (SimDeviceState& s) { return s.isEdited(); }));
}

TEST_F (PresetCommandsOnDeviceTest, NextAndPreviousWrapAroundTheDevicesPresetCount)
{
    deliverVersionEnd();
    ASSERT_TRUE (target.getDeviceIdentity().hasSystemInfo);
    const int n = SimContent::numPresets;

    struct Step
    {
        int from, command, expected;
    };
    // Command 1123 steps forward and 1124 back. With n presets, numbered from 0, n - 1 goes on to
    // 0 and 0 goes back to n - 1; from 5 they lead to 6 and 4, which shows that wrapping is left
    // to the ends.
    const Step steps[] = {{n - 1, 1123, 0}, {0, 1124, n - 1}, {5, 1123, 6}, {5, 1124, 4}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.command) + " from " + juce::String (step.from));
        // Sets the start anew, so no step depends on where the one before it ended.
        selectOnDevice (step.from, false);
        target.invokeCommand (step.command);
        ASSERT_TRUE (runToEnd (DeviceJob::changePreset));
        EXPECT_EQ (currentPreset(), step.expected);
    }
}

// A firmware may report no presets in its system information: stepping must not ask for
// preset -1.
TEST_F (PresetCommandsOnDeviceTest, ASystemInformationWithoutPresetsStepsNowhere)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.reportedPresetCount = 0; });
    // The count is changed on the device, so a query has to fetch it and its end has to be
    // delivered before the target can know of it.
    ASSERT_TRUE (manager.queryDeviceVersion());
    ASSERT_TRUE (runToEnd (DeviceJob::queryDeviceVersion));
    deliverVersionEnd();
    // System information that reports 0 presets is a different case from having none, so both
    // facts are checked before the commands run.
    ASSERT_TRUE (target.getDeviceIdentity().hasSystemInfo);
    ASSERT_EQ (target.getDeviceIdentity().systemInfo.presetCount, 0);

    selectOnDevice (0, false);
    // Cleared after the selection, so that anything in the log at the end comes from the two
    // commands.
    device->clearRequestLog();
    target.invokeCommand (1124);
    target.invokeCommand (1123);
    EXPECT_FALSE (manager.getJob (DeviceJob::changePreset).isRunning());
    EXPECT_EQ (currentPreset(), 0);
    EXPECT_TRUE (device->getRequestLog().empty());
}

//==============================================================================
TEST_F (PresetCommandsOnDeviceTest, ScenesAreSelectedSwappedAndCopied)
{
    selectOnDevice (22, false);
    auto record = [&] (int scene) { return onDevice ([&] (SimDeviceState& s) { return s.sceneRecord (scene); }); };
    // Gives the four scenes distinct records and returns them as the device then holds them. It
    // runs again before each swap or copy, so the expected records do not depend on the previous
    // operation.
    auto fillScenes = [&]
    {
        device->frontPanelEdit (
            [] (SimDeviceState& s)
            {
                for (int sc = 0; sc < 4; ++sc)
                {
                    SimWire::Bytes r;
                    SimWire::putText (r, "Scene " + juce::String::charToString ('P' + sc), 32, 0);
                    // The 32 name bytes are followed by a pattern that differs per scene: at i =
                    // 32 the scenes hold 32, 43, 54 and 65. The mask keeps the values within 7
                    // bits.
                    for (int i = 32; i < SimDeviceState::sceneRecordSize; ++i)
                        r.push_back (static_cast<std::uint8_t> ((sc * 11 + i) & 0x7F));
                    s.writeSceneRecord (sc, r);
                }
            });
        std::vector<SimWire::Bytes> records;
        for (int sc = 0; sc < 4; ++sc)
            records.push_back (record (sc));
        return records;
    };

    // Select: scene 3 (command 1111).
    target.invokeCommand (1111);
    ASSERT_TRUE (runToEnd (DeviceJob::changeScene));
    // The commands count scenes from 1, the device and the records from 0: scene 3 is index 2.
    EXPECT_EQ (onDevice ([] (SimDeviceState& s) { return s.getScene(); }), 2);

    // Swap the current scene (2) with scene 4.
    auto before = fillScenes();
    // The target takes the current scene from the manager's polled value, so the test sets it by
    // hand before each command.
    manager.setPolledScene (2);
    target.invokeCommand (1606);
    ASSERT_TRUE (runTransfer (DeviceJob::swapScenes));
    EXPECT_EQ (manager.getJob (DeviceJob::swapScenes).getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (record (2), before[3]);
    EXPECT_EQ (record (3), before[2]);
    // A scene outside the swap must keep its record.
    EXPECT_EQ (record (0), before[0]);

    // Copy the current scene (1) to scene 3 only.
    before = fillScenes();
    manager.setPolledScene (1);
    target.invokeCommand (2482);
    ASSERT_TRUE (runTransfer (DeviceJob::copyScene));
    EXPECT_EQ (record (2), before[1]);
    // The neighbours are checked because a copy names its destinations in a mask, where one wrong
    // bit would overwrite another scene.
    EXPECT_EQ (record (0), before[0]);
    EXPECT_EQ (record (3), before[3]);

    // Copy the current scene (3) to all.
    before = fillScenes();
    manager.setPolledScene (3);
    target.invokeCommand (2488);
    ASSERT_TRUE (runTransfer (DeviceJob::copyScene));
    for (int sc = 0; sc < 4; ++sc)
        EXPECT_EQ (record (sc), before[3]) << sc;
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (PresetCommandsOnDeviceTest, CopyToEndTakesTheScenesAfterTheCurrentOne)
{
    selectOnDevice (23, false);
    std::vector<SimWire::Bytes> before;
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            for (int sc = 0; sc < 4; ++sc)
            {
                SimWire::Bytes r;
                SimWire::putText (r, "End " + juce::String (sc), 32, 0);
                for (int i = 32; i < SimDeviceState::sceneRecordSize; ++i)
                    r.push_back (static_cast<std::uint8_t> ((sc * 5 + i) & 0x7F));
                s.writeSceneRecord (sc, r);
            }
        });
    for (int sc = 0; sc < 4; ++sc)
        before.push_back (onDevice ([&] (SimDeviceState& s) { return s.sceneRecord (sc); }));

    // Scene 4 (index 3): only the bit past the last scene, so nothing changes.
    manager.setPolledScene (3);
    target.invokeCommand (2489);
    auto& job = manager.getJob (DeviceJob::copyScene);
    ASSERT_TRUE (job.isRunning());
    // The low 16 bits hold the source scene and the upper ones a mask of destinations, one bit per
    // scene. Copying to the end sets the bits from source + 1 up to 4. From scene index 3 that
    // leaves 0x10, bit 4 alone, which matches none of the scenes 0 to 3. The job still runs to its
    // end.
    EXPECT_EQ (job.argument, (0x10 << 16) | 3);
    ASSERT_TRUE (runTransfer (DeviceJob::copyScene));
    for (int sc = 0; sc < 4; ++sc)
        EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.sceneRecord (sc); }), before[(size_t)sc]) << sc;

    // Scene 1: every later scene.
    manager.setPolledScene (0);
    target.invokeCommand (2489);
    ASSERT_TRUE (job.isRunning());
    // From scene index 0 the mask is 0x1E, bits 1 to 4: scenes 1, 2 and 3 are written, and bit 4
    // again has no scene.
    EXPECT_EQ (job.argument, (0x1E << 16) | 0);
    ASSERT_TRUE (runTransfer (DeviceJob::copyScene));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    for (int sc = 0; sc < 4; ++sc)
        EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return s.sceneRecord (sc); }), before[0]) << sc;

    // A scene number the four scenes do not have: nothing.
    manager.setPolledScene (6);
    target.invokeCommand (2489);
    // The earlier job has ended by now, so a running job here could only come from this command.
    // An index of 6 has to be refused before a mask is built from it.
    EXPECT_FALSE (job.isRunning());
}

//==============================================================================
TEST_F (PresetCommandsOnDeviceTest, CabOnlyCopyAndSwapMoveTheCabinetsChannels)
{
    const int cabP = firstContinuousParameter (cab);
    const int ampP = firstContinuousParameter (amp);
    ASSERT_GE (cabP, 0);
    ASSERT_GE (ampP, 0);
    selectOnDevice (24, false);
    const float x = otherValueOf (cab, cabP);
    // Marks the cabinet's channel A with a value that differs from the default, so its way through
    // the copy and the swap can be followed.
    device->frontPanelEdit ([&] (SimDeviceState& s) { setChannelValue (s, cab, 0, cabP, x); });

    // "Cab Only" A to B.
    target.invokeCommand (2651);
    auto& copy = manager.getJob (DeviceJob::copyChannelTo);
    ASSERT_TRUE (copy.isRunning());
    EXPECT_TRUE (unpackChannels (copy.argument) == (ChannelArgument{cab, 0, 1, 0}));
    ASSERT_TRUE (runTransfer (DeviceJob::copyChannelTo));
    EXPECT_EQ (copy.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 1, cabP); }), x, 1e-3f);
    // Channel C still has its default, so the copy reached B alone.
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 2, cabP); }),
                 defaultValueOf (cab, cabP), 1e-3f);

    // "Cab Only" B with D: B held x, D the default.
    target.invokeCommand (2667 + 5 * 1 + 2);
    auto& swap = manager.getJob (DeviceJob::swapChannels);
    ASSERT_TRUE (swap.isRunning());
    EXPECT_TRUE (unpackChannels (swap.argument) == (ChannelArgument{cab, 1, 3, 0}));
    ASSERT_TRUE (runTransfer (DeviceJob::swapChannels));
    // The swap moves both ways: D now has x, and B has the default that D held.
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 3, cabP); }), x, 1e-3f);
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 1, cabP); }),
                 defaultValueOf (cab, cabP), 1e-3f);

    // "Amp Only" A with C swaps the amp and leaves its cabinet.
    const float y = otherValueOf (amp, ampP);
    device->frontPanelEdit ([&] (SimDeviceState& s) { setChannelValue (s, amp, 0, ampP, y); });
    target.invokeCommand (2631 + 1);
    ASSERT_TRUE (swap.isRunning());
    // Command 2632 swaps the amp's channels 0 and 2 with the flag set to 1, where the cabinet
    // commands above send 0.
    EXPECT_TRUE (unpackChannels (swap.argument) == (ChannelArgument{amp, 0, 2, 1}));
    ASSERT_TRUE (runTransfer (DeviceJob::swapChannels));
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, amp, 2, ampP); }), y, 1e-3f);
    // The cabinet still has x on A from the start of the test and the default on C. Had it been
    // swapped along with the amp, the two would have changed places.
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 0, cabP); }), x, 1e-3f);
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 2, cabP); }),
                 defaultValueOf (cab, cabP), 1e-3f);
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (PresetCommandsOnDeviceTest, CabResetUsesTheAmpsSlotAndNeedsOne)
{
    const int cabP = firstContinuousParameter (cab);
    ASSERT_GE (cabP, 0);
    selectOnDevice (25, false);
    const float x = otherValueOf (cab, cabP);
    device->frontPanelEdit (
        [&] (SimDeviceState& s)
        {
            setChannelValue (s, cab, 2, cabP, x);
            setChannelValue (s, cab, 3, cabP, x);
            // Selects channel C for the amp on the device, in line with the polled channel that
            // the manager is given below.
            s.setChannel (amp, 2);
        });
    auto& reset = manager.getJob (DeviceJob::resetChannel);

    // No slot holds the amp: nothing.
    manager.setPresetState (25, false, {66, 0, 0, 0});
    target.invokeCommand (2613);
    EXPECT_FALSE (reset.isRunning());

    // The amp in slot 1 on channel C: the cabinet's channel C is reset, D is left.
    manager.setPresetState (25, false, {66, amp, 0, 0});
    // Slot index 1 now reports the amp on channel 2, which is C.
    manager.setPolledBlock (1, amp, 2, 4);
    target.invokeCommand (2613);
    ASSERT_TRUE (reset.isRunning());
    EXPECT_EQ (reset.argument & 0xFFFF, cab);
    // In this job the channel takes eight bits, 16 to 23, not the four of the copy and swap jobs.
    EXPECT_EQ ((reset.argument >> 16) & 0xFF, 2);
    ASSERT_TRUE (runTransfer (DeviceJob::resetChannel));
    EXPECT_EQ (reset.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 2, cabP); }),
               defaultValueOf (cab, cabP));
    // D was given the same x as C, so its surviving value shows that one channel was reset and not
    // all of them.
    EXPECT_NEAR (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 3, cabP); }), x, 1e-3f);

    // Every channel (2614) needs no slot's channel.
    target.invokeCommand (2614);
    ASSERT_TRUE (reset.isRunning());
    // 255 stands for all channels. It needs the full eight-bit mask: with four bits it would read
    // as 15.
    EXPECT_EQ ((reset.argument >> 16) & 0xFF, 255);
    ASSERT_TRUE (runTransfer (DeviceJob::resetChannel));
    EXPECT_EQ (onDevice ([&] (SimDeviceState& s) { return channelValue (s, cab, 3, cabP); }),
               defaultValueOf (cab, cabP));
}

TEST_F (PresetCommandsOnDeviceTest, ClipboardCopiesOfTheAmpAndTheCabinet)
{
    selectOnDevice (26, false, {amp, 0, 0, 0});
    // The manager's polled channel and the device's own are both set to 1, so the command and the
    // job agree on channel B.
    manager.setPolledBlock (0, amp, 1, 4);
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setChannel (amp, 1); });

    // "Amp Only" to the clipboard: the amp's channel B without its cabinet.
    target.invokeCommand (2687);
    auto& job = manager.getJob (DeviceJob::channelCopy);
    ASSERT_TRUE (job.isRunning());
    EXPECT_EQ (job.channel, 1);
    ASSERT_TRUE (runTransfer (DeviceJob::channelCopy));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (manager.getChannelClipboardType(), 10);
    // The type and the source block alone would not show this: an amp copy can bring its cabinet
    // along, and this command must leave it out.
    EXPECT_FALSE (manager.channelClipboardHasCab());
    EXPECT_EQ (manager.channelClipboard.sourceEffectId, amp);

    // "Cab Only": the cabinet, on its amp's channel.
    target.invokeCommand (2689);
    ASSERT_TRUE (job.isRunning());
    // The cabinet was never polled and stands in no slot, so channel 1 can only have come from the
    // amp.
    EXPECT_EQ (job.channel, 1);
    ASSERT_TRUE (runTransfer (DeviceJob::channelCopy));
    EXPECT_EQ (job.getResult(), OrbStateMachine::resultCompleted);
    EXPECT_EQ (manager.getChannelClipboardType(), 11);
    // The clipboard holds one copy at a time: the cabinet has replaced the amp as its source, and
    // the type has gone from 10 to 11.
    EXPECT_EQ (manager.channelClipboard.sourceEffectId, cab);
    EXPECT_TRUE (ui.getCalls().empty());
}
