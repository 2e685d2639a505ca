#pragma once

#include "link/messages/DeviceCommand.h"
#include "link/transport/MidiPortManager.h"
#include "link/transport/SysExTransaction.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"

#include <gtest/gtest.h>

/** The editor's own code against the simulated ZQ3: requests built by the link's builders
    go out through the port manager, and whatever comes back is offered to the reply
    matcher as the link thread offers it. Time is a manual clock. */
class SimLinkTest : public ::testing::Test
{
protected:
    using Bytes = SimWire::Bytes;

    SimLinkTest();
    ~SimLinkTest() override;

    /** What one request brought back: the messages the matcher took (also stored in the
        transaction) and those it turned away. */
    struct Exchange
    {
        int received = 0;
        std::vector<Bytes> accepted, refused;
        bool completed = false;
    };

    /** Sends the transaction's request, waits until the device has answered all that is
        due and matches every message received. */
    Exchange run (SysExTransaction& transaction);

    /** A function-1 request: exactly one reply must be taken for it. */
    juce::MidiMessage command (const juce::MidiMessage& request);

    static juce::MidiMessage toMessage (const Bytes& bytes);
    static Bytes toBytes (const juce::MidiMessage& message);

    template <typename Function>
    auto inspect (Function&& f)
    {
        return device->inspect (std::forward<Function> (f));
    }

    ManualClock clock;
    ScopedClock scopedClock{clock};
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device = std::make_unique<SimulatedZQ3> (backend);
    MidiPortManager ports{backend};
    DeviceCommand cmd; // model 21
};
