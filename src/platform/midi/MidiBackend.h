#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** The computer's MIDI ports as the link sees them: lists of inputs and outputs, an
    input opened with a receiver, an output opened for sending. The JUCE implementation
    is the default; tests and the simulated device use in-process virtual ports. */
class MidiBackend
{
public:
    virtual ~MidiBackend() = default;

    /** An open input. Messages reach the receiver only between start() and stop(); once
        stop() has returned the receiver is not called again. */
    class Input
    {
    public:
        virtual ~Input() = default;
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    /** An open output. send() returns false when the message could not be handed on
        (for instance the device has gone). */
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual bool send (const juce::MidiMessage& message) = 0;
    };

    virtual juce::Array<juce::MidiDeviceInfo> getInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getOutputs() = 0;

    /** Opens the input with that identifier; null when it cannot be opened. The input
        starts stopped. The receiver must outlive the returned object. */
    virtual std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& receiver) = 0;

    /** Opens the output with that identifier; null when it cannot be opened. */
    virtual std::unique_ptr<Output> openOutput (const juce::String& identifier) = 0;

    /** The back end in use. Never null: the JUCE back end unless another is installed.
        The reference is valid while the back end stays installed; whoever keeps using it
        beyond that holds it through getShared(). */
    static MidiBackend& get();

    /** The back end in use, shared: it lives as long as any holder (a port manager and the
        ports it opened) still uses it, whenever it is uninstalled. */
    static std::shared_ptr<MidiBackend> getShared();

    /** Installs a back end for the whole process; nullptr restores the JUCE back end. */
    static void install (std::shared_ptr<MidiBackend> backend);
};

/** Installs a back end for a scope and restores the previous one afterwards. */
class ScopedMidiBackend
{
public:
    explicit ScopedMidiBackend (std::shared_ptr<MidiBackend> backend);
    ~ScopedMidiBackend();

    ScopedMidiBackend (const ScopedMidiBackend&) = delete;
    ScopedMidiBackend& operator= (const ScopedMidiBackend&) = delete;

private:
    std::shared_ptr<MidiBackend> previous;
};
