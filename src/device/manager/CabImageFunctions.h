#pragma once

#include "device/manager/DeviceManagerInterfaces.h"

/** The device manager's cabinet-image conversion, done by the cabinet data functions. */
class CabImageFunctions : public CabImageConverter
{
public:
    juce::String unpackCabName (const juce::MemoryBlock& image) override;
    bool buildCabDump7A (const juce::MemoryBlock& image, int destination, juce::uint16 slot,
                         const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo,
                         juce::MemoryBlock& dump) override;
};
