#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

class MidiPortManager;

/** The receiver handed to the back end when an input is opened: passes every complete
    message on to its manager's receive buffer. */
class ORBMidiInputCallback : public juce::MidiInputCallback
{
public:
    ORBMidiInputCallback() = default;
    ~ORBMidiInputCallback() override = default;

    void setOwner (MidiPortManager* manager) noexcept { owner.store (manager); }

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    // The back ends deliver complete SysEx messages only.
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

private:
    std::atomic<MidiPortManager*> owner{nullptr};
};
