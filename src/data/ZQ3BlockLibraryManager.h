#pragma once

#include "data/Gen3BlockLibraryManager.h"

/** The block library the application uses. */
class ZQ3BlockLibraryManager : public Gen3BlockLibraryManager
{
public:
    ZQ3BlockLibraryManager() = default;

    /** The models whose blocks load, as the application installs them at start-up: the
        ZQ3 itself, then the other third-generation model whose blocks are translated. */
    static const SupportedBlockModel ownModels[];
    static const SupportedBlockModel otherModels[];

    /** Start-up: the configuration, both model tables and the library folder. False when
        the folder could not be made (the user has been told). */
    bool startUp (const GlobalConfiguration& configuration);

    /** Blocks of another model are translated into this device's layout. */
    int translateBlockData (const BlockVersion& version, juce::MemoryBlock& bytes) override;
};
