#pragma once

#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimDeviceState.h"
#include "sim/SimResponder.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

/** A ZQ3 (model 21) on a virtual port pair. It answers on its own thread after a
    configurable latency (measured on the process clock), logs every message it receives,
    takes front-panel edits from tests, and can be told to misbehave per function. */
class SimulatedZQ3 : private juce::Thread
{
public:
    static constexpr const char* defaultPortName = "ZQ3 Simulator";

    /** How it starts: with its generated presets, cabinets and system data, or blank, as a
        device that was never set up (empty presets and cabinets, zeroed system data). */
    enum class Start
    {
        factory,
        blank
    };

    explicit SimulatedZQ3 (std::shared_ptr<VirtualMidiBackend> backend, const juce::String& portName = defaultPortName,
                           Start start = Start::factory);
    ~SimulatedZQ3() override;

    juce::String getPortName() const { return portName; }
    /** The identifiers its port pair is listed under now. */
    juce::String getInputIdentifier() const { return port->getInputIdentifier(); }
    juce::String getOutputIdentifier() const { return port->getOutputIdentifier(); }

    /** Time between receiving a request and answering it; 0 for unit tests. */
    void setLatencyMs (int ms) noexcept { latencyMs.store (juce::jmax (0, ms)); }

    struct Fault
    {
        enum class Kind
        {
            drop,            // no answer, and the request is not carried out
            delay,           // answer `value` ms later than the latency alone
            corruptChecksum, // every answer message with a wrong checksum
            wrongEffectId,   // function-1 answers name the next effect id
            errorStatus,     // not carried out; answered with status `value`
            stopAfter,       // only the first `value` messages of the answer are sent
            stray,           // the answer is preceded by the device's messages that answer nothing
            foreign,         // the answer is preceded by another maker's SysEx and a channel message
            spread,          // the answer's messages go out `value` ms apart, the first after the latency
        };
        Kind kind = Kind::drop;
        int value = 0;
        int times = -1; // how many requests it affects; -1 every one
        /** When set, only the requests it accepts are affected (and counted). */
        std::function<bool (const SimWire::Bytes&)> only;
    };

    /** Accepts function-1 commands with these fields; -1 accepts any value of a field. */
    static std::function<bool (const SimWire::Bytes&)> commandMatching (int effectId, int parameterId, int action);

    /** Applies a fault to the requests of one function id (byte 5 of the message). */
    void injectFault (int function, Fault fault);
    void clearFaults();

    struct LoggedRequest
    {
        juce::uint32 timeMs = 0;
        SimWire::Bytes bytes;
    };
    std::vector<LoggedRequest> getRequestLog() const;
    void clearRequestLog();

    using Edit = std::function<void (SimDeviceState&)>;

    /** Changes the device as its front panel would, at once. */
    void frontPanelEdit (const Edit& edit);

    /** Changes the device just before it takes its `requestNumber`-th request (counted
        from 1 since construction), so a test can place an edit between two requests. */
    void scriptFrontPanelEdit (size_t requestNumber, Edit edit);

    /** Reads the device's state under its lock. */
    template <typename Function>
    auto inspect (Function&& f)
    {
        const std::lock_guard<std::mutex> g (stateLock);
        return f (state);
    }

    /** Its presets, user cabinets and system data, read under its lock. */
    SimDeviceState::Snapshot snapshot();

    /** Takes the port pair off the system's lists, as pulling its cable does, and back. */
    void unplug();
    /** Plugs the pair in again; with `newIdentifiers` under identifiers it never had. */
    void replug (bool newIdentifiers = false);

    /** Waits (a short real wait) until every received message is handled and every answer
        that is due has gone out; false when that did not happen in time. */
    bool waitUntilIdle (int realTimeoutMs = 2000);

    juce::int64 getMessagesSent() const noexcept { return messagesSent.load(); }

    /** The device's own time for its answers, summed over every answered request: from the
        request's arrival until the last message of its answer went out (benchmarks compare
        the editor's pace with it as `device_ms`). */
    double getAnswerTimeMs() const;
    /** How many requests that sum covers. */
    juce::int64 getAnsweredRequests() const;

private:
    void run() override;
    void handle (const SimWire::Bytes& message, double receivedMs);
    void sendDue();
    bool isIdleLocked() const;

    const std::shared_ptr<VirtualMidiBackend> backend;
    const juce::String portName;
    std::unique_ptr<VirtualMidiBackend::DevicePort> port;

    std::atomic<int> latencyMs{0};
    std::atomic<juce::int64> messagesSent{0};

    mutable std::mutex stateLock;
    SimDeviceState state;
    SimResponder responder;

    mutable std::mutex queueLock;
    std::condition_variable queueChanged;
    struct Received
    {
        SimWire::Bytes bytes;
        double receivedMs = 0.0;
    };
    std::deque<Received> inbound;
    static constexpr double noAnswerEnd = -1.0;
    struct Scheduled
    {
        juce::uint32 dueMs;
        SimWire::Bytes bytes;
        double receivedMs; // set on an answer's last message only
    };
    double answerTimeMs = 0.0;
    juce::int64 answeredRequests = 0;
    std::deque<Scheduled> outbound;
    bool busy = false;

    mutable std::mutex faultLock;
    std::map<int, Fault> faults;

    mutable std::mutex logLock;
    std::vector<LoggedRequest> requestLog;
    size_t requestCount = 0;
    std::multimap<size_t, Edit> scriptedEdits;
};
