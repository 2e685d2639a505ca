// The cab-dump readers on arbitrary bytes; what they accept must name itself safely and
// survive a rebuild for the device, or for another destination, unchanged.

#include "FuzzSupport.h"
#include "data/CabinetData.h"
#include "data/cabinets/CabinetDumps.h"
#include "link/messages/DeviceInfoMessages.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();

    const juce::MemoryBlock blob (data, size);

    juce::MemoryBlock image;
    if (parseFn67Dump (blob, image) && image.isEmpty())
        __builtin_trap(); // an accepted image has words

    juce::MemoryBlock words;
    if (!parseCabDump (blob, words))
        return 0;

    FirmwareVersionInfo older;
    older.modelId = 16;
    older.major = 22;
    for (int kind = 0; kind < 4; ++kind)
    {
        juce::MemoryBlock retargeted, back;
        if (retargetCabDump (blob, kind, 7, older, nullptr, retargeted) &&
            (!parseCabDump (retargeted, back) || back != words))
            __builtin_trap(); // a rebuilt dump carries the same words
    }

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
