#pragma once

#include "updates/ORBAutoUpdate.h"

/** The editor's update check: product code 0, with its own feed under "ZQ3-Edit". */
class ZQ3AutoUpdate : public ORBAutoUpdate
{
public:
    static constexpr int productCode = 0;
    static constexpr const char* productFolder = "ZQ3-Edit";
    static constexpr const char* feedFile = "zq3-edit.xml";

    /** The interactive check's form: the running version, and no installer key (a wrapped
        installer is refused at the key step). */
    ZQ3AutoUpdate (juce::uint32 major, juce::uint32 minor, juce::uint32 revision, juce::PropertySet* settingsFile,
                   const WebRequest::Options& options = {})
        : ORBAutoUpdate (productCode, major, minor, revision, settingsFile, {}, options)
    {
    }

    /** The quiet check's form: running version 0.0.0. */
    explicit ZQ3AutoUpdate (juce::PropertySet* settingsFile, const WebRequest::Options& options = {})
        : ORBAutoUpdate (productCode, settingsFile, options)
    {
    }

    /** The service's base + "/rss/" + segment + "/ZQ3-Edit/zq3-edit.xml"; false (nothing
        requested) while the service is not configured. */
    bool buildFeedUrl (juce::URL& out) override { return buildFeedUrlFor (productFolder, feedFile, out); }
    juce::String getProductFolderName() const override { return productFolder; }
};
