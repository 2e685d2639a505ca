#pragma once

// The modifier dialog on the shipped skin, layouts and widgets, talking to the simulated
// ZQ3 through the real link on the manual clock.

#include "editors/parameter/ParameterEditorTestSupport.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "device/comm/MidiProcessingLink.h"
#include "editors/modifier/ModifierDialog.h"
#include "editors/pages/ControllerEditor.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "link/LinkFixture.h"
#include "model/catalogues/BlockCatalogue.h"
#include "sim/SimContent.h"
#include "sim/SimResponder.h"
#include "skin/SkinParsers.h"
#include "support/device/SimDefinitions.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"

namespace modifiertest
{
constexpr int amp = 58;     // the amp block
constexpr int ampKnob = 12; // a parameter of it that takes a modifier
constexpr int ampChannels = 4;

/** A device manager whose preset places blocks in slots with a channel count. */
class PlacingManager : public ZQ3DeviceManager
{
public:
    using ZQ3DeviceManager::ZQ3DeviceManager;

    void placeBlock (int slot, int blockId, int channelCount)
    {
        {
            const juce::ScopedLock sl (stateLock);
            presetState.setBlockId (slot, blockId);
            presetStateValid = true;
        }
        const juce::ScopedLock sl (blockStateLock);
        auto& b = blockStates[(size_t)slot];
        b = BlockState();
        b.setBlockId (static_cast<juce::int16> (blockId));
        b.setChannelCount (static_cast<juce::uint16> (channelCount));
    }
};

/** A host with the shared picker. */
class PickerHost : public TestScreenHost
{
public:
    PickerWindow* pickerToLend() override { return picker.get(); }
    std::unique_ptr<PickerWindow> picker;
};

/** The decoded function-1 requests the device received. */
inline std::vector<SimWire::Command> deviceCommands (SimulatedZQ3& device)
{
    std::vector<SimWire::Command> out;
    for (const auto& r : device.getRequestLog())
    {
        SimWire::Command c;
        if (SimWire::decodeCommand (r.bytes, c))
            out.push_back (c);
    }
    return out;
}

/** Whether any request went to that parameter (of any block). */
inline bool isSentAny (const std::vector<SimWire::Command>& commands, int parameterId)
{
    for (const auto& c : commands)
        if (c.parameterId == parameterId)
            return true;
    return false;
}

class ModifierDialogOnDevice : public LinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (connect());

        ASSERT_TRUE (ShippedLayouts::standard().loaded);
        ASSERT_TRUE (ShippedLayouts::expert().loaded);

        manager.setEffectManager (&effects);
        devicetest::setVersion (manager, 21, SimResponder::firmwareMajor, SimResponder::firmwareMinor);
        manager.placeBlock (0, amp, ampChannels);
        configuration.globalRefreshRate = 1;
        configuration.setPollingIntervals();

        // The definitions the editor reads from the device at start-up.
        for (int block : {firstModifier, ID_CONTROL, amp})
            defineFromDevice (block);

        controls.setServices (&effects, &manager, &configuration);
        controls.loadControlTemplates (&shippedEditorSkin());
        host.picker =
            std::make_unique<PickerWindow> (1538, 922, "PickerWindow", &configuration, &shippedEditorSkin(), nullptr);
    }

    void TearDown() override
    {
        dialog.reset();
        host.picker.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    void defineFromDevice (int blockId) { ASSERT_TRUE (simdefinitions::defineBlock (effects, blockId)); }

    /** The fixture's parts as the dialog's panel context; `channels` as the test chooses. */
    const PanelContext& context()
    {
        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.layouts = &layouts;
        panels.expertLayouts = &expertLayouts;
        panels.skin = &shippedEditorSkin();
        panels.useComm ({&panelLink, &effects, &configuration, channels});
        return panels.get();
    }

    ModifierDialog& makeDialog()
    {
        dialog = std::make_unique<ModifierDialog> (context(), host);
        return *dialog;
    }

    ModifierDialog& openForAmpKnob()
    {
        auto& d = makeDialog();
        d.showForParameter (21, amp, ampKnob, "Edit Modifier: Amp - Drive");
        return d;
    }

    /** Hands every answer to the dialog until nothing it asked is outstanding. */
    bool settle()
    {
        return waitFor (
            [&]
            {
                dialog->poll();
                return dialog->getNumPendingRequests() == 0 &&
                       dialog->getControllerEditor().getEditor().getNumPendingRequests() == 0;
            });
    }

    /** One main-timer tick after `ms`, its requests answered. */
    bool tick (juce::uint32 ms = 40)
    {
        advance (ms);
        dialog->updateFromDevice();
        return settle();
    }

    /** The first drop-down or control bound to a parameter. */
    ZQ3DropDownCtrl* sourceControl() const
    {
        return dynamic_cast<ZQ3DropDownCtrl*> (dialog->findControl (ModifierDialog::sourceParameter));
    }

    juce::Component* componentFor (int parameterId) const
    {
        return dynamic_cast<juce::Component*> (dialog->findControl (parameterId));
    }

    /** The user picks a value in a control: its event, delivered. */
    static void choose (ZQ3DropDownCtrl& dropDown, int value)
    {
        dropDown.setPendingValueAndNotify (static_cast<juce::int16> (value));
        dropDown.dispatchPendingMessages();
    }

    /** Connects a modifier to the amp knob on the device and opens the dialog on it. */
    int openWithModifier (int source)
    {
        const int id = device->inspect (
            [source] (SimDeviceState& s)
            {
                const int m = s.connectModifier (amp, ampKnob);
                s.setValue (m, ModifierDialog::sourceParameter, static_cast<float> (source));
                return m;
            });
        openForAmpKnob();
        EXPECT_TRUE (tick());
        EXPECT_TRUE (tick());
        return id;
    }

    /** As openWithModifier, then switched to the expert view as a click on its button does, with
        the expert page's values read. False when the view did not switch. */
    bool openExpertWithModifier (int source, int& id)
    {
        id = openWithModifier (source);
        auto& d = *dialog;
        d.getExpertButton()->setToggleState (true, juce::dontSendNotification); // as a click leaves it
        d.buttonClicked (d.getExpertButton());
        return d.isExpertView() && tick (120);
    }

    size_t logSize() const { return device->getRequestLog().size(); }

    std::vector<SimWire::Command> commandsSince (size_t from) const
    {
        auto all = deviceCommands (*device);
        return std::vector<SimWire::Command> (all.begin() + static_cast<std::ptrdiff_t> (juce::jmin (from, all.size())),
                                              all.end());
    }

    static constexpr int firstModifier = ID_MODIFIER1;

    ScriptedUiServices ui;
    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    devicetest::FakeManagerLink managerLink;
    PlacingManager manager{managerLink, configuration};
    ZQ3EffectLayoutManager& layouts = ShippedLayouts::standard().manager;
    ZQ3EffectLayoutManager& expertLayouts = ShippedLayouts::expert().manager;
    ZQ3ControlManager controls;
    ZQ3ControlFactory factory{controls};
    PickerHost host;
    BlockChannelSource* channels = nullptr;
    TestPanelContext panels;
    std::unique_ptr<ModifierDialog> dialog;
};
} // namespace modifiertest
