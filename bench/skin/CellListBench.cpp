// Filling a browser-sized cell list with a large folder: 2,000 preset-like items.
// A folder of that size should show within a tenth of a second (>= 20,000 items/s).

#include "skin/celllist/OrbScrollableListCtrl.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_CellListSetItems (benchmark::State& state)
{
    const int count = 2000;
    std::vector<ScrollableListItem> items ((size_t)count);
    juce::Array<const ScrollableListItem*> pointers;
    for (int i = 0; i < count; ++i)
    {
        auto& item = items[(size_t)i];
        item.id = i;
        item.numberText = juce::String (i + 1).paddedLeft ('0', 3);
        item.nameText = "Preset " + juce::String (i) + " Crunch Lead";
        item.renamable = true;
        item.favorite = i % 7 == 0;
        pointers.add (&item);
    }

    OrbScrollableListCtrl list (0, 0, 900, 520);
    list.setCellSize (220, 18);
    list.setImageColumnWidth (16);
    list.setMultiSelection (true);
    list.enableDragAndDrop ("browser");

    for (auto _ : state)
    {
        list.setItems (pointers);
        benchmark::DoNotOptimize (list.getNumCells());
    }

    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()) * count);
    state.counters["cells"] = list.getNumCells();
}
BENCHMARK (BM_CellListSetItems)->Unit (benchmark::kMillisecond);
