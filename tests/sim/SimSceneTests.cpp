// Scenes, slots and chosen faults of the simulated device, over the wire.

#include "SimHost.h"

#include <set>

namespace
{
using Bytes = SimWire::Bytes;
using Kind = SimulatedZQ3::Fault::Kind;

constexpr int amp = 58, reverb = 66, delay = 70, compressor = 46;

class SimSceneTest : public SimHostTest
{
protected:
    std::array<int, 4> slots()
    {
        return device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
    }

    int place (int slot, int blockOrType) { return command (206, 15 + slot, 1, withFloat ((float)blockOrType)).status; }
};
} // namespace

TEST_F (SimSceneTest, SceneRecordsAreReadAndWrittenWithTheirNames)
{
    Bytes record;
    SimWire::putText (record, "Crunch", 32, 0);
    for (int i = 0; i < 48; ++i)
        record.push_back (static_cast<std::uint8_t> (200 - i));

    auto write = withInt32 ({2});
    write.insert (write.end(), record.begin(), record.end());
    EXPECT_EQ (command (0, 0, 55, write).status, 0);

    const auto read = command (0, 0, 56, withInt32 ({2}));
    EXPECT_EQ (read.status, 0);
    EXPECT_EQ (read.data, record);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[2]; }), "Crunch");

    // A record of the wrong size or a scene that does not exist changes nothing.
    EXPECT_NE (command (0, 0, 55, withInt32 ({1, 0, 0})).status, 0);
    EXPECT_NE (command (0, 0, 56, withInt32 ({4})).status, 0);
    EXPECT_EQ (command (0, 0, 56, withInt32 ({1})).data.size(), 80u);
}

// Each scene keeps its own channel and bypass per block; a preset starts in scene 0.
TEST_F (SimSceneTest, ChannelAndBypassBelongToTheScene)
{
    command (206, 13, 1, withInt32 ({1}));
    command (amp, 2002, 1, withFloat (2.0f));
    command (amp, 3, 1, withFloat (1.0f));

    command (206, 13, 1, withInt32 ({0}));
    EXPECT_EQ (SimWire::getInt32 (command (amp, 2002, 13).data, 4), 0);
    EXPECT_EQ (SimWire::getFloat (command (amp, 3, 13).data, 4), 0.0f);

    command (206, 13, 1, withInt32 ({1}));
    EXPECT_EQ (SimWire::getInt32 (command (amp, 2002, 13).data, 4), 2);
    EXPECT_EQ (SimWire::getFloat (command (amp, 3, 13).data, 4), 1.0f);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getChannel (62); }), 2); // the cabinet follows

    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.storePreset (6);
            s.selectPreset (6);
        });
    EXPECT_EQ (SimWire::getInt32 (command (amp, 2002, 13).data, 4), 0);
    command (206, 13, 1, withInt32 ({1}));
    EXPECT_EQ (SimWire::getInt32 (command (amp, 2002, 13).data, 4), 2);
}

// A block placed while it sits in another slot trades places; one from outside replaces.
TEST_F (SimSceneTest, PlacingABlockRearrangesTheSlotsWithoutLosingOne)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            const int ids[] = {amp, reverb, delay, 0};
            for (int slot = 0; slot < 4; ++slot)
                s.placeBlockIdInSlot (slot, ids[slot]);
        });

    EXPECT_EQ (place (2, amp), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{delay, reverb, amp, 0}));
    EXPECT_EQ (place (3, compressor), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{delay, reverb, amp, compressor}));
    EXPECT_EQ (place (0, 0), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{0, reverb, amp, compressor}));

    // An effect type still places the first block of that type.
    EXPECT_EQ (place (0, SimContent::findBlock (delay)->effectType), 0);
    EXPECT_EQ (SimContent::findBlock (slots()[0])->effectType, SimContent::findBlock (delay)->effectType);

    // The foot controller block cannot sit in a slot.
    EXPECT_NE (place (1, 199), 0);
    EXPECT_EQ (slots()[1], reverb);
}

// A block exists once in a preset: in the stored presets and whatever is placed.
TEST_F (SimSceneTest, NoPresetHoldsABlockTwice)
{
    const auto duplicates = [] (const std::array<int, 4>& ids)
    {
        for (size_t i = 0; i < ids.size(); ++i)
            for (size_t j = i + 1; j < ids.size(); ++j)
                if (ids[i] != 0 && ids[i] == ids[j])
                    return true;
        return false;
    };
    const auto presetsWithDuplicates = device->inspect (
        [&] (SimDeviceState& s)
        {
            juce::StringArray found;
            for (int n = 0; n < SimContent::numPresets; ++n)
                if (s.selectPreset (n) && duplicates (s.getEditBuffer().blockIds))
                    found.add (s.getPresetName (n));
            s.selectPreset (0);
            return found;
        });
    EXPECT_TRUE (presetsWithDuplicates.isEmpty()) << presetsWithDuplicates.joinIntoString (", ");

    const int drive1 = 118, drive2 = 119;
    const auto driveType = SimContent::findBlock (drive1)->effectType;
    ASSERT_EQ (SimContent::findBlock (drive2)->effectType, driveType);
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            const int ids[] = {amp, reverb, delay, 0};
            for (int slot = 0; slot < 4; ++slot)
                s.placeBlockIdInSlot (slot, ids[slot]);
        });

    // The amp's type while the amp sits elsewhere: refused, nothing moves.
    const auto ampType = SimContent::findBlock (amp)->effectType;
    EXPECT_NE (place (3, ampType), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{amp, reverb, delay, 0}));
    // Over its own slot it stays.
    EXPECT_EQ (place (0, ampType), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{amp, reverb, delay, 0}));
    // A type with two blocks places the one not yet placed.
    EXPECT_EQ (place (3, driveType), 0);
    EXPECT_EQ (place (1, driveType), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{amp, drive2, delay, drive1}));
    EXPECT_FALSE (duplicates (slots()));
}

TEST_F (SimSceneTest, AFaultWithAMatcherHitsOnlyTheRequestsItNames)
{
    device->injectFault (0x01, {Kind::errorStatus, 7, 1, SimulatedZQ3::commandMatching (206, 10, 1)});

    EXPECT_EQ (command (206, 13, 1, withInt32 ({2})).status, 0);
    EXPECT_EQ (command (206, 10, 1, withFloat (5.0f)).status, 7);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); }), 0);
    EXPECT_EQ (command (206, 10, 1, withFloat (5.0f)).status, 0); // worn off
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); }), 5);
}

// A block is one thing on the device: it sits in one slot at most, in the stored presets and
// when a type is placed.
TEST_F (SimSceneTest, APresetHoldsEachBlockInOneSlotAtMost)
{
    for (int preset = 0; preset < SimContent::numPresets; ++preset)
    {
        SCOPED_TRACE (preset);
        device->frontPanelEdit ([preset] (SimDeviceState& s) { s.selectPreset (preset); });
        std::set<int> held;
        for (const auto id : slots())
        {
            if (id != 0)
            {
                EXPECT_TRUE (held.insert (id).second) << "block " << id << " in two slots";
            }
        }
    }

    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            const int ids[] = {amp, 62, 0, 0};
            for (int slot = 0; slot < 4; ++slot)
                s.placeBlockIdInSlot (slot, ids[slot]);
        });
    const int cabinetType = SimContent::findBlock (62)->effectType;
    const int driveType = SimContent::findBlock (118)->effectType;

    // The only cabinet sits in slot 2: a cabinet cannot go into slot 3 as well, but slot 2
    // may take it again.
    EXPECT_NE (place (2, cabinetType), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{amp, 62, 0, 0}));
    EXPECT_EQ (place (1, cabinetType), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{amp, 62, 0, 0}));

    // A type with two blocks places the one still free.
    EXPECT_EQ (place (2, driveType), 0);
    EXPECT_EQ (place (3, driveType), 0);
    EXPECT_EQ (slots(), (std::array<int, 4>{amp, 62, 118, 119}));
    EXPECT_NE (place (0, driveType), 0);
}
