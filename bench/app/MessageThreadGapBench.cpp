// The longest run of message-thread work during two things a user does to the ready editor
// (the whole program against the simulated device, as `--simulate` starts it): opening and
// closing the preset list from the menu command and its close button, and pulling the
// device's cable and plugging it in again until the editor is ready once more. Needs a
// display.

#include "EditorOnSimulator.h"
#include "app/content/MainContentComponent.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/picker/PickerWindow.h"
#include "model/catalogues/CommandIds.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
constexpr double gapReadyTimeoutMs = 180000.0;

double gapThreadCpuMs()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1000.0 + 1e-6 * static_cast<double> (t.tv_nsec);
}

/** Gaps between the window's ticks, in real time and in the message thread's CPU time (the
    latter barely moves with the machine's load). */
class GapWatch final : public juce::Timer
{
public:
    GapWatch() { restart(); }
    void restart()
    {
        lastWall = benchrig::nowMs();
        lastCpu = gapThreadCpuMs();
        maxWallMs = maxCpuMs = 0.0;
        startTimer (10);
    }
    void timerCallback() override
    {
        const auto wall = benchrig::nowMs();
        const auto cpu = gapThreadCpuMs();
        maxWallMs = juce::jmax (maxWallMs, wall - lastWall);
        maxCpuMs = juce::jmax (maxCpuMs, cpu - lastCpu);
        lastWall = wall;
        lastCpu = cpu;
    }
    double lastWall = 0.0, lastCpu = 0.0, maxWallMs = 0.0, maxCpuMs = 0.0;
};

bool gapStartReady (benchmark::State& state, benchrig::EditorOnSimulator& editor)
{
    if (!benchrig::displayOrSkip (state))
        return false;
    if (!benchrig::startReadyOrSkip (state, editor, gapReadyTimeoutMs))
        return false;
    editor.getDevice().setLatencyMs (2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    return true;
}
// The measured steps sit in functions of their own, so that a profiler can be told to count
// them alone (valgrind --tool=callgrind --toggle-collect='*presetListCycle*').
__attribute__ ((noinline)) const char* presetListCycle (juce::ApplicationCommandManager& commands,
                                                        MainContentComponent& content)
{
    commands.invokeDirectly (CommandIds::displayPresetList, false);
    auto* picker = content.getPicker();
    if (picker == nullptr || !benchrig::runUntil ([&] { return picker->isShowing(); }, 10000.0))
        return "the preset list did not open";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    picker->getCloseButton()->triggerClick();
    if (!benchrig::runUntil ([&] { return !picker->isShowing(); }, 10000.0))
        return "the preset list stayed open";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    return nullptr;
}

__attribute__ ((noinline)) const char* unplugCycle (benchrig::EditorOnSimulator& editor)
{
    auto* window = editor.getWindow();
    editor.getDevice().unplug();
    if (!benchrig::runUntil ([&] { return !window->isConnected(); }, 10000.0))
        return "the editor never noticed the cable gone";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (800);
    editor.getDevice().replug();
    if (!benchrig::runUntil ([&] { return editor.isReady(); }, 30000.0))
        return "the editor was not ready again after 30 s";
    return nullptr;
}
} // namespace

static void BM_PresetListOpenClose (benchmark::State& state)
{
    benchrig::EditorOnSimulator editor (0);
    if (!gapStartReady (state, editor))
        return;
    auto& commands = *editor.getContext().commandManager;
    auto* content = editor.getWindow()->getContent();
    GapWatch watch;
    double worstWall = 0.0, worstCpu = 0.0, cpuTotal = 0.0;
    for (auto _ : state)
    {
        watch.restart();
        const auto cpu0 = gapThreadCpuMs();
        if (const auto* failed = presetListCycle (commands, *content))
        {
            state.SkipWithError (failed);
            return;
        }
        cpuTotal += gapThreadCpuMs() - cpu0;
        worstWall = juce::jmax (worstWall, watch.maxWallMs);
        worstCpu = juce::jmax (worstCpu, watch.maxCpuMs);
    }
    const auto n = static_cast<double> (juce::jmax<juce::int64> (1, state.iterations()));
    state.counters["max_gap_ms"] = worstWall;
    state.counters["max_gap_cpu_ms"] = worstCpu;
    state.counters["cpu_ms_per_cycle"] = cpuTotal / n;
}
BENCHMARK (BM_PresetListOpenClose)->Iterations (10)->Unit (benchmark::kMillisecond);

static void BM_UnplugReplug (benchmark::State& state)
{
    benchrig::EditorOnSimulator editor (0);
    if (!gapStartReady (state, editor))
        return;
    GapWatch watch;
    double worstWall = 0.0, worstCpu = 0.0, cycleMs = 0.0;
    for (auto _ : state)
    {
        watch.restart();
        const auto t0 = benchrig::nowMs();
        if (const auto* failed = unplugCycle (editor))
        {
            state.SkipWithError (failed);
            return;
        }
        cycleMs += benchrig::nowMs() - t0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        worstWall = juce::jmax (worstWall, watch.maxWallMs);
        worstCpu = juce::jmax (worstCpu, watch.maxCpuMs);
    }
    const auto n = static_cast<double> (juce::jmax<juce::int64> (1, state.iterations()));
    state.counters["max_gap_ms"] = worstWall;
    state.counters["max_gap_cpu_ms"] = worstCpu;
    state.counters["cycle_ms"] = cycleMs / n; // unplugged, 800 ms, plugged in, ready
}
BENCHMARK (BM_UnplugReplug)->Iterations (3)->Unit (benchmark::kMillisecond);
