#pragma once

// The whole editor in process, as `--simulate` starts it, on a fresh home against a
// simulated device of its own: the real application object, context and main window, the
// window's ticks timed. Shared by the benchmarks of the first connection and of the editor
// at rest. Needs a display.

#include "app/content/MainContentComponent.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/ZQ3EditApplication.h"
#include "app/window/MainAppWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/grid/GridUnitContent.h"
#include "sim/SimulatorSession.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <unistd.h>

namespace benchrig
{
inline double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

inline juce::JUCEApplicationBase* noApplication() { return nullptr; }

/** Runs the message loop until the condition holds or the time is up. */
inline bool runUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto end = nowMs() + timeoutMs;
    while (!condition())
    {
        if (nowMs() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

/** CPU milliseconds of the calling thread: what a loaded machine's preemptions leave out. */
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1000.0 * static_cast<double> (t.tv_sec) + 1e-6 * static_cast<double> (t.tv_nsec);
}

/** The real window, with the longest gap between two of its ticks noted, and the most CPU
    time one tick took on the message thread (the editor's own work in a long tick). */
class TimedWindow final : public MainAppWindow
{
public:
    using MainAppWindow::MainAppWindow;

    void timerCallback() override
    {
        const auto t = nowMs();
        const auto cpu = threadCpuMs();
        if (last > 0.0)
        {
            if (t - last > maxGapMs)
            {
                maxGapMs = t - last;
                maxGapCpuMs = cpu - lastCpu;
            }
            ++gaps;
        }
        last = t;
        lastCpu = cpu;
        MainAppWindow::timerCallback();
        maxTickCpuMs = juce::jmax (maxTickCpuMs, threadCpuMs() - cpu);
    }

    double last = 0.0, maxGapMs = 0.0, maxTickCpuMs = 0.0;
    /** The message thread's CPU time within the longest gap: near the gap's length when the
        thread was busy, near nothing when it waited (on a tick the system delivered late). */
    double lastCpu = 0.0, maxGapCpuMs = 0.0;
    int gaps = 0; // gaps measured since `last` was cleared
};

/** The editor on a fresh home (no settings, no definitions cache) against its own device. */
class EditorOnSimulator
{
public:
    explicit EditorOnSimulator (int latencyMs)
        : previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
        , home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("zq3-bench-editor")
                    .getNonexistentSibling())
        , previousFactory (juce::JUCEApplicationBase::createInstance)
    {
        juce::JUCEApplicationBase::createInstance = &noApplication; // X errors reported, not fatal
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        // A name of its own: the device lock is machine-wide. The device comes first: the
        // context's link takes the process's MIDI back end when it is built.
        session = std::make_unique<SimulatorSession> ("ZQ3 Simulator bench " + juce::String (::getpid()) + "-" +
                                                      juce::String (++instances()));
        session->getDevice().setLatencyMs (latencyMs);
    }

    ~EditorOnSimulator()
    {
        if (app != nullptr && app->hasInitialised())
            app->shutdown();
        app.reset();
        if (context != nullptr)
            if (auto* link = context->getLink())
                link->stopAndClosePorts();
        context.reset();
        session.reset();
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
        juce::JUCEApplicationBase::createInstance = previousFactory;
    }

    /** What the program's start does: the context, the skin, the settings, the window. */
    bool start()
    {
        context = ApplicationContext::createStandalone();
        app = std::make_unique<Application> (*context);
        app->initialise ("--simulate");
        return getWindow() != nullptr;
    }

    TimedWindow* getWindow() const
    {
        return app != nullptr ? dynamic_cast<TimedWindow*> (app->getMainWindow()) : nullptr;
    }
    ApplicationContext& getContext() const { return *context; }
    SimulatedZQ3& getDevice() const { return session->getDevice(); }

    /** Connected, every start-up job done and the grid showing the device's preset. */
    bool isReady() const
    {
        auto* window = getWindow();
        auto& manager = *context->deviceManager;
        if (window == nullptr || !window->isConnected() || !window->isDeviceVersionKnown())
            return false;
        const auto& deferred = window->getDeferredActions();
        if (manager.getActiveJob() != nullptr || manager.getNumQueuedJobs() != 0 || manager.isNotificationPending() ||
            deferred.getCurrent() != 0 || !deferred.getQueue().isEmpty() || !manager.areDefinitionsComplete())
            return false;
        PresetState state;
        auto* grid = window->getContent() != nullptr ? window->getContent()->getGrid() : nullptr;
        if (grid == nullptr || !manager.getPresetState (state))
            return false;
        return session->getDevice().inspect (
            [&] (SimDeviceState& d)
            {
                if (state.getPresetNumber() != d.getCurrentPreset() ||
                    state.getName().trimEnd() != d.getEditBuffer().name)
                    return false;
                for (int slot = 0; slot < PresetState::numSlots; ++slot)
                    if (grid->getBlockIdAtColumn (slot) != d.getEditBuffer().blockIds[static_cast<size_t> (slot)])
                        return false;
                return true;
            });
    }

private:
    class Application final : public ZQ3EditApplication
    {
    public:
        explicit Application (ApplicationContext& c)
            : ZQ3EditApplication (&c)
        {
        }

    protected:
        std::unique_ptr<MainAppWindow> createMainWindow (SkinManager&) override
        {
            return std::make_unique<TimedWindow> (getApplicationName(), *getContext());
        }
        void requestQuit() override {}
    };

    static int& instances()
    {
        static int n = 0;
        return n;
    }

    juce::String previousHome;
    juce::File home;
    juce::JUCEApplicationBase::CreateInstanceFunction previousFactory;
    std::unique_ptr<SimulatorSession> session;
    std::unique_ptr<ApplicationContext> context;
    std::unique_ptr<Application> app;
};
/** False, with the run marked skipped, when there is no display to open windows on. */
inline bool displayOrSkip (benchmark::State& state)
{
    if (getenv ("DISPLAY") != nullptr)
        return true;
    state.SkipWithError ("needs a display (run under xvfb-run)");
    return false;
}

/** Starts the editor and waits until it is ready; false, with the run marked skipped, when it
    never becomes ready in time. */
inline bool startReadyOrSkip (benchmark::State& state, EditorOnSimulator& editor, double timeoutMs = 180000.0)
{
    if (editor.start() && runUntil ([&] { return editor.isReady(); }, timeoutMs))
        return true;
    state.SkipWithError ("the editor never became ready");
    return false;
}
} // namespace benchrig
