#pragma once

#include "link/transport/MidiPortManager.h"
#include "link/transport/SysExMultiMsgTimer.h"
#include "link/transport/SysExTransaction.h"

#include <juce_events/juce_events.h>

#include <atomic>

/** The process-wide link to the device. One request is outstanding at a time; the
    "MidiProcessing" thread sends the queued ones, times requests out, and reopens ports
    that vanished and came back. Every received
    SysEx message is offered to the outstanding request's matcher on the thread that
    delivers it, which lets go of a completed request at once, so its poster wakes without
    waiting for the link thread. Requests belong to their posters, who delete them only
    once their state is no longer pending. */
class MidiProcessing : private juce::Thread, private juce::Timer, private MidiPortManager::Receiver
{
public:
    /** Uses the process's MIDI back end as installed at construction. */
    MidiProcessing();
    explicit MidiProcessing (std::shared_ptr<MidiBackend> backend);
    ~MidiProcessing() override;

    /** The process-wide instance, created on first use; null after deleteInstance() and
        while it is being built. */
    static MidiProcessing* getInstance();

    /** Deletes the process-wide instance for good (shutdown). */
    static void deleteInstance();

    bool startProcessing (bool useInput, bool useOutput);
    void stopProcessing();
    bool stopAndClosePorts();
    bool isProcessing() const { return isThreadRunning(); }

    bool openPortsByName (const juce::String& inputName, const juce::String& outputName, bool exact);
    bool openPortsByIndex (int inputIndex, int outputIndex);

    /** Queues the request. When nothing is outstanding, a poster other than the message
        thread sends it at once itself; otherwise the link thread is woken to send it. While
        the link thread is not running the request is not queued but ends at once as
        cancelled: nothing would ever serve it. */
    bool postTransaction (SysExTransaction* transaction);
    int getNumQueuedTransactions() const;
    /** Asks the thread to end cancelled requests soon; with the thread stopped they end now. */
    void requestPurge();
    /** Marks queued requests cancelled; with the thread stopped they end at once. */
    void cancelTransactions (const juce::Array<SysExTransaction*>& transactions);

    void setPaused (bool shouldPause);
    bool isPaused() const;
    bool isPausedAndClosed() const;
    void clearPauseState();

    bool isInputOpen() const;
    bool isOutputOpen() const;
    bool arePortsOpen() const;

    /** How many passes the link thread has finished: lets a caller that moved the clock
        wait until the thread has looked at the new time. */
    juce::uint64 getCompletedPasses() const noexcept { return completedPasses.load (std::memory_order_acquire); }
    /** How long the thread sleeps after a pass as things stand: until the outstanding
        request could time out, at most idleWaitMs; 1 ms while a pass has more to do. */
    int millisecondsToSleep();
    static constexpr int idleWaitMs = 50;
    bool getInputPortName (bool primary, juce::String& name) const { return getPortName (true, primary, name); }
    bool getOutputPortName (bool primary, juce::String& name) const { return getPortName (false, primary, name); }
    void getPausedPortName (bool input, juce::String& name) const;
    bool getCurrentPortIdentifier (bool input, juce::String& identifier) const;

    bool takeMessageSentFlag() { return ports.takeMessageSent(); }
    bool takeDataArrivedFlag() { return ports.takeDataArrived(); }

    void setCommPortMode (bool mode);
    void refreshPortLists();

    /** The 100 ms tick: re-reads the port lists when they are older than 2000 ms. */
    void timerCallback() override;

    // Port operations, forwarded to the port manager.
    bool openInputPort (int index) { return ports.openInputPort (index); }
    bool openOutputPort (int index) { return ports.openOutputPort (index); }
    bool openInputPortByName (const juce::String& name) { return ports.openInputPortByName (name, false); }
    bool openOutputPortByName (const juce::String& name) { return ports.openOutputPortByName (name, false); }
    bool openPortByIdentifier (bool input, const juce::String& id) { return ports.openPortByIdentifier (input, id); }
    bool closeInputPort() { return ports.closeInputPort(); }
    bool closeOutputPort() { return ports.closeOutputPort(); }
    void getInputPorts (juce::Array<MidiPortInfo>& list) const { ports.getInputPorts (list); }
    void getOutputPorts (juce::Array<MidiPortInfo>& list) const { ports.getOutputPorts (list); }

    MidiPortManager& getPortManager() noexcept { return ports; }
    SysExMultiMsgTimer& getSender() noexcept { return sender; }

    /** The internal buffers used when processing runs without ports: what the link sent,
        and a way to hand it replies. */
    bool takeInternalOutgoing (juce::MidiBuffer& destination);
    void addInternalIncoming (const juce::MidiMessage& message);

private:
    bool getPortName (bool input, bool primary, juce::String& name) const;
    void run() override;
    void messageReceived (const juce::MidiMessage& message) override;
    /** Offers a received message to the outstanding request; true when it completed it
        and the request was let go. */
    bool offerToOutstanding (const juce::MidiMessage& message);
    void drainAndServe();
    /** Under serveLock: sends the first live queued request when none is outstanding,
        ending cancelled ones on the way. True when it sent one. */
    bool serveNext();
    bool sendOnPostersThread();
    void checkPorts();
    void purge();
    void endAllHeldRequests();
    void startServing();

    SysExMultiMsgTimer sender;
    juce::CriticalSection serveLock; // one sender at a time: the link thread or a poster
    juce::CriticalSection outstandingLock;
    SysExTransaction* outstanding = nullptr; // under outstandingLock; only the link thread sets it
    MidiPortManager ports;
    std::atomic<bool> usePorts{true};
    std::atomic<bool> sleepingLong{false};

    mutable juce::CriticalSection queueLock;
    juce::Array<SysExTransaction*> queue;
    bool serving = false; // under queueLock: a running thread will serve the queue

    juce::CriticalSection outgoingLock, incomingLock;
    juce::MidiBuffer internalOutgoing, internalIncoming;

    mutable juce::CriticalSection openFlagsLock;
    bool inputOpen = false, outputOpen = false;

    juce::String rememberedInputName, rememberedOutputName; // written before the thread starts
    juce::uint32 lastPortCheck = 0;                         // link thread only
    std::atomic<bool> sendFailed{false};

    mutable juce::CriticalSection pauseLock;
    bool paused = false;
    juce::String pausedInputName, pausedOutputName;
    int pausedPortType = 0;

    juce::CriticalSection commPortModeLock;
    bool commPortMode = false;
    juce::uint32 lastListRefresh = 0;

    std::atomic<bool> purgeRequested{false};
    std::atomic<juce::uint64> completedPasses{0};

    JUCE_DECLARE_NON_COPYABLE (MidiProcessing)
};
