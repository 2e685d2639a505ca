// The picker's filter while the user types: 1024 presets or 2048 cabinet rows with colours,
// a search text typed one character at a time, each character rebuilding the view (the
// presets also sorted by name, as the preset picker can be).
// items_per_second are filters per second; aim at least 200, so typing stays instant.

#include "app/startup/EmbeddedResources.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/picker/PickerWindow.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/skin/EmbeddedEditorSkin.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
std::unique_ptr<SkinManager> loadShippedSkin()
{
    auto skin = std::make_unique<SkinManager>();
    loadEmbeddedEditorSkin (*skin);
    return skin;
}
} // namespace

static void BM_PickerFilter (benchmark::State& state)
{
    const bool cabinets = state.range (0) != 0;
    const int count = cabinets ? 2048 : 1024;
    const int listKind = cabinets ? 11 : 0;
    static const juce::uint32 colours[] = {0xfff29cc1, 0xffeeb66c, 0xfffbf182, 0xffa6d5a7, 0xff76aedd, 0xff9e87bf};

    const auto skin = loadShippedSkin();
    ZQ3GlobalConfiguration configuration ("in", "out", "colours.dat");
    ZQ3ImageDepot depot;

    std::vector<ScrollableListItem> items ((size_t)count);
    std::vector<PickerBank> banks;
    for (int i = 0; i < count; ++i)
    {
        auto& item = items[(size_t)i];
        item.id = i;
        item.numberText = juce::String (i + 1).paddedLeft ('0', 4);
        item.nameText = cabinets ? "4x12 Crunch " + juce::String (i) : "Crunch " + juce::String (i) + " Lead";
        if (i % 3 == 0)
            configuration.colorAssignments.setColour (listKind, item.nameText,
                                                      static_cast<juce::int32> (colours[(i / 3) % 6]));
    }
    for (int b = 0; b < count / 128; ++b)
        banks.push_back ({"Bank " + juce::String (b), 128});

    PickerWindow picker (1538, 922, "PickerWindow", &configuration, skin.get(), &depot);
    picker.showList (nullptr, items, banks, 5, {});
    picker.setFilterMode (true, listKind);
    // The opening chose the current entry's bank: filter the whole list.
    if (auto* bank = picker.getBankDropDown())
        bank->setSelectedIndex (static_cast<int> (banks.size()));
    picker.setSortOptions (state.range (1) != 0, state.range (1) != 0);

    const juce::String typed ("crunch 1");
    std::int64_t filters = 0;
    for (auto _ : state)
    {
        for (int n = 1; n <= typed.length(); ++n)
        {
            picker.applyFilter (typed.substring (0, n), 0);
            ++filters;
        }
        benchmark::DoNotOptimize (picker.getList()->getNumCells());
    }

    state.SetItemsProcessed (filters);
    state.counters["rows"] = count;
    state.counters["shown_last"] = picker.getList()->getNumFilledCells();
}
BENCHMARK (BM_PickerFilter)
    ->Args ({0, 0})
    ->Args ({0, 1})
    ->Args ({1, 0})
    ->ArgNames ({"cabinets", "sorted"})
    ->Unit (benchmark::kMillisecond);
