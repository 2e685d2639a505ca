#pragma once

#include "link/transport/MidiProcessing.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"

#include <benchmark/benchmark.h>

#include <memory>

// The real link on virtual ports with the simulated device (zero latency until set); the
// ports close with it.
struct LinkToSimulator
{
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    SimulatedZQ3 device{backend};
    MidiProcessing link{backend};
    bool connected = link.openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true);

    ~LinkToSimulator() { link.stopAndClosePorts(); }

    bool ready (benchmark::State& state)
    {
        if (!connected)
            state.SkipWithError ("ports did not open");
        return connected;
    }
};
