// Painting the block grid: five cells (an FX slot running parallel, so a stack of two, and
// the routing cell), their signal lines and the Input and Output buttons, into an image at
// zoom 1. The main window's tick is 33 ms; a frame should take far less.

#include "BenchPanelParts.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/grid/GridUnitContent.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/EmbeddedEditorSkin.h"

#include <benchmark/benchmark.h>

namespace
{
/** A link that takes nothing: the grid only reads the manager's published state here. */
struct NoLink final : ManagerLink
{
    bool arePortsOpen() const override { return false; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }
    bool postTransaction (SysExTransaction*) override { return false; }
    void cancelTransactions (const juce::Array<SysExTransaction*>&) override {}
};

/** The preset state and slot lists the polling thread would have published. */
struct PublishedState final : ZQ3DeviceManager
{
    PublishedState (ManagerLink& link, ZQ3GlobalConfiguration& configuration)
        : ZQ3DeviceManager (link, configuration)
    {
        const juce::ScopedLock sl (stateLock);
        presetState = PresetState();
        const int blocks[] = {58, 62, 66, 70};
        for (int slot = 0; slot < 4; ++slot)
            presetState.setBlockId (slot, blocks[slot]);
        presetStateValid = true;
        slotBypass = {0, 0, 1, 0};
        patchValues = {0, 1, 0, 0};
        {
            const juce::ScopedLock bl (blockStateLock);
            for (int slot = 0; slot < 4; ++slot)
            {
                blockStates[(size_t)slot].setBlockId (static_cast<juce::int16> (blocks[slot]));
                blockStates[(size_t)slot].setChannelCount (4);
                blockStates[(size_t)slot].setChannel (static_cast<juce::uint16> (slot));
            }
        }
    }
};
} // namespace

static void BM_PaintBlockGrid (benchmark::State& state)
{
    SkinManager skin;
    if (loadEmbeddedEditorSkin (skin).isNotEmpty())
    {
        state.SkipWithError ("the editor skin did not load");
        return;
    }
    ZQ3ImageDepot depot;
    ZQ3GlobalConfiguration configuration{"in", "out", "colours.dat"};
    NoLink link;
    PublishedState manager (link, configuration);

    BenchPanelParts parts;
    BenchPanelParts::Given given;
    given.imageDepot = &depot;
    TestScreenHost screen;
    GridUnitContent grid (parts.make (skin, configuration, manager, {nullptr, nullptr, &configuration, nullptr}, given),
                          screen);
    grid.setConnected (true);
    grid.updateFromDevice();
    ParameterValueInfo routing;
    routing.effectId = ID_PATCHCTRL;
    routing.parameterId = GridUnitContent::routingParameterId;
    routing.intValue = 5;
    grid.onParameterValue (routing); // the routing cell last: five cells

    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        grid.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (100, 200));
    }

    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));
}
BENCHMARK (BM_PaintBlockGrid)->Unit (benchmark::kMillisecond);
