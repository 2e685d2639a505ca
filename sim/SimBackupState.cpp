// The simulated device's system data, its blank start and the snapshot a backup is compared with.
#include "sim/SimDeviceState.h"

SimWire::Bytes SimDeviceState::makeSystemData()
{
    // Settings-like values: runs of small numbers with a few larger ones, never all alike.
    SimWire::Bytes data (static_cast<size_t> (systemDataSize));
    std::uint32_t x = 0x2545F491u;
    for (size_t i = 0; i < data.size(); ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = static_cast<std::uint8_t> (i % 16 == 0 ? (x & 0x7F) : (x % 11));
    }
    return data;
}

void SimDeviceState::makeBlank()
{
    for (auto& p : stored)
        p = Preset{};
    current = Preset{};
    currentPreset = 0;
    scene = 0;
    edited = false;
    for (auto& c : cabinets)
        c.clear();
    std::fill (systemData.begin(), systemData.end(), std::uint8_t{0});
    receivedTransfers.clear();
    for (auto& block : SimContent::blocks())
        bumpChangeCounter (block.id);
}

SimDeviceState::Snapshot SimDeviceState::snapshot()
{
    Snapshot s;
    for (int i = 0; i < SimContent::numPresets; ++i)
        s.presets.push_back (presetImage (i));
    for (int i = 0; i < SimContent::numUserCabinets; ++i)
        s.userCabinets.push_back (getCabinet (i));
    s.systemData = systemData;
    return s;
}
