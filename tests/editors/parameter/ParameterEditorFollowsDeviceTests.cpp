// An open page follows the simulated ZQ3 through the real link: a front-panel edit reaches
// its control once, and a graph curve follows the block's values.

#include "editors/frame/FollowTestSupport.h"

#include "controls/graphs/V3GraphCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "device/comm/MidiProcessingLink.h"
#include "link/LinkFixture.h"
#include "skin/widgets/ORBGraphDisplay.h"

using namespace editortest;

namespace
{
// Drives an editor against the simulated device and checks that a value changed on the device
// shows up in the controls without needless requests. SetUp connects, wires the manager and panel
// context, and opens the page of amp1; each test then adopts its controls and calls
// resetChangeTracking. The tick helpers alternate updateFromDevice with steps of the clock, so
// polling moves only when a test asks for it. Results are judged against the device's own state
// and its request log.
class FollowsDevice : public LinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (connect());
        configuration.globalRefreshRate = 1;
        configuration.setPollingIntervals();
        manager.setEffectManager (&effects);

        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.useComm ({&panelLink, &effects, &configuration, nullptr});
        editor = std::make_unique<FollowEditor> (panels.get(), host);
        editor->setVisible (true);
        editor->showBlock (amp1);
    }

    void TearDown() override
    {
        // The editor goes first because its panel context reaches the link through panelLink,
        // which keeps hold of *link.
        editor.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** Main-timer ticks (33 ms apart) until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition)
    {
        return waitFor (
            [&]
            {
                // The condition is tested after the update but before the clock moves, so success
                // leaves the time where it was.
                editor->updateFromDevice();
                if (condition())
                    return true;
                advance (33);
                return false;
            });
    }

    /** Runs this many ticks, letting the device answer each. */
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            editor->updateFromDevice();
            device->waitUntilIdle (10000);
            advance (33);
        }
        // Each pass updates before it waits, so the answers to the last pass still need this extra
        // update to be taken in.
        editor->updateFromDevice();
    }

    // Counts the get requests for one parameter of amp1 logged since the log was last cleared.
    int getsOf (int parameter)
    {
        int n = 0;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c) && c.effectId == amp1 && c.parameterId == parameter &&
                c.action == DeviceAction::get)
                ++n;
        }
        return n;
    }

    float deviceValue (int parameter)
    {
        return device->inspect ([=] (SimDeviceState& s) { return s.getValue (amp1, parameter); });
    }

    // Initialised from *link while the fixture is constructed, so the base class must have made
    // the link before SetUp runs.
    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    devicetest::FakeManagerLink managerLink;
    ZQ3DeviceManager manager{managerLink, configuration};
    TestControlFactory factory;
    FollowHost host;
    TestPanelContext panels;
    std::unique_ptr<FollowEditor> editor;
};

constexpr int knobParameter = 12, otherParameter = 13;
} // namespace

TEST_F (FollowsDevice, AFrontPanelEditAppearsOnTheOpenPageAfterOneRequestPerControl)
{
    auto& knob = editor->adopt (std::make_unique<ORBRotaryKnob>(), amp1, knobParameter);
    auto& other = editor->adopt (std::make_unique<PlainControl>(), amp1, otherParameter);
    editor->resetChangeTracking();

    // The first polls read the page (a fresh block counts as changed).
    ASSERT_TRUE (tickUntil ([&] { return knob.editHold.replyCount > 0 && other.editHold.replyCount > 0; }));
    // Lets the first reads settle before the log is cleared, so that the counts below cover the
    // edit alone.
    ticks (10);
    device->clearRequestLog();

    const auto* definition = SimContent::findParameter (amp1, knobParameter);
    ASSERT_NE (definition, nullptr);
    // Picks a value at least 0.3 away from the current one: 0.5 becomes 0.8 and 0.7 becomes 0.2.
    const float edited = deviceValue (knobParameter) > 0.5f ? 0.2f : 0.8f;
    device->frontPanelEdit ([=] (SimDeviceState& s) { s.setValue (amp1, knobParameter, edited); });
    const auto expectedText = SimContent::displayText (*definition, deviceValue (knobParameter));

    ASSERT_TRUE (tickUntil ([&] { return knob.getValueText() == expectedText; }));
    EXPECT_NEAR (knob.getNormalisedValue(), deviceValue (knobParameter), 1.0e-4f);

    ticks (20);
    EXPECT_EQ (getsOf (knobParameter), 1) << "asked once after the counter moved, then not again";
    // The control that was not edited is asked for as well, since the change is noticed for the
    // block and not for a single parameter.
    EXPECT_EQ (getsOf (otherParameter), 1);
}

TEST_F (FollowsDevice, AGraphCurveFollowsTheBlocksValues)
{
    auto& graph = editor->adopt (std::make_unique<V3GraphCtrl>(), amp1, 0xFFFF);
    graph.applyProps (GraphProps());
    graph.enableIndex (0);
    editor->resetChangeTracking();

    const auto curveMatchesDevice = [&]
    {
        const auto* curve = graph.getDisplay()->getCurve (0);
        if (curve == nullptr || curve->count != 32)
            return false;
        // Slot i of the curve holds the value of parameter i, which is why the edit of parameter
        // 12 is looked up at index 12 below.
        for (int i = 0; i < 32; ++i)
            if (std::abs (curve->values[(size_t)i] - deviceValue (i)) > 1.0e-6f)
                return false;
        return true;
    };

    ASSERT_TRUE (tickUntil (curveMatchesDevice));

    const float edited = deviceValue (knobParameter) > 0.5f ? 0.1f : 0.9f;
    device->frontPanelEdit ([=] (SimDeviceState& s) { s.setValue (amp1, knobParameter, edited); });
    ASSERT_TRUE (tickUntil (curveMatchesDevice));
    EXPECT_NEAR (graph.getDisplay()->getCurve (0)->values[knobParameter], edited, 1.0e-6f);
}
