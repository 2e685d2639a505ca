#include "link/transport/MidiProcessing.h"

#include "link/transport/ReplyMatching.h"
#include "platform/Clock.h"
#include "platform/OnceInstance.h"

#include <cstdlib>

namespace
{
// After shutdown, late callers get null and do nothing.
OnceInstance<MidiProcessing> instance;

bool moreThan (juce::uint32 since, juce::uint32 now, juce::int64 limit)
{
    return std::llabs (static_cast<long long> (Clock::elapsed (since, now))) > limit;
}

// The poster may delete the request as soon as it reads a final state: the link lets go
// by clearing the queued flag last and never touches the request afterwards.
void finish (SysExTransaction& t, int state)
{
    t.setState (state);
    t.setQueued (false);
}
} // namespace

MidiProcessing::MidiProcessing()
    : MidiProcessing (MidiBackend::getShared())
{
}

MidiProcessing::MidiProcessing (std::shared_ptr<MidiBackend> backend)
    : juce::Thread ("MidiProcessing")
    , ports (std::move (backend))
{
    sender.setOwner (this);
    ports.setReceiver (this);
    refreshPortLists();
    startTimer (100);
}

MidiProcessing::~MidiProcessing()
{
    ports.setReceiver (nullptr);
    stopTimer();
    sender.cancel();
    stopProcessing();
    endAllHeldRequests();
    sender.freeRetired();

    instance.forget (this);
}

MidiProcessing* MidiProcessing::getInstance()
{
    return instance.get ([] { return new MidiProcessing(); });
}

void MidiProcessing::deleteInstance() { instance.destroy(); }

//==============================================================================
bool MidiProcessing::startProcessing (bool useInput, bool useOutput)
{
    if (!useInput && !useOutput)
    {
        usePorts = false;
        {
            const juce::ScopedLock sl (openFlagsLock);
            inputOpen = outputOpen = true;
        }
        startServing();
        return true;
    }

    juce::String inName, outName;
    const bool inMark = useInput && ports.getCurrentInputName (true, inName);
    const bool outMark = useOutput && ports.getCurrentOutputName (true, outName);
    {
        const juce::ScopedLock sl (openFlagsLock);
        rememberedInputName = inMark ? inName : juce::String();
        rememberedOutputName = outMark ? outName : juce::String();
    }
    if (!inMark && !outMark)
        return false;

    usePorts = true;
    {
        const juce::ScopedLock sl (openFlagsLock);
        inputOpen = inMark;
        outputOpen = outMark;
    }
    startServing();
    return true;
}

void MidiProcessing::startServing()
{
    {
        const juce::ScopedLock sl (queueLock);
        serving = true;
    }
    if (!isThreadRunning())
        startThread();
}

void MidiProcessing::stopProcessing()
{
    // The link thread never stops itself.
    jassert (juce::Thread::getCurrentThread() != static_cast<juce::Thread*> (this));
    stopThread (5000);
    {
        const juce::ScopedLock sl (openFlagsLock);
        inputOpen = outputOpen = false;
    }
    usePorts = true;
}

bool MidiProcessing::stopAndClosePorts()
{
    stopProcessing();
    const bool closedIn = ports.closeInputPort();
    const bool closedOut = ports.closeOutputPort();
    return closedIn || closedOut;
}

bool MidiProcessing::openPortsByName (const juce::String& inputName, const juce::String& outputName, bool exact)
{
    bool result = false;
    if (ports.openInputPortByName (inputName, exact))
        result = ports.openOutputPortByName (outputName, exact);

    if (result)
        startProcessing (true, true);
    else
        stopAndClosePorts();
    return result;
}

bool MidiProcessing::openPortsByIndex (int inputIndex, int outputIndex)
{
    bool result = false;
    if (ports.openInputPort (inputIndex))
        result = ports.openOutputPort (outputIndex);

    if (result)
        startProcessing (true, true);
    else
        stopAndClosePorts();
    return result;
}

//==============================================================================
bool MidiProcessing::postTransaction (SysExTransaction* transaction)
{
    const bool isPausedNow = isPaused();
    if (transaction == nullptr)
        return false;

    {
        const juce::ScopedLock sl (queueLock);
        if (!serving)
        {
            // Nothing would ever send it: the poster gets its final state at once, set
            // before it is let go so that a release notice finds it.
            finish (*transaction, SysExTransaction::cancelled);
            return true;
        }
        if (isPausedNow)
            transaction->requestCancel();
        transaction->setQueued (true);
        transaction->setState (SysExTransaction::pending);
        queue.add (transaction);
    }
    if (sendOnPostersThread())
        return true;
    // Behind an outstanding request it waits for that one's end, which wakes the thread
    // (a reply that leaves requests queued) or falls on a pass (a time-out). Queued before
    // this look, so an end that finds the queue empty leaves nothing outstanding here.
    {
        const juce::ScopedLock sl (outstandingLock);
        if (outstanding != nullptr && usePorts)
            return true;
    }
    notify();
    return true;
}

bool MidiProcessing::sendOnPostersThread()
{
    // A poster that is about to block on its request sends it itself when the link is idle,
    // which spares a hand-over to the link thread. The message thread never waits on a
    // port, and the link thread serves the queue in its own pass.
    if (!usePorts || juce::Thread::getCurrentThread() == static_cast<juce::Thread*> (this) ||
        juce::MessageManager::existsAndIsCurrentThread())
        return false;
    const juce::ScopedLock sl (serveLock);
    if (!serveNext())
        return false;
    // A request that expects no reply is completed by the link thread's next pass, which
    // must not sleep through it. One that waits for its reply is timed out by a pass within
    // idleWaitMs; from then on the passes follow its time-out.
    if (sleepingLong)
    {
        const juce::ScopedLock ol (outstandingLock);
        if (outstanding != nullptr && outstanding->getExpectedReplyCount() == 0)
            notify();
    }
    return true;
}

int MidiProcessing::getNumQueuedTransactions() const
{
    const juce::ScopedLock sl (queueLock);
    return queue.size();
}

void MidiProcessing::requestPurge()
{
    purgeRequested = true;
    {
        const juce::ScopedLock sl (queueLock);
        if (!serving)
            purge();
    }
    notify();
}

int MidiProcessing::millisecondsToSleep()
{
    // A reply completes its request on the thread that delivers it, and whatever brings work
    // (a post, a reply with more queued, a purge) wakes the thread, so a pass has only the
    // time-out of the outstanding request and the port check (due once a second) to look
    // after: it sleeps until that request could time out, at most idleWaitMs. Without ports
    // the replies come in through the passes themselves, and a request that expects no
    // reply completes on the next pass.
    if (!usePorts)
        return 1;
    {
        const juce::ScopedLock sl (outstandingLock);
        if (outstanding != nullptr)
        {
            if (outstanding->getExpectedReplyCount() == 0)
                return 1;
            const auto silence = std::llabs (
                static_cast<long long> (Clock::elapsed (outstanding->getLastActivityTime(), Clock::nowMs())));
            const auto left = static_cast<long long> (outstanding->getTimeout()) + 1 - silence;
            const auto wait = static_cast<int> (juce::jlimit<long long> (1, idleWaitMs, left));
            return juce::jmax (1, Clock::get().getRealWaitMs (wait));
        }
    }
    const juce::ScopedLock sl (queueLock);
    return queue.isEmpty() ? idleWaitMs : 1;
}

void MidiProcessing::cancelTransactions (const juce::Array<SysExTransaction*>& transactions)
{
    // Only queued requests: the outstanding one has left the queue and is never cancelled.
    const juce::ScopedLock sl (queueLock);
    for (auto* t : transactions)
        if (t != nullptr && queue.contains (t))
            t->requestCancel();
    // A stopped thread purges nothing: a poster waiting on its request would wait for good.
    if (!serving)
        purge();
}

//==============================================================================
void MidiProcessing::setPaused (bool shouldPause)
{
    bool stopAfterwards = false;
    {
        const juce::ScopedLock pl (pauseLock);
        if (!paused)
        {
            int type = 0;
            if (ports.getCurrentInputType (type))
            {
                pausedPortType = type;
                if (type == 1)
                {
                    ports.getCurrentInputName (true, pausedInputName);
                    ports.getCurrentOutputName (true, pausedOutputName);
                    ports.closeInputPort();
                    ports.closeOutputPort();
                }
            }
        }
        else if (pausedPortType == 1)
        {
            const bool inOk = pausedInputName.isEmpty() || ports.openInputPortByName (pausedInputName, false);
            const bool outOk = pausedOutputName.isEmpty() || ports.openOutputPortByName (pausedOutputName, false);
            if (!inOk || !outOk)
            {
                ports.closeInputPort();
                ports.closeOutputPort();
                {
                    const juce::ScopedLock fl (openFlagsLock);
                    inputOpen = outputOpen = false;
                }
                pausedPortType = 0;
                pausedInputName.clear();
                pausedOutputName.clear();
                stopAfterwards = juce::Thread::getCurrentThread() != static_cast<juce::Thread*> (this);
            }
        }

        paused = shouldPause;

        if (shouldPause)
        {
            const juce::ScopedLock ql (queueLock);
            for (auto* t : queue)
                t->requestCancel();
        }
    }

    if (stopAfterwards)
        stopProcessing();
}

bool MidiProcessing::isPaused() const
{
    const juce::ScopedLock sl (pauseLock);
    return paused;
}

bool MidiProcessing::isPausedAndClosed() const
{
    const juce::ScopedLock sl (pauseLock);
    return paused && pausedPortType == 1;
}

void MidiProcessing::clearPauseState()
{
    const juce::ScopedLock sl (pauseLock);
    paused = false;
    pausedPortType = 0;
    pausedInputName.clear();
    pausedOutputName.clear();
}

bool MidiProcessing::isInputOpen() const
{
    if (isPausedAndClosed())
        return true;
    const juce::ScopedLock sl (openFlagsLock);
    return inputOpen;
}

bool MidiProcessing::isOutputOpen() const
{
    if (isPausedAndClosed())
        return true;
    const juce::ScopedLock sl (openFlagsLock);
    return outputOpen;
}

bool MidiProcessing::arePortsOpen() const
{
    if (isPausedAndClosed())
        return true;
    const juce::ScopedLock sl (openFlagsLock);
    return inputOpen && outputOpen;
}

bool MidiProcessing::getPortName (bool input, bool primary, juce::String& name) const
{
    {
        const juce::ScopedLock sl (pauseLock);
        if (paused && pausedPortType == 1)
        {
            name = input ? pausedInputName : pausedOutputName;
            return true;
        }
    }
    return input ? ports.getCurrentInputName (primary, name) : ports.getCurrentOutputName (primary, name);
}

void MidiProcessing::getPausedPortName (bool input, juce::String& name) const
{
    name.clear();
    const juce::ScopedLock sl (pauseLock);
    if (paused && pausedPortType == 1)
        name = input ? pausedInputName : pausedOutputName;
}

bool MidiProcessing::getCurrentPortIdentifier (bool input, juce::String& identifier) const
{
    return ports.getCurrentPortIdentifier (input, identifier);
}

void MidiProcessing::setCommPortMode (bool mode)
{
    const juce::ScopedLock sl (commPortModeLock);
    if (mode != commPortMode)
        lastListRefresh = 0;
    commPortMode = mode;
}

void MidiProcessing::refreshPortLists() { ports.refreshPortLists(); }

void MidiProcessing::timerCallback()
{
    const juce::ScopedLock sl (commPortModeLock);
    const auto now = Clock::nowMs();
    if (moreThan (lastListRefresh, now, 2000))
    {
        lastListRefresh = now;
        refreshPortLists();
    }
}

bool MidiProcessing::takeInternalOutgoing (juce::MidiBuffer& destination)
{
    const juce::ScopedLock sl (outgoingLock);
    destination.clear();
    destination.swapWith (internalOutgoing);
    return !destination.isEmpty();
}

void MidiProcessing::addInternalIncoming (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (incomingLock);
    internalIncoming.addEvent (message, 0);
}

//==============================================================================
void MidiProcessing::run()
{
    while (!threadShouldExit())
    {
        drainAndServe();
        checkPorts();
        if (purgeRequested.exchange (false))
            purge();
        completedPasses.fetch_add (1, std::memory_order_release);
        // Flagged before looking, so a poster that sends meanwhile either is seen or wakes us.
        sleepingLong = true;
        wait (millisecondsToSleep());
        sleepingLong = false;
    }

    setPaused (true);
    purgeRequested = false;
    // No poster is sending meanwhile.
    const juce::ScopedLock serveGuard (serveLock);
    {
        // From here on nothing serves the queue: later posts end at once, cancels purge at once.
        const juce::ScopedLock sl (queueLock);
        serving = false;
        purge();
    }
    clearPauseState();

    // A request left outstanding would keep its poster waiting until some later start
    // that may never come: end it now.
    const juce::ScopedLock sl (outstandingLock);
    if (outstanding != nullptr)
    {
        finish (*outstanding, SysExTransaction::cancelled);
        outstanding = nullptr;
    }
}

void MidiProcessing::messageReceived (const juce::MidiMessage& message)
{
    // The link thread sends the next queued request, if one waits; a poster that queues one
    // from now on finds nothing outstanding.
    if (offerToOutstanding (message) && getNumQueuedTransactions() > 0)
        notify();
}

bool MidiProcessing::offerToOutstanding (const juce::MidiMessage& message)
{
    if (message.getRawDataSize() < 1 || message.getRawData()[0] != 0xF0)
        return false;
    const juce::ScopedLock sl (outstandingLock);
    if (outstanding == nullptr || !matchReply (outstanding, message))
        return false;
    outstanding->addReply (message);
    if (outstanding->getRawState() != SysExTransaction::complete)
        return false;
    outstanding->setQueued (false);
    outstanding = nullptr;
    return true;
}

void MidiProcessing::drainAndServe()
{
    if (!usePorts)
    {
        juce::MidiBuffer received;
        {
            const juce::ScopedLock sl (incomingLock);
            received.swapWith (internalIncoming);
        }
        for (const auto meta : received)
            offerToOutstanding (meta.getMessage());
    }

    {
        const juce::ScopedLock sl (outstandingLock);
        if (outstanding != nullptr)
        {
            if (outstanding->getExpectedReplyCount() == 0)
                outstanding->setState (SysExTransaction::complete);
            const int state = outstanding->getRawState();
            const bool timedOut = state != SysExTransaction::complete && outstanding->checkTimeout();
            if (state == SysExTransaction::complete || timedOut)
            {
                outstanding->setQueued (false);
                outstanding = nullptr;
            }
        }
        if (outstanding != nullptr)
            return;
    }

    const juce::ScopedLock sl (serveLock);
    serveNext();
}

bool MidiProcessing::serveNext()
{
    {
        const juce::ScopedLock sl (outstandingLock);
        if (outstanding != nullptr)
            return false;
    }

    SysExTransaction* next = nullptr;
    {
        // A poster must not send once the link thread has stopped: nothing would time it out.
        const juce::ScopedLock sl (queueLock);
        while (serving && !queue.isEmpty())
        {
            auto* t = queue.removeAndReturn (0);
            if (t->isCancelRequested())
            {
                finish (*t, SysExTransaction::cancelled);
                continue;
            }
            // Timed from when it leaves the queue: whoever finds it gone from there finds
            // its time-out running.
            t->markSent();
            next = t;
            break;
        }
    }
    if (next == nullptr)
        return false;

    if (!isOutputOpen())
    {
        finish (*next, SysExTransaction::timedOut);
        return false;
    }

    // Outstanding before it is sent: the answer may arrive, and its poster delete it, before
    // the send returns; what is sent is a copy. The port is not called under the lock, as
    // the receiving thread takes it.
    const auto message = next->request;
    {
        const juce::ScopedLock sl (outstandingLock);
        outstanding = next;
    }
    if (usePorts)
    {
        if (!ports.sendMessage (message))
        {
            // The device behind the output has gone, perhaps to come back at once under the
            // same name: the output counts as closed until the port check has reopened it.
            sendFailed = true;
            {
                const juce::ScopedLock sl (openFlagsLock);
                outputOpen = false;
            }
            // Unless a stray message completed it meanwhile, and its poster may have it gone.
            const juce::ScopedLock sl (outstandingLock);
            if (outstanding == next)
            {
                outstanding = nullptr;
                finish (*next, SysExTransaction::timedOut);
            }
            return false;
        }
    }
    else
    {
        const juce::ScopedLock sl (outgoingLock);
        internalOutgoing.addEvent (message, 0);
    }
    return true;
}

void MidiProcessing::checkPorts()
{
    if (!usePorts)
        return;
    const auto now = Clock::nowMs();
    if (!moreThan (lastPortCheck, now, 1000))
        return;

    if (isPausedAndClosed())
    {
        juce::String in, out;
        {
            const juce::ScopedLock sl (pauseLock);
            in = pausedInputName;
            out = pausedOutputName;
        }
        if (in.isEmpty() || out.isEmpty() || !ports.isInputPortListed (in) || !ports.isOutputPortListed (out))
        {
            ports.closeInputPort();
            ports.closeOutputPort();
            {
                const juce::ScopedLock sl (openFlagsLock);
                inputOpen = outputOpen = false;
            }
            clearPauseState();
        }
    }
    else
    {
        // A port whose identifier changed under the same name is not the one that was
        // opened, and a failed send means the device went; its ports of that time, the
        // input with the output, are dead and are reopened by name.
        const bool deviceWent = sendFailed.exchange (false);
        const bool inListed = !deviceWent && ports.isCurrentInputListed() && ports.isCurrentPortListedUnchanged (true);
        const bool outListed =
            !deviceWent && ports.isCurrentOutputListed() && ports.isCurrentPortListedUnchanged (false);
        juce::String inName, outName;
        {
            const juce::ScopedLock sl (openFlagsLock);
            inputOpen = inListed;
            outputOpen = outListed;
            inName = rememberedInputName;
            outName = rememberedOutputName;
        }
        // No answer comes over a port that went: the request sent on it ends now, not at
        // its time-out, so a poster stopping meanwhile never has to leave it behind.
        if (!inListed || !outListed)
        {
            const juce::ScopedLock sl (outstandingLock);
            if (outstanding != nullptr)
            {
                finish (*outstanding, SysExTransaction::timedOut);
                outstanding = nullptr;
            }
        }
        // A vanished port is reopened by the name it had; it counts as open at the next check.
        if (inName.isNotEmpty() && !inListed)
        {
            ports.closeInputPort();
            ports.openInputPortByName (inName, false);
        }
        if (outName.isNotEmpty() && !outListed)
        {
            ports.closeOutputPort();
            ports.openOutputPortByName (outName, false);
        }
    }
    lastPortCheck = now;
}

void MidiProcessing::purge()
{
    const juce::ScopedLock sl (queueLock);
    for (int i = queue.size(); --i >= 0;)
    {
        auto* t = queue.getUnchecked (i);
        if (t->isCancelRequested())
        {
            queue.remove (i);
            finish (*t, SysExTransaction::cancelled);
        }
    }
}

void MidiProcessing::endAllHeldRequests()
{
    {
        const juce::ScopedLock sl (outstandingLock);
        if (outstanding != nullptr)
        {
            finish (*outstanding, SysExTransaction::cancelled);
            outstanding = nullptr;
        }
    }
    const juce::ScopedLock sl (queueLock);
    for (auto* t : queue)
        finish (*t, SysExTransaction::cancelled);
    queue.clear();
}
