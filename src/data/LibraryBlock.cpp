/*
 * Holds one library block in memory: its version, names, channel details and two lists of owned
 * chunks, plain and tagged. The setters record a change in modified, while the plain data chunk
 * methods leave that to a flag from their caller. Assignment and copyDataFrom duplicate the
 * chunks, so the two blocks share no storage. Reading and writing files is passed to the block
 * file functions, which work on this object.
 */
#include "data/LibraryBlock.h"

#include "data/BlockFile.h"

LibraryBlock::LibraryBlock() = default;

LibraryBlock::~LibraryBlock() = default;

LibraryBlock& LibraryBlock::operator= (const LibraryBlock& other)
{
    // Clearing the chunks during self-assignment would destroy the source before it is copied.
    if (this != &other)
    {
        modelId = other.modelId;
        firmwareMajor = other.firmwareMajor;
        firmwareMinor = other.firmwareMinor;
        uuid = other.uuid;
        libraryId = other.libraryId;
        timestampInFileName = other.timestampInFileName;
        readOnly = other.readOnly;
        filePath = other.filePath;
        effectType = other.effectType;
        sourceEffectId = other.sourceEffectId;
        extraEffectTypes = other.extraEffectTypes;
        channelOnly = other.channelOnly;
        channel = other.channel;
        name = other.name;
        description = other.description;
        typeName = other.typeName;

        dataChunks.clear();
        for (const auto* chunk : other.dataChunks)
            dataChunks.add (new juce::MemoryBlock (*chunk));

        taggedChunks.clear();
        for (const auto* chunk : other.taggedChunks)
            taggedChunks.add (new TaggedChunk (*chunk));
    }

    // Set rather than copied from other, and on self-assignment too.
    modified = true;
    return *this;
}

void LibraryBlock::setName (const juce::String& newName)
{
    name = newName;
    modified = true;
}

void LibraryBlock::setChannelOnly (bool isChannelOnly, juce::int32 newChannel)
{
    channelOnly = isChannelOnly;
    channel = newChannel;
    modified = true;
}

void LibraryBlock::setDeviceVersion (juce::uint16 model, juce::uint8 major, juce::uint8 minor)
{
    modelId = model;
    firmwareMajor = major;
    firmwareMinor = minor;
    modified = true;
}

void LibraryBlock::addDataChunk (const juce::MemoryBlock& bytes, bool markModified)
{
    dataChunks.add (new juce::MemoryBlock (bytes));
    if (markModified)
        modified = true;
}

void LibraryBlock::setDataChunk (const juce::MemoryBlock& bytes, bool markModified)
{
    // bytes must not refer to a chunk of this block, which is deleted before the copy is made.
    dataChunks.clear();
    addDataChunk (bytes, markModified);
}

bool LibraryBlock::getDataChunk (int n, juce::MemoryBlock& bytes) const
{
    const auto* chunk = dataChunks[n];
    // An empty chunk counts as absent, like an index with no chunk, and bytes stays as it was in
    // both cases.
    if (chunk == nullptr || chunk->isEmpty())
        return false;

    bytes = *chunk;
    return true;
}

void LibraryBlock::clearDataChunks (bool markModified)
{
    dataChunks.clear();
    if (markModified)
        modified = true;
}

void LibraryBlock::addTaggedChunk (juce::uint16 effectIdOfChunk, juce::uint16 channelOfChunk,
                                   const juce::MemoryBlock& bytes)
{
    taggedChunks.add (new TaggedChunk{effectIdOfChunk, channelOfChunk, bytes});
}

// Takes only the chunks and leaves name, version and the other fields alone. Effect ids of tagged
// chunks are reset to 0 while channels are kept; copying from itself does just that reset, as
// clearing would lose the data.
void LibraryBlock::copyDataFrom (const LibraryBlock& other)
{
    if (this == &other)
    {
        for (auto* chunk : taggedChunks)
            chunk->effectId = 0;
        return;
    }

    dataChunks.clear();
    for (const auto* chunk : other.dataChunks)
        dataChunks.add (new juce::MemoryBlock (*chunk));

    taggedChunks.clear();
    for (const auto* chunk : other.taggedChunks)
        taggedChunks.add (new TaggedChunk{0, chunk->channel, chunk->data});
}

int LibraryBlock::readBlockFile (const juce::String& path)
{
    filePath = path;
    return readBlockFileInto (*this, path);
}

bool LibraryBlock::writeToFile (const juce::String& path)
{
    // The model id picks the file format, so it must be set before writing.
    return blockFileUsesVersion1 (modelId) ? writeBlockFileV1 (*this, path) : writeBlockFile (*this, path);
}
