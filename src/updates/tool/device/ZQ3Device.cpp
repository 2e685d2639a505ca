/*
 * Prepares files for sending to a ZQ3 and produces the requests that back one up. For sending,
 * detectFileKind classifies a blob and keeps the kind and the function counts; buildSendPlan
 * relies on both, so it has to be given the same blob afterwards. It asks for a destination where
 * one is needed, rewrites the headers and fills the plan. For backups, queueBackupItems turns
 * options into a queue, and nextBackupRequest hands out one request per call until the queue is
 * empty. itemCounter keeps the place within the item at the head.
 */
#include "updates/tool/device/ZQ3Device.h"

#include "data/CabinetData.h"
#include "data/cabinets/CabinetDumps.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"
#include "platform/UiServices.h"
#include "updates/tool/backup/ZQ3BackupDialog.h"

#include <cstring>

namespace
{
const char* const refusalTitle = "ZQ3-Edit";
constexpr juce::uint32 backupRequestTimeoutMs = 3000;
// The end timeouts are in milliseconds and go into the plan together with the function number they
// belong to: ten seconds for preset and cab dumps, two minutes for the firmware and FlexiCab
// kinds.
constexpr juce::uint32 dumpEndTimeoutMs = 10000;
constexpr juce::uint32 firmwareEndTimeoutMs = 120000;

// `word` brings its own spaces: 8, " presets in your " and "ZQ3" end the sentence with "overwrite
// 8 presets in your ZQ3."
juce::String overwriteWarning (int n, const juce::String& word, const juce::String& name)
{
    return juce::String ("Warning!\n\n") + "If you continue, you will permanently overwrite " + juce::String (n) +
           word + name + ".";
}

juce::String systemWarning()
{
    return juce::String ("Warning!\n\n") +
           "If you continue, you will overwrite Global Settings (Global, I/O, MIDI/Remote, and Tuner), and Foot "
           "Control Settings. A System Backup file does NOT overwrite presets or firmware.\n\n" +
           "Please ensure the target system has the same firmware version as the system where the backup was "
           "created.";
}

/** Where a piece of a blob lies. */
struct BlobSpan
{
    size_t offset = 0, length = 0;
};

/** The blob cut at each header of (model, function), as splitSysExBlob does, looking only
    at F0 bytes; bytes before the first header form a piece of their own. */
std::vector<BlobSpan> splitAtHeaders (const juce::MemoryBlock& blob, int function, int model)
{
    const juce::uint8 pattern[] = {
        0xF0, sysExMakerId[0], sysExMakerId[1], sysExMakerId[2], (juce::uint8)model, (juce::uint8)function};
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = blob.getSize();
    std::vector<size_t> starts;
    // A header takes six bytes, so the search stops once fewer are left.
    for (size_t at = 0; at + 6 <= size;)
    {
        const auto* f0 = static_cast<const juce::uint8*> (std::memchr (bytes + at, 0xF0, size - at));
        if (f0 == nullptr)
            break;
        at = static_cast<size_t> (f0 - bytes);
        if (at + 6 <= size && std::memcmp (bytes + at, pattern, 6) == 0)
            starts.push_back (at);
        // Steps past this F0 whether it matched or not; without that the same byte would be found
        // forever.
        ++at;
    }
    std::vector<BlobSpan> pieces;
    // Headers at 10 and 60 in a blob of 100 bytes give the pieces 0 to 10, 10 to 60 and 60 to 100.
    // Without any header the whole blob is one piece.
    if (starts.empty() || starts.front() > 0)
        pieces.push_back ({0, starts.empty() ? size : starts.front()});
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const auto end = i + 1 < starts.size() ? starts[i + 1] : size;
        pieces.push_back ({starts[i], end - starts[i]});
    }
    return pieces;
}

// The size test comes first; a true answer also means that the model byte blob[4], which the
// callers read next, exists.
bool startsWithMakerHeader (const juce::MemoryBlock& blob)
{
    return blob.getSize() >= 6 && hasMakerHeader (static_cast<const juce::uint8*> (blob.getData()), blob.getSize());
}
} // namespace

ZQ3Device::ZQ3Device()
{
    needsInput = true;
    needsOutput = true;
    queriesVersionFlag = true;
    queriesSystemInfoFlag = true;
    checksFirmwareUpdatesFlag = true;

    // The model is added only when it is not known yet, so that it is not listed twice.
    if (!isModelSupported (zq3ModelId))
    {
        DeviceModelInfo info;
        info.modelId = zq3ModelId;
        info.name = "ZQ3";
        info.defaultInputPort = "ZQ3";
        info.defaultOutputPort = "ZQ3";
        addSupportedModel (info);
    }

    // These are the seven functions that detectFileKind asks about; the two lists have to be kept
    // in step.
    for (const int f : {0x77, 0x7A, 0x7D, 0x60, 0x71, 0x51, 0x5D})
        addCountedFunction (static_cast<juce::uint8> (f));

    // The + 3 fits banks of four presets: i = 1 gives "Bank B (Presets 004 - 007)".
    for (int i = 0; i < numBanks; ++i)
        bankNames.add (juce::String::formatted ("Bank %c (Presets %0.3d - %.03d)", static_cast<char> ('A' + i),
                                                presetsPerBank * i, presetsPerBank * i + 3));
    cabDialogBanks.add ("User");
    cabBankFileBanks.add ("User Bank (1-1024)");
}

ZQ3Device::~ZQ3Device() = default;

// The panel made here is the one queueBackupItems reads its options from. Calling this again
// destroys the old panel, so a pointer from getBackupPanel must not be kept across the call.
void ZQ3Device::buildSendDialogs (const SkinManager* skin)
{
    backupPanel = std::make_unique<ZQ3BackupDialog> (skin);
    cbDevice::buildSendDialogs (skin);
}

void ZQ3Device::setConnectedDevice (juce::uint8 modelId, const FirmwareVersionInfo& version,
                                    const DeviceSystemInfo& systemInfo)
{
    cbDevice::setConnectedDevice (modelId, version, systemInfo);
}

// Shows a warning and changes nothing; stopping is up to the caller. The note about empty cab
// slots also goes through here, and that transfer carries on.
void ZQ3Device::refuse (const juce::String& text) const
{
    UiServices::get().showMessage (UiServices::Icon::warning, refusalTitle, text);
}

//==============================================================================
ToolFileKind ZQ3Device::detectFileKind (const juce::MemoryBlock& blob, juce::String& errorText)
{
    // The answer is also kept in fileKind, and the counts stay set for buildSendPlan, so both
    // describe the blob that was examined last.
    errorText.clear();
    resetFunctionCounts();
    if (!startsWithMakerHeader (blob))
    {
        fileKind = toolFileNone;
        return fileKind;
    }

    // Byte 4 is the model: it follows F0 and the three maker bytes.
    const auto fileModel = static_cast<juce::uint8> (blob[4]);
    countFunctions (blob);

    ToolFileKind kind = toolFileNone;
    const int presets = getFunctionCount (0x77);
    const int cabs = getFunctionCount (0x7A);
    // The order decides for a mixed file: the first function found wins, and presets and cabs are
    // considered only when no FlexiCab, system or firmware message is present. One preset makes a
    // preset file, numPresets or more a file of all banks, and a number in between a bank.
    if (getFunctionCount (0x5D) > 0)
        kind = toolFileFlexiCab;
    else if (getFunctionCount (0x51) > 0)
        kind = toolFileSystem;
    else if (getFunctionCount (0x7D) > 0)
        kind = toolFileFirmware;
    else if (getFunctionCount (0x60) > 0)
        kind = toolFileFirmware60;
    else if (getFunctionCount (0x71) > 0)
        kind = toolFileFirmware71;
    else if (presets > 0)
        kind = presets == 1 ? toolFilePreset : presets >= numPresets ? toolFileAllPresetBanks : toolFilePresetBank;
    else if (cabs > 0)
    {
        // Returns at once, so a file with too many cabs is reported as that even when it is also
        // for another model.
        if (cabs > numUserCabs)
        {
            errorText =
                "The " + connectedModelName() + " does not support Cab bank files with more than " + "256" + " cabs.";
            fileKind = toolFileCabBankTooLarge;
            return fileKind;
        }
        kind = cabs == 1 ? toolFileCab : toolFileCabBank;
    }

    // Checked last on purpose: a file for an unsupported model is refused as such, whatever kind
    // was found above.
    if (!isModelSupported (fileModel))
    {
        kind = toolFileOtherModel;
        errorText = "The selected file is for the " + modelName (fileModel) + " and is not valid for the " +
                    connectedModelName() + ".";
    }
    fileKind = kind;
    return fileKind;
}

//==============================================================================
bool ZQ3Device::buildSendPlan (const juce::String& fileName, const juce::MemoryBlock& blob, SendPlan& plan)
{
    // False means that nothing may be sent. It comes either after a refusal shown to the user or
    // silently, for instance when the user cancels a question.
    plan.reset();
    const auto name = connectedModelName();
    const auto kind = fileKind;

    juce::String whyNot;
    // Checked before any dialog, so the user is not asked for a destination for a file that cannot
    // be sent.
    if (!checkFileForSending (blob, kind, whyNot))
    {
        refuse (whyNot);
        return false;
    }

    // Stays 0 for a kind that adds no timeout to the plan, which is the case for a system restore.
    juce::uint8 ackFunction = 0;
    juce::uint32 ackTimeout = 0;
    switch (kind)
    {
        case toolFilePreset:
        {
            // The header is changed in the plan's copy; the blob that was read stays as it is.
            plan.data = blob;
            if (!setPresetDumpHeaderBank (plan.data))
            {
                plan.reset();
                return false;
            }
            ackFunction = 0x79;
            ackTimeout = dumpEndTimeoutMs;
            break;
        }
        case toolFilePresetBank:
        case toolFileAllPresetBanks:
        {
            const int n = getFunctionCount (0x77);
            // Starts at -1 so that a dialog which sets no bank is caught by the range test below.
            juce::int32 index = -1;
            // A file of all banks has only one place to go, so the dialog gets an empty list of
            // destinations.
            const auto& destinations = kind == toolFilePresetBank ? bankNames : juce::StringArray();
            if (askBankDestination (connectedModelId, kind, fileName, overwriteWarning (n, " presets in your ", name),
                                    destinations, index) == 0)
                return false;
            const int first = kind == toolFilePresetBank ? presetsPerBank * index : 0;
            // The whole run has to fit. With 104 locations, 8 presets from bank Z (index 25) would
            // start at 100 and need 108, so they are refused.
            if (index < 0 || first + n > numPresets)
            {
                // The jmax keeps an index of -1 from naming the character before A.
                refuse (juce::String (n) + " presets do not fit from bank " +
                        juce::String::charToString (static_cast<juce::juce_wchar> ('A' + juce::jmax (0, index))) +
                        " on: the " + name + " has " + juce::String (numPresets) +
                        " preset locations (A1 to Z4). Nothing was sent.");
                return false;
            }
            if (!renumberBankPresets (blob, first, plan.data))
            {
                plan.reset();
                refuse ("A preset of this file could not be read. Nothing was sent.");
                return false;
            }
            ackFunction = 0x79;
            ackTimeout = dumpEndTimeoutMs;
            break;
        }
        case toolFileCab:
        {
            // The dialog starts from the last destination. A copy is used, so a cancelled dialog
            // leaves the remembered choice alone.
            auto destination = lastCabDestination;
            if (askCabDestination (connectedModelId, fileName, cabDialogBanks, destination) == 0)
                return false;
            lastCabDestination = destination;
            const int destinationKind = destination.toUserLocation ? cabDestinationUserBank : cabDestinationScratchpad;
            // User slots count from 1 and indices from 0: bank 0, slot 5 becomes index 4. A
            // scratchpad slot is used as it stands.
            const int index =
                destination.toUserLocation ? destination.bank * numUserCabs + destination.slot - 1 : destination.slot;
            if (!retargetCabDump (blob, destinationKind, index, connectedVersion, &connectedSystemInfo, plan.data))
            {
                plan.reset();
                refuse ("An error occurred while processing the cab. Nothing was sent.");
                return false;
            }
            ackFunction = 0x7C;
            ackTimeout = dumpEndTimeoutMs;
            break;
        }
        case toolFileCabBank:
        {
            const int n = getFunctionCount (0x7A);
            juce::int32 index = -1;
            if (askBankDestination (connectedModelId, kind, fileName, overwriteWarning (n, " cabs in your ", name),
                                    cabBankFileBanks, index) == 0)
                return false;
            int failed = 0;
            juce::Array<int> emptySlots;
            if (index < 0 || !convertCabBank (blob, index, plan, failed, &emptySlots))
            {
                plan.reset();
                refuse (juce::String ("An error occurred while processing the cab bank.\n\n") + juce::String (failed) +
                        (failed == 1 ? " cab" : " cabs") + " could not be converted. Nothing was sent.");
                return false;
            }
            // Told before the transfer starts, but it does not stop it: the remaining cabs are
            // still sent.
            if (!emptySlots.isEmpty())
                refuse (emptyCabSlotsWarning (emptySlots));
            ackFunction = 0x7C;
            ackTimeout = dumpEndTimeoutMs;
            break;
        }
        case toolFileSystem:
            // A system file is sent unchanged once the user agrees, and the function stays 0, so
            // no timeout is added for it.
            if (askSystemRestore (connectedModelId, fileName, systemWarning()) == 0)
                return false;
            plan.data = blob;
            break;
        case toolFileFirmware:
            // Firmware and FlexiCab files go out exactly as read. Their cases differ only in the
            // function number the timeout belongs to.
            plan.data = blob;
            ackFunction = 0x7F;
            ackTimeout = firmwareEndTimeoutMs;
            break;
        case toolFileFlexiCab:
            plan.data = blob;
            ackFunction = 0x5F;
            ackTimeout = firmwareEndTimeoutMs;
            break;
        case toolFileFirmware60:
            plan.data = blob;
            ackFunction = 0x62;
            ackTimeout = firmwareEndTimeoutMs;
            break;
        case toolFileFirmware71:
            plan.data = blob;
            ackFunction = 0x73;
            ackTimeout = firmwareEndTimeoutMs;
            break;
        default:
            return false;
    }

    // What goes out is checked as it will be sent, after every rewrite.
    if (!checkFileForSending (plan.data, kind, whyNot))
    {
        plan.reset();
        refuse (whyNot);
        return false;
    }
    // Added only after the last check, so a refused plan carries no timeout.
    if (ackFunction != 0)
        plan.timeouts.add ({ackFunction, ackTimeout});
    return true;
}

// Gives the presets of a bank file consecutive locations from firstIndex on by overwriting each
// preset header in a copy. `out` is emptied first and filled only when every header could be
// rewritten, so a failure leaves it empty. A blob without a matching header comes out unchanged.
bool ZQ3Device::renumberBankPresets (const juce::MemoryBlock& blob, int firstIndex, juce::MemoryBlock& out) const
{
    out.reset();
    juce::MemoryBlock result (blob);
    const juce::uint8 pattern[] = {0xF0, sysExMakerId[0], sysExMakerId[1], sysExMakerId[2], connectedModelId, 0x77};
    auto* bytes = static_cast<juce::uint8*> (result.getData());
    const auto size = static_cast<juce::int64> (result.getSize());

    int index = firstIndex;
    juce::int64 at = 0;
    while (at + 6 <= size)
    {
        // Messages start at F0: look only there, not at every byte.
        const auto* f0 =
            static_cast<const juce::uint8*> (std::memchr (bytes + at, 0xF0, static_cast<size_t> (size - at)));
        if (f0 == nullptr)
            break;
        at = f0 - bytes;
        if (at + 6 > size || std::memcmp (bytes + at, pattern, 6) != 0)
        {
            // Some other message, or an F0 without a full header behind it: the search goes on
            // from the next byte.
            ++at;
            continue;
        }

        // The old header, up to its own F7.
        juce::int64 end = at + 1;
        // Data bytes are below 0x80, so the scan stops at the first status byte. Anything but F7
        // there, or the end of the blob, means a broken header.
        while (end < size && bytes[end] < 0x80)
            ++end;
        if (end >= size || bytes[end] != 0xF7)
            return false;
        const auto oldLength = static_cast<int> (end - at + 1);

        PresetDumpHeader header;
        if (index < 0 || !parsePresetDumpHeader (juce::MidiMessage (bytes + at, oldLength, 0.0), header))
            return false;

        // The device stores a header's location as bank x 128 + slot.
        int bank = 0, slot = 0;
        // By that rule index 103 becomes bank 0, slot 103.
        splitPresetNumber (index, bank, slot);
        header.bank = static_cast<juce::uint16> (bank);
        header.slot = static_cast<juce::uint16> (slot);
        juce::MidiMessage rebuilt;
        // The new header is copied over the old one in place, so it must have exactly the same
        // length; a longer one would overwrite the messages that follow.
        if (!buildPresetDumpHeader (rebuilt, header, connectedModelId) || rebuilt.getRawDataSize() != oldLength)
            return false;
        std::memcpy (bytes + at, rebuilt.getRawData(), static_cast<size_t> (oldLength));

        ++index;
        // Goes on behind the header; the preset's other messages carry other functions and are
        // passed over unchanged.
        at += oldLength;
    }
    out = std::move (result);
    return true;
}

// Converts a bank file cab by cab for the chosen user bank. It goes on after a failure, so that
// failedCabs holds the full number for the message, but the plan gets data only when no cab
// failed.
bool ZQ3Device::convertCabBank (const juce::MemoryBlock& blob, int bankIndex, SendPlan& plan, int& failedCabs,
                                juce::Array<int>* emptySlots) const
{
    failedCabs = 0;
    if (emptySlots != nullptr)
        emptySlots->clear();
    if (!startsWithMakerHeader (blob))
        return false;

    // The file is cut by its own model byte, which need not be that of the connected device.
    const int fileModel = static_cast<juce::uint8> (blob[4]);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto pieces = splitAtHeaders (blob, CabinetFunction::header, fileModel);

    // Bit 0x40 of the major version is masked out before comparing: 0x56 becomes 0x16, which is
    // 22, and qualifies. The result selects the 5A dump over the 7A dump below.
    const bool imageFormat = connectedVersion.modelId == 16 && (connectedVersion.major & ~0x40u) >= 22;
    juce::MemoryBlock converted;
    int position = 0;
    for (const auto& span : pieces)
    {
        const auto* p = bytes + span.offset;
        // Bytes ahead of the first header form such a piece. It counts as a failure but takes no
        // slot.
        if (span.length < 6 || !hasMakerHeader (p, span.length) || p[5] != CabinetFunction::header)
        {
            ++failedCabs;
            continue;
        }
        // The position moves on for empty and failed cabs as well, so each cab keeps the slot that
        // its place in the file gives it: the third cab for bank 0 gets index 2.
        const int index = bankIndex * numUserCabs + position++;

        CabDumpHeader header;
        // The first message ends at the first F7, and only that message is parsed as the header. A
        // word count of 0 marks an empty cab.
        const auto* f7 = static_cast<const juce::uint8*> (std::memchr (p, 0xF7, span.length));
        if (f7 != nullptr && parseCabDumpHeader (juce::MidiMessage (p, static_cast<int> (f7 - p) + 1, 0.0), header) &&
            header.wordCount == 0)
        {
            // Nothing to send: the device keeps what that slot holds, and the user is told.
            if (emptySlots != nullptr)
                emptySlots->add (index + 1);
            continue;
        }

        // A dump already in the device's own form only needs its new slot.
        if (!imageFormat && readdressCabDump7A (p, span.length, cabDestinationUserBank, index, connectedVersion,
                                                &connectedSystemInfo, converted))
            continue;

        const juce::MemoryBlock piece (p, span.length);
        juce::MemoryBlock words, dump;
        // The dump is built only when the words could be decoded; either failure counts the cab as
        // failed.
        const bool ok = parseCabDump (piece, words) &&
                        (imageFormat ? buildCabDump5A (words, connectedModelId, cabDestinationUserBank, index, dump)
                                     : buildCabDump7A (words, cabDestinationUserBank, index, connectedVersion,
                                                       &connectedSystemInfo, dump));
        if (ok)
            converted.append (dump.getData(), dump.getSize());
        else
            ++failedCabs;
    }
    if (failedCabs > 0)
        return false;
    // An empty plan takes over the buffer without a copy; otherwise the cabs are added behind what
    // it already holds.
    if (plan.data.isEmpty())
        plan.data.swapWith (converted);
    else
        plan.data.append (converted.getData(), converted.getSize());
    return true;
}

// Joins neighbouring slots into ranges: 3, 4, 5 and 9 become "3-5, 9". The numbers must be
// ascending, as convertCabBank delivers them.
juce::String ZQ3Device::emptyCabSlotsWarning (const juce::Array<int>& emptySlots) const
{
    juce::StringArray runs;
    for (int i = 0; i < emptySlots.size();)
    {
        int last = i;
        while (last + 1 < emptySlots.size() && emptySlots[last + 1] == emptySlots[last] + 1)
            ++last;
        runs.add (last == i ? juce::String (emptySlots[i])
                            : juce::String (emptySlots[i]) + "-" + juce::String (emptySlots[last]));
        // Continues behind the run just written, so no slot is named twice.
        i = last + 1;
    }
    const bool one = emptySlots.size() == 1;
    return "Warning!\n\n" + juce::String (emptySlots.size()) + (one ? " cab" : " cabs") + " of the cab bank file " +
           (one ? "is" : "are") + " empty and will not be sent. The " + connectedModelName() + " keeps the " +
           (one ? "cab" : "cabs") + " it holds in user " + (one ? "slot " : "slots ") + runs.joinIntoString (", ") +
           ".";
}

//==============================================================================
cbBackupPanel* ZQ3Device::getBackupPanel() { return backupPanel.get(); }

// Without a panel the queue stays as it was.
void ZQ3Device::queueBackupItems()
{
    if (backupPanel != nullptr)
        queueBackupItems (backupPanel->getOptions());
}

// Starts a new backup and drops whatever was still queued. The order of the tests is the order of
// the backup, with the system first.
void ZQ3Device::queueBackupItems (const BackupOptions& options)
{
    backupOptions = options;
    // Taken once here, so the files that carry a time in their name share the same one throughout
    // the backup.
    backupTimestamp = makeBackupTimestamp();
    backupQueue.clearQuick();
    itemCounter = 0;
    if (options.system)
        backupQueue.add (backupSystem);
    if (options.currentPreset)
        backupQueue.add (backupCurrentPreset);
    if (options.allBanks)
        backupQueue.add (backupAllBanks);
    if (options.onePreset)
        backupQueue.add (backupOnePreset);
    if (options.userCabBank)
        backupQueue.add (backupUserCabBank);
    if (options.oneCab)
        backupQueue.add (backupOneCab);
}

// Counts requests, not items: a bank item stands for one request per preset or cab, the others for
// one. After ten presets of all banks have been handed out, that item still counts numPresets -
// 10.
int ZQ3Device::countQueuedBackupRequests() const
{
    int count = 0;
    for (int i = 0; i < backupQueue.size(); ++i)
    {
        // The head item may have handed out some of its requests already.
        const int handedOut = i == 0 ? itemCounter : 0;
        switch (backupQueue.getUnchecked (i))
        {
            case backupAllBanks:
                count += numPresets - handedOut;
                break;
            case backupUserCabBank:
                count += numUserCabs - handedOut;
                break;
            default:
                ++count;
                break;
        }
    }
    return count;
}

// Builds the next request and describes it. A bank item sets itemFileName, shared by all its
// requests, as does the system item; single presets and cabs set namePrefix instead. itemDone
// comes with an item's last request, and null means that the queue is empty.
std::unique_ptr<SysExTransaction> ZQ3Device::nextBackupRequest (juce::String& namePrefix, juce::String& itemFileName,
                                                                juce::String& description, double& progress,
                                                                bool& itemDone)
{
    namePrefix.clear();
    itemFileName.clear();
    description.clear();
    // A negative value stands for no progress of its own; only the two bank items replace it with
    // their share.
    progress = -1.0;
    itemDone = false;
    if (backupQueue.isEmpty())
        return nullptr;

    const juce::String prefix = "ZQ3-";
    auto request = std::make_unique<SysExTransaction> (backupRequestTimeoutMs);
    // A copy, because itemCounter changes below before the request is returned.
    const int k = itemCounter;
    bool headDone = true;
    const auto head = backupQueue.getFirst();
    switch (head)
    {
        case backupAllBanks:
            // With four presets to a bank, k = 5 asks for bank 1, slot 1 and is described as "Bank
            // B, patch 2", 6 of all.
            buildPresetRequest (*request, {k / presetsPerBank, k % presetsPerBank, 1});
            itemFileName = prefix + backupTimestamp + "-allBanks" + ".syx";
            description =
                juce::String::formatted ("Bank %c, patch %d (%d of %d)", static_cast<char> ('A' + k / presetsPerBank),
                                         k % presetsPerBank + 1, k + 1, numPresets);
            progress = static_cast<double> (k + 1) / numPresets;
            // True for the last preset, k = numPresets - 1.
            headDone = k + 1 > numPresets - 1;
            break;
        case backupOnePreset:
        {
            const int p = backupOptions.presetIndex - presetNumberOffset;
            buildPresetRequest (*request, {p / presetsPerBank, p % presetsPerBank, 1});
            namePrefix = prefix;
            description = "Preset";
            break;
        }
        case backupCurrentPreset:
            // Bank 127 with slot 0 stands for the current preset here, not for a stored location.
            buildPresetRequest (*request, {127, 0, 1});
            namePrefix = prefix;
            description = "Preset";
            break;
        case backupSystem:
            buildSysExMessage (request->request, SysExFunction::systemDataRequest, nullptr, 0, getCurrentModelId());
            itemFileName = prefix + backupTimestamp + "-system" + ".syx";
            description = "System + Global Blocks + FC";
            break;
        case backupUserCabBank:
            buildCabRequest (*request, static_cast<juce::uint32> (k));
            // The number is taken from the enumerator's own value, so renumbering the backup items
            // would change the file names.
            itemFileName = prefix + backupTimestamp + juce::String::formatted ("-user-cab-bank-%d", head - 4) + ".syx";
            description = juce::String::formatted ("User Cab Bank %d: slot %d of %d", 1, k + 1, numUserCabs);
            progress = static_cast<double> (k + 1) / numUserCabs;
            headDone = k + 1 >= numUserCabs;
            break;
        case backupOneCab:
        default:
            // Cab numbers count from 1 and requests from 0: number 5 asks for index 4. The jmax
            // keeps a number of 0 from turning into a huge unsigned value.
            buildCabRequest (*request, static_cast<juce::uint32> (juce::jmax (0, backupOptions.cabNumber - 1)));
            namePrefix = prefix;
            description = "User Cab";
            break;
    }

    // The other items consist of a single request and finish at once, because headDone starts as
    // true.
    if (head == backupAllBanks || head == backupUserCabBank)
        ++itemCounter;
    if (headDone)
    {
        backupQueue.remove (0);
        // The next item has to start at its first request; a count left over would make it skip
        // some.
        itemCounter = 0;
        itemDone = true;
    }
    return request;
}

//==============================================================================
bool ZQ3Device::sendCompleteText (juce::String& text) const
{
    // These two firmware kinds have no completion text: the text is emptied and false returned,
    // while the other kinds get the base class's answer.
    if (fileKind == toolFileFirmware60 || fileKind == toolFileFirmware71)
    {
        text = {};
        return false;
    }
    return cbDevice::sendCompleteText (text);
}

void ZQ3Device::firmwareCompleteText (juce::String& text) const
{
    // Only FlexiCab data has its own wording; other kinds use the base text.
    if (fileKind != toolFileFlexiCab)
        return cbDevice::firmwareCompleteText (text);

    const auto name = connectedModelName();
    text = juce::String ("IMPORTANT!\n\n") + "The transfer is complete but the " + name +
           " may need time to process and program the new FlexiCab data.\n\n" + "Please watch the screen of your " +
           name + " for the \"UPDATE COMPLETE\" message with further instructions.\n\n" +
           "NOTE: Don't forget to also update the editor software for your product. If you have any issues, try "
           "\"Refresh After New Firmware\" in the editor's Settings menu as a first step.";
}
