// Opening the "Block" menu: the menu rebuilt from its table with the command information of
// every item, against a device manager connected to the simulated device. Aim: 300 menus/s or
// more, so that opening a menu costs under a tenth of a 33 ms tick.

#include "app/menus/ZQ3MenuBarModel.h"
#include "app/startup/ApplicationContext.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"

#include <benchmark/benchmark.h>

static void BM_MenuOpen (benchmark::State& state)
{
    auto backend = std::make_shared<VirtualMidiBackend>();
    const ScopedMidiBackend installed (backend);
    SimulatedZQ3 device (backend);
    auto context = ApplicationContext::createStandalone();
    auto& link = *context->midiProcessing;
    auto& manager = *context->deviceManager;
    if (!link.openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true) ||
        !link.startProcessing (true, true))
    {
        state.SkipWithError ("ports did not open");
        return;
    }

    // Connected as the main window connects: the version queried, the connection stored.
    manager.setConnected (true);
    manager.queryDeviceVersion();
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (manager.getJob (DeviceJob::queryDeviceVersion).isRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        manager.takePendingNotification();
        manager.tick (false);
        juce::Thread::sleep (1);
    }
    FirmwareVersionInfo version;
    if (!manager.getVersionInfo (version, false))
    {
        state.SkipWithError ("the device gave no version");
        return;
    }

    auto& commands = *context->commandManager;
    commands.registerAllCommandsForTarget (context->commandTarget);
    commands.setFirstCommandTarget (context->commandTarget);
    ZQ3MenuBarModel bar (ZQ3MenuBarModel::Sources::fromContext (context.get()));

    for (auto _ : state)
    {
        bar.rebuildMenu (1);
        benchmark::DoNotOptimize (bar.getMenu (1));
    }
    state.counters["menus"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);

    commands.setFirstCommandTarget (nullptr);
    link.stopProcessing();
}
BENCHMARK (BM_MenuOpen)->Unit (benchmark::kMicrosecond);
