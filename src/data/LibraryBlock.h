#pragma once

#include <juce_core/juce_core.h>

/** Block data of one channel (or of a modifier) kept beside a block's main data. */
struct TaggedChunk
{
    juce::uint16 effectId = 0;
    juce::uint16 channel = 0;
    juce::MemoryBlock data;
};

/** One effect block, or one channel of it, saved away from a preset: its device data,
    the device and firmware it came from, a name and an identifier. Serves the block
    library and the device manager's clipboards. Not thread-safe. */
class LibraryBlock
{
public:
    LibraryBlock();
    ~LibraryBlock();

    /** Copies every field and both chunk lists, then marks this copy modified. */
    LibraryBlock& operator= (const LibraryBlock& other);

    /** Draws a fresh random identifier. */
    void generateUuid() { uuid = juce::Uuid(); }

    void setName (const juce::String& newName);
    void setChannelOnly (bool isChannelOnly, juce::int32 newChannel);
    void setDeviceVersion (juce::uint16 model, juce::uint8 major, juce::uint8 minor);

    void addDataChunk (const juce::MemoryBlock& bytes, bool markModified);
    /** Replaces all data chunks by one copy of `bytes`. */
    void setDataChunk (const juce::MemoryBlock& bytes, bool markModified);
    /** Copies chunk `n` out; false when it is absent or empty. */
    bool getDataChunk (int n, juce::MemoryBlock& bytes) const;
    void clearDataChunks (bool markModified);
    int getNumDataChunks() const noexcept { return dataChunks.size(); }

    void addTaggedChunk (juce::uint16 effectIdOfChunk, juce::uint16 channelOfChunk, const juce::MemoryBlock& bytes);
    void addTaggedChunk (juce::uint16 channelOfChunk, const juce::MemoryBlock& bytes)
    {
        addTaggedChunk (0, channelOfChunk, bytes);
    }
    /** Chunk `n`, or nullptr. */
    const TaggedChunk* getTaggedChunk (int n) const noexcept { return taggedChunks[n]; }
    void clearTaggedChunks() { taggedChunks.clear(); }
    int getNumTaggedChunks() const noexcept { return taggedChunks.size(); }

    /** Replaces both chunk lists by copies of `other`'s; tagged chunks lose their
        effect id. No other field changes. */
    void copyDataFrom (const LibraryBlock& other);

    /** Fills this block from a block file; sets `filePath` first. A result code of
        `BlockFileResult`; on a non-zero result the caller discards the block. */
    int readBlockFile (const juce::String& path);

    /** Writes the block file in the format for its model; false on failure (after
        telling the user). */
    bool writeToFile (const juce::String& path);

    juce::uint16 modelId = 0;
    juce::uint8 firmwareMajor = 0;
    juce::uint8 firmwareMinor = 0;
    juce::Uuid uuid;
    juce::uint16 libraryId = 0;
    bool modified = false;
    bool timestampInFileName = true;
    bool readOnly = false;
    juce::String filePath;
    juce::int32 effectType = 0;
    juce::uint16 sourceEffectId = 0;
    juce::Array<juce::int32> extraEffectTypes;
    bool channelOnly = false;
    juce::int32 channel = 0;
    juce::String name;
    juce::String description;
    juce::String typeName;
    juce::OwnedArray<juce::MemoryBlock> dataChunks;
    juce::OwnedArray<TaggedChunk> taggedChunks;

private:
    LibraryBlock (const LibraryBlock&) = delete;
    JUCE_LEAK_DETECTOR (LibraryBlock)
};
