/*
 * Passes the manager's cabinet-image calls on to the global functions of the same names, keeping
 * no state between calls.
 */
#include "device/manager/CabImageFunctions.h"

#include "data/CabinetData.h"
#include "link/messages/DeviceInfoMessages.h"

juce::String CabImageFunctions::unpackCabName (const juce::MemoryBlock& image)
{
    // Stays empty unless the global function fills it.
    juce::String name;
    ::unpackCabName (image, name);
    return name;
}

bool CabImageFunctions::buildCabDump7A (const juce::MemoryBlock& image, int destination, juce::uint16 slot,
                                        const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo,
                                        juce::MemoryBlock& dump)
{
    // Without the leading :: this method would call itself without end.
    return ::buildCabDump7A (image, destination, slot, version, systemInfo, dump);
}
