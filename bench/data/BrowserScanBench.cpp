// The browser's scan of a folder of 10,000 single-preset ".syx" files, beside a raw read of
// the same files in the same run. Aims: at most 1.5 times the raw read (raw_read_ratio) and at
// least 1,000 files per second.

#include "librarian/browser/BrowserWorkerThread.h"
#include "link/messages/PresetDumpMessages.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// The count of files to write and also the exact number of entries each scan must return, since
// any other result ends the benchmark with an error.
constexpr int fileCount = 10000;
// Used for the dump messages and for the version handed to the worker, so that the files and the
// scan agree on the model.
constexpr int model = 21;

// Builds the bytes of one file: a header message, the 512 words in chunks of up to 1024, and a
// footer with the XOR of the words. If a message cannot be built the result is an empty block,
// which PresetFolder does not write or count.
juce::MemoryBlock presetDump (int seed)
{
    std::vector<juce::uint16> words (512);
    // The mask keeps each word within 15 bits. For seed 1, word 2 is 131 + 14 = 145.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<juce::uint16> ((seed * 131 + static_cast<int> (i) * 7) & 0x7FFF);
    words[1] = 0xAA55; // the third generation's marker, so each preset has a name
    const auto name = "Preset " + juce::String (seed);
    // The name starts at byte 8, which is word 4, two characters to a word with the first in the
    // low byte. For "Preset 9999" the 11th character (c = 10) lands in the low byte of word (8 +
    // 10) / 2 = 9.
    for (int c = 0; c < name.length(); ++c)
    {
        auto& w = words[static_cast<size_t> ((8 + c) / 2)];
        const auto ch = static_cast<juce::uint16> (name[c]);
        w = (c % 2 == 0) ? static_cast<juce::uint16> ((w & 0xFF00) | ch)
                         : static_cast<juce::uint16> ((w & 0x00FF) | (ch << 8));
    }

    juce::MemoryBlock dump;
    juce::MidiMessage m;
    PresetDumpHeader header;
    header.bank = 0;
    // Slots repeat after 512 files, so presets 0 and 512 both carry slot 0 and differ by name and
    // contents.
    header.slot = static_cast<juce::uint16> (seed % 512);
    header.wordCount = static_cast<juce::uint16> (words.size());
    if (!buildPresetDumpHeader (m, header, model))
        return {};
    dump.append (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
    juce::uint16 check = 0;
    for (size_t start = 0; start < words.size(); start += 1024)
    {
        WordChunk chunk;
        chunk.count = static_cast<int> (std::min<size_t> (1024, words.size() - start));
        // The length is in bytes, two for each word.
        chunk.words.append (words.data() + start, static_cast<size_t> (chunk.count) * 2);
        if (!buildPresetDumpData (m, chunk, model))
            return {};
        dump.append (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
    }
    // The checksum has to be taken after the marker and the name are in place, as both change the
    // words that were sent.
    for (auto w : words)
        check ^= w;
    if (!buildPresetDumpFooter (m, check, model))
        return {};
    dump.append (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
    return dump;
}

/** The folder of presets, made once for the run and deleted at exit. */
struct PresetFolder
{
    PresetFolder()
    {
        // An unused name is chosen, so the recursive delete in the destructor cannot remove a
        // folder that was there before.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("zq3-bench-browser", "");
        root.createDirectory();
        for (int i = 0; i < fileCount; ++i)
        {
            const auto dump = presetDump (i);
            // 500 files go in each subfolder, which makes 20 of them: preset 1234 is in "Folder
            // 2".
            const auto file = root.getChildFile ("Folder " + juce::String (i / 500))
                                  .getChildFile ("preset" + juce::String (i) + ".syx");
            file.getParentDirectory().createDirectory();
            if (!dump.isEmpty() && file.replaceWithData (dump.getData(), dump.getSize()))
                ++written;
        }
    }

    ~PresetFolder() { root.deleteRecursively(); }

    juce::File root;
    int written = 0;
};

// The folder is built on the first call, so a run that leaves this benchmark out writes no files.
PresetFolder& presetFolder()
{
    static PresetFolder folder;
    return folder;
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void BM_BrowserScanPresets (benchmark::State& state)
{
    auto& folder = presetFolder();
    if (folder.written != fileCount)
    {
        state.SkipWithError ("the preset folder could not be made");
        return;
    }

    FirmwareVersionInfo version;
    version.modelId = model;
    BrowserWorkerThread worker;
    double scanSeconds = 0.0, rawSeconds = 0.0;
    std::int64_t found = 0;
    for (auto _ : state)
    {
        // The raw read: every file listed and read whole, nothing decided.
        auto start = std::chrono::steady_clock::now();
        std::int64_t bytes = 0;
        for (const auto& entry : juce::RangedDirectoryIterator (folder.root, true, "*.syx"))
        {
            juce::MemoryBlock data;
            entry.getFile().loadFileAsData (data);
            bytes += static_cast<std::int64_t> (data.getSize());
        }
        benchmark::DoNotOptimize (bytes);
        rawSeconds += secondsSince (start);

        start = std::chrono::steady_clock::now();
        // Mode, version and folders are set while the thread is not running, as the scan starts
        // with startThread().
        worker.setScanMode (browserModePresets);
        worker.setVersionInfo (version);
        worker.setFolders ({folder.root.getFullPathName()}, true, true);
        worker.startThread();
        // A timeout of -1 waits without limit, so the measured time covers the thread's whole run.
        worker.waitForThreadToExit (-1);
        const auto seconds = secondsSince (start);
        scanSeconds += seconds;
        // Only the scan is reported as the iteration's time; the raw read counts towards the ratio
        // alone.
        state.SetIterationTime (seconds);

        juce::OwnedArray<BrowserEntry> entries;
        // The results are collected after the thread has ended and the clock has been read, so
        // handing them over is not timed.
        worker.takeEntries (entries);
        found += entries.size();
        if (entries.size() != fileCount)
        {
            state.SkipWithError ("not every preset was listed");
            return;
        }
    }
    state.SetItemsProcessed (found);
    // Both times are sums over the same iterations: 3 s of scanning against 2 s of raw reading
    // gives 1.5.
    state.counters["raw_read_ratio"] = rawSeconds > 0.0 ? scanSeconds / rawSeconds : 0.0;
}
} // namespace

BENCHMARK (BM_BrowserScanPresets)->Unit (benchmark::kMillisecond)->UseManualTime();
