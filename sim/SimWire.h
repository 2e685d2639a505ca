#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/** The simulated device's own wire coding, written from the protocol description and kept
    apart from the editor's codec so that a fault in one is not mirrored in the other. */
namespace SimWire
{
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t modelZQ3 = 21;
constexpr std::uint8_t anyModel = 0x7F;

/** F0 00 5E 21 model function payload checksum F7. */
Bytes frame (std::uint8_t function, const Bytes& payload, std::uint8_t model = modelZQ3);

/** True when the bytes are one of the maker's messages with a correct checksum. */
bool isValidMakerMessage (const Bytes& message);

/** Appends `count` septets of `value`, least significant first. */
void putSeptets (Bytes& out, std::uint32_t value, int count);

/** Reads `count` septets at `offset`; 0 when they do not all lie inside the message. */
std::uint32_t getSeptets (const Bytes& message, size_t offset, int count);

/** 8-to-7 packing: the bytes as one bit stream, most significant bit first, cut into septets. */
Bytes packBits (const Bytes& data);
Bytes unpackBits (const std::uint8_t* septets, size_t septetCount, size_t byteCount);

/** A function-1 command or reply. */
struct Command
{
    int effectId = 0, parameterId = 0, action = 0, status = 0;
    Bytes data;
};

Bytes encodeCommand (const Command& command, std::uint8_t model = modelZQ3);

/** False for anything that is not a whole function-1 message; a data length beyond what
    the message holds or beyond 1024 bytes is refused. */
bool decodeCommand (const Bytes& message, Command& command);

void putInt32 (Bytes& out, std::int32_t value);
void putFloat (Bytes& out, float value);
std::int32_t getInt32 (const Bytes& data, size_t offset);
float getFloat (const Bytes& data, size_t offset);
/** `text` written into exactly `width` bytes, blank-padded (7-bit characters only). */
void putText (Bytes& out, const juce::String& text, size_t width, std::uint8_t pad = ' ');
/** Text of at most `width` bytes at `offset`, ending at a zero byte, top-bit bytes as blanks, trimmed. */
juce::String getText (const Bytes& data, size_t offset, size_t width);

Bytes toBytes (const juce::MidiMessage& message);
juce::MidiMessage toMessage (const Bytes& bytes);
} // namespace SimWire
