// Next across a page boundary in the sharing browser at 200 results per page, against the
// tests' loopback catalogue, with the client's bare search of the same page in the same run.

#if ZQ3_HAVE_LOOPBACK_SERVER

#include "BenchPanelParts.h"
#include "LinkToSimulator.h"
#include "app/startup/EmbeddedResources.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "sharing/SharingCatalogue.h"
#include "sharing/VekChange.h"
#include "sharing/VekChangeClient.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeTableListBox.h"
#include "support/fakes/TestScreenHost.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
/** The browser without a device: the benchmark never sends anything to one. */
class BenchBrowser : public VekChange
{
public:
    using VekChange::VekChange;
    bool sendPresetToDevice (const juce::MemoryBlock&, bool) override { return false; }
    bool sendCabToDevice (const juce::MemoryBlock&, bool, int) override { return false; }
};

// Gives the message loop four 1 ms turns, so that a message posted while another is being handled
// still gets a later turn before the caller goes on.
void deliverMessages()
{
    for (int i = 0; i < 4; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}
} // namespace

// Times the browser's Next event from the last row of a page, then the client's own search for the
// page it led to. Two stopwatches inside the loop keep the sums apart, because the benchmark's own
// timer spans both.
static void BM_SharingNextPage (benchmark::State& state)
{
    // 2000 results in 10 pages, so Next can cross a boundary nine times before the browser has to
    // go back to page 1.
    constexpr int pageSize = 200, pages = 10;
    LinkToSimulator rig;
    if (!rig.ready (state))
        return;

    SkinManager skin;
    {
        // The stream reads the embedded bytes without copying them, and the zip holds the stream
        // without owning it. The stream is therefore declared first and outlives the zip.
        const auto bytes = EmbeddedResources::editorSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile zip (&stream, false);
        // The loader returns an error text; an empty one means the skin loaded.
        if (skin.loadArchive (zip, "__components.xml", 2.0).isNotEmpty())
        {
            state.SkipWithError ("the embedded skin does not load");
            return;
        }
    }

    sharingtest::SharingCatalogue catalogue (pageSize * pages, 0);
    MidiProcessingLink link (rig.link);
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration ("in", "out", "colors.dat");
    // The settings are set up for the catalogue before the manager and the browser are built on
    // the configuration.
    if (auto* file = configuration.getUserSettings())
        catalogue.configure (*file);
    else
    {
        state.SkipWithError ("no settings file");
        return;
    }
    ZQ3DeviceManager manager (link, configuration);

    BenchPanelParts parts;
    TestScreenHost screen;
    // Declared after the parts, the screen, the manager and the link it is given, so it is
    // destroyed before them.
    BenchBrowser browser (parts.make (skin, configuration, manager, {&link, &effects, &configuration, nullptr}),
                          screen);
    FirmwareVersionInfo version;
    version.modelId = 21;
    browser.open (version, DeviceSystemInfo(), 0);
    // The page size has to equal the catalogue's 200 per page, or the row numbers and positions
    // worked out below would not match.
    browser.chooseResultsPerPage (pageSize);
    deliverMessages();

    VekChangeClient client (catalogue.baseAddress());
    auto* table = browser.getTable (VekChange::tabPresets);
    int page = 1;
    double nextSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Untimed. Nine iterations take the page from 1 to 10, so the tenth starts again from page
        // 1; the 20 iterations go back twice.
        if (page >= pages)
        {
            browser.showPage (1);
            page = 1;
        }
        // Row 199 is the last of the page, so the next result lies on the following page and Next
        // needs a search, not just a move down the table.
        table->selectRow (pageSize - 1);
        deliverMessages();
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        // No messages are delivered between this call and the check below, so the new page must be
        // in place when the call returns.
        browser.performDetailsEvent (VekChangeDetailsComponent::nextResult);
        nextSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ++page;

        VekChangeSearchForm form;
        form.itemsPerPage = pageSize;
        // The page number has already been raised, so the bare search asks for the page the
        // browser has just shown.
        form.pageNumber = page;
        VekChangePage bare;
        start = std::chrono::steady_clock::now();
        const bool searched = client.search (form, bare);
        bareSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        // Next must fill the whole page and stand on its first result: on page 2 that is (2 - 1) *
        // 200 + 1, shown as "201 of 2000".
        if (!searched || browser.getRecords (VekChange::tabPresets).size() != (size_t)pageSize ||
            browser.getPositionText() !=
                juce::String ((page - 1) * pageSize + 1) + " of " + juce::String (pageSize * pages))
        {
            state.SkipWithError ("the next page did not show");
            break;
        }
    }
    state.SetItemsProcessed (state.iterations());
    // Next's total time over the bare search's: 1.5 would mean that the browser adds half a
    // search's time. The guard avoids dividing by zero when no search was timed.
    if (bareSeconds > 0.0)
        state.counters["vs_bare_search"] = nextSeconds / bareSeconds;
}
// Bounded: each iteration is two searches on the loopback server.
BENCHMARK (BM_SharingNextPage)->Unit (benchmark::kMillisecond)->Iterations (20);

#endif
