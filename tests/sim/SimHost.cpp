/*
 * Connects a test to the simulator by raw bytes. A request goes out through hostOut, and the
 * answers come back through the input callback into a list guarded by a mutex, which
 * takeReceived() empties. exchange() ties these together, and command() adds encoding and checking
 * on top. The ports must be open before anything is sent, and opening them again replaces both
 * handles.
 */
#include "SimHost.h"

SimHostTest::SimHostTest() { openPorts(); }

SimHostTest::~SimHostTest()
{
    // The input calls back into this object, so it must be closed before the members are
    // destroyed: lock and received are declared last and would go first.
    hostIn.reset();
    hostOut.reset();
    device.reset();
}

bool SimHostTest::openPorts()
{
    hostIn.reset();
    hostOut.reset();
    for (auto& info : backend->getInputs())
        if (info.name == SimulatedZQ3::defaultPortName)
            hostIn = backend->openInput (info.identifier, *this);
    for (auto& info : backend->getOutputs())
        if (info.name == SimulatedZQ3::defaultPortName)
            hostOut = backend->openOutput (info.identifier);
    if (hostIn != nullptr)
        hostIn->start();
    return hostIn != nullptr && hostOut != nullptr;
}

void SimHostTest::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> g (lock);
    received.push_back (SimWire::toBytes (message));
}

void SimHostTest::send (const Bytes& request)
{
    ASSERT_NE (hostOut, nullptr);
    hostOut->send (SimWire::toMessage (request));
}

std::vector<SimWire::Bytes> SimHostTest::takeReceived()
{
    const std::lock_guard<std::mutex> g (lock);
    return std::exchange (received, {});
}

std::vector<SimWire::Bytes> SimHostTest::exchange (const Bytes& request)
{
    // Throws away anything left from earlier, so the result holds only what arrives from now on.
    takeReceived();
    send (request);
    EXPECT_TRUE (device->waitUntilIdle());
    return takeReceived();
}

SimWire::Command SimHostTest::command (int effect, int parameter, int action, const Bytes& data)
{
    SimWire::Command request;
    request.effectId = effect;
    request.parameterId = parameter;
    request.action = action;
    request.data = data;
    const auto replies = exchange (SimWire::encodeCommand (request));
    SimWire::Command reply;
    // Stays -1 unless exactly one reply came and was decoded, so a caller that checks for status 0
    // fails too.
    reply.status = -1;
    EXPECT_EQ (replies.size(), 1u);
    if (replies.size() == 1)
    {
        EXPECT_TRUE (SimWire::decodeCommand (replies[0], reply));
        EXPECT_EQ (reply.effectId, effect);
        EXPECT_EQ (reply.parameterId, parameter);
        EXPECT_EQ (reply.action, action);
    }
    return reply;
}

SimWire::Bytes SimHostTest::withInt32 (std::initializer_list<std::int32_t> values)
{
    Bytes out;
    for (auto v : values)
        SimWire::putInt32 (out, v);
    return out;
}

SimWire::Bytes SimHostTest::withFloat (float value)
{
    Bytes out;
    SimWire::putFloat (out, value);
    return out;
}
