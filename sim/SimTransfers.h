#pragma once

#include "sim/SimDeviceState.h"

/** The simulated device's multi-message transfers: preset, cabinet and block data dumps
    it sends when asked, and the dumps it receives, each message acknowledged by a status
    reply and the whole applied when its last message checks out. */
class SimTransfers
{
public:
    using Replies = std::vector<SimWire::Bytes>;

    /** Answers a request for a dump (0x03, 0x19, 0x1A, 0x1F), the system data (0x43) or a
        cabinet clear (0x1B). A preset request whose third value is 1 counts four presets to
        a bank (bank x 4 + slot), otherwise 128; bank 127 is the edit buffer either way. */
    Replies answerRequest (SimDeviceState& state, const SimWire::Bytes& request);

    /** Takes one message of a dump sent to the device (0x74-0x79, 0x7A-0x7C, 0x5A-0x5C), of
        a system restore (0x51-0x53, applied when whole) or of a firmware or FlexiCab transfer
        (0x7D-0x7F, 0x60-0x62, 0x71-0x73, 0x5D-0x5F, recorded in the state). */
    Replies receive (SimDeviceState& state, const SimWire::Bytes& message);

    static SimWire::Bytes status (std::uint8_t function, std::uint8_t result);

    static constexpr int presetWordsPerMessage = 1024;
    static constexpr int cabinetWordsPerMessage = 256;
    static constexpr int blockValuesPerMessage = 256;
    static constexpr size_t systemBytesPerMessage = 1024;
    static constexpr int presetsPerToolBank = 4;

private:
    Replies presetDump (SimDeviceState& state, int number);
    Replies systemDump (const SimDeviceState& state);
    Replies cabinetDump (const SimDeviceState& state, int number);
    Replies cabinetImage (const SimDeviceState& state, int bank, int slot);
    Replies blockDump (SimDeviceState& state, int blockId);

    struct Incoming
    {
        std::uint8_t header = 0; // function of the header that opened it; 0 none
        int target = 0;          // preset number, cabinet number or block id
        std::uint32_t announced = 0;
        std::vector<std::uint32_t> words;
    };
    Incoming incoming;
};
