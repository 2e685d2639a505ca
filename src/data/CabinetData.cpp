/*
 * Turns cabinet words into system exclusive dumps and back, and reads or rewrites the name in
 * their first bytes. cabSlotNumber maps a destination to the header's slot field, and
 * appendCabDumpHeader7A refuses what that header cannot hold, for both buildCabDump7A and
 * readdressCabDump7A. Building encodes the words anew, while readdressing checks an encoded dump
 * in place and copies its data and footer. parseCabDump goes the other way, through a callback
 * that classifies each message. Nothing is kept between calls.
 */
#include "data/CabinetData.h"

#include "data/cabinets/CabDumpWords.h"
#include "data/cabinets/CabinetWords.h"

#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/wire/DumpWords.h"

#include <array>
#include <cstring>

namespace
{
constexpr juce::uint32 maxSeptetPair = 0x3FFF;

bool isPrintable (juce::uint8 c) noexcept { return c >= 0x20 && c <= 0x7E; }

/** Largest slot field the model's 0x7A header carries. */
juce::uint32 maxSlotField (int modelId) noexcept
{
    // A slot field of two septets reaches 16383, one of a single septet 127.
    return (isThirdGeneration (modelId) || (modelId >= 6 && modelId <= 8)) ? maxSeptetPair : 0x7F;
}

/** The 0x7A header of a dump of `wordCount` words for the destination, appended; false when
    the header cannot carry it (no words, more words or a larger slot field than it holds). */
bool appendCabDumpHeader7A (size_t wordCount, int kind, int slot, const FirmwareVersionInfo& version,
                            const DeviceSystemInfo* systemInfo, juce::MemoryBlock& out)
{
    const int model = version.modelId;
    const auto slotField = cabSlotNumber (version, systemInfo, kind, slot);
    // A field too narrow for its value would be cut by the septet coding: the device
    // would store the cabinet in another slot, or take only part of it.
    if (wordCount == 0 || wordCount > maxSeptetPair || slotField > maxSlotField (model))
        return false;
    juce::MidiMessage header;
    buildCabDumpHeader (header, {slotField, static_cast<juce::uint32> (wordCount)}, model);
    appendMessageBytes (out, header);
    return true;
}

/** The length of the message at `p` when it is one whole message of the model and function
    (maker header, data bytes only, its checksum, F7) that ends within `available` bytes;
    0 otherwise. */
size_t wholeCabMessageAt (const juce::uint8* p, size_t available, int model, int function) noexcept
{
    // The shortest whole message has eight bytes: F0, three maker bytes, model, function, checksum
    // and F7.
    if (available < 8 || !hasMakerHeader (p, available) || p[4] != model || p[5] != function)
        return 0;
    const auto* f7 = static_cast<const juce::uint8*> (std::memchr (p + 1, 0xF7, available - 1));
    if (f7 == nullptr)
        return 0;
    const auto length = static_cast<size_t> (f7 - p) + 1;
    juce::uint64 sum = 0, bits = 0;
    size_t i = 1;
    // XOR ignores order, so eight bytes are folded at a time and the lanes joined afterwards,
    // whatever the host's byte order. The OR gathered alongside shows whether a top bit was set.
    // memcpy is used because p may be unaligned.
    for (; i + 8 <= length - 2; i += 8)
    {
        juce::uint64 v;
        std::memcpy (&v, p + i, 8);
        sum ^= v;
        bits |= v;
    }
    // The loops start at byte 1, so F0 enters the checksum here. It stays out of top, where its
    // own high bit would fail every message.
    juce::uint8 x = 0xF0, top = 0;
    for (int b = 0; b < 8; ++b)
    {
        x ^= static_cast<juce::uint8> (sum >> (8 * b));
        top |= static_cast<juce::uint8> (bits >> (8 * b));
    }
    for (; i < length - 2; ++i)
    {
        x ^= p[i];
        top |= p[i];
    }
    // The comparison also rejects a checksum byte above 0x7F, which the OR did not cover.
    return length >= 8 && (top & 0x80) == 0 && (x & 0x7F) == p[length - 2] ? length : 0;
}

bool allZero (const juce::uint8* p, size_t n) noexcept
{
    juce::uint64 any = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        juce::uint64 v;
        std::memcpy (&v, p + i, 8);
        any |= v;
    }
    for (; i < n; ++i)
        any |= p[i];
    return any == 0;
}
} // namespace

//==============================================================================
bool unpackCabName (const juce::MemoryBlock& words, juce::String& name)
{
    name.clear();
    if (words.isEmpty())
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (words.getData());
    const auto available = juce::jmin (words.getSize(), static_cast<size_t> (cabNameCharacters));
    if (!isPrintable (bytes[0]))
        return true;

    // Each byte becomes the character of the same code, so 0xE9 reads as U+00E9. Data shorter than
    // a full name is read as far as it goes.
    juce::String text;
    for (size_t i = 0; i < available && bytes[i] != 0; ++i)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (bytes[i]));
    name = text.trim();
    return true;
}

bool packCabName (juce::MemoryBlock& words, const juce::String& name)
{
    if (words.getSize() < static_cast<size_t> (cabNameBytes))
        return false;

    auto* bytes = static_cast<juce::uint8*> (words.getData());
    auto c = name.getCharPointer();
    for (int i = 0; i < cabNameCharacters; ++i)
    {
        // At the terminator the pointer stays put and blanks follow; advancing would read past the
        // string.
        const auto ch = c.isEmpty() ? static_cast<juce::juce_wchar> (' ') : c.getAndAdvance();
        // A character above 0xFF loses its upper bits: U+0141 is stored as 0x41, the letter A.
        bytes[i] = static_cast<juce::uint8> (ch & 0xFF);
    }
    return true;
}

// The numbering depends on the model as well as the kind. On models 16 to 18, user bank slot 5
// becomes 5 + 2048 = 2053, while on 20 and 21 it stays 5. cabDestinationFile falls to the last
// case, 127 or 0x3FFF. The result may exceed what the header holds, so appendCabDumpHeader7A
// compares it with maxSlotField.
juce::uint16 cabSlotNumber (const FirmwareVersionInfo& version, const DeviceSystemInfo* systemInfo, int kind, int slot)
{
    const int model = version.modelId;
    // The scratchpad's base is the device's count of secondary slots.
    const auto base = static_cast<juce::uint32> (version.getTotalSecondaryCount (systemInfo));
    const auto s = static_cast<juce::uint32> (slot);
    // Unsigned arithmetic makes the sum wrap rather than overflow. With 1024 secondary slots,
    // scratchpad slot 2 becomes 1026.
    const auto scratch = static_cast<juce::uint16> ((s + base) & 0xFFFF);
    const auto plain = static_cast<juce::uint16> (s & 0xFFFF);

    if (model == 3)
    {
        if (kind == cabDestinationScratchpad)
            return scratch;
        return kind == cabDestinationUserBank ? static_cast<juce::uint16> (s & 0xFF) : 127;
    }
    if (model >= 6 && model <= 8)
    {
        if (kind == cabDestinationScratchpad)
            return scratch;
        return kind == cabDestinationUserBank ? plain : 0x3FFF;
    }
    if (model >= 16 && model <= 18)
    {
        switch (kind)
        {
            case cabDestinationScratchpad:
                return scratch;
            case cabDestinationUserBank:
                return static_cast<juce::uint16> ((s + 2048) & 0xFFFF);
            case cabDestinationSlot:
                return plain;
            default:
                return 0x3FFF;
        }
    }
    if (model == 20 || model == 21)
    {
        switch (kind)
        {
            case cabDestinationScratchpad:
                return scratch;
            case cabDestinationUserBank:
            case cabDestinationSlot:
                return plain;
            default:
                return 0x3FFF;
        }
    }
    return 0;
}

bool buildCabDump7A (const juce::MemoryBlock& words, int kind, int slot, const FirmwareVersionInfo& version,
                     const DeviceSystemInfo* systemInfo, juce::MemoryBlock& dump)
{
    const auto byteCount = words.getSize();
    const auto wordCount = byteCount / 4;
    const int model = version.modelId;

    // Collected apart from the caller's block, so a failure in a later message leaves dump
    // untouched.
    juce::MemoryBlock out;
    if (byteCount % 4 != 0 || !appendCabDumpHeader7A (wordCount, kind, slot, version, systemInfo, out))
        return false;

    const auto* all = static_cast<const juce::uint8*> (words.getData());
    // A 32-bit word takes five septets (35 bits), hence the 5.
    const auto perMessage = static_cast<size_t> (DumpWords::capacity (SysExLayouts::cabinetDumpData (model), 5));
    // Every message but the last is full. With 32 words per message, 100 words go out as 32, 32,
    // 32 and 4.
    for (size_t first = 0; first < wordCount; first += perMessage)
    {
        WordChunk chunk;
        const auto count = juce::jmin (perMessage, wordCount - first);
        chunk.count = static_cast<juce::int32> (count);
        chunk.words.append (all + first * 4, count * 4);
        juce::MidiMessage data;
        if (!buildCabDumpData (data, chunk, model))
            return false;
        appendMessageBytes (out, data);
    }

    {
        // The footer carries the XOR of all the words, which a reader compares with the words it
        // received.
        std::vector<juce::uint32> values (wordCount);
        std::memcpy (values.data(), all, wordCount * 4);
        juce::MidiMessage footer;
        buildCabDumpFooter (footer, xorWords32 (values.data(), values.size()), model);
        appendMessageBytes (out, footer);
    }

    dump.append (out.getData(), out.getSize());
    return true;
}

// Validates without decoding, then puts a new header before the copied bytes. The tests must be
// strict, since the copied part is passed on as it stands. bytes must not point into dump, whose
// storage may move when it grows.
bool readdressCabDump7A (const juce::uint8* bytes, size_t size, int kind, int slot, const FirmwareVersionInfo& version,
                         const DeviceSystemInfo* systemInfo, juce::MemoryBlock& dump)
{
    const int model = version.modelId;
    const auto* table = SysExLayouts::cabinetDumpData (model);
    // The form buildCabDump7A writes: the count in two septets at byte 6, the words from 8.
    if (bytes == nullptr || layoutFieldOffset (table, 0) != 6 || layoutFieldSeptets (table, 0) != 2 ||
        layoutFieldOffset (table, 1) != 8)
        return false;
    const auto perMessage = static_cast<size_t> (DumpWords::capacity (table, 5));
    // Eight bytes surround a payload: six up to the function byte, then checksum and F7. The
    // footer's payload is one word in five septets, which gives 13.
    const auto dataLength = static_cast<size_t> (layoutPayloadSize (table)) + 8;
    constexpr size_t footerLength = 5 + 8;

    const auto headerLength = wholeCabMessageAt (bytes, size, model, CabinetFunction::header);
    if (headerLength == 0 || perMessage == 0)
        return false;
    CabDumpHeader header;
    if (!parseCabDumpHeader (juce::MidiMessage (bytes, static_cast<int> (headerLength), 0.0), header) ||
        header.wordCount == 0)
        return false;

    const size_t wordCount = header.wordCount;
    // Rounded up: 100 words at 32 per message give (100 + 31) / 32 = 4 messages. The exact size
    // test below rules out missing or extra bytes and keeps the reads in the loop inside the
    // buffer.
    const size_t dataMessages = (wordCount + perMessage - 1) / perMessage;
    if (size != headerLength + dataMessages * dataLength + footerLength)
        return false;

    // Each data message as the builder makes it: the next words in full messages, no bits
    // above the 32 of a word, zeros after the last word. One pass over the words gives their
    // XOR per septet, the message's checksum and whether any byte has its top bit.
    SeptetWordFold all;
    juce::uint8 spareBits = 0;
    size_t at = headerLength;
    for (size_t first = 0; first < wordCount; first += perMessage, at += dataLength)
    {
        const auto* m = bytes + at;
        const auto count = juce::jmin (perMessage, wordCount - first);
        // The zeros after the last word must be established here: the checksum below leaves them
        // out, which is only right because zeros change neither XOR nor OR.
        if (!hasMakerHeader (m, dataLength) || m[4] != model || m[5] != CabinetFunction::data ||
            m[dataLength - 1] != 0xF7 || (static_cast<size_t> (m[6]) | (static_cast<size_t> (m[7]) << 7)) != count ||
            !allZero (m + 8 + count * 5, dataLength - 2 - 8 - count * 5))
            return false;
        SeptetWordFold words;
        words.add (m + 8, count, 5);
        juce::uint8 sum = words.xorOfBytes(), bits = words.orOfBytes();
        for (size_t i = 1; i < 8; ++i)
        {
            sum ^= m[i];
            bits |= m[i];
        }
        if ((bits & 0x80) != 0 || ((sum ^ 0xF0) & 0x7F) != m[dataLength - 2])
            return false;
        // XOR carries nothing from one septet to the next, so the lanes of all words together are
        // the septets of the footer's check value, and no word has to be decoded.
        for (size_t lane = 0; lane < 5; ++lane)
            all.xorLanes[lane] ^= words.xorLanes[lane];
        // Four septets hold 28 bits, so the fifth has only bits 28 to 31, in its low four; 0x70
        // masks the three that must stay clear.
        spareBits |= words.orLanes[4] & 0x70;
    }
    const auto* footer = bytes + at;
    SeptetWordFold check;
    if (spareBits != 0 || wholeCabMessageAt (footer, footerLength, model, CabinetFunction::footer) != footerLength)
        return false;
    check.add (footer + 6, 1, 5);
    if ((check.orLanes[4] & 0x70) != 0 || check.xorLanes != all.xorLanes)
        return false;

    // The header appends nothing when it refuses the destination.
    if (!appendCabDumpHeader7A (wordCount, kind, slot, version, systemInfo, dump))
        return false;
    // Data and footer messages hold no destination, so they fit any slot unchanged.
    dump.append (bytes + headerLength, size - headerLength);
    return true;
}

//==============================================================================
bool parseCabDump (const juce::MemoryBlock& blob, juce::MemoryBlock& words)
{
    // Reduces a message of either family to one piece, so collectCabDumpWords can treat both
    // alike. Headers supply the announced count, data messages their words, footers the check
    // value.
    const auto readPiece = [] (const juce::MidiMessage& message)
    {
        CabDumpPiece piece;
        const int function = messageByteAt (message, 5);
        if (function == CabinetFunction::header)
        {
            CabDumpHeader header;
            parseCabDumpHeader (message, header);
            piece.kind = CabDumpPiece::Kind::header;
            piece.announcedWords = header.wordCount;
        }
        else if (function == CabinetFunction::imageHeader)
        {
            CabImageHeader header;
            parseCabImageHeader (message, header);
            piece.kind = CabDumpPiece::Kind::header;
            piece.announcedWords = header.wordCount;
        }
        else if (function == CabinetFunction::data || function == CabinetFunction::imageData)
        {
            piece.kind = CabDumpPiece::Kind::data;
            piece.chunkRead = function == CabinetFunction::data ? parseCabDumpData (message, piece.chunk)
                                                                : parseCabImageData (message, piece.chunk);
        }
        else if (function == CabinetFunction::footer || function == CabinetFunction::imageFooter)
        {
            piece.kind = CabDumpPiece::Kind::footer;
            if (function == CabinetFunction::footer)
                parseCabDumpFooter (message, piece.check);
            else
                parseCabImageFooter (message, piece.check);
        }
        // An unknown function matches no branch and leaves the piece as it was constructed.
        return piece;
    };
    return collectCabDumpWords (blob, readPiece, words);
}
