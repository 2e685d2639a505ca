#include "data/Gen3BlockLibraryManager.h"

#include "data/BlockFile.h"

namespace
{
constexpr juce::uint8 betaFirmwareBit = 0x40;
}

int Gen3BlockLibraryManager::checkBlockVersion (const BlockVersion& version, juce::int32 effectType, bool& translate)
{
    // Model 0 is "no device yet": a block claiming it must not pass as the connected model's.
    const auto connected = getConnectedModelId();
    if (connected != 0 && version.modelId == connected)
    {
        const auto blockMajor = static_cast<juce::uint8> (version.firmwareMajor & ~betaFirmwareBit);
        const auto deviceMajor = static_cast<juce::uint8> (getConnectedFirmwareMajor() & ~betaFirmwareBit);
        const bool newer = blockMajor > deviceMajor ||
                           (blockMajor == deviceMajor && version.firmwareMinor > getConnectedFirmwareMinor());
        return newer ? blockFileWrongFirmware : blockFileOkay;
    }
    return BlockLibraryManager::checkBlockVersion (version, effectType, translate);
}
