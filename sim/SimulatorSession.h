#pragma once

#include "sim/SimulatedZQ3.h"

/** The editor's --simulate switch: a virtual back end with the simulated ZQ3 on it,
    installed as the process's MIDI back end for as long as the session lives. */
class SimulatorSession
{
public:
    /** The port pair is named by the environment variable ZQ3_SIMULATOR_PORT when it is set
        (tests running side by side must not share a device lock, which is machine-wide),
        else "ZQ3 Simulator". */
    SimulatorSession();
    explicit SimulatorSession (const juce::String& portName);
    ~SimulatorSession();

    static juce::String portNameFromEnvironment();

    SimulatedZQ3& getDevice() noexcept { return *device; }

private:
    // Destroyed in reverse order: uninstalled first, then the device. The back end itself
    // stays with whoever still holds it (the link's port manager and its open ports).
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device;
    ScopedMidiBackend installed{backend};

    JUCE_DECLARE_NON_COPYABLE (SimulatorSession)
};
