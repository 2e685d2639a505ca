// The connected editor at rest: ready on a fresh home against the simulated device, then
// left alone for 10 s at the default polling intervals with the device at a USB-like 2 ms.
// Counters: the CPU time per second of each of the editor's threads (in percent of one core;
// the simulated device's thread is not the editor's), their sum `editor_cpu_percent`, the
// requests per second the device received and what the polling thread's intervals allow
// at most. Needs a display.

#include "EditorOnSimulator.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <benchmark/benchmark.h>

#include <map>

namespace juce
{
// The framework's own message loop step (what runDispatchLoop repeats): it blocks until a
// message or an event arrives. runDispatchLoopUntil instead polls with a 1 ms sleep, which
// would add a thousand wake-ups a second of its own to the message thread's figure.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int restMs = 10000;
constexpr int deviceLatencyMs = 2;

/** Nanoseconds each thread of this process has run, by thread name; the thread the
    benchmark runs on (the message thread) is "message". */
std::map<juce::String, double> threadRunTimes()
{
    std::map<juce::String, double> times;
    const auto self = juce::String (static_cast<int> (::gettid()));
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto ns = task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
        const auto name = task.getFileName() == self ? juce::String ("message")
                                                     : task.getChildFile ("comm").loadFileAsString().trim();
        times[name.replaceCharacter (' ', '_')] += ns.getDoubleValue();
    }
    return times;
}
} // namespace

static void BM_IdleConnected (benchmark::State& state)
{
    if (getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display (run under xvfb-run)");
        return;
    }

    for (auto _ : state)
    {
        benchrig::EditorOnSimulator editor (0);
        if (!editor.start() || !benchrig::runUntil ([&] { return editor.isReady(); }, 180000.0))
        {
            state.SkipWithError ("the editor never became ready");
            return;
        }
        editor.getDevice().setLatencyMs (deviceLatencyMs);
        // Settled: whatever the first preset shown still asked for has been answered.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

        const auto requestsBefore = editor.getDevice().getRequestLog().size();
        const auto before = threadRunTimes();
        const auto t0 = benchrig::nowMs();
        // The window's timer brings a message at least every 33 ms.
        while (benchrig::nowMs() - t0 < restMs)
            juce::dispatchNextMessageOnSystemQueue (false);
        const auto seconds = (benchrig::nowMs() - t0) / 1000.0;
        const auto after = threadRunTimes();
        const auto requests = editor.getDevice().getRequestLog().size() - requestsBefore;

        double editorPercent = 0.0;
        for (const auto& [name, ns] : after)
        {
            const auto it = before.find (name);
            const double percent = (ns - (it != before.end() ? it->second : 0.0)) / 1e9 / seconds * 100.0;
            if (name == "SimulatedZQ3")
            {
                state.counters["device_cpu_percent"] = percent;
                continue;
            }
            state.counters["cpu_" + name.toStdString()] = percent;
            editorPercent += percent;
        }
        state.counters["editor_cpu_percent"] = editorPercent;
        state.counters["requests_per_second"] = static_cast<double> (requests) / seconds;

        // At most 1 + 4 + 4 requests per interval 1, 5 per interval 2, 4 per interval 7.
        const auto& configuration = *editor.getContext().configuration;
        const auto perSecond = [&] (int index, double count)
        {
            const auto ms = configuration.getPollingInterval (index);
            return ms > 0 ? count * 1000.0 / ms : 0.0;
        };
        state.counters["polling_allows_per_second"] = perSecond (0, 9) + perSecond (1, 5) + perSecond (6, 4);
        state.SetIterationTime (seconds);
    }
}
BENCHMARK (BM_IdleConnected)->Iterations (1)->Unit (benchmark::kMillisecond)->UseManualTime();
