/*
 * Settles the port name first, then puts a simulated device on the back end, which already exists
 * because it is declared before the device.
 */
#include "sim/SimulatorSession.h"

juce::String SimulatorSession::portNameFromEnvironment()
{
    // A value of spaces alone trims to empty and gives the default name too.
    const auto name = juce::SystemStats::getEnvironmentVariable ("ZQ3_SIMULATOR_PORT", {}).trim();
    return name.isNotEmpty() ? name : juce::String (SimulatedZQ3::defaultPortName);
}

SimulatorSession::SimulatorSession()
    : SimulatorSession (portNameFromEnvironment())
{
}

SimulatorSession::SimulatorSession (const juce::String& portName)
    : device (std::make_unique<SimulatedZQ3> (backend, portName))
{
    device->setLatencyMs (2); // about what a USB device takes
}

SimulatorSession::~SimulatorSession() = default;
