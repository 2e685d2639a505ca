#include "link/transport/MidiProcessing.h"
#include "platform/VirtualMidiBackend.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace
{
// The real link on virtual ports with the simulated device at zero latency.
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
} // namespace

// A version query through the link to the simulated device at zero latency, the poster
// waiting on the request's state.
static void BM_LinkRoundTrip (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    auto& link = rig.link;
    const auto query = SimWire::toMessage (SimWire::frame (0x08, {}));
    for (auto _ : state)
    {
        SysExTransaction t (3000u);
        t.request = query;
        link.postTransaction (&t);
        while (t.getState() == SysExTransaction::pending)
            std::this_thread::yield();
        benchmark::DoNotOptimize (t.getNumReplies());
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_LinkRoundTrip)->UseRealTime();

namespace
{
struct EchoReceiver : juce::MidiInputCallback
{
    std::atomic<int> count{0};
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { count.fetch_add (1); }
};
} // namespace

// The same message there and back through the virtual ports with no link logic.
static void BM_VirtualPortEcho (benchmark::State& state)
{
    auto backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<VirtualMidiBackend::DevicePort> port;
    port = backend->addPortPair ("Echo", [&port] (const juce::MidiMessage& m) { port->sendToHost (m); });
    EchoReceiver receiver;
    auto in = backend->openInput (port->getInputIdentifier(), receiver);
    auto out = backend->openOutput (port->getOutputIdentifier());
    if (in == nullptr || out == nullptr)
    {
        state.SkipWithError ("ports did not open");
        return;
    }
    in->start();
    const auto query = SimWire::toMessage (SimWire::frame (0x08, {}));
    for (auto _ : state)
    {
        const int before = receiver.count.load();
        out->send (query);
        while (receiver.count.load() == before)
            std::this_thread::yield();
    }
    state.SetItemsProcessed (state.iterations());
    in->stop();
}
BENCHMARK (BM_VirtualPortEcho)->UseRealTime();

// A cabinet image sent by the multi-message sender to the simulated device, ticks driven
// back to back. The dump's 14-bit word count caps a cabinet at 65 messages.
static void BM_SenderThroughput (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    auto& link = rig.link;
    rig.device.frontPanelEdit ([] (SimDeviceState& s)
                               { s.setCabinet (3, SimDeviceState::makeCabinet ("Bench", 16000, 1)); });

    // The device's own dump of the cabinet, as the blob to send back.
    SysExTransaction request (3000u);
    request.request = SimWire::toMessage (
        []
        {
            SimWire::Bytes payload;
            SimWire::putSeptets (payload, 3, 2);
            return SimWire::frame (0x19, payload);
        }());
    request.setExpectedReplyCount (65);
    link.postTransaction (&request);
    while (request.getState() == SysExTransaction::pending)
        std::this_thread::yield();
    juce::MemoryBlock blob;
    request.appendRepliesTo (blob);
    if (request.getNumReplies() < 3)
    {
        state.SkipWithError ("no cabinet dump");
        return;
    }

    auto& sender = link.getSender();
    juce::int64 messages = 0;
    for (auto _ : state)
    {
        sender.setData (blob.getData(), blob.getSize(), SimWire::modelZQ3);
        sender.start (1);
        while (sender.getState() == SysExMultiMsgTimer::running)
            sender.timerCallback();
        if (sender.getState() != SysExMultiMsgTimer::done)
        {
            state.SkipWithError ("transfer failed");
            break;
        }
        messages += request.getNumReplies();
    }
    state.SetItemsProcessed (messages);
    state.counters["messages"] = static_cast<double> (request.getNumReplies());
}
BENCHMARK (BM_SenderThroughput)->UseRealTime()->Unit (benchmark::kMillisecond);
