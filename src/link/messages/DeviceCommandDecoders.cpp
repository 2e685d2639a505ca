#include "link/messages/DeviceCommandDecoders.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Decodes into the reply half; commandDecodeFailed when the message is no command reply.
int decode (DeviceCommand& c, const juce::MidiMessage& reply)
{
    if (!decodeDeviceCommand (reply, c.reply))
        return commandDecodeFailed;
    return c.reply.status;
}

bool readValueRecord (const CommandFields& fields, ValueRecord& out)
{
    if (fields.dataLength != 40)
        return false;

    float value;
    std::memcpy (&value, fields.data.data() + 4, 4);
    if (!std::isfinite (value))
        return false;

    out.parameterId = static_cast<juce::uint16> (fields.data[0] | (fields.data[1] << 8));
    out.value = value;
    out.text = deviceText (fields, 8, 32);
    return true;
}

bool firstByteMarksNoName (const CommandFields& fields) { return (fields.data[0] & 0x80) != 0; }
} // namespace

juce::String deviceText (const CommandFields& fields, int offset, int maxChars)
{
    const int end = juce::jmin (offset + maxChars, fields.dataLength, CommandFields::maxData);
    char buffer[CommandFields::maxData + 1];
    int length = 0;
    for (int i = offset; i < end; ++i)
    {
        const auto b = fields.data[static_cast<size_t> (i)];
        if (b == 0)
            break;
        buffer[length++] = (b & 0x80) != 0 ? ' ' : static_cast<char> (b);
    }
    return juce::String (buffer, static_cast<size_t> (length));
}

int decodeStatusOnlyReply (DeviceCommand& c, const juce::MidiMessage& reply) { return decode (c, reply); }

int decodeValueRecord (DeviceCommand& c, const juce::MidiMessage& reply, ValueRecord& out)
{
    const int status = decode (c, reply);
    if (status == 0)
        readValueRecord (c.reply, out);
    return status;
}

int decodeValueAsIntReply (DeviceCommand& c, const juce::MidiMessage& reply, int& value)
{
    ValueRecord record;
    const int status = decode (c, reply);
    if (status == 0 && readValueRecord (c.reply, record))
    {
        const double limited =
            juce::jlimit (static_cast<double> (std::numeric_limits<int>::min()),
                          static_cast<double> (std::numeric_limits<int>::max()), static_cast<double> (record.value));
        value = static_cast<int> (limited);
    }
    return status;
}

int decodeEffectAndValueReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, float& value)
{
    ValueRecord record;
    const int status = decode (c, reply);
    if (status == 0 && readValueRecord (c.reply, record))
    {
        effectId = c.reply.effectId;
        value = record.value;
    }
    return status;
}

int decodeChannelStatusReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& channel,
                              float& value)
{
    ValueRecord record;
    const int status = decode (c, reply);
    if (status == 0 && readValueRecord (c.reply, record))
    {
        effectId = c.reply.effectId;
        channel = c.reply.parameterId - PseudoParameter::channelStatus0;
        value = record.value;
    }
    return status;
}

int decodeIdsAndValueRecord (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                             ValueRecord& out, bool writeIdsOnError)
{
    const int status = decode (c, reply);
    if (status == commandDecodeFailed)
        return status;

    if (status == 0 || writeIdsOnError)
    {
        effectId = c.reply.effectId;
        parameterId = c.reply.parameterId;
    }
    if (status == 0)
        readValueRecord (c.reply, out);
    return status;
}

int decodeValueAndText (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                        juce::String& text)
{
    ValueRecord record;
    const int status = decode (c, reply);
    if (status == commandDecodeFailed)
        return status;

    if (status != 0)
    {
        text = {};
        return status;
    }

    effectId = c.reply.effectId;
    if (readValueRecord (c.reply, record))
    {
        parameterId = record.parameterId;
        text = record.text;
    }
    return status;
}

int decodeEffectParamIntReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                               juce::int32& value)
{
    const int status = decode (c, reply);
    if (status == 0)
    {
        effectId = c.reply.effectId;
        parameterId = c.reply.parameterId;
        value = getCommandInt (c.reply);
    }
    return status;
}

int decodeEffectParamTextReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                                juce::String& text)
{
    const int status = decode (c, reply);
    if (status == 0)
    {
        effectId = c.reply.effectId;
        parameterId = c.reply.parameterId;
        text = deviceText (c.reply, 0, 31);
    }
    return status;
}

int decodeIntReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::int32& value)
{
    const int status = decode (c, reply);
    if (status == 0)
        value = getCommandInt (c.reply);
    return status;
}

int decodeMetersReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId,
                       std::array<juce::int32, 4>& levels)
{
    const int status = decode (c, reply);
    if (status == 0)
    {
        effectId = c.reply.effectId;
        for (int i = 0; i < 4; ++i)
            levels[static_cast<size_t> (i)] = readCommandInt (c.reply, 4 * i);
    }
    return status;
}

int decodeChannelDataReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& channel,
                            ChannelData& data)
{
    const int status = decode (c, reply);
    if (status == 0)
    {
        effectId = c.reply.effectId;
        channel = c.reply.parameterId - PseudoParameter::channelData0;
        data.fill (0);
        const auto n = static_cast<size_t> (juce::jmin (c.reply.dataLength, static_cast<int> (data.size())));
        std::memcpy (data.data(), c.reply.data.data(), n);
    }
    return status;
}

int decodeDataBlockReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::MemoryBlock& data)
{
    const int status = decode (c, reply);
    if (status == 0)
        data.replaceAll (c.reply.data.data(), static_cast<size_t> (c.reply.dataLength));
    return status;
}

int decodeParamInfoReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, int& parameterId,
                          juce::MemoryBlock& data)
{
    const int status = decode (c, reply);
    if (status == 0)
    {
        effectId = c.reply.effectId;
        parameterId = getCommandInt (c.request);
        data.replaceAll (c.reply.data.data(), static_cast<size_t> (c.reply.dataLength));
    }
    return status;
}

int decodeNameReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::String& name)
{
    const int status = decode (c, reply);
    if (status == 0)
        name = firstByteMarksNoName (c.reply) ? juce::String() : deviceText (c.reply, 0, 32);
    return status;
}

int decodeNameAndNumberReply (DeviceCommand& c, const juce::MidiMessage& reply, juce::String& name, int& number)
{
    const int status = decode (c, reply);
    if (status != 0)
        return status;

    if (!firstByteMarksNoName (c.reply) && c.reply.dataLength >= 32)
    {
        name = deviceText (c.reply, 0, 31);
        number = c.reply.data[32];
    }
    else
    {
        name = {};
        number = 0;
    }
    return status;
}

int decodeFourNamesReply (DeviceCommand& c, const juce::MidiMessage& reply, int& effectId, juce::StringArray& names)
{
    const int status = decode (c, reply);
    if (status != 0)
        return status;

    effectId = c.reply.effectId;
    if (!firstByteMarksNoName (c.reply))
        for (int i = 0; i < 4; ++i)
            names.add (deviceText (c.reply, 32 * i, 32));
    return status;
}
