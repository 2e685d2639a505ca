#pragma once

#include "MidiBackend.h"

/** The system's MIDI ports through juce::MidiInput and juce::MidiOutput (ALSA on Linux). */
class JuceMidiBackend final : public MidiBackend
{
public:
    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& receiver) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;
};
