#pragma once

#include "model/settings/GlobalConfiguration.h"
#include "platform/web/WebRequest.h"
#include "support/LoopbackHttpServer.h"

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
