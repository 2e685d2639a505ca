#include "sim/SimulatorSession.h"

SimulatorSession::SimulatorSession()
    : device (std::make_unique<SimulatedZQ3> (backend))
{
    device->setLatencyMs (2); // about what a USB device takes
}

SimulatorSession::~SimulatorSession() = default;
