#pragma once

#include "BlockLibrarySaveDlg.h"
#include "data/LibraryBlock.h"
#include "device/jobs/DeviceJobs.h"

#include <juce_core/juce_core.h>

#include <memory>

class BlockLibraryManager;
class LocalisedTextStore;
class ZQ3DeviceManager;

/** The block library workflows of the effect editor frame: saving the shown block to the
    library (Save, Save As, Save All), renaming and deleting entries, revealing the folder,
    and the name dialog's answers. The frame owns one and calls it from its menu commands
    and its job notices; it answers through `Host`. Message thread only. */
class BlockLibraryWorkflows : public BlockLibrarySaveDlg::Listener
{
public:
    /** What the workflows ask of the frame that shows a block. */
    class Host
    {
    public:
        virtual ~Host() = default;
        /** The block the frame shows, 0 for none. */
        virtual juce::uint16 getShownBlockId() const = 0;
        virtual int getCurrentChannel() const = 0;
        /** The library id the library drop-down shows, 0 for none. */
        virtual int getShownLibraryId() const = 0;
        virtual void refreshLibraryList() = 0;
        virtual void showBubbleMessage (const juce::String& text) = 0;
    };

    static constexpr const char* saveAllDoneText = "Save all Blocks completed.";

    /** Dialog modes. */
    static constexpr int modeSave = 1;
    static constexpr int modeSaveAs = 2;
    static constexpr int modeRename = 3;

    BlockLibraryWorkflows (Host& host, BlockLibraryManager& library, ZQ3DeviceManager* device,
                           BlockLibrarySaveDlg* dialog, const LocalisedTextStore* texts);
    ~BlockLibraryWorkflows() override;

    /** The library id assigned to the shown block: to the whole block, else to its
        current channel; -1 for none. */
    juce::int32 getAssignedLibraryId() const;

    bool isLibraryEntryReadOnly() const;
    bool hasLibrarySelection() const;
    /** Clears the "matches" flag of the shown entry's assignment. */
    void markLibraryEntryChanged();

    /** Reveals the shown entry's file, or the library folder; false when neither exists. */
    bool showLibraryFolder();
    void renameLibraryBlock();
    void deleteLibraryBlock();

    /** Mode 0 Save, 1 Save As: reads the shown block from the device; the answer comes
        with `onLibraryQueryDone`. False when the block cannot be saved or the read did not
        start. */
    bool startLibrarySave (int mode);
    /** The end of the one-block read: takes its block from the device manager. */
    void onLibraryQueryDone();
    /** The end of the read of every block: each becomes a new library entry. */
    void onSaveAllBlocksDone();

    /** The same two with the blocks the device read (`completed` false when the job did
        not finish) and the current preset's name. */
    void takeQueriedBlock (const juce::OwnedArray<LibraryBlock>& blocks, bool completed,
                           const juce::String& presetName);
    void takeAllQueriedBlocks (const juce::OwnedArray<LibraryBlock>& blocks, bool completed,
                               const juce::String& presetName);

    bool hasPendingSave() const noexcept { return pendingMode != 0; }
    int getPendingMode() const noexcept { return pendingMode; }
    juce::uint16 getPendingBlockId() const noexcept { return pendingBlockId; }

    // BlockLibrarySaveDlg::Listener
    void saveRequested() override;
    void cancelRequested() override;

    /** Effect types whose blocks have no channels. */
    static bool hasNoChannels (juce::int32 effectType) noexcept;

private:
    juce::String text (int id, const char* fallback) const;
    /** The device's library read that `job` ended: one block, or all of them. */
    void takeJobBlocks (DeviceJob job, bool all);
    void clearPending();
    /** Takes the pending data into a copy of `entry` with the flag and channel. */
    std::unique_ptr<LibraryBlock> withPendingData (const LibraryBlock& entry, bool channelOnly, int channel) const;
    void finishDialog();

    Host& host;
    BlockLibraryManager& library;
    ZQ3DeviceManager* device;
    BlockLibrarySaveDlg* dialog;
    const LocalisedTextStore* texts;

    int pendingMode = 0; // 1 Save, 2 Save As
    juce::uint16 pendingBlockId = 0;
    std::unique_ptr<LibraryBlock> pendingBlock;

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryWorkflows)
};
