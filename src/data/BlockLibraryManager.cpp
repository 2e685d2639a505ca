/*
 * Keeps an in-memory list of blocks read from ".blk" files or handed in by the caller, and writes
 * the modified ones back to disk. A scan steps through the library folder one file at a time; each
 * file is parsed, checked against the supported models, translated if needed, given a free name,
 * uuid and library id, and then appended. The list, assignments, model table, scan and id counter
 * share one re-entrant lock, which is why methods holding it may call others that take it again.
 * Entries are const once added, so a change means swapping in a new copy under the lock. The
 * configuration has to be set before a scan or a save does anything, and a scan has to be started
 * before files can be loaded from it.
 */
#include "data/BlockLibraryManager.h"

#include "data/BlockFile.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/settings/GlobalConfiguration.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace
{
/** One legal name for a folder or file: the framework's legal-name rule, then nothing that
    could lead out of the folder it is made in (separators, "..", and a leading "~", which
    the framework reads as the home folder). Empty when nothing usable is left. */
juce::String singleLegalName (const juce::String& text, bool isFileName)
{
    // The order of these steps matters. Separators go first because removing them can create a new
    // "..": "./." becomes ".." and is then emptied by the loop below.
    auto name = isFileName ? juce::File::createLegalFileName (text) : juce::File::createLegalPathName (text);
    name = name.removeCharacters ("/\\");
    while (name.contains (".."))
        name = name.replace ("..", "");
    // Trimming comes before the "~" test, so that a "~" behind leading blanks is seen as well.
    name = name.trim();
    // Blanks are trimmed again after each "~", so "~ ~a" ends as "a" and not as "~a".
    while (name.startsWithChar ('~'))
        name = name.substring (1).trimStart();
    // A lone "." would name the parent folder itself, so it counts as nothing usable.
    return name == "." ? juce::String() : name;
}

/** Exact equality of two texts; byte-wise, which for paths with long shared beginnings is
    much faster than comparing character by character. */
bool sameText (const juce::String& a, const juce::String& b) noexcept
{
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) == 0;
}

/** A copy of a library entry, marked as the original is. */
std::unique_ptr<LibraryBlock> copyOf (const LibraryBlock& block)
{
    auto copy = std::make_unique<LibraryBlock>();
    *copy = block;
    // Set on its own so that the flag matches the original whatever the assignment operator does
    // with it.
    copy->modified = block.modified;
    return copy;
}
} // namespace

BlockLibraryManager::BlockLibraryManager() = default;

BlockLibraryManager::~BlockLibraryManager() = default;

//==============================================================================
void BlockLibraryManager::setConfiguration (const GlobalConfiguration* newConfiguration)
{
    // Stored first, because updateLibraryFolder() reads the folder setting from it. With nullptr
    // the library folder becomes empty.
    configuration = newConfiguration;
    updateLibraryFolder();
}

void BlockLibraryManager::updateLibraryFolder()
{
    // Stays empty when there is no configuration or the path is not absolute, and that empty value
    // then replaces any earlier folder. The path is worked out before the lock is taken, which
    // then covers only the assignment.
    juce::File folder;
    const auto* c = configuration.load();
    if (c != nullptr && juce::File::isAbsolutePath (c->blocksDefsDir))
        folder = juce::File (c->blocksDefsDir).getChildFile (libraryFolderName);

    const juce::ScopedLock sl (lock);
    libraryFolder = folder;
}

juce::File BlockLibraryManager::getLibraryFolder() const
{
    // Returns a copy made under the lock, so the caller can go on using it while another thread
    // changes the folder.
    const juce::ScopedLock sl (lock);
    return libraryFolder;
}

bool BlockLibraryManager::ensureLibraryFolder()
{
    if (!hasConfiguration())
        return false;

    // The setting may have changed since the folder was last taken from it, so it is read again
    // before the check.
    updateLibraryFolder();
    const auto folder = getLibraryFolder();
    if (folder != juce::File() && folder.isDirectory())
        return true;

    // An unset folder is turned into a failed result, so that both kinds of failure reach the user
    // through the same message.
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

// The table must end with an entry of model id -1, as nothing else stops the loop; a null table
// adds nothing. Entries are appended without a check for duplicates, and checkSupportedModels()
// uses the first one that matches a model.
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

// The given id goes to the next added block, except 0, which takeNextLibraryId() turns into 1.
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

// An index below zero or past the end gives nullptr. The returned handle keeps the block alive
// even if the entry is removed straight afterwards.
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

BlockLibraryManager::BlockHandle BlockLibraryManager::findBlockByUuid (const juce::Uuid& uuid) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (b->uuid == uuid)
            return b;
    return nullptr;
}

BlockLibraryManager::BlockHandle BlockLibraryManager::findBlockByName (juce::int32 effectType,
                                                                       const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (b->effectType == effectType && sameText (b->name, name))
            return b;
    return nullptr;
}

// The comparison is exact, so another spelling of the same path, for example a relative one, does
// not match.
BlockLibraryManager::BlockHandle BlockLibraryManager::findBlockByPath (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (sameText (b->filePath, path))
            return b;
    return nullptr;
}

// Copies the handles and not the blocks, so a caller can walk the result without the lock while
// the library changes.
std::vector<BlockLibraryManager::BlockHandle> BlockLibraryManager::getBlocks() const
{
    const juce::ScopedLock sl (lock);
    return blocks;
}

bool BlockLibraryManager::isNameUnique (juce::int32 effectType, const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : blocks)
        if (b->effectType == effectType && sameText (b->name, name))
            return false;
    return true;
}

bool BlockLibraryManager::makeUniqueName (juce::int32 effectType, const juce::String& name,
                                          juce::String& uniqueName) const
{
    // The type's names are gathered once: a folder of many copies of one name would
    // otherwise search the whole library for every candidate.
    const juce::ScopedLock sl (lock);
    // The views point into the names of the entries and own no text. They stay valid because the
    // lock is held to the end and entries are not changed in place.
    std::unordered_set<std::string_view> taken;
    for (const auto& b : blocks)
        if (b->effectType == effectType)
            taken.insert (b->name.toRawUTF8());

    // With "Clean" and "Clean(1)" taken, asking for "Clean" tries "Clean(1)" and then returns
    // "Clean(2)". The number is always appended, even if the plain name is free, so callers test
    // isNameUnique() first.
    for (juce::int32 n = 1; n < std::numeric_limits<juce::int32>::max(); ++n)
    {
        const auto candidate = name + "(" + juce::String (n) + ")";
        if (taken.count (candidate.toRawUTF8()) == 0)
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

int BlockLibraryManager::compareBlockNames (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b, false);
}

bool BlockLibraryManager::getBlockUuidsForEffectType (juce::int32 effectType, juce::Array<juce::Uuid>& uuids) const
{
    // The handles are collected under the lock and sorted outside it, so a long sort does not hold
    // up other threads. The handles keep the blocks alive meanwhile.
    std::vector<BlockHandle> ofType;
    {
        const juce::ScopedLock sl (lock);
        for (const auto& b : blocks)
            if (b->effectType == effectType)
                ofType.push_back (b);
    }

    // Stable: names that compare equal keep the order they were added in.
    std::stable_sort (ofType.begin(), ofType.end(),
                      [] (const BlockHandle& x, const BlockHandle& y)
                      { return compareBlockNames (x->name, y->name) < 0; });

    // Earlier contents of the array are dropped, so the return value speaks for this type alone.
    uuids.clearQuick();
    for (const auto& b : ofType)
        uuids.add (b->uuid);
    return !uuids.isEmpty();
}

// Types already in the caller's array stay there, and an empty library leaves the array untouched.
bool BlockLibraryManager::collectEffectTypes (juce::Array<int>& effectTypes) const
{
    const juce::ScopedLock sl (lock);
    if (blocks.empty())
        return false;
    for (const auto& b : blocks)
        effectTypes.addIfNotAlreadyThere (b->effectType);
    return true;
}

// The id counter is left alone, so blocks added afterwards continue the numbering; resetLibrary()
// is the variant that restarts it. Blocks whose handles are still held elsewhere live on until
// those are released.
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

// Finds the entry by its address and not by uuid or path, so exactly this object leaves the list.
// An address that is not in the list changes nothing.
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

    // The new iterator is built before the lock is taken, so the disk access of opening the folder
    // does not block other threads. For a missing folder it is an end iterator, and the first
    // loadNextLibraryFile() then reports that the scan is over.
    const juce::ScopedLock sl (lock);
    scan = std::move (newScan);
    // The error flag describes the current scan, so it starts afresh here.
    loggedErrors.store (false);
    return true;
}

bool BlockLibraryManager::loadNextLibraryFile (juce::String& fileName, int& resultCode, juce::String* message)
{
    juce::File file;
    {
        const juce::ScopedLock sl (lock);
        // A default-constructed iterator marks the end of a scan.
        if (!hasConfiguration() || scan == nullptr || *scan == juce::RangedDirectoryIterator())
            return false;

        // The file is taken and the scan moved on in one locked step, before loading. A file that
        // fails to load is therefore not tried again, and the slow reading happens without the
        // lock.
        file = (*scan)->getFile();
        ++(*scan);
    }

    juce::String text;
    loadBlockFile (file.getFullPathName(), resultCode, text);
    if (resultCode == blockFileOkay)
        fileName = file.getFileName();
    // The text is empty after a successful load, so the caller's string is always overwritten.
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
        // The old entry has to go before the new block is checked. Otherwise its own name and uuid
        // would count as taken, and the reloaded block would be renamed to something like
        // "Clean(1)" and given a new uuid. The handle keeps the old block alive while its address
        // is used for the removal.
        const juce::ScopedLock sl (lock);
        if (const auto previous = findBlockByPath (path))
            removeBlockKeepingFile (previous.get());
    }

    auto block = std::make_unique<LibraryBlock>();
    resultCode = block->readBlockFile (path);
    if (resultCode == blockFileOkay)
    {
        // On a refusal the block is still owned here and resultCode holds the reason, so the
        // message below can be built from the block.
        if (const auto id = validateAndAddBlock (block, resultCode); id != 0)
            return id;
    }

    // Reached both when the file could not be read and when the block was refused. On failure the
    // id is 0, a value that takeNextLibraryId() does not give out.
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

    // The effect type is checked before the version, so a block with an unknown type is refused
    // with code 9 even if its model is not supported either.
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

    // The translation works on the block itself. That is possible only here, while nobody else
    // holds it, because entries are const once added.
    if (translate)
    {
        resultCode = translateBlock (*block);
        if (resultCode != blockFileOkay)
            return 0;
    }

    // The name check, uuid check, id and append run under one lock, so no other thread can add the
    // same name or uuid between check and append.
    const juce::ScopedLock sl (lock);

    // A second block of the same name is renamed in memory only: its file keeps its name.
    if (!isNameUnique (block->effectType, block->name))
    {
        juce::String unique;
        if (makeUniqueName (block->effectType, block->name, unique))
            block->name = unique;
    }
    // Uuids are the key for removing and replacing entries, so a copied file that carries the same
    // uuid gets a new one in memory.
    if (!isUuidUnique (block->uuid))
        block->generateUuid();

    const auto id = takeNextLibraryId();
    block->libraryId = id;
    // Releasing the pointer leaves the caller's block null, which shows that the library has taken
    // it over.
    blocks.push_back (BlockHandle (block.release()));
    resultCode = blockFileOkay;
    return id;
}

juce::uint16 BlockLibraryManager::takeNextLibraryId()
{
    // 0 stands for "not loaded": the counter skips it when it wraps.
    if (nextLibraryId == 0)
        nextLibraryId = 1;
    // At 65535 the 16-bit counter wraps to 0 after returning 65535, and the next call starts again
    // at 1.
    return nextLibraryId++;
}

// Runs chunk 0 and then each tagged chunk through translateBlockData() and stops at the first code
// other than 0. Chunk 0 is fetched as a copy and has to be put back, while the tagged chunks are
// translated in place.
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
juce::uint16 BlockLibraryManager::addBlock (std::unique_ptr<LibraryBlock> block, bool markModified, bool stampDevice)
{
    if (block == nullptr)
        return 0;

    // The device version and the modified flag are set while the block is still owned here,
    // because the shared handle made below gives only const access.
    if (stampDevice)
        block->setDeviceVersion (connectedModelId.load(), connectedMajor.load(), connectedMinor.load());
    if (markModified)
        block->modified = true;

    const juce::ScopedLock sl (lock);
    const auto id = takeNextLibraryId();
    block->libraryId = id;
    blocks.push_back (BlockHandle (block.release()));
    return id;
}

juce::File BlockLibraryManager::composeBlockFilePath (const LibraryBlock& block, const juce::String& timeStamp) const
{
    const auto folder = getLibraryFolder();
    if (folder == juce::File())
        return {};

    // The block's folder text may name a folder inside a folder ("outer/inner", either
    // separator): each level becomes one legal name, further separators are dropped.
    auto folderText = block.typeName;
    if (folderText.isEmpty())
        textForId (folderText, getEffectTypeDisplayNames(), block.effectType);
    // Only the first separator splits the text: "Amps/Clean/Old" gives the folder "Amps" with
    // "CleanOld" inside it.
    const auto split = folderText.indexOfAnyOf ("/\\");
    auto typeFolder = singleLegalName (split < 0 ? folderText : folderText.substring (0, split), false);
    auto innerFolder = split < 0 ? juce::String() : singleLegalName (folderText.substring (split + 1), false);
    // If the outer level comes out empty, the inner one takes its place: "/Clean" gives the single
    // folder "Clean".
    if (typeFolder.isEmpty())
        std::swap (typeFolder, innerFolder);
    if (typeFolder.isEmpty())
        typeFolder = "unnamed";

    // An empty result would make a hidden ".blk" file.
    auto fileName = singleLegalName (block.name.trim(), true);
    if (fileName.isEmpty())
        fileName = "unnamed";
    if (block.timestampInFileName)
        fileName << timeStamp;

    auto parent = folder.getChildFile (typeFolder);
    if (innerFolder.isNotEmpty())
        parent = parent.getChildFile (innerFolder);
    const auto file = parent.getChildFile (fileName + ".blk");
    // A last check on the finished path; saveModifiedBlocks() treats an empty file as no target
    // and tells the user.
    return file.isAChildOf (folder) ? file : juce::File();
}

// Only a file named by another entry makes the name change. A file that merely exists on disk does
// not, but the numbered candidates must be free in both respects.
juce::File BlockLibraryManager::avoidOtherEntriesFiles (const juce::File& file, const LibraryBlock& block) const
{
    const auto isOtherEntrysFile = [this, &block] (const juce::File& f)
    {
        // The block is left out by its address, so the caller has to pass the entry itself; a copy
        // would clash with its own original.
        const auto path = f.getFullPathName();
        return std::any_of (blocks.begin(), blocks.end(),
                            [&] (const BlockHandle& b) { return b.get() != &block && sameText (b->filePath, path); });
    };

    if (file == juce::File() || !isOtherEntrysFile (file))
        return file;

    // Names that differ only in characters a file name cannot hold meet here: the other
    // entry keeps its file, this one gets a free name beside it.
    const auto folder = file.getParentDirectory();
    const auto base = file.getFileNameWithoutExtension();
    // The first candidate for "Clean.blk" is "Clean(2).blk", and the search ends after
    // "Clean(9999).blk".
    for (int n = 2; n < 10000; ++n)
    {
        const auto candidate = folder.getChildFile (base + "(" + juce::String (n) + ")" + file.getFileExtension());
        if (!candidate.exists() && !isOtherEntrysFile (candidate))
            return candidate;
    }
    return {};
}

void BlockLibraryManager::saveModifiedBlocks()
{
    if (!hasConfiguration())
        return;

    // Taken once, so that all files of one save carry the same time.
    const auto timeStamp = juce::Time::getCurrentTime().formatted ("_%Y%m%d_%H%M%S");

    const juce::ScopedLock sl (lock);
    for (auto& entry : blocks)
    {
        if (!entry->modified)
            continue;

        juce::File target;
        // A block whose file still exists is written back there, even outside the library folder.
        // If the file is gone or the path is not absolute, a new place is composed.
        if (juce::File::isAbsolutePath (entry->filePath) && juce::File (entry->filePath).existsAsFile())
            target = juce::File (entry->filePath);
        else
            target = avoidOtherEntriesFiles (composeBlockFilePath (*entry, timeStamp), *entry);

        if (target == juce::File())
        {
            UiServices::get().showMessageAsync (UiServices::Icon::warning, "Library Write",
                                                "No file in the library folder for \"" + entry->name + "\".");
            continue;
        }

        // Handed-out entries never change: the written copy takes the entry's place.
        auto copy = copyOf (*entry);
        // The file is written before the flag is cleared and the entry swapped, so a failed write
        // leaves the old entry as it was, still modified.
        if (!copy->writeToFile (target.getFullPathName()))
            continue;

        copy->modified = false;
        // Swapped within the loop, so the next entry already sees the path just written. Two new
        // blocks that lead to the same file name thus get separate files, the second one with
        // "(2)". The list keeps its size, so the loop stays valid.
        entry = BlockHandle (copy.release());
    }
}

bool BlockLibraryManager::removeBlock (const juce::Uuid& uuid, bool deleteFile)
{
    const juce::ScopedLock sl (lock);
    const auto it =
        std::find_if (blocks.begin(), blocks.end(), [&uuid] (const BlockHandle& b) { return b->uuid == uuid; });
    if (it == blocks.end())
        return false;

    // A reference into the entry, which is why the entry is erased only after the file has been
    // dealt with and the message built.
    const auto& path = (*it)->filePath;
    if (deleteFile && juce::File::isAbsolutePath (path))
    {
        const juce::File file (path);
        // A file that is already gone counts as deleted and gives no message.
        if (file.existsAsFile() && !file.deleteFile())
            UiServices::get().showMessageAsync (UiServices::Icon::warning, "Library",
                                                "Failed deleting file:" + path +
                                                    juce::String::formatted ("\n\nwriteAccess(%d), hidden(%d).",
                                                                             file.hasWriteAccess() ? 1 : 0,
                                                                             file.isHidden() ? 1 : 0));
    }

    blocks.erase (it);
    return true;
}

bool BlockLibraryManager::removeBlockById (juce::uint16 libraryId)
{
    const juce::ScopedLock sl (lock);
    // The handle keeps the block, and with it the uuid passed by reference, alive while
    // removeBlock() erases the entry.
    const auto block = findBlockById (libraryId);
    return block != nullptr && removeBlock (block->uuid, true);
}

//==============================================================================
bool BlockLibraryManager::replaceBlock (std::unique_ptr<LibraryBlock> block)
{
    if (block == nullptr)
        return false;

    const juce::ScopedLock sl (lock);
    const auto it =
        std::find_if (blocks.begin(), blocks.end(), [&block] (const BlockHandle& b) { return b->uuid == block->uuid; });
    if (it == blocks.end())
        return false;

    // Keeping the id lets assignments that refer to this entry stay valid. It has to be set before
    // the block becomes a const entry.
    block->libraryId = (*it)->libraryId;
    *it = BlockHandle (block.release());
    return true;
}

bool BlockLibraryManager::isInsideLibraryFolder (const juce::String& path) const
{
    const auto folder = getLibraryFolder();
    // An unset folder contains nothing, and a relative path is refused before a file is made from
    // it.
    return folder != juce::File() && juce::File::isAbsolutePath (path) && juce::File (path).isAChildOf (folder);
}

void BlockLibraryManager::setAssignedBlockId (juce::int16 effectId, juce::int32 channel, juce::uint16 libraryId)
{
    const juce::ScopedLock sl (lock);
    // An assignment for the entire block and one for a single channel exclude each other. With
    // channel -1 all entries of the effect go; with channel 2 the earlier entry for channel 2 and
    // one for the entire block go, while channel 1 stays.
    assignments.removeIf (
        [&] (const BlockAssignment& a)
        { return a.effectId == effectId && (channel < 0 || a.channel == channel || a.channel == -1); });
    // A new assignment starts out as matched.
    assignments.add ({effectId, channel, libraryId, true});
}

// The channel must be equal: an assignment for the entire block is found with -1, not with one of
// its channels. The wider return type leaves room for -1 beside every 16-bit id.
juce::int32 BlockLibraryManager::getAssignedBlockId (juce::int16 effectId, juce::int32 channel) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& a : assignments)
        if (a.effectId == effectId && a.channel == channel)
            return a.libraryId;
    return -1;
}

bool BlockLibraryManager::removeAssignment (juce::int16 effectId, juce::int32 channel)
{
    const juce::ScopedLock sl (lock);
    for (int i = 0; i < assignments.size(); ++i)
    {
        const auto& a = assignments.getReference (i);
        if (a.effectId == effectId && a.channel == channel)
        {
            // Removing shifts the later elements and ends the use of the reference, so the loop is
            // left at once.
            assignments.remove (i);
            return true;
        }
    }
    return false;
}

void BlockLibraryManager::removeAssignmentsOfEffect (juce::int16 effectId)
{
    const juce::ScopedLock sl (lock);
    assignments.removeIf ([effectId] (const BlockAssignment& a) { return a.effectId == effectId; });
}

void BlockLibraryManager::removeAssignmentsOfBlock (juce::uint16 libraryId)
{
    const juce::ScopedLock sl (lock);
    assignments.removeIf ([libraryId] (const BlockAssignment& a) { return a.libraryId == libraryId; });
}

bool BlockLibraryManager::setAssignmentMatched (juce::int16 effectId, juce::int32 channel)
{
    const juce::ScopedLock sl (lock);
    for (auto& a : assignments)
        if (a.effectId == effectId && a.channel == channel)
        {
            a.matched = true;
            return true;
        }
    return false;
}

// One block can be assigned in several places; only the first of these entries is changed, and
// isAssignmentMatched() reads that same one.
bool BlockLibraryManager::clearAssignmentMatched (juce::uint16 libraryId)
{
    const juce::ScopedLock sl (lock);
    for (auto& a : assignments)
        if (a.libraryId == libraryId)
        {
            a.matched = false;
            return true;
        }
    return false;
}

bool BlockLibraryManager::isAssignmentMatched (juce::uint16 libraryId) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& a : assignments)
        if (a.libraryId == libraryId)
            return a.matched;
    return false;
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
    // Opened on the first message and then kept, so a later change of the library folder does not
    // move a log that is already open. Without a folder, the next message tries again.
    if (log == nullptr && folder != juce::File())
        log = std::make_unique<juce::FileLogger> (folder.getChildFile (logFileName), juce::String());
}

void BlockLibraryManager::logMessage (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    openLog();
    if (log != nullptr)
        log->logMessage (text);
    // Set even if no log file could be opened, so the error still shows in hasLoggedErrors().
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

        // Set before the firmware is compared, so it also has a value when the firmware is
        // refused. For a model not in the list it stays as the caller set it.
        translate = model.translate != 0;
        // The minor number counts only when the major numbers are equal. With 3.5 as the lowest
        // version, 2.9 and 3.4 are too old, while 3.5 and 4.0 load.
        const bool older =
            version.firmwareMajor < model.firmwareMajor ||
            (version.firmwareMajor == model.firmwareMajor && version.firmwareMinor < model.firmwareMinor);
        return older ? blockFileWrongFirmware : blockFileOkay;
    }
    return blockFileWrongDevice;
}

// The base version leaves the bytes as they are and reports success; a derived class overrides it
// to convert data from other models.
int BlockLibraryManager::translateBlockData (const BlockVersion&, juce::MemoryBlock&) { return blockFileOkay; }
