#pragma once

#include "updates/ORBAutoUpdateThread.h"
#include "updates/ZQ3AutoUpdate.h"

/** The editor's quiet update check: reads the editor's own feed. */
class ZQ3AutoUpdateThread : public ORBAutoUpdateThread
{
public:
    using ORBAutoUpdateThread::ORBAutoUpdateThread;

    std::unique_ptr<ORBAutoUpdate> createUpdater (int product, juce::PropertySet* settings) override
    {
        return std::make_unique<ZQ3AutoUpdate> (product, settings, requestOptions);
    }
};
