#pragma once

#include "updates/ORBAutoUpdate.h"

/** The editor's update check: product code 0, with its own feed under "ZQ3-Edit". */
class ZQ3AutoUpdate : public ORBAutoUpdate
{
public:
    static constexpr int productCode = 0;
    static constexpr const char* productFolder = "ZQ3-Edit";
    static constexpr const char* feedFile = "zq3-edit.xml";

    using ORBAutoUpdate::ORBAutoUpdate;

    bool buildFeedUrl (juce::URL& out) override { return buildFeedUrlFor (productFolder, feedFile, out); }
    juce::String getProductFolderName() const override { return productFolder; }
};
