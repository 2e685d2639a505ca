/*
 * Adapts JUCE's MIDI devices to the back end interface. Device lists pass straight through, while
 * an opened device is wrapped in an object that owns it, so destroying the wrapper also closes the
 * port.
 */
#include "JuceMidiBackend.h"

namespace
{
class JuceInput final : public MidiBackend::Input
{
public:
    explicit JuceInput (std::unique_ptr<juce::MidiInput> in)
        : device (std::move (in))
    {
    }
    // The body runs before the member is destroyed, so the device is stopped while it still
    // exists.
    ~JuceInput() override { device->stop(); }

    void start() override { device->start(); }
    void stop() override { device->stop(); }

private:
    std::unique_ptr<juce::MidiInput> device;
};

class JuceOutput final : public MidiBackend::Output
{
public:
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> out)
        : device (std::move (out))
    {
    }

    bool send (const juce::MidiMessage& message) override
    {
        // sendMessageNow() returns nothing, so true means only that the message was given to JUCE.
        device->sendMessageNow (message);
        return true;
    }

private:
    std::unique_ptr<juce::MidiOutput> device;
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiBackend::getInputs() { return juce::MidiInput::getAvailableDevices(); }

juce::Array<juce::MidiDeviceInfo> JuceMidiBackend::getOutputs() { return juce::MidiOutput::getAvailableDevices(); }

std::unique_ptr<MidiBackend::Input> JuceMidiBackend::openInput (const juce::String& identifier,
                                                                juce::MidiInputCallback& receiver)
{
    // The device is not started here, which keeps the rule that an input starts stopped.
    if (auto device = juce::MidiInput::openDevice (identifier, &receiver))
        return std::make_unique<JuceInput> (std::move (device));
    return nullptr;
}

std::unique_ptr<MidiBackend::Output> JuceMidiBackend::openOutput (const juce::String& identifier)
{
    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutput> (std::move (device));
    return nullptr;
}
