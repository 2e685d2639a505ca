/*
 * Converts device commands to function-1 SysEx messages and back. A message holds five numbers of
 * two septets each, followed by the data bytes packed as one bit stream. encodeDeviceCommand and
 * decodeDeviceCommand mirror each other and share the packing rules, while the set and get helpers
 * view the data area as typed values. The peek functions read single numbers straight from the raw
 * message, for callers that do not need the data.
 */
#include "link/messages/DeviceCommand.h"

#include "link/wire/SysExFraming.h"

#include <cstring>

// The row with code -1 ends the search in findDeviceAction, so new rows must go before it. The
// codes have gaps at 12, 41 and 42, so an index is not a code: code 13 sits at index 11.
const DeviceActionInfo deviceActionTable[] = {
    {1, 5, "MESSAGE_SET"},
    {2, -1, "MESSAGE_SET_NORM"},
    {3, -1, "MESSAGE_INCR"},
    {4, -1, "MESSAGE_INCR_COARSE"},
    {5, -1, "MESSAGE_DECR"},
    {6, -1, "MESSAGE_DECR_COARSE"},
    {7, -1, "MESSAGE_TOGGLE"},
    {8, -1, "MESSAGE_DEFAULT"},
    {9, -1, "MESSAGE_DEFAULT_PARAM"},
    {10, -1, "MESSAGE_SET_PARAM"},
    {11, -1, "MESSAGE_SET_MEMBER"},
    {13, 5, "MESSAGE_GET"},
    {14, 2, "MESSAGE_GET_PARAM"},
    {15, -1, "MESSAGE_GET_PARAM_INFO"},
    {16, 1, "MESSAGE_GET_KNOBVALUE"},
    {17, 4, "MESSAGE_GET_STR"},
    {18, 4, "MESSAGE_GET_STRING"},
    {19, -1, "MESSAGE_UPDATE"},
    {20, -1, "MESSAGE_UPDATE_MEMBER"},
    {21, -1, "MESSAGE_UPDATE_KNOB_AND_STR"},
    {22, -1, "MESSAGE_UPDATE_VAR"},
    {23, -1, "MESSAGE_UPDATE_UI"},
    {24, -1, "MESSAGE_EXECUTE"},
    {25, 1, "MESSAGE_GET_VAL"},
    {26, -1, "MESSAGE_GET_VAL_AND_STR"},
    {27, -1, "MESSAGE_STORE_PATCH"},
    {28, -1, "MESSAGE_RECALL_PATCH"},
    {29, -1, "MESSAGE_GET_PATCH_NAME_BY_NUM"},
    {30, -1, "MESSAGE_GET_ALL_SCENE_NAMES"},
    {31, -1, "MESSAGE_GET_PATCH"},
    {32, -1, "MESSAGE_GET_GRID_INFO"},
    {33, -1, "MESSAGE_SET_GRID_POS"},
    {34, -1, "MESSAGE_PLACE_EFFECT"},
    {35, -1, "MESSAGE_RESET_EFFECT"},
    {36, -1, "MESSAGE_CONNECT_EFFECTS"},
    {37, 2, "MESSAGE_GET_EFFECT_AVAIL"},
    {38, 2, "MESSAGE_GET_MODIFIER"},
    {39, -1, "MESSAGE_CONNECT_MODIFIER"},
    {40, -1, "MESSAGE_DISCONNECT_MODIFIER"},
    {43, -1, "MESSAGE_GET_METER"},
    {44, -1, "MESSAGE_GET_SPI_ADC"},
    {45, -1, "MESSAGE_COPY_CHANNEL"},
    {46, -1, "MESSAGE_COPY_SCENE"},
    {47, -1, "MESSAGE_CLEAR_PATCHES"},
    {48, 2, "MESSAGE_GET_EFFECT_INUSE"},
    {49, 4, "MESSAGE_GET_SCENE_NAME_BY_NUM"},
    {50, -1, "MESSAGE_SWAP_SCENES"},
    {51, 3, "MESSAGE_LEARN_TEMPO"},
    {-1, 0, nullptr},
};

// A code without a row, such as 12, runs into the end marker and gives -1, so test the result
// before using it as an index.
int findDeviceAction (int code) noexcept
{
    for (int i = 0; deviceActionTable[i].code != -1; ++i)
        if (deviceActionTable[i].code == code)
            return i;
    return -1;
}

// There is no bound on the output, so the caller must provide room for packedSize (n) septets. A
// single byte 0xFF becomes 0x7F, 0x40: seven bits, then the last bit at the top of a second
// septet.
int packBytesToSeptets (const juce::uint8* bytes, int n, juce::uint8* septets) noexcept
{
    if (bytes == nullptr || septets == nullptr || n <= 0)
        return 0;

    // Whole groups: 7 bytes (56 bits) make exactly 8 septets.
    int i = 0;
    int written = 0;
    for (; i + 7 <= n; i += 7)
    {
        juce::uint64 bits = 0;
        for (int k = 0; k < 7; ++k)
            bits = (bits << 8) | bytes[i + k];
        for (int k = 7; k >= 0; --k)
            septets[written++] = static_cast<juce::uint8> ((bits >> (7 * k)) & 0x7F);
    }

    // The tail: the remaining bits at the top of the last septet, zeros below.
    juce::uint32 bits = 0;
    int count = 0;
    for (; i < n; ++i)
    {
        bits = (bits << 8) | bytes[i];
        count += 8;
        while (count >= 7)
        {
            count -= 7;
            septets[written++] = static_cast<juce::uint8> ((bits >> count) & 0x7F);
        }
        bits &= (1u << count) - 1u;
    }
    if (count > 0)
        septets[written++] = static_cast<juce::uint8> ((bits << (7 - count)) & 0x7F);
    return written;
}

// Bits left over after the last whole byte are dropped, which removes the padding of the packer:
// 0x7F, 0x40 is 14 bits and gives back 0xFF, with six bits discarded.
int unpackSeptetsToBytes (const juce::uint8* septets, int m, juce::uint8* bytes, int maxBytes) noexcept
{
    if (septets == nullptr || bytes == nullptr || m <= 0 || maxBytes <= 0)
        return 0;

    int i = 0;
    int written = 0;
    // A whole group is taken only if all seven bytes fit. Otherwise the loop below goes on byte by
    // byte and stops exactly at maxBytes, as with 8 septets and room for 4 bytes.
    for (; i + 8 <= m && written + 7 <= maxBytes; i += 8)
    {
        juce::uint64 bits = 0;
        for (int k = 0; k < 8; ++k)
            bits = (bits << 7) | (septets[i + k] & 0x7Fu);
        for (int k = 6; k >= 0; --k)
            bytes[written++] = static_cast<juce::uint8> (bits >> (8 * k));
    }

    juce::uint32 bits = 0;
    int count = 0;
    for (; i < m && written < maxBytes; ++i)
    {
        bits = (bits << 7) | (septets[i] & 0x7Fu);
        count += 7;
        if (count >= 8)
        {
            count -= 8;
            bytes[written++] = static_cast<juce::uint8> (bits >> count);
            bits &= (1u << count) - 1u;
        }
    }
    return written;
}

// Only the model id is taken from the command; the numbers and data come from the fields argument,
// which may be the command's own request.
bool encodeDeviceCommand (const DeviceCommand& command, juce::MidiMessage& message, const CommandFields& fields)
{
    // The bounded length is used for the packing, the message size and the fifth number, so the
    // three always agree.
    const int n = juce::jlimit (0, CommandFields::maxData, fields.dataLength);
    const int s = packedSize (n);

    // Sized for the largest command, 10 + 1171 septets for 1024 data bytes; only the first 10 + s
    // are passed on.
    std::array<juce::uint8, 10 + packedSize (CommandFields::maxData)> payload{};
    const juce::int32 numbers[] = {fields.effectId, fields.parameterId, fields.action, fields.status, n};
    // Each number goes out low septet first and keeps only 14 bits. 2002 becomes 0x52, 0x0F, as 15
    // * 128 + 82 = 2002.
    for (int i = 0; i < 5; ++i)
    {
        payload[static_cast<size_t> (2 * i)] = static_cast<juce::uint8> (numbers[i] & 0x7F);
        payload[static_cast<size_t> (2 * i + 1)] = static_cast<juce::uint8> ((numbers[i] >> 7) & 0x7F);
    }
    packBytesToSeptets (fields.data.data(), n, payload.data() + 10);

    buildSysExMessage (message, 0x01, payload.data(), static_cast<juce::uint32> (10 + s), command.modelId);
    return true;
}

namespace
{
// Six bytes before the numbers, ten for the five numbers and two after the data area. A message of
// exactly this size carries no data.
constexpr int commandHeaderSize = 18;

bool isCommandMessage (const juce::MidiMessage& message, int minSize) noexcept
{
    return isSysExFunction (message, 0x01, minSize);
}

// Does no bounds check, so callers must have tested the message size first.
int readPair (const juce::uint8* bytes, int offset) noexcept
{
    return (bytes[offset] & 0x7F) | ((bytes[offset + 1] & 0x7F) << 7);
}
} // namespace

bool decodeDeviceCommand (const juce::MidiMessage& message, CommandFields& fields)
{
    if (!isCommandMessage (message, commandHeaderSize))
        return false;

    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    fields.effectId = readPair (bytes, 6);
    fields.parameterId = readPair (bytes, 8);
    fields.action = readPair (bytes, 10);
    fields.status = readPair (bytes, 12);

    // The length comes from outside: never more than the data area, never more than the
    // septets between the fields and the checksum can hold.
    const int septetsPresent = size - commandHeaderSize;
    // Rounds down to whole bytes: a 23-byte message has 5 septets, which is 35 bits and so 4
    // bytes.
    const int bytesPresent = static_cast<int> ((static_cast<juce::int64> (septetsPresent) * 7) / 8);
    const int n = juce::jmin (readPair (bytes, 14), CommandFields::maxData, bytesPresent);
    fields.dataLength = n;

    // Cleared even for an empty reply, so no reader sees the previous reply's bytes.
    fields.data.fill (0);
    // When the announced length was cut, fewer septets are read as well, so nothing after the data
    // area is taken for data.
    unpackSeptetsToBytes (bytes + 16, juce::jmin (packedSize (n), septetsPresent), fields.data.data(), n);
    return true;
}

// Copies the float in the host's byte order, whereas the integer setters fix little-endian order
// themselves. Bytes after the fourth keep their old content but lie outside dataLength.
void setCommandFloat (CommandFields& fields, float value) noexcept
{
    std::memcpy (fields.data.data(), &value, 4);
    fields.dataLength = 4;
}

// Low byte first on any host: 300 is stored as 0x2C, 0x01, 0, 0. The unsigned copy keeps the
// shifts well defined for negative values.
void setCommandInt (CommandFields& fields, juce::int32 value) noexcept
{
    const auto u = static_cast<juce::uint32> (value);
    for (int i = 0; i < 4; ++i)
        fields.data[static_cast<size_t> (i)] = static_cast<juce::uint8> (u >> (8 * i));
    fields.dataLength = 4;
}

void setCommandInt64 (CommandFields& fields, juce::int64 value) noexcept
{
    const auto u = static_cast<juce::uint64> (value);
    for (int i = 0; i < 8; ++i)
        fields.data[static_cast<size_t> (i)] = static_cast<juce::uint8> (u >> (8 * i));
    fields.dataLength = 8;
}

// Ignores dataLength. After decodeDeviceCommand a reply without data reads as 0.0, because the
// data area was cleared.
float getCommandFloat (const CommandFields& fields) noexcept
{
    float value;
    std::memcpy (&value, fields.data.data(), 4);
    return value;
}

juce::int32 getCommandInt (const CommandFields& fields) noexcept { return readCommandInt (fields, 0); }

juce::int32 readCommandInt (const CommandFields& fields, int offset) noexcept
{
    // The bound is the whole data area, not dataLength, so the last usable offset is 1020.
    if (offset < 0 || offset + 4 > CommandFields::maxData)
        return 0;
    juce::uint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<juce::uint32> (fields.data[static_cast<size_t> (offset + i)]) << (8 * i);
    return static_cast<juce::int32> (u);
}

// The outputs are written only when the message is accepted; on false they keep the caller's
// values.
bool peekCommandIds (const juce::MidiMessage& message, int& effectId, int& parameterId, int& action) noexcept
{
    if (!isCommandMessage (message, commandHeaderSize))
        return false;
    const auto* bytes = message.getRawData();
    effectId = readPair (bytes, 6);
    parameterId = readPair (bytes, 8);
    action = readPair (bytes, 10);
    return true;
}

bool peekCommandAction (const juce::MidiMessage& message, int& action) noexcept
{
    if (!isCommandMessage (message, commandHeaderSize))
        return false;
    action = readPair (message.getRawData(), 10);
    return true;
}

bool peekCommandEffectId (const juce::MidiMessage& message, int& effectId) noexcept
{
    // Only bytes 6 and 7 are needed, so this accepts messages that are too short for the other
    // peeks.
    if (!isCommandMessage (message, 9))
        return false;
    effectId = readPair (message.getRawData(), 6);
    return true;
}

bool copyBlockStateRecord (const juce::MemoryBlock& block, BlockStateRecord& out) noexcept
{
    out.fill (0);
    // A block of another size is not copied in part; the caller is left with an all-zero record
    // instead of a stale one.
    if (block.getSize() != out.size())
        return false;
    std::memcpy (out.data(), block.getData(), out.size());
    return true;
}
