#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Keeps two of the maker's applications from using one device through one port pair at
    the same time. Holders in one process that ask for the same name share the lock: it is
    released when the last of them lets go, never by another holder's release. */
struct DeviceLockHolder
{
    std::shared_ptr<juce::InterProcessLock> lock;
    juce::String name;
};

/** "ORB.<model hex>.<input>.<output>", names trimmed with spaces as hyphens, made safe as a
    file name (no path separators, "..", or control characters). */
juce::String makeDeviceLockName (juce::uint16 modelId, const juce::String& inputName, const juce::String& outputName);

/** The file of the lock of that name: in the machine's shared temporary folder, its name
    scoped by ZQ3_DEVICE_LOCK_SCOPE when that is set (test runners set it). */
juce::File getDeviceLockFile (const juce::String& lockName);

/** True when this process now holds the lock; with showMessage, a refusal is explained. */
bool acquireDeviceLock (DeviceLockHolder& holder, juce::uint16 modelId, const juce::String& inputName,
                        const juce::String& outputName, bool showMessage);
void releaseDeviceLock (DeviceLockHolder& holder);
void destroyDeviceLockHolder (std::unique_ptr<DeviceLockHolder>& holder);
bool isDeviceLockHeld (const DeviceLockHolder& holder);
