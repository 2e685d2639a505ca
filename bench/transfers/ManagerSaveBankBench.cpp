// Save of every preset slot through the manager window, its worker polled by the window's
// 33 ms timer, against the same 104 writes made by the worker alone, in the same run, the
// simulated device at 2 ms latency.

#include "BenchPanelParts.h"
#include "LinkToSimulator.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "librarian/VekManageDialog.h"
#include "librarian/VekManageThread.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "sim/SimContent.h"
#include "sim/SimTransfers.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/EmbeddedEditorSkin.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int saveBankLatencyMs = 2;
// The exact colour of a cell's numbers that allWritten takes as proof that its slot was written.
// The test is for equality, so this must stay the same as the colour the window gives a saved
// slot.
constexpr juce::uint32 writtenColour = 0xFF008000;

/** A device manager that knows the simulated device without asking it. */
class SaveBankDeviceManager : public ZQ3DeviceManager
{
public:
    using ZQ3DeviceManager::ZQ3DeviceManager;

    // Fills in the version and system values and raises their valid flags without any exchange
    // with the device. It has to run before getVersionInfo and before the window opens.
    void knowDevice()
    {
        versionValid = true;
        versionInfo.modelId = 21;
        versionInfo.major = 3;
        systemInfoValid = true;
        systemInfo.presetCount = static_cast<juce::uint16> (SimContent::numPresets);
    }
};

// Builds the dump by handing a preset request to a local SimTransfers on the device's state, so
// nothing travels over the link and no latency applies. The number is split into two 7-bit bytes:
// 103 gives 0 and 103, 130 would give 1 and 2. The replies are joined in the order they come.
juce::MemoryBlock saveBankDumpOf (SimulatedZQ3& device, int number)
{
    return device.inspect (
        [&] (SimDeviceState& s)
        {
            juce::MemoryBlock dump;
            SimTransfers transfers;
            for (const auto& m :
                 transfers.answerRequest (s, SimWire::frame (0x03, {static_cast<std::uint8_t> (number / 128),
                                                                    static_cast<std::uint8_t> (number % 128)})))
                dump.append (m.data(), m.size());
            return dump;
        });
}

using SaveBankSeconds = std::chrono::duration<double>;
} // namespace

static void BM_ManagerSaveBank (benchmark::State& state)
{
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    rig.device.setLatencyMs (saveBankLatencyMs);

    SkinManager skin;
    if (loadEmbeddedEditorSkin (skin).isNotEmpty())
    {
        state.SkipWithError ("the embedded skin does not load");
        return;
    }
    MidiProcessingLink managerLink (rig.link);
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration ("in", "out", "colors.dat");
    configuration.promptManagerLoad = false;
    SaveBankDeviceManager manager (managerLink, configuration);
    manager.setEffectManager (&effects);
    manager.knowDevice();
    for (int i = 0; i < SimContent::numPresets; ++i)
        effects.addValueString (ID_GLOBAL, EffectManager::presetNamesParameterId, "Preset " + juce::String (i));

    // Taken once before the loop, so the window and the bare worker write the same bytes in each
    // iteration.
    std::vector<juce::MemoryBlock> dumps;
    for (int i = 0; i < SimContent::numPresets; ++i)
        dumps.push_back (saveBankDumpOf (rig.device, i));

    BenchPanelParts parts;
    TestScreenHost screen;
    // The window keeps a reference to its context: it must outlive the window.
    const auto context = parts.make (skin, configuration, manager, {&managerLink, &effects, &configuration, nullptr});
    VekManageDialog window (context, screen);
    FirmwareVersionInfo version;
    manager.getVersionInfo (version, false);

    double windowSeconds = 0.0, workerSeconds = 0.0;
    for (auto _ : state)
    {
        window.openManager (nullptr, VekManageDialog::presetsTab);
        // Both are fetched again after each openManager. The loops below index slots and cells up
        // to the preset count, so a missing grid or another slot count ends the benchmark first.
        auto& slots = window.getCurrentMemory().slots;
        auto* grid = window.getGrid();
        if (grid == nullptr || slots.getCount() != SimContent::numPresets)
        {
            state.SkipWithError ("the window did not open on every preset");
            return;
        }
        // Every slot is filled before the clock starts, so neither this nor the opening of the
        // window counts as saving time.
        for (int i = 0; i < SimContent::numPresets; ++i)
        {
            slots.setSlotData (i, dumps[(size_t)i], true);
            slots.setSlotName (i, "Saved " + juce::String (i), true);
        }

        auto start = std::chrono::steady_clock::now();
        window.startSave();
        // Cell i stands for slot i; the first one without the written colour ends the scan.
        auto allWritten = [&]
        {
            for (int i = 0; i < SimContent::numPresets; ++i)
                if (grid->getCell (i)->getNumbersColour() != writtenColour)
                    return false;
            return true;
        };
        // The save counts as finished only when the worker is gone and the grid shows every slot
        // written, so the window's last poll is part of the time. Dispatching here is what lets
        // the window's timer run at all, as it needs this thread.
        while (window.getWorker() != nullptr || !allWritten())
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            // With the worker gone and a cell still unwritten, nothing is left to finish the save,
            // and the loop would spin for ever.
            if (window.getWorker() == nullptr && !allWritten())
            {
                state.SkipWithError ("a slot was not written");
                return;
            }
        }
        const double seconds = SaveBankSeconds (std::chrono::steady_clock::now() - start).count();
        windowSeconds += seconds;
        // Only the window's save is reported as the iteration's time; the bare worker's run enters
        // the ratio alone.
        state.SetIterationTime (seconds);
        window.closeManager();

        // The same slots, dumps and names as above, over the same link, but with no window to poll
        // the worker.
        VekManageThread worker (&managerLink, version);
        for (int i = 0; i < SimContent::numPresets; ++i)
            worker.addItem (i, i, dumps[(size_t)i], 1, "Saved " + juce::String (i));
        start = std::chrono::steady_clock::now();
        if (!worker.startTask (VekManageThread::writePresets))
        {
            state.SkipWithError ("the worker did not start");
            return;
        }
        while (worker.isThreadRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        workerSeconds += SaveBankSeconds (std::chrono::steady_clock::now() - start).count();
        // A stopped thread does not prove that the writes succeeded, so each item is asked, after
        // the clock was read.
        for (int i = 0; i < SimContent::numPresets; ++i)
            if (!worker.isItemDone (i))
            {
                state.SkipWithError ("the worker alone did not write a slot");
                return;
            }
    }
    state.SetItemsProcessed (state.iterations() * SimContent::numPresets);
    // Both sums cover the same iterations, so they divide directly: 0.66 s over 0.60 s gives 1.1,
    // the window costing a tenth more.
    state.counters["window_vs_worker"] = workerSeconds > 0.0 ? windowSeconds / workerSeconds : 0.0;
}
BENCHMARK (BM_ManagerSaveBank)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (2);
