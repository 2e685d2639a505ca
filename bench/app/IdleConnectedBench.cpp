// The connected editor at rest: ready on a fresh home against the simulated device, then
// left alone for 10 s at the default polling intervals with the device at a USB-like 2 ms.
// Counters: the CPU time per second of each of the editor's threads (in percent of one core;
// the simulated device's thread is not the editor's), their sum `editor_cpu_percent`, the
// requests per second the device received and the most the polling intervals ask for at
// rest (the polling thread's and the panels' own polls). With ZQ3_BENCH_REQUEST_BREAKDOWN
// set it also prints the requests at rest by command and each thread's wake-ups per second.
// Needs a display.

#include "EditorOnSimulator.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/readouts/V3BubbleMessage.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "sim/SimWire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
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

/** Nanoseconds each thread of this process has run, by thread name, or with `wakeUps` how
    often each one went to sleep and was woken (its voluntary context switches; a loaded
    machine's preemptions are not counted). The thread the benchmark runs on (the message
    thread) is "message". */
std::map<juce::String, double> threadRunTimes (bool wakeUps = false)
{
    std::map<juce::String, double> times;
    const auto self = juce::String (static_cast<int> (::gettid()));
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto ns =
            wakeUps ? task.getChildFile ("status")
                          .loadFileAsString()
                          .fromFirstOccurrenceOf ("voluntary_ctxt_switches:", false, false)
                          .trim()
                          .upToFirstOccurrenceOf ("\n", false, false)
                    : task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
        const auto name = task.getFileName() == self ? juce::String ("message")
                                                     : task.getChildFile ("comm").loadFileAsString().trim();
        times[name.replaceCharacter (' ', '_')] += ns.getDoubleValue();
    }
    return times;
}

/** With ZQ3_BENCH_REQUEST_BREAKDOWN set, what the device received at rest, by command
    (block, parameter, action; other functions by function byte), most frequent first. */
void printIdleRequestBreakdown (const std::vector<SimulatedZQ3::LoggedRequest>& log, size_t first, double seconds)
{
    if (getenv ("ZQ3_BENCH_REQUEST_BREAKDOWN") == nullptr)
        return;
    std::map<juce::String, int> counts;
    for (auto i = first; i < log.size(); ++i)
    {
        SimWire::Command c;
        const auto& bytes = log[i].bytes;
        const auto key = SimWire::decodeCommand (bytes, c)
                             ? "block " + juce::String (c.effectId) + " parameter " + juce::String (c.parameterId) +
                                   " action " + juce::String (c.action)
                             : "function " + juce::String (bytes.size() > 5 ? bytes[5] : -1);
        ++counts[key];
    }
    std::vector<std::pair<int, juce::String>> sorted;
    for (const auto& [key, n] : counts)
        sorted.emplace_back (n, key);
    std::sort (sorted.rbegin(), sorted.rend());
    for (const auto& [n, key] : sorted)
        fprintf (stderr, "%8.2f/s  %s\n", n / seconds, key.toRawUTF8());
}

/** The most requests per second the polling intervals ask for at rest, nothing changing on
    the device. The polling thread: 1 + 4 + 4 per first interval, up to 5 per second
    interval, up to 4 per seventh. The panels on screen ask each block they track for its
    change counter once per their interval: the strip and the grid at the seventh, the
    effect frame and its page at the third (while they show a block); the page also asks
    for each of its modifier states once per sixth interval and for each meter and graph
    curve (status and marker) once per fourth. No value is asked for while no counter moves. */
double allowedAtRest (const ZQ3GlobalConfiguration& configuration, const MainContentComponent& content)
{
    const auto perSecond = [&] (int index, double count)
    {
        const auto ms = configuration.getPollingInterval (index);
        return ms > 0 ? count * 1000.0 / ms : 0.0;
    };
    auto allowed = perSecond (0, 9) + perSecond (1, 5) + perSecond (6, 4);
    if (auto* strip = content.getControlStrip())
        allowed += perSecond (6, strip->getChangeCounters().getNumRecords());
    if (auto* grid = content.getGrid())
        allowed += perSecond (6, grid->getChangeCounters().getNumRecords());
    auto* frame = content.getEffectEditor();
    if (frame == nullptr || (frame->getShownBlockId() == 0 && !frame->isMixRoutingShown()))
        return allowed;
    allowed += perSecond (2, frame->getChangeCounters().getNumRecords());
    auto* page = frame->getStandardEditor();
    if (page == nullptr || !page->isVisible() || page->getBlockId() == 0)
        return allowed;
    allowed += perSecond (2, page->getChangeCounters().getNumRecords());
    for (auto* control : page->getControls())
    {
        if (control->hasModifier())
            allowed += perSecond (5, 1);
        if (dynamic_cast<V3MeterCtrl*> (control) != nullptr)
            allowed += perSecond (3, 1);
        if (dynamic_cast<V3GraphCtrl*> (control) != nullptr)
            allowed += perSecond (3, 2 * V3GraphCtrl::numIndexes);
    }
    return allowed;
}
} // namespace

static void BM_IdleConnected (benchmark::State& state)
{
    if (!benchrig::displayOrSkip (state))
        return;

    for (auto _ : state)
    {
        benchrig::EditorOnSimulator editor (0);
        if (!benchrig::startReadyOrSkip (state, editor))
            return;
        editor.getDevice().setLatencyMs (deviceLatencyMs);
        // Settled: whatever the first preset shown still asked for has been answered, and the
        // notice of the definitions read (shown for ten seconds) has faded out.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        auto* content = editor.getWindow()->getContent();
        benchrig::runUntil (
            [&]
            {
                auto* bubble = content->getBubble();
                return (bubble == nullptr || !bubble->isVisible()) &&
                       !juce::Desktop::getInstance().getAnimator().isAnimating();
            },
            30000.0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

        const auto requestsBefore = editor.getDevice().getRequestLog().size();
        const auto before = threadRunTimes();
        const auto slicesBefore = threadRunTimes (true);
        const auto t0 = benchrig::nowMs();
        if (getenv ("ZQ3_BENCH_REQUEST_BREAKDOWN") != nullptr)
        {
            fprintf (stderr, "at rest from here\n");
            for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            {
                auto& c = juce::ComponentPeer::getPeer (i)->getComponent();
                fprintf (stderr, "peer %d: %s '%s' visible %d\n", i, typeid (c).name(), c.getName().toRawUTF8(),
                         (int)c.isVisible());
            }
        }
        // The window's timer brings a message at least every 33 ms.
        while (benchrig::nowMs() - t0 < restMs)
            juce::dispatchNextMessageOnSystemQueue (false);
        const auto seconds = (benchrig::nowMs() - t0) / 1000.0;
        const auto after = threadRunTimes();
        const auto slicesAfter = threadRunTimes (true);
        const auto log = editor.getDevice().getRequestLog();
        const auto requests = log.size() - requestsBefore;
        printIdleRequestBreakdown (log, requestsBefore, seconds);
        if (getenv ("ZQ3_BENCH_REQUEST_BREAKDOWN") != nullptr)
            for (const auto& [name, n] : slicesAfter)
            {
                const auto it = slicesBefore.find (name);
                fprintf (stderr, "%8.1f wake-ups/s  %s\n",
                         (n - (it != slicesBefore.end() ? it->second : 0.0)) / seconds, name.toRawUTF8());
            }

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

        state.counters["polling_allows_per_second"] = allowedAtRest (*editor.getContext().configuration, *content);
        state.SetIterationTime (seconds);
    }
}
BENCHMARK (BM_IdleConnected)->Iterations (1)->Unit (benchmark::kMillisecond)->UseManualTime();
