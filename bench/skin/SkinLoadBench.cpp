// Loading the embedded editor skin as start-up does: open the archive, parse the tree,
// decode every entry, then read the widget factory's control templates from it.

#include "app/startup/EmbeddedResources.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "skin/SkinManager.h"

#include <benchmark/benchmark.h>

namespace
{
bool loadEmbeddedSkin (std::int64_t& entries)
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile archive (&stream, false);

    SkinManager skin;
    if (skin.loadArchive (archive, "__components.xml", 2.0).isNotEmpty())
        return false;
    ZQ3ControlManager factory;
    factory.loadControlTemplates (&skin);
    benchmark::DoNotOptimize (factory.getSkin());
    entries += archive.getNumEntries();
    return true;
}
} // namespace

static void BM_SkinArchiveLoad (benchmark::State& state)
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    std::int64_t entries = 0;

    // The first load in a process also scans the system's font folders once; time the
    // loads after it, which is what every later skin load costs.
    std::int64_t warmUp = 0;
    if (!loadEmbeddedSkin (warmUp))
    {
        state.SkipWithError ("the embedded skin does not load");
        return;
    }

    for (auto _ : state)
    {
        if (!loadEmbeddedSkin (entries))
        {
            state.SkipWithError ("the embedded skin does not load");
            break;
        }
    }

    state.SetItemsProcessed (entries);
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (bytes.size));
    state.counters["entries_per_second"] =
        benchmark::Counter (static_cast<double> (entries), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_SkinArchiveLoad)->Unit (benchmark::kMillisecond);
