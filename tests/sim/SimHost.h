#pragma once

#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"

#include <gtest/gtest.h>

#include <mutex>

/** The editor's side of the wire for simulator tests: opens the "ZQ3 Simulator" ports on
    a virtual back end, sends raw bytes and collects what comes back. Time is a manual clock. */
class SimHostTest : public ::testing::Test, private juce::MidiInputCallback
{
protected:
    using Bytes = SimWire::Bytes;

    SimHostTest();
    ~SimHostTest() override;

    /** Opens the host ends; false when the ports are not listed. */
    bool openPorts();

    /** Sends and waits until the device has answered everything that is due. */
    std::vector<Bytes> exchange (const Bytes& request);
    void send (const Bytes& request);
    std::vector<Bytes> takeReceived();

    /** A function-1 exchange that must give exactly one decodable reply. */
    SimWire::Command command (int effect, int parameter, int action, const Bytes& data = {});

    static Bytes withInt32 (std::initializer_list<std::int32_t> values);
    static Bytes withFloat (float value);

    ManualClock clock;
    ScopedClock scopedClock{clock};
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device = std::make_unique<SimulatedZQ3> (backend);
    std::unique_ptr<MidiBackend::Input> hostIn;
    std::unique_ptr<MidiBackend::Output> hostOut;

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override;

    std::mutex lock;
    std::vector<Bytes> received;
};
