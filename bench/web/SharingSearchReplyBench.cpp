// A search reply of 10,000 results read as the sharing client reads it (SafeJson's checks,
// the parse, the records) and shown in the shipped presets table (its model takes the page
// and every cell is written as the table paints it), against JUCE's bare JSON parse of the
// same text in the same run.

#include "sharing/VekChangeClient.h"
#include "sharing/VekChangeTableListBox.h"
#include "sharing/VekChangeTableListBoxModel.h"
#include "support/skin/EmbeddedEditorSkin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
juce::String makeReply (int results)
{
    juce::String text;
    text << "{\"totalPages\": 1, \"totalResults\": " << results << ", \"results\": [";
    for (int i = 0; i < results; ++i)
    {
        if (i > 0)
            text << ",";
        text << "{\"id\": " << (100000 + i) << ", \"name\": \"Preset " << i << "\", \"author\": \"Author " << (i % 97)
             << "\", \"date\": \"2026-03-" << (10 + i % 20) << "\", \"downloads\": " << (i * 13 % 5000)
             << ", \"description\": \"A tone for \\\"clean\\\" rhythm, number " << i << "\", \"filename\": \"preset_"
             << i << ".syx\", \"timbrefit\": " << ((i % 3) == 0 ? "true" : "false") << ", \"fw\": \"4." << (i % 9)
             << "\", \"genre\": \"Rock\", \"artist\": \"Band " << (i % 41)
             << "\", \"song\": \"Song\", \"instrument\": \"Guitar\"}";
    }
    text << "]}";
    return text;
}

/** Reads the reply into a page and shows it in the table: every cell's text once. */
bool readAndShow (const juce::String& text, VekChangeTableListBox& table, int expectedResults)
{
    VekChangePage page;
    if (!VekChangeClient::parseSearchResults (text, VekChangeClient::kindPresets, 0, page) ||
        page.records.size() != static_cast<size_t> (expectedResults))
        return false;
    table.setResults (page.results, false);
    auto* model = table.getResultsModel();
    if (model == nullptr || model->getNumResults() != expectedResults)
        return false;
    int characters = 0;
    for (int row = 0; row < model->getNumResults(); ++row)
        for (int column = 0; column < model->getNumColumns(); ++column)
            characters += model->getCellText (row, column).length();
    benchmark::DoNotOptimize (characters);
    benchmark::DoNotOptimize (page.records.data());
    return true;
}

double secondsOf (const std::function<void()>& work)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min (best, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
} // namespace

static void BM_SharingSearchReply (benchmark::State& state)
{
    constexpr int results = 10000;
    const auto text = makeReply (results);

    SkinManager skin;
    if (const auto error = loadEmbeddedEditorSkin (skin); error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    VekChangeTableListBox table (SkinManager::findWidget (skin.getSection ("VekChangeDlg"), "tableListBoxPresets"),
                                 &skin);

    for (auto _ : state)
    {
        if (!readAndShow (text, table, results))
        {
            state.SkipWithError ("the reply was not read and shown");
            break;
        }
    }
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()) * results);
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * text.getNumBytesAsUTF8());

    const double client = secondsOf ([&] { readAndShow (text, table, results); });
    const double bare = secondsOf (
        [&]
        {
            auto parsed = juce::JSON::parse (text);
            benchmark::DoNotOptimize (parsed);
        });
    state.counters["vs_json_parse"] = client / bare;
}
BENCHMARK (BM_SharingSearchReply)->Unit (benchmark::kMillisecond);
