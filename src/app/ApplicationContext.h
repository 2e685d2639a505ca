#pragma once

#include "link/transport/DeviceLock.h"
#include "link/transport/MidiProcessing.h"

/** The process-wide owner of the shared objects: for now the link and the device-lock
    holder. */
class ApplicationContext
{
public:
    /** Created on first use; null while it is being built and after shutdown. */
    static ApplicationContext* getInstance();
    static void deleteInstance();

    MidiProcessing* getLink() const noexcept { return link; }
    DeviceLockHolder& getDeviceLockHolder() noexcept { return *lockHolder; }

    ~ApplicationContext();

private:
    ApplicationContext();

    MidiProcessing* link = nullptr;
    std::unique_ptr<DeviceLockHolder> lockHolder = std::make_unique<DeviceLockHolder>();
};
