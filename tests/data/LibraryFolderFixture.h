#pragma once

// Block files written into a temporary library folder, for the library and its load job.

#include "data/BlockFile.h"
#include "data/LibraryBlock.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

namespace librarytest
{
struct BlockSpec
{
    juce::uint16 model = 21;
    juce::uint8 major = 2;
    juce::uint8 minor = 5;
    juce::int32 effectType = 10; // Amp
    juce::String name = "Lead";
};

/** A settings folder whose library folder exists, and a library started up on it. */
struct LibraryFolder
{
    LibraryFolder()
    {
        config.blocksDefsDir = root.get().getFullPathName();
        started = library.startUp (config);
    }

    juce::File folder() const { return root.file (BlockLibraryManager::libraryFolderName); }

    /** Writes a block file at a path below the library folder; returns its full path. */
    juce::String write (const juce::String& relativePath, const BlockSpec& details = {},
                        const juce::Uuid& uuid = juce::Uuid())
    {
        return writeAt (folder().getChildFile (relativePath), details, uuid);
    }

    /** Writes a block file anywhere; returns its full path. */
    static juce::String writeAt (const juce::File& file, const BlockSpec& details = {},
                                 const juce::Uuid& uuid = juce::Uuid())
    {
        LibraryBlock block;
        block.setDeviceVersion (details.model, details.major, details.minor);
        block.effectType = details.effectType;
        block.sourceEffectId = 58;
        block.name = details.name;
        block.uuid = uuid;
        const juce::uint8 data[] = {0xF0, 0x00, 0x5E, 0x21, 21, 0x74, 58, 0, 0, 0, 0x12, 0xF7};
        block.addDataChunk (juce::MemoryBlock (data, sizeof (data)), false);
        const auto path = file.getFullPathName();
        EXPECT_TRUE (writeBlockFile (block, path)) << path;
        return path;
    }

    /** How many blocks a fresh library on the same folder reads back for the connected ZQ3
        (model 21, firmware 3.00); -1 when it cannot start or scan. */
    int blocksReadBackByAFreshLibrary()
    {
        ZQ3BlockLibraryManager reloaded;
        if (!reloaded.startUp (config))
            return -1;
        reloaded.setConnectedDevice (21, 3, 0);
        if (!reloaded.startLibraryScan())
            return -1;
        juce::String fileName;
        int result = 0;
        while (reloaded.loadNextLibraryFile (fileName, result))
        {
        }
        return reloaded.getNumBlocks();
    }

    /** Cuts a file to its first `bytes` bytes. */
    static void truncate (const juce::String& path, size_t bytes)
    {
        juce::MemoryBlock content;
        juce::File (path).loadFileAsData (content);
        content.setSize (juce::jmin (bytes, content.getSize()));
        juce::File (path).replaceWithData (content.getData(), content.getSize());
    }

    TempFolder root;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3BlockLibraryManager library;
    bool started = false;
};
} // namespace librarytest
