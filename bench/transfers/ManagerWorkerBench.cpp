// The manager's worker writing every preset and reading every user cabinet of the simulated
// device at 2 ms latency, against the same requests and dump transfers made straight through
// the link and its sender from a plain thread, each awaited, in the same run.

#include "LinkToSimulator.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "librarian/VekManageThread.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExMultiMsgTimer.h"
#include "sim/SimTransfers.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr int workerLatencyMs = 2;
constexpr int numPresets = 104;
constexpr int numUserCabinets = 256;

using Seconds = std::chrono::duration<double>;

/** Runs the work on a plain thread while this (the message) thread dispatches, as the
    multi-message sender ticks there; the wall time of the whole. */
template <typename Work>
double timeOnPlainThread (Work&& work)
{
    // Atomic because the plain thread sets it while this thread polls it.
    std::atomic<bool> finished{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread thread (
        [&]
        {
            work();
            finished = true;
        });
    while (!finished)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    // The work refers to locals of the caller, so the thread must have ended before this returns.
    // The join also makes everything the work wrote visible to the caller.
    thread.join();
    return Seconds (std::chrono::steady_clock::now() - start).count();
}

// Starts the task and dispatches messages in 1 ms slices until the worker's thread ends. It gives
// -1.0 when the task does not start; the callers check every item before they use the time.
double timeWorker (VekManageThread& worker, int task)
{
    const auto start = std::chrono::steady_clock::now();
    if (!worker.startTask (task))
        return -1.0;
    while (worker.isThreadRunning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return Seconds (std::chrono::steady_clock::now() - start).count();
}

/** One request posted and awaited; true when it completed. */
bool postAndWait (MidiProcessing& link, SysExTransaction& t)
{
    // A refused transaction is not waited for, since nothing would release it.
    if (!link.postTransaction (&t))
        return false;
    // The wait is repeated in slices of 1000 ms until the release, however long that takes. The
    // transaction lives on the caller's stack, so leaving earlier would let it die while the link
    // still holds it.
    while (!t.waitUntilReleased (1000))
    {
    }
    return t.getState() == SysExTransaction::complete;
}

// Sends one message as a transaction of its own and blocks until it is released; a result other
// than complete counts as failure.
bool command (MidiProcessing& link, const juce::MidiMessage& message, juce::uint32 timeoutMs = 3000)
{
    SysExTransaction t (timeoutMs);
    t.request = message;
    return postAndWait (link, t);
}

// Starts the link's multi-message sender and polls it until it is no longer busy; only the end
// state done is a success. It must run off the message thread: the sender ticks there, and
// sleeping on that thread would stop the very ticks this waits for.
bool sendBlob (MidiProcessingLink& link, const juce::MemoryBlock& blob)
{
    if (!link.startSender (blob, 21, 1))
        return false;
    while (SysExMultiMsgTimer::isBusy (link.getSenderState()))
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return link.getSenderState() == SysExMultiMsgTimer::done;
}

// Asks a local SimTransfers for the preset directly on the device's state, outside the link. The
// first number byte can stay 0 because the presets run from 0 to 103 and so fit the second 7-bit
// byte.
juce::MemoryBlock presetDumpOf (SimulatedZQ3& device, int number)
{
    return device.inspect (
        [&] (SimDeviceState& s)
        {
            juce::MemoryBlock dump;
            SimTransfers transfers;
            for (const auto& m : transfers.answerRequest (
                     s, SimWire::frame (0x03, {static_cast<std::uint8_t> (0), static_cast<std::uint8_t> (number)})))
                dump.append (m.data(), m.size());
            return dump;
        });
}
} // namespace

static void BM_ManagerWritePresets (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    rig.device.setLatencyMs (workerLatencyMs);
    MidiProcessingLink managerLink (rig.link);
    FirmwareVersionInfo version;
    version.modelId = 21;

    // One set of dumps for both ways of writing, built before any timing.
    std::vector<juce::MemoryBlock> dumps;
    for (int i = 0; i < numPresets; ++i)
        dumps.push_back (presetDumpOf (rig.device, i));

    double workerSeconds = 0.0, directSeconds = 0.0;
    for (auto _ : state)
    {
        // A new worker for each iteration, so no item starts out marked done by the run before.
        VekManageThread worker (&managerLink, version);
        for (int i = 0; i < numPresets; ++i)
            worker.addItem (i, i, dumps[(size_t)i], 1, "Written " + juce::String (i));
        const auto seconds = timeWorker (worker, VekManageThread::writePresets);
        // Checked before the time is added, so a failed or unstarted task never enters the sums.
        for (int i = 0; i < numPresets; ++i)
            if (!worker.isItemDone (i))
            {
                state.SkipWithError ("a preset was not written");
                return;
            }
        workerSeconds += seconds;
        state.SetIterationTime (seconds);

        // Set on the plain thread and read here after timeOnPlainThread has joined it.
        std::atomic<bool> allDone{true};
        directSeconds += timeOnPlainThread (
            [&]
            {
                DeviceCommand c;
                juce::MidiMessage m;
                for (int i = 0; i < numPresets; ++i)
                {
                    // A copy, because the dump number is rewritten in it and the original serves
                    // the next iteration.
                    auto dump = dumps[(size_t)i];
                    // The order matters: select preset i, send the dump numbered 127/127, set the
                    // name, store into slot i, then ask for the name back. Each step waits for its
                    // answer before the next begins, and the first failure skips the rest for this
                    // preset. The store gets the worker's own store timeout instead of the default
                    // 3000 ms.
                    const bool ok =
                        ZQ3DeviceManager::setPresetDumpNumber (127, 127, dump) && encodeChangePresetCommand (c, m, i) &&
                        command (rig.link, m) && sendBlob (managerLink, dump) &&
                        encodeSetPresetNameCommand (c, m, i, "Direct " + juce::String (i)) && command (rig.link, m) &&
                        encodeStorePresetCommand (c, m, i) && command (rig.link, m, VekManageThread::storeTimeoutMs) &&
                        encodeGetPresetNameCommand (c, m, i) && command (rig.link, m);
                    // The remaining presets are still tried; the flag ends the benchmark once the
                    // thread is done.
                    if (!ok)
                        allDone = false;
                }
            });
        if (!allDone)
        {
            state.SkipWithError ("a direct write failed");
            return;
        }
    }
    state.SetItemsProcessed (state.iterations() * numPresets);
    // Worker time over direct time for the same iterations: 1.0 means that the worker adds
    // nothing, 1.2 that it takes a fifth longer.
    state.counters["overhead_vs_direct"] = directSeconds > 0.0 ? workerSeconds / directSeconds : 0.0;
}
// Manual time makes the benchmark report the worker's seconds alone. Two iterations of 104 presets
// give 208 items.
BENCHMARK (BM_ManagerWritePresets)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (2);

static void BM_ManagerReadCabs (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    rig.device.setLatencyMs (workerLatencyMs);
    // Every user slot holds a cabinet of 1024 words: four data messages each.
    rig.device.frontPanelEdit (
        [] (SimDeviceState& s)
        {
            for (int i = 0; i < numUserCabinets; ++i)
                s.setCabinet (i, SimDeviceState::makeCabinet ("Bench " + juce::String (i + 1), 1024, i + 1));
        });
    MidiProcessingLink managerLink (rig.link);
    FirmwareVersionInfo version;
    version.modelId = 21;

    double workerSeconds = 0.0, directSeconds = 0.0;
    for (auto _ : state)
    {
        // Reading needs only the numbers, so the items carry no dump or name.
        VekManageThread worker (&managerLink, version);
        for (int i = 0; i < numUserCabinets; ++i)
            worker.addItem (i, i);
        const auto seconds = timeWorker (worker, VekManageThread::readCabs);
        for (int i = 0; i < numUserCabinets; ++i)
            if (!worker.isItemDone (i))
            {
                state.SkipWithError ("a cabinet was not read");
                return;
            }
        workerSeconds += seconds;
        state.SetIterationTime (seconds);

        std::atomic<bool> allRead{true};
        directSeconds += timeOnPlainThread (
            [&]
            {
                for (int i = 0; i < numUserCabinets; ++i)
                {
                    // Uses the worker's own dump timeout, so both ways allow a reply equally long.
                    SysExTransaction t (VekManageThread::dumpTimeoutMs);
                    CabDumpData cab;
                    juce::MemoryBlock bytes;
                    // Requests are strictly one after another: build, post and await, then decode
                    // the replies. A failure in any step marks the whole direct run as failed, but
                    // the loop goes on to the next cabinet.
                    if (!buildCabRequest (t, static_cast<juce::uint32> (i), 21) || !postAndWait (rig.link, t) ||
                        !readCabDumpReplies (t, cab))
                        allRead = false;
                    // The raw replies are gathered into one block as well as decoded, and
                    // DoNotOptimize keeps the compiler from dropping that work from the timing.
                    t.appendRepliesTo (bytes);
                    benchmark::DoNotOptimize (bytes.getData());
                }
            });
        if (!allRead)
        {
            state.SkipWithError ("a direct read failed");
            return;
        }
    }
    state.SetItemsProcessed (state.iterations() * numUserCabinets);
    state.counters["overhead_vs_direct"] = directSeconds > 0.0 ? workerSeconds / directSeconds : 0.0;
}
// Three iterations of 256 cabinets give 768 items, timed by the worker's run alone.
BENCHMARK (BM_ManagerReadCabs)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
