/*
 * Passes the data load's requests on to the device manager and the block library, putting the
 * definition read off to the window's queue once one is set. Without a target a request does
 * nothing.
 */
#include "ContextDataHooks.h"

#include "data/ZQ3BlockLibraryManager.h"
#include "device/manager/ZQ3DeviceManager.h"

void ContextDataHooks::queueReadAllDefinitions()
{
    if (deferred != nullptr)
        deferred->queueDeferredAction (readAllDefinitionsAction);
    else if (manager != nullptr)
        manager->queryAllParamDefinitions(); // no window to defer to: read now
}

void ContextDataHooks::refreshPresetNames()
{
    if (manager != nullptr)
        manager->refreshPresetNames();
}

void ContextDataHooks::getBlockLibraryVersion (int& modelId, int& major, int& minor)
{
    // Zeroed first, so that without a library the caller reads 0, 0, 0.
    modelId = major = minor = 0;
    if (library == nullptr)
        return;
    modelId = library->getConnectedModelId();
    major = library->getConnectedFirmwareMajor();
    minor = library->getConnectedFirmwareMinor();
}

void ContextDataHooks::setBlockLibraryVersion (int modelId, int major, int minor)
{
    // The casts keep the low 16 and 8 bits: a major of 256 would arrive as 0.
    if (library != nullptr)
        library->setConnectedDevice (static_cast<juce::uint16> (modelId), static_cast<juce::uint8> (major),
                                     static_cast<juce::uint8> (minor));
}

void ContextDataHooks::loadBlockLibrary()
{
    if (manager != nullptr)
        manager->loadBlockLibrary();
}
