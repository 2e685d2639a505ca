#pragma once

#include "updates/tool/device/cbDevice.h"

class ZQ3BackupDialog;

/** The description of the ZQ3 (model 21) for the backup tool. */
class ZQ3Device : public cbDevice
{
public:
    static constexpr juce::uint8 zq3ModelId = 21;
    static constexpr int numBanks = 26;
    static constexpr int presetsPerBank = 4;
    static constexpr int numPresets = numBanks * presetsPerBank;
    static constexpr int numUserCabs = 256;
    /** The largest file the tool loads or sends. */
    static constexpr size_t maxFileBytes = 64u * 1024u * 1024u;

    ZQ3Device();
    ~ZQ3Device() override;

    void buildSendDialogs (const SkinManager* skin) override;
    void setConnectedDevice (juce::uint8 modelId, const FirmwareVersionInfo& version,
                             const DeviceSystemInfo& systemInfo) override;
    ToolFileKind detectFileKind (const juce::MemoryBlock& blob, juce::String& errorText) override;
    bool buildSendPlan (const juce::String& fileName, const juce::MemoryBlock& blob, SendPlan& plan) override;
    bool sendCompleteText (juce::String& text) const override;
    void firmwareCompleteText (juce::String& text) const override;
    cbBackupPanel* getBackupPanel() override;
    void queueBackupItems() override;
    std::unique_ptr<SysExTransaction> nextBackupRequest (juce::String& namePrefix, juce::String& itemFileName,
                                                         juce::String& description, double& progress,
                                                         bool& itemDone) override;
    int countQueuedBackupRequests() const override;

    /** Queues the items of these options under a new timestamp. */
    void queueBackupItems (const BackupOptions& options);

    /** The preset-dump headers of the connected model, rewritten for consecutive locations
        from `firstIndex` on with their own word counts. False (out left empty) when a header
        does not parse. */
    bool renumberBankPresets (const juce::MemoryBlock& blob, int firstIndex, juce::MemoryBlock& out) const;

    /** Every cab of a cab-bank file re-encoded for the user bank `bankIndex`, empty slots left
        out (their user slot numbers, from 1, go to `emptySlots` when given). False, with the
        plan's data untouched, when any cab cannot be converted. */
    bool convertCabBank (const juce::MemoryBlock& blob, int bankIndex, SendPlan& plan, int& failedCabs,
                         juce::Array<int>* emptySlots = nullptr) const;

    /** The warning for the empty slots of a cab-bank file that are not sent: each slot is
        named, runs of slots as "first-last". */
    juce::String emptyCabSlotsWarning (const juce::Array<int>& emptySlots) const;

    /** Whether a blob is whole and fit to send as `kind` to the connected model; the reason
        in `whyNot` when not. */
    bool checkFileForSending (const juce::MemoryBlock& blob, ToolFileKind kind, juce::String& whyNot) const override;

    /** Whether a completed backup request holds a whole reply of its kind. */
    static bool checkBackupReplies (const SysExTransaction& request, juce::String* whyNot = nullptr);

    const juce::StringArray& getBankNames() const noexcept { return bankNames; }
    const CabDestination& getLastCabDestination() const noexcept { return lastCabDestination; }
    const juce::String& getBackupTimestamp() const noexcept { return backupTimestamp; }
    int getQueuedItemCount() const noexcept { return backupQueue.size(); }

private:
    void refuse (const juce::String& text) const;

    juce::StringArray bankNames;
    juce::StringArray cabDialogBanks;
    juce::StringArray cabBankFileBanks;
    CabDestination lastCabDestination;
    std::unique_ptr<ZQ3BackupDialog> backupPanel;
    BackupOptions backupOptions;
    juce::String backupTimestamp;
    juce::Array<juce::int32> backupQueue;
    juce::uint16 itemCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3Device)
};
