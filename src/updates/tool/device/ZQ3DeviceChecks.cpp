// What may be sent and what a backup reply must hold: every message whole before anything
// reaches the device or a file.
#include "updates/tool/device/ZQ3Device.h"

#include "data/CabinetData.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExLayouts.h"

#include <array>
#include <cstring>

#include <vector>

namespace
{
constexpr int transferChunkBytes = 1024;

/** One dump read straight from the file's bytes: a header announcing n words, data messages
    each holding the words it announces, a footer whose check is the XOR of the words. The XOR
    of words whose septets do not overlap is the XOR of each septet lane, so no word is built. */
struct WordDumpShape
{
    int headerFunction, dataFunction, footerFunction;
    int countOffset, wordsOffset, septetsPerWord;
    juce::uint32 wordMask;
};

struct MessageSpan
{
    size_t offset = 0;
    int length = 0;
    int function = 0;
    // A data message of the file's dumps, read as it was cut out (while it is in the cache):
    // the words it announces, whether they lie inside it, and their XOR per septet lane.
    juce::uint32 words = 0;
    bool wordsInside = false;
    std::array<juce::uint8, 5> lanes{};
};

juce::String hexByte (int v) { return "0x" + juce::String::toHexString (v).paddedLeft ('0', 2).toUpperCase(); }

/** The functions a file of this kind may hold; empty for a kind that is never sent. */
std::vector<int> functionsOfKind (ToolFileKind kind)
{
    switch (kind)
    {
        case toolFilePreset:
        case toolFilePresetBank:
        case toolFileAllPresetBanks:
            return {0x77, 0x78, 0x79};
        case toolFileCab:
        case toolFileCabBank:
            return {0x7A, 0x7B, 0x7C, 0x5A, 0x5B, 0x5C};
        case toolFileSystem:
            return {0x51, 0x52, 0x53};
        case toolFileFirmware:
            return {0x7D, 0x7E, 0x7F};
        case toolFileFlexiCab:
            return {0x5D, 0x5E, 0x5F};
        case toolFileFirmware60:
            return {0x60, 0x61, 0x62};
        case toolFileFirmware71:
            return {0x71, 0x72, 0x73};
        default:
            return {};
    }
}

/** The XOR and the OR of n bytes, eight at a time, folded into the two outputs. */
void foldBytes (const juce::uint8* p, size_t n, juce::uint8& xorOut, juce::uint8& orOut)
{
    juce::uint64 x = 0, o = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        juce::uint64 v;
        std::memcpy (&v, p + i, 8);
        x ^= v;
        o |= v;
    }
    for (; i < n; ++i)
    {
        x ^= p[i];
        o |= p[i];
    }
    // The eight bytes of each, folded in registers.
    x ^= x >> 32;
    x ^= x >> 16;
    x ^= x >> 8;
    o |= o >> 32;
    o |= o >> 16;
    o |= o >> 8;
    xorOut ^= static_cast<juce::uint8> (x);
    orOut |= static_cast<juce::uint8> (o);
}

/** One pass over a message from its first byte to its checksum byte: the XOR and the OR of
    bytes 1 on, and, for a data message of `dump`, its words' XOR per septet lane on the way. */
void foldMessage (const juce::uint8* p, size_t checksumAt, const WordDumpShape* dump, MessageSpan& m, juce::uint8& sum,
                  juce::uint8& topBits)
{
    const auto length = checksumAt + 2;
    if (dump != nullptr && length >= 8 && p[5] == dump->dataFunction)
    {
        const auto count = static_cast<size_t> (p[dump->countOffset] | (p[dump->countOffset + 1] << 7));
        const auto wordsAt = static_cast<size_t> (dump->wordsOffset);
        const auto wordsEnd = wordsAt + count * static_cast<size_t> (dump->septetsPerWord);
        // Every announced word lies inside the message, before its checksum.
        m.wordsInside = wordsEnd <= checksumAt;
        if (m.wordsInside)
        {
            SeptetWordFold words;
            words.add (p + wordsAt, count, dump->septetsPerWord);
            m.words = static_cast<juce::uint32> (count);
            m.lanes = words.xorLanes;
            sum = words.xorOfBytes();
            topBits = words.orOfBytes();
            foldBytes (p + 1, wordsAt - 1, sum, topBits);
            foldBytes (p + wordsEnd, checksumAt - wordsEnd, sum, topBits);
            return;
        }
    }
    foldBytes (p + 1, checksumAt - 1, sum, topBits);
}

/** Cuts a blob into messages that lie back to back, each with the maker header, the model,
    a right checksum and an allowed function; the data messages of `dump` (when given) have
    their words read on the way. */
bool readMessages (const juce::MemoryBlock& blob, juce::uint8 model, const std::vector<int>& allowed,
                   const WordDumpShape* dump, std::vector<MessageSpan>& out, juce::String& whyNot)
{
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = blob.getSize();
    size_t pos = 0;
    while (pos < size)
    {
        const auto number = [&out] { return juce::String (static_cast<int> (out.size()) + 1); };
        if (bytes[pos] != 0xF0)
        {
            whyNot = "The file holds bytes outside its messages (at byte " +
                     juce::String (static_cast<juce::int64> (pos)) + ").";
            return false;
        }
        const auto* f7 = static_cast<const juce::uint8*> (std::memchr (bytes + pos + 1, 0xF7, size - pos - 1));
        const size_t end = f7 != nullptr ? static_cast<size_t> (f7 - bytes) : size;
        // One pass over the message: no byte with the top bit (another F0 would cut it) and
        // the checksum of everything before the checksum byte.
        juce::uint8 topBits = 0, sum = 0;
        MessageSpan span;
        if (end < size && end >= pos + 2)
        {
            foldMessage (bytes + pos, end - 1 - pos, dump, span, sum, topBits);
            topBits |= bytes[end - 1];
        }
        if (end >= size || (topBits & 0x80) != 0)
        {
            whyNot = "Message " + number() + " of the file is cut short.";
            return false;
        }
        const auto length = end - pos + 1;
        if (length < 8 || !hasMakerHeader (bytes + pos, length))
        {
            whyNot = "Message " + number() + " of the file is not a message of this device.";
            return false;
        }
        if (bytes[pos + 4] != model)
        {
            auto name = cbDevice::modelName (bytes[pos + 4]);
            whyNot = "Message " + number() + " of the file is for " +
                     (name.isNotEmpty() ? "the " + name : "another device") + ".";
            return false;
        }
        if (((sum ^ 0xF0) & 0x7F) != bytes[end - 1])
        {
            whyNot = "Message " + number() + " of the file has a bad checksum.";
            return false;
        }
        const int function = bytes[pos + 5];
        if (std::find (allowed.begin(), allowed.end(), function) == allowed.end())
        {
            whyNot = "Message " + number() + " of the file (function " + hexByte (function) +
                     ") does not belong in a file of this kind.";
            return false;
        }
        span.offset = pos;
        span.length = static_cast<int> (length);
        span.function = function;
        out.push_back (span);
        pos = end + 1;
    }
    return true;
}

juce::MidiMessage messageAt (const juce::MemoryBlock& blob, const MessageSpan& span)
{
    return juce::MidiMessage (static_cast<const juce::uint8*> (blob.getData()) + span.offset, span.length, 0.0);
}

/** The messages from one header to the next. */
std::vector<std::pair<size_t, size_t>> groupAtHeaders (const std::vector<MessageSpan>& messages,
                                                       std::initializer_list<int> headers)
{
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const bool isHeader = std::find (headers.begin(), headers.end(), messages[i].function) != headers.end();
        if (isHeader || groups.empty())
            groups.emplace_back (i, i + 1);
        else
            groups.back().second = i + 1;
    }
    return groups;
}

bool wordDumpIsWhole (const std::vector<MessageSpan>& messages, size_t first, size_t last, const WordDumpShape& shape,
                      juce::uint32 announced, juce::uint32 check)
{
    if (last - first < 2 || messages[first].function != shape.headerFunction ||
        messages[last - 1].function != shape.footerFunction)
        return false;

    std::array<juce::uint8, 5> lanes{};
    juce::uint64 words = 0;
    for (auto i = first + 1; i + 1 < last; ++i)
    {
        const auto& m = messages[i];
        if (m.function != shape.dataFunction || !m.wordsInside)
            return false;
        for (size_t s = 0; s < lanes.size(); ++s)
            lanes[s] ^= m.lanes[s];
        words += m.words;
    }
    juce::uint32 sum = 0;
    for (int s = 0; s < shape.septetsPerWord; ++s)
        sum |= (juce::uint32)lanes[(size_t)s] << (7 * s);
    return words == announced && (sum & shape.wordMask) == check;
}

/** The shape of the model's preset dumps. */
WordDumpShape presetDumpShape (juce::uint8 model)
{
    const auto* table = SysExLayouts::presetDumpData (model);
    return {PresetDumpFunction::header,
            PresetDumpFunction::data,
            PresetDumpFunction::footer,
            layoutFieldOffset (table, 0),
            layoutFieldOffset (table, 1),
            3,
            0xFFFFu};
}

/** The device's own cab dumps: count at byte 6, words of five septets from byte 8. */
constexpr WordDumpShape cabDumpShape{
    CabinetFunction::header, CabinetFunction::data, CabinetFunction::footer, 6, 8, 5, 0xFFFFFFFFu};

bool presetDumpIsWhole (const juce::MemoryBlock& blob, const std::vector<MessageSpan>& messages, size_t first,
                        size_t last, const WordDumpShape& shape)
{
    PresetDumpHeader header;
    juce::uint16 check = 0;
    if (!parsePresetDumpHeader (messageAt (blob, messages[first]), header) ||
        !parsePresetDumpFooter (messageAt (blob, messages[last - 1]), check))
        return false;
    return wordDumpIsWhole (messages, first, last, shape, header.wordCount, check);
}

bool cabDumpIsWhole (const juce::MemoryBlock& blob, const std::vector<MessageSpan>& messages, size_t first, size_t last)
{
    const int head = messages[first].function;
    const int tail = messages[last - 1].function;
    if (head != CabinetFunction::header && head != CabinetFunction::imageHeader)
        return false;

    CabDumpHeader header;
    if (head == CabinetFunction::header && parseCabDumpHeader (messageAt (blob, messages[first]), header) &&
        header.wordCount == 0)
    {
        // An empty slot: a header announcing nothing, at most a footer after it.
        return last - first == 1 || (last - first == 2 && tail == CabinetFunction::footer);
    }
    if (tail != CabinetFunction::footer && tail != CabinetFunction::imageFooter)
        return false;

    juce::uint32 check = 0;
    if (head == CabinetFunction::header && tail == CabinetFunction::footer && header.wordCount > 0 &&
        parseCabDumpFooter (messageAt (blob, messages[last - 1]), check))
    {
        return wordDumpIsWhole (messages, first, last, cabDumpShape, header.wordCount, check);
    }

    juce::MemoryBlock piece, words;
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto end = messages[last - 1].offset + static_cast<size_t> (messages[last - 1].length);
    piece.append (bytes + messages[first].offset, end - messages[first].offset);
    return parseCabDump (piece, words);
}

/** One start, as many data messages as its length needs at 1024 bytes each, one end. */
bool transferIsWhole (const std::vector<juce::MidiMessage>& messages, juce::String& whyNot)
{
    juce::uint32 length = 0;
    if (messages.empty() || !parseTransferStart (messages.front(), length))
    {
        whyNot = "The system data does not begin with its start message.";
        return false;
    }
    const auto dataMessages = (static_cast<juce::uint64> (length) + transferChunkBytes - 1) / transferChunkBytes;
    if (messages.size() != dataMessages + 2)
    {
        whyNot = "The system data holds " + juce::String (static_cast<int> (messages.size()) - 2) +
                 " data messages where its length needs " + juce::String (static_cast<juce::int64> (dataMessages)) +
                 ".";
        return false;
    }
    for (size_t i = 1; i + 1 < messages.size(); ++i)
        if (!isSysExFunction (messages[i], SysExFunction::transferData))
        {
            whyNot = "The system data is interrupted by another message.";
            return false;
        }
    if (!isSysExFunction (messages.back(), SysExFunction::transferEnd))
    {
        whyNot = "The system data does not end with its end message.";
        return false;
    }
    return true;
}

bool isWholeMessage (const juce::MidiMessage& m)
{
    const auto size = m.getRawDataSize();
    const auto* bytes = m.getRawData();
    return size >= 8 && bytes[0] == 0xF0 && bytes[size - 1] == 0xF7 &&
           computeSysExChecksum (bytes, static_cast<size_t> (size - 2)) == bytes[size - 2];
}
} // namespace

bool ZQ3Device::checkFileForSending (const juce::MemoryBlock& blob, ToolFileKind kind, juce::String& whyNot) const
{
    whyNot.clear();
    if (blob.isEmpty())
    {
        whyNot = "The file is empty.";
        return false;
    }
    if (blob.getSize() > maxFileBytes)
    {
        whyNot = "The file is larger than 64 MB.";
        return false;
    }
    const auto allowed = functionsOfKind (kind);
    if (allowed.empty())
    {
        whyNot = "This file cannot be sent to the " + connectedModelName() + ".";
        return false;
    }

    const bool presets = kind == toolFilePreset || kind == toolFilePresetBank || kind == toolFileAllPresetBanks;
    const bool cabs = kind == toolFileCab || kind == toolFileCabBank;
    const auto presetShape = presetDumpShape (connectedModelId);
    const WordDumpShape* dump = presets ? &presetShape : cabs ? &cabDumpShape : nullptr;
    std::vector<MessageSpan> messages;
    if (!readMessages (blob, connectedModelId, allowed, dump, messages, whyNot))
        return false;

    switch (kind)
    {
        case toolFilePreset:
        case toolFilePresetBank:
        case toolFileAllPresetBanks:
        {
            const auto groups = groupAtHeaders (messages, {PresetDumpFunction::header});
            for (size_t g = 0; g < groups.size(); ++g)
                if (!presetDumpIsWhole (blob, messages, groups[g].first, groups[g].second, presetShape))
                {
                    whyNot =
                        "Preset " + juce::String (static_cast<int> (g) + 1) + " of the file is damaged or incomplete.";
                    return false;
                }
            const auto n = static_cast<int> (groups.size());
            const bool countFits = kind == toolFilePreset           ? n == 1
                                   : kind == toolFileAllPresetBanks ? n >= numPresets
                                                                    : n >= 2 && n < numPresets;
            if (!countFits)
            {
                whyNot = "The file holds " + juce::String (n) + " presets, which does not match its kind.";
                return false;
            }
            return true;
        }
        case toolFileCab:
        case toolFileCabBank:
        {
            const auto groups = groupAtHeaders (messages, {CabinetFunction::header, CabinetFunction::imageHeader});
            for (size_t g = 0; g < groups.size(); ++g)
                if (!cabDumpIsWhole (blob, messages, groups[g].first, groups[g].second))
                {
                    whyNot =
                        "Cab " + juce::String (static_cast<int> (g) + 1) + " of the file is damaged or incomplete.";
                    return false;
                }
            const auto n = static_cast<int> (groups.size());
            if (kind == toolFileCab ? n != 1 : (n < 2 || n > numUserCabs))
            {
                whyNot = "The file holds " + juce::String (n) + " cabs, which does not match its kind.";
                return false;
            }
            return true;
        }
        case toolFileSystem:
        {
            std::vector<juce::MidiMessage> all;
            all.reserve (messages.size());
            for (const auto& m : messages)
                all.push_back (messageAt (blob, m));
            return transferIsWhole (all, whyNot);
        }
        default:
            return true;
    }
}

bool ZQ3Device::checkBackupReplies (const SysExTransaction& request, juce::String* whyNot)
{
    auto fail = [whyNot] (const juce::String& text)
    {
        if (whyNot != nullptr)
            *whyNot = text;
        return false;
    };

    const int replies = request.getNumReplies();
    std::vector<juce::MidiMessage> messages;
    for (int i = 0; i < replies; ++i)
    {
        juce::MidiMessage m;
        if (!request.getReply (i, m) || !isWholeMessage (m))
            return fail ("A reply is damaged.");
        messages.push_back (m);
    }
    if (messages.empty() || replies < request.getExpectedReplyCount())
        return fail ("The reply is incomplete.");

    switch (request.getFunctionId())
    {
        case PresetDumpFunction::request:
        {
            PresetDumpData dump;
            if (!readPresetDumpReplies (request, dump))
                return fail ("The preset reply is damaged or incomplete.");
            return true;
        }
        case CabinetFunction::request:
        {
            // A status reply among the dump's messages (an empty slot's "Null data") is skipped.
            CabDumpData cab;
            if (!readCabDumpReplies (request, cab))
                return fail ("The cab reply is damaged or incomplete.");
            return true;
        }
        case SysExFunction::systemDataRequest:
        {
            juce::String text;
            if (!transferIsWhole (messages, text))
                return fail (text);
            return true;
        }
        default:
            return fail ("The request is not part of a backup.");
    }
}
