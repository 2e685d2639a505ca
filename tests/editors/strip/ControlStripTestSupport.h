#pragma once

// The control strip on the shipped skin, talking to the simulated ZQ3 through the real link,
// with the device manager's preset state set by the tests and the manual clock.

#include "controls/readouts/VekFxReadout.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/state/SnapshotList.h"
#include "model/texts/LocalisedTextStore.h"
#include "model/texts/LocalisedTextTables.h"
#include "sim/SimWire.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/processes/TempFolder.h"
#include "support/skin/ShippedEditorSkin.h"

namespace striptest
{
/** A host that records what the strip asks of the program; its panel states are set by tests. */
class RecordingHost : public TestScreenHost
{
public:
    RecordingHost() { grid = true; }
};

/** The strip's own definitions and values, which the tests fill. */
class StripEffects : public ZQ3EffectManager
{
public:
    using EffectManager::storeParameterDefinition;
};

class StripOnDevice : public devicetest::JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        texts.setTextTables (localisedTextKeys, localisedTextDefaults);
        config.setPollingIntervals();
        config.snapshotsDir = folder.get().getFullPathName();

        panels.useComm ({&panelLink, &stripEffects, &config, nullptr});
        panels.deviceManager = &manager;
        panels.skin = &shippedEditorSkin();
        panels.textStore = &texts;
        strip = std::make_unique<ControlUnitContent> (panels.get(), host, &snapshots);
        manager.addChangeListener (strip.get());
        strip->setConnected (true);
        strip->refreshPresetNames();
    }

    void TearDown() override
    {
        manager.removeChangeListener (strip.get());
        strip.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** One update cycle, then the device has answered what it was sent and the strip has
        taken the answers. */
    bool tick()
    {
        strip->updateFromDevice();
        return settleStrip();
    }

    bool settleStrip()
    {
        return waitFor (
            [&]
            {
                strip->ZQ3ComponentComm::poll();
                return device->waitUntilIdle (0) && strip->getNumPendingRequests() == 0;
            });
    }

    /** Hands the strip a job notification as the main window's tick does. */
    void deliver (int code)
    {
        manager.postNotification (code);
        ASSERT_TRUE (manager.takePendingNotification());
        manager.sendSynchronousChangeMessage();
    }

    /** The function-1 commands the device received for (block, parameter). */
    std::vector<SimWire::Command> commandsFor (int block, int parameter) const
    {
        std::vector<SimWire::Command> found;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (r.bytes.size() > 5 && r.bytes[5] == 0x01 && SimWire::decodeCommand (r.bytes, c) &&
                c.effectId == block && c.parameterId == parameter)
                found.push_back (c);
        }
        return found;
    }

    int countActions (int block, int parameter, int action) const
    {
        int n = 0;
        for (const auto& c : commandsFor (block, parameter))
            n += c.action == action ? 1 : 0;
        return n;
    }

    /** The values of the tempo sets (action 1) the device received, in order. */
    std::vector<float> tempoSets() const
    {
        std::vector<float> values;
        for (const auto& c : commandsFor (ID_CONTROL, ControlUnitContent::tempoParameter))
            if (c.action == DeviceAction::set && c.data.size() >= 4)
                values.push_back (SimWire::getFloat (c.data, 0));
        return values;
    }

    /** The tempo parameter's definition: an integer from `minimum` to `maximum`. */
    void defineTempo (float minimum, float maximum)
    {
        auto d = std::make_unique<ParameterDefinition>();
        d->parameterId = ControlUnitContent::tempoParameter;
        d->typeWord = 10 << 4;
        d->minimum = minimum;
        d->maximum = maximum;
        ASSERT_TRUE (stripEffects.storeParameterDefinition (effectTypeForBlock (ID_CONTROL), std::move (d)));
    }

    template <typename T>
    T& widget (const char* name)
    {
        auto* w = strip->getWidgetAs<T> (name);
        if (w == nullptr)
            throw std::runtime_error (std::string ("no widget ") + name);
        return *w;
    }

    bool isOn (const char* name) { return widget<juce::Button> (name).getToggleState(); }

    MidiProcessingLink panelLink{*link};
    StripEffects stripEffects;
    LocalisedTextStore texts{juce::Array<juce::File>()};
    SnapshotList snapshots;
    RecordingHost host;
    TempFolder folder;
    TestPanelContext panels;
    std::unique_ptr<ControlUnitContent> strip;
};
} // namespace striptest
