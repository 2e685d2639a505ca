#include "BenchPanelParts.h"
#include "LinkToSimulator.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/parameter/ParameterEditor.h"
#include "link/transport/MidiProcessing.h"
#include "model/definitions/ORBEffectParam_Impl.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"
#include "support/fakes/TestScreenHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
/** A control of the page: a component with the default binding. */
class CycleControl : public juce::Component, public ORBEffectParam_Impl
{
public:
    void nameChanged() override {}
};

/** A parameter editor whose page is put together directly: 40 controls of the first amp. */
class CycleEditor : public ParameterEditor
{
public:
    using ParameterEditor::ParameterEditor;

    void getSpecialParameterIds (juce::uint16, juce::int16& type, juce::int16& variant) override
    {
        type = variant = -1;
    }
    void createPageButtons() override {}

    void buildTestPage (juce::uint16 block, int count)
    {
        blockId = block;
        for (int p = 0; p < count; ++p)
        {
            auto* control = new CycleControl();
            control->setBlockId (block);
            control->setParameterId (static_cast<juce::int16> (10 + p));
            control->addChangeListener (this);
            addAndMakeVisible (control);
            controls.add (control);
        }
        resetChangeTracking();
    }
};
} // namespace

// The update cycle of a 40-control page against the simulated device at latency 0, with the
// block's change counter moved before every cycle, so that every cycle asks every control:
// `us_per_cycle` is the time of updateFromDevice alone (aim at most 1 ms of the 33 ms tick),
// `requests_per_cycle` what the device was asked per cycle.
static void BM_EditorUpdateCycle (benchmark::State& state)
{
    constexpr juce::uint16 amp = 58;
    constexpr int numControls = 40;

    ManualClock clock;
    ScopedClock scopedClock (clock);
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    auto& device = rig.device;
    auto& midi = rig.link;
    device.setLatencyMs (0);

    {
        MidiProcessingLink link (midi);
        ZQ3EffectManager effects;
        ZQ3GlobalConfiguration configuration ("in", "out", "colors.dat");
        configuration.globalRefreshRate = 1;
        configuration.setPollingIntervals();

        // An idle device manager on the same link: the editor reads no preset state from it.
        ZQ3DeviceManager manager (link, configuration);
        SkinManager skin;
        BenchPanelParts parts;
        TestScreenHost screen;
        CycleEditor editor (parts.make (skin, configuration, manager, {&link, &effects, &configuration, nullptr}),
                            screen);
        editor.setVisible (true);
        editor.buildTestPage (amp, numControls);

        double cycleMicros = 0, requests = 0;
        int step = 0;

        for (auto _ : state)
        {
            device.clearRequestLog();
            const float value = (++step % 2 == 0) ? 0.25f : 0.75f;
            device.frontPanelEdit ([=] (SimDeviceState& s) { s.setValue (amp, 12, value); });
            clock.advance (101);

            const auto start = std::chrono::steady_clock::now();
            editor.updateFromDevice();
            cycleMicros += std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();

            // The answers come in between ticks; not timed.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            while (editor.getNumPendingRequests() > 0 && std::chrono::steady_clock::now() < deadline)
            {
                editor.poll();
                std::this_thread::yield();
            }
            requests += static_cast<double> (device.getRequestLog().size());
        }

        state.SetItemsProcessed (state.iterations());
        state.counters["us_per_cycle"] = benchmark::Counter (cycleMicros, benchmark::Counter::kAvgIterations);
        state.counters["requests_per_cycle"] = benchmark::Counter (requests, benchmark::Counter::kAvgIterations);
        editor.cancelPendingRequests();
    }

    midi.stopAndClosePorts();
    ZQ3ComponentComm::purgeRetiredRequests();
}
BENCHMARK (BM_EditorUpdateCycle)->UseRealTime()->Unit (benchmark::kMillisecond);
