// The effect editor frame's update cycle on every main-timer tick: the amp of a four-block
// preset shown on its standard page (shipped skin, layouts and factory), with nothing due:
// the value poll's interval has not passed. `us_per_cycle` is the time of one
// updateFromDevice; aim under 1 ms (3 % of the 33 ms tick).

#include "BenchPanelParts.h"
#include "app/startup/EmbeddedResources.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "skin/SkinParsers.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
/** No device: what would be sent is dropped. */
struct DroppingLink : public ManagerLink, public ComponentLink
{
    bool arePortsOpen() const override { return false; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }
    bool postTransaction (SysExTransaction*) override { return false; }
    void cancelTransactions (const juce::Array<SysExTransaction*>&) override {}
    void cancelTransactions (const std::vector<SysExTransaction*>&) override {}
};

/** A device manager holding a polled preset: amp, cabinet, drive and delay, four channels. */
struct PolledManager : public ZQ3DeviceManager
{
    using ZQ3DeviceManager::ZQ3DeviceManager;

    void publish()
    {
        versionInfo.major = 99;
        versionInfo.minor = 99;
        versionInfo.modelId = 21;
        versionValid = true;

        const juce::int32 ids[numSlots] = {58, 62, 46, 70};
        const juce::ScopedLock sl (stateLock);
        presetState = PresetState();
        presetState.setPresetNumber (3);
        for (int slot = 0; slot < numSlots; ++slot)
        {
            presetState.setBlockId (slot, ids[slot]);
            auto& b = blockStates[(size_t)slot];
            b.setBlockId (static_cast<juce::int16> (ids[slot]));
            b.setChannel (1);
            b.setChannelCount (4);
        }
        presetStateValid = true;
    }
};
} // namespace

static void BM_FrameUpdateCycle (benchmark::State& state)
{
    ManualClock clock;
    ScopedClock scopedClock (clock);

    SkinManager skin;
    if (const auto error = loadEmbeddedEditorSkin (skin); error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    auto& shipped = ShippedLayouts::standard();
    if (!shipped.loaded)
    {
        state.SkipWithError ("the standard layout did not load");
        return;
    }
    auto& layouts = shipped.manager;

    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    config.globalRefreshRate = 1;
    config.setPollingIntervals();
    DroppingLink link;
    ZQ3EffectManager effects;
    PolledManager device{link, config};
    device.setEffectManager (&effects);
    device.publish();
    ZQ3ControlManager controls;
    controls.setServices (&effects, &device, &config);
    controls.loadControlTemplates (&skin);
    ZQ3ControlFactory factory (controls);
    ZQ3ImageDepot depot;

    BenchPanelParts parts;
    BenchPanelParts::Given given;
    given.layouts = &layouts;
    given.controlFactory = &factory;
    given.imageDepot = &depot;
    const auto context = parts.make (skin, config, device, {&link, &effects, &config, nullptr}, given);
    TestScreenHost screen;

    double micros = 0;
    int pageControls = 0;
    {
        EffectEditorContent frame (context, screen, {});
        frame.setEffect (58, true);
        frame.updateFromDevice(); // the first cycle takes the preset and polls once
        pageControls = frame.getStandardEditor() != nullptr ? frame.getStandardEditor()->getControls().size() : 0;

        for (auto _ : state)
        {
            clock.advance (1); // far from the 100 ms value-poll interval
            const auto start = std::chrono::steady_clock::now();
            frame.updateFromDevice();
            micros += std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
        }
    }

    state.SetItemsProcessed (state.iterations());
    state.counters["us_per_cycle"] = benchmark::Counter (micros, benchmark::Counter::kAvgIterations);
    state.counters["page_controls"] = pageControls;
}
BENCHMARK (BM_FrameUpdateCycle)->Unit (benchmark::kMicrosecond);
