// Classifying a large bank file, and building and reading whole preset dumps.

#include "link/messages/DeviceModels.h"
#include "link/messages/PresetDumpMessages.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// One preset dump of 4096 words, as its messages.
std::vector<juce::MidiMessage> buildDump (const std::vector<juce::uint16>& words)
{
    // The order is header, data, footer: 4096 words make four chunks of 1024, so six messages in
    // all.
    std::vector<juce::MidiMessage> out;
    juce::MidiMessage m;
    buildPresetDumpHeader (m, {1, 2, static_cast<juce::uint16> (words.size())}, 21);
    out.push_back (m);
    juce::uint16 check = 0;
    for (size_t start = 0; start < words.size(); start += 1024)
    {
        WordChunk chunk;
        // Every chunk is taken as full, 1024 words or 2048 bytes, so the word count must be a
        // multiple of 1024; otherwise the last append would read past the end of the vector.
        chunk.count = 1024;
        chunk.words.append (words.data() + start, 2048);
        buildPresetDumpData (m, chunk, 21);
        out.push_back (m);
    }
    // The footer carries the XOR of all the words; for the words 3, 5 and 6 it would be 0.
    for (auto w : words)
        check ^= w;
    buildPresetDumpFooter (m, check, 21);
    out.push_back (m);
    return out;
}

std::vector<juce::uint16> randomWords()
{
    std::mt19937 rng (5);
    std::vector<juce::uint16> words (4096);
    for (auto& w : words)
        w = static_cast<juce::uint16> (rng());
    return words;
}
} // namespace

static void BM_ClassifySysExFile (benchmark::State& state)
{
    // An all-banks file: 1024 presets of six messages each (about 12 MB).
    const auto dump = buildDump (randomWords());
    // The same dump is repeated 1024 times, giving 6144 messages, and the file is put together
    // before timing starts.
    juce::MemoryBlock file;
    for (int preset = 0; preset < 1024; ++preset)
        for (const auto& m : dump)
            file.append (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));

    for (auto _ : state)
        if (classifySysExFile (file) != SysExFileKind::presetBank)
            state.SkipWithError ("the bank file is not recognised");

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) *
                             static_cast<std::int64_t> (file.getSize()));
}
BENCHMARK (BM_ClassifySysExFile)->Unit (benchmark::kMillisecond);

static void BM_PresetDumpBuildParse (benchmark::State& state)
{
    const auto words = randomWords();
    for (auto _ : state)
    {
        // Building is inside the timed loop, so the result covers both directions.
        const auto messages = buildDump (words);
        // A new transaction for each pass keeps replies from piling up. They are added by hand in
        // sending order, so no link or device takes part.
        SysExTransaction transaction (3000u);
        buildPresetRequest (transaction, {}, 21);
        for (const auto& m : messages)
            transaction.addReply (m);
        PresetDumpData dump;
        if (!readPresetDumpReplies (transaction, dump))
            state.SkipWithError ("the dump does not read back");
        benchmark::DoNotOptimize (dump.words.getData());
    }
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));
    // kIsRate divides the iteration count by the elapsed time, and one iteration is one dump.
    state.counters["dumps_per_second"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_PresetDumpBuildParse);
