#include "BenchPanelParts.h"
#include "LinkToSimulator.h"
#include "app/startup/EmbeddedResources.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "skin/SkinManager.h"
#include "support/fakes/TestScreenHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace
{
/** A device manager whose preset state is set here, as its polling thread would publish it. */
class PublishedStateManager : public ZQ3DeviceManager
{
public:
    using ZQ3DeviceManager::ZQ3DeviceManager;

    void publish (int preset, int scene, const juce::String& name)
    {
        const juce::ScopedLock sl (stateLock);
        presetState = PresetState();
        presetState.setPresetNumber (preset);
        presetState.setName (name);
        presetState.bytes[8] = static_cast<juce::uint8> (scene);
        const float cpu = 37.5f;
        std::memcpy (presetState.bytes.data() + 12, &cpu, sizeof (cpu));
        presetStateValid = true;
    }
};
} // namespace

// One update cycle of the control strip on the shipped skin with a valid preset state and
// nothing due (no preset or scene change, no throttled pass), against the simulated device:
// `us_per_tick` is the time of updateFromDevice (aim under 500 us, 2 % of the 33 ms tick).
static void BM_ControlStripTick (benchmark::State& state)
{
    ManualClock clock;
    ScopedClock scopedClock (clock);
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    rig.device.setLatencyMs (0);

    SkinManager skin;
    {
        const auto bytes = EmbeddedResources::editorSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile zip (&stream, false);
        if (skin.loadArchive (zip, "__components.xml", 2.0).isNotEmpty())
        {
            state.SkipWithError ("the embedded skin does not load");
            return;
        }
    }

    {
        MidiProcessingLink link (rig.link);
        ZQ3EffectManager effects;
        ZQ3GlobalConfiguration configuration ("in", "out", "colors.dat");
        configuration.globalRefreshRate = 1;
        configuration.setPollingIntervals();
        PublishedStateManager manager (link, configuration);
        manager.setEffectManager (&effects);
        manager.publish (42, 1, "Benchmark preset");

        BenchPanelParts parts;
        TestScreenHost screen;
        ControlUnitContent strip (parts.make (skin, configuration, manager, {&link, &effects, &configuration, nullptr}),
                                  screen, nullptr);
        strip.setConnected (true);
        strip.setControlsEnabled (true);
        strip.refreshPresetNames();

        // The first cycles send the tempo command and the first throttled pass; after them
        // nothing is due while the clock stands still.
        for (int i = 0; i < 3; ++i)
        {
            strip.updateFromDevice();
            clock.advance (200);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (strip.getNumPendingRequests() > 0 && std::chrono::steady_clock::now() < deadline)
            strip.ZQ3ComponentComm::poll();

        double seconds = 0.0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            strip.updateFromDevice();
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        }
        state.counters["us_per_tick"] = state.iterations() > 0 ? seconds * 1e6 / state.iterations() : 0.0;
        state.SetItemsProcessed (state.iterations());
    }
}
BENCHMARK (BM_ControlStripTick)->Unit (benchmark::kMicrosecond);
