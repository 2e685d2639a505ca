#pragma once

// The standard and expert editors on the shipped skin, layout files and control factory,
// talking to the simulated ZQ3 through the real link on the manual clock. The device
// manager's preset and block states are set by the test as its poller would publish them.

#include "FollowTestSupport.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/DeviceManagerOperationTestSupport.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "link/LinkFixture.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"
#include "tools/midiremote/MidiRemotePanelView.h"

namespace effecttest
{
using namespace editortest;

constexpr juce::uint16 globalBlock = 1, outputBlock = 42;

/** The text a page button shows. */
inline juce::String buttonText (const ParameterEditor& editor, int index)
{
    auto* button = dynamic_cast<RectTextButton*> (editor.getPageButton (index).button.get());
    return button != nullptr ? button->getText() : juce::String();
}

/** The page's controls of a block with that name, in creation order. */
inline std::vector<ORBEffectParam*> controlsNamed (const ParameterEditor& editor, juce::uint16 block,
                                                   const juce::String& name)
{
    std::vector<ORBEffectParam*> found;
    for (auto* c : editor.getControls())
        if (c->getBlockId() == block && c->ORBEffectParam::getName() == name)
            found.push_back (c);
    return found;
}

class EffectEditorsOnDevice : public LinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (ShippedLayouts::standard().loaded);
        ASSERT_TRUE (ShippedLayouts::expert().loaded);
        ASSERT_TRUE (connect());

        configuration.globalRefreshRate = 1;
        configuration.setPollingIntervals();
        manager.setEffectManager (&effects);
        devicetest::setVersion (manager, 21, static_cast<juce::uint8> (SimResponder::firmwareMajor),
                                static_cast<juce::uint8> (SimResponder::firmwareMinor));
        controls.setServices (&effects, &manager, &configuration);
        controls.loadControlTemplates (&shippedEditorSkin());
    }

    void TearDown() override
    {
        standard.reset();
        expert.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** The standard and the expert layouts, the real factory and the simulated device. */
    const PanelContext& context()
    {
        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.layouts = &ShippedLayouts::standard().manager;
        panels.expertLayouts = &ShippedLayouts::expert().manager;
        panels.skin = &shippedEditorSkin();
        panels.useComm ({&panelLink, &effects, &configuration, &manager.getChannelSource()});
        return panels.get();
    }

    /** The standard editor as the frame places it, visible. */
    EffectStandardEditor& makeStandard()
    {
        standard =
            std::make_unique<EffectStandardEditor> (context(), host, MidiRemotePanelView::makeMaker (context(), host));
        standard->setBounds (0, 0, 1302, 415);
        standard->setVisible (true);
        return *standard;
    }

    EffectExpertEditor& makeExpert()
    {
        expert = std::make_unique<EffectExpertEditor> (context(), host);
        expert->setVisible (true);
        return *expert;
    }

    /** A preset whose first slot holds the amp on a channel, as the poller publishes it. */
    void presetWithAmp (int channel)
    {
        manager.setPresetState (1, false, {ID_DISTORT1});
        manager.setPolledSlotChannel (0, channel);
        manager.setPolledBlock (0, ID_DISTORT1, channel, 4);
    }

    /** Main-timer ticks (33 ms apart) of an editor until the condition holds. */
    bool tickUntil (ParameterEditor& editor, const std::function<bool()>& condition)
    {
        return waitFor (
            [&]
            {
                editor.updateFromDevice();
                if (condition())
                    return true;
                device->waitUntilIdle (10000);
                advance (33);
                return false;
            });
    }

    float deviceValue (int block, int parameter)
    {
        return device->inspect ([=] (SimDeviceState& s) { return s.getValue (block, parameter); });
    }

    int deviceChannel (int block)
    {
        return device->inspect ([=] (SimDeviceState& s) { return s.getChannel (block); });
    }

    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    devicetest::FakeManagerLink managerLink;
    devicetest::OperationsManager manager{managerLink, configuration};
    ZQ3ControlManager controls;
    ZQ3ControlFactory factory{controls};
    FollowHost host;
    TestPanelContext panels;
    std::unique_ptr<EffectStandardEditor> standard;
    std::unique_ptr<EffectExpertEditor> expert;
};
} // namespace effecttest
