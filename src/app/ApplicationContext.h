#pragma once

#include "link/DeviceLock.h"
#include "link/MidiProcessing.h"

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

/** The ports the user chose, as the main window's timer reopens them. */
struct SavedPortChoice
{
    juce::String inputName, outputName;
    int inputIndex = -1, outputIndex = -1;
    bool openByIndex = false; // set right after the user chose a port, used once
};

/** The main window's 33 ms tick while the link is not connected: at most once per 1000 ms,
    releases the device lock and reopens the saved ports that are not open, then starts
    processing when at least one opened. */
class SavedPortReopener
{
public:
    /** True when this tick opened a port and started processing. */
    bool tick (MidiProcessing& link, DeviceLockHolder& holder, SavedPortChoice& choice);

private:
    bool attempted = false;
    juce::uint32 lastAttempt = 0;
};
