#pragma once

#include <juce_core/juce_core.h>

class LibraryBlock;

/** Result codes of reading a block file (and of the library's checks). */
enum BlockFileResult
{
    blockFileOkay = 0,
    blockFileOpenFailed = 1,
    blockFileInvalidFormat = 2,
    blockFileIncompatibleVersion = 3,
    blockFileBadChecksum = 4,
    blockFileInvalidEffectType = 5,
    blockFileInvalidXYState = 6,
    blockFileWrongDevice = 7,
    blockFileWrongFirmware = 8,
    blockFileIncompatibleEffectType = 9
};

/** The message of a result code for the user; the firmware text of code 8 names the
    block's model and firmware. */
juce::String blockErrorText (const LibraryBlock& block, int code);

/** Largest block file that is read; real ones are a few kilobytes. */
constexpr juce::int64 maxBlockFileBytes = 16 * 1024 * 1024;

/** True for the older models whose blocks are written in format 1. */
bool blockFileUsesVersion1 (juce::uint16 modelId) noexcept;

/** Checks and parses a block file held in memory into `block`; a `BlockFileResult`. */
int parseBlockFile (LibraryBlock& block, const juce::MemoryBlock& bytes);

/** Reads and parses the file at `path`; a `BlockFileResult`. Does not touch `filePath`. */
int readBlockFileInto (LibraryBlock& block, const juce::String& path);

/** The file images of formats 5 and 1, checksum included. */
juce::MemoryBlock makeBlockFileImage (const LibraryBlock& block);
juce::MemoryBlock makeBlockFileImageV1 (const LibraryBlock& block);

/** Writes the image (format 5 or 1) to `path` through a temporary file beside it,
    creating the folder; on success `filePath` becomes the path. On failure the user is
    told ("Library Write") and any earlier file is left as it was. */
bool writeBlockFile (LibraryBlock& block, const juce::String& path);
bool writeBlockFileV1 (LibraryBlock& block, const juce::String& path);
