#pragma once

#include "data/BlockLibraryManager.h"

/** The block library of the third-generation devices: a block saved on the connected
    model loads when its firmware is not newer than the device's. */
class Gen3BlockLibraryManager : public BlockLibraryManager
{
public:
    Gen3BlockLibraryManager() = default;

    int checkBlockVersion (const BlockVersion& version, juce::int32 effectType, bool& translate) override;

    /** Brings block data saved on another third-generation model into the connected
        device's layout: `bytes` (the header, values and end messages) are replaced by the
        translated sequence and the result is 0, or the bytes stay as they were and the
        result is 9 (incompatible) when the data cannot be read or translated. */
    int translateBlockDump (const BlockVersion& version, juce::MemoryBlock& bytes);
};
