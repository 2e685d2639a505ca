/*
 * Tracks one request from posting to its end. The link marks it queued and sent, addReply stores
 * answers until the expected count is reached, and checkTimeout ends it after too long a silence.
 * While it is queued, getState shows the poster only pending; clearing the flag wakes the waiting
 * poster and calls the release notice. Requests whose owner goes first are handed to
 * RetiredTransactions, where purge frees them after the link has let go.
 */
#include "link/transport/SysExTransaction.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
// The smallest complete SysEx frame; a transaction built from a time-out alone carries it until
// the poster sets the request, and its function id reads 0.
const juce::uint8 emptySysEx[] = {0xF0, 0xF7};
}

SysExTransaction::SysExTransaction (juce::uint32 timeoutMs)
    : request (emptySysEx, 2, 0.0)
    , timeout (timeoutMs)
{
}

SysExTransaction::SysExTransaction (const juce::MidiMessage& framedRequest)
    : request (framedRequest)
    , timeout (3000)
{
}

SysExTransaction::~SysExTransaction() = default;

// A request that has timed out but is still queued reads 0 here and 2 from getRawState, so the
// poster does not act on a result while the link still uses the object.
int SysExTransaction::getState() const { return isQueued() ? static_cast<int> (pending) : getRawState(); }

int SysExTransaction::getRawState() const
{
    const juce::ScopedLock sl (stateLock);
    return state;
}

void SysExTransaction::setState (int newState)
{
    const juce::ScopedLock sl (stateLock);
    state = newState;
}

bool SysExTransaction::isQueued() const
{
    const juce::ScopedLock sl (queuedLock);
    return queued;
}

void SysExTransaction::setQueued (bool shouldBeQueued)
{
    // Signalled under the lock: the poster cannot see the flag cleared, and delete the
    // request, before the event has been set.
    const juce::ScopedLock sl (queuedLock);
    queued = shouldBeQueued;
    if (shouldBeQueued)
    {
        // Drops a signal left from an earlier release, which would otherwise end the next wait too
        // soon.
        releasedEvent.reset();
        return;
    }
    releasedEvent.signal();
    // Runs with queuedLock held, so another thread calling isQueued waits until the notice
    // returns.
    if (releaseNotice)
        releaseNotice();
}

void SysExTransaction::setReleaseNotice (std::function<void()> notice)
{
    // Taking queuedLock waits out a notice being called on another thread, so the old one is no
    // longer running when this returns.
    const juce::ScopedLock sl (queuedLock);
    releaseNotice = std::move (notice);
}

bool SysExTransaction::waitUntilReleased (int timeoutMs) const
{
    if (!isQueued())
        return true;
    releasedEvent.wait (timeoutMs);
    // The flag decides, not the result of the wait, so a release just as the time runs out still
    // counts. Reading it also waits for setQueued to leave its lock.
    return !isQueued();
}

int SysExTransaction::getExpectedReplyCount() const
{
    const juce::ScopedLock sl (countLock);
    return expectedReplyCount;
}

void SysExTransaction::setExpectedReplyCount (int count)
{
    const juce::ScopedLock sl (countLock);
    expectedReplyCount = count;
}

int SysExTransaction::getNumReplies() const
{
    const juce::ScopedLock sl (replyLock);
    return static_cast<int> (replies.size());
}

bool SysExTransaction::getReply (int index, juce::MidiMessage& out) const
{
    const juce::ScopedLock sl (replyLock);
    // An index out of range leaves the output message untouched.
    if (index < 0 || index >= static_cast<int> (replies.size()))
        return false;
    out = replies[static_cast<size_t> (index)];
    return true;
}

void SysExTransaction::appendRepliesTo (juce::MemoryBlock& block) const
{
    const juce::ScopedLock sl (replyLock);
    for (const auto& reply : replies)
        block.append (reply.getRawData(), static_cast<size_t> (reply.getRawDataSize()));
}

void SysExTransaction::clearReplies()
{
    const juce::ScopedLock sl (replyLock);
    replies.clear();
}

bool SysExTransaction::addReply (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl (stateLock);
        if (state == complete)
            return false;
    }

    const juce::ScopedLock sl (replyLock);
    // replyLock stays held while the count, state and time locks are taken, so code holding one of
    // those must not go for replyLock.
    replies.push_back (message);

    // Reached or passed: the matcher may lower the count below what has already arrived.
    if (static_cast<int> (replies.size()) >= getExpectedReplyCount())
    {
        setState (complete);
        markCompleted();
        return true;
    }

    // Each partial reply restarts the silence: with a time-out of 3000, replies 2500 ms apart keep
    // a long transfer alive however long it takes in total.
    touch();
    return false;
}

bool SysExTransaction::checkTimeout()
{
    {
        const juce::ScopedLock sl (stateLock);
        if (state == complete)
            return false;
    }

    {
        const juce::ScopedLock sl (timeLock);
        // A request not yet marked sent cannot time out, however long it waits in the queue.
        if (lastActivityTime == 0)
            return false;
        const auto silence = std::llabs (static_cast<long long> (Clock::elapsed (lastActivityTime, Clock::nowMs())));
        // The limit itself is still in time: with 3000, a silence of 3000 ms passes and 3001 times
        // out.
        if (silence <= static_cast<long long> (timeout))
            return false;
    }

    setState (timedOut);
    return true;
}

namespace
{
// An activity time of 0 means "not sent yet"; a request sent when the counter reads 0
// must still time out, so that reading is kept as 1.
juce::uint32 activityNow() noexcept
{
    const auto now = Clock::nowMs();
    return now != 0 ? now : 1;
}
} // namespace

void SysExTransaction::markSent()
{
    const juce::ScopedLock sl (timeLock);
    // The sent time keeps the plain clock reading, which may be 0; only the activity time gives 0
    // a special meaning.
    sentTime = Clock::nowMs();
    lastActivityTime = activityNow();
}

void SysExTransaction::touch()
{
    const juce::ScopedLock sl (timeLock);
    lastActivityTime = activityNow();
}

void SysExTransaction::markCompleted()
{
    const juce::ScopedLock sl (timeLock);
    completedTime = Clock::nowMs();
}

void SysExTransaction::setTimeout (juce::uint32 ms)
{
    const juce::ScopedLock sl (timeLock);
    // Takes effect at the next checkTimeout, and counts silence that has already passed.
    timeout = ms;
}

juce::uint32 SysExTransaction::getTimeout() const
{
    const juce::ScopedLock sl (timeLock);
    return timeout;
}

juce::uint32 SysExTransaction::getSentTime() const
{
    const juce::ScopedLock sl (timeLock);
    return sentTime;
}

juce::uint32 SysExTransaction::getCompletedTime() const
{
    const juce::ScopedLock sl (timeLock);
    return completedTime;
}

juce::uint32 SysExTransaction::getLastActivityTime() const
{
    const juce::ScopedLock sl (timeLock);
    return lastActivityTime;
}

void SysExTransaction::requestCancel()
{
    const juce::ScopedLock sl (cancelLock);
    // Only raises a flag; the state is unchanged until something acts on it. Turning
    // cancel-on-pause off later does not withdraw a request already made.
    if (cancelOnPause)
        cancelRequested = true;
}

bool SysExTransaction::isCancelRequested() const
{
    const juce::ScopedLock sl (cancelLock);
    return cancelRequested;
}

void SysExTransaction::setCancelOnPause (bool shouldCancel)
{
    const juce::ScopedLock sl (cancelLock);
    cancelOnPause = shouldCancel;
}

bool SysExTransaction::getCancelOnPause() const
{
    const juce::ScopedLock sl (cancelLock);
    return cancelOnPause;
}

int SysExTransaction::getFunctionId() const
{
    const auto* bytes = request.getRawData();
    // The size test guards the read of byte 5: a message of exactly 5 bytes gives 0.
    return request.getRawDataSize() > 5 && bytes[0] == 0xF0 ? bytes[5] : 0;
}

void SysExTransaction::reset (juce::uint32 timeoutMs)
{
    // Writes the fields without their locks, so no other thread may be using the object. Stored
    // replies, the request and the release notice stay as they were; clearReplies empties the
    // first.
    expectedReplyCount = 1;
    sentTime = completedTime = lastActivityTime = 0;
    state = pending;
    queued = false;
    flags = 0;
    timeout = timeoutMs;
    cancelOnPause = true;
    cancelRequested = false;
}

//==============================================================================
namespace RetiredTransactions
{
namespace
{
struct Kept
{
    juce::CriticalSection lock;
    std::vector<std::unique_ptr<SysExTransaction>> requests;
};

Kept& kept()
{
    // Built on first use, which the language makes thread-safe.
    static Kept k;
    return k;
}
} // namespace

void release (SysExTransaction* request)
{
    if (request == nullptr)
        return;
    if (!request->isQueued())
    {
        delete request;
        return;
    }
    auto& k = kept();
    const juce::ScopedLock sl (k.lock);
    // Takes ownership. If the link let go after the check above, the entry simply waits for the
    // next purge.
    k.requests.emplace_back (request);
}

void purge()
{
    auto& k = kept();
    const juce::ScopedLock sl (k.lock);
    auto& list = k.requests;
    // Kept requests are not freed by their release, only by a call to this, so it has to be called
    // from time to time.
    list.erase (std::remove_if (list.begin(), list.end(), [] (const auto& r) { return !r->isQueued(); }), list.end());
}

int count()
{
    auto& k = kept();
    const juce::ScopedLock sl (k.lock);
    // Includes requests the link has already let go of but no purge has removed yet.
    return static_cast<int> (k.requests.size());
}
} // namespace RetiredTransactions
