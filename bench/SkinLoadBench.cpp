// Loading the embedded editor skin: open the archive, parse the tree, decode every entry.

#include "app/EmbeddedResources.h"
#include "skin/SkinManager.h"

#include <benchmark/benchmark.h>

// Each iteration repeats the whole load from the embedded bytes: a fresh zip reader finds the
// component tree, a new SkinManager parses it, and the same archive then supplies the resources.
// Nothing decoded carries over between iterations. Both load calls report failure as non-empty
// text, and the first failure ends the run.
static void BM_SkinArchiveLoad (benchmark::State& state)
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    std::int64_t entries = 0;

    for (auto _ : state)
    {
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile archive (&stream, false);
        juce::MemoryBlock xml;
        if (auto* entry = archive.getEntry ("__components.xml"))
            if (std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (*entry)); in != nullptr)
                in->readIntoMemoryBlock (xml);

        // The tree is parsed before the resources, and the || skips the resources once parsing has
        // reported an error.
        SkinManager skin;
        if (skin.loadSkinXml (xml, 2.0).isNotEmpty() || skin.loadResources (archive).isNotEmpty())
        {
            state.SkipWithError ("the embedded skin does not load");
            break;
        }
        benchmark::DoNotOptimize (skin.getSkinXml());
        entries += archive.getNumEntries();
    }

    state.SetItemsProcessed (entries);
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (bytes.size));
    state.counters["entries_per_second"] = benchmark::Counter (static_cast<double> (entries), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_SkinArchiveLoad)->Unit (benchmark::kMillisecond);
