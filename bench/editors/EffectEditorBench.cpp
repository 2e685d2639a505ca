// The standard and expert effect editors on the shipped skin, layouts and control factory.
//
// BM_OpenEffectPage: one item is one page opened: setEffect on the block whose page holds the
// most controls, the page built. Arg 0 the standard editor, 1 the expert editor; aim at least
// 30 pages per second (a page opens within one 33 ms tick).
//
// BM_KnobDragToDevice: one iteration is a drag of 100 steps, 4 ms apart, on a knob of the
// amp's standard page, against the simulated device at 2 ms latency. A step's latency runs
// from the step until the device holds its value or a later one (steps that a newer value
// replaced on the way arrive with it). Counters: `median_ms`, `p99_ms` (aim under 66 ms plus
// the latency) and `messages_per_100_steps` (never more than 100).

#include "BenchPanelParts.h"
#include "LinkToSimulator.h"
#include "app/startup/EmbeddedResources.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "sim/SimContent.h"
#include "sim/SimWire.h"
#include "skin/SkinParsers.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
/** A device manager's link that takes nothing: the editors talk to the device themselves. */
struct DetachedManagerLink : public ManagerLink
{
    bool arePortsOpen() const override { return false; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }
    // Refuses every post, so no transaction is held here and the cancel below has nothing to do.
    bool postTransaction (SysExTransaction*) override { return false; }
    void cancelTransactions (const juce::Array<SysExTransaction*>&) override {}
};

/** A device manager that knows the simulated device's firmware. */
struct SimFirmwareManager : public ZQ3DeviceManager
{
    using ZQ3DeviceManager::ZQ3DeviceManager;

    // Fills the version fields directly, because the link above refuses every post and so no
    // version query can bring them in.
    void setFirmware()
    {
        versionInfo.major = static_cast<juce::uint32> (SimResponder::firmwareMajor);
        versionInfo.minor = static_cast<juce::uint32> (SimResponder::firmwareMinor);
        versionInfo.modelId = 21;
        versionValid = true;
    }
};

/** Skin, layouts, factory and device manager, as the application holds them. */
struct EditorParts
{
    // A failed load does not stop the construction: the failure is kept in error, which callers
    // must test before they open an editor. The skin is loaded first because the control templates
    // are read from it.
    EditorParts()
    {
        error = loadEmbeddedEditorSkin (skin);
        // A skin error takes precedence and is not overwritten by a layout error.
        if (error.isEmpty() && (!ShippedLayouts::standard().loaded || !ShippedLayouts::expert().loaded))
            error = "the layout files did not load";

        device.setFirmware();
        controls.setServices (&effects, &device, &config);
        controls.loadControlTemplates (&skin);
        config.globalRefreshRate = 1;
        config.setPollingIntervals();
    }

    // With a null link the editors have no device to talk to; the drag passes a real one. The
    // device manager stays on its detached link in both cases. The context is made from pointers
    // and references to members, so this object must outlive the editors.
    PanelContext context (ComponentLink* link)
    {
        BenchPanelParts::Given given;
        given.layouts = &standardLayouts;
        given.expertLayouts = &expertLayouts;
        given.controlFactory = &factory;
        return panelParts.make (skin, config, device, {link, &effects, &config, nullptr}, given);
    }

    // Empty when the skin and both layouts loaded.
    juce::String error;
    SkinManager skin;
    ZQ3EffectLayoutManager& standardLayouts = ShippedLayouts::standard().manager;
    ZQ3EffectLayoutManager& expertLayouts = ShippedLayouts::expert().manager;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    DetachedManagerLink managerLink;
    ZQ3EffectManager effects;
    // Members are built in declaration order, so managerLink and config must stay above this line,
    // and controls above factory.
    SimFirmwareManager device{managerLink, config};
    ZQ3ControlManager controls;
    ZQ3ControlFactory factory{controls};
    BenchPanelParts panelParts;
    TestScreenHost screen;
};

/** Opens every page of every block the device offers once; the block and page button of the
    page with the most controls. */
std::pair<juce::uint16, int> findLargestPage (ParameterEditor& editor)
{
    // A page index of -1 means that no page could be selected; the caller tests for it.
    std::pair<juce::uint16, int> best{0, -1};
    int most = -1;
    juce::Array<int> types;
    for (const auto& block : SimContent::blocks())
    {
        // Later blocks of a type already seen are skipped, so the first block listed stands for
        // its type.
        if (types.contains (block.effectType))
            continue;
        types.add (block.effectType);
        const auto id = static_cast<juce::uint16> (block.id);
        editor.setEffect (id, false);
        for (int i = 0; i < editor.countVisiblePageButtons(); ++i)
            if (editor.selectPageByIndex (i) && editor.getControls().size() > most)
            {
                // Only a strictly larger page replaces the best one: with pages of 30, 42 and 42
                // controls, the second is kept.
                most = editor.getControls().size();
                best = {id, i};
            }
        // Leaves the block before the next one is opened.
        editor.setEffect (0, false);
    }
    return best;
}

void BM_OpenEffectPage (benchmark::State& state)
{
    EditorParts parts;
    if (parts.error.isNotEmpty())
    {
        state.SkipWithError (parts.error.toRawUTF8());
        return;
    }

    // Either editor gets a null link, so the time is that of building the page, without device
    // traffic.
    std::unique_ptr<ParameterEditor> editor;
    if (state.range (0) == 0)
        editor = std::make_unique<EffectStandardEditor> (parts.context (nullptr), parts.screen);
    else
        editor = std::make_unique<EffectExpertEditor> (parts.context (nullptr), parts.screen);
    editor->setBounds (0, 0, 1302, state.range (0) == 0 ? 415 : 803);

    // The editor remembers the page per effect type: opening the block opens that page.
    const auto [block, pageIndex] = findLargestPage (*editor);
    if (pageIndex < 0)
    {
        state.SkipWithError ("no page");
        return;
    }
    // The search left the last page it could select as the remembered one for this type. Opening
    // the block, choosing the largest page and leaving again makes that page the one the timed
    // loop opens.
    editor->setEffect (block, false);
    editor->selectPageByIndex (pageIndex);
    editor->setEffect (0, false);

    int built = 0;
    for (auto _ : state)
    {
        editor->setEffect (block, false);
        built = editor->getControls().size();
        benchmark::DoNotOptimize (built);

        // The block must be left so that the next iteration opens it anew, but leaving it is not
        // part of the measured time.
        state.PauseTiming();
        editor->setEffect (0, false);
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations());
    state.counters["controls"] = built;
    state.counters["block"] = block;
    // The editor is destroyed here, not at the end of the scope, so that it is gone when the
    // retired requests are purged.
    editor.reset();
    ZQ3ComponentComm::purgeRetiredRequests();
}

// Picks the nearest rank from a sorted copy, with p from 0 to 1; the caller's order is untouched.
// For 500 values and p = 0.99 the index is 0.99 * 499 + 0.5 = 494.51, cut to 494.
double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto index = static_cast<size_t> (p * static_cast<double> (values.size() - 1) + 0.5);
    return values[juce::jmin (index, values.size() - 1)];
}

void BM_KnobDragToDevice (benchmark::State& state)
{
    constexpr int steps = 100;
    constexpr int latencyMs = 2;
    constexpr auto stepGap = std::chrono::milliseconds (4);
    constexpr auto amp = static_cast<juce::uint16> (ID_DISTORT1);

    EditorParts parts;
    if (parts.error.isNotEmpty())
    {
        state.SkipWithError (parts.error.toRawUTF8());
        return;
    }
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;
    rig.device.setLatencyMs (latencyMs);

    std::vector<double> latencies;
    double messages = 0;
    {
        // The link and the editor live in this inner block, so both are gone before the ports are
        // closed and the retired requests purged.
        MidiProcessingLink link (rig.link);
        EffectStandardEditor editor (parts.context (&link), parts.screen);
        editor.setBounds (0, 0, 1302, 415);
        editor.setVisible (true);
        editor.setEffect (amp, false);

        // Takes the first knob that belongs to the amp and whose parameter the simulated device
        // defines as continuous, since the drag sends 100 different values and recognises each one
        // on arrival.
        ORBRotaryKnob* knob = nullptr;
        for (auto* c : editor.getControls())
            if (auto* k = dynamic_cast<ORBRotaryKnob*> (c); k != nullptr && knob == nullptr && k->getBlockId() == amp)
                if (const auto* def = SimContent::findParameter (amp, k->getParameterId());
                    def != nullptr && def->isContinuous())
                    knob = k;
        if (knob == nullptr)
        {
            state.SkipWithError ("no knob of a continuous parameter on the amp's page");
            return;
        }
        const int parameter = knob->getParameterId();
        const auto deviceValue = [&]
        { return rig.device.inspect ([=] (SimDeviceState& s) { return s.getValue (amp, parameter); }); };

        bool up = true;
        for (auto _ : state)
        {
            // The log is counted after the drag, so it must hold this drag's requests only.
            rig.device.clearRequestLog();
            std::vector<float> values (steps);
            for (int i = 0; i < steps; ++i)
            {
                const float t = static_cast<float> (i + 1) / steps;
                // Up runs from 0.206 to 0.8, down from 0.794 to 0.2. Neighbours are 0.006 apart,
                // far more than the matching tolerance, so a value identifies its step. The value
                // left by the previous drag, 0.8 or 0.2, is not among the new ones and cannot pass
                // for an arrival.
                values[(size_t)i] = up ? 0.2f + 0.6f * t : 0.8f - 0.6f * t;
            }
            up = !up;

            // A zero time point marks a step not sent yet, which collect passes over.
            std::vector<std::chrono::steady_clock::time_point> sentAt (steps);
            int delivered = 0; // steps [0, delivered) have arrived
            // Searches from the newest step down for the value the device holds. With delivered at
            // 10 and the device at step 13's value, steps 10 to 13 all get the same arrival time
            // and delivered becomes 14. Without a match, reached stays -1 and nothing is recorded.
            const auto collect = [&]
            {
                editor.poll();
                const float now = deviceValue();
                int reached = -1;
                for (int i = steps - 1; i >= delivered; --i)
                    if (sentAt[(size_t)i].time_since_epoch().count() != 0 &&
                        std::abs (values[(size_t)i] - now) < 1.0e-5f)
                    {
                        reached = i;
                        break;
                    }
                // Taken after the device was read, so a latency includes the wait until the poll
                // that noticed the value.
                const auto at = std::chrono::steady_clock::now();
                for (; delivered <= reached; ++delivered)
                    latencies.push_back (
                        std::chrono::duration<double, std::milli> (at - sentAt[(size_t)delivered]).count());
            };

            for (int i = 0; i < steps; ++i)
            {
                knob->setNormalisedValue (values[(size_t)i]);
                // Stamped before notify, so the time spent in notify counts towards the latency
                // and the step gap.
                sentAt[(size_t)i] = std::chrono::steady_clock::now();
                knob->notify (ORBEvent::valueChanged, true, 0);
                const auto next = sentAt[(size_t)i] + stepGap;
                while (std::chrono::steady_clock::now() < next)
                {
                    collect();
                    std::this_thread::yield();
                }
            }
            // The last values may still be on their way after the final gap.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
            while (delivered < steps && std::chrono::steady_clock::now() < deadline)
            {
                collect();
                std::this_thread::yield();
            }
            // Finding the last value marks all earlier steps as delivered, so a shortfall means
            // that the last one was not seen.
            if (delivered < steps)
            {
                state.SkipWithError ("the drag's last value never reached the device");
                // A break, not a return, so that the cancelling and port closing below still run.
                break;
            }

            int sets = 0;
            // Counts only commands with action 2 for the dragged parameter; other traffic in the
            // log is left out.
            for (const auto& r : rig.device.getRequestLog())
            {
                SimWire::Command c;
                if (SimWire::decodeCommand (r.bytes, c) && c.effectId == amp && c.parameterId == parameter &&
                    c.action == 2)
                    ++sets;
            }
            messages += sets;
        }

        editor.cancelPendingRequests();
    }

    state.SetItemsProcessed (state.iterations() * steps);
    state.counters["median_ms"] = percentile (latencies, 0.5);
    state.counters["p99_ms"] = percentile (latencies, 0.99);
    // Scaled to 100 steps: 150 messages over 5 drags of 100 steps give 30.
    state.counters["messages_per_100_steps"] =
        state.iterations() > 0 ? messages * 100.0 / (static_cast<double> (state.iterations()) * steps) : 0.0;
    rig.link.stopAndClosePorts();
    ZQ3ComponentComm::purgeRetiredRequests();
}
} // namespace

BENCHMARK (BM_OpenEffectPage)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
// Five drags give 500 latencies, so only five samples lie above the one reported as p99.
BENCHMARK (BM_KnobDragToDevice)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (5);
