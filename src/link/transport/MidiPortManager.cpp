/*
 * Opens, closes and replaces one MIDI input and one MIDI output chosen from stored port lists,
 * sends through the output and passes on what the input receives. Opening by index, name or
 * identifier ends in openPort, which takes the list lock, then the handle lock, then the lock of
 * the current entry; code that nests these locks must keep that order. The lists start empty, so
 * refreshPortLists or the list setters must fill them before an open can succeed. Each received
 * message goes to the receiver or, when none is set, to a buffer that takeReceived empties.
 */
#include "link/transport/MidiPortManager.h"

MidiPortManager::MidiPortManager()
    : MidiPortManager (MidiBackend::getShared())
{
}

MidiPortManager::MidiPortManager (std::shared_ptr<MidiBackend> b)
    : backend (b != nullptr ? std::move (b) : MidiBackend::getShared())
{
    inputCallback.setOwner (this);
}

MidiPortManager::~MidiPortManager()
{
    // The input is stopped before the callback loses its owner, so no delivery from that port is
    // under way when the owner is cleared.
    closeInputPort();
    closeOutputPort();
    inputCallback.setOwner (nullptr);
}

bool MidiPortManager::openPort (bool isInput, int index)
{
    auto& listLock = isInput ? inputListLock : outputListLock;
    // Held to the end, so the index keeps its meaning while the port opens. The lock is
    // re-entrant, which lets openByName and openPortByIdentifier call in while holding it.
    const juce::ScopedLock listGuard (listLock);
    const auto& list = isInput ? inputList : outputList;

    // With three entries, 0 to 2 pass, while -1 and 3 are refused. A refusal here or for the type
    // leaves the port now open untouched.
    if (!juce::isPositiveAndBelow (index, list.size()))
        return false;

    const auto entry = list.getReference (index);
    if (entry.type != 0)
        return false; // comm ports are never offered here

    if (isInput)
    {
        // Called before the handle lock is taken, so the wait in stop() does not happen under it.
        // If the back end then fails to open the new port, no input is open and the current entry
        // is empty.
        closeInputPort();
        const juce::ScopedLock handleGuard (inputHandleLock);
        input = backend->openInput (entry.identifier, inputCallback);
        if (input == nullptr)
            return false;
        input->start();
        setCurrentInput (entry);
        return true;
    }

    // Opening under the handle lock: a send waits until the new handle is in place.
    const juce::ScopedLock handleGuard (outputHandleLock);
    closeOutputPort();
    output = backend->openOutput (entry.identifier);
    if (output == nullptr)
        return false;
    setCurrentOutput (entry);
    return true;
}

bool MidiPortManager::openInputPort (int index) { return openPort (true, index); }

bool MidiPortManager::openOutputPort (int index) { return openPort (false, index); }

bool MidiPortManager::nameMatches (const MidiPortInfo& entry, const juce::String& name, bool exact)
{
    // The search is one way and case-sensitive: the entry must contain the name asked for. Without
    // exact, "Orb" finds "Orb MIDI 1", but "Orb MIDI 1" does not find "Orb".
    const auto matches = [&] (const juce::String& candidate)
    { return exact ? candidate == name : candidate.contains (name); };
    return matches (entry.name) || matches (entry.alternateName);
}

bool MidiPortManager::openByName (bool isInput, const juce::String& name, bool exact)
{
    const juce::ScopedLock listGuard (isInput ? inputListLock : outputListLock);
    const auto& list = isInput ? inputList : outputList;

    // A match that fails to open does not end the search: if entries 0 and 2 both match and 0
    // fails, 2 is tried.
    for (int i = 0; i < list.size(); ++i)
        if (nameMatches (list.getReference (i), name, exact) && openPort (isInput, i))
            return true;
    return false;
}

bool MidiPortManager::isInputPortFound (const juce::String& name, bool exact) const
{
    const juce::ScopedLock g (inputListLock);
    for (auto& entry : inputList)
        if (nameMatches (entry, name, exact))
            return true;
    return false;
}

bool MidiPortManager::openInputPortByName (const juce::String& name, bool exact)
{
    return openByName (true, name, exact);
}

bool MidiPortManager::openOutputPortByName (const juce::String& name, bool exact)
{
    return openByName (false, name, exact);
}

bool MidiPortManager::openPortByIdentifier (bool isInput, const juce::String& identifier)
{
    const juce::ScopedLock listGuard (isInput ? inputListLock : outputListLock);
    const auto& list = isInput ? inputList : outputList;
    for (int i = 0; i < list.size(); ++i)
        if (list.getReference (i).identifier == identifier && openPort (isInput, i))
            return true;
    return false;
}

bool MidiPortManager::closeInputPort()
{
    std::unique_ptr<MidiBackend::Input> closing;
    {
        // Only the move is done under the lock. A second caller arriving now finds no input and
        // returns false at once, even if stop() is still waiting here.
        const juce::ScopedLock handleGuard (inputHandleLock);
        closing = std::move (input);
    }
    if (closing == nullptr)
        return false;

    // stop() waits for a delivery in progress; after it the buffer gets nothing more from this port.
    closing->stop();
    closing.reset();
    setCurrentInput ({});
    return true;
}

bool MidiPortManager::closeOutputPort()
{
    // Waits for a send in progress, since sendMessage holds this lock through the call to the back
    // end.
    const juce::ScopedLock handleGuard (outputHandleLock);
    if (output == nullptr)
        return false;
    output.reset();
    setCurrentOutput ({});
    return true;
}

bool MidiPortManager::isInputPortListed (const juce::String& name) const
{
    const juce::ScopedLock g (inputListLock);
    for (auto& entry : inputList)
        if (entry.name == name)
            return true;
    return false;
}

bool MidiPortManager::isOutputPortListed (const juce::String& name) const
{
    const juce::ScopedLock g (outputListLock);
    for (auto& entry : outputList)
        if (entry.name == name)
            return true;
    return false;
}

bool MidiPortManager::isCurrentListed (bool isInput) const
{
    MidiPortInfo current;
    {
        // Copied and let go before the list lock is taken: openPort takes the current entry's lock
        // while holding the list lock, so nesting them the other way round here could deadlock.
        const juce::ScopedLock g (isInput ? currentInputLock : currentOutputLock);
        current = isInput ? currentInput : currentOutput;
    }
    if (current.isEmpty())
        return false;
    return isInput ? isInputPortListed (current.name) : isOutputPortListed (current.name);
}

bool MidiPortManager::isCurrentPortListedUnchanged (bool isInput) const
{
    MidiPortInfo current;
    {
        const juce::ScopedLock g (isInput ? currentInputLock : currentOutputLock);
        current = isInput ? currentInput : currentOutput;
    }
    if (current.isEmpty())
        return false;

    const juce::ScopedLock g (isInput ? inputListLock : outputListLock);
    // Name and identifier must match in the same entry, which tells apart two devices that share a
    // name.
    for (auto& entry : isInput ? inputList : outputList)
        if (entry.name == current.name && entry.identifier == current.identifier)
            return true;
    return false;
}

bool MidiPortManager::isCurrentInputListed() const { return isCurrentListed (true); }

bool MidiPortManager::isCurrentOutputListed() const { return isCurrentListed (false); }

bool MidiPortManager::getCurrentInputName (bool primary, juce::String& name) const
{
    const juce::ScopedLock g (currentInputLock);
    // With no input recorded, the caller's string keeps its old value, so the result must be
    // checked first.
    if (currentInput.isEmpty())
        return false;
    name = primary ? currentInput.name : currentInput.alternateName;
    return true;
}

bool MidiPortManager::getCurrentOutputName (bool primary, juce::String& name) const
{
    const juce::ScopedLock g (currentOutputLock);
    if (currentOutput.isEmpty())
        return false;
    name = primary ? currentOutput.name : currentOutput.alternateName;
    return true;
}

bool MidiPortManager::getCurrentPortIdentifier (bool isInput, juce::String& identifier) const
{
    const juce::ScopedLock g (isInput ? currentInputLock : currentOutputLock);
    const auto& current = isInput ? currentInput : currentOutput;
    if (current.isEmpty())
        return false;
    identifier = current.identifier;
    return true;
}

bool MidiPortManager::getCurrentInputType (int& type) const
{
    const juce::ScopedLock g (currentInputLock);
    if (currentInput.isEmpty())
        return false;
    type = currentInput.type;
    return true;
}

void MidiPortManager::setCurrentInput (const MidiPortInfo& entry)
{
    // Changes the record only; no port is opened or closed. An empty entry means that no input is
    // current.
    const juce::ScopedLock g (currentInputLock);
    currentInput = entry;
}

void MidiPortManager::setCurrentOutput (const MidiPortInfo& entry)
{
    const juce::ScopedLock g (currentOutputLock);
    currentOutput = entry;
}

void MidiPortManager::getInputPorts (juce::Array<MidiPortInfo>& list) const
{
    const juce::ScopedLock g (inputListLock);
    list = inputList;
}

void MidiPortManager::getOutputPorts (juce::Array<MidiPortInfo>& list) const
{
    const juce::ScopedLock g (outputListLock);
    list = outputList;
}

void MidiPortManager::setInputPorts (const juce::Array<MidiPortInfo>& list)
{
    const juce::ScopedLock g (inputListLock);
    // Indices handed out earlier may now mean another entry or none. An open port stays open even
    // if its entry is gone.
    inputList = list;
}

void MidiPortManager::setOutputPorts (const juce::Array<MidiPortInfo>& list)
{
    const juce::ScopedLock g (outputListLock);
    outputList = list;
}

void MidiPortManager::refreshPortLists()
{
    const auto toEntries = [] (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::Array<MidiPortInfo> entries;
        for (auto& device : devices)
            entries.add ({device.name, device.name, device.identifier, 0});
        return entries;
    };
    // The back end is asked before the list lock is taken, so readers do not wait for it. The
    // lists are replaced one after the other: a reader in between can see new inputs beside old
    // outputs.
    setInputPorts (toEntries (backend->getInputs()));
    setOutputPorts (toEntries (backend->getOutputs()));
}

bool MidiPortManager::sendMessage (const juce::MidiMessage& message)
{
    bool handedOn = false;
    {
        const juce::ScopedLock handleGuard (outputHandleLock);
        if (output != nullptr)
            handedOn = output->send (message);
    }
    // Set even when nothing was handed on; only the return value tells the two apart.
    setMessageSent();
    return handedOn;
}

void MidiPortManager::setReceiver (Receiver* newReceiver)
{
    // Waits for a call to the old receiver on another thread, so the caller must not hold a lock
    // which that receiver needs. Messages already buffered stay in the buffer.
    const juce::ScopedLock g (receiverLock);
    receiver = newReceiver;
}

void MidiPortManager::appendReceived (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock g (receiverLock);
        if (receiver != nullptr)
        {
            receiver->messageReceived (message);
        }
        else
        {
            const juce::ScopedLock b (receiveLock);
            // All events get position 0, and the buffer keeps events of equal position in the
            // order they were added.
            receiveBuffer.addEvent (message, 0);
        }
    }
    // Raised after the message is stored. The other way round, a reader could take the flag, find
    // the buffer empty and leave the message lying until the next one arrives.
    setDataArrived();
}

bool MidiPortManager::takeReceived (juce::MidiBuffer& destination)
{
    // One lock spans copy and clear, so a message arriving in between cannot be lost. Events are
    // added to what the destination already holds, and the result is true even when there were
    // none.
    const juce::ScopedLock g (receiveLock);
    for (const auto metadata : receiveBuffer)
        destination.addEvent (metadata.data, metadata.numBytes, 0);
    receiveBuffer.clear();
    return true;
}

bool MidiPortManager::takeDataArrived()
{
    const juce::ScopedLock g (dataArrivedLock);
    // Reads and clears in one step: three arrivals before a call give true once, then false until
    // the next arrival.
    return std::exchange (dataArrived, false);
}

bool MidiPortManager::takeMessageSent()
{
    const juce::ScopedLock g (messageSentLock);
    return std::exchange (messageSent, false);
}

void MidiPortManager::setDataArrived()
{
    const juce::ScopedLock g (dataArrivedLock);
    dataArrived = true;
}

void MidiPortManager::setMessageSent()
{
    const juce::ScopedLock g (messageSentLock);
    messageSent = true;
}
