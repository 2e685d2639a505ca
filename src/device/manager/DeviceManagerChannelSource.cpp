/*
 * Lets a block's channel through only when the manager's lookup succeeds and the value lies below
 * the catalogue's maximum.
 */
#include "device/manager/DeviceManagerChannelSource.h"

#include "device/manager/ZQ3DeviceManager.h"

int DeviceManagerChannelSource::getBlockChannel (juce::int16 blockId) const
{
    int channel = 0;
    if (!deviceManager.getBlockChannel (blockId, channel) ||
        !juce::isPositiveAndBelow (channel, BlockState::getMaxChannelCount()))
        return 0;
    return channel;
}
