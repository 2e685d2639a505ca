// The mix panel in a real window against the simulated device, updated as the effect editor
// frame updates it: the device's slots with moving meters, and a click on a channel button
// that changes the device's channel (run under Xvfb).

#include "MixRoutingTestSupport.h"

#include "device/comm/MidiProcessingLink.h"
#include "device/manager/DeviceManagerOperationTestSupport.h"
#include "link/LinkFixture.h"
#include "support/windows/WindowTestSupport.h"

#include <set>

namespace
{
using namespace mixtest;

class MixPanelWindow : public LinkFixture
{
protected:
    ~MixPanelWindow() override
    {
        if (panel != nullptr)
            panel->removeFromDesktop();
        panel.reset();
        manager.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    void SetUp() override
    {
        ASSERT_TRUE (windowTestDisplayPrepared);
        manager->setEffectManager (&parts.effects);
        ASSERT_TRUE (connect());
        device->frontPanelEdit (
            [] (SimDeviceState& s)
            {
                for (int n = 0; n < 4; ++n)
                    s.placeBlockIdInSlot (n, 0);
                s.placeBlockIdInSlot (0, 58);
                s.placeBlockIdInSlot (1, 118);
                s.placeBlockIdInSlot (3, 66);
            });
        ASSERT_TRUE (runInitialization (*manager));

        panel = parts.makePanel (manager.get(), &panelLink);
        panel->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        panel->setVisible (true);
        panel->toFront (true);
    }

    /** One update cycle as the frame runs it; time moves on once the device has answered. */
    void cycle()
    {
        manager->copyPolledState();
        PresetState state;
        const bool valid = manager->getPresetState (state);
        panel->setPresetState (valid, state);
        if (device->waitUntilIdle (0))
            clock.advance (40);
    }

    void click (juce::Component& target)
    {
        const auto at = panel->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        for (bool down : {true, false})
            panel->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                                     : juce::ModifierKeys(),
                                                0.0f, 0.0f, juce::Time::currentTimeMillis());
    }

    PanelParts parts;
    MidiProcessingLink managerLink{*link};
    MidiProcessingLink panelLink{*link};
    std::unique_ptr<devicetest::OperationsManager> manager =
        std::make_unique<devicetest::OperationsManager> (managerLink, parts.configuration);
    std::unique_ptr<MixRoutingPanel> panel;
};

TEST_F (MixPanelWindow, ShowsTheDevicesSlotsWithMovingMetersAndAChannelClickReachesTheDevice)
{
    ASSERT_NE (panel->getPeer(), nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel->getColumnLabel (3)->getText() == "FX4: Reverb"; },
                                      windowTimeoutMs, [&] { cycle(); }));
    EXPECT_EQ (panel->getColumnLabel (2)->getText(), "FX3: EMPTY");

    // The meters of a filled slot move from one answer to the next.
    std::set<float> levels;
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            levels.insert (panel->getColumn (0).meters[MixColumn::inputLeft].level);
            return levels.size() >= 4;
        },
        windowTimeoutMs, [&] { cycle(); }));
    const auto& meter = panel->getColumn (0).meters[MixColumn::inputLeft];
    const auto shot = panel->createComponentSnapshot (meter.getBounds());
    EXPECT_GT (shot.getPixelAt (0, meter.height / 2).getAlpha(), 200) << "the meter is drawn in the window";

    // A click on Drive 1's channel D: the device changes, the button follows.
    auto* channelD = panel->getColumn (1).channelButtons[3];
    click (*channelD);
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            return device->inspect ([] (SimDeviceState& s) { return s.getChannel (118); }) == 3 &&
                   channelD->getToggleState() && !panel->getColumn (1).channelButtons[0]->getToggleState();
        },
        windowTimeoutMs, [&] { cycle(); }));
}
} // namespace
