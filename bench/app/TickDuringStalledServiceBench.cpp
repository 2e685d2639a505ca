// BM_TickDuringStalledService: the main window's timer, connected to the simulated device,
// while a sharing search (the Vek-Change window opened on a loopback service) and an update
// feed request both stall on the loopback server, against the same window at rest in the
// same run. Counters: the longest gap between two ticks while they stall
// (`max_tick_gap_ms`, aim at most 100), the longest at rest (`rest_gap_ms`) and their ratio
// (`vs_rest`, aim at most 1.5), and the message thread's CPU time within the longest stalled
// gap (`cpu_in_max_gap_ms`: work the editor did there, against time it only waited). Needs a
// display.
//
// Both sides count the same number of gaps, and the rest is measured half before and half
// after the stall, so that a slow spell of a shared machine falls on both alike. The stall
// is measured once the sharing window has opened and drawn itself: its opening is not the
// stall.

#if ZQ3_HAVE_LOOPBACK_SERVER

#include "EditorOnSimulator.h"
#include "app/content/MainContentComponent.h"
#include "model/settings/GlobalConfiguration.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/web/AsyncWebRequest.h"
#include "sharing/VekChangeClient.h"
#include "sharing/VekChangeWindow.h"
#include "support/servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

namespace stalledservice
{
/** Gaps measured while the requests stall (about 3 s of ticks), and half as many at rest
    before and after. */
constexpr int stalledGaps = 90;
constexpr int restGapsEachSide = stalledGaps / 2;
/** Longer than the settling and the measured stall together, however slowly the ticks come. */
constexpr int stallMs = 12000;
constexpr int settleMs = 500;
constexpr double measureTimeoutMs = 9000.0;
constexpr const char* feedPath = "/svc/rss/zq3/ZQ3-Edit/zq3-edit.xml";

/** Runs the message loop, the window's own timer ticking, until `gaps` gaps between its
    ticks have been measured; the longest, or a negative value when they took too long. */
double longestOfGaps (benchrig::TimedWindow& window, int gaps)
{
    window.maxGapMs = 0.0;
    window.maxGapCpuMs = 0.0;
    window.last = 0.0;
    window.gaps = 0;
    if (!benchrig::runUntil ([&] { return window.gaps >= gaps; }, measureTimeoutMs))
        return -1.0;
    return window.maxGapMs;
}

void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMs); }
} // namespace stalledservice

static void BM_TickDuringStalledService (benchmark::State& state)
{
    if (!benchrig::displayOrSkip (state))
        return;

    using namespace stalledservice;
    for (auto _ : state)
    {
        benchrig::EditorOnSimulator editor (0);
        if (!benchrig::startReadyOrSkip (state, editor))
            return;
        auto& window = *editor.getWindow();

        LoopbackHttpServer server;
        LoopbackHttpServer::Route held;
        held.delayMs = stallMs;
        held.body = "{}";
        server.setRoute (std::string ("/") + VekChangeClient::searchPath, held);
        held.body = "<rss/>";
        server.setRoute (feedPath, held);
        auto& settings = *editor.getContext().configuration->getUserSettings();
        settings.setValue (SettingKeys::sharingServiceUrl, server.address ("/"));

        settle();
        const auto restBeforeMs = longestOfGaps (window, restGapsEachSide);

        // The sharing window searches as it opens; the feed is asked as the window would.
        auto* sharing = window.getContent()->getSharingWindow();
        FirmwareVersionInfo version;
        version.modelId = 21;
        const juce::Array<int> products (20);
        sharing->open (version, DeviceSystemInfo(), 0, &products);
        AsyncWebRequest feed;
        bool feedAnswered = false;
        feed.get (server.address (feedPath), [&] (AsyncWebRequest::Reply&) { feedAnswered = true; });
        if (!server.waitForRequests (2))
        {
            state.SkipWithError ("the requests did not reach the server");
            return;
        }
        settle();
        const bool stalledBefore = !feedAnswered && sharing->getBrowser().isSearching();
        const auto stalledGapMs = longestOfGaps (window, stalledGaps);
        const auto stalledGapCpuMs = window.maxGapCpuMs;
        const bool stillStalled = stalledBefore && !feedAnswered && sharing->getBrowser().isSearching();

        sharing->closeButtonPressed();
        feed.cancel();
        server.releaseWaits();
        if (!stillStalled)
        {
            state.SkipWithError ("the requests ended before the measurement did");
            return;
        }
        settle();
        const auto restAfterMs = longestOfGaps (window, restGapsEachSide);
        if (restBeforeMs < 0.0 || stalledGapMs < 0.0 || restAfterMs < 0.0)
        {
            state.SkipWithError ("the window's timer did not tick");
            return;
        }
        const auto restGapMs = juce::jmax (restBeforeMs, restAfterMs);

        state.counters["max_tick_gap_ms"] = stalledGapMs;
        state.counters["rest_gap_ms"] = restGapMs;
        state.counters["cpu_in_max_gap_ms"] = stalledGapCpuMs;
        state.counters["vs_rest"] = restGapMs > 0.0 ? stalledGapMs / restGapMs : 0.0;
        state.SetIterationTime (stalledGaps * MainAppWindow::timerIntervalMs / 1000.0);
        settings.removeValue (SettingKeys::sharingServiceUrl);
    }
}
BENCHMARK (BM_TickDuringStalledService)->Iterations (1)->Unit (benchmark::kMillisecond)->UseManualTime();

#endif
