/*
 * Carries out queued writes, dump reads and block exports against the device on a worker thread,
 * one item after another. The message thread fills the items while the thread is stopped,
 * startTask launches a task code, and runTask passes control to the loop for that code. Named
 * commands go through the inherited command object, which an encoder fills before performCommand
 * runs it, so these exchanges must follow one another; dumps and cab clearing post their own
 * SysExTransaction to the link. Separate locks guard the item results, the progress and the pause
 * flag. An item that fails keeps its done flag unset, and the loop goes on with the next.
 */
#include "librarian/VekManageThread.h"

#include "data/CabinetData.h"
#include "device/manager/CabImageFunctions.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/PresetLocations.h"

#include <cstring>

namespace
{
constexpr int editBufferBank = 127, editBufferNumber = 127;
constexpr int presetsPerBank = 128;
constexpr int cabinetsPerBank = 256;
// Numbers 0 to 511 fill two banks of 256; readCabItems passes no higher number on to its request.
constexpr int firstUnaddressableCab = 512;
constexpr int pauseWaitMs = 100;
// Must equal the number of step() calls writePresetItems makes for one item, or the fraction would
// jump between items.
constexpr int presetWriteSteps = 6;
constexpr int cabWriteSteps = 3;
constexpr int statusFunction = 0x64;
constexpr int statusResultByte = 7;
const juce::String blankCabName ("<EMPTY>");

juce::String blockName (int blockId)
{
    juce::String name;
    blockNameForId (static_cast<juce::uint16> (blockId), name, false);
    return name;
}
} // namespace

VekManageThread::VekManageThread (ManagerLink* l, const FirmwareVersionInfo& d)
    : DeviceManagerThread (l, d, "VekManageThread")
{
}

VekManageThread::~VekManageThread()
{
    // Never killed: the task ends at its current request, which the link then no longer holds.
    signalThreadShouldExit();
    // Wakes a worker sleeping in holdWhilePaused, which then sees the exit request without waiting
    // out its interval.
    notify();
    // Waits without limit, and does so here because the members that runTask uses are destroyed as
    // soon as this destructor ends.
    waitForThreadToExit (-1);
}

//==============================================================================
void VekManageThread::clearItems()
{
    // The loops hold references to items without taking the lock, so deleting one under a running
    // task would leave them dangling.
    if (isThreadRunning())
        return;
    const juce::ScopedLock sl (itemsLock);
    items.clear();
}

// For a write task, data is the dump or image to send. For a dump read it is replaced by the
// replies, so it may start out empty.
void VekManageThread::addItem (int slotIndex, int number, const juce::MemoryBlock& data, int renameFlag,
                               const juce::String& name)
{
    if (isThreadRunning())
        return;
    auto* item = new ManagerItem();
    item->slotIndex = slotIndex;
    item->number = number;
    item->data = data;
    item->renameFlag = renameFlag;
    item->name = name;
    const juce::ScopedLock sl (itemsLock);
    items.add (item);
}

void VekManageThread::addItem (int slotIndex, int number) { addItem (slotIndex, number, {}, 0, {}); }

int VekManageThread::getNumItems() const
{
    const juce::ScopedLock sl (itemsLock);
    return items.size();
}

bool VekManageThread::startTask (int managerTask)
{
    if (isThreadRunning())
        return false;
    // Reset before the thread starts, so the first poll can't show the last run's progress. The
    // items keep their done flags; a list that is to run afresh has to be cleared and filled
    // again.
    setProgress (0.0, {});
    return DeviceManagerThread::startTask (managerTask, 0);
}

double VekManageThread::getProgress (juce::String& text) const
{
    // A finished task reads as 0, not 1, so the caller must tell the end by the thread having
    // stopped.
    if (!isThreadRunning())
        return 0.0;
    const juce::ScopedLock sl (statusLock);
    text = statusText;
    return fraction;
}

bool VekManageThread::isItemDone (int slotIndex) const
{
    // May be polled during a task. The first item with this slotIndex decides, so with duplicates
    // a later one that is done goes unseen; getItemData, by contrast, skips items that are not
    // done and looks further.
    const juce::ScopedLock sl (itemsLock);
    for (const auto* item : items)
        if (item->slotIndex == slotIndex)
            return item->done;
    return false;
}

bool VekManageThread::getItemData (int slotIndex, juce::MemoryBlock& data) const
{
    if (isThreadRunning())
        return false;
    const juce::ScopedLock sl (itemsLock);
    for (const auto* item : items)
    {
        if (item->slotIndex == slotIndex && item->done)
        {
            data = item->data;
            return true;
        }
    }
    return false;
}

bool VekManageThread::getItemDeviceName (int slotIndex, juce::String& name, juce::int32& kind) const
{
    const juce::ScopedLock sl (itemsLock);
    for (const auto* item : items)
    {
        if (item->slotIndex == slotIndex)
        {
            // The separate flag tells a name that was never read from one that the device reported
            // as empty.
            if (!item->nameRead)
                return false;
            name = item->deviceName;
            kind = item->deviceKind;
            return true;
        }
    }
    return false;
}

void VekManageThread::setPaused (bool shouldPause)
{
    {
        // The lock is released before notify, so the woken worker can take it at once in isPaused.
        // A pause set during an item takes effect only when the loop reaches the next one.
        const juce::ScopedLock sl (pauseLock);
        paused = shouldPause;
    }
    notify();
}

bool VekManageThread::isPaused() const
{
    const juce::ScopedLock sl (pauseLock);
    return paused;
}

void VekManageThread::takeLibraryBlocks (juce::OwnedArray<LibraryBlock>& blocks)
{
    if (isThreadRunning())
        return;
    // removeAndReturn gives up ownership without deleting, and taking from the front keeps the
    // order of reading. A second call finds nothing left.
    while (!libraryBlocks.isEmpty())
        blocks.add (libraryBlocks.removeAndReturn (0));
}

//==============================================================================
void VekManageThread::setProgress (double newFraction, const juce::String& text)
{
    const juce::ScopedLock sl (statusLock);
    fraction = newFraction;
    statusText = text;
}

bool VekManageThread::holdWhilePaused()
{
    // Checked in a loop because a wait may end by time-out or by any notify. An exit request ends
    // the hold even if the pause is still set.
    while (isPaused() && !threadShouldExit())
        wait (pauseWaitMs);
    return !threadShouldExit();
}

void VekManageThread::markDone (ManagerItem& item)
{
    const juce::ScopedLock sl (itemsLock);
    item.done = true;
}

void VekManageThread::setDeviceName (ManagerItem& item, const juce::String& name, juce::int32 kind)
{
    // All three fields change under one lock, so getItemDeviceName can't see nameRead set beside
    // an old name or kind.
    const juce::ScopedLock sl (itemsLock);
    item.nameRead = true;
    item.deviceName = name;
    item.deviceKind = kind;
}

void VekManageThread::runTask (juce::int32 taskNumber, juce::int32)
{
    // A code without a case, such as 5, ends the thread with no item touched.
    switch (taskNumber)
    {
        case writePresets:
            writePresetItems();
            break;
        case writeCabs:
            writeCabItems();
            break;
        case readPresets:
            readPresetItems();
            break;
        case readCabs:
            readCabItems();
            break;
        case saveBlocksToLibrary:
            readBlocksIntoLibrary();
            break;
        default:
            break;
    }
}

//==============================================================================
bool VekManageThread::renamePreset (int number, const juce::String& name)
{
    juce::MidiMessage built;
    // If encoding fails, the short circuit keeps the command from being sent.
    return encodeSetPresetNameCommand (command, built, number, name) && performWithStatus();
}

bool VekManageThread::storeInSlot (int number)
{
    juce::MidiMessage built;
    if (!encodeStorePresetCommand (command, built, number))
        return false;
    // A refused store left the slot as it was: only status 0 counts as written.
    bool decoded = false;
    // performCommand sets decoded, so it has to stand first; the reply's status counts only once
    // decoding succeeded.
    return performCommand (decoded, nullptr, storeTimeoutMs) == SysExTransaction::complete && decoded &&
           command.reply.status == 0;
}

bool VekManageThread::readPresetNameBack (int number, juce::String& name)
{
    juce::MidiMessage built, reply;
    bool decoded = false;
    return encodeGetPresetNameCommand (command, built, number) &&
           performCommand (decoded, &reply) == SysExTransaction::complete &&
           decodeNameReply (command, reply, name) == 0;
}

bool VekManageThread::readCabinetNameBack (int bank, int slot, juce::String& name, juce::int32& kind)
{
    juce::MidiMessage built, reply;
    bool decoded = false;
    int kindByte = 0;
    if (!encodeGetCabNameCommand (command, built, bank, slot) ||
        performCommand (decoded, &reply) != SysExTransaction::complete ||
        decodeNameAndNumberReply (command, reply, name, kindByte) != 0)
        return false;
    // Trimming lets the caller compare or show the name without its padding.
    name = name.trim(); // sent blank-padded to its full width
    kind = ZQ3DeviceManager::normaliseCabinetKind (kindByte);
    return true;
}

bool VekManageThread::clearCabSlot (int bank, int slot)
{
    if (link == nullptr)
        return false;
    // The transaction lives on this stack while the link holds its address, so the function must
    // not return before sendAndWait is finished with it.
    SysExTransaction request (commandTimeoutMs);
    if (!buildClearCabRequest (request.request, bank, slot, device.modelId) || !link->postTransaction (&request))
        return false;
    if (sendAndWait (request) != SysExTransaction::complete || request.getNumReplies() < 1)
        return false;

    juce::MidiMessage reply;
    // At least 8 bytes are needed: the result sits at index 7, and this check covers the reads at
    // 0 and 5 too.
    if (!request.getReply (0, reply) || reply.getRawDataSize() <= statusResultByte)
        return false;
    const auto* bytes = reply.getRawData();
    return bytes[0] == 0xF0 && bytes[5] == statusFunction && bytes[statusResultByte] == 0;
}

bool VekManageThread::readManagedPresetState (PresetState& state)
{
    // Cleared first, so a refused command, which still returns true below, yields zeros and not
    // the previous preset's state.
    state = {};
    setRequest (gated (DeviceAction::getPatch), gated (CommandBlock::presetController), 0);
    bool decoded = false;
    juce::MidiMessage reply;
    if (performCommand (decoded, &reply) != SysExTransaction::complete)
        return true; // goes on with the cleared state

    // Fewer than 18 bytes, or a function byte other than 1, is no command reply; only this case
    // makes the caller skip the preset.
    if (reply.getRawDataSize() <= 17 || reply.getRawData()[0] != 0xF0 || reply.getRawData()[5] != 1)
        return false;
    // The copy length is held between 0 and PresetState::size: a longer reply is cut, and a
    // shorter one leaves the rest zero.
    if (decoded && command.reply.action == DeviceAction::getPatch && command.reply.status == 0)
        std::memcpy (state.bytes.data(), command.reply.data.data(),
                     static_cast<size_t> (juce::jlimit (0, PresetState::size, command.reply.dataLength)));
    return true;
}

bool VekManageThread::readDumpInto (ManagerItem& item, SysExTransaction& request,
                                    const std::function<bool (const SysExTransaction&)>& accept)
{
    if (link == nullptr || !link->postTransaction (&request))
        return false;
    // accept judges the replies before anything is stored, so a failed read leaves the item's data
    // as it was.
    if (sendAndWait (request) != SysExTransaction::complete || !accept (request))
        return false;

    juce::MemoryBlock replies;
    request.appendRepliesTo (replies);
    {
        const juce::ScopedLock sl (itemsLock);
        item.data = replies;
    }
    // Set after the data is in place, because a done flag tells readers that the data can be
    // fetched.
    markDone (item);
    return true;
}

//==============================================================================
void VekManageThread::writePresetItems()
{
    const int count = items.size();
    // A double, so that steps / total is not an integer division. With 4 items the total is 24,
    // and the second item starts at 6 / 24 = 0.25.
    const double total = juce::jmax (1, presetWriteSteps * count);
    int steps = 0;
    juce::String text;
    const auto step = [&] { setProgress (++steps / total, text); };

    for (int i = 0; i < count; ++i)
    {
        if (!holdWhilePaused())
            break;
        auto& item = *items.getUnchecked (i);
        const int number = item.number;
        steps = presetWriteSteps * i;
        text = juce::String::formatted ("Writing preset %d", context.presetNumberOffset + number);
        setProgress (steps / total, text);

        // A dump that cannot be readdressed is never sent: it would land in the slot it names.
        juce::MemoryBlock dump (item.data);
        // Only the copy is readdressed; item.data keeps the number it came with.
        bool ok = ZQ3DeviceManager::setPresetDumpNumber (editBufferBank, editBufferNumber, dump);
        step();
        // From here the first failure or an exit request turns ok false and skips the remaining
        // device work, while the step() calls still run so that progress keeps pace.
        ok = ok && !threadShouldExit() && selectPreset (number);
        step();
        ok = ok && !threadShouldExit() && sendMultiMessage (dump);
        step();
        // A refused name would be stored as the old one: the item is not written then.
        if (item.renameFlag != 0)
            ok = ok && !threadShouldExit() && renamePreset (number, item.name);
        step();
        // Storing comes after the dump and the rename, since the slot must receive both.
        ok = ok && !threadShouldExit() && storeInSlot (number);
        step();

        juce::String name;
        // Reading the name back only informs the window: if it fails, the item still counts as
        // done, because the store was confirmed.
        if (ok && !threadShouldExit() && readPresetNameBack (number, name))
            setDeviceName (item, name, 255);
        step();
        if (ok)
            markDone (item);
    }
}

void VekManageThread::writeCabItems()
{
    const int count = items.size();
    const double total = juce::jmax (1, cabWriteSteps * count);
    int steps = 0;
    juce::String text;
    const auto step = [&] { setProgress (++steps / total, text); };
    CabImageFunctions converter;

    for (int i = 0; i < count; ++i)
    {
        if (!holdWhilePaused())
            break;
        auto& item = *items.getUnchecked (i);
        // Number 300 gives bank 1 and slot 44.
        const int bank = item.number / cabinetsPerBank;
        const int slot = item.number % cabinetsPerBank;
        steps = cabWriteSteps * i;
        juce::String slotText;
        formatSlotNumber (slot, slotText);
        text = "Writing cab " + slotText;
        setProgress (steps / total, text);

        juce::String imageName;
        // The size test comes first, so shorter data is never unpacked. An image bearing the blank
        // name means that the slot is to be cleared, not written.
        const bool empty =
            item.data.getSize() >= 8 && unpackCabName (item.data, imageName) && imageName == blankCabName;

        bool ok = false;
        if (!empty)
        {
            juce::MemoryBlock dump;
            juce::String name;
            juce::int32 kind = 255;
            // A failed conversion leaves ok false, so no dump is sent. The system info is passed
            // only when it is valid, otherwise null.
            ok = ZQ3DeviceManager::convertCabImage (converter, bank, slot, item.data, device,
                                                    context.systemInfoValid ? &context.systemInfo : nullptr, dump, name,
                                                    kind);
            step();
            ok = ok && !threadShouldExit() && sendMultiMessage (dump);
            step();
        }
        else
        {
            ok = !threadShouldExit() && clearCabSlot (bank, slot);
            step();
            // Clearing is one exchange but counts two steps, like converting and sending, so both
            // branches leave one of the three for the name.
            step();
        }

        juce::String name;
        juce::int32 kind = 255;
        if (ok && !threadShouldExit() && readCabinetNameBack (bank, slot, name, kind))
            setDeviceName (item, name, kind);
        step();
        if (ok)
            markDone (item);
    }
}

void VekManageThread::readPresetItems()
{
    const int count = items.size();
    for (int i = 0; i < count; ++i)
    {
        if (!holdWhilePaused())
            break;
        auto& item = *items.getUnchecked (i);
        // Counts the items before this one, so the second of four shows 0.25. The division is
        // reached only with at least one item.
        setProgress (static_cast<double> (i) / count,
                     juce::String::formatted ("Exporting preset %d", context.presetNumberOffset + item.number));

        SysExTransaction request (dumpTimeoutMs);
        PresetRequest location;
        // Presets have 128 to a bank, so number 300 gives bank 2 and slot 44.
        location.bank = item.number / presetsPerBank;
        location.slot = item.number % presetsPerBank;
        if (buildPresetRequest (request, location, device.modelId))
            readDumpInto (item, request,
                          [] (const SysExTransaction& t)
                          {
                              PresetDumpData dump;
                              return readPresetDumpReplies (t, dump);
                          });
    }
}

void VekManageThread::readCabItems()
{
    const int count = items.size();
    for (int i = 0; i < count; ++i)
    {
        if (!holdWhilePaused())
            break;
        auto& item = *items.getUnchecked (i);
        setProgress (static_cast<double> (i) / count,
                     juce::String::formatted ("Exporting cabinet %d of %d", i + 1, count));

        SysExTransaction request (dumpTimeoutMs);
        // 511 is passed as it is, while 512 and above become 0xFFFFFFFF.
        const auto number = item.number < firstUnaddressableCab ? static_cast<juce::uint32> (item.number)
                                                                : static_cast<juce::uint32> (-1);
        if (buildCabRequest (request, number, device.modelId))
            readDumpInto (item, request,
                          [] (const SysExTransaction& t)
                          {
                              CabDumpData cab;
                              return readCabDumpReplies (t, cab);
                          });
    }
}

void VekManageThread::readBlocksIntoLibrary()
{
    // Taken once, so the blocks of all presets in this run share one parent folder.
    const auto folderStamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    setProgress (0.0, "Exporting Preset Blocks: Initializing...");

    const int count = items.size();
    for (int j = 0; j < count; ++j)
    {
        if (!holdWhilePaused())
            break;
        auto& item = *items.getUnchecked (j);
        const int number = item.number;

        PresetState state;
        // The preset must be selected before its state is read, since the state request names no
        // preset. On failure the item stays unmarked; after an exit request, holdWhilePaused then
        // ends the loop.
        if (!selectPreset (number) || threadShouldExit() || !readManagedPresetState (state))
            continue;

        // With an offset of 1, number 11 gives "0012_" followed by the preset's name.
        const auto prefix =
            juce::String (context.presetNumberOffset + number).paddedLeft ('0', 4) + "_" + state.getName().trim();
        const auto status = "Exporting Blocks: " + prefix + ": ";
        // Stays between 0 and 1 for every preset: three items show 0.25, 0.5 and 0.75.
        const double at = static_cast<double> (j + 1) / (count + 1);

        juce::Array<int> blockIds;
        for (int slot = 0; slot < PresetState::numSlots; ++slot)
            if (const auto id = state.getBlockId (slot); id > 0)
                blockIds.add (id);
        // These two are read for every preset, whatever its slots hold.
        blockIds.add (ID_CONTROL);
        blockIds.add (ID_PERFORM);

        for (const auto id : blockIds)
        {
            if (threadShouldExit())
                break;
            // Owned here until it is complete, so leaving the loop early deletes a partly read
            // block.
            auto block = std::make_unique<LibraryBlock>();
            const auto name = blockName (id);
            setProgress (at, status + name);
            readBlockToLibraryBlock (block.get(), id, false);
            // A block whose reading an exit cut short would be saved half read.
            if (threadShouldExit())
                break;
            block->name = prefix + "-" + name;
            block->typeName = folderStamp + "/" + prefix;
            block->modified = true;
            block->timestampInFileName = false;
            // Ownership moves to the list. Blocks finished before an exit stay in it, even though
            // their preset is then not marked done.
            libraryBlocks.add (block.release());
        }

        // A preset whose blocks an exit cut short is not exported: its slot stays marked.
        if (!threadShouldExit())
            markDone (item);
    }
}
