#pragma once

// The MIDI/remote panel hosted as the standard editor hosts it: a panel context with the
// factory reading the shipped templates and a real device manager on the real link to the
// simulated device (whose firmware the test picks), the Global definitions read from the
// device, and a screen host with a picker.

#include "controls/factory/ZQ3ControlManager.h"
#include "controls/picker/PickerWindow.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/skin/ShippedEditorSkin.h"
#include "tools/midiremote/MidiRemotePanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace midiremote
{
/** One row of the panel: its page, name, y, layout type and Global parameter (-1 header). */
struct Row
{
    int page;
    const char* name;
    int y;
    int type;
    int parameter;
};

constexpr int header = 63, dropDown = 40, slider = 89;

/** Every row the panel builds, page by page in creation order. */
inline std::vector<Row> expectedRows()
{
    using P = MidiRemotePanel;
    std::vector<Row> rows = {
        {P::presetsPage, "PRESETS", 10, header, -1},
        {P::presetsPage, "Preset +1", 36, dropDown, 93},
        {P::presetsPage, "Preset -1", 62, dropDown, 94},
        {P::presetsPage, "SCENES", 88, header, -1},
        {P::presetsPage, "Scene Select", 114, dropDown, 74},
        {P::presetsPage, "Scene +1", 140, dropDown, 75},
        {P::presetsPage, "Scene -1", 166, dropDown, 76},
        {P::presetsPage, "Send Scene Sync Ch", 192, dropDown, 156},
        {P::presetsPage, "Send Scene Sync CC", 218, dropDown, 157},
        {P::modesPage, "Mode Select", 10, dropDown, 166},
        {P::modesPage, "Preset Mode", 36, dropDown, 167},
        {P::modesPage, "Scene Mode", 62, dropDown, 168},
        {P::modesPage, "FX Mode", 88, dropDown, 169},
        {P::modesPage, "Amp Mode", 114, dropDown, 170},
        {P::modesPage, "Set Mode via CC Value", 140, dropDown, 171},
        {P::controlPage, "Input Volume", 10, dropDown, 70},
        {P::controlPage, "Output Volume", 36, dropDown, 71},
        {P::controlPage, "Amp Block Out Vol", 62, dropDown, 159},
        {P::controlPage, "Amp Out Boost", 88, dropDown, 153},
        {P::controlPage, "Amp Channel", 114, dropDown, 152},
        {P::controlPage, "Tap Tempo", 140, dropDown, 72},
        {P::controlPage, "Metronome", 166, dropDown, 161},
        {P::controlPage, "Tuner", 192, dropDown, 73},
        {P::controlPage, "Tuner on Heel Down", 218, dropDown, 110},
        {P::controlPage, "ZQ3 Bypass", 244, dropDown, 131},
        {P::bypassPage, "BYPASS", 10, header, -1},
        {P::bypassPage, "FX1 Bypass", 36, dropDown, 111},
        {P::bypassPage, "FX2 Bypass", 62, dropDown, 112},
        {P::bypassPage, "FX3 Bypass", 88, dropDown, 113},
        {P::bypassPage, "FX4 Bypass", 114, dropDown, 114},
        {P::bypassPage, "CHANNEL", 140, header, -1},
        {P::bypassPage, "FX1 Channel", 166, dropDown, 115},
        {P::bypassPage, "FX2 Channel", 192, dropDown, 116},
        {P::bypassPage, "FX3 Channel", 218, dropDown, 117},
        {P::bypassPage, "FX4 Channel", 244, dropDown, 118},
        {P::externalPage, "EXTERNAL CONTROL", 10, header, -1},
        {P::externalPage, "External Control 1", 36, dropDown, 119},
        {P::externalPage, "External Control 2", 62, dropDown, 120},
        {P::externalPage, "External Control 3", 88, dropDown, 121},
        {P::externalPage, "External Control 4", 114, dropDown, 122},
        {P::externalPage, "INITIAL VALUE", 140, header, -1},
        {P::externalPage, "External Control 1", 166, slider, 123},
        {P::externalPage, "External Control 2", 192, slider, 124},
        {P::externalPage, "External Control 3", 218, slider, 125},
        {P::externalPage, "External Control 4", 244, slider, 126},
    };
    return rows;
}

/** Counts the change messages of the widgets, as the standard editor hears them. */
struct OwnerListener : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override { heard.add (source); }
    juce::Array<juce::ChangeBroadcaster*> heard;
};

class MidiRemoteTest : public devicetest::JobsOnDeviceTest
{
protected:
    MidiRemoteTest()
    {
        controls.setServices (&effects, &manager, &config);
        controls.loadControlTemplates (&shippedEditorSkin());
        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        host.picker = &picker;
    }

    ~MidiRemoteTest() override { panel.reset(); }

    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        manager.realWorkers = true;
        manager.setConnected (true);
    }

    /** The device reports this firmware, and the manager has read it again. */
    void useFirmware (int major, int minor)
    {
        device->frontPanelEdit (
            [=] (SimDeviceState& s)
            {
                s.firmwareMajor = major;
                s.firmwareMinor = minor;
            });
        ASSERT_TRUE (manager.queryDeviceVersion());
        ASSERT_TRUE (runToEnd (DeviceJob::queryDeviceVersion));
        FirmwareVersionInfo version;
        ASSERT_TRUE (manager.getVersionInfo (version, false));
        ASSERT_EQ (version.major, (juce::uint32)major);
        ASSERT_EQ (version.minor, (juce::uint32)minor);
    }

    /** The manager reads the definitions of every Global parameter the rows bind to. */
    void readGlobalDefinitions()
    {
        juce::Array<juce::int32> keys;
        for (const auto& row : expectedRows())
            if (row.parameter >= 0)
                keys.add ((1 << 16) | row.parameter);
        ASSERT_TRUE (manager.queryParamDefinitions (keys));
        ASSERT_TRUE (runToEnd (DeviceJob::queryParamDefinition));
    }

    MidiRemotePanel& makePanel()
    {
        panel.reset();
        panel = std::make_unique<MidiRemotePanel> (panels.get(), host, &owner);
        return *panel;
    }

    static juce::Component* componentOf (ORBEffectParam* widget) { return dynamic_cast<juce::Component*> (widget); }

    ZQ3ControlManager controls;
    ZQ3ControlFactory factory{controls};
    PickerWindow picker{1538, 922, "PickerWindow", nullptr, &shippedEditorSkin(), nullptr};
    TestPanelContext panels;
    TestScreenHost host;
    OwnerListener owner;
    std::unique_ptr<MidiRemotePanel> panel;
};
} // namespace midiremote
