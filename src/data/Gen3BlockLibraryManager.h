#pragma once

#include "data/BlockLibraryManager.h"

/** The block library of the third-generation devices: a block saved on the connected
    model loads when its firmware is not newer than the device's. */
class Gen3BlockLibraryManager : public BlockLibraryManager
{
public:
    Gen3BlockLibraryManager() = default;

    int checkBlockVersion (const BlockVersion& version, juce::int32 effectType, bool& translate) override;
};
