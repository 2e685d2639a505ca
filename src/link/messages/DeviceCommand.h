#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>

/** The five numbers and the data of one function-1 command or reply. */
struct CommandFields
{
    static constexpr int maxData = 1024;

    juce::int32 effectId = 0;
    juce::int32 parameterId = 0;
    juce::int32 action = 0;
    juce::int32 status = 0;
    juce::int32 dataLength = 0;
    std::array<juce::uint8, maxData> data{};
};

/** The record every sender of device commands keeps and reuses: the command being built
    and the last decoded reply. */
struct DeviceCommand
{
    juce::uint8 modelId = 21;
    CommandFields request;
    CommandFields reply;
};

/** Action codes the system sends. */
namespace DeviceAction
{
constexpr int set = 1;
constexpr int setNorm = 2; // a position 0..1
constexpr int increment = 3;
constexpr int incrementCoarse = 4;
constexpr int decrement = 5;
constexpr int decrementCoarse = 6;
constexpr int toggle = 7;     // the device flips the value
constexpr int setDefault = 8; // back to the parameter's default
constexpr int setName = 12;
constexpr int get = 13;
constexpr int getParam = 14;
constexpr int getKnobValue = 16;
constexpr int getString = 18;
constexpr int updateUi = 23;
constexpr int execute = 24;
constexpr int storePatch = 27;
constexpr int getPatch = 31;
constexpr int resetEffect = 35;
constexpr int getModifier = 38;
constexpr int connectModifier = 39;
constexpr int disconnectModifier = 40;
constexpr int action55 = 55;
constexpr int action56 = 56;
constexpr int ampSoftReset = 65;
} // namespace DeviceAction

/** Parameter ids that ask for something other than one parameter's value. */
namespace PseudoParameter
{
constexpr int channel = 2002;
constexpr int parameterInfo = 2012;
constexpr int query2013 = 2013;
constexpr int channelData0 = 2014;   // to 2017
constexpr int channelStatus0 = 2018; // to 2021
constexpr int changeCounter = 2022;
constexpr int meters = 2025;
constexpr int query2027 = 2027;
constexpr int list = 2028;
constexpr int allValues = 16001;
} // namespace PseudoParameter

/** Fixed block ids the builders address. */
namespace CommandBlock
{
constexpr int amp = 58;
constexpr int cabinet = 62;
constexpr int presetController = 206;
} // namespace CommandBlock

/** One row of the action vocabulary. */
struct DeviceActionInfo
{
    juce::int32 code;
    juce::int16 replyKind; // 1 float, 2 integer, 4 text, 5 value record, 3 and -1 hex bytes
    const char* name;
};

/** The action vocabulary, ended by code -1. */
extern const DeviceActionInfo deviceActionTable[];

/** Index of the first row with this code, or -1. */
int findDeviceAction (int code) noexcept;

/** Packs n bytes as one bit stream, most significant bit first, into ceil(8n/7) septets. */
int packBytesToSeptets (const juce::uint8* bytes, int n, juce::uint8* septets) noexcept;

/** The inverse: unpacks m septets into floor(7m/8) bytes, of which at most maxBytes are written.
    Returns the number of bytes written. */
int unpackSeptetsToBytes (const juce::uint8* septets, int m, juce::uint8* bytes, int maxBytes) noexcept;

/** Number of septets that n packed bytes take. */
constexpr int packedSize (int n) noexcept { return n > 0 ? (8 * n + 6) / 7 : 0; }

/** Only models 20 and 21 know the fixed actions and ids of the commands; other models
    get 0 in their place. */
inline bool commandGateOpen (const DeviceCommand& c) noexcept { return c.modelId == 20 || c.modelId == 21; }

/** Writes the function-1 message for the fields with the command's model id. The data
    length is bounded to 0..1024. */
bool encodeDeviceCommand (const DeviceCommand& command, juce::MidiMessage& message, const CommandFields& fields);

/** Reads a function-1 message into the fields; false, writing nothing, unless it is one of
    at least 18 bytes. The data length is clamped to 1024 and to the septets present. */
bool decodeDeviceCommand (const juce::MidiMessage& message, CommandFields& fields);

void setCommandFloat (CommandFields& fields, float value) noexcept;
void setCommandInt (CommandFields& fields, juce::int32 value) noexcept;
void setCommandInt64 (CommandFields& fields, juce::int64 value) noexcept;
float getCommandFloat (const CommandFields& fields) noexcept;
juce::int32 getCommandInt (const CommandFields& fields) noexcept;

/** Little-endian 32-bit word of a data area at a byte offset (0 beyond the area). */
juce::int32 readCommandInt (const CommandFields& fields, int offset) noexcept;

/** Looks into a raw function-1 message without decoding it. */
bool peekCommandIds (const juce::MidiMessage& message, int& effectId, int& parameterId, int& action) noexcept;
bool peekCommandAction (const juce::MidiMessage& message, int& action) noexcept;
bool peekCommandEffectId (const juce::MidiMessage& message, int& effectId) noexcept;

/** The 54-byte state record of one placed block. */
using BlockStateRecord = std::array<juce::uint8, 54>;

/** Zeroes the record, then copies the block into it when the block holds exactly 54 bytes. */
bool copyBlockStateRecord (const juce::MemoryBlock& block, BlockStateRecord& out) noexcept;
