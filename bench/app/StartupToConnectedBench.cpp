// From nothing to "Connected!" in process against the simulated device at a USB-like
// latency: the context, the skin and the main window, then the window's timer until the
// device is connected, then on through "Initialization" and the full definitions read of a
// fresh cache, watching the gaps between the timer's ticks. Needs a display.

#include "EditorOnSimulator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

using benchrig::noApplication;
using benchrig::nowMs;
using benchrig::runUntil;
using benchrig::TimedWindow;

namespace
{
constexpr int latencyMs = 2;
constexpr double idleTimeoutMs = 120000.0;

/** Points HOME at a fresh folder while it lives, so the definitions cache starts empty. */
class FreshHome
{
public:
    FreshHome()
        : previous (getenv ("HOME"))
        , folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("zq3-bench-connect")
                      .getNonexistentSibling())
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~FreshHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

private:
    juce::String previous;
    juce::File folder;
};
} // namespace

static void BM_StartupToConnected (benchmark::State& state)
{
    if (!benchrig::displayOrSkip (state))
        return;
    const auto previousFactory = juce::JUCEApplicationBase::createInstance;
    juce::JUCEApplicationBase::createInstance = &noApplication; // X errors reported, not fatal

    const int versionSteps = getDeviceJobInfo (DeviceJob::queryDeviceVersion).numSteps;
    double startupMs = 0.0, connectMs = 0.0, deviceMs = 0.0, maxGapMs = 0.0;
    bool failed = false;

    for (auto _ : state)
    {
        const FreshHome home;
        // A name of its own: the device lock is machine-wide.
        auto session =
            std::make_unique<SimulatorSession> ("ZQ3 Simulator bench " + juce::String (static_cast<int> (::getpid())));
        session->getDevice().setLatencyMs (latencyMs);

        const auto t0 = nowMs();
        auto context = ApplicationContext::createStandalone();
        const auto bytes = EmbeddedResources::editorSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile archive (stream);
        if (!ZQ3EditApplication::loadSkinResources (*context->skinManager, archive, "__components.xml", 2.0))
        {
            state.SkipWithError ("the embedded skin does not load");
            failed = true;
            break;
        }
        context->lookAndFeel.loadSkin (*context->skinManager);
        juce::LookAndFeel::setDefaultLookAndFeel (&context->lookAndFeel);
        DeviceModelRecord record;
        record.modelId = 21;
        context->deviceManager->addModel (record);
        context->configuration->midiIn = context->configuration->midiOut = session->getDevice().getPortName();
        auto window = std::make_unique<TimedWindow> ("ZQ3-Edit", *context);
        const auto t1 = nowMs();

        const bool connected =
            runUntil ([&] { return window->getStatusText().startsWith ("Connected! "); }, idleTimeoutMs);
        const auto t2 = nowMs();
        const auto answered = session->getDevice().getRequestLog().size();

        // Then "Initialization" and the definitions read that the empty cache asks for.
        auto& manager = *context->deviceManager;
        const bool settled =
            connected && runUntil (
                             [&]
                             {
                                 return !manager.getJob (DeviceJob::initialization).isRunning() &&
                                        !manager.getJob (DeviceJob::queryAllParamDefinitions).isRunning() &&
                                        window->getDeferredActions().getCurrent() == 0 &&
                                        window->getDeferredActions().getQueue().isEmpty() &&
                                        manager.areDefinitionsComplete();
                             },
                             idleTimeoutMs);

        startupMs += t1 - t0;
        connectMs += t2 - t1;
        deviceMs += static_cast<double> (answered) * latencyMs;
        maxGapMs = juce::jmax (maxGapMs, window->maxGapMs);

        state.PauseTiming();
        window.reset();
        if (auto* link = context->getLink())
            link->stopAndClosePorts();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        context.reset();
        session.reset();
        state.ResumeTiming();

        if (!connected || !settled)
        {
            state.SkipWithError (connected ? "the definitions read did not end" : "never connected");
            failed = true;
            break;
        }
    }

    juce::JUCEApplicationBase::createInstance = previousFactory;
    if (failed)
        return;
    const auto n = static_cast<double> (juce::jmax<juce::int64> (1, state.iterations()));
    const double ideal = (versionSteps + 2) * 33.0 + deviceMs / n;
    state.counters["startup_ms"] = startupMs / n;
    state.counters["connect_ms"] = connectMs / n;
    state.counters["device_ms"] = deviceMs / n;
    state.counters["vs_ideal"] = ideal > 0.0 ? (connectMs / n) / ideal : 0.0;
    state.counters["max_tick_gap_ms"] = maxGapMs;
}
BENCHMARK (BM_StartupToConnected)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
