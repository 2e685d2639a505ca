// The effect editor frame talking to the simulated ZQ3 through the real link: what the
// device receives when the amp's type is chosen, the device's own value shown back, and an
// import script's values arriving scaled by their definitions.

#include "EffectEditorFrameTestSupport.h"

#include "device/comm/MidiProcessingLink.h"
#include "editors/pages/EffectStandardEditor.h"
#include "link/LinkFixture.h"
#include "model/layouts/LayoutVocabulary.h"
#include "sim/SimContent.h"
#include "support/device/SimDefinitions.h"
#include "support/device/SimPresetState.h"
#include "support/processes/TempFolder.h"

namespace
{
// Runs the frame and its standard editor over panelLink against a simulated device, while the
// manager's polled state is written by hand. SetUp publishes block 58 in slot 0 on channel 0 of
// four, then builds the frame. The tests clear the device's request log, trigger an action, poll
// until no request is pending, and then compare the log, the frame's caches or the values held in
// the device. Polling is what moves the exchange along, so checking earlier could miss requests or
// replies.
class EffectEditorFrameOnDevice : public LinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (connect());
        configuration.globalRefreshRate = 1;
        configuration.setPollingIntervals();
        manager.setEffectManager (&effects);
        manager.startInitialization();
        auto& p = *manager.lastPoller;
        p.state.setPresetNumber (1);
        p.state.setBlockId (0, 58);
        p.blocks = {frametest::FrameFixture::block (58, 0, 4)};
        // Publishes the hand-written state; the frame is built afterwards, so the amp is already
        // in its slot when setEffect() selects it.
        manager.copyPolledState();

        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.layouts = &layouts;
        panels.skin = &shippedEditorSkin();
        panels.useComm ({&panelLink, &effects, &configuration, nullptr});
        // Parts is left at its defaults, so this frame gets no factory for a mix and routing
        // panel.
        frame = std::make_unique<EffectEditorContent> (panels.get(), host, EffectEditorContent::Parts());
        frame->setEffect (58, true);
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        // The frame goes first because it works through panelLink, which was built on the link
        // released next.
        frame.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    bool pollUntilIdle()
    {
        return waitFor (
            [&]
            {
                // Each pass polls before it counts, so a reply that has just arrived is taken in
                // before the wait decides whether to go on.
                frame->poll();
                return frame->getNumPendingRequests() == 0;
            });
    }

    /** The SET commands the device received for block 58, as parameter ids in order. */
    std::vector<int> setsReceived() const
    {
        std::vector<int> ids;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c) && c.effectId == 58 && c.action == 1)
                ids.push_back (c.parameterId);
        }
        return ids;
    }

    // Initialised from the base fixture's link, which must therefore exist as soon as the fixture
    // is constructed, before SetUp() calls connect().
    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    devicetest::FakeManagerLink managerLink;
    devicetest::TestManager manager{managerLink, configuration};
    TestLayoutManager layouts;
    editortest::TestControlFactory factory;
    frametest::RecordingFrameHost host;
    TestPanelContext panels;
    std::unique_ptr<EffectEditorContent> frame;
};
} // namespace

TEST_F (EffectEditorFrameOnDevice, TheAmpTypeWithShiftReachesTheDeviceAfterTheCabSyncDisable)
{
    auto* type = frame->getTypeDropDown();
    ASSERT_NE (type, nullptr);

    device->clearRequestLog();
    type->setPendingValueAndNotify (2);
    type->dispatchPendingMessages();
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_EQ (setsReceived(), (std::vector<int>{10}));

    device->clearRequestLog();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    type->setPendingValueAndNotify (3);
    type->dispatchPendingMessages();
    ASSERT_TRUE (pollUntilIdle());
    // An exact match of the list: a repeated SET, a further parameter or the reverse order would
    // fail.
    EXPECT_EQ (setsReceived(), (std::vector<int>{151, 10}));
}

TEST_F (EffectEditorFrameOnDevice, TheTypeDropDownShowsTheValueTheDeviceReports)
{
    frame->getStandardEditor()->setVisible (false); // the page asks for the type too
    device->clearRequestLog();
    advance (1000);
    frame->updateFromDevice();
    ASSERT_TRUE (pollUntilIdle());

    int asked = 0;
    for (const auto& r : device->getRequestLog())
    {
        SimWire::Command c;
        if (SimWire::decodeCommand (r.bytes, c) && c.effectId == 58 && c.parameterId == 10 && c.action == 13)
            ++asked;
    }
    EXPECT_EQ (asked, 1);
    EXPECT_TRUE (frame->getTypeDropDown()->getValueText().isNotEmpty()) << "the device's value text arrived";
    ParameterValueInfo cached;
    EXPECT_TRUE (effects.getParameterValue (58, 10, 0, cached));
}

// The device keeps the amp's channel in the upper half of its slot's word: the frame finds
// the amp's slot all the same, asks for its channel names and keeps them.
TEST_F (EffectEditorFrameOnDevice, TheAmpOnChannelBKeepsItsChannelNames)
{
    ASSERT_TRUE (device->inspect ([] (SimDeviceState& s) { return s.setChannel (58, 1); }));
    auto& p = *manager.lastPoller;
    // Takes the slot words from the device itself, so the channel sits in the word as the device
    // packs it. The block state set below names the same channel, 1, and both are published
    // together.
    p.state = presetStateOnDevice (*device);
    ASSERT_EQ (p.state.getSlotChannel (0), 1);
    p.blocks = {frametest::FrameFixture::block (58, 1, 4)};
    manager.copyPolledState();

    device->clearRequestLog();
    advance (1000);
    frame->updateFromDevice();
    ASSERT_TRUE (pollUntilIdle());

    int asked = 0;
    for (const auto& r : device->getRequestLog())
    {
        SimWire::Command c;
        // The block is not part of the condition: a request for 58 counts 1 and one for another
        // block counts 100. A total of 1 thus proves a single request for the right block, while
        // one stray request would give 101.
        if (SimWire::decodeCommand (r.bytes, c) && c.parameterId == EffectEditorContent::channelNamesParameter)
            asked += c.effectId == 58 ? 1 : 100;
    }
    EXPECT_EQ (asked, 1) << "the amp's channel names, once";
    EXPECT_EQ (frame->getChannelNames (0).names, juce::StringArray ({"A", "B", "C", "D"}));
    juce::String name;
    frame->getChannelName (58, 1, name);
    // Channels count from 0, so channel 1 is the second name, "B".
    EXPECT_EQ (name, "B");
    EXPECT_EQ (frame->getStandardEditor()->findAmpChannel(), 1);
}

TEST_F (EffectEditorFrameOnDevice, AnImportScriptsValuesReachTheDeviceScaledByTheirDefinitions)
{
    // The effect manager needs the block's definitions before the script runs, as the shown values
    // are scaled by them.
    ASSERT_TRUE (simdefinitions::defineBlock (effects, 58));
    manager.setBlockAvailable (58, true);

    // An amp parameter shown in percent and one shown from -12 to 12, by their layout names.
    const auto amp = LayoutVocabulary::parameterNames (layouts.getEffectType (58));
    const char* percent = nullptr;
    const char* signedRange = nullptr;
    for (const auto& entry : amp)
    {
        const auto* def = SimContent::findParameter (58, entry.id);
        // The script addresses parameters by name, so a name that resolves to a different id is
        // passed over; otherwise the value would go to another parameter than the one examined
        // here.
        if (def == nullptr || LayoutVocabulary::findId (amp, entry.name) != entry.id)
            continue;
        // The null test keeps the first match, and the scale of 100 means that a stored 0.40 is
        // shown as 40.
        if (percent == nullptr && def->valueType == 1 && def->displayScale == 100.0f)
            percent = entry.name;
        if (signedRange == nullptr && def->valueType == 2 && def->minimum == -12.0f && def->maximum == 12.0f)
            signedRange = entry.name;
    }
    ASSERT_NE (percent, nullptr);
    ASSERT_NE (signedRange, nullptr);
    const int percentId = layouts.getParameterId (layouts.getEffectType (58), percent);
    const int signedId = layouts.getParameterId (layouts.getEffectType (58), signedRange);

    TempFolder folder;
    const auto script = folder.file ("script.xml");
    // The third entry aims at the signed parameter again with 1e40, which is beyond the largest
    // float, about 3.4e38. If it were sent, it would show up as an extra SET after the valid 6.
    ASSERT_TRUE (script.replaceWithText (
        juce::String ("<PARAM_IMPORT_SCRIPT>") + "<PARAMETER effect=\"ID_DISTORT1\" param=\"" + percent +
        "\" value=\"40\"/>" + "<PARAMETER effect=\"ID_DISTORT1\" param=\"" + signedRange + "\" value=\"6\"/>" +
        "<PARAMETER effect=\"ID_DISTORT1\" param=\"" + signedRange + "\" value=\"1e40\"/></PARAM_IMPORT_SCRIPT>"));

    device->clearRequestLog();
    // The script counts as run even though one of its values is refused.
    ASSERT_TRUE (frame->runParamImportScript (script));
    auto& editor = *frame->getStandardEditor();
    // Waits on the standard editor's own pending count and drives that editor directly, instead of
    // using the frame's count as pollUntilIdle() does.
    ASSERT_TRUE (waitFor (
        [&]
        {
            editor.updateFromDevice();
            return editor.getNumPendingRequests() == 0;
        }));

    // Reads what the simulated device holds, not the editor's cache, so the value must have made
    // the whole trip.
    const auto deviceValue = [&] (int parameter)
    { return device->inspect ([=] (SimDeviceState& s) { return s.getValue (58, parameter); }); };
    EXPECT_NEAR (deviceValue (percentId), 0.40f, 1.0e-4f) << "40 percent";
    // The device holds the position within the range: (6 + 12) / (12 + 12) = 18 / 24 = 0.75.
    EXPECT_NEAR (deviceValue (signedId), 0.75f, 1.0e-4f) << "6 on -12..12";
    EXPECT_EQ (setsReceived(), (std::vector<int>{percentId, signedId})) << "the out-of-range value is not sent";
}
