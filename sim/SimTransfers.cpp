/*
 * Answers dump requests and takes in dumps sent to the device, on whole frames whose function byte
 * is at index 5 and whose payload starts at index 6. An outgoing dump is built in one call as
 * header, data messages and closing message. An incoming one is spread over calls: its header
 * resets the shared `incoming` record, data messages append words to it, and the closing message
 * checks them before they reach the SimDeviceState. Data or a close without its own header before
 * it is refused, so one such dump is open at a time. Firmware-like transfers skip `incoming` and
 * are stored raw in the state.
 */
#include "sim/SimTransfers.h"

namespace
{
using SimWire::Bytes;

// Second payload byte of a status reply. resultBadCheck is wider than its name: `finish` sends it
// for a wrong word count, a short closing message or words the state would not take, as well as
// for a failed XOR.
constexpr std::uint8_t resultOk = 0, resultRefused = 1, resultBadCheck = 2, resultNoHeader = 3;
constexpr std::uint8_t resultNullData = 27; // the device's "Null data"

// Turns a bank and slot into one flat cabinet number, with the scratchpads numbered straight after
// the user cabinets: bank 1, slot 2 becomes numUserCabinets + 2. Any other pair gives -1, which
// callers must test before using the number.
int cabinetFromBankSlot (int bank, int slot)
{
    if (bank == 0 && juce::isPositiveAndBelow (slot, SimContent::numUserCabinets))
        return slot;
    if (bank == 1 && juce::isPositiveAndBelow (slot, SimContent::numScratchpads))
        return SimContent::numUserCabinets + slot;
    return -1;
}

// The accumulator is 32 bits whatever the word type, so the preset code masks the result to 16
// bits itself. An empty list gives 0, which is the check value an empty cabinet dump carries.
template <typename Word>
std::uint32_t xorOf (const std::vector<Word>& words)
{
    std::uint32_t x = 0;
    for (auto w : words)
        x ^= w;
    return x;
}
// Data messages of a dump: a two-septet count, then `width` septets per word; with
// `fullSize` every message is padded to `perMessage` words, as the device sends them.
template <typename Word>
void appendDataMessages (SimTransfers::Replies& out, std::uint8_t function, const std::vector<Word>& words,
                         size_t perMessage, int width, bool fullSize)
{
    // 600 words at 256 per message go out as 256, 256 and 88. An empty list produces no data
    // message at all, leaving header and footer next to each other.
    for (size_t start = 0; start < words.size(); start += perMessage)
    {
        const auto count = juce::jmin (words.size() - start, perMessage);
        Bytes payload;
        // The count is that of the real words, even when zeros are added below, so the receiver
        // can tell data from padding.
        SimWire::putSeptets (payload, static_cast<std::uint32_t> (count), 2);
        for (size_t i = 0; i < count; ++i)
            SimWire::putSeptets (payload, static_cast<std::uint32_t> (words[start + i]), width);
        // The 2 is the count field. A padded preset message has 2 + 3 x 1024 = 3074 payload bytes,
        // a padded cabinet message 2 + 5 x 256 = 1282.
        if (fullSize)
            payload.resize (2 + static_cast<size_t> (width) * perMessage, 0);
        out.push_back (SimWire::frame (function, payload));
    }
}
} // namespace

// The payload names the function being answered, then the result; the frame itself has function
// 0x64.
Bytes SimTransfers::status (std::uint8_t function, std::uint8_t result)
{
    return SimWire::frame (0x64, {function, result});
}

// Expects a complete frame of at least eight bytes, because the function byte is read and the size
// reduced by 8 without a test here. A refusal is a single status reply, while a function not
// handled here gives an empty list.
SimTransfers::Replies SimTransfers::answerRequest (SimDeviceState& state, const Bytes& m)
{
    const auto function = m[5];
    // The system request needs no payload, so it is served before the length check that would
    // refuse it.
    if (function == 0x43)
        return systemDump (state);
    // Eight bytes surround the payload: F0, three maker bytes, model and function in front,
    // checksum and F7 behind.
    const auto payloadSize = m.size() - 8;
    // A cabinet location is one bank septet and two slot septets; the other requests need two
    // septets.
    const size_t needed = (function == 0x1A || function == 0x1B) ? 3 : 2;
    if (payloadSize < needed)
        return {status (function, resultRefused)};

    switch (function)
    {
        case 0x03:
        {
            // The same pair names different presets in the two forms: bank 2, slot 3 is 2 x 4 + 3
            // = 11 in the tool form and 2 x 128 + 3 = 259 otherwise.
            const auto bank = (int)SimWire::getSeptets (m, 6, 1);
            const auto slot = (int)SimWire::getSeptets (m, 7, 1);
            // A third value of 1 is the backup tool's form: four presets to a bank.
            const bool toolForm = payloadSize >= 3 && m[8] == 1;
            // Tested before the slot, which therefore does not matter for the edit buffer in
            // either form.
            if (bank == 0x7F)
                return presetDump (state, SimDeviceState::editBuffer);
            // Without this, bank 2, slot 4 would give 12, the same preset as bank 3, slot 0.
            if (toolForm && slot >= presetsPerToolBank)
                return {status (0x03, resultRefused)};
            // The number has no upper check here; presetDump refuses it if the state returns no
            // image.
            return presetDump (state, toolForm ? bank * presetsPerToolBank + slot : bank * 128 + slot);
        }
        case 0x19:
            return cabinetDump (state, (int)SimWire::getSeptets (m, 6, 2));
        case 0x1A:
            return cabinetImage (state, (int)SimWire::getSeptets (m, 6, 1), (int)SimWire::getSeptets (m, 7, 2));
        case 0x1F:
            return blockDump (state, (int)SimWire::getSeptets (m, 6, 2));
        case 0x1B:
        {
            const auto number =
                cabinetFromBankSlot ((int)SimWire::getSeptets (m, 6, 1), (int)SimWire::getSeptets (m, 7, 2));
            if (number < 0)
                return {status (0x1B, resultRefused)};
            // Clearing means handing over an empty word list. The answer is a bare status, with no
            // dump behind it.
            state.setCabinet (number, {});
            return {status (0x1B, resultOk)};
        }
        default:
            return {};
    }
}

// Sends header, padded data messages and a footer with the XOR, in the layout that `receive` reads
// back. An empty image is taken as "no such preset" and refused, so no dump with zero words is
// sent.
SimTransfers::Replies SimTransfers::presetDump (SimDeviceState& state, int number)
{
    const auto words = state.presetImage (number);
    if (words.empty())
        return {status (0x03, resultRefused)};

    // The header names the location as the device stores it: bank x 128 + slot, bank 127
    // for the edit buffer.
    const int bank = number == SimDeviceState::editBuffer ? 0x7F : number / 128;
    // The form of the request is not kept: tool bank 2, slot 3 is preset 11, and its header says
    // bank 0, slot 11.
    const int slot = number == SimDeviceState::editBuffer ? 0 : number % 128;
    Replies out;
    Bytes header{static_cast<std::uint8_t> (bank), static_cast<std::uint8_t> (slot)};
    SimWire::putSeptets (header, static_cast<std::uint32_t> (words.size()), 3);
    out.push_back (SimWire::frame (0x77, header));

    appendDataMessages (out, 0x78, words, presetWordsPerMessage, 3, true);

    Bytes footer;
    // Presets are checked on the low 16 bits only, and case 0x79 of `receive` applies the same
    // mask. Change both together.
    SimWire::putSeptets (footer, xorOf (words) & 0xFFFF, 3);
    out.push_back (SimWire::frame (0x79, footer));
    return out;
}

SimTransfers::Replies SimTransfers::systemDump (const SimDeviceState& state)
{
    // A start naming the length, the values in messages of up to 1024, an end.
    const auto& data = state.systemData;
    Replies out;
    Bytes start;
    SimWire::putSeptets (start, static_cast<std::uint32_t> (data.size()), 3);
    out.push_back (SimWire::frame (0x51, start));
    // Values travel one per byte with no count in front, so each must fit in seven bits: `frame`
    // cuts off the eighth. 2500 values go out as 1024, 1024 and 452.
    for (size_t first = 0; first < data.size(); first += systemBytesPerMessage)
    {
        const auto end = juce::jmin (data.size(), first + systemBytesPerMessage);
        out.push_back (
            SimWire::frame (0x52, Bytes (data.begin() + (std::ptrdiff_t)first, data.begin() + (std::ptrdiff_t)end)));
    }
    // No check value is sent here; the length in the start message is what a receiver can compare.
    out.push_back (SimWire::frame (0x53, {}));
    return out;
}

// Takes the flat cabinet number, unlike cabinetImage. An empty cabinet still gets a header with
// count 0 and a footer with XOR 0, and for a user slot the null-data status precedes them.
SimTransfers::Replies SimTransfers::cabinetDump (const SimDeviceState& state, int number)
{
    if (!juce::isPositiveAndBelow (number, SimDeviceState::numCabinets))
        return {status (0x19, resultRefused)};

    const auto& words = state.getCabinet (number);
    Replies out;
    // An empty user slot: the device first says it holds no data, then sends the empty dump.
    if (words.empty() && number < SimContent::numUserCabinets)
        out.push_back (status (0x19, resultNullData));
    Bytes header;
    SimWire::putSeptets (header, static_cast<std::uint32_t> (number), 2);
    // Two septets hold counts up to 16383; cabinetImage uses three for the same field.
    SimWire::putSeptets (header, static_cast<std::uint32_t> (words.size()), 2);
    out.push_back (SimWire::frame (0x7A, header));

    appendDataMessages (out, 0x7B, words, cabinetWordsPerMessage, 5, true);

    Bytes footer;
    // Five septets give 35 bits, enough for the full 32-bit XOR, so no mask is needed.
    SimWire::putSeptets (footer, xorOf (words), 5);
    out.push_back (SimWire::frame (0x7C, footer));
    return out;
}

// Sends the same stored words as cabinetDump, but addressed by bank and slot, with other function
// bytes and unpadded data messages. An empty cabinet gets no null-data status here.
SimTransfers::Replies SimTransfers::cabinetImage (const SimDeviceState& state, int bank, int slot)
{
    const auto number = cabinetFromBankSlot (bank, slot);
    if (number < 0)
        return {status (0x1A, resultRefused)};

    const auto& words = state.getCabinet (number);
    Replies out;
    Bytes header{static_cast<std::uint8_t> (bank)};
    SimWire::putSeptets (header, static_cast<std::uint32_t> (slot), 2);
    SimWire::putSeptets (header, static_cast<std::uint32_t> (words.size()), 3);
    out.push_back (SimWire::frame (0x5A, header));

    appendDataMessages (out, 0x5B, words, cabinetWordsPerMessage, 5, false); // sized to its words

    Bytes footer;
    SimWire::putSeptets (footer, xorOf (words), 5);
    out.push_back (SimWire::frame (0x5C, footer));
    return out;
}

// Sends the values of one block with the count in the header and an empty closing message. There
// is no XOR, so the count is the only thing `receive` can check when the dump comes back.
SimTransfers::Replies SimTransfers::blockDump (SimDeviceState& state, int blockId)
{
    if (SimContent::findBlock (blockId) == nullptr)
        return {status (0x1F, resultRefused)};

    const auto values = state.blockData (blockId);
    Replies out;
    Bytes header;
    SimWire::putSeptets (header, static_cast<std::uint32_t> (blockId), 2);
    SimWire::putSeptets (header, static_cast<std::uint32_t> (values.size()), 2);
    out.push_back (SimWire::frame (0x74, header));

    appendDataMessages (out, 0x75, values, blockValuesPerMessage, 3, false);
    out.push_back (SimWire::frame (0x76, {}));
    return out;
}

// Handles one message per call and keeps progress in `incoming` between calls, so the messages of
// a dump must come in order. Each function handled here is answered by exactly one status; others
// give an empty list. Expects a whole frame, as answerRequest does.
SimTransfers::Replies SimTransfers::receive (SimDeviceState& state, const Bytes& m)
{
    const auto function = m[5];
    // Index just past the payload. The length tests below compare with it: `dataEnd < 11` asks for
    // five payload bytes, at indexes 6 to 10.
    const auto dataEnd = m.size() - 2; // checksum and F7 follow the payload

    // Words of a data message: a two-septet count, then `width` septets each, all inside the payload.
    const auto appendWords = [&] (int width)
    {
        const auto count = SimWire::getSeptets (m, 6, 2);
        // The 8 is the six bytes before the payload plus the two count septets. Bytes beyond the
        // counted words are ignored, which lets padded messages through.
        if (8 + static_cast<size_t> (count) * static_cast<size_t> (width) > dataEnd)
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            incoming.words.push_back (SimWire::getSeptets (m, 8 + i * static_cast<size_t> (width), width));
        // More words than the header announced make the message fail; too few are noticed when the
        // transfer closes.
        return incoming.words.size() <= incoming.announced;
    };
    // Replaces whatever was open: a new header in the middle of a dump drops the words gathered so
    // far, without a reply about them.
    const auto startTransfer = [&] (std::uint8_t header, int target, std::uint32_t announced)
    {
        incoming = {};
        incoming.header = header;
        incoming.target = target;
        incoming.announced = announced;
    };
    // Closes the transfer whether or not it was applied, so a repeated closing message is answered
    // with resultNoHeader.
    const auto finish = [&] (std::uint8_t answered, bool applied)
    {
        incoming = {};
        return Replies{status (answered, applied ? resultOk : resultBadCheck)};
    };

    switch (function)
    {
        case 0x77:
        {
            if (dataEnd < 11)
                return {status (function, resultRefused)};
            const auto bank = (int)SimWire::getSeptets (m, 6, 1);
            // The slot is ignored for the edit buffer. The number is not range-checked here;
            // applyPresetImage decides at the end.
            const auto number =
                bank == 0x7F ? SimDeviceState::editBuffer : bank * 128 + (int)SimWire::getSeptets (m, 7, 1);
            startTransfer (0x77, number, SimWire::getSeptets (m, 8, 3));
            return {status (function, resultOk)};
        }
        case 0x7A:
        {
            // May be read from a message that is too short, but the length test refuses that
            // before the number is used.
            const auto number = (int)SimWire::getSeptets (m, 6, 2);
            if (dataEnd < 10 || !juce::isPositiveAndBelow (number, SimDeviceState::numCabinets))
                return {status (function, resultRefused)};
            startTransfer (0x7A, number, SimWire::getSeptets (m, 8, 2));
            return {status (function, resultOk)};
        }
        case 0x5A:
        {
            // A cabinet image: bank (1 septet), slot (2), word count (3).
            const auto number = dataEnd < 12 ? -1
                                             : cabinetFromBankSlot ((int)SimWire::getSeptets (m, 6, 1),
                                                                    (int)SimWire::getSeptets (m, 7, 2));
            // -1 stands for a short message as well as for an unknown location, and both are
            // refused alike.
            if (number < 0)
                return {status (function, resultRefused)};
            startTransfer (0x5A, number, SimWire::getSeptets (m, 9, 3));
            return {status (function, resultOk)};
        }
        case 0x74:
        {
            const auto blockId = (int)SimWire::getSeptets (m, 6, 2);
            if (dataEnd < 10 || SimContent::findBlock (blockId) == nullptr)
                return {status (function, resultRefused)};
            startTransfer (0x74, blockId, SimWire::getSeptets (m, 8, 2));
            return {status (function, resultOk)};
        }
        case 0x78:
        case 0x7B:
        case 0x5B:
        case 0x75:
        {
            // Ties each data function to its own header, so preset words cannot end up in an open
            // cabinet dump. A mismatch is refused but leaves the open transfer as it was.
            const std::uint8_t header = function == 0x78   ? 0x77
                                        : function == 0x7B ? 0x7A
                                        : function == 0x5B ? 0x5A
                                                           : 0x74;
            if (incoming.header != header)
                return {status (function, resultNoHeader)};
            // Cabinet words take five septets, preset and block words three. One bad message drops
            // the whole transfer, and what follows is answered with resultNoHeader until a new
            // header comes.
            if (!appendWords (function == 0x7B || function == 0x5B ? 5 : 3))
            {
                incoming = {};
                return {status (function, resultRefused)};
            }
            return {status (function, resultOk)};
        }
        case 0x79:
        {
            if (incoming.header != 0x77)
                return {status (function, resultNoHeader)};
            if (dataEnd < 9)
                return finish (function, false);
            // The order matters: the state is asked to apply the image only after count and XOR
            // agree, so a damaged dump does not reach it. Its own refusal also ends as
            // resultBadCheck.
            const bool good =
                incoming.words.size() == incoming.announced &&
                (xorOf (incoming.words) & 0xFFFF) == SimWire::getSeptets (m, 6, 3) &&
                state.applyPresetImage (incoming.target,
                                        std::vector<std::uint16_t> (incoming.words.begin(), incoming.words.end()));
            return finish (function, good);
        }
        case 0x7C:
        case 0x5C:
        {
            if (incoming.header != (function == 0x7C ? 0x7A : 0x5A))
                return {status (function, resultNoHeader)};
            if (dataEnd < 11)
                return finish (function, false);
            // Compares the full 32 bits, unlike the preset footer, and stores the cabinet only
            // when this holds.
            const bool good =
                incoming.words.size() == incoming.announced && xorOf (incoming.words) == SimWire::getSeptets (m, 6, 5);
            if (good)
                state.setCabinet (incoming.target, incoming.words);
            return finish (function, good);
        }
        case 0x51:
        {
            if (dataEnd < 9)
                return {status (function, resultRefused)};
            // The system data has no number, so the target is an unused 0.
            startTransfer (0x51, 0, SimWire::getSeptets (m, 6, 3));
            return {status (function, resultOk)};
        }
        case 0x52:
        {
            if (incoming.header != 0x51)
                return {status (function, resultNoHeader)};
            // There is no count field here: each payload byte is a value, so padding would be
            // taken as data.
            for (size_t i = 6; i < dataEnd; ++i)
                incoming.words.push_back (m[i]);
            if (incoming.words.size() > incoming.announced)
            {
                incoming = {};
                return {status (function, resultRefused)};
            }
            return {status (function, resultOk)};
        }
        case 0x53:
        {
            if (incoming.header != 0x51)
                return {status (function, resultNoHeader)};
            // Applied only when whole: a restore cut short leaves the settings as they were.
            const bool good = incoming.words.size() == incoming.announced;
            if (good)
                state.systemData.assign (incoming.words.begin(), incoming.words.end());
            return finish (function, good);
        }
        case 0x7D:
        case 0x60:
        case 0x71:
        case 0x5D:
            // Opens a new record with the whole message, frame bytes included. `incoming` is not
            // touched, so an open dump survives.
            state.receivedTransfers.push_back ({function, m, false});
            return {status (function, resultOk)};
        case 0x7E:
        case 0x7F:
        case 0x61:
        case 0x62:
        case 0x72:
        case 0x73:
        case 0x5E:
        case 0x5F:
        {
            // Firmware and FlexiCab data: kept as received, each message acknowledged.
            const auto start = static_cast<std::uint8_t> (function == 0x7E || function == 0x7F   ? 0x7D
                                                          : function == 0x61 || function == 0x62 ? 0x60
                                                          : function == 0x72 || function == 0x73 ? 0x71
                                                                                                 : 0x5D);
            // Each family is three consecutive functions: start, data, end. 0x7E and 0x7F thus
            // lead back to 0x7D.
            auto& list = state.receivedTransfers;
            // Only the newest record can grow, and only until its end message; after that a new
            // start is needed.
            if (list.empty() || list.back().startFunction != start || list.back().ended)
                return {status (function, resultNoHeader)};
            list.back().bytes.insert (list.back().bytes.end(), m.begin(), m.end());
            // 0x7F is 0x7D + 2 and closes the record; 0x7E leaves it open for more data.
            list.back().ended = function == start + 2;
            return {status (function, resultOk)};
        }
        case 0x76:
        {
            if (incoming.header != 0x74)
                return {status (function, resultNoHeader)};
            // A block dump has no XOR, so the announced count and the verdict of applyBlockData
            // decide.
            const bool good = incoming.words.size() == incoming.announced &&
                              state.applyBlockData (incoming.target, std::vector<std::uint16_t> (incoming.words.begin(),
                                                                                                 incoming.words.end()));
            return finish (function, good);
        }
        default:
            return {};
    }
}
