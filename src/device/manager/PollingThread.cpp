#include "device/manager/PollingThread.h"

#include "device/workers/WorkerTask.h"
#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "link/transport/SysExTransaction.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int firstPatchValue = 19;
constexpr int firstAmpChannelValue = 113;
constexpr int cpuLoadOffset = 12;
constexpr int cpuLoadSize = 4;

// Indices of the configuration's polling intervals that drive this thread.
constexpr int presetStateInterval = 0;
constexpr int blockStateInterval = 1;
constexpr int bypassInterval = 6;

// While stopping with the link's ports closed, how many 1 ms waits a cancelled request
// gets to be let go of before it is left to the link.
constexpr int closedLinkWaits = 50;

// Longest wait for a request between two looks at it: the link's letting go and a stop
// both wake the thread at once, so this only bounds a look that nothing prompts.
constexpr int requestWaitMs = 50;

bool differsBesideCpuLoad (const PresetState& a, const PresetState& b)
{
    auto x = a.bytes;
    auto y = b.bytes;
    std::memset (x.data() + cpuLoadOffset, 0, cpuLoadSize);
    std::memset (y.data() + cpuLoadOffset, 0, cpuLoadSize);
    return x != y;
}
} // namespace

PollingThread::PollingThread (ManagerLink& l, ZQ3GlobalConfiguration& c, juce::uint8 modelId)
    : juce::Thread ("PollingThread")
    , link (l)
    , config (c)
{
    command.modelId = modelId;
}

PollingThread::~PollingThread()
{
    // Deleted only once the thread has ended: a request it still waits for is cancelled
    // when queued, or ends at its reply or time-out.
    signalStop();
    waitForThreadToExit (-1);
}

bool PollingThread::startTask (juce::int32 task, juce::int32)
{
    if (isThreadRunning() || task != WorkerTask::polling)
        return false;
    return startThread();
}

void PollingThread::signalStop()
{
    signalThreadShouldExit();
    notify();
}

//==============================================================================
bool PollingThread::copyPolledPresetState (PresetState& state, bool& stateValid)
{
    const juce::ScopedTryLock tl (publishedLock);
    if (!tl.isLocked())
        return false;
    state = publishedState;
    stateValid = publishedStateValid;
    return true;
}

bool PollingThread::copyPolledBlockStates (std::vector<BlockState>& states)
{
    const juce::ScopedTryLock tl (publishedLock);
    if (!tl.isLocked())
        return false;
    states.insert (states.end(), publishedBlocks.begin(), publishedBlocks.end());
    return true;
}

bool PollingThread::copyPolledValues (juce::Array<juce::int32>& bypass, juce::Array<juce::int32>& patch,
                                      juce::Array<juce::int32>& amp)
{
    const juce::ScopedTryLock tl (publishedLock);
    if (!tl.isLocked())
        return false;
    bypass.clearQuick();
    patch.clearQuick();
    amp.clearQuick();
    bypass.addArray (slotBypass.data(), numSlots);
    patch.addArray (patchValues.data(), numSlots);
    amp.addArray (ampChannelValues.data(), numSlots);
    return true;
}

void PollingThread::setPresetStatePollingSkipped (bool skipped)
{
    {
        const juce::ScopedLock sl (publishedLock);
        presetStatePollingSkipped = skipped;
    }
    notify();
}

void PollingThread::setBlockStatePollingSkipped (bool skipped)
{
    {
        const juce::ScopedLock sl (publishedLock);
        blockStatePollingSkipped = skipped;
    }
    notify();
}

void PollingThread::requestPresetStatePoll()
{
    {
        const juce::ScopedLock sl (publishedLock);
        lastPresetStatePoll = 0;
    }
    notify();
}

void PollingThread::requestBlockStatePoll()
{
    {
        const juce::ScopedLock sl (publishedLock);
        lastBlockStatePoll = 0;
        lastBypassPoll = 0;
    }
    notify();
}

//==============================================================================
void PollingThread::run() { runPolling(); }

juce::int32 PollingThread::pollingInterval (int index) const noexcept
{
    // A queued job or a parked value suspends polling at once: the window zeroes the
    // intervals only on its next tick, and a poller started with the start-up read would
    // make a whole pass before it.
    return config.isPollingSuspended() ? 0 : config.getPollingInterval (index);
}

bool PollingThread::isDue (juce::int32 interval, juce::uint32 lastPoll, juce::uint32 now) const noexcept
{
    return interval > 0 && std::abs (static_cast<juce::int64> (Clock::elapsed (lastPoll, now))) > interval;
}

void PollingThread::runPolling()
{
    while (!threadShouldExit())
    {
        const auto [skipPresetState, skipBlockStates, lastPreset, lastBlocks, lastBypass] = readSchedule();

        const auto now = Clock::nowMs();
        bool changed = false;

        if (!skipPresetState)
        {
            if (isDue (pollingInterval (presetStateInterval), lastPreset, now))
            {
                {
                    const juce::ScopedLock sl (publishedLock);
                    lastPresetStatePoll = now;
                }
                pollPresetState();
            }
            changed = publishPresetState();
        }

        if (!skipBlockStates)
        {
            const auto blockInterval = pollingInterval (blockStateInterval);
            if (blockInterval != 0 && (changed || isDue (blockInterval, lastBlocks, now)))
            {
                {
                    const juce::ScopedLock sl (publishedLock);
                    lastBlockStatePoll = now;
                }
                pollBlockStates();
                const juce::ScopedLock pl (publishedLock);
                const juce::ScopedLock wl (workingBlocksLock);
                publishedBlocks = workingBlocks;
            }

            if (isDue (pollingInterval (bypassInterval), lastBypass, now))
            {
                {
                    const juce::ScopedLock sl (publishedLock);
                    lastBypassPoll = now;
                }
                pollBypass();
            }
        }

        completedPasses.fetch_add (1, std::memory_order_release);
        if (!threadShouldExit())
            wait (millisecondsUntilDue());
    }
}

PollingThread::Schedule PollingThread::readSchedule() const
{
    const juce::ScopedLock sl (publishedLock);
    return {presetStatePollingSkipped, blockStatePollingSkipped, lastPresetStatePoll, lastBlockStatePoll,
            lastBypassPoll};
}

int PollingThread::millisecondsUntilDue() const
{
    // Nothing is read before a poll is due, so the thread sleeps until then instead of
    // passing every millisecond. It wakes at least once per tick of the main window, which
    // writes the intervals, and at once when a poll is asked for or a switch changes. While
    // polling is paused (every interval 0, as during a job) it keeps its millisecond passes:
    // the first poll after a job, which shows what the job did, must not wait for a tick.
    const auto [skipPresetState, skipBlockStates, lastPreset, lastBlocks, lastBypass] = readSchedule();

    const auto now = Clock::nowMs();
    int wait = maxWaitMs;
    bool anyPoll = false;
    const auto consider = [&] (juce::int32 interval, juce::uint32 lastPoll)
    {
        if (interval <= 0)
            return;
        anyPoll = true;
        // Due once more than `interval` has passed.
        const auto elapsed = std::abs (static_cast<juce::int64> (Clock::elapsed (lastPoll, now)));
        const auto left = static_cast<juce::int64> (interval) + 1 - elapsed;
        wait = static_cast<int> (juce::jlimit<juce::int64> (minWaitMs, wait, left));
    };
    if (!skipPresetState)
        consider (pollingInterval (presetStateInterval), lastPreset);
    if (!skipBlockStates)
    {
        consider (pollingInterval (blockStateInterval), lastBlocks);
        consider (pollingInterval (bypassInterval), lastBypass);
    }
    return anyPoll ? wait : minWaitMs;
}

void PollingThread::pollPresetState()
{
    readPresetState (true);

    for (int i = 0; i < numSlots && !threadShouldExit(); ++i)
    {
        juce::int32 value = 0;
        if (!readGlobalValue (i, value))
            value = 0;
        const juce::ScopedLock sl (publishedLock);
        patchValues[(size_t)i] = value;
    }

    for (int i = 0; i < numSlots && !threadShouldExit(); ++i)
    {
        juce::int32 value = 0;
        if (!readGlobalParam (firstAmpChannelValue + i, value))
            value = 0;
        const juce::ScopedLock sl (publishedLock);
        ampChannelValues[(size_t)i] = value;
    }
}

bool PollingThread::publishPresetState()
{
    const juce::ScopedLock pl (publishedLock);
    const juce::ScopedLock wl (workingStateLock);
    // The processor load moves all the time; it is published but never counts as a change.
    const bool changed = differsBesideCpuLoad (workingState, publishedState);
    publishedState = workingState;
    publishedStateValid = workingStateValid;
    return changed;
}

void PollingThread::pollBlockStates()
{
    std::array<juce::int32, numSlots> ids{};
    {
        const juce::ScopedLock sl (workingStateLock);
        for (int i = 0; i < numSlots; ++i)
            ids[(size_t)i] = workingState.getBlockId (i);
    }

    std::vector<BlockState> blocks;
    for (const auto id : ids)
    {
        if (threadShouldExit())
            break;
        if (id <= 0)
            continue;
        BlockState record;
        readBlockState (id, record);
        blocks.push_back (record);
    }

    if (!threadShouldExit())
    {
        BlockState record;
        readBlockState (ID_CONTROL, record);
        blocks.push_back (record);
    }

    const juce::ScopedLock sl (workingBlocksLock);
    workingBlocks = std::move (blocks);
}

void PollingThread::pollBypass()
{
    for (int slot = 0; slot < numSlots && !threadShouldExit(); ++slot)
    {
        juce::int32 id = 0;
        {
            const juce::ScopedLock sl (workingStateLock);
            id = workingState.getBlockId (slot);
        }
        juce::int32 value = 0;
        if (id <= 0 || !readBypass (id, value))
            value = 0;
        const juce::ScopedLock sl (publishedLock);
        slotBypass[(size_t)slot] = value;
    }
}

//==============================================================================
bool PollingThread::readPresetState (bool force)
{
    {
        const juce::ScopedLock sl (workingStateLock);
        if (force)
            workingStateValid = false;
        else if (workingStateValid)
            return true;
        workingState = PresetState();
    }

    PresetState state;
    bool valid = false;
    juce::MidiMessage message, reply;
    juce::MemoryBlock data;
    if (encodeGetPatchCommand (command, message) && request (message, reply) &&
        decodeDataBlockReply (command, reply, data) == 0)
    {
        std::memcpy (state.bytes.data(), data.getData(), juce::jmin (data.getSize(), state.bytes.size()));
        valid = true;
    }

    const juce::ScopedLock sl (workingStateLock);
    workingState = state;
    workingStateValid = valid;
    return valid;
}

bool PollingThread::readBlockState (int blockId, BlockState& record)
{
    for (int attempt = 0; attempt < 2 && !threadShouldExit(); ++attempt)
    {
        juce::MidiMessage message, reply;
        juce::MemoryBlock data;
        if (encodeGet2013Command (command, message, blockId) && request (message, reply) &&
            decodeDataBlockReply (command, reply, data) == 0)
        {
            record = BlockState();
            if (data.getSize() == record.bytes.size())
                std::memcpy (record.bytes.data(), data.getData(), record.bytes.size());
            return true;
        }
    }
    return false;
}

bool PollingThread::readGlobalValue (int index, juce::int32& value)
{
    juce::MidiMessage message, reply;
    int read = 0;
    if (!encodeGetValueCommand (command, message, ID_PATCHCTRL, firstPatchValue + index) || !request (message, reply) ||
        decodeValueAsIntReply (command, reply, read) != 0)
        return false;
    value = read;
    return true;
}

bool PollingThread::readGlobalParam (int parameterId, juce::int32& value)
{
    juce::MidiMessage message, reply;
    juce::int32 read = 0;
    if (!encodeGetParamCommand (command, message, ID_PATCHCTRL, parameterId) || !request (message, reply) ||
        decodeIntReply (command, reply, read) != 0)
        return false;
    value = read;
    return true;
}

bool PollingThread::readBypass (int blockId, juce::int32& value)
{
    juce::MidiMessage message, reply;
    int read = 0;
    if (!encodeGetParam3Command (command, message, blockId) || !request (message, reply) ||
        decodeValueAsIntReply (command, reply, read) != 0)
        return false;
    value = read;
    return true;
}

//==============================================================================
bool PollingThread::request (const juce::MidiMessage& message, juce::MidiMessage& reply)
{
    if (threadShouldExit())
        return false;

    auto transaction = std::make_unique<SysExTransaction> (requestTimeoutMs);
    transaction->request = message;
    transaction->setExpectedReplyCount (1);
    // The link's letting go wakes this thread, so it waits without passes of its own.
    transaction->setReleaseNotice ([this] { notify(); });
    if (!link.postTransaction (transaction.get()))
        return false;

    if (!waitForRequest (*transaction))
    {
        // The link still holds it and is not running to let go: freeing it would leave the
        // link a dangling request, so it is left to the link, without a notice to this thread.
        transaction->setReleaseNotice ({});
        transaction.release();
        return false;
    }

    return transaction->getState() == SysExTransaction::complete && transaction->getNumReplies() > 0 &&
           transaction->getReply (0, reply);
}

bool PollingThread::waitForRequest (SysExTransaction& transaction)
{
    bool cancelAsked = false;
    int closedWaits = 0;

    for (;;)
    {
        const auto state = transaction.getState();
        if (state == SysExTransaction::timedOut)
        {
            // With the ports closed every further request would time out too.
            if (!link.arePortsOpen())
                signalThreadShouldExit();
            return true;
        }
        if (state != SysExTransaction::pending)
            return true;

        // Woken as soon as the link lets go, or by a stop; while stopping it looks every
        // millisecond, counting the waits below.
        if (transaction.isQueued())
            wait (threadShouldExit() ? 1 : requestWaitMs);

        if (threadShouldExit())
        {
            // A queued request is taken out of the queue; a sent one ends at its reply or time-out.
            if (!cancelAsked)
            {
                link.cancelTransactions ({&transaction});
                cancelAsked = true;
            }
            else if (!link.arePortsOpen() && ++closedWaits > closedLinkWaits && transaction.isQueued())
            {
                return false;
            }
        }
    }
}
