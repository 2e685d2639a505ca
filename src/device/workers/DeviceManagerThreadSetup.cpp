/*
 * Hands the task its inputs before it starts and its results after it ends, and keeps the cached
 * copy of the current preset's state. The setters drop their value while the thread runs, without
 * telling the caller. The cached state is the exception to that scheme: the task refreshes it
 * while running, so a lock guards it together with its valid flag.
 */
#include "data/LibraryBlock.h"
#include "device/workers/DeviceManagerThread.h"
#include "link/transport/SysExTransaction.h"

#include <cstring>

// The owner's side: everything here refuses while the task runs, because the task reads
// these members without a lock.

void DeviceManagerThread::setContext (const WorkerContext& newContext)
{
    if (!isThreadRunning())
        context = newContext;
}

// Keeps its own copy, so the caller's block need not outlive the call. Null empties the clipboard.
void DeviceManagerThread::setClipboardBlock (const LibraryBlock* block)
{
    if (isThreadRunning())
        return;
    clipboard.clear();
    if (block != nullptr)
        *clipboard.add (new LibraryBlock()) = *block;
}

bool DeviceManagerThread::getClipboardBlock (LibraryBlock& block) const
{
    if (isThreadRunning() || clipboard.isEmpty())
        return false;
    block = *clipboard.getFirst();
    return true;
}

// Appends new copies that the caller's array owns; what it already holds stays.
void DeviceManagerThread::copyClipboard (juce::OwnedArray<LibraryBlock>& blocks) const
{
    if (isThreadRunning())
        return;
    for (auto* b : clipboard)
        *blocks.add (new LibraryBlock()) = *b;
}

void DeviceManagerThread::setAmpChannelValue (juce::int32 value)
{
    if (!isThreadRunning())
        ampChannelValue.store (value);
}

// While the task runs the answer is -1, not the stored value.
juce::int32 DeviceManagerThread::getAmpChannelValue() const { return isThreadRunning() ? -1 : ampChannelValue.load(); }

void DeviceManagerThread::setCopiedChannel (juce::int32 channel)
{
    if (!isThreadRunning())
        copiedChannel = channel;
}

void DeviceManagerThread::setEffectIdList (const juce::Array<juce::int32>& list)
{
    if (!isThreadRunning())
        effectIdList = list;
}

void DeviceManagerThread::setBatch (const juce::Array<juce::int32>& presets, juce::int32 channel,
                                    const BatchTarget& target, juce::uint32 valueBits)
{
    if (isThreadRunning())
        return;
    batchPresets = presets;
    batchChannel = channel;
    batchTarget = target;
    batchValue = valueBits;
}

// Needs both scratchpad entries; with fewer, the caller's list is left unchanged.
void DeviceManagerThread::copyScratchpadNames (juce::Array<CabinetEntry>& list) const
{
    if (isThreadRunning() || cabinetList.size() < 2)
        return;
    list.add (cabinetList[0]);
    list.add (cabinetList[1]);
}

//==============================================================================
bool DeviceManagerThread::readPresetState (bool force)
{
    {
        // The lock is released before the request is sent, so readers do not wait for the device.
        // Until the reply is in, they find the state marked invalid.
        const juce::ScopedLock sl (workingStateLock);
        if (!force && workingStateValid)
            return true;
        workingStateValid = false;
    }

    PresetState state;
    bool valid = false;
    {
        bool decoded = false;
        setRequest (gated (DeviceAction::getPatch), gated (CommandBlock::presetController), 0);
        if (performCommand (decoded) == SysExTransaction::complete && decoded && command.reply.status == 0)
        {
            // A longer reply is cut to the size of the state, and a shorter one fills only its
            // beginning.
            std::memcpy (state.bytes.data(), command.reply.data.data(),
                         (size_t)juce::jmin (command.reply.dataLength, PresetState::size));
            valid = true;
        }
    }

    const juce::ScopedLock sl (workingStateLock);
    // State and flag change under one lock, so a reader cannot pair the new state with the old
    // flag.
    workingState = state;
    workingStateValid = valid;
    return valid;
}

// The state is copied out even when it is not valid, so only the return value tells whether it may
// be used.
bool DeviceManagerThread::getWorkingPresetState (PresetState& state) const
{
    const juce::ScopedLock sl (workingStateLock);
    state = workingState;
    return workingStateValid;
}
