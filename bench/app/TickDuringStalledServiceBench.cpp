// BM_TickDuringStalledService: the main window's timer, connected to the simulated device,
// while a sharing search (the Vek-Change window opened on a loopback service) and an update
// feed request both stall on the loopback server, against the same window at rest in the
// same run. Counters: the longest gap between two ticks while they stall
// (`max_tick_gap_ms`, aim at most 100), the longest at rest (`rest_gap_ms`) and their ratio
// (`vs_rest`, aim at most 1.5). Needs a display.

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
constexpr int stallMs = 4000;
constexpr int measureMs = 3000;
constexpr const char* feedPath = "/svc/rss/zq3/ZQ3-Edit/zq3-edit.xml";

/** Runs the message loop for `ms` with the window's own timer ticking; its longest gap. */
double longestGapOver (benchrig::TimedWindow& window, int ms)
{
    window.maxGapMs = 0.0;
    window.last = 0.0;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    return window.maxGapMs;
}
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

        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        const auto restGapMs = longestGapOver (window, measureMs);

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
        const auto stalledGapMs = longestGapOver (window, measureMs);
        const bool stillStalled = !feedAnswered && sharing->getBrowser().isSearching();

        sharing->closeButtonPressed();
        feed.cancel();
        server.releaseWaits();
        if (!stillStalled)
        {
            state.SkipWithError ("the requests ended before the measurement did");
            return;
        }

        state.counters["max_tick_gap_ms"] = stalledGapMs;
        state.counters["rest_gap_ms"] = restGapMs;
        state.counters["vs_rest"] = restGapMs > 0.0 ? stalledGapMs / restGapMs : 0.0;
        state.SetIterationTime (measureMs / 1000.0);
        settings.removeValue (SettingKeys::sharingServiceUrl);
    }
}
BENCHMARK (BM_TickDuringStalledService)->Iterations (1)->Unit (benchmark::kMillisecond)->UseManualTime();

#endif
