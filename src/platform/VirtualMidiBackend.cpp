/*
 * Simulates pairs of MIDI ports in memory, passing each message by a direct call on the sender's
 * thread. addPortPair() returns the device end of a new pair; the host side finds the pair by
 * identifier and opens handles on it. Messages then run from an output's send() to the device's
 * receiver, and from sendToHost() to the started inputs. The back end's lock guards the pair list
 * and plug state and is released before a receiver runs, so a receiver may list or open ports.
 * Handles and device ends hold a reference to the back end, which must outlive them.
 */
#include "platform/VirtualMidiBackend.h"

#include <algorithm>

// One open host input. Delivery and stop() share `lock`, so no message reaches the
// receiver after stop() or the destructor has returned.
struct VirtualInputState
{
    std::mutex lock;
    juce::MidiInputCallback* receiver = nullptr;
    bool started = false;
    juce::uint64 generation = 0;
};

// Shared by the device end and the open handles, so it stays valid for a handle that outlasts
// removePair(). The back end's lock guards plugged, generation and inputs; the name and
// identifiers are not written again after addPortPair().
struct VirtualMidiBackend::Pair
{
    juce::String name, inputId, outputId;
    bool plugged = true;
    juce::uint64 generation = 0; // moves on every unplug; handles of an older one are dead
    std::vector<std::shared_ptr<VirtualInputState>> inputs;

    std::mutex receiverLock; // held while the device's receiver runs
    Receiver receiver;
};

class VirtualMidiBackend::VirtualInput final : public MidiBackend::Input
{
public:
    VirtualInput (VirtualMidiBackend& b, std::shared_ptr<Pair> p, std::shared_ptr<VirtualInputState> s)
        : backend (b)
        , pair (std::move (p))
        , state (std::move (s))
    {
    }

    // Leaves the list first, so later sends skip this input, then clears the receiver for a
    // sendToHost() that copied the list earlier. Taking the state's lock waits for a delivery in
    // progress, so the handle must not be destroyed from inside its own callback.
    ~VirtualInput() override
    {
        {
            const std::lock_guard<std::mutex> g (backend.lock);
            auto& list = pair->inputs;
            list.erase (std::remove (list.begin(), list.end(), state), list.end());
        }
        const std::lock_guard<std::mutex> g (state->lock);
        state->started = false;
        state->receiver = nullptr;
    }

    void start() override
    {
        const std::lock_guard<std::mutex> g (state->lock);
        state->started = true;
    }

    void stop() override
    {
        const std::lock_guard<std::mutex> g (state->lock);
        state->started = false;
    }

private:
    VirtualMidiBackend& backend;
    std::shared_ptr<Pair> pair;
    std::shared_ptr<VirtualInputState> state;
};

class VirtualMidiBackend::VirtualOutput final : public MidiBackend::Output
{
public:
    VirtualOutput (VirtualMidiBackend& b, std::shared_ptr<Pair> p, juce::uint64 gen)
        : backend (b)
        , pair (std::move (p))
        , generation (gen)
    {
    }

    bool send (const juce::MidiMessage& message) override
    {
        {
            const std::lock_guard<std::mutex> g (backend.lock);
            // An output opened at generation 0 fails after an unplug moves the pair to 1, and
            // still fails after a replug, which leaves it at 1; the host has to open the port
            // again.
            if (!pair->plugged || pair->generation != generation)
                return false;
        }
        const std::lock_guard<std::mutex> g (pair->receiverLock);
        if (pair->receiver)
            pair->receiver (message);
        // A pair without a receiver still counts as sent to.
        return true;
    }

private:
    VirtualMidiBackend& backend;
    std::shared_ptr<Pair> pair;
    juce::uint64 generation;
};

VirtualMidiBackend::DevicePort::DevicePort (VirtualMidiBackend& owner, std::shared_ptr<Pair> p)
    : backend (owner)
    , pair (std::move (p))
{
}

VirtualMidiBackend::DevicePort::~DevicePort()
{
    // Waits for a running receiver to finish, so none is in progress when the pair is removed.
    setReceiver ({});
    backend.removePair (pair);
}

bool VirtualMidiBackend::DevicePort::sendToHost (const juce::MidiMessage& message)
{
    std::vector<std::shared_ptr<VirtualInputState>> targets;
    juce::uint64 generation = 0;
    {
        const std::lock_guard<std::mutex> g (backend.lock);
        if (!pair->plugged)
            return false;
        // The copy lets callbacks run without the back end's lock, and its shared ownership keeps
        // a state alive if the handle closes meanwhile.
        targets = pair->inputs;
        generation = pair->generation;
    }

    bool delivered = false;
    for (auto& target : targets)
    {
        const std::lock_guard<std::mutex> g (target->lock);
        // After a replug the list can still hold inputs opened before the unplug; comparing
        // generations leaves them out.
        if (target->started && target->receiver != nullptr && target->generation == generation)
        {
            // The source is null because no juce::MidiInput stands behind a virtual port, so
            // receivers must not dereference it.
            target->receiver->handleIncomingMidiMessage (nullptr, message);
            delivered = true;
        }
    }
    return delivered;
}

void VirtualMidiBackend::DevicePort::setReceiver (Receiver receiver)
{
    // The same lock is held while the receiver runs, so a receiver must not replace itself from
    // within its own call.
    const std::lock_guard<std::mutex> g (pair->receiverLock);
    pair->receiver = std::move (receiver);
}

juce::String VirtualMidiBackend::DevicePort::getName() const { return pair->name; }
juce::String VirtualMidiBackend::DevicePort::getInputIdentifier() const { return pair->inputId; }
juce::String VirtualMidiBackend::DevicePort::getOutputIdentifier() const { return pair->outputId; }

VirtualMidiBackend::VirtualMidiBackend() = default;

VirtualMidiBackend::~VirtualMidiBackend()
{
    // Each decoy's destructor calls removePair(), so decoys go before the check below, and without
    // the lock held here, since removePair() takes it.
    decoys.clear();
    jassert (pairs.empty()); // every device end must be gone before its back end
}

std::unique_ptr<VirtualMidiBackend::DevicePort> VirtualMidiBackend::addPortPair (const juce::String& name,
                                                                                 Receiver receiver)
{
    auto pair = std::make_shared<Pair>();
    pair->name = name;
    pair->receiver = std::move (receiver);
    {
        const std::lock_guard<std::mutex> g (lock);
        // One number serves both identifiers, so pairs with equal names stay distinct: serial 3
        // gives virtual-in-3 and virtual-out-3.
        const auto serial = juce::String (nextSerial++);
        pair->inputId = "virtual-in-" + serial;
        pair->outputId = "virtual-out-" + serial;
        pairs.push_back (pair);
    }
    return std::unique_ptr<DevicePort> (new DevicePort (*this, std::move (pair)));
}

void VirtualMidiBackend::addDecoyPair (const juce::String& name)
{
    // Made before locking, because addPortPair() takes the same lock.
    auto port = addPortPair (name);
    const std::lock_guard<std::mutex> g (lock);
    decoys.push_back (std::move (port));
}

void VirtualMidiBackend::removePair (const std::shared_ptr<Pair>& pair)
{
    const std::lock_guard<std::mutex> g (lock);
    pair->plugged = false;
    ++pair->generation;
    pairs.erase (std::remove (pairs.begin(), pairs.end(), pair), pairs.end());
}

bool VirtualMidiBackend::unplug (const juce::String& name)
{
    const std::lock_guard<std::mutex> g (lock);
    bool any = false;
    for (auto& pair : pairs)
        if (pair->name == name && pair->plugged)
        {
            pair->plugged = false;
            ++pair->generation;
            any = true;
        }
    return any;
}

bool VirtualMidiBackend::replug (const juce::String& name)
{
    const std::lock_guard<std::mutex> g (lock);
    bool any = false;
    for (auto& pair : pairs)
        if (pair->name == name && !pair->plugged)
        {
            // The identifiers are unchanged, so the host can reopen the port under the one it
            // knew.
            pair->plugged = true;
            any = true;
        }
    return any;
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiBackend::getInputs()
{
    const std::lock_guard<std::mutex> g (lock);
    juce::Array<juce::MidiDeviceInfo> list;
    for (auto& pair : pairs)
        if (pair->plugged)
            list.add ({pair->name, pair->inputId});
    return list;
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiBackend::getOutputs()
{
    const std::lock_guard<std::mutex> g (lock);
    juce::Array<juce::MidiDeviceInfo> list;
    for (auto& pair : pairs)
        if (pair->plugged)
            list.add ({pair->name, pair->outputId});
    return list;
}

std::unique_ptr<MidiBackend::Input> VirtualMidiBackend::openInput (const juce::String& identifier,
                                                                   juce::MidiInputCallback& receiver)
{
    const std::lock_guard<std::mutex> g (lock);
    for (auto& pair : pairs)
        if (pair->plugged && pair->inputId == identifier)
        {
            // A new input is stopped and receives nothing until start(). Each opening gets its own
            // state, so several inputs on one pair can all receive.
            auto state = std::make_shared<VirtualInputState>();
            state->receiver = &receiver;
            state->generation = pair->generation;
            pair->inputs.push_back (state);
            return std::make_unique<VirtualInput> (*this, pair, std::move (state));
        }
    return nullptr;
}

std::unique_ptr<MidiBackend::Output> VirtualMidiBackend::openOutput (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> g (lock);
    for (auto& pair : pairs)
        if (pair->plugged && pair->outputId == identifier)
            return std::make_unique<VirtualOutput> (*this, pair, pair->generation);
    return nullptr;
}
