// Loading a layout file the size of a full device layout: parse, check and build the
// layout model. Reports pages per second. BM_ShippedLayoutLoad loads the skin's own files,
// standard (0) and expert (1), as start-up does.

#include "app/startup/EmbeddedResources.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/layouts/LayoutVocabulary.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "skin/SkinParsers.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int pagesPerType = 4;

/** Every effect type with parameter names gets pages of knob rows, a mixer and a table. */
juce::String makeFullLayoutFile (int& pageCount)
{
    // The XML is assembled as text, so that the benchmark goes through the same parsing as a real
    // file.
    juce::String xml;
    xml << "<CONFIG name=\"ZQ3-Edit\" version=\"1\" revision=\"0\">"
        << "<Device model=\"21\" majorVersion=\"0\" minorVersion=\"0\"/><EffectLayouts>";

    juce::StringArray written;
    pageCount = 0;
    for (const auto& type : LayoutVocabulary::effectTypeNames())
    {
        const auto parameters = LayoutVocabulary::parameterNames (type.id);
        // A type without parameter names is skipped because name() below takes a remainder by
        // their count. A type name already written is skipped too, so each appears once in the
        // file.
        if (parameters.empty() || written.contains (type.name))
            continue;
        written.add (type.name);

        // Wraps round when a type has fewer names than the pages ask for: with 10 names, index 47
        // gives name 7.
        const auto name = [&parameters] (size_t i) { return juce::String (parameters[i % parameters.size()].name); };
        xml << "<EditorControls name=\"" << type.name << "\"><EffectVariants><EffectVariant name=\"Default\">";
        // pageCount grows along with p, so it ends as four times the number of types written.
        for (int p = 0; p < pagesPerType; ++p, ++pageCount)
        {
            xml << "<Page name=\"Page " << p << "\" layout=\"LAYOUT_MIXER2\"><Parameters>";
            for (int row = 0; row < 2; ++row)
            {
                xml << "<Row>";
                // Twelve knobs a page, numbered on across pages: page 1, row 1, column 2 asks for
                // name 12 + 6 + 2 = 20. The highest index is 47.
                for (int col = 0; col < 6; ++col)
                    xml << "<EditorControl type=\"knob\" name=\"K\" knobColor=\"orbYellow\" parameterName=\""
                        << name (static_cast<size_t> (p * 12 + row * 6 + col)) << "\"/>";
                xml << "</Row>";
            }
            xml << "<Table position=\"20,30\" vSpacing=\"40\">"
                << "<EditorControl type=\"dropdown1\" parameterName=\"" << name (0) << "\"/>"
                << "<EditorControl type=\"labelBold\" name=\"Label\"/></Table>"
                << "</Parameters><Mixer><Row>"
                << "<EditorControl type=\"knob\" name=\"Level\" parameterName=\"BLOCK_LEVEL\"/>"
                << "<EditorControl type=\"knob\" name=\"Pan\" parameterName=\"BLOCK_PAN\"/>"
                << "</Row></Mixer></Page>";
        }
        xml << "</EffectVariant></EffectVariants></EditorControls>";
    }
    xml << "</EffectLayouts></CONFIG>";
    return xml;
}
} // namespace

static void BM_LayoutLoad (benchmark::State& state)
{
    int pages = 0;
    const auto text = makeFullLayoutFile (pages);
    // Holds the UTF-8 bytes without a terminating zero. It is made once, outside the timed loop.
    const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());

    for (auto _ : state)
    {
        // A new manager for each pass keeps layouts from adding up, so its construction,
        // vocabulary set-up and destruction are timed too. The block lookup answers 0 for every
        // block, which leaves the block catalogue out of this measurement.
        ZQ3EffectLayoutManager manager ([] (int) { return 0; }, parseSkinColour);
        manager.registerVocabulary();
        const auto root = EffectLayoutManager::loadLayoutFile (bytes);
        if (root == nullptr)
        {
            state.SkipWithError ("the generated layout file does not load");
            break;
        }
        manager.parseEffectLayouts (*root);
        benchmark::DoNotOptimize (manager.getEffectLayoutCount());
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) *
                             static_cast<std::int64_t> (bytes.getSize()));
    // The page count is the generator's, not one read back from the parsed model.
    state.counters["pages_per_second"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * pages, benchmark::Counter::kIsRate);
    state.counters["pages"] = pages;
}
BENCHMARK (BM_LayoutLoad)->Unit (benchmark::kMillisecond);

namespace
{
// Reads one entry of the embedded skin archive into memory; the caller takes an empty result as a
// missing file.
juce::MemoryBlock shippedEntry (const char* entryName)
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    // Neither object owns what it reads: the stream does not copy the archive bytes, and the zip
    // does not delete the stream. The stream must therefore be declared first, so that it outlives
    // the zip.
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile zip (&stream, false);
    return EffectLayoutManager::readArchiveEntry (zip, entryName);
}

// Adds up the pages of every variant, so a layout with variants of 3 and 2 pages counts as 5.
int countPages (const EffectLayoutManager& manager)
{
    int pages = 0;
    for (int i = 0; i < manager.getEffectLayoutCount(); ++i)
        for (const auto& variant : manager.getEffectLayout (i)->variants)
            pages += variant->getPageCount();
    return pages;
}
} // namespace

// Aim: each file loads in under 100 ms.
static void BM_ShippedLayoutLoad (benchmark::State& state)
{
    const auto* entry =
        state.range (0) == 0 ? ZQ3EffectLayoutManager::standardLayoutEntry : ZQ3EffectLayoutManager::expertLayoutEntry;
    // Unpacked before the loop, so the time covers parsing and building but not decompression.
    const auto bytes = shippedEntry (entry);
    if (bytes.isEmpty())
    {
        state.SkipWithError ("the skin archive holds no layout file");
        return;
    }

    int pages = 0;
    for (auto _ : state)
    {
        // Here the lookup does go through the block catalogue, unlike in BM_LayoutLoad.
        ZQ3EffectLayoutManager manager (
            [] (int block) { return static_cast<int> (effectTypeForBlock (static_cast<juce::uint16> (block))); },
            parseSkinColour);
        manager.registerVocabulary();
        const auto root = EffectLayoutManager::loadLayoutFile (bytes);
        if (root == nullptr)
        {
            state.SkipWithError ("the shipped layout file does not load");
            break;
        }
        manager.parseEffectLayouts (*root);
        // Counted inside the loop because the manager lives for one pass only; this small cost is
        // part of the time. Each pass overwrites the count, so the counters below use the last
        // one.
        pages = countPages (manager);
        benchmark::DoNotOptimize (pages);
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) *
                             static_cast<std::int64_t> (bytes.getSize()));
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * pages, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_ShippedLayoutLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
