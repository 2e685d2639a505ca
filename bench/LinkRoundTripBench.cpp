#include "link/MidiProcessing.h"
#include "platform/VirtualMidiBackend.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"

#include <benchmark/benchmark.h>

#include <atomic>

// A version query through the link to the simulated device at zero latency, the poster
// waiting on the request's state.
static void BM_LinkRoundTrip (benchmark::State& state)
{
    VirtualMidiBackend backend;
    SimulatedZQ3 device (backend);
    MidiProcessing link (backend);
    if (! link.openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true))
    {
        state.SkipWithError ("ports did not open");
        return;
    }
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
    link.stopAndClosePorts();
}
BENCHMARK (BM_LinkRoundTrip)->UseRealTime();

namespace
{
struct EchoReceiver : juce::MidiInputCallback
{
    std::atomic<int> count { 0 };
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { count.fetch_add (1); }
};
} // namespace

// The same message there and back through the virtual ports with no link logic.
static void BM_VirtualPortEcho (benchmark::State& state)
{
    VirtualMidiBackend backend;
    std::unique_ptr<VirtualMidiBackend::DevicePort> port;
    port = backend.addPortPair ("Echo", [&port] (const juce::MidiMessage& m) { port->sendToHost (m); });
    EchoReceiver receiver;
    auto in = backend.openInput (port->getInputIdentifier(), receiver);
    auto out = backend.openOutput (port->getOutputIdentifier());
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
