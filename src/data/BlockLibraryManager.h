#pragma once

#include "data/LibraryBlock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

class GlobalConfiguration;

/** Which library entry was last loaded into which block and channel of the device. */
struct BlockAssignment
{
    juce::int16 effectId = 0;
    juce::int32 channel = -1; // -1: the entire block
    juce::uint16 libraryId = 0;
    bool matched = false;
};

/** A model whose blocks may be loaded, from which firmware on, and whether its block data
    must be translated first. Tables of them end with model id -1. */
struct SupportedBlockModel
{
    juce::int32 modelId = -1;
    juce::int32 firmwareMajor = 0;
    juce::int32 firmwareMinor = 0;
    juce::uint8 translate = 0;
};

/** The device and firmware a block was saved on. */
struct BlockVersion
{
    juce::uint16 modelId = 0;
    juce::uint8 firmwareMajor = 0;
    juce::uint8 firmwareMinor = 0;
};

/** The block library: the blocks read from the library folder, the rules by which a block
    file is accepted for the connected device, and which entry was last loaded where.

    The "Library Load" job reads the folder on a worker while the message thread may ask
    for the connected device, so the lists, the scan and the counter are kept under one
    lock and the connected device in atomics. Blocks are handed out as shared handles: a
    window holding one keeps reading it after a reload has replaced the library. Saving,
    removing and the assignments run under the same lock, so a reload waits for them. */
class BlockLibraryManager
{
public:
    static constexpr const char* libraryFolderName = "Library";
    static constexpr const char* logFileName = "block_library.log";

    BlockLibraryManager();
    virtual ~BlockLibraryManager();

    //==============================================================================
    // Configuration and folder (message thread)
    /** Stores the configuration (not owned) and takes the library folder from it. */
    void setConfiguration (const GlobalConfiguration* newConfiguration);
    bool hasConfiguration() const noexcept { return configuration.load() != nullptr; }

    /** Takes the library folder from the configuration again: the folder the next scan reads. */
    void updateLibraryFolder();
    /** The "Library" folder inside BLOCKS_DEFS_DIR; none without configuration or with a
        setting that is not an absolute path. */
    juce::File getLibraryFolder() const;

    /** Creates the library folder when it is not there; on failure the user is told. False
        when there is no folder afterwards. */
    bool ensureLibraryFolder();

    //==============================================================================
    // Connected device and supported models
    void setConnectedDevice (juce::uint16 modelId, juce::uint8 major, juce::uint8 minor) noexcept;
    bool isConnectedDevice (juce::uint16 modelId, juce::uint8 major, juce::uint8 minor) const noexcept;
    juce::uint16 getConnectedModelId() const noexcept { return connectedModelId.load(); }
    juce::uint8 getConnectedFirmwareMajor() const noexcept { return connectedMajor.load(); }
    juce::uint8 getConnectedFirmwareMinor() const noexcept { return connectedMinor.load(); }

    /** Appends copies of the entries up to the one with model id -1. */
    void addSupportedModels (const SupportedBlockModel* table);
    void clearSupportedModels();

    //==============================================================================
    // The library id the next added block gets: 1 at first, then one more per block.
    juce::uint16 getNextLibraryId() const;
    void setNextLibraryId (juce::uint16 id);

    /** A library entry. Entries are never changed once added, only replaced or removed. */
    using BlockHandle = std::shared_ptr<const LibraryBlock>;

    int getNumBlocks() const;
    /** Block `index` in the order they were added, or nullptr. */
    BlockHandle getBlock (int index) const;
    BlockHandle findBlockById (juce::uint16 libraryId) const;
    BlockHandle findBlockByUuid (const juce::Uuid& uuid) const;
    /** The block of the type with exactly this name (case-sensitive). */
    BlockHandle findBlockByName (juce::int32 effectType, const juce::String& name) const;
    BlockHandle findBlockByPath (const juce::String& path) const;
    /** Every block, in the order they were added. */
    std::vector<BlockHandle> getBlocks() const;

    bool isNameUnique (juce::int32 effectType, const juce::String& name) const;
    /** name + "(n)" for the first n from 1 that is unique for the type. */
    bool makeUniqueName (juce::int32 effectType, const juce::String& name, juce::String& uniqueName) const;
    bool isUuidUnique (const juce::Uuid& uuid) const;

    /** The uuids of every block of the type in name order (`compareBlockNames`; equal
        names in the order they were added); true when there is any. */
    bool getBlockUuidsForEffectType (juce::int32 effectType, juce::Array<juce::Uuid>& uuids) const;
    /** Natural order ignoring case: runs of digits compare by value ("clean 9" before
        "Clean 10"). */
    static int compareBlockNames (const juce::String& a, const juce::String& b);
    /** Appends each effect type of the library not yet in the list; false when the library
        is empty. */
    bool collectEffectTypes (juce::Array<int>& effectTypes) const;

    //==============================================================================
    // Adding, saving and removing (message thread)
    /** Appends a block the editor built from device data, without checks. With
        `stampDevice` it takes the connected device's model and firmware and is marked
        modified; with `markModified` it is marked modified. Returns its library id (0 for
        no block). */
    juce::uint16 addBlock (std::unique_ptr<LibraryBlock> block, bool markModified, bool stampDevice);

    /** Writes every modified block: to its own file when that exists, else to a new file
        in the library folder (`composeBlockFilePath`). A block whose write failed stays
        modified, so the next save tries again; the writer has told the user. An entry
        that was written is replaced by a copy that knows its file. */
    void saveModifiedBlocks();

    /** Where a block without a file is saved: the library folder / the block's folder
        text (else the type's name), which may hold two levels "outer/inner" / the block's
        name, the time stamp when the block asks for one, ".blk". Every level and the name
        are single legal names, so the path never leaves the library folder. None without
        a library folder. */
    juce::File composeBlockFilePath (const LibraryBlock& block, const juce::String& timeStamp) const;

    /** Takes the block out of the library; with `deleteFile` its file goes too (a file
        that cannot be deleted is reported, and the entry leaves anyway). Assignments stay.
        False when no block has the uuid. */
    bool removeBlock (const juce::Uuid& uuid, bool deleteFile);
    /** Removes the block and always deletes its file. */
    bool removeBlockById (juce::uint16 libraryId);

    /** Puts a changed copy in the place of the entry with the same uuid, keeping that
        entry's library id; holders of the old handle keep reading the old entry. False,
        changing nothing, when no entry has the uuid. */
    bool replaceBlock (std::unique_ptr<LibraryBlock> block);

    /** True when the path names a file inside the library folder (a block loaded from a
        file dropped from elsewhere points at the user's own file). */
    bool isInsideLibraryFolder (const juce::String& path) const;

    /** Deletes every block. */
    void clearBlocks();
    /** Deletes every block and starts the library ids at 1 again. */
    void resetLibrary();

    //==============================================================================
    // Reading the folder (the "Library Load" worker)
    /** Starts a recursive scan of the library folder for ".blk" files, replacing an earlier
        one; false, starting nothing, without configuration. */
    bool startLibraryScan();

    /** Loads the next file of the scan. True when a file was found and attempted; `fileName`
        is set only when it loaded, `message` (when given) gets the failure's text, which is
        also logged. False when the scan is over or was never started. */
    bool loadNextLibraryFile (juce::String& fileName, int& resultCode, juce::String* message = nullptr);

    /** Loads a block file into the library, replacing an entry read from the same path.
        Returns the new library id, or 0 with a code and message (also logged). */
    juce::uint16 loadBlockFile (const juce::String& path, int& resultCode, juce::String& message);

    /** Checks a block for the device and adds it, taking it over; the library id. On a
        refusal 0 with the code, and the block stays with the caller. */
    juce::uint16 validateAndAddBlock (std::unique_ptr<LibraryBlock>& block, int& resultCode);

    //==============================================================================
    // Assignments
    void setAssignedBlockId (juce::int16 effectId, juce::int32 channel, juce::uint16 libraryId);
    /** The library id assigned to (effect id, channel), or -1. */
    juce::int32 getAssignedBlockId (juce::int16 effectId, juce::int32 channel) const;
    /** Removes the first assignment of (effect id, channel); false when none. */
    bool removeAssignment (juce::int16 effectId, juce::int32 channel);
    void removeAssignmentsOfEffect (juce::int16 effectId);
    void removeAssignmentsOfBlock (juce::uint16 libraryId);
    void clearAssignedBlockIds();
    int getNumAssignments() const;

    /** Sets the matched flag of the first assignment of (effect id, channel). */
    bool setAssignmentMatched (juce::int16 effectId, juce::int32 channel);
    /** Clears the matched flag of the first assignment of the library id. */
    bool clearAssignmentMatched (juce::uint16 libraryId);
    /** The matched flag of the first assignment of the library id; false when none. */
    bool isAssignmentMatched (juce::uint16 libraryId) const;

    //==============================================================================
    // Log
    void logMessage (const juce::String& text);
    bool hasLoggedErrors() const noexcept { return loggedErrors.load(); }

    //==============================================================================
    /** 0 when blocks of this version load here, 7 for a model not supported, 8 for a
        firmware too old; `translate` is set when the data must be translated first. */
    virtual int checkBlockVersion (const BlockVersion& version, juce::int32 effectType, bool& translate);

    /** Translates one block-data sequence saved on another model; 0 when done. */
    virtual int translateBlockData (const BlockVersion& version, juce::MemoryBlock& bytes);

protected:
    /** The supported-list rule shared by the derived checks. */
    int checkSupportedModels (const BlockVersion& version, bool& translate) const;
    /** The configuration given with `setConfiguration`, or nullptr. */
    const GlobalConfiguration* getConfiguration() const noexcept { return configuration.load(); }

private:
    int translateBlock (LibraryBlock& block);
    /** `file`, or a numbered name beside it when another entry was read from or saved to
        it; none when no free name is found. The caller holds the lock. */
    juce::File avoidOtherEntriesFiles (const juce::File& file, const LibraryBlock& block) const;
    /** The next library id, never 0; the caller holds the lock. */
    juce::uint16 takeNextLibraryId();
    void removeBlockKeepingFile (const LibraryBlock* block);
    void openLog();

    std::atomic<const GlobalConfiguration*> configuration{nullptr};

    std::atomic<juce::uint16> connectedModelId{0};
    std::atomic<juce::uint8> connectedMajor{0};
    std::atomic<juce::uint8> connectedMinor{0};
    std::atomic<bool> loggedErrors{false};

    mutable juce::CriticalSection lock;
    juce::File libraryFolder;
    juce::uint16 nextLibraryId = 1;
    std::vector<BlockHandle> blocks;
    juce::Array<BlockAssignment> assignments;
    juce::Array<SupportedBlockModel> supportedModels;
    std::unique_ptr<juce::RangedDirectoryIterator> scan;
    std::unique_ptr<juce::FileLogger> log;

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryManager)
};
