#include "LinkToSimulator.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
// The runner's main thread is the message thread, which never sends to a port itself: the
// round trips are timed on a thread of their own, as the device manager's workers post and wait.
template <typename Loop>
void onWorkerThread (Loop&& loop)
{
    std::thread worker (std::forward<Loop> (loop));
    worker.join();
}
} // namespace

// A version query through the link to the simulated device at zero latency, the poster
// (a thread of its own) blocked until the link lets go of the request, as the device
// manager's workers wait.
static void BM_LinkRoundTrip (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    auto& link = rig.link;
    const auto query = SimWire::toMessage (SimWire::frame (0x08, {}));
    onWorkerThread (
        [&]
        {
            for (auto _ : state)
            {
                SysExTransaction t (3000u);
                t.request = query;
                link.postTransaction (&t);
                while (!t.waitUntilReleased (1000))
                {
                }
                if (t.getState() != SysExTransaction::complete)
                {
                    state.SkipWithError ("the request did not complete");
                    break;
                }
                benchmark::DoNotOptimize (t.getNumReplies());
            }
        });
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_LinkRoundTrip)->UseRealTime();

namespace
{
// The far end of a port pair answering from a thread of its own, as the simulated device
// does: what arrives is queued and the thread woken; it sends the message straight back.
class ThreadedEcho : private juce::Thread
{
public:
    explicit ThreadedEcho (VirtualMidiBackend& backend)
        : juce::Thread ("ThreadedEcho")
    {
        port = backend.addPortPair ("Threaded Echo",
                                    [this] (const juce::MidiMessage& m)
                                    {
                                        {
                                            const std::lock_guard<std::mutex> g (lock);
                                            inbound.push_back (m);
                                        }
                                        notify();
                                    });
        startThread();
    }

    ~ThreadedEcho() override
    {
        port->setReceiver ({});
        signalThreadShouldExit();
        notify();
        stopThread (2000);
        port.reset();
    }

    VirtualMidiBackend::DevicePort& getPort() { return *port; }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            for (;;)
            {
                juce::MidiMessage next;
                {
                    const std::lock_guard<std::mutex> g (lock);
                    if (inbound.empty())
                        break;
                    next = inbound.front();
                    inbound.pop_front();
                }
                port->sendToHost (next);
            }
            wait (50);
        }
    }

    std::unique_ptr<VirtualMidiBackend::DevicePort> port;
    std::mutex lock;
    std::deque<juce::MidiMessage> inbound;
};

// Signals an event per message received, for a sender that blocks until the answer is in.
struct SignallingReceiver : juce::MidiInputCallback
{
    juce::WaitableEvent arrived;
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { arrived.signal(); }
};
} // namespace

// The baseline for the link's round trip: the same message there and back through the
// virtual ports, answered from the far end's own thread, the sender (a thread of its own)
// blocked on an event until the answer is in. No link logic, no matching, no device model.
static void BM_ThreadedPortEcho (benchmark::State& state)
{
    VirtualMidiBackend backend;
    ThreadedEcho echo (backend);
    SignallingReceiver receiver;
    auto in = backend.openInput (echo.getPort().getInputIdentifier(), receiver);
    auto out = backend.openOutput (echo.getPort().getOutputIdentifier());
    if (in == nullptr || out == nullptr)
    {
        state.SkipWithError ("ports did not open");
        return;
    }
    in->start();
    const auto query = SimWire::toMessage (SimWire::frame (0x08, {}));
    onWorkerThread (
        [&]
        {
            for (auto _ : state)
            {
                out->send (query);
                if (!receiver.arrived.wait (1000))
                {
                    state.SkipWithError ("no echo");
                    break;
                }
            }
        });
    state.SetItemsProcessed (state.iterations());
    in->stop();
}
BENCHMARK (BM_ThreadedPortEcho)->UseRealTime();

namespace
{
struct EchoReceiver : juce::MidiInputCallback
{
    std::atomic<int> count{0};
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override { count.fetch_add (1); }
};
} // namespace

// The same message there and back through the virtual ports, answered on the caller's own
// thread: the floor of the port code alone, with no thread hand-over.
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
