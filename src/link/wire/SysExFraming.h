#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

/** The model byte written by builders that have no command record of their own, and the
    byte that picks their field layout. Set by the version step and the device finder,
    read by builders on any thread. */
extern std::atomic<juce::uint8> currentModelId;

/** Shorthand for reading the process-wide model id. */
inline juce::uint8 getCurrentModelId() noexcept { return currentModelId.load (std::memory_order_relaxed); }

/** The maker's SysEx header bytes, after 0xF0. */
constexpr juce::uint8 sysExMakerId[3] = {0x00, 0x5E, 0x21};

/** Model byte that addresses any model (the probe). */
constexpr juce::uint8 anyModelId = 0x7F;

/** Models below this value belong to the older generation. */
constexpr int firstThirdGenerationModel = 16;

inline bool isThirdGeneration (int modelId) noexcept { return modelId >= firstThirdGenerationModel; }

/** Frames a payload as one SysEx message: header, payload, checksum, F7.
    A null payload gives the bare 8-byte message whatever the length says. Returns the
    message length. */
int buildSysExMessage (juce::MidiMessage& out, int functionId, const void* payload, juce::uint32 payloadLength,
                       int modelId);

/** Grows the block to at least n + 2 bytes, writes the checksum of bytes 0..n-1 at n and
    F7 after it. Returns n + 2. */
size_t appendSysExChecksum (juce::MemoryBlock& block, size_t n);

/** XOR of the bytes with bit 7 cleared; 0 for null or an empty range. */
juce::uint8 computeSysExChecksum (const void* data, size_t count) noexcept;

/** What one pass over `count` words of `septets` septets (3 or 5) tells: per septet lane, the
    XOR and the OR of that septet of every word. Words whose septets do not overlap have as
    XOR the XOR of each lane, so no word is built. */
struct SeptetWordFold
{
    std::array<juce::uint8, 5> xorLanes{}, orLanes{};

    void add (const juce::uint8* words, size_t count, int septets) noexcept;
    /** The XOR of every byte folded in, and their OR. */
    juce::uint8 xorOfBytes() const noexcept;
    juce::uint8 orOfBytes() const noexcept;
};

juce::uint16 xorWords16 (const juce::uint16* words, size_t count) noexcept;
juce::uint32 xorWords32 (const juce::uint32* words, size_t count) noexcept;

/** CRC-16 with polynomial 0x1021, MSB first, no reflection, no final XOR. */
juce::uint16 updateCrc16 (juce::uint16 crc, const void* data, juce::int64 count) noexcept;

/** Reads count septets (least significant first) at offset; 0 when the field does not lie
    wholly inside the message. Only the first five septets carry bits of the result. */
juce::uint32 readSeptetField (const juce::MidiMessage& message, int offset, int count) noexcept;

/** The same on raw bytes. */
juce::uint32 readSeptetField (const juce::uint8* data, size_t size, juce::int64 offset, juce::int64 count) noexcept;

/** Writes value as count septets at offset, growing the block when needed. A 32-bit value
    needs at most five septets, so at most five are written; negative arguments write nothing. */
void writeSeptetField (juce::MemoryBlock& block, int offset, juce::uint32 value, int count);

/** Writes the six header bytes at the start of the block (growing it). Returns 6. */
int writeSysExHeader (juce::MemoryBlock& block, int functionId, int modelId);

/** True when the message starts with the maker header and has at least 6 bytes. */
bool hasMakerHeader (const juce::uint8* data, size_t size) noexcept;

bool readModelId (const juce::MidiMessage& message, juce::uint8& modelId) noexcept;
bool readBlockModelId (const juce::MemoryBlock& block, juce::uint8& modelId) noexcept;
bool readBlockFunctionId (const juce::MemoryBlock& block, juce::uint8& functionId) noexcept;

/** True for one message cut from a blob as it was sent: at least header and function,
    its checksum right and its F7 in place. */
bool isWholeSysExMessage (const juce::MemoryBlock& bytes) noexcept;

/** Appends the message's bytes to a blob. */
void appendMessageBytes (juce::MemoryBlock& out, const juce::MidiMessage& message);

/** Byte `index` of a message, or 0 past its end. */
juce::uint8 messageByteAt (const juce::MidiMessage& message, int index) noexcept;

/** True for a SysEx message (starts with F0) of at least minSize bytes with this function id. */
bool isSysExFunction (const juce::MidiMessage& message, int functionId, int minSize = 6) noexcept;

/** Knuth-Morris-Pratt prefix table of the pattern. */
void buildKmpTable (const juce::uint8* pattern, int* table, int patternLength) noexcept;

/** Index of the first occurrence of the pattern, or -1 (also for null pointers and for an
    empty pattern, which names no message start). */
juce::int64 findBytePattern (const void* data, juce::int64 dataLength, const void* pattern, int patternLength);

/** Cuts a blob into pieces that each run from one header of (model, function) to the next
    header or the end; bytes before the first header become a piece of their own.
    A function id of 255 matches any function. */
void splitSysExBlob (const juce::MemoryBlock& blob, int functionId, int modelId,
                     std::vector<std::unique_ptr<juce::MemoryBlock>>& pieces);
