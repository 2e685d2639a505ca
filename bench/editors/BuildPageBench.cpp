// Building a parameter page: the largest page of the shipped expert layout, from the
// shipped skin's widgets through the real factory. One item is one page: the editor set to
// the block, then the page built; aim at least 50 pages per second.

#include "BenchPanelParts.h"
#include "app/startup/EmbeddedResources.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/ZQ3ControlFactory.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/SkinParsers.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"

#include <benchmark/benchmark.h>

namespace
{
/** A link that takes nothing: no device is attached. */
struct NoDeviceLink : public ManagerLink
{
    bool arePortsOpen() const override { return false; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }
    bool postTransaction (SysExTransaction*) override { return false; }
    void cancelTransactions (const juce::Array<SysExTransaction*>&) override {}
};

/** A device manager that knows a firmware new enough for every gate of the file. */
struct KnownFirmwareManager : public ZQ3DeviceManager
{
    using ZQ3DeviceManager::ZQ3DeviceManager;

    // Writes the version straight into the base class's state, as no device is there to report
    // one. The valid flag goes with it, so the version counts as known.
    void setFirmware (juce::uint8 major, juce::uint8 minor)
    {
        versionInfo.major = major;
        versionInfo.minor = minor;
        versionInfo.modelId = 21;
        versionValid = true;
    }
};

/** The expert editor's shape: no type selector, ten page buttons; it can be pointed at a page. */
class BenchEditor final : public ParameterEditor
{
public:
    using ParameterEditor::ParameterEditor;

    void getSpecialParameterIds (juce::uint16, juce::int16& t, juce::int16& v) override { t = v = -1; }

    // Plain text buttons stand in for skinned ones. addChildComponent adds them without making
    // them visible.
    void createPageButtons() override
    {
        for (auto& entry : pageButtons)
        {
            entry.button = std::make_unique<juce::TextButton>();
            entry.button->addListener (this);
            addChildComponent (*entry.button);
        }
    }

    // buildPage() takes no argument and works from the page member, so that has to be set first.
    // The editor only borrows the page, which belongs to the layouts.
    void buildPageOf (EffectPage* shown)
    {
        page = shown;
        buildPage();
    }
};

// Measures a page by its entries: its own controls, both kinds of rows and the controls inside its
// tables. A page with 10 controls, 4 parameter rows and two tables of 6 counts as 26.
size_t countControls (const EffectPage& page)
{
    size_t n = page.controls.size() + page.parameterRows.size() + page.mixerRows.size();
    for (const auto& table : page.tables)
        n += table->controls.size();
    return n;
}

// Loads the skin and the layouts, picks the page with the most entries, and connects real managers
// and a real factory to a link that refuses everything. The timed loop then sets the block and
// builds that one page over and over. Anything missing ends the benchmark with an error before the
// loop.
void BM_BuildPage (benchmark::State& state)
{
    SkinManager skin;
    if (const auto error = loadEmbeddedEditorSkin (skin); error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    auto& shipped = ShippedLayouts::expert();
    if (!shipped.loaded)
    {
        state.SkipWithError ("the expert layout did not load");
        return;
    }
    auto& layouts = shipped.manager;

    // The largest page of a type the served device offers.
    EffectPage* largest = nullptr;
    int largestType = -1;
    for (int i = 0; i < layouts.getEffectLayoutCount(); ++i)
    {
        auto* layout = layouts.getEffectLayout (i);
        // A usable block id must be above 0, since 0 is what the loop below passes to clear the
        // editor. The check also makes the later cast to an unsigned type harmless.
        if (firstBlockIdOfType (layout->effectType) <= 0)
            continue;
        for (const auto& variant : layout->variants)
            for (const auto& page : variant->pages)
                if (layouts.getPageLayout (page->layoutType) != nullptr &&
                    (largest == nullptr || countControls (*page) > countControls (*largest)))
                {
                    // The comparison is strict, so the first of several equally large pages is
                    // kept. The pointer stays good because the shared layouts own the page and are
                    // not changed here.
                    largest = page.get();
                    largestType = layout->effectType;
                }
    }
    if (largest == nullptr)
    {
        state.SkipWithError ("no page");
        return;
    }
    const auto block = static_cast<juce::uint16> (firstBlockIdOfType (largestType));

    // The objects below hold references or pointers to those declared before them, so this order
    // also makes sure that users are destroyed before what they use.
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    NoDeviceLink link;
    ZQ3EffectManager effects;
    KnownFirmwareManager device{link, config};
    device.setFirmware (99, 99);
    ZQ3ControlManager manager;
    // The services are connected before the templates are loaded and before the factory is made on
    // top of the manager.
    manager.setServices (&effects, &device, &config);
    manager.loadControlTemplates (&skin);
    ZQ3ControlFactory factory (manager);

    BenchPanelParts parts;
    BenchPanelParts::Given given;
    given.layouts = &layouts;
    given.controlFactory = &factory;
    const auto context = parts.make (skin, config, device, {nullptr, &effects, &config, nullptr}, given);
    TestScreenHost screen;

    // Declared outside the editor's scope, so the count can still be reported once the editor is
    // gone.
    size_t built = 0;
    {
        // The inner scope destroys the editor while the context, the screen and the managers still
        // exist.
        BenchEditor editor (context, screen);
        editor.createPageButtons();
        editor.buildFromSkin();
        editor.setBounds (0, 0, 1600, 900);
        // The page area starts 40 pixels down and is 800 high, which leaves 60 of the editor's 900
        // free at the bottom.
        editor.setViewBounds ({0, 40, 1600, 800});

        for (auto _ : state)
        {
            // Setting the block is part of opening a page, so it is timed together with the build.
            editor.setEffect (block, false);
            editor.buildPageOf (largest);
            built = static_cast<size_t> (editor.getControls().size());
            benchmark::DoNotOptimize (built);

            state.PauseTiming();
            // Going back to block 0 makes the next setEffect a real change instead of a repeat of
            // the same block. The clock is stopped, so this clearing is not counted.
            editor.setEffect (0, false);
            state.ResumeTiming();
        }
    }

    state.SetItemsProcessed (state.iterations());
    // The controls the editor really held after the last build, next to the entries counted in the
    // layout. The two numbers need not be equal.
    state.counters["controls"] = static_cast<double> (built);
    state.counters["entries"] = static_cast<double> (countControls (*largest));
    state.counters["effect_type"] = largestType;
}
} // namespace

// The aim of 50 pages per second corresponds to 20 ms per page in this unit.
BENCHMARK (BM_BuildPage)->Unit (benchmark::kMillisecond);
