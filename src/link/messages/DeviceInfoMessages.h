#pragma once

#include "link/wire/SysExFraming.h"

#include <array>

struct DeviceSystemInfo;

/** The device's firmware version, as its version reply gives it. */
struct FirmwareVersionInfo
{
    /** The model's display name and the firmware version as shown; false (with a
        "Device Id" text) for a model the table does not know. */
    bool getModelAndVersionText (juce::String& modelText, juce::String& versionText) const;

    /** Preset slots of the device: -1 when a model that reports it sent no system information.
        Values from the device are passed on as received: callers check them. */
    int getNumPresets (const DeviceSystemInfo* info) const;

    int getSecondaryCount (const DeviceSystemInfo* info) const;
    int getTotalSecondaryCount (const DeviceSystemInfo* info) const;

    juce::uint32 major = 0; // third generation: bit 0x40 marks a beta firmware
    juce::uint32 minor = 0;
    juce::uint32 extra1 = 0, extra2 = 0, extra3 = 0, extra4 = 0, extra5 = 0;
    std::array<char, 32> text{}; // copied byte for byte, not necessarily terminated
    float version = 0.0f;        // minor / 100 + major
    juce::uint8 modelId = 0;
};

/** The device's system information. */
struct DeviceSystemInfo
{
    juce::uint8 value0 = 0;
    juce::uint16 value1 = 0, value2 = 0, value3 = 0;
    juce::uint16 presetCount = 0;
};

/** The two bytes of a status reply: the function it acknowledges and the result (0 success). */
struct SysExStatus
{
    juce::uint8 functionId = 0;
    juce::uint8 resultCode = 0;
};

/** Unsolicited notifications of the older generation. */
struct Notification38
{
    static constexpr int maxPairs = 16;
    juce::uint16 count = 0;
    std::array<juce::uint16, maxPairs> ids{};
    std::array<juce::uint8, maxPairs> values{};
};

namespace SysExFunction
{
constexpr int probe = 0x00;
constexpr int deviceCommand = 0x01;
constexpr int version = 0x08;
constexpr int notification0D = 0x0D;
constexpr int notification14 = 0x14;
constexpr int notification23 = 0x23;
constexpr int notification32 = 0x32;
constexpr int notification38 = 0x38;
constexpr int notification39 = 0x39;
constexpr int systemDataRequest = 0x43;
constexpr int systemInfo = 0x47;
constexpr int transferStart = 0x51;
constexpr int transferData = 0x52;
constexpr int transferEnd = 0x53;
constexpr int transferStartOld = 0x61;
constexpr int status = 0x64;
} // namespace SysExFunction

/** The probe: no payload, addressed to any model. */
bool buildProbeMessage (juce::MidiMessage& message);

/** The replying device's model id, from a successful status reply of at least 8 bytes. */
bool modelIdFromStatusReply (const juce::MidiMessage& message, juce::uint8& modelId);

/** Builders of the small queries; a worker passes its own model id rather than rely on the
    process-wide one. */
bool buildVersionQuery (juce::MidiMessage& message, juce::uint8 modelId = getCurrentModelId());
bool buildSystemInfoQuery (juce::MidiMessage& message, juce::uint8 modelId = getCurrentModelId());
bool buildSystemDataRequest (juce::MidiMessage& message, juce::uint8 modelId = getCurrentModelId());

/** Writes info.modelId for any SysEx message of at least 6 bytes; true when a version
    reply filled the record. */
bool parseVersionReply (const juce::MidiMessage& message, FirmwareVersionInfo& info);

/** Clears info; true for a system-information reply. A status reply fills `status` instead
    (and gives false). */
bool parseSystemInfoReply (const juce::MidiMessage& message, DeviceSystemInfo& info, SysExStatus& status);

bool parseStatusReply (const juce::MidiMessage& message, SysExStatus& out);
bool parseStatusReplyAt (const juce::MidiMessage& message, SysExStatus& out);

/** The total length of a transfer start (0x51 from the third generation, 0x61 from the older). */
bool parseTransferStart (const juce::MidiMessage& message, juce::uint32& length);

bool parseNotification0D (const juce::MidiMessage& message, std::array<juce::int32, 3>& values);
bool parseNotification14 (const juce::MidiMessage& message, std::array<juce::uint16, 2>& values);
bool parseNotification32 (const juce::MidiMessage& message, std::array<juce::int32, 2>& values);
bool parseNotification38 (const juce::MidiMessage& message, Notification38& out);
bool parseNotification39 (const juce::MidiMessage& message, std::array<juce::uint8, 3>& values);
bool parseNotification23 (const juce::MidiMessage& message, std::array<juce::uint16, 2>& values);
