/*
 * Walks a blob of SysEx messages and posts them through the link one by one. After setOwner and
 * setData, start rewinds the reader and posts the optional preamble; from then on tick looks at
 * the current message and, once it has completed without an error reply, reads and posts the next.
 * Release notices and the timer both end in tick, which works under mainLock and does nothing
 * unless the state is running. A transfer ends through finish or cancel, and the state then tells
 * how. A message still pending when the sender drops it moves to the retired list until it can be
 * freed.
 */
#include "link/transport/SysExMultiMsgTimer.h"

#include "link/messages/DeviceInfoMessages.h"
#include "link/transport/MidiProcessing.h"

SysExMultiMsgTimer::~SysExMultiMsgTimer()
{
    // Messages the link still holds may announce their release after this: to nobody.
    releaseRelay.detach();
    stopTimer();
    cancel();
    const juce::ScopedLock ml (mainLock);
    // A message still pending moves to the retired list here, so the loop below can give up its
    // pointer instead of letting the unique_ptr delete it.
    disposeCurrent();
    freeRetired();
    // Whatever the link still holds is left allocated rather than freed under its feet;
    // the owning link ends every request before its sender goes.
    jassert (retired.empty());
    for (auto& r : retired)
        r.release();
}

bool SysExMultiMsgTimer::setData (const void* data, size_t size, int modelFilter)
{
    if (data == nullptr)
        return false;
    // mainLock is re-entrant, so loadAndStart can hold it across this method and start, leaving no
    // gap for another thread to load in between.
    const juce::ScopedLock ml (mainLock);
    const int s = getState();
    if (s == running || s == paused)
        return false;
    if (!reader.setData (data, size, modelFilter))
        return false;
    messageCount = reader.getMessageCount();
    return true;
}

void SysExMultiMsgTimer::setPreambleMessage (const juce::MidiMessage* message, bool expectsReply,
                                             juce::uint32 intervalMs)
{
    const juce::ScopedLock ml (mainLock);
    // Replaces any earlier preamble; null just removes it. The message is copied, and start copies
    // it again, so one preamble serves later transfers too.
    preamble.reset();
    if (message == nullptr)
        return;
    preamble = std::make_unique<juce::MidiMessage> (*message);
    preambleExpectsReply = expectsReply;
    preambleInterval = intervalMs;
    preambleOutstanding = false;
}

void SysExMultiMsgTimer::setNoReplyMode (bool mode)
{
    const int s = getState();
    if (s == running || s == paused)
        return;
    const juce::ScopedLock sl (noReplyLock);
    noReplyMode = mode;
}

int SysExMultiMsgTimer::findTimeoutEntry (int functionId) const
{
    const juce::ScopedLock sl (timeoutLock);
    for (int i = 0; i < timeouts.size(); ++i)
        if (timeouts.getReference (i).functionId == functionId)
            return i;
    return -1;
}

void SysExMultiMsgTimer::addTimeoutEntry (int functionId, juce::uint32 timeoutMs)
{
    // The first entry for a function wins: adding function 5 with 1000 and then with 8000 keeps
    // 1000. To change a time-out, clear the entries first.
    if (findTimeoutEntry (functionId) >= 0)
        return;
    const juce::ScopedLock sl (timeoutLock);
    timeouts.add ({static_cast<juce::uint8> (functionId), timeoutMs});
}

void SysExMultiMsgTimer::clearTimeoutEntries()
{
    const juce::ScopedLock sl (timeoutLock);
    timeouts.clear();
}

void SysExMultiMsgTimer::setDefaultTimeout (juce::uint32 ms)
{
    const juce::ScopedLock sl (timeoutLock);
    defaultTimeout = ms;
}

juce::uint32 SysExMultiMsgTimer::timeoutFor (int functionId) const
{
    const juce::ScopedLock sl (timeoutLock);
    for (const auto& e : timeouts)
        if (e.functionId == functionId)
            return e.timeoutMs;
    return defaultTimeout;
}

//==============================================================================
bool SysExMultiMsgTimer::start (juce::uint32 intervalMs)
{
    const juce::ScopedLock ml (mainLock);
    if (isBusy (getState()))
        return false;

    // An interval above 1000 is not an error: the transfer starts with the interval already in
    // place.
    if (intervalMs <= 1000)
        interval = intervalMs;

    reader.rewind();
    disposeCurrent();
    errorResult = 0;
    progress = 0.0;
    messagesSent = 0;
    sentAny = false;
    preambleOutstanding = false;

    juce::uint32 firstPeriod = interval.load();
    // post dereferences the owner, so without one the preamble is skipped.
    if (owner != nullptr && preamble != nullptr)
    {
        current = std::make_unique<SysExTransaction> (3000u);
        current->request = *preamble;
        if (!preambleExpectsReply)
            current->setExpectedReplyCount (0);
        // Tells tick and waitsForPause that the current message is the preamble. With an interval
        // of 0 and a preamble interval of 200, the first timer period is 200 ms and release
        // notices are ignored until it has passed.
        preambleOutstanding = true;
        if (preambleInterval != 0)
            firstPeriod = preambleInterval;
        post (*current);
    }

    setState (running);
    startTimer (static_cast<int> (juce::jmax (1u, firstPeriod)));
    // Without a pause to keep, the first message goes out at once.
    if (!waitsForPause())
        releaseRelay.trigger();
    return true;
}

void SysExMultiMsgTimer::post (SysExTransaction& message)
{
    // The notice goes in before posting, because the link may let go of the message at any moment
    // afterwards and that release would be missed.
    message.setReleaseNotice (releaseRelay.makeNotice());
    owner->postTransaction (&message);
}

bool SysExMultiMsgTimer::waitsForPause() const
{
    // Intervals of 0 and 1 both count as no pause, as the timer cannot run faster than 1 ms.
    return interval.load() > 1 || (preambleOutstanding && preambleInterval != 0);
}

void SysExMultiMsgTimer::handleReleaseNotice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    {
        const juce::ScopedLock ml (mainLock);
        if (getState() != running || waitsForPause())
            return;
    }
    // Called after the lock is released; tick takes it again and checks the state anew, so a
    // cancel in the gap is respected.
    tick();
}

bool SysExMultiMsgTimer::loadAndStart (const void* data, size_t size, int modelFilter, juce::uint32 intervalMs)
{
    const juce::ScopedLock ml (mainLock);
    return !isBusy (getState()) && setData (data, size, modelFilter) && start (intervalMs);
}

bool SysExMultiMsgTimer::cancel()
{
    // Lock order is mainLock, then stateLock. Waiting for mainLock lets a running tick finish
    // first. The current message is not touched: it stays until the next start or the destructor
    // disposes of it.
    const juce::ScopedLock ml (mainLock);
    const juce::ScopedLock sl (stateLock);
    if (state != running && state != paused)
        return false;
    stopTimer();
    state = cancelled;
    return true;
}

bool SysExMultiMsgTimer::setPaused (bool shouldPause)
{
    const juce::ScopedLock ml (mainLock);
    const juce::ScopedLock sl (stateLock);
    if (shouldPause && state == running)
    {
        stopTimer();
        state = paused;
        return true;
    }
    if (!shouldPause && state == paused)
    {
        // Release notices that arrive during a pause are dropped, so this timer is what picks the
        // transfer up again.
        startTimer (static_cast<int> (juce::jmax (1u, interval.load())));
        state = running;
        return true;
    }
    return false;
}

bool SysExMultiMsgTimer::setInterval (juce::uint32 ms)
{
    if (ms == interval.load() || ms > 1000)
        return false;
    interval = ms;
    // Restarts a running timer with the new period. In any other state, paused included, setPaused
    // (true) returns false and the value is only stored.
    if (setPaused (true))
        setPaused (false);
    return true;
}

int SysExMultiMsgTimer::getState() const
{
    const juce::ScopedLock sl (stateLock);
    return state;
}

void SysExMultiMsgTimer::setState (int s)
{
    const juce::ScopedLock sl (stateLock);
    state = s;
}

bool SysExMultiMsgTimer::finish (int finalState)
{
    const juce::ScopedLock sl (stateLock);
    if (state != running)
        return false;
    stopTimer();
    state = finalState;
    return true;
}

void SysExMultiMsgTimer::resetState()
{
    const juce::ScopedLock sl (stateLock);
    // A paused transfer goes back to idle as well; only a running one is left alone.
    if (state != running)
        state = idle;
}

juce::uint32 SysExMultiMsgTimer::getErrorResult() const { return errorResult.load(); }

//==============================================================================
void SysExMultiMsgTimer::disposeCurrent()
{
    freeRetired();
    if (current == nullptr)
        return;
    // A message the link still holds is retired, never freed while the link can use it.
    if (current->getState() == SysExTransaction::pending)
    {
        const juce::ScopedLock rl (retiredLock);
        retired.push_back (std::move (current));
    }
    current.reset();
}

void SysExMultiMsgTimer::freeRetired()
{
    const juce::ScopedLock rl (retiredLock);
    // getState reads pending as long as the message is queued, so this keeps what the link still
    // holds.
    retired.erase (std::remove_if (retired.begin(), retired.end(),
                                   [] (const auto& t) { return t->getState() != SysExTransaction::pending; }),
                   retired.end());
}

int SysExMultiMsgTimer::getNumRetired() const
{
    const juce::ScopedLock rl (retiredLock);
    return static_cast<int> (retired.size());
}

bool SysExMultiMsgTimer::findErrorReply (const SysExTransaction& message, int functionId)
{
    const int n = message.getNumReplies();
    for (int i = 0; i < n; ++i)
    {
        juce::MidiMessage reply;
        if (!message.getReply (i, reply))
            break;
        const auto* b = reply.getRawData();
        // Only a status reply that names the request's own function counts. For function 0x10, a
        // reply with 0x10 in byte 6 and 3 in byte 7 stores 3 as the error and stops the transfer;
        // a 0 in byte 7 is passed over.
        if (reply.getRawDataSize() < 8 || b[0] != 0xF0 || b[5] != SysExFunction::status || b[6] != functionId)
            continue;
        const int result = b[7];
        if (result != 0 && !acceptedResults.contains (result))
        {
            errorResult = static_cast<juce::uint32> (result);
            return true;
        }
    }
    return false;
}

void SysExMultiMsgTimer::timerCallback() { tick(); }

void SysExMultiMsgTimer::tick()
{
    const juce::ScopedLock ml (mainLock);
    if (owner == nullptr || getState() != running)
        return;

    freeRetired();

    // With no current message this stays complete, so the time-out and cancel branches at the end
    // are not taken.
    int s = SysExTransaction::complete;
    bool outputWasClosed = false;
    bool error = false;

    if (current != nullptr)
    {
        const int r = current->getFunctionId();
        s = current->getState();
        if (s == SysExTransaction::complete)
        {
            error = findErrorReply (*current, r);
            // Freeing the message opens the way to the next one. After an error it is kept, so
            // nothing more is posted and the errorStatus branch is reached.
            if (!error)
                current.reset();
        }
    }

    if (current == nullptr)
    {
        if (preambleOutstanding)
        {
            preambleOutstanding = false;
            // The preamble's own period has served its purpose; the timer goes over to the normal
            // interval.
            if (preambleInterval != 0)
                startTimer (static_cast<int> (juce::jmax (1u, interval.load())));
        }

        if (owner->isOutputOpen())
        {
            juce::MemoryBlock next;
            if (reader.readNextMessage (next))
            {
                // Byte 5 selects the time-out. A message too short to have one passes -1, which
                // matches no entry, since stored ids are unsigned bytes, and gets the default.
                current = std::make_unique<SysExTransaction> (
                    timeoutFor (next.getSize() > 5 ? static_cast<const juce::uint8*> (next.getData())[5] : -1));
                current->request = juce::MidiMessage (next.getData(), static_cast<int> (next.getSize()));
                bool noReply;
                {
                    const juce::ScopedLock sl (noReplyLock);
                    noReply = noReplyMode;
                }
                if (noReply)
                    current->setExpectedReplyCount (0);
                post (*current);
                sentAny = true;
                ++messagesSent;
            }
        }
        else
        {
            outputWasClosed = true;
        }
    }

    const auto size = reader.getDataSize();
    // Measures bytes read, not messages answered: position 250 of 1000 gives 0.25. An empty blob
    // gives 0 instead of dividing by zero.
    progress = size > 0 ? static_cast<double> (reader.getReadPosition()) / static_cast<double> (size) : 0.0;

    // The reader skips what the model filter refuses: no message left means the blob is done,
    // even when the read position stops short of its end; but a blob of which nothing at
    // all was let through was not sent.
    if (current == nullptr && !outputWasClosed)
    {
        // An empty blob has nothing to refuse, so it ends as done.
        if (!sentAny && size > 0)
        {
            finish (nothingAccepted);
        }
        else
        {
            // Progress finishes at 0.999, so a caller must learn of the end from the state, not by
            // waiting for 1.0.
            progress = 0.999;
            finish (done);
        }
    }
    else if (error)
    {
        finish (errorStatus);
    }
    else if (s == SysExTransaction::timedOut)
    {
        finish (timedOut);
    }
    else if (s == SysExTransaction::cancelled)
    {
        // The link cancelled the message (a pause, a stop): the transfer cannot go on.
        finish (cancelled);
    }
    else if (outputWasClosed)
    {
        finish (outputClosed);
    }
}
