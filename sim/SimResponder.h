#pragma once

#include "sim/SimDeviceState.h"
#include "sim/SimTransfers.h"

/** Turns one request received by the simulated ZQ3 into the messages it answers with:
    the probe, version and system information, function-1 device commands, mode select,
    and (through SimTransfers) the dumps in both directions. */
class SimResponder
{
public:
    using Replies = SimTransfers::Replies;

    /** The replies to a well-formed message addressed to this device; none when the
        device has nothing to say. */
    Replies respond (SimDeviceState& state, const SimWire::Bytes& request);

    /** The version reported unless a test sets another in the state. */
    static constexpr int firmwareMajor = SimDeviceState::defaultFirmwareMajor,
                         firmwareMinor = SimDeviceState::defaultFirmwareMinor;
    static constexpr int statusUnknownTarget = 1, statusBadRequest = 2;

private:
    SimWire::Bytes command (SimDeviceState& state, const SimWire::Command& request);
    /** UPDATE_UI of 16001: one reply per parameter of the block. */
    Replies allValues (SimDeviceState& state, const SimWire::Command& request);
    SimWire::Bytes valueAction (SimDeviceState& state, const SimWire::Command& request);
    SimWire::Bytes getAction (SimDeviceState& state, const SimWire::Command& request);

    SimTransfers transfers;
};
