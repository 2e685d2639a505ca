#pragma once

#include "platform/web/WebRequest.h"
#include "updates/AutoUpdateInfo.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

class ORBAutoUpdate;

/** The quiet update check: one feed read on its own thread and one result code
    (UpdateCheckResult), read by its owner once the thread has ended. Nothing is shown. */
class ORBAutoUpdateThread : public juce::Thread
{
public:
    explicit ORBAutoUpdateThread (const WebRequest::Options& options = {});
    ~ORBAutoUpdateThread() override;

    /** Refused while the thread runs; otherwise stores the arguments and starts. A device
        firmware major of unknownFirmwareMajor means the device's version is not known. */
    bool start (int productCode, juce::PropertySet* settings, const UpdateVersion& runningVersion,
                const UpdateVersion& deviceFirmware, const juce::String& urlKey);

    /** False while the thread runs; otherwise the result. */
    bool getResult (int& code) const;

    /** Ends the feed request in flight; the result stays 0. Any thread. */
    void cancel();

    /** The updater that reads the feed; the editor's returns its own kind. */
    virtual std::unique_ptr<ORBAutoUpdate> createUpdater (int productCode, juce::PropertySet* settings);

protected:
    const WebRequest::Options requestOptions;

private:
    void run() override;

    int productCode = 0;
    juce::PropertySet* settings = nullptr;
    UpdateVersion running;
    UpdateVersion deviceFirmware;
    juce::String urlKey;
    std::atomic<int> result{0};

    std::mutex updaterLock;
    ORBAutoUpdate* currentUpdater = nullptr;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (ORBAutoUpdateThread)
};
