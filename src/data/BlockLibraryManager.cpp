#include "data/BlockLibraryManager.h"

#include "data/BlockFile.h"
#include "model/BlockCatalogue.h"
#include "model/GlobalConfiguration.h"
#include "platform/UiServices.h"

#include <limits>

BlockLibraryManager::BlockLibraryManager() = default;

BlockLibraryManager::~BlockLibraryManager() = default;

//==============================================================================
void BlockLibraryManager::setConfiguration (const GlobalConfiguration* newConfiguration)
{
    configuration = newConfiguration;
    updateLibraryFolder();
}

void BlockLibraryManager::updateLibraryFolder()
{
    juce::File folder;
    const auto* c = configuration.load();
    if (c != nullptr && juce::File::isAbsolutePath (c->blocksDefsDir))
        folder = juce::File (c->blocksDefsDir).getChildFile (libraryFolderName);

    const juce::ScopedLock sl (lock);
    libraryFolder = folder;
}

juce::File BlockLibraryManager::getLibraryFolder() const
{
    const juce::ScopedLock sl (lock);
    return libraryFolder;
}

bool BlockLibraryManager::ensureLibraryFolder()
{
    if (!hasConfiguration())
        return false;

    updateLibraryFolder();
    const auto folder = getLibraryFolder();
    if (folder != juce::File() && folder.isDirectory())
        return true;

    const auto result = folder == juce::File() ? juce::Result::fail ("No folder is set.") : folder.createDirectory();
    if (result.wasOk())
        return true;

    UiServices::get().showMessageAsync (UiServices::Icon::warning, "Library",
                                        "Unable to create Library directory: " + result.getErrorMessage() + "\n" +
                                            "Please correct the Library path in the Preferences::Workspace.");
    return false;
}

//==============================================================================
void BlockLibraryManager::setConnectedDevice (juce::uint16 modelId, juce::uint8 major, juce::uint8 minor) noexcept
{
    connectedModelId.store (modelId);
    connectedMajor.store (major);
    connectedMinor.store (minor);
}

bool BlockLibraryManager::isConnectedDevice (juce::uint16 modelId, juce::uint8 major, juce::uint8 minor) const noexcept
{
    return connectedModelId.load() == modelId && connectedMajor.load() == major && connectedMinor.load() == minor;
}

void BlockLibraryManager::addSupportedModels (const SupportedBlockModel* table)
{
    const juce::ScopedLock sl (lock);
    for (; table != nullptr && table->modelId != -1; ++table)
        supportedModels.add (*table);
}

void BlockLibraryManager::clearSupportedModels()
{
    const juce::ScopedLock sl (lock);
    supportedModels.clear();
}

//==============================================================================
juce::uint16 BlockLibraryManager::getNextLibraryId() const
{
    const juce::ScopedLock sl (lock);
    return nextLibraryId;
}

void BlockLibraryManager::setNextLibraryId (juce::uint16 id)
{
    const juce::ScopedLock sl (lock);
    nextLibraryId = id;
}

int BlockLibraryManager::getNumBlocks() const
{
    const juce::ScopedLock sl (lock);
    return static_cast<int> (blocks.size());
}

BlockLibraryManager::BlockHandle BlockLibraryManager::getBlock (int index) const
{
    const juce::ScopedLock sl (lock);
    return juce::isPositiveAndBelow (index, static_cast<int> (blocks.size())) ? blocks[(size_t)index] : nullptr;
}

BlockLibraryManager::BlockHandle BlockLibraryManager::findBlockById (juce::uint16 libraryId) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (b->libraryId == libraryId)
            return b;
    return nullptr;
}

BlockLibraryManager::BlockHandle BlockLibraryManager::findBlockByPath (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (b->filePath == path)
            return b;
    return nullptr;
}

std::vector<BlockLibraryManager::BlockHandle> BlockLibraryManager::getBlocks() const
{
    const juce::ScopedLock sl (lock);
    return blocks;
}

bool BlockLibraryManager::isNameUnique (juce::int32 effectType, const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (b->effectType == effectType && b->name == name)
            return false;
    return true;
}

bool BlockLibraryManager::makeUniqueName (juce::int32 effectType, const juce::String& name,
                                          juce::String& uniqueName) const
{
    const juce::ScopedLock sl (lock);
    for (juce::int32 n = 1; n < std::numeric_limits<juce::int32>::max(); ++n)
    {
        const auto candidate = name + "(" + juce::String (n) + ")";
        if (isNameUnique (effectType, candidate))
        {
            uniqueName = candidate;
            return true;
        }
    }
    return false;
}

bool BlockLibraryManager::isUuidUnique (const juce::Uuid& uuid) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (b->uuid == uuid)
            return false;
    return true;
}

void BlockLibraryManager::clearBlocks()
{
    const juce::ScopedLock sl (lock);
    blocks.clear();
}

void BlockLibraryManager::resetLibrary()
{
    const juce::ScopedLock sl (lock);
    blocks.clear();
    nextLibraryId = 1;
}

void BlockLibraryManager::removeBlockKeepingFile (const LibraryBlock* block)
{
    const juce::ScopedLock sl (lock);
    blocks.erase (std::remove_if (blocks.begin(), blocks.end(), [block] (const auto& b) { return b.get() == block; }),
                  blocks.end());
}

//==============================================================================
bool BlockLibraryManager::startLibraryScan()
{
    if (!hasConfiguration())
        return false;

    const auto folder = getLibraryFolder();
    // An iterator on no folder would walk the working directory.
    auto newScan = folder.isDirectory()
                       ? std::make_unique<juce::RangedDirectoryIterator> (folder, true, "*.blk", juce::File::findFiles,
                                                                          juce::File::FollowSymlinks::noCycles)
                       : std::make_unique<juce::RangedDirectoryIterator>();

    const juce::ScopedLock sl (lock);
    scan = std::move (newScan);
    loggedErrors.store (false);
    return true;
}

bool BlockLibraryManager::loadNextLibraryFile (juce::String& fileName, int& resultCode, juce::String* message)
{
    juce::File file;
    {
        const juce::ScopedLock sl (lock);
        if (!hasConfiguration() || scan == nullptr || *scan == juce::RangedDirectoryIterator())
            return false;

        file = (*scan)->getFile();
        ++(*scan);
    }

    juce::String text;
    loadBlockFile (file.getFullPathName(), resultCode, text);
    if (resultCode == blockFileOkay)
        fileName = file.getFileName();
    if (message != nullptr)
        *message = text;
    return true;
}

juce::uint16 BlockLibraryManager::loadBlockFile (const juce::String& path, int& resultCode, juce::String& message)
{
    resultCode = blockFileOpenFailed;
    message.clear();

    // Loading a file again replaces its entry.
    {
        const juce::ScopedLock sl (lock);
        if (const auto previous = findBlockByPath (path))
            removeBlockKeepingFile (previous.get());
    }

    auto block = std::make_unique<LibraryBlock>();
    resultCode = block->readBlockFile (path);
    if (resultCode == blockFileOkay)
    {
        if (const auto id = validateAndAddBlock (block, resultCode); id != 0)
            return id;
    }

    message = path + ": " + blockErrorText (*block, resultCode);
    logMessage (message);
    return 0;
}

juce::uint16 BlockLibraryManager::validateAndAddBlock (std::unique_ptr<LibraryBlock>& block, int& resultCode)
{
    if (block == nullptr)
    {
        resultCode = blockFileInvalidFormat;
        return 0;
    }

    if (firstBlockIdOfType (block->effectType) < 0)
    {
        resultCode = blockFileIncompatibleEffectType;
        return 0;
    }

    const BlockVersion version{block->modelId, block->firmwareMajor, block->firmwareMinor};
    bool translate = false;
    resultCode = checkBlockVersion (version, block->effectType, translate);
    if (resultCode != blockFileOkay)
        return 0;

    if (translate)
    {
        resultCode = translateBlock (*block);
        if (resultCode != blockFileOkay)
            return 0;
    }

    const juce::ScopedLock sl (lock);

    // A second block of the same name is renamed in memory only: its file keeps its name.
    if (!isNameUnique (block->effectType, block->name))
    {
        juce::String unique;
        if (makeUniqueName (block->effectType, block->name, unique))
            block->name = unique;
    }
    if (!isUuidUnique (block->uuid))
        block->generateUuid();

    // 0 stands for "not loaded": the counter skips it when it wraps.
    if (nextLibraryId == 0)
        nextLibraryId = 1;
    const auto id = nextLibraryId++;
    block->libraryId = id;
    blocks.push_back (BlockHandle (block.release()));
    resultCode = blockFileOkay;
    return id;
}

int BlockLibraryManager::translateBlock (LibraryBlock& block)
{
    const BlockVersion version{block.modelId, block.firmwareMajor, block.firmwareMinor};

    juce::MemoryBlock bytes;
    block.getDataChunk (0, bytes);
    int code = translateBlockData (version, bytes);
    if (code != blockFileOkay)
        return code;
    block.setDataChunk (bytes, false);

    for (auto* chunk : block.taggedChunks)
    {
        code = translateBlockData (version, chunk->data);
        if (code != blockFileOkay)
            return code;
    }
    return blockFileOkay;
}

//==============================================================================
void BlockLibraryManager::setAssignedBlockId (juce::int16 effectId, juce::int32 channel, juce::uint16 libraryId)
{
    const juce::ScopedLock sl (lock);
    assignments.removeIf (
        [&] (const BlockAssignment& a)
        { return a.effectId == effectId && (channel < 0 || a.channel == channel || a.channel == -1); });
    assignments.add ({effectId, channel, libraryId, true});
}

juce::int32 BlockLibraryManager::getAssignedBlockId (juce::int16 effectId, juce::int32 channel) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& a : assignments)
        if (a.effectId == effectId && a.channel == channel)
            return a.libraryId;
    return -1;
}

void BlockLibraryManager::clearAssignedBlockIds()
{
    const juce::ScopedLock sl (lock);
    assignments.clear();
}

int BlockLibraryManager::getNumAssignments() const
{
    const juce::ScopedLock sl (lock);
    return assignments.size();
}

//==============================================================================
void BlockLibraryManager::openLog()
{
    const auto folder = getLibraryFolder();
    if (log == nullptr && folder != juce::File())
        log = std::make_unique<juce::FileLogger> (folder.getChildFile (logFileName), juce::String());
}

void BlockLibraryManager::logMessage (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    openLog();
    if (log != nullptr)
        log->logMessage (text);
    loggedErrors.store (true);
}

//==============================================================================
int BlockLibraryManager::checkBlockVersion (const BlockVersion& version, juce::int32, bool& translate)
{
    return checkSupportedModels (version, translate);
}

int BlockLibraryManager::checkSupportedModels (const BlockVersion& version, bool& translate) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& model : supportedModels)
    {
        if (model.modelId != static_cast<juce::int32> (version.modelId))
            continue;

        translate = model.translate != 0;
        const bool older =
            version.firmwareMajor < model.firmwareMajor ||
            (version.firmwareMajor == model.firmwareMajor && version.firmwareMinor < model.firmwareMinor);
        return older ? blockFileWrongFirmware : blockFileOkay;
    }
    return blockFileWrongDevice;
}

int BlockLibraryManager::translateBlockData (const BlockVersion&, juce::MemoryBlock&) { return blockFileOkay; }
