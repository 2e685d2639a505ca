#pragma once

#include "MidiBackend.h"

#include <functional>
#include <mutex>
#include <vector>

/** In-process MIDI ports. Each port pair has an input and an output of the same name;
    its device end (held by a simulated device or a test) receives what the host sends
    to the output and sends what the host's open input receives. Pairs can be unplugged
    and plugged again; ports opened before an unplug stay dead, as a vanished USB device
    does, and must be opened again. Decoy pairs are listed and open but never answer.

    Open ports and device ends share the back end's state, so each may outlive the back
    end object itself (a port manager closing its ports after the simulator went); ports
    of a back end that is gone are dead. */
class VirtualMidiBackend final : public MidiBackend
{
public:
    using Receiver = std::function<void (const juce::MidiMessage&)>;

    VirtualMidiBackend();
    ~VirtualMidiBackend() override;

    struct Pair;
    struct Core;

    /** The device end of one port pair; removing it removes the pair from the lists. */
    class DevicePort
    {
    public:
        ~DevicePort();

        /** Delivers a message to every started host input of the pair. False when the
            pair is unplugged or nobody listens. */
        bool sendToHost (const juce::MidiMessage& message);

        /** Replaces the receiver of what the host sends; null ignores it. Once this has
            returned, the previous receiver is not called again. */
        void setReceiver (Receiver receiver);

        juce::String getName() const;
        juce::String getInputIdentifier() const;
        juce::String getOutputIdentifier() const;

    private:
        friend class VirtualMidiBackend;
        DevicePort (std::shared_ptr<Core> core, std::shared_ptr<Pair> pair);

        std::shared_ptr<Core> core;
        std::shared_ptr<Pair> pair;
    };

    /** Adds a pair named `name` (names may repeat; identifiers never do). */
    std::unique_ptr<DevicePort> addPortPair (const juce::String& name, Receiver receiver = {});

    /** Adds a pair that is listed and opens but swallows everything and sends nothing. */
    void addDecoyPair (const juce::String& name);

    /** Takes every pair of that name off the lists and kills its open ports; false when
        no plugged pair has the name. */
    bool unplug (const juce::String& name);

    /** Lists the unplugged pairs of that name again; false when there is none. With
        `newIdentifiers` they come back under identifiers they never had, as a USB device
        plugged in again may (the name stays). */
    bool replug (const juce::String& name, bool newIdentifiers = false);

    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& receiver) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

private:
    class VirtualInput;
    class VirtualOutput;

    std::shared_ptr<Core> core;
    std::vector<std::unique_ptr<DevicePort>> decoys; // under core's lock
};
