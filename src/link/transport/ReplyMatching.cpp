/*
 * Decides whether a received SysEx message answers the outstanding request, and how many replies
 * that request should then wait for. The header picks one of two matchers; each turns away
 * malformed messages first, then has its judge compare the message's function byte with the
 * function the request asked for. The judges only return a verdict, and the request is changed in
 * one place, when an accepted verdict also carries a count.
 */
#include "link/transport/ReplyMatching.h"

#include "link/messages/BlockDataMessages.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceCommand.h"
#include "link/messages/DeviceInfoMessages.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/wire/DumpWords.h"

#include <initializer_list>

namespace
{
bool checksumMatches (const juce::MidiMessage& message)
{
    // The checksum sits just before the closing byte and covers what precedes it. Callers must
    // have checked the length first: the size is unsigned, so m - 2 would wrap on a message
    // shorter than two bytes.
    const auto* b = message.getRawData();
    const auto m = static_cast<size_t> (message.getRawDataSize());
    return computeSysExChecksum (b, m - 2) == b[m - 2];
}

// Replies needed by a transfer: its start, the data messages, its end.
int transferCount (juce::int64 items, juce::int64 perMessage, bool roundUp)
{
    // With 1024 per message, 3000 items rounded up need 3 data messages, 5 replies in all; zero
    // items still need 2, the start and the end. The sum is clamped because it is 64-bit and the
    // reply count is an int.
    const auto data = roundUp ? (items + perMessage - 1) / perMessage : items / perMessage;
    return static_cast<int> (juce::jmin<juce::int64> (data + 2, std::numeric_limits<int>::max()));
}

// A command reply names the block, parameter and action it answers. Matching all three keeps a
// late answer to an earlier command of the same block (the values that follow the first
// answer of a request for all of a block's values, above all) from being taken for a later one.
// The request for all values is answered parameter by parameter: any of its block's values
// answers it.
bool answersCommand (const juce::MidiMessage& request, const juce::MidiMessage& reply)
{
    int requestEffect = 0, requestParameter = 0, requestAction = 0;
    int replyEffect = 0, replyParameter = 0, replyAction = 0;
    if (!peekCommandIds (request, requestEffect, requestParameter, requestAction) ||
        !peekCommandIds (reply, replyEffect, replyParameter, replyAction))
        return false;

    // The exception works one way only: a request for all values takes an answer for any
    // parameter, while a request for one parameter refuses its neighbours.
    return replyEffect == requestEffect && replyAction == requestAction &&
           (replyParameter == requestParameter || requestParameter == PseudoParameter::allValues);
}

// What one message means for the outstanding request: accepted, and the count it announces (or -1).
struct Verdict
{
    bool accepted = false;
    // -1 leaves the request's own count alone; zero would be applied as a real count.
    int expectedCount = -1;
};

// Here r is the function the request asked for and b[5] the function of the message. A case may
// fill in a count even when it rejects the message, which is harmless because apply ignores counts
// of rejected verdicts.
Verdict judgeGen3 (int r, const juce::MidiMessage& message, const juce::MidiMessage& requestMessage)
{
    const auto* b = message.getRawData();
    const int m = message.getRawDataSize();
    Verdict v;

    switch (b[5])
    {
        case 0x01:
            // The function byte alone is not enough here, since commands to different blocks share
            // it.
            v.accepted = r == 0x01 && answersCommand (requestMessage, message);
            break;
        case 0x04:
        case 0x08:
        case 0x47:
            v.accepted = r == b[5];
            break;
        case 0x51:
        {
            v.accepted = r == 0x43;
            juce::uint32 length = 0;
            // A start whose header does not parse is still accepted as a reply, but the request
            // keeps the count it had.
            if (parseTransferStart (message, length))
                v.expectedCount = transferCount (length, 1024, true);
            break;
        }
        case 0x52:
        case 0x53:
            v.accepted = r == 0x43;
            break;
        case 0x5A:
            v.accepted = DumpWords::isOneOf (r, {0x1A, 0x40});
            // The length field takes bytes 9 to 11, so a message under 12 bytes cannot hold it and
            // counts as an empty transfer of 2. A length of 600 gives 3 data messages and a count
            // of 5.
            v.expectedCount = m < 12 ? 2 : transferCount (readSeptetField (message, 9, 3), 256, true);
            break;
        case 0x5B:
        case 0x5C:
            v.accepted = DumpWords::isOneOf (r, {0x1A, 0x40});
            break;
        case 0x64:
            // Byte 6 names the function being answered; the length is tested first so that the
            // byte exists when read.
            v.accepted = m >= 8 && r == b[6];
            break;
        case 0x67:
        {
            v.accepted = r == 0x40;
            CabImageHeader header;
            if (parseImageHeader67 (message, header))
                v.expectedCount = transferCount (header.wordCount, 256, true);
            break;
        }
        case 0x68:
        case 0x69:
            v.accepted = r == 0x40;
            break;
        case 0x74:
        {
            v.accepted = r == 0x1F;
            BlockDataHeader header;
            if (parseBlockDataHeader (message, header))
                v.expectedCount = transferCount (header.valueCount, 256, true);
            break;
        }
        case 0x75:
        case 0x76:
            v.accepted = r == 0x1F;
            break;
        case 0x77:
        {
            v.accepted = r == 0x03;
            PresetDumpHeader header;
            if (parsePresetDumpHeader (message, header))
                v.expectedCount = transferCount (header.wordCount, 1024, true);
            break;
        }
        case 0x78:
        case 0x79:
            v.accepted = r == 0x03;
            break;
        case 0x7A:
        {
            v.accepted = DumpWords::isOneOf (r, {0x19, 0x40, 0x44});
            CabDumpHeader header;
            if (parseCabDumpHeader (message, header))
                v.expectedCount = transferCount (header.wordCount, 256, true);
            break;
        }
        case 0x7B:
        case 0x7C:
            v.accepted = DumpWords::isOneOf (r, {0x19, 0x40, 0x44});
            break;
        default:
            break;
    }
    return v;
}

Verdict judgeGen2 (int r, const juce::MidiMessage& message, int modelId)
{
    const auto* b = message.getRawData();
    const int f = b[5];
    Verdict v;

    // These messages answer only a request with the same function byte, and announce no count. A
    // request with one of these functions may still be answered by other messages too: 0x01 also
    // by 0x32 and 0x33 below.
    if (DumpWords::isOneOf (f,
                            {0x01, 0x08, 0x0F, 0x11, 0x12, 0x13, 0x15, 0x16, 0x17, 0x18, 0x1A, 0x1C, 0x20, 0x28, 0x2A,
                             0x2F, 0x30, 0x31, 0x35, 0x36, 0x3A, 0x44, 0x45, 0x47, 0x48, 0x0E, 0x14, 0x23, 0x38, 0x39}))
    {
        v.accepted = r == f;
        return v;
    }

    switch (f)
    {
        case 0x02:
            v.accepted = DumpWords::isOneOf (r, {0x02, 0x2E});
            break;
        case 0x07:
            v.accepted = DumpWords::isOneOf (r, {0x07, 0x3B});
            break;
        case 0x29:
            v.accepted = DumpWords::isOneOf (r, {0x29, 0x0E});
            break;
        case 0x2C:
            v.accepted = DumpWords::isOneOf (r, {0x2B, 0x2C});
            break;
        case 0x32:
        {
            v.accepted = DumpWords::isOneOf (r, {0x01, 0x12, 0x2B});
            std::array<juce::int32, 2> values{};
            // The second value sets the count: 5 makes the request wait for 7 replies.
            if (parseNotification32 (message, values))
                v.expectedCount = values[1] + 2;
            break;
        }
        case 0x33:
            v.accepted = DumpWords::isOneOf (r, {0x01, 0x12, 0x2B});
            break;
        case 0x46:
        {
            v.accepted = r == 0x46;
            std::array<juce::uint8, 2> values{};
            if (parseBundleHeader (message, values))
            {
                // Each of the low four bits of the first value adds a fixed number of replies. If
                // it is 5, bits 0 and 2 are set, adding 20 for models 16 to 18 and 132 for the
                // others.
                int count = presetDumpReplyCount (modelId) + 1;
                for (int bit = 0; bit < 4; ++bit)
                    if ((values[0] & (1 << bit)) != 0)
                        count += (modelId >= 16 && modelId <= 18) ? 10 : 66;
                v.expectedCount = count;
            }
            break;
        }
        case 0x61:
        {
            v.accepted = r == 0x43;
            juce::uint32 length = 0;
            // Unlike the third-generation transfer this one rounds down: a length of 130 gives 2
            // data messages and a count of 4.
            if (parseTransferStart (message, length))
                v.expectedCount = transferCount (length, 64, false);
            break;
        }
        case 0x62:
        case 0x63:
            v.accepted = r == 0x43;
            break;
        case 0x64:
        {
            SysExStatus status;
            if (parseStatusReply (message, status))
            {
                // The status names the function it answers. For 0x1F it counts as one reply,
                // itself, with no transfer around it; for other functions the request's count
                // stays as it was.
                v.accepted = r == status.functionId;
                if (status.functionId == 0x1F)
                    v.expectedCount = 1;
            }
            break;
        }
        case 0x67:
        case 0x68:
        case 0x69:
            v.accepted = r == 0x40;
            break;
        case 0x74:
        {
            v.accepted = r == 0x1F;
            BlockDataHeader header;
            // This is one more than rounding down would give: 128 and 130 values both make 5, and
            // zero values make 3.
            if (parseBlockDataHeader (message, header))
                v.expectedCount = static_cast<int> (header.valueCount / 64) + 3;
            break;
        }
        case 0x75:
        case 0x76:
            v.accepted = r == 0x1F;
            break;
        case 0x77:
        case 0x78:
        case 0x79:
            // No count is taken from these messages; for a 0x46 request it comes from the bundle
            // header above.
            v.accepted = DumpWords::isOneOf (r, {0x03, 0x1C, 0x46});
            break;
        case 0x7A:
        case 0x7B:
        case 0x7C:
            v.accepted = DumpWords::isOneOf (r, {0x19, 0x40, 0x44, 0x46});
            break;
        default:
            break;
    }
    return v;
}

// A count announced by a message changes the request only when the message is its reply:
// a stray transfer start must not make an unrelated request wait for it. The count is of the
// transfer it starts; replies already held before it (a status reply the device sends ahead
// of an empty dump) come on top, or the request would end before the transfer's last message.
bool apply (SysExTransaction& request, const Verdict& verdict)
{
    if (verdict.accepted && verdict.expectedCount >= 0)
    {
        // The announced count already includes the message being judged, so that message must not
        // have been added to the request yet or it would be counted twice. A count of 5 with one
        // reply held becomes 6.
        const auto held = static_cast<juce::int64> (request.getNumReplies());
        request.setExpectedReplyCount (
            static_cast<int> (juce::jmin<juce::int64> (verdict.expectedCount + held, std::numeric_limits<int>::max())));
    }
    return verdict.accepted;
}
} // namespace

bool matchReplyGen3 (SysExTransaction* request, const juce::MidiMessage& message)
{
    // Must come first: byte 5 and the checksum are read next, and both need this length.
    if (message.getRawDataSize() < 6)
        return false;
    if (message.getRawData()[5] != 0x02 && !checksumMatches (message))
        return false;
    if (request == nullptr)
        return false;

    return apply (*request, judgeGen3 (request->getFunctionId(), message, request->request));
}

bool matchReplyGen2 (SysExTransaction* request, const juce::MidiMessage& message, int modelId)
{
    // Another maker's SysEx can share a function byte with a reply: never take it for one.
    if (!hasMakerHeader (message.getRawData(), static_cast<size_t> (juce::jmax (0, message.getRawDataSize()))))
        return false;

    const int f = message.getRawData()[5];
    // These three are not held to the checksum. Only 0x0E can then be accepted, as the judge has
    // no case for the other two.
    if (!DumpWords::isOneOf (f, {0x0D, 0x0E, 0x10}) && !checksumMatches (message))
        return false;
    if (request == nullptr)
        return false;

    return apply (*request, judgeGen2 (request->getFunctionId(), message, modelId));
}

bool matchReply (SysExTransaction* request, const juce::MidiMessage& message, int modelId)
{
    const auto* b = message.getRawData();
    const auto size = static_cast<size_t> (juce::jmax (0, message.getRawDataSize()));
    // The message's own byte 4 chooses the generation, not modelId, and is read only once the
    // header has passed. Messages without the maker header fall through to the second-generation
    // matcher, which refuses them.
    if (hasMakerHeader (b, size) && isThirdGeneration (b[4]))
        return matchReplyGen3 (request, message);
    return matchReplyGen2 (request, message, modelId);
}
