#pragma once

#include "platform/MidiBackend.h"

#include <functional>
#include <mutex>
#include <vector>

/** In-process MIDI ports. Each port pair has an input and an output of the same name;
    its device end (held by a simulated device or a test) receives what the host sends
    to the output and sends what the host's open input receives. Pairs can be unplugged
    and plugged again; ports opened before an unplug stay dead, as a vanished USB device
    does, and must be opened again. Decoy pairs are listed and open but never answer. */
class VirtualMidiBackend final : public MidiBackend
{
public:
    using Receiver = std::function<void (const juce::MidiMessage&)>;

    VirtualMidiBackend();
    ~VirtualMidiBackend() override;

    struct Pair;

    /** The device end of one port pair; removing it removes the pair from the lists.
        It must be destroyed before the back end. */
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
        DevicePort (VirtualMidiBackend& owner, std::shared_ptr<Pair> pair);

        VirtualMidiBackend& backend;
        std::shared_ptr<Pair> pair;
    };

    /** Adds a pair named `name` (names may repeat; identifiers never do). */
    std::unique_ptr<DevicePort> addPortPair (const juce::String& name, Receiver receiver = {});

    /** Adds a pair that is listed and opens but swallows everything and sends nothing. */
    void addDecoyPair (const juce::String& name);

    /** Takes every pair of that name off the lists and kills its open ports; false when
        no plugged pair has the name. */
    bool unplug (const juce::String& name);

    /** Lists the unplugged pairs of that name again; false when there is none. */
    bool replug (const juce::String& name);

    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& receiver) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

private:
    class VirtualInput;
    class VirtualOutput;

    void removePair (const std::shared_ptr<Pair>& pair);

    std::mutex lock;
    std::vector<std::shared_ptr<Pair>> pairs;
    std::vector<std::unique_ptr<DevicePort>> decoys;
    int nextSerial = 1;
};
