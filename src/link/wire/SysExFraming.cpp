/*
 * Builds, checks and searches the bytes of SysEx messages. Outgoing data gets a six-byte header,
 * its payload, a 7-bit XOR checksum and F7; the reading side tests the same layout and takes
 * septet fields out of it, giving 0 or false where the bytes do not reach. Separate helpers fold
 * words by XOR, carry a CRC across blocks and cut a blob at its headers. Apart from the atomic
 * model id, the functions work on what the caller passes and share no changing state.
 */
#include "link/wire/SysExFraming.h"

#include <array>
#include <cstring>

// Until another id is stored, the value 3 is below firstThirdGenerationModel and so counts as the
// older generation.
std::atomic<juce::uint8> currentModelId{3};

int buildSysExMessage (juce::MidiMessage& out, int functionId, const void* payload, juce::uint32 payloadLength,
                       int modelId)
{
    const size_t n = payload != nullptr ? static_cast<size_t> (payloadLength) : 0;

    // Messages of the usual sizes are assembled on the stack; the message copies them anyway.
    constexpr size_t stackSize = 4096;
    juce::uint8 stackBytes[stackSize];
    juce::HeapBlock<juce::uint8> heapBytes;
    juce::uint8* bytes = stackBytes;
    // The extra 8 bytes are the six of the header, the checksum and F7, so 4088 payload bytes are
    // the most the stack buffer takes. The heap block is declared outside this branch because its
    // bytes must live until the message has copied them.
    if (n + 8 > stackSize)
    {
        heapBytes.allocate (n + 8, false);
        bytes = heapBytes.get();
    }

    bytes[0] = 0xF0;
    bytes[1] = sysExMakerId[0];
    bytes[2] = sysExMakerId[1];
    bytes[3] = sysExMakerId[2];
    // Bytes between F0 and F7 must stay below 0x80, as MIDI reads higher ones as status bytes. The
    // ids are masked here, but the payload is copied as it is, so the caller must already have
    // split it into septets.
    bytes[4] = static_cast<juce::uint8> (modelId & 0x7F);
    bytes[5] = static_cast<juce::uint8> (functionId & 0x7F);

    if (n > 0)
        std::memcpy (bytes + 6, payload, n);

    const size_t end = 6 + n;
    // The checksum covers everything from F0 to the last payload byte. For model 3, function 0x10
    // and no payload, F0 ^ 00 ^ 5E ^ 21 ^ 03 ^ 10 is 9C, and clearing bit 7 leaves 1C.
    bytes[end] = computeSysExChecksum (bytes, end);
    bytes[end + 1] = 0xF7;

    // Copy-assigned on purpose: the framework's move assignment does not free the old data.
    const juce::MidiMessage built (bytes, static_cast<int> (end + 2), 0.0);
    out = built;
    return static_cast<int> (end + 2);
}

// Bytes added by growing are zero, so any part of 0..n-1 the caller had not written counts as 0 in
// the checksum. A larger block keeps its old tail, so the message length is the returned value,
// not the block size.
size_t appendSysExChecksum (juce::MemoryBlock& block, size_t n)
{
    if (block.getSize() < n + 2)
        block.setSize (n + 2, true);

    // Taken after the resize, which may move the storage.
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[n] = computeSysExChecksum (bytes, n);
    bytes[n + 1] = 0xF7;
    return n + 2;
}

juce::uint8 computeSysExChecksum (const void* data, size_t count) noexcept
{
    if (data == nullptr || count == 0)
        return 0;

    // Eight bytes at a time; XOR is byte-wise, so folding the lanes gives the plain result.
    const auto* bytes = static_cast<const juce::uint8*> (data);
    juce::uint64 wide = 0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        juce::uint64 lane;
        // Copying instead of casting allows data at any alignment.
        std::memcpy (&lane, bytes + i, 8);
        wide ^= lane;
    }

    juce::uint8 sum = 0;
    // The order of the lanes does not affect an XOR, so the machine's byte order is irrelevant.
    // For 20 bytes the wide loop takes 16 and the loop below the other 4.
    for (int shift = 0; shift < 64; shift += 8)
        sum ^= static_cast<juce::uint8> (wide >> shift);
    for (; i < count; ++i)
        sum ^= bytes[i];

    return static_cast<juce::uint8> (sum & 0x7F);
}

namespace
{
// A null pointer gives 0, the same as an empty range.
template <typename Word>
Word xorWords (const Word* words, size_t count) noexcept
{
    Word sum = 0;
    if (words != nullptr)
        for (size_t i = 0; i < count; ++i)
            sum ^= words[i];
    return sum;
}
} // namespace

juce::uint16 xorWords16 (const juce::uint16* words, size_t count) noexcept { return xorWords (words, count); }

juce::uint32 xorWords32 (const juce::uint32* words, size_t count) noexcept { return xorWords (words, count); }

namespace
{
juce::uint64 load64 (const juce::uint8* p) noexcept
{
    juce::uint64 v;
    std::memcpy (&v, p, 8);
    return v;
}

/** Folds the bytes of S machine words into their lanes (byte b of the eight words of S
    septets is septet b % S of a word). */
template <size_t S>
void foldLanes (const std::array<juce::uint64, S>& x, const std::array<juce::uint64, S>& o,
                SeptetWordFold& fold) noexcept
{
    // Copying the machine words back to bytes restores the order they were loaded in, on any byte
    // order. With S = 3, byte 8 opens the second machine word yet is the last septet of the third
    // packed word, and 8 % 3 puts it in lane 2.
    std::array<juce::uint8, 8 * S> xb, ob;
    std::memcpy (xb.data(), x.data(), xb.size());
    std::memcpy (ob.data(), o.data(), ob.size());
    for (size_t b = 0; b < xb.size(); ++b)
    {
        fold.xorLanes[b % S] ^= xb[b];
        fold.orLanes[b % S] |= ob[b];
    }
}

/** Eight words of S septets are S machine words: XOR and OR them whole (in registers, one
    variable each), then fold the bytes into their lanes. */
template <size_t S>
void foldSeptets (const juce::uint8* w, size_t count, SeptetWordFold& fold) noexcept
{
    // The body has variables for three or five machine words only; another S would leave bytes out
    // of the fold.
    static_assert (S == 3 || S == 5);
    juce::uint64 x0 = 0, x1 = 0, x2 = 0, x3 = 0, x4 = 0, o0 = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    size_t k = 0;
    // Eight packed words take 8 * S bytes, 24 or 40, so each round starts again at lane 0 and a
    // given variable always holds the same lanes.
    for (; k + 8 <= count; k += 8, w += 8 * S)
    {
        const auto v0 = load64 (w), v1 = load64 (w + 8), v2 = load64 (w + 16);
        x0 ^= v0;
        x1 ^= v1;
        x2 ^= v2;
        o0 |= v0;
        o1 |= v1;
        o2 |= v2;
        if constexpr (S == 5)
        {
            const auto v3 = load64 (w + 24), v4 = load64 (w + 32);
            x3 ^= v3;
            x4 ^= v4;
            o3 |= v3;
            o4 |= v4;
        }
    }
    // With fewer than eight words these are all zero and change nothing.
    if constexpr (S == 3)
        foldLanes<3> ({x0, x1, x2}, {o0, o1, o2}, fold);
    else
        foldLanes<5> ({x0, x1, x2, x3, x4}, {o0, o1, o2, o3, o4}, fold);
    // The pointer has already moved past the whole groups: of 19 words of 3 septets, 16 are done
    // and the last 9 bytes are folded here.
    for (; k < count; ++k, w += S)
        for (size_t s = 0; s < S; ++s)
        {
            fold.xorLanes[s] ^= w[s];
            fold.orLanes[s] |= w[s];
        }
}
} // namespace

// Results add up over calls, so an area can be fed in pieces, provided each piece starts at the
// first septet of a word. Any width but 3 or 5 leaves the fold as it was.
void SeptetWordFold::add (const juce::uint8* words, size_t count, int septets) noexcept
{
    if (words == nullptr)
        return;
    if (septets == 3)
        foldSeptets<3> (words, count, *this);
    else if (septets == 5)
        foldSeptets<5> (words, count, *this);
}

// XOR can be regrouped freely, so joining the lanes gives the same value as a pass over the bytes
// themselves. Lanes 3 and 4 stay 0 for three-septet words.
juce::uint8 SeptetWordFold::xorOfBytes() const noexcept
{
    juce::uint8 x = 0;
    for (auto lane : xorLanes)
        x ^= lane;
    return x;
}

// A result of 0x80 or more means that at least one folded byte had bit 7 set and was no septet.
juce::uint8 SeptetWordFold::orOfBytes() const noexcept
{
    juce::uint8 o = 0;
    for (auto lane : orLanes)
        o |= lane;
    return o;
}

namespace
{
// Entry i is what eight single-bit steps make of byte i placed at the top of the register. For i =
// 1, seven shifts take 0x0100 to 0x8000, and the eighth pushes that bit out and leaves 0x1021.
constexpr std::array<juce::uint16, 256> makeCrc16Table()
{
    std::array<juce::uint16, 256> table{};
    for (int i = 0; i < 256; ++i)
    {
        juce::uint16 crc = static_cast<juce::uint16> (i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<juce::uint16> ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        table[static_cast<size_t> (i)] = crc;
    }
    return table;
}

constexpr auto crc16Table = makeCrc16Table();
} // namespace

// The caller supplies the starting value. Passing each result into the next call gives the same
// CRC as one call over the joined data, and an empty or null block returns the value unchanged.
juce::uint16 updateCrc16 (juce::uint16 crc, const void* data, juce::int64 count) noexcept
{
    if (data == nullptr || count <= 0)
        return crc;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (juce::int64 i = 0; i < count; ++i)
        crc = static_cast<juce::uint16> ((crc << 8) ^ crc16Table[((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}

juce::uint32 readSeptetField (const juce::uint8* data, size_t size, juce::int64 offset, juce::int64 count) noexcept
{
    // The whole count must fit, including septets past the fifth that add nothing. The 0 returned
    // here looks the same as a stored 0.
    if (data == nullptr || offset < 0 || count <= 0 || offset + count > static_cast<juce::int64> (size))
        return 0;

    juce::uint32 value = 0;
    const auto used = juce::jmin<juce::int64> (count, 5);
    // Bytes 05 02 give 5 + 2 * 128 = 261. The fifth septet is shifted by 28, so just its low four
    // bits fit in the result.
    for (juce::int64 i = 0; i < used; ++i)
        value |= static_cast<juce::uint32> (data[offset + i] & 0x7F) << (7 * i);
    return value;
}

juce::uint32 readSeptetField (const juce::MidiMessage& message, int offset, int count) noexcept
{
    return readSeptetField (message.getRawData(), static_cast<size_t> (juce::jmax (0, message.getRawDataSize())),
                            offset, count);
}

void writeSeptetField (juce::MemoryBlock& block, int offset, juce::uint32 value, int count)
{
    if (offset < 0 || count <= 0)
        return;

    const int used = juce::jmin (count, 5);
    const auto end = static_cast<size_t> (offset) + static_cast<size_t> (used);
    if (block.getSize() < end)
        block.setSize (end, true);

    auto* bytes = static_cast<juce::uint8*> (block.getData());
    // 300 in two septets becomes 2C 02. Bits beyond the given count are dropped: in one septet 300
    // leaves 2C.
    for (int i = 0; i < used; ++i)
        bytes[offset + i] = static_cast<juce::uint8> ((value >> (7 * i)) & 0x7F);
}

int writeSysExHeader (juce::MemoryBlock& block, int functionId, int modelId)
{
    if (block.getSize() < 6)
        block.setSize (6, true);

    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[0] = 0xF0;
    bytes[1] = sysExMakerId[0];
    bytes[2] = sysExMakerId[1];
    bytes[3] = sysExMakerId[2];
    bytes[4] = static_cast<juce::uint8> (modelId & 0x7F);
    bytes[5] = static_cast<juce::uint8> (functionId & 0x7F);
    return 6;
}

bool hasMakerHeader (const juce::uint8* data, size_t size) noexcept
{
    return data != nullptr && size >= 6 && data[0] == 0xF0 && data[1] == sysExMakerId[0] &&
           data[2] == sysExMakerId[1] && data[3] == sysExMakerId[2];
}

namespace
{
// Byte `index` of the header, when the data starts with the maker header.
bool readHeaderByte (const juce::uint8* data, size_t size, int index, juce::uint8& out) noexcept
{
    // This check assures six bytes, so the index must be 0 to 5. On false the output is left
    // untouched.
    if (!hasMakerHeader (data, size))
        return false;
    out = data[index];
    return true;
}
} // namespace

bool readModelId (const juce::MidiMessage& message, juce::uint8& modelId) noexcept
{
    // Clamping keeps a negative size from turning into a huge unsigned one.
    return readHeaderByte (message.getRawData(), static_cast<size_t> (juce::jmax (0, message.getRawDataSize())), 4,
                           modelId);
}

bool readBlockModelId (const juce::MemoryBlock& block, juce::uint8& modelId) noexcept
{
    return readHeaderByte (static_cast<const juce::uint8*> (block.getData()), block.getSize(), 4, modelId);
}

bool readBlockFunctionId (const juce::MemoryBlock& block, juce::uint8& functionId) noexcept
{
    return readHeaderByte (static_cast<const juce::uint8*> (block.getData()), block.getSize(), 5, functionId);
}

bool isWholeSysExMessage (const juce::MemoryBlock& bytes) noexcept
{
    const auto size = bytes.getSize();
    // Eight bytes are the bare message: six of header, the checksum and F7. Only the tail is
    // compared below; the start and maker bytes are hasMakerHeader's concern.
    if (size < 8)
        return false;
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    return b[size - 1] == 0xF7 && b[size - 2] == computeSysExChecksum (b, size - 2);
}

void appendMessageBytes (juce::MemoryBlock& out, const juce::MidiMessage& message)
{
    out.append (message.getRawData(), static_cast<size_t> (message.getRawDataSize()));
}

juce::uint8 messageByteAt (const juce::MidiMessage& message, int index) noexcept
{
    return index >= 0 && index < message.getRawDataSize() ? message.getRawData()[index] : 0;
}

bool isSysExFunction (const juce::MidiMessage& message, int functionId, int minSize) noexcept
{
    const int size = message.getRawDataSize();
    // The floor of 6 keeps the read of byte 5 inside the message even if a smaller minSize is
    // passed. The maker bytes are not compared.
    return size >= juce::jmax (6, minSize) && message.getRawData()[0] == 0xF0 && message.getRawData()[5] == functionId;
}

// Entry i is the length of the longest proper prefix that also ends at i. For F0 01 F0 01 02 the
// table is 0 0 1 2 0. It must have room for patternLength entries.
void buildKmpTable (const juce::uint8* pattern, int* table, int patternLength) noexcept
{
    if (pattern == nullptr || table == nullptr || patternLength <= 0)
        return;

    table[0] = 0;
    int k = 0;
    for (int i = 1; i < patternLength; ++i)
    {
        while (k > 0 && pattern[i] != pattern[k])
            k = table[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        table[i] = k;
    }
}

juce::int64 findBytePattern (const void* data, juce::int64 dataLength, const void* pattern, int patternLength)
{
    if (data == nullptr || pattern == nullptr || patternLength <= 0 || dataLength < patternLength)
        return -1;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto* pat = static_cast<const juce::uint8*> (pattern);
    std::vector<int> table (static_cast<size_t> (patternLength));
    buildKmpTable (pat, table.data(), patternLength);

    int k = 0;
    for (juce::int64 i = 0; i < dataLength; ++i)
    {
        // On a mismatch the match shrinks to the next shorter prefix and the data index never
        // moves back, so the search stays linear. Looking for F0 F0 01 in F0 F0 F0 01, the third
        // F0 drops k from 2 to 1 and raises it to 2 again, and the match is found at 1.
        while (k > 0 && bytes[i] != pat[k])
            k = table[static_cast<size_t> (k - 1)];
        if (bytes[i] == pat[k])
            ++k;
        if (k == patternLength)
            return i - patternLength + 1;
    }
    return -1;
}

// Pieces are added after those already in the vector, each a copy of its bytes, and joined in
// order they give the blob again. Headers at 3 and 20 in 30 bytes give 0-2, 3-19 and 20-29; an
// empty blob adds nothing.
void splitSysExBlob (const juce::MemoryBlock& blob, int functionId, int modelId,
                     std::vector<std::unique_ptr<juce::MemoryBlock>>& pieces)
{
    juce::uint8 pattern[6] = {0xF0,
                              sysExMakerId[0],
                              sysExMakerId[1],
                              sysExMakerId[2],
                              static_cast<juce::uint8> (modelId),
                              static_cast<juce::uint8> (functionId)};
    // Five bytes leave the function out of the comparison.
    const int patternLength = functionId == 255 ? 5 : 6;

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = static_cast<juce::int64> (blob.getSize());

    auto appendPiece = [&] (juce::int64 from, juce::int64 to)
    { pieces.push_back (std::make_unique<juce::MemoryBlock> (bytes + from, static_cast<size_t> (to - from))); };

    juce::int64 pieceStart = 0;
    juce::int64 searchStart = 0;
    for (;;)
    {
        const auto found = findBytePattern (bytes + searchStart, size - searchStart, pattern, patternLength);
        if (found < 0)
        {
            if (pieceStart < size)
                appendPiece (pieceStart, size);
            return;
        }

        const auto position = searchStart + found;
        // A header at the very start equals pieceStart, so no empty piece is made.
        if (pieceStart < position)
        {
            appendPiece (pieceStart, position);
            pieceStart = position;
        }
        // Going on behind the header keeps the same one from being found again; pieceStart still
        // holds its first byte.
        searchStart = position + patternLength;
    }
}
