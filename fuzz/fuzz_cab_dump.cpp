// The cab-dump reader on arbitrary bytes; what it accepts must name itself safely and
// survive a rebuild for the device unchanged.

#include "FuzzSupport.h"
#include "data/CabinetData.h"
#include "link/messages/DeviceInfoMessages.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();

    juce::MemoryBlock words;
    if (!parseCabDump (juce::MemoryBlock (data, size), words))
        return 0;

    juce::String name;
    unpackCabName (words, name);

    FirmwareVersionInfo version;
    version.modelId = 21;
    juce::MemoryBlock dump;
    if (!buildCabDump7A (words, cabDestinationFile, 0, version, nullptr, dump))
        return 0;

    juce::MemoryBlock again;
    if (!parseCabDump (dump, again) || again != words)
        __builtin_trap(); // a dump the builder made must read back as the same words
    return 0;
}
