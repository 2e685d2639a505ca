#pragma once

#include "updates/ORBAutoUpdateThread.h"
#include "updates/ZQ3AutoUpdate.h"

/** The editor's quiet update check: reads the editor's own feed. */
class ZQ3AutoUpdateThread : public ORBAutoUpdateThread
{
public:
    using ORBAutoUpdateThread::ORBAutoUpdateThread;

    /** The plain form of the editor's updater; the product code is always the editor's. */
    std::unique_ptr<ORBAutoUpdate> createUpdater (int, juce::PropertySet* settingsFile) override
    {
        return std::make_unique<ZQ3AutoUpdate> (settingsFile, requestOptions);
    }
};
