#pragma once

#include "device/manager/DeviceManagerInterfaces.h"

#include <atomic>

class ZQ3DeviceManager;
class ZQ3BlockLibraryManager;

/** Where the application queues work for a later tick of the main window (action 1 reads
    every parameter definition). */
class DeferredActionQueue
{
public:
    virtual ~DeferredActionQueue() = default;
    virtual void queueDeferredAction (int action) = 0;
};

/** What the device manager asks of the application while it loads the device's data:
    reading the definitions (deferred to the main window once there is one), refreshing
    the preset names, and the block library's device. Message thread. */
class ContextDataHooks final : public DeviceDataHooks
{
public:
    static constexpr int readAllDefinitionsAction = 1;

    ContextDataHooks (ZQ3DeviceManager* deviceManager, ZQ3BlockLibraryManager* blockLibrary) noexcept
        : manager (deviceManager)
        , library (blockLibrary)
    {
    }

    /** The main window's queue; nullptr until it exists and after it has gone. */
    void setDeferredActionQueue (DeferredActionQueue* queue) noexcept { deferred = queue; }

    /** Asks the next data load to forget the preset names first. */
    void requestClearPresetNames() noexcept { clearPresetNames = true; }

    void queueReadAllDefinitions() override;
    bool takeClearPresetNamesRequest() override { return clearPresetNames.exchange (false); }
    void refreshPresetNames() override;
    void getBlockLibraryVersion (int& modelId, int& major, int& minor) override;
    void setBlockLibraryVersion (int modelId, int major, int minor) override;
    void loadBlockLibrary() override;

private:
    ZQ3DeviceManager* manager = nullptr;
    ZQ3BlockLibraryManager* library = nullptr;
    DeferredActionQueue* deferred = nullptr;
    std::atomic<bool> clearPresetNames{false};
};
