// A full "Library Load" scan: 10,000 block files of 20 effect types, many of them sharing a
// name, read from a library folder and checked into an emptied library. Aim: at least
// 2,000 files per second.

#include "data/BlockFile.h"
#include "data/LibraryBlock.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <benchmark/benchmark.h>

namespace
{
// The library must hold exactly this many blocks after a scan, or the benchmark reports an error.
constexpr int fileCount = 10000;
// An upper limit: fewer types are used if the effect table has fewer with a block id.
constexpr int typeCount = 20;
constexpr int distinctNames = 40; // per type: each name on about 12 files

/** The library folder with its files, made once for the run and deleted at exit. */
struct ScanFolder
{
    ScanFolder()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("zq3-bench-library", "");
        root.createDirectory();
        // The configuration points at the root, while the files go into the library's own
        // subfolder below it.
        config.blocksDefsDir = root.getFullPathName();

        juce::Array<juce::int32> types;
        // The table ends with a record of type -1. Types without a block id are passed over,
        // because each file needs a source effect id.
        for (const auto* r = getEffectTypeRecords(); r->type != -1 && types.size() < typeCount; ++r)
            if (firstBlockIdOfType (r->type) >= 0)
                types.add (r->type);

        const auto folder = root.getChildFile (BlockLibraryManager::libraryFolderName);
        const juce::uint8 data[] = {0xF0, 0x00, 0x5E, 0x21, 21, 0x74, 58, 0, 0, 0, 0x12, 0xF7};
        // With no types the loop does not run, which avoids a modulo by zero; written then stays 0
        // and the benchmark reports the failure.
        for (int i = 0; i < fileCount && !types.isEmpty(); ++i)
        {
            LibraryBlock block;
            block.setDeviceVersion (21, 2, 5);
            block.effectType = types[i % types.size()];
            block.sourceEffectId = static_cast<juce::uint16> (firstBlockIdOfType (block.effectType));
            // The name changes once per round of the types, so files of one type share names. With
            // 20 types, files 45 and 845 have the same type, and both are "Tone 2", as 42 % 40 =
            // 2.
            block.name = "Tone " + juce::String ((i / types.size()) % distinctNames);
            block.addDataChunk (juce::MemoryBlock (data, sizeof (data)), false);
            const auto file = folder.getChildFile ("Type " + juce::String (block.effectType))
                                  .getChildFile ("block" + juce::String (i) + ".blk");
            if (writeBlockFile (block, file.getFullPathName()))
                ++written;
        }
    }

    ~ScanFolder() { root.deleteRecursively(); }

    juce::File root;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    int written = 0;
};

// Created on first use, before the timed loop starts, and destroyed at program exit.
ScanFolder& scanFolder()
{
    static ScanFolder folder;
    return folder;
}

// Starts the library on the prepared folder, then repeats a full scan, one file per call, until
// loadNextLibraryFile returns false.
void BM_LibraryScan (benchmark::State& state)
{
    auto& folder = scanFolder();
    ZQ3BlockLibraryManager library;
    if (folder.written != fileCount || !library.startUp (folder.config))
    {
        state.SkipWithError ("the library folder could not be made");
        return;
    }

    std::int64_t loaded = 0;
    for (auto _ : state)
    {
        // Without this reset, the second pass would check its files into a library that already
        // holds them, and the final count would not be that of one scan.
        library.resetLibrary();
        library.startLibraryScan();
        juce::String name;
        int code = 0;
        while (library.loadNextLibraryFile (name, code))
            loaded += code == blockFileOkay ? 1 : 0;
        benchmark::DoNotOptimize (library.getNumBlocks());
    }

    // Checks the library as the last pass left it. Files that share a name must still count as
    // separate blocks to reach the full number.
    if (library.getNumBlocks() != fileCount || library.hasLoggedErrors())
        state.SkipWithError ("not every file loaded");
    state.SetItemsProcessed (loaded);
}
} // namespace

// Rates use wall-clock time, so waiting for the disk counts against the files per second.
BENCHMARK (BM_LibraryScan)->Unit (benchmark::kMillisecond)->UseRealTime();
