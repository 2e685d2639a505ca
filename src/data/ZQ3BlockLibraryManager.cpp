#include "data/ZQ3BlockLibraryManager.h"

#include "data/BlockFile.h"

// The first entry of a model wins, so the second entry for the ZQ3 never takes effect.
const SupportedBlockModel ZQ3BlockLibraryManager::ownModels[] = {{21, 0, 0, 0}, {-1, 0, 0, 0}};
const SupportedBlockModel ZQ3BlockLibraryManager::otherModels[] = {{21, 1, 0, 0}, {20, 1, 0, 1}, {-1, 0, 0, 0}};

bool ZQ3BlockLibraryManager::startUp (const GlobalConfiguration& settings)
{
    setConfiguration (&settings);
    addSupportedModels (ownModels);
    addSupportedModels (otherModels);
    return ensureLibraryFolder();
}

int ZQ3BlockLibraryManager::translateBlockData (const BlockVersion& version, juce::MemoryBlock& bytes)
{
    return translateBlockDump (version, bytes);
}
