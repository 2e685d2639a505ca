// The mix page against the simulated device: the device manager's poller reads the slots and
// channels, the panel shows them, asks for the meters and sends channel changes over the
// real link.

#include "MixRoutingTestSupport.h"

#include "device/comm/MidiProcessingLink.h"
#include "device/manager/DeviceManagerOperationTestSupport.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/LinkFixture.h"
#include "link/messages/DeviceCommand.h"
#include "model/catalogues/BlockCatalogue.h"
#include "support/windows/PaintHelpers.h"

#include <set>
#include <tuple>

namespace
{
using namespace mixtest;

constexpr int amp = 58, drive1 = 118, reverb1 = 66;

/** Whether a pixel of a meter is closer to its on colour than to its off colour. */
bool isLit (const MeterBar& m, juce::Colour pixel)
{
    const auto distance = [&pixel] (juce::uint32 argb)
    {
        const juce::Colour c (argb);
        return std::abs (c.getRed() - pixel.getRed()) + std::abs (c.getGreen() - pixel.getGreen()) +
               std::abs (c.getBlue() - pixel.getBlue());
    };
    return distance (m.colourOn) < distance (m.colourOff);
}

class MixPageOnDevice : public LinkFixture
{
protected:
    ~MixPageOnDevice() override
    {
        panel.reset();
        manager.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    void SetUp() override
    {
        manager->setEffectManager (&parts.effects);
        ASSERT_TRUE (connect());
        panel = parts.makePanel (manager.get(), &panelLink);
    }

    /** Puts the blocks into the device's slots (0 empties one) and waits until the device
        manager has polled them, with the placed blocks' states. */
    bool placeAndPoll (std::array<int, 4> ids)
    {
        device->frontPanelEdit (
            [&] (SimDeviceState& s)
            {
                for (int n = 0; n < 4; ++n)
                    s.placeBlockIdInSlot (n, 0);
                for (int n = 0; n < 4; ++n)
                    s.placeBlockIdInSlot (n, ids[static_cast<size_t> (n)]);
            });
        if (!started && !runInitialization (*manager))
            return false;
        started = true;
        return waitFor (
            [&]
            {
                manager->copyPolledState();
                PresetState state;
                if (!manager->getPresetState (state))
                    return advanceIdle();
                for (int n = 0; n < 4; ++n)
                {
                    BlockState block;
                    if (state.getBlockId (n) != ids[static_cast<size_t> (n)] ||
                        !manager->getSlotBlockState (n, block) || block.getBlockId() != ids[static_cast<size_t> (n)])
                        return advanceIdle();
                }
                return true;
            });
    }

    /** Selects a stored preset on the device and waits until the device manager has polled
        its slots and the states of the blocks they hold; gives the slots. */
    std::array<int, 4> selectAndPoll (int preset)
    {
        device->frontPanelEdit ([preset] (SimDeviceState& s) { s.selectPreset (preset); });
        const auto ids = device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().blockIds; });
        const bool polled = waitFor (
            [&]
            {
                manager->copyPolledState();
                PresetState state;
                if (!manager->getPresetState (state))
                    return advanceIdle();
                for (int n = 0; n < 4; ++n)
                {
                    const auto id = ids[static_cast<size_t> (n)];
                    BlockState block;
                    if (state.getBlockId (n) != id ||
                        (id != 0 && (!manager->getBlockState (id, block) || block.getBlockId() != id)))
                        return advanceIdle();
                }
                return true;
            });
        EXPECT_TRUE (polled);
        return ids;
    }

    /** Reads every definition and value string into the editor's effect manager, with the
        worker task that the connection's full read runs. */
    bool readAllDefinitions()
    {
        MidiProcessingLink workerLink{*link};
        FirmwareVersionInfo firmware;
        firmware.modelId = 21;
        DeviceManagerThread worker (&workerLink, firmware);
        WorkerContext context;
        context.effects = &parts.effects;
        context.systemInfoValid = true;
        context.systemInfo.presetCount = static_cast<juce::uint16> (SimContent::numPresets);
        worker.setContext (context);
        return worker.startTask (WorkerTask::readAllDefinitions, 0) && worker.waitForThreadToExit (60000) &&
               worker.readEveryDefinition();
    }

    /** The poller's next pass comes by the clock, once the device has answered. */
    bool advanceIdle()
    {
        device->waitUntilIdle (10000);
        clock.advance (100);
        return false;
    }

    /** Hands the panel the device manager's state, as the frame does on each cycle. */
    void handState()
    {
        PresetState state;
        const bool valid = manager->getPresetState (state);
        panel->setPresetState (valid, state);
    }

    /** Hands the state until the panel's requests are all answered. */
    bool handUntilAnswered()
    {
        return waitFor (
            [&]
            {
                handState();
                return panel->getNumPendingRequests() == 0 && device->waitUntilIdle (0);
            });
    }

    std::vector<SimWire::Command> receivedCommands (int parameterId)
    {
        std::vector<SimWire::Command> out;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c) && c.parameterId == parameterId)
                out.push_back (c);
        }
        return out;
    }

    PanelParts parts;
    MidiProcessingLink managerLink{*link};
    MidiProcessingLink panelLink{*link};
    std::unique_ptr<devicetest::OperationsManager> manager =
        std::make_unique<devicetest::OperationsManager> (managerLink, parts.configuration);
    std::unique_ptr<MixRoutingPanel> panel;
    bool started = false;
};

TEST_F (MixPageOnDevice, AnEmptySlotReadsEmptyAndIsDisabledWithItsButtonsOff)
{
    ASSERT_TRUE (placeAndPoll ({amp, drive1, 0, reverb1}));
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setChannel (drive1, 2); });
    ASSERT_TRUE (waitFor (
        [&]
        {
            manager->copyPolledState();
            int channel = -1;
            return (manager->getBlockChannel (drive1, channel) && channel == 2) || advanceIdle();
        }));
    handState();

    EXPECT_EQ (panel->getColumnLabel (0)->getText(), "FX1: Amp");
    EXPECT_EQ (panel->getColumnLabel (1)->getText(), "FX2: Drive 1");
    EXPECT_EQ (panel->getColumnLabel (2)->getText(), "FX3: EMPTY");
    EXPECT_EQ (panel->getColumnLabel (3)->getText(), "FX4: Reverb"); // a single instance: no number
    EXPECT_FALSE (panel->getColumnLabel (2)->isEnabled());
    EXPECT_TRUE (panel->getColumnLabel (3)->isEnabled());

    const auto& empty = panel->getColumn (2);
    EXPECT_FALSE (empty.channelField->isEnabled());
    EXPECT_FALSE (empty.arrowButton->isEnabled());
    ASSERT_FALSE (empty.widgets.empty());
    for (const auto& w : empty.widgets)
    {
        EXPECT_FALSE (w.component->isEnabled()) << w.binding->getName();
        EXPECT_EQ (w.binding->getBlockId(), 0) << w.binding->getName();
    }
    ASSERT_EQ (empty.channelButtons.size(), 4);
    for (auto* b : empty.channelButtons)
        EXPECT_FALSE (b->getToggleState()) << b->getText();

    // The filled slots show the device's channels: Drive 1 on C, the rest on A.
    const auto& drive = panel->getColumn (1);
    EXPECT_TRUE (drive.channelField->isEnabled());
    EXPECT_TRUE (drive.arrowButton->isEnabled());
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (drive.channelButtons[j]->getToggleState(), j == 2) << j;
    EXPECT_TRUE (panel->getColumn (0).channelButtons[0]->getToggleState());
    for (const auto& w : drive.widgets)
        EXPECT_EQ (w.binding->getBlockId(), drive1) << w.binding->getName();
}

TEST_F (MixPageOnDevice, EmptySlotsDrawTheInputOfTheNextFilledSlotOrOfTheOutputFaded)
{
    ASSERT_TRUE (placeAndPoll ({amp, drive1, 0, reverb1}));
    device->inspect (
        [] (SimDeviceState& s)
        {
            s.meterLevels[amp] = {0.1f, 0.1f, 0.1f, 0.1f};
            s.meterLevels[drive1] = {0.2f, 0.2f, 0.2f, 0.2f};
            s.meterLevels[reverb1] = {0.75f, 0.5f, 0.3f, 0.2f};
            s.meterLevels[ID_OUTPUT1] = {0.25f, 0.125f, 0.9f, 0.9f};
        });
    ASSERT_TRUE (handUntilAnswered());
    EXPECT_EQ (panel->getOutputLevels()[0], 0.25f);
    EXPECT_EQ (panel->getColumn (3).meters[MixColumn::inputLeft].level, 0.75f);

    const auto image =
        PaintHelpers::paintWith (panel->getWidth(), panel->getHeight(), [&] (juce::Graphics& g) { panel->paint (g); });
    // Where the lit part of a meter ends, and at what opacity it is drawn.
    const auto litEnd = [&] (const MeterBar& m)
    {
        const int y = m.y + m.height / 2;
        int x = m.x;
        while (x < m.x + m.width && isLit (m, image.getPixelAt (x, y)))
            ++x;
        return x - m.x;
    };
    // The unlit end shows the off colour at the opacity; the lit part is drawn over it.
    const auto alphaOf = [&] (const MeterBar& m)
    { return image.getPixelAt (m.x + m.width - 1, m.y + m.height / 2).getAlpha(); };

    const auto& slot3 = panel->getColumn (2).meters;
    const auto& slot4 = panel->getColumn (3).meters;
    const int width = slot3[0].width;
    // Slot 3 shows slot 4's inputs (0.75 and 0.5) on its inputs and again on its outputs.
    EXPECT_EQ (litEnd (slot3[MixColumn::inputLeft]), juce::roundToInt (width * 0.75));
    EXPECT_EQ (litEnd (slot3[MixColumn::inputRight]), juce::roundToInt (width * 0.5));
    EXPECT_EQ (litEnd (slot3[MixColumn::outputLeft]), juce::roundToInt (width * 0.75));
    EXPECT_EQ (litEnd (slot3[MixColumn::outputRight]), juce::roundToInt (width * 0.5));
    EXPECT_NEAR (alphaOf (slot3[0]), 0.3 * 255, 2);
    // Slot 4 is filled: its own levels at full opacity.
    EXPECT_EQ (litEnd (slot4[MixColumn::outputLeft]), juce::roundToInt (width * 0.3));
    EXPECT_EQ (alphaOf (slot4[0]), 255);

    // With the last slot empty, it shows the output block's first two levels.
    ASSERT_TRUE (placeAndPoll ({amp, drive1, reverb1, 0}));
    ASSERT_TRUE (handUntilAnswered());
    const auto again =
        PaintHelpers::paintWith (panel->getWidth(), panel->getHeight(), [&] (juce::Graphics& g) { panel->paint (g); });
    const auto& last = panel->getColumn (3).meters;
    const int y = last[0].y + 2;
    const int end = last[0].x + juce::roundToInt (width * 0.25);
    EXPECT_NEAR (again.getPixelAt (end + 1, y).getAlpha(), 0.3 * 255, 2);
    EXPECT_NEAR (again.getPixelAt (end - 1, y).getAlpha(), (1.0 - 0.7 * 0.7) * 255, 2);
    EXPECT_TRUE (isLit (last[0], again.getPixelAt (end - 1, y)));
    EXPECT_FALSE (isLit (last[0], again.getPixelAt (end + 1, y)));
}

TEST_F (MixPageOnDevice, AChannelButtonOfAFilledSlotSetsTheChannelOneOfAnEmptySlotSendsNothing)
{
    ASSERT_TRUE (placeAndPoll ({amp, drive1, 0, reverb1}));
    parts.configuration.clearPollingIntervals(); // no meter requests in the way
    handState();
    device->clearRequestLog();

    panel->buttonClicked (panel->getColumn (1).channelButtons[3]);
    ASSERT_TRUE (handUntilAnswered());
    const auto sent = receivedCommands (PseudoParameter::channel);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].effectId, drive1);
    EXPECT_EQ (sent[0].action, DeviceAction::set);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getChannel (drive1); }), 3);

    // The device manager's own reads of the placed blocks may still be arriving; the panel
    // must add no channel command and no other set.
    device->clearRequestLog();
    panel->buttonClicked (panel->getColumn (2).channelButtons[1]);
    EXPECT_EQ (panel->getNumPendingRequests(), 0);
    ASSERT_TRUE (handUntilAnswered());
    for (const auto& r : device->getRequestLog())
    {
        SimWire::Command c;
        if (!SimWire::decodeCommand (r.bytes, c))
            continue;
        EXPECT_NE (c.parameterId, PseudoParameter::channel) << "block " << c.effectId;
        EXPECT_NE (c.action, DeviceAction::set) << "block " << c.effectId << " parameter " << c.parameterId;
    }
}

TEST_F (MixPageOnDevice, TheSimulatedDeviceAnswersEveryMeterRequestThePanelSends)
{
    ASSERT_TRUE (placeAndPoll ({amp, drive1, 0, reverb1}));
    device->clearRequestLog();
    ASSERT_TRUE (handUntilAnswered());

    std::vector<int> asked;
    for (const auto& c : receivedCommands (PseudoParameter::meters))
        asked.push_back (c.effectId);
    std::sort (asked.begin(), asked.end());
    EXPECT_EQ (asked, (std::vector<int>{0, ID_OUTPUT1, amp, reverb1, drive1}));

    // The device's levels move from one query to the next.
    const auto before = panel->getColumn (0).meters[0].level;
    EXPECT_GT (before, 0.0f);
    clock.advance (MixRoutingPanel::meterHoldMs + 1);
    ASSERT_TRUE (handUntilAnswered());
    EXPECT_NE (panel->getColumn (0).meters[0].level, before);
}
} // namespace

namespace
{
// The preset of the report (Y4) held the cabinet in two slots: the third slot showed no
// channel and its meters stayed dark, while the grid read its channel from the second slot.
TEST_F (MixPageOnDevice, EverySlotOfAStoredPresetShowsItsOwnChannelAndMeters)
{
    ASSERT_TRUE (placeAndPoll ({0, 0, 0, 0})); // no block records left from an earlier preset
    const auto ids = selectAndPoll (99);

    std::set<int> blocks;
    for (const auto id : ids)
    {
        if (id != 0)
        {
            EXPECT_TRUE (blocks.insert (id).second) << "block " << id << " in two slots";
        }
    }

    device->inspect (
        [&] (SimDeviceState& s)
        {
            for (int n = 0; n < 4; ++n)
                if (const auto id = ids[static_cast<size_t> (n)]; id != 0)
                    s.meterLevels[id] = {0.1f * static_cast<float> (n + 1), 0.1f, 0.1f, 0.1f};
        });
    ASSERT_TRUE (handUntilAnswered());

    for (int n = 0; n < 4; ++n)
    {
        SCOPED_TRACE (n);
        if (ids[static_cast<size_t> (n)] == 0)
            continue;
        const auto& column = panel->getColumn (n);
        int lit = 0;
        for (auto* button : column.channelButtons)
            lit += button->getToggleState() ? 1 : 0;
        EXPECT_EQ (lit, 1);
        EXPECT_TRUE (column.channelButtons[0]->getToggleState()); // a stored preset starts on A
        EXPECT_FLOAT_EQ (column.meters[MixColumn::inputLeft].level, 0.1f * static_cast<float> (n + 1));
    }
}

// After the editor has read the device's definitions, as on connection, the mix page's
// drop-downs and knobs and the routing drop-downs offer what the device offers.
TEST_F (MixPageOnDevice, TheMixAndRoutingWidgetsOfferTheDevicesChoices)
{
    constexpr int cabinet = 62;
    ASSERT_TRUE (placeAndPoll ({amp, cabinet, drive1, reverb1}));
    ASSERT_TRUE (readAllDefinitions());
    panel->layoutFromSkin(); // as the frame does when the definitions have been read
    handState();

    const auto labelsOf = [] (const ORBEffectParam& binding)
    {
        juce::Array<ValueLabel> list;
        binding.getValueLabelList (list);
        juce::StringArray texts;
        for (const auto& v : list)
            texts.add (v.label);
        return texts;
    };

    for (int n = 0; n < 4; ++n)
    {
        const auto& column = panel->getColumn (n);
        const auto blockId = static_cast<int> (column.widgets.front().binding->getBlockId());
        SCOPED_TRACE (blockId);

        const auto* bypassMode = widgetNamed (column, "Bypass Mode");
        ASSERT_NE (bypassMode, nullptr);
        const auto choices = labelsOf (*bypassMode->binding);
        EXPECT_GE (choices.size(), 2);
        EXPECT_FALSE (choices.contains ("Off")) << choices.joinIntoString (",");

        // Mix and level are amounts, shown as numbers, not switches or lists.
        for (const auto* name : {"Mix", "Level"})
        {
            const auto* knob = widgetNamed (column, name);
            ASSERT_NE (knob, nullptr);
            const auto definition = parts.effects.findParameterDefinition (
                static_cast<juce::int16> (blockId), static_cast<juce::int16> (knob->binding->getParameterId()));
            ASSERT_NE (definition, nullptr) << name;
            EXPECT_TRUE (definition->getValueType() == 1 || definition->getValueType() == 2)
                << name << " has value type " << definition->getValueType();
        }
    }

    for (int parameter = MixRoutingPanel::firstRoutingParameterId;
         parameter < MixRoutingPanel::firstRoutingParameterId + 3; ++parameter)
    {
        auto* routing = panel->findRoutingControl (parameter);
        ASSERT_NE (routing, nullptr) << parameter;
        auto choices = labelsOf (*routing);
        choices.sort (false);
        EXPECT_EQ (choices, juce::StringArray ({"Parallel", "Series"})) << parameter;
    }
}
} // namespace

namespace
{
// The device keeps a placed block's channel in the upper half of its slot's word: a block on
// channel B or D must read, meter and bind as one on A.
TEST_F (MixPageOnDevice, BlocksOnOtherChannelsThanAKeepTheirNamesMetersAndWidgets)
{
    ASSERT_TRUE (placeAndPoll ({amp, drive1, 0, reverb1}));
    ASSERT_TRUE (
        device->inspect ([] (SimDeviceState& s) { return s.setChannel (amp, 1) && s.setChannel (reverb1, 3); }));
    ASSERT_TRUE (waitFor (
        [&]
        {
            manager->copyPolledState();
            PresetState state;
            int channel = -1;
            return (manager->getPresetState (state) && state.getSlotChannel (0) == 1 && state.getSlotChannel (3) == 3 &&
                    manager->getBlockChannel (reverb1, channel) && channel == 3) ||
                   advanceIdle();
        }));
    device->inspect (
        [] (SimDeviceState& s)
        {
            s.meterLevels[amp] = {0.4f, 0.4f, 0.4f, 0.4f};
            s.meterLevels[reverb1] = {0.6f, 0.6f, 0.6f, 0.6f};
        });
    ASSERT_TRUE (handUntilAnswered());

    EXPECT_EQ (panel->getColumnLabel (0)->getText(), "FX1: Amp");
    EXPECT_EQ (panel->getColumnLabel (3)->getText(), "FX4: Reverb");
    EXPECT_FLOAT_EQ (panel->getColumn (0).meters[MixColumn::inputLeft].level, 0.4f);
    EXPECT_FLOAT_EQ (panel->getColumn (3).meters[MixColumn::inputLeft].level, 0.6f);

    for (const auto& [slot, block, channel] : {std::tuple{0, amp, 1}, std::tuple{3, reverb1, 3}})
    {
        SCOPED_TRACE (block);
        const auto& column = panel->getColumn (slot);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (column.channelButtons[j]->getToggleState(), j == channel) << j;
        for (const auto& w : column.widgets)
            EXPECT_EQ (w.binding->getBlockId(), block) << w.binding->getName();
    }
    EXPECT_FALSE (widgetNamed (panel->getColumn (0), "Mix")->component->isVisible()) << "the amp has no Mix";
    EXPECT_TRUE (widgetNamed (panel->getColumn (3), "Kill Dry")->component->isVisible());
}
} // namespace
