#pragma once

#include "device/comm/ComponentLink.h"

class ZQ3DeviceManager;

/** The current channel of a placed block as the device manager last polled it, for the
    panels' undo: a change records the old value of the channel the block is on. A block
    whose channel is not known reads as channel 0. */
class DeviceManagerChannelSource final : public BlockChannelSource
{
public:
    explicit DeviceManagerChannelSource (const ZQ3DeviceManager& manager) noexcept
        : deviceManager (manager)
    {
    }

    int getBlockChannel (juce::int16 blockId) const override;

private:
    const ZQ3DeviceManager& deviceManager;
};
