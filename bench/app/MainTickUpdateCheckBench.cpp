// BM_MainTickDuringUpdateCheck: the main window's 33 ms tick, connected to the simulated
// device, while the quiet update check waits on a loopback feed that answers after 2 s,
// against the same tick without a check, in the same run. Counters: the median tick of each
// (`us_idle_tick`, `us_tick_during_check`) and their ratio `vs_idle_tick` (aim at most 1.1:
// the check's thread must not slow the message thread). Needs a display.

#if ZQ3_HAVE_LOOPBACK_SERVER

#include "EditorOnSimulator.h"
#include "app/window/DeferredActions.h"
#include "model/settings/GlobalConfiguration.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/servers/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace maintickcheck
{
constexpr int feedDelayMs = 2000;
constexpr const char* segment = "abcdefghijklmn";

/** Ticks the window while `keepGoing` holds (at most `maxTicks`), letting the loop run
    between ticks; the time of each tick in microseconds. */
std::vector<double> timeTicks (benchrig::TimedWindow& window, int maxTicks, const std::function<bool()>& keepGoing)
{
    std::vector<double> us;
    for (int i = 0; i < maxTicks && keepGoing(); ++i)
    {
        const auto t0 = benchrig::nowMs();
        window.timerCallback();
        us.push_back ((benchrig::nowMs() - t0) * 1000.0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return us;
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace maintickcheck

static void BM_MainTickDuringUpdateCheck (benchmark::State& state)
{
    if (!benchrig::displayOrSkip (state))
        return;

    using namespace maintickcheck;
    for (auto _ : state)
    {
        benchrig::EditorOnSimulator editor (0);
        if (!benchrig::startReadyOrSkip (state, editor))
            return;
        auto& window = *editor.getWindow();
        window.stopTimer(); // the benchmark ticks it itself

        LoopbackHttpServer server;
        LoopbackHttpServer::Route feed;
        feed.delayMs = feedDelayMs;
        feed.body = "<rss><VERSION major=\"1\" minor=\"0\" revision=\"9\"/></rss>";
        server.setRoute (std::string ("/svc/rss/") + segment + "/ZQ3-Edit/zq3-edit.xml", feed);
        auto& settings = *editor.getContext().configuration->getUserSettings();
        settings.setValue (SettingKeys::updateServiceUrl, server.address ("/svc"));
        settings.setValue (SettingKeys::updateFeedSegment, segment);

        // Settled, then the plain tick, the tick while the check waits, the plain tick again.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        auto idle = timeTicks (window, 300, [] { return true; });
        window.queueDeferredAction (DeferredActions::backgroundUpdateCheck);
        window.timerCallback();
        if (!window.hasOneShotTask() || !server.waitForRequests (1))
        {
            state.SkipWithError ("the quiet check did not start");
            return;
        }
        const auto during = timeTicks (window, 100000, [&] { return window.hasOneShotTask(); });
        const auto after = timeTicks (window, 300, [] { return true; });
        idle.insert (idle.end(), after.begin(), after.end());

        const auto idleUs = median (idle);
        const auto duringUs = median (during);
        state.counters["us_idle_tick"] = idleUs;
        state.counters["us_tick_during_check"] = duringUs;
        state.counters["ticks_during_check"] = static_cast<double> (during.size());
        state.counters["vs_idle_tick"] = idleUs > 0.0 ? duringUs / idleUs : 0.0;
        state.SetIterationTime (feedDelayMs / 1000.0);
        settings.removeValue (SettingKeys::updateServiceUrl);
        settings.removeValue (SettingKeys::updateFeedSegment);
    }
}
BENCHMARK (BM_MainTickDuringUpdateCheck)->Iterations (1)->Unit (benchmark::kMillisecond)->UseManualTime();

#endif
