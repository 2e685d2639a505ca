#pragma once

#include "model/settings/GlobalConfiguration.h"
#include "platform/web/WebRequest.h"
#include "support/processes/WaitUntil.h"
#include "support/servers/LoopbackHttpServer.h"
#include "support/servers/OffMessageThread.h"

#include <juce_events/juce_events.h>

/** A settings set pointing the update service at a loopback server. */
struct UpdateServiceFixture
{
    static constexpr const char* segment = "abcdefghijklmn";

    UpdateServiceFixture()
    {
        settings.setValue (SettingKeys::updateServiceUrl, server.address ("/svc/"));
        settings.setValue (SettingKeys::updateFeedSegment, segment);
    }

    /** The path of a product's feed on the server. */
    static std::string feedPath (const std::string& folder, const std::string& file)
    {
        return std::string ("/svc/rss/") + segment + "/" + folder + "/" + file;
    }

    static WebRequest::Options shortTimeouts()
    {
        WebRequest::Options o;
        o.timeoutMs = 5000 * ZQ3_TEST_TIME_FACTOR;
        return o;
    }

    LoopbackHttpServer server;
    juce::PropertySet settings;
};

/** Runs the message loop until `condition` holds or the real-time deadline passes: an
    answer read on a worker arrives on the message thread. */
inline bool dispatchUntil (const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds (10000 * ZQ3_TEST_TIME_FACTOR))
{
    return waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            return condition();
        },
        timeout);
}

/** The check as a window runs it, waited for: `start` begins it with a callback taking the
    answer; -1 when no answer came. */
template <typename Start>
int answerOf (Start&& start)
{
    int answer = -1;
    bool answered = false;
    start (
        [&] (int a)
        {
            answer = a;
            answered = true;
        });
    dispatchUntil ([&] { return answered; });
    return answer;
}
