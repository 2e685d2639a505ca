#pragma once

#include "link/transport/MidiPortInfo.h"
#include "link/transport/ORBMidiInputCallback.h"
#include "platform/midi/MidiBackend.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The link's hold on the MIDI ports: the lists of available inputs and outputs, one open
    input and one open output, and the receive buffer that collects whatever arrives on
    the input until the link thread drains it.

    Sends, opens and closes of the output are serialised by one lock, so a send on the
    link thread never touches a handle that another thread is closing or replacing. */
class MidiPortManager
{
public:
    /** Uses the process's MIDI back end as installed at construction, and keeps it for as
        long as the manager lives, however soon it is uninstalled. */
    MidiPortManager();
    explicit MidiPortManager (std::shared_ptr<MidiBackend> backend);
    ~MidiPortManager();

    bool openInputPort (int index);
    bool openOutputPort (int index);
    bool openInputPortByName (const juce::String& name, bool exact);
    bool openOutputPortByName (const juce::String& name, bool exact);
    bool openPortByIdentifier (bool input, const juce::String& identifier);
    bool closeInputPort();
    bool closeOutputPort();

    bool isInputPortListed (const juce::String& name) const;
    bool isOutputPortListed (const juce::String& name) const;
    /** True when opening by this name, as openInputPortByName does, would find a port. */
    bool isInputPortFound (const juce::String& name, bool exact) const;
    bool isCurrentInputListed() const;
    bool isCurrentOutputListed() const;

    /** True when the open port's entry is still listed under its name with the identifier
        it was opened by. A device unplugged and plugged in again between two refreshes may
        come back under the same name with another identifier: its old port is dead. */
    bool isCurrentPortListedUnchanged (bool input) const;

    bool getCurrentInputName (bool primary, juce::String& name) const;
    bool getCurrentOutputName (bool primary, juce::String& name) const;
    bool getCurrentPortIdentifier (bool input, juce::String& identifier) const;
    bool getCurrentInputType (int& type) const;
    void setCurrentInput (const MidiPortInfo& entry);
    void setCurrentOutput (const MidiPortInfo& entry);

    void getInputPorts (juce::Array<MidiPortInfo>& list) const;
    void getOutputPorts (juce::Array<MidiPortInfo>& list) const;
    void setInputPorts (const juce::Array<MidiPortInfo>& list);
    void setOutputPorts (const juce::Array<MidiPortInfo>& list);

    /** Replaces both lists with what the back end offers now: one entry per device,
        {name, name, identifier, 0}, in the back end's order. */
    void refreshPortLists();

    /** Sends to the open output and sets message sent. False when no output is open or
        the back end could not hand the message on (the device has gone). */
    bool sendMessage (const juce::MidiMessage& message);

    /** Takes each received message on the thread that delivers it, in place of the
        receive buffer. */
    class Receiver
    {
    public:
        virtual ~Receiver() = default;
        virtual void messageReceived (const juce::MidiMessage& message) = 0;
    };

    /** Hands received messages to `receiver` from now on (nullptr: to the receive buffer
        again). Once it returns, no call to the previous receiver is under way. */
    void setReceiver (Receiver* receiver);

    void appendReceived (const juce::MidiMessage& message);
    bool takeReceived (juce::MidiBuffer& destination);

    bool takeDataArrived();
    bool takeMessageSent();
    void setDataArrived();
    void setMessageSent();

private:
    bool openPort (bool input, int index);
    bool openByName (bool input, const juce::String& name, bool exact);
    static bool nameMatches (const MidiPortInfo& entry, const juce::String& name, bool exact);
    bool isCurrentListed (bool input) const;

    const std::shared_ptr<MidiBackend> backend; // never null

    juce::CriticalSection inputHandleLock, outputHandleLock;
    std::unique_ptr<MidiBackend::Input> input;
    std::unique_ptr<MidiBackend::Output> output;

    ORBMidiInputCallback inputCallback;

    juce::CriticalSection receiverLock; // held through each call to the receiver
    Receiver* receiver = nullptr;
    juce::CriticalSection receiveLock;
    juce::MidiBuffer receiveBuffer;

    juce::CriticalSection dataArrivedLock, messageSentLock;
    bool dataArrived = false, messageSent = false;

    mutable juce::CriticalSection currentInputLock, currentOutputLock;
    MidiPortInfo currentInput, currentOutput;

    mutable juce::CriticalSection inputListLock, outputListLock;
    juce::Array<MidiPortInfo> inputList, outputList;

    JUCE_DECLARE_NON_COPYABLE (MidiPortManager)
};
