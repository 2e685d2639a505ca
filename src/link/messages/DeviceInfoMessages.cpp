#include "link/messages/DeviceInfoMessages.h"

#include "link/wire/SysExLayouts.h"

namespace
{
juce::uint32 readField (const juce::MidiMessage& message, const SysExFieldLayout* table, int fieldId)
{
    return readSeptetField (message, layoutFieldOffset (table, fieldId), layoutFieldSeptets (table, fieldId));
}

bool isStatusReply (const juce::MidiMessage& message) { return isSysExFunction (message, SysExFunction::status, 8); }

// Notifications that a status reply may stand in for: 0 for a successful one, 1 for a
// failed one, -1 when the message is no status reply.
int statusStandIn (const juce::MidiMessage& message)
{
    SysExStatus status;
    if (!parseStatusReply (message, status))
        return -1;
    return status.resultCode == 0 ? 0 : 1;
}
} // namespace

bool buildProbeMessage (juce::MidiMessage& message)
{
    buildSysExMessage (message, SysExFunction::probe, nullptr, 0, anyModelId);
    return true;
}

bool modelIdFromStatusReply (const juce::MidiMessage& message, juce::uint8& modelId)
{
    SysExStatus status;
    if (!parseStatusReply (message, status) || status.resultCode != 0)
        return false;
    modelId = message.getRawData()[4];
    return true;
}

bool buildVersionQuery (juce::MidiMessage& message, juce::uint8 modelId)
{
    buildSysExMessage (message, SysExFunction::version, nullptr, 0, modelId);
    return true;
}

bool buildSystemInfoQuery (juce::MidiMessage& message, juce::uint8 modelId)
{
    buildSysExMessage (message, SysExFunction::systemInfo, nullptr, 0, modelId);
    return true;
}

bool buildSystemDataRequest (juce::MidiMessage& message, juce::uint8 modelId)
{
    buildSysExMessage (message, SysExFunction::systemDataRequest, nullptr, 0, modelId);
    return true;
}

bool parseVersionReply (const juce::MidiMessage& message, FirmwareVersionInfo& info)
{
    const int size = message.getRawDataSize();
    if (size < 6 || message.getRawData()[0] != 0xF0)
        return false;

    info.modelId = message.getRawData()[4];
    if (message.getRawData()[5] != SysExFunction::version)
        return false;

    auto byteAt = [&] (int index) { return static_cast<juce::uint32> (messageByteAt (message, index)); };
    auto copyText = [&] (int from)
    {
        for (size_t i = 0; i < info.text.size(); ++i)
            info.text[i] = static_cast<char> (message.getRawData()[from + static_cast<int> (i)]);
    };

    switch (info.modelId)
    {
        case 16:
        case 18:
        case 20:
        case 21:
            info.major = byteAt (6);
            info.minor = byteAt (7);
            info.extra1 = byteAt (8);
            info.extra2 = byteAt (9);
            info.extra3 = byteAt (10);
            info.extra4 = byteAt (11);
            info.extra5 = byteAt (12);
            if (size >= 46)
                copyText (13);
            break;

        case 17:
            info.major = byteAt (6);
            info.minor = byteAt (7);
            info.extra4 = byteAt (8);
            info.extra5 = byteAt (9);
            if (size >= 43)
                copyText (10);
            break;

        default:
        {
            const auto* table = SysExLayouts::versionReply();
            info.major = readField (message, table, 0);
            info.minor = readField (message, table, 1);
            info.extra1 = readField (message, table, 2);
            info.extra2 = readField (message, table, 3);
            info.extra4 = readField (message, table, 4);
            info.extra5 = readField (message, table, 5);
            break;
        }
    }

    info.version = static_cast<float> (info.minor) / 100.0f + static_cast<float> (info.major);
    return true;
}

bool parseSystemInfoReply (const juce::MidiMessage& message, DeviceSystemInfo& info, SysExStatus& status)
{
    info = {};

    if (isSysExFunction (message, SysExFunction::systemInfo))
    {
        const auto* table = SysExLayouts::systemInfoReply();
        info.value0 = static_cast<juce::uint8> (readField (message, table, 0) & 0xFF);
        info.value1 = static_cast<juce::uint16> (readField (message, table, 1));
        info.value2 = static_cast<juce::uint16> (readField (message, table, 2));
        info.value3 = static_cast<juce::uint16> (readField (message, table, 3));
        if (message.getRawDataSize() > 16)
            info.presetCount = static_cast<juce::uint16> (readField (message, table, 4));
        return true;
    }

    parseStatusReply (message, status);
    return false;
}

bool parseStatusReply (const juce::MidiMessage& message, SysExStatus& out)
{
    if (!isStatusReply (message))
        return false;
    const auto* table = SysExLayouts::statusReply();
    out.functionId = static_cast<juce::uint8> (readField (message, table, 0));
    out.resultCode = static_cast<juce::uint8> (readField (message, table, 1));
    return true;
}

bool parseStatusReplyAt (const juce::MidiMessage& message, SysExStatus& out)
{
    if (!isStatusReply (message))
        return false;
    out.functionId = message.getRawData()[6];
    out.resultCode = message.getRawData()[7];
    return true;
}

bool parseTransferStart (const juce::MidiMessage& message, juce::uint32& length)
{
    const bool newer =
        isSysExFunction (message, SysExFunction::transferStart) && isThirdGeneration (message.getRawData()[4]);
    const bool older =
        isSysExFunction (message, SysExFunction::transferStartOld) && !isThirdGeneration (message.getRawData()[4]);
    if (!newer && !older)
        return false;
    length = readField (message, SysExLayouts::transferStart(), 0);
    return true;
}

bool parseNotification0D (const juce::MidiMessage& message, std::array<juce::int32, 3>& values)
{
    if (!isSysExFunction (message, SysExFunction::notification0D))
        return false;
    const auto* table = SysExLayouts::notification0D();
    for (int i = 0; i < 3; ++i)
        values[static_cast<size_t> (i)] = static_cast<juce::int32> (readField (message, table, i));
    return true;
}

bool parseNotification14 (const juce::MidiMessage& message, std::array<juce::uint16, 2>& values)
{
    if (!isSysExFunction (message, SysExFunction::notification14))
        return false;
    const auto* table = SysExLayouts::notification14();
    values[0] = static_cast<juce::uint16> (readField (message, table, 0));
    values[1] = static_cast<juce::uint16> (readField (message, table, 1));
    return true;
}

bool parseNotification32 (const juce::MidiMessage& message, std::array<juce::int32, 2>& values)
{
    if (!isSysExFunction (message, SysExFunction::notification32))
        return false;
    const auto* table = SysExLayouts::notification32();
    values[0] = static_cast<juce::int32> (readField (message, table, 0));
    values[1] = static_cast<juce::int32> (readField (message, table, 1));
    return true;
}

bool parseNotification38 (const juce::MidiMessage& message, Notification38& out)
{
    if (const int standIn = statusStandIn (message); standIn >= 0)
    {
        if (standIn != 0)
            return false;
        out.count = 0;
        return true;
    }

    if (!isSysExFunction (message, SysExFunction::notification38))
        return false;

    const int size = message.getRawDataSize();
    if (size < 8 || (size - 8) % 3 != 0)
        return false;

    // The record holds 16 pairs; further pairs are ignored.
    const int pairs = juce::jmin ((size - 8) / 3, Notification38::maxPairs);
    const auto* table = SysExLayouts::notification38();
    const int idOffset = layoutFieldOffset (table, 1);
    const int valueOffset = layoutFieldOffset (table, 2);
    out.count = static_cast<juce::uint16> (pairs);
    for (int k = 0; k < pairs; ++k)
    {
        out.ids[static_cast<size_t> (k)] = static_cast<juce::uint16> (readSeptetField (message, idOffset + 3 * k, 2));
        out.values[static_cast<size_t> (k)] =
            static_cast<juce::uint8> (readSeptetField (message, valueOffset + 3 * k, 1));
    }
    return true;
}

bool parseNotification39 (const juce::MidiMessage& message, std::array<juce::uint8, 3>& values)
{
    if (const int standIn = statusStandIn (message); standIn >= 0)
    {
        if (standIn != 0)
            return false;
        values[1] = values[2] = 0;
        return true;
    }

    if (!isSysExFunction (message, SysExFunction::notification39))
        return false;
    values[2] = static_cast<juce::uint8> (readField (message, SysExLayouts::notification39(), 2));
    return true;
}

bool parseNotification23 (const juce::MidiMessage& message, std::array<juce::uint16, 2>& values)
{
    if (const int standIn = statusStandIn (message); standIn >= 0)
    {
        if (standIn != 0)
            return false;
        values[0] = 0;
        return true;
    }

    if (!isSysExFunction (message, SysExFunction::notification23))
        return false;
    const auto* table = SysExLayouts::notification23();
    values[0] = static_cast<juce::uint16> (readField (message, table, 1));
    values[1] = static_cast<juce::uint16> (readField (message, table, 2));
    return true;
}
