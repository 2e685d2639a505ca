#pragma once

#include <juce_core/juce_core.h>

/** The task numbers of the device manager's threads: what `startTask` is given. The
    polling thread runs task 1; every other number is a `DeviceManagerThread` task. */
struct WorkerTask
{
    enum : juce::int32
    {
        polling = 1,
        readAllDefinitions = 2,
        readListedDefinitions = 3,
        readPresetNames = 4,
        readCabinetNames = 5,
        channelInAllScenes = 6,
        bypassInAllScenes = 7,
        bypassAllBlocks = 8,
        copyScene = 9,
        swapScenes = 10,
        readBlockLibrary = 11,
        readBlocks = 12,
        pasteBlock = 13,
        moveBlock = 14,
        pasteChannel = 15,
        copyChannelToAll = 16,
        copyChannelTo = 17,
        swapChannels = 18,
        resetChannel = 19,
        revertPreset = 20,
        clearPreset = 21,
        listPresetSceneNames = 22,
        batchSet = 24
    };
};
