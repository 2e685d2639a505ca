/*
 * Simulates MIDI ports inside the process by calling the other side's receiver directly on the
 * sender's thread. The pairs live in a shared core whose lock guards their list and state;
 * receivers run under narrower locks, one per pair or open input, after the core's lock is
 * released. An opened port remembers its pair's generation, and unplugging moves that number on,
 * so older handles stop matching and must be opened again.
 */
#include "VirtualMidiBackend.h"

#include <algorithm>

// One open host input. Delivery and stop() share `lock`, so no message reaches the
// receiver after stop() or the destructor has returned.
struct VirtualInputState
{
    std::mutex lock;
    juce::MidiInputCallback* receiver = nullptr;
    bool started = false;
    // The pair's generation when this input was opened; it is not updated afterwards.
    juce::uint64 generation = 0;
};

struct VirtualMidiBackend::Pair
{
    // The name is set before the pair is shared and then stays, so getName() reads it without a
    // lock. The identifiers can change in replug() and need the core's lock.
    juce::String name, inputId, outputId;
    bool plugged = true;
    juce::uint64 generation = 0; // moves on every unplug; handles of an older one are dead
    // Guarded by the core's lock. Inputs from before an unplug stay listed until their handles are
    // destroyed.
    std::vector<std::shared_ptr<VirtualInputState>> inputs;

    std::mutex receiverLock; // held while the device's receiver runs
    Receiver receiver;
};

// What the back end, its open ports and its device ends share: whichever goes last frees it.
struct VirtualMidiBackend::Core
{
    std::mutex lock;
    std::vector<std::shared_ptr<Pair>> pairs;
    int nextSerial = 1;

    // The caller must hold the lock. The serial only grows: the first pair gets "virtual-in-1" and
    // "virtual-out-1", the next assignment gets 2, and no number returns within one core.
    void assignIdentifiers (Pair& pair)
    {
        const auto serial = juce::String (nextSerial++);
        pair.inputId = "virtual-in-" + serial;
        pair.outputId = "virtual-out-" + serial;
    }

    // Takes the lock itself, so the caller must not hold it. Unlike an unplugged pair, a removed
    // one leaves the list and replug() cannot find it. If the list was already cleared, the erase
    // does nothing.
    void removePair (const std::shared_ptr<Pair>& pair)
    {
        const std::lock_guard<std::mutex> g (lock);
        pair->plugged = false;
        ++pair->generation;
        pairs.erase (std::remove (pairs.begin(), pairs.end(), pair), pairs.end());
    }
};

class VirtualMidiBackend::VirtualInput final : public MidiBackend::Input
{
public:
    VirtualInput (std::shared_ptr<Core> c, std::shared_ptr<Pair> p, std::shared_ptr<VirtualInputState> s)
        : core (std::move (c))
        , pair (std::move (p))
        , state (std::move (s))
    {
    }

    ~VirtualInput() override
    {
        {
            const std::lock_guard<std::mutex> g (core->lock);
            auto& list = pair->inputs;
            list.erase (std::remove (list.begin(), list.end(), state), list.end());
        }
        // sendToHost() may still hold a copy of this state after it left the list. Taking its lock
        // waits for a delivery in progress, and clearing the fields turns later ones away.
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
    std::shared_ptr<Core> core;
    std::shared_ptr<Pair> pair;
    std::shared_ptr<VirtualInputState> state;
};

class VirtualMidiBackend::VirtualOutput final : public MidiBackend::Output
{
public:
    VirtualOutput (std::shared_ptr<Core> c, std::shared_ptr<Pair> p, juce::uint64 gen)
        : core (std::move (c))
        , pair (std::move (p))
        , generation (gen)
    {
    }

    bool send (const juce::MidiMessage& message) override
    {
        {
            // The lock covers only the check, so the receiver may itself call into the back end.
            // An unplug just after the check does not hold back this message.
            const std::lock_guard<std::mutex> g (core->lock);
            if (!pair->plugged || pair->generation != generation)
                return false;
        }
        // The receiver must not call setReceiver() on its own port or destroy it from inside the
        // call, as both take this non-recursive lock again. Without a receiver, as with a decoy,
        // the message is dropped and still counts as sent.
        const std::lock_guard<std::mutex> g (pair->receiverLock);
        if (pair->receiver)
            pair->receiver (message);
        return true;
    }

private:
    std::shared_ptr<Core> core;
    std::shared_ptr<Pair> pair;
    juce::uint64 generation;
};

VirtualMidiBackend::DevicePort::DevicePort (std::shared_ptr<Core> c, std::shared_ptr<Pair> p)
    : core (std::move (c))
    , pair (std::move (p))
{
}

VirtualMidiBackend::DevicePort::~DevicePort()
{
    // Waits for a running receiver and drops it, so whatever the receiver refers to may be
    // destroyed once this port is gone.
    setReceiver ({});
    core->removePair (pair);
}

bool VirtualMidiBackend::DevicePort::sendToHost (const juce::MidiMessage& message)
{
    std::vector<std::shared_ptr<VirtualInputState>> targets;
    juce::uint64 generation = 0;
    {
        const std::lock_guard<std::mutex> g (core->lock);
        if (!pair->plugged)
            return false;
        // A copy lets the callbacks run without the core's lock; the shared pointers keep each
        // state alive even if its input is closed meanwhile.
        targets = pair->inputs;
        generation = pair->generation;
    }

    bool delivered = false;
    for (auto& target : targets)
    {
        const std::lock_guard<std::mutex> g (target->lock);
        // An input opened at generation 0 still holds 0 after an unplug and replug, while the pair
        // is at 1, so it is skipped even if started.
        if (target->started && target->receiver != nullptr && target->generation == generation)
        {
            // The source is null because no juce::MidiInput stands behind a virtual port. The
            // callback must not stop or destroy its own input, which would take the held lock
            // again.
            target->receiver->handleIncomingMidiMessage (nullptr, message);
            delivered = true;
        }
    }
    return delivered;
}

void VirtualMidiBackend::DevicePort::setReceiver (Receiver receiver)
{
    const std::lock_guard<std::mutex> g (pair->receiverLock);
    pair->receiver = std::move (receiver);
}

juce::String VirtualMidiBackend::DevicePort::getName() const { return pair->name; }

juce::String VirtualMidiBackend::DevicePort::getInputIdentifier() const
{
    const std::lock_guard<std::mutex> g (core->lock);
    return pair->inputId;
}

juce::String VirtualMidiBackend::DevicePort::getOutputIdentifier() const
{
    const std::lock_guard<std::mutex> g (core->lock);
    return pair->outputId;
}

VirtualMidiBackend::VirtualMidiBackend()
    : core (std::make_shared<Core>())
{
}

VirtualMidiBackend::~VirtualMidiBackend()
{
    // Each decoy's destructor takes the core's lock through removePair(), so the decoys are moved
    // out under the lock and destroyed after it is released.
    std::vector<std::unique_ptr<DevicePort>> ownDecoys;
    {
        const std::lock_guard<std::mutex> g (core->lock);
        ownDecoys.swap (decoys);
    }
    ownDecoys.clear();

    // Ports still open on a back end that is gone are dead, as those of a vanished device.
    const std::lock_guard<std::mutex> g (core->lock);
    for (auto& pair : core->pairs)
    {
        pair->plugged = false;
        ++pair->generation;
    }
    core->pairs.clear();
}

std::unique_ptr<VirtualMidiBackend::DevicePort> VirtualMidiBackend::addPortPair (const juce::String& name,
                                                                                 Receiver receiver)
{
    auto pair = std::make_shared<Pair>();
    pair->name = name;
    pair->receiver = std::move (receiver);
    {
        const std::lock_guard<std::mutex> g (core->lock);
        core->assignIdentifiers (*pair);
        core->pairs.push_back (pair);
    }
    return std::unique_ptr<DevicePort> (new DevicePort (core, std::move (pair)));
}

void VirtualMidiBackend::addDecoyPair (const juce::String& name)
{
    // Done before locking, because addPortPair() takes the same lock.
    auto port = addPortPair (name);
    const std::lock_guard<std::mutex> g (core->lock);
    decoys.push_back (std::move (port));
}

bool VirtualMidiBackend::unplug (const juce::String& name)
{
    const std::lock_guard<std::mutex> g (core->lock);
    bool any = false;
    for (auto& pair : core->pairs)
        if (pair->name == name && pair->plugged)
        {
            pair->plugged = false;
            // The pair stays in the list for replug(); only its open handles are cut off, by the
            // changed generation.
            ++pair->generation;
            any = true;
        }
    return any;
}

bool VirtualMidiBackend::replug (const juce::String& name, bool newIdentifiers)
{
    const std::lock_guard<std::mutex> g (core->lock);
    bool any = false;
    for (auto& pair : core->pairs)
        if (pair->name == name && !pair->plugged)
        {
            // The generation is left alone: unplug() already moved it, so ports opened earlier
            // stay dead, even when the identifiers are kept.
            pair->plugged = true;
            if (newIdentifiers)
                core->assignIdentifiers (*pair);
            any = true;
        }
    return any;
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiBackend::getInputs()
{
    const std::lock_guard<std::mutex> g (core->lock);
    juce::Array<juce::MidiDeviceInfo> list;
    for (auto& pair : core->pairs)
        if (pair->plugged)
            list.add ({pair->name, pair->inputId});
    return list;
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiBackend::getOutputs()
{
    const std::lock_guard<std::mutex> g (core->lock);
    juce::Array<juce::MidiDeviceInfo> list;
    for (auto& pair : core->pairs)
        if (pair->plugged)
            list.add ({pair->name, pair->outputId});
    return list;
}

std::unique_ptr<MidiBackend::Input> VirtualMidiBackend::openInput (const juce::String& identifier,
                                                                   juce::MidiInputCallback& receiver)
{
    const std::lock_guard<std::mutex> g (core->lock);
    for (auto& pair : core->pairs)
        if (pair->plugged && pair->inputId == identifier)
        {
            auto state = std::make_shared<VirtualInputState>();
            state->receiver = &receiver;
            // Read and registered under one lock, so no unplug can fall between finding the pair
            // and recording its generation.
            state->generation = pair->generation;
            pair->inputs.push_back (state);
            return std::make_unique<VirtualInput> (core, pair, std::move (state));
        }
    return nullptr;
}

std::unique_ptr<MidiBackend::Output> VirtualMidiBackend::openOutput (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> g (core->lock);
    for (auto& pair : core->pairs)
        if (pair->plugged && pair->outputId == identifier)
            return std::make_unique<VirtualOutput> (core, pair, pair->generation);
    return nullptr;
}
