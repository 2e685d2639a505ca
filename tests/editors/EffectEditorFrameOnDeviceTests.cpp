// The effect editor frame talking to the simulated ZQ3 through the real link: what the
// device receives when the amp's type is chosen, and the device's own value shown back.

#include "EffectEditorFrameTestSupport.h"

#include "device/comm/MidiProcessingLink.h"
#include "editors/EffectStandardEditor.h"
#include "link/LinkFixture.h"

namespace
{
// Drives a real EffectEditorContent against the simulated device. SetUp publishes a preset with
// block 58 in slot 0 through the manager, then builds the frame on panelLink, so that its requests
// end up in the device's request log. A test clears that log, acts on the frame or its type
// drop-down, runs pollUntilIdle() and only then reads the log, because requests may still be under
// way before that.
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
        // The poller is fetched after startInitialization(), and what is written into it reaches
        // the manager's published state through copyPolledState().
        auto& p = *manager.lastPoller;
        p.state.setPresetNumber (1);
        p.state.setBlockId (0, 58);
        p.blocks = {frametest::FrameFixture::block (58, 0, 4)};
        manager.copyPolledState();

        EffectEditorContent::Services services;
        services.editor.controlFactory = &factory;
        services.editor.deviceManager = &manager;
        services.editor.layoutManager = &layouts;
        services.editor.skin = &shippedEditorSkin();
        services.editor.comm = {&panelLink, &effects, &configuration, nullptr};
        frame = std::make_unique<EffectEditorContent> (services, &host);
        frame->setEffect (58, true);
    }

    void TearDown() override
    {
        // The modifier keys are a JUCE static, so a shift left down here would carry over into
        // later tests.
        juce::ModifierKeys::currentModifiers = {};
        frame.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    bool pollUntilIdle()
    {
        return waitFor (
            [&]
            {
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
            // The fields of c are looked at only once decoding has succeeded, and GETs in the same
            // log are dropped by the action test.
            if (SimWire::decodeCommand (r.bytes, c) && c.effectId == 58 && c.action == 1)
                ids.push_back (c.parameterId);
        }
        return ids;
    }

    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    devicetest::FakeManagerLink managerLink;
    devicetest::TestManager manager{managerLink, configuration};
    TestLayoutManager layouts;
    editortest::TestControlFactory factory;
    frametest::RecordingFrameHost host;
    std::unique_ptr<EffectEditorContent> frame;
};
} // namespace

TEST_F (EffectEditorFrameOnDevice, TheAmpTypeWithShiftReachesTheDeviceAfterTheCabSyncDisable)
{
    auto* type = frame->getTypeDropDown();
    ASSERT_NE (type, nullptr);

    device->clearRequestLog();
    type->setPendingValueAndNotify (2);
    // Delivers the queued change at once instead of leaving it to the message loop.
    type->dispatchPendingMessages();
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_EQ (setsReceived(), (std::vector<int>{10}));

    device->clearRequestLog();
    // Shift has to be down before the choice is made and delivered, since the frame handles it
    // inside those two calls.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    type->setPendingValueAndNotify (3);
    type->dispatchPendingMessages();
    ASSERT_TRUE (pollUntilIdle());
    // The comparison covers order as well: 151 must come before the type, 10.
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
    // Only the return value is checked: a value for the type is now in the effect manager,
    // whatever it is.
    EXPECT_TRUE (effects.getParameterValue (58, 10, 0, cached));
}
