// Building a page's controls: one control of each templated layout type from a skin that
// holds every template, placed on a page layout and bound (drop-downs with their value
// lists). One item is one control; aim at least 2,000 per second (a 40-control page in
// under 20 ms).

#include "controls/factory/ZQ3ControlManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/layouts/EditorControl.h"
#include "model/layouts/LayoutVocabulary.h"
#include "model/layouts/PageLayout.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/skin/GenericControlsSkin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
/** A link that takes nothing: the factory sends no requests. */
struct IdleManagerLink : public ManagerLink
{
    bool arePortsOpen() const override { return false; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }
    bool postTransaction (SysExTransaction*) override { return false; }
    void cancelTransactions (const juce::Array<SysExTransaction*>&) override {}
};

void BM_BuildEveryControlType (benchmark::State& state)
{
    auto skin = GenericControlsSkin::makeSkin();
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    IdleManagerLink link;
    ZQ3EffectManager effects;
    ZQ3DeviceManager device{link, config};
    ZQ3ControlManager factory;
    factory.setServices (&effects, &device, &config);
    factory.loadControlTemplates (skin.get());

    V3PageLayout page;
    page.parametersX = 140;
    page.parametersY = 28;
    page.parametersSpacingX = 110;
    page.parametersSpacingY = 174;

    std::vector<V3EditorControl> entries;
    for (const auto& word : LayoutVocabulary::controlTypeNames())
    {
        const juce::String type (word.name);
        if (type == "spacer" || type == "readoutLeftLabel" || type == "labelMenuArrow")
            continue; // no template
        V3EditorControl e;
        e.controlType = word.id;
        e.name = type;
        e.hasParameter = true;
        e.parameterId = 12;
        e.col = static_cast<int> (entries.size()) % 8;
        e.row = static_cast<int> (entries.size()) / 8;
        entries.push_back (e);
    }

    std::vector<std::unique_ptr<juce::Component>> built;
    built.reserve (entries.size());
    for (auto _ : state)
    {
        for (auto& e : entries)
            built.emplace_back (
                dynamic_cast<juce::Component*> (factory.createControl (ID_DISTORT1, &e, &page, false).release()));
        benchmark::DoNotOptimize (built.data());
        state.PauseTiming();
        built.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (entries.size()));
    state.counters["types"] = static_cast<double> (entries.size());
}
} // namespace

BENCHMARK (BM_BuildEveryControlType)->Unit (benchmark::kMillisecond);
