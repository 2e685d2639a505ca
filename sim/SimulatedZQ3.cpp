/*
 * Plays the device on a thread of its own. The port callback only queues incoming bytes with their
 * arrival time; run() passes them one at a time to handle(), which logs them, applies scripted
 * edits and faults, gets the replies and queues them with a due time for sendDue() to send.
 * Callers on other threads share this data through four mutexes: queueLock for both queues, `busy`
 * and the answer times, stateLock for the device state, logLock for the log and scripted edits,
 * faultLock for the faults.
 */
#include "sim/SimulatedZQ3.h"

#include "platform/Clock.h"

namespace
{
using SimWire::Bytes;

// Flipping one bit guarantees a mismatch whatever the checksum was, while the byte stays within
// seven bits and the framing intact.
void corruptChecksum (Bytes& m)
{
    if (m.size() >= 2)
        m[m.size() - 2] = static_cast<std::uint8_t> ((m[m.size() - 2] ^ 0x01) & 0x7F);
}

// Encodes the command anew so that the checksum is right and only the id is wrong; 0x3FFF wraps to
// 0. Replies that are not commands stay unchanged.
void shiftEffectId (Bytes& m)
{
    SimWire::Command c;
    if (SimWire::decodeCommand (m, c))
    {
        c.effectId = (c.effectId + 1) & 0x3FFF;
        m = SimWire::encodeCommand (c, m[4]);
    }
}
} // namespace

SimulatedZQ3::SimulatedZQ3 (std::shared_ptr<VirtualMidiBackend> b, const juce::String& name, Start start)
    : juce::Thread ("SimulatedZQ3")
    , backend (std::move (b))
    , portName (name)
{
    if (start == Start::blank)
        state.makeBlank();
    // The callback may run before startThread(); its messages then wait in the queue. It wakes two
    // kinds of sleeper: queueChanged for waitUntilIdle, notify() for the wait in run().
    port = backend->addPortPair (portName,
                                 [this] (const juce::MidiMessage& message)
                                 {
                                     {
                                         const std::lock_guard<std::mutex> g (queueLock);
                                         inbound.push_back ({SimWire::toBytes (message), Clock::nowMsHiRes()});
                                     }
                                     queueChanged.notify_all();
                                     notify();
                                 });
    startThread();
}

SimulatedZQ3::~SimulatedZQ3()
{
    // The order matters: first no new messages may call into this object, then the thread ends,
    // and the port goes last because sendDue() still uses it. The notify() cuts short a wait in
    // run().
    port->setReceiver ({});
    signalThreadShouldExit();
    notify();
    stopThread (2000);
    port.reset();
}

// Holds one fault per function; a second one for the same function replaces the first.
void SimulatedZQ3::injectFault (int function, Fault fault)
{
    const std::lock_guard<std::mutex> g (faultLock);
    faults[function] = fault;
}

// A negative argument matches any value. The result serves as a fault's `only` filter and rejects
// messages that are not whole commands.
std::function<bool (const SimWire::Bytes&)> SimulatedZQ3::commandMatching (int effectId, int parameterId, int action)
{
    return [=] (const SimWire::Bytes& message)
    {
        SimWire::Command c;
        return SimWire::decodeCommand (message, c) && (effectId < 0 || c.effectId == effectId) &&
               (parameterId < 0 || c.parameterId == parameterId) && (action < 0 || c.action == action);
    };
}

void SimulatedZQ3::clearFaults()
{
    const std::lock_guard<std::mutex> g (faultLock);
    faults.clear();
}

std::vector<SimulatedZQ3::LoggedRequest> SimulatedZQ3::getRequestLog() const
{
    const std::lock_guard<std::mutex> g (logLock);
    return requestLog;
}

void SimulatedZQ3::clearRequestLog()
{
    const std::lock_guard<std::mutex> g (logLock);
    requestLog.clear();
}

// Runs the edit on the calling thread with stateLock held, so the edit must not call snapshot() or
// frontPanelEdit(): the mutex is not recursive.
void SimulatedZQ3::frontPanelEdit (const Edit& edit)
{
    const std::lock_guard<std::mutex> g (stateLock);
    edit (state);
}

// The number is compared with requestCount after it has been raised for the current message.
// clearRequestLog() does not reset that count.
void SimulatedZQ3::scriptFrontPanelEdit (size_t requestNumber, Edit edit)
{
    const std::lock_guard<std::mutex> g (logLock);
    scriptedEdits.emplace (requestNumber, std::move (edit));
}

SimDeviceState::Snapshot SimulatedZQ3::snapshot()
{
    const std::lock_guard<std::mutex> g (stateLock);
    return state.snapshot();
}

void SimulatedZQ3::unplug() { backend->unplug (portName); }

void SimulatedZQ3::replug (bool newIdentifiers) { backend->replug (portName, newIdentifiers); }

// Call with queueLock held. A reply whose due time is still ahead counts as idle; otherwise a test
// that moves the clock by hand would wait for a reply that cannot become due.
bool SimulatedZQ3::isIdleLocked() const
{
    return inbound.empty() && !busy &&
           (outbound.empty() || Clock::elapsed (Clock::nowMs(), outbound.front().dueMs) > 0);
}

// The timeout runs in real time, not on the process clock; false means it passed first.
bool SimulatedZQ3::waitUntilIdle (int realTimeoutMs)
{
    std::unique_lock<std::mutex> g (queueLock);
    return queueChanged.wait_for (g, std::chrono::milliseconds (realTimeoutMs), [this] { return isIdleLocked(); });
}

void SimulatedZQ3::run()
{
    while (!threadShouldExit())
    {
        for (;;)
        {
            Received next;
            {
                const std::lock_guard<std::mutex> g (queueLock);
                if (inbound.empty())
                    break;
                next = std::move (inbound.front());
                inbound.pop_front();
                // Set under the same lock as the pop, so waitUntilIdle() cannot see an empty queue
                // while a message is still being handled.
                busy = true;
            }
            handle (next.bytes, next.receivedMs);
            {
                const std::lock_guard<std::mutex> g (queueLock);
                busy = false;
            }
        }
        sendDue();
        queueChanged.notify_all();

        bool waiting;
        {
            const std::lock_guard<std::mutex> g (queueLock);
            // With replies pending the thread looks again after 1 ms, since a clock moved by hand
            // does not wake it; otherwise it sleeps up to 50 ms or until notify().
            waiting = !outbound.empty();
        }
        // Answers held back by latency wait on the process clock, which tests move by hand.
        wait (waiting ? 1 : 50);
    }
}

void SimulatedZQ3::handle (const Bytes& message, double receivedMs)
{
    std::vector<Edit> editsNow;
    {
        // Logging and counting come before the validity check, so noise also appears in the log
        // and uses up a request number.
        const std::lock_guard<std::mutex> g (logLock);
        requestLog.push_back ({Clock::nowMs(), message});
        ++requestCount;
        const auto range = scriptedEdits.equal_range (requestCount);
        for (auto it = range.first; it != range.second; ++it)
            editsNow.push_back (std::move (it->second));
        scriptedEdits.erase (range.first, range.second);
    }
    // Applied after logLock is released and before the reply is made, so the reply to this very
    // request already shows the edit.
    for (auto& edit : editsNow)
        frontPanelEdit (edit);

    if (!SimWire::isValidMakerMessage (message) || (message[4] != SimWire::modelZQ3 && message[4] != SimWire::anyModel))
        return; // noise, another maker's message, a broken checksum or another model: a device stays silent

    const int function = message[5];
    std::optional<Fault> fault;
    {
        // The fault is copied, since its entry may be erased here and is needed after the lock is
        // gone. With `times` at 3 it acts on three matching messages and then disappears; at 0 it
        // stays until cleared. Messages its filter rejects do not count.
        const std::lock_guard<std::mutex> g (faultLock);
        if (auto it = faults.find (function); it != faults.end() && (!it->second.only || it->second.only (message)))
        {
            fault = it->second;
            if (it->second.times > 0 && --it->second.times == 0)
                faults.erase (it);
        }
    }
    using Kind = Fault::Kind;
    // Returns before the responder runs, so a dropped request changes nothing in the state either.
    if (fault && fault->kind == Kind::drop)
        return;

    SimResponder::Replies replies;
    // Also skips the responder: a command comes back with its own ids, the given status and no
    // data, other functions get a status reply.
    if (fault && fault->kind == Kind::errorStatus)
    {
        SimWire::Command request;
        if (function == 0x01 && SimWire::decodeCommand (message, request))
        {
            request.status = fault->value & 0x3FFF;
            request.data.clear();
            replies.push_back (SimWire::encodeCommand (request));
        }
        else
            replies.push_back (SimTransfers::status (static_cast<std::uint8_t> (function),
                                                     static_cast<std::uint8_t> (fault->value & 0x7F)));
    }
    else
    {
        const std::lock_guard<std::mutex> g (stateLock);
        replies = responder.respond (state, message);
    }

    int extraDelay = 0;
    int spacing = 0;
    if (fault)
    {
        switch (fault->kind)
        {
            case Kind::delay:
                extraDelay = juce::jmax (0, fault->value);
                break;
            case Kind::corruptChecksum:
                for (auto& r : replies)
                    corruptChecksum (r);
                break;
            case Kind::wrongEffectId:
                for (auto& r : replies)
                    shiftEffectId (r);
                break;
            // Cuts the reply list after the state has already acted on the request: with a value
            // of 2, five replies become the first two.
            case Kind::stopAfter:
                if (replies.size() > (size_t)juce::jmax (0, fault->value))
                    replies.resize ((size_t)juce::jmax (0, fault->value));
                break;
            case Kind::stray:
            {
                SimWire::Command unrelated;
                unrelated.effectId = 0x3FFF;
                unrelated.action = 13;
                // Both are well-formed and go ahead of the real replies, so the host has to pick
                // out its own answer.
                replies.insert (replies.begin(), {SimTransfers::status (0x7E, 0), SimWire::encodeCommand (unrelated)});
                break;
            }
            case Kind::foreign:
                replies.insert (replies.begin(),
                                {Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, Bytes{0x90, 0x3C, 0x40}});
                break;
            case Kind::spread:
                // A spacing of 10 makes three replies due at t, t + 10 and t + 20.
                spacing = juce::jmax (0, fault->value);
                break;
            // Dealt with before the switch.
            case Kind::drop:
            case Kind::errorStatus:
                break;
        }
    }

    auto due = Clock::nowMs() + static_cast<juce::uint32> (latencyMs.load() + extraDelay);
    const std::lock_guard<std::mutex> g (queueLock);
    for (auto& r : replies)
    {
        // noAnswerEnd marks a message that does not complete an answer; the last one gets the
        // arrival time below.
        outbound.push_back ({due, std::move (r), noAnswerEnd});
        due += static_cast<juce::uint32> (spacing);
    }
    // The answer's time runs until its last message has gone out.
    if (!outbound.empty() && !replies.empty())
        outbound.back().receivedMs = receivedMs;
}

// A running total; divide by getAnsweredRequests() for a mean. Requests without a reply are in
// neither.
double SimulatedZQ3::getAnswerTimeMs() const
{
    const std::lock_guard<std::mutex> g (queueLock);
    return answerTimeMs;
}

juce::int64 SimulatedZQ3::getAnsweredRequests() const
{
    const std::lock_guard<std::mutex> g (queueLock);
    return answeredRequests;
}

void SimulatedZQ3::sendDue()
{
    for (;;)
    {
        Bytes next;
        double receivedMs = noAnswerEnd;
        {
            const std::lock_guard<std::mutex> g (queueLock);
            // Looks at the front only, so a delayed reply holds back later ones and the order of
            // sending stays that of queueing.
            if (outbound.empty() || Clock::elapsed (Clock::nowMs(), outbound.front().dueMs) > 0)
                return;
            next = std::move (outbound.front().bytes);
            receivedMs = outbound.front().receivedMs;
            outbound.pop_front();
            busy = true;
        }
        // Sent without the lock, so a host that answers from inside this call can enter the port
        // callback, which takes queueLock. `busy` covers the gap for waitUntilIdle().
        port->sendToHost (SimWire::toMessage (next));
        ++messagesSent;
        {
            const std::lock_guard<std::mutex> g (queueLock);
            busy = false;
            if (receivedMs != noAnswerEnd)
            {
                answerTimeMs += Clock::nowMsHiRes() - receivedMs;
                ++answeredRequests;
            }
        }
    }
}
