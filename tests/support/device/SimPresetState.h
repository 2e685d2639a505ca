#pragma once

// The simulated device's preset state as the editor reads it, for tests that publish the
// device manager's polled state themselves.

#include "device/manager/DeviceStateRecords.h"
#include "sim/SimulatedZQ3.h"

#include <algorithm>

/** The preset state the simulated device sends now: what a polling thread would publish. */
inline PresetState presetStateOnDevice (SimulatedZQ3& device)
{
    const auto record = device.inspect ([] (SimDeviceState& s) { return s.presetStateRecord(); });
    PresetState state;
    std::copy_n (record.begin(), std::min (record.size(), state.bytes.size()), state.bytes.begin());
    return state;
}
