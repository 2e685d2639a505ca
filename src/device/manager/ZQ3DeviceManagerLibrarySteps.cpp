/*
 * Reads the block library on a worker as a job step, starting the job on request or when the
 * connected device's model or version numbers change, and has the library take up its folder
 * before the read.
 */
#include "data/ZQ3BlockLibraryManager.h"
#include "device/jobs/DeviceMgrStateMachine.h"
#include "device/manager/ZQ3DeviceManager.h"

void ZQ3DeviceManager::addLibrarySteps()
{
    setStepAction (stepBlockLibRead,
                   [this] (DeviceMgrStateMachine& job)
                   {
                       // The worker reads the folder the settings name now, taken here on
                       // the message thread rather than from the settings on its own thread.
                       runWorkerStep (job, WorkerTask::readBlockLibrary, 0, {},
                                      [this] (JobWorker&)
                                      {
                                          if (blockLibrary != nullptr)
                                              blockLibrary->updateLibraryFolder();
                                      });
                   });
}

bool ZQ3DeviceManager::loadBlockLibrary()
{
    auto& job = getJob (DeviceJob::libraryLoad);
    if (!job.isRunning())
        startJob (job);
    // True also when a load was already running, which is left to finish.
    return true;
}

void ZQ3DeviceManager::updateBlockLibraryDevice (int model, int major, int minor)
{
    const auto m = static_cast<juce::uint16> (model);
    const auto ma = static_cast<juce::uint8> (major);
    const auto mi = static_cast<juce::uint8> (minor);
    // A repeat of the device already set stops here, so the library is not read again for nothing.
    if (blockLibrary->isConnectedDevice (m, ma, mi))
        return;

    blockLibrary->setConnectedDevice (m, ma, mi);
    loadBlockLibrary();
}
