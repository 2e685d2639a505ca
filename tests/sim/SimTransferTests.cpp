// Dumps out of and into the simulated ZQ3.

#include "SimHost.h"

#include "sim/SimPresetImage.h"

namespace
{
using Bytes = SimWire::Bytes;

// Gathers the words of all messages with the given function id, in order, and passes over headers
// and footers. Septets 6 and 7 hold the word count and the words start at byte 8, each `width`
// septets long: with a width of 3 the second word is at byte 11. Only the counted words are read,
// so padding at the end of a message does not get in.
std::vector<std::uint32_t> dataWords (const std::vector<Bytes>& replies, std::uint8_t function, int width)
{
    std::vector<std::uint32_t> words;
    for (auto& m : replies)
        if (m[5] == function)
        {
            const auto count = SimWire::getSeptets (m, 6, 2);
            for (std::uint32_t i = 0; i < count; ++i)
                words.push_back (SimWire::getSeptets (m, 8 + (size_t)i * (size_t)width, width));
        }
    return words;
}

std::uint32_t xorOf (const std::vector<std::uint32_t>& words)
{
    std::uint32_t x = 0;
    for (auto w : words)
        x ^= w;
    return x;
}

/** The dump of an image to a preset: header, 1024-word data messages, footer. */
std::vector<Bytes> dumpOfImage (const std::vector<std::uint16_t>& words, int bank, int slot)
{
    Bytes header{static_cast<std::uint8_t> (bank), static_cast<std::uint8_t> (slot)};
    SimWire::putSeptets (header, static_cast<std::uint32_t> (words.size()), 3);
    std::vector<Bytes> out{SimWire::frame (0x77, header)};
    std::uint32_t check = 0;
    for (size_t start = 0; start < words.size(); start += 1024)
    {
        const auto count = std::min<size_t> (1024, words.size() - start);
        Bytes data;
        SimWire::putSeptets (data, static_cast<std::uint32_t> (count), 2);
        for (size_t i = start; i < start + count; ++i)
        {
            SimWire::putSeptets (data, words[i], 3);
            // The check runs over all data messages, not over each one. An XOR of 16-bit words
            // stays within 16 bits and so fits the three septets of the footer.
            check ^= words[i];
        }
        // Preset data messages have a fixed size: 2 septets of count and 1024 words of 3 septets.
        // A shorter last chunk is filled up with zeros that its count leaves out.
        data.resize (2 + 3072, 0);
        out.push_back (SimWire::frame (0x78, data));
    }
    Bytes footer;
    SimWire::putSeptets (footer, check, 3);
    out.push_back (SimWire::frame (0x79, footer));
    return out;
}

// Narrows each word to 16 bits. Three septets can carry 21 bits, but image words use the lower 16
// only.
std::vector<std::uint16_t> imageWords (const std::vector<std::uint32_t>& words)
{
    return std::vector<std::uint16_t> (words.begin(), words.end());
}

// Lists the function ids so that a test can check the whole sequence at once, and checks on the
// way that each reply is a valid message.
std::vector<std::uint8_t> functionsOf (const std::vector<Bytes>& replies)
{
    std::vector<std::uint8_t> out;
    for (auto& m : replies)
    {
        EXPECT_TRUE (SimWire::isValidMakerMessage (m));
        out.push_back (m[5]);
    }
    return out;
}

class SimTransferTest : public SimHostTest
{
protected:
    // Builds the payload from pairs of a value and its number of septets, in the order given, and
    // returns all replies. Septets go lowest first: cabinet 258 in two septets is 2, 2, since 2 +
    // 2 * 128 = 258.
    std::vector<Bytes> request (std::uint8_t function, std::initializer_list<std::pair<std::uint32_t, int>> fields)
    {
        Bytes payload;
        for (auto [value, septets] : fields)
            SimWire::putSeptets (payload, value, septets);
        return exchange (SimWire::frame (function, payload));
    }

    // Sends each message as the editor's multi-message sender does and collects the status replies.
    std::vector<std::pair<int, int>> sendDump (const std::vector<Bytes>& messages)
    {
        // Each pair is the function id that was acknowledged and its result code, 0 for success. A
        // message with no reply adds no pair, which is why the tests compare the number of pairs
        // with the number of messages.
        std::vector<std::pair<int, int>> acks;
        for (auto& m : messages)
            for (auto& r : exchange (m))
            {
                EXPECT_EQ (r[5], 0x64);
                acks.push_back ({r[6], r[7]});
            }
        return acks;
    }

    juce::String presetName (int number)
    {
        // Asks over the wire instead of looking into the state, so it shows the stored name as the
        // editor would get it.
        return SimWire::getText (command (206, 11, 18, withInt32 ({number})).data, 0, 32);
    }
};
} // namespace

TEST_F (SimTransferTest, PresetDumpIsHeaderFourFullDataMessagesAndFooter)
{
    const auto replies = request (0x03, {{0, 1}, {5, 1}, {0, 1}});
    ASSERT_EQ (functionsOf (replies), (std::vector<std::uint8_t>{0x77, 0x78, 0x78, 0x78, 0x78, 0x79}));

    const auto& header = replies[0];
    // The frame takes 8 bytes: 6 up to and including the function id, then the checksum and the
    // end byte. The payload adds bank, slot and 3 septets of word count, which makes 13.
    EXPECT_EQ (header.size(), 13u);
    EXPECT_EQ (header[6], 0);
    EXPECT_EQ (header[7], 5);
    const auto wordCount = SimWire::getSeptets (header, 8, 3);
    EXPECT_EQ (wordCount, 4096u); // the 8192-byte image of model 21
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ (replies[i].size(), 3082u); // always full size

    const auto words = dataWords (replies, 0x78, 3);
    ASSERT_EQ (words.size(), wordCount);
    // The footer has to match the XOR of the words as received, which also shows that no data
    // message was lost or repeated.
    EXPECT_EQ (SimWire::getSeptets (replies[5], 6, 3), xorOf (words) & 0xFFFF);
}

TEST_F (SimTransferTest, RequestsOutsideTheDeviceGetARefusal)
{
    struct Case
    {
        std::uint8_t function;
        Bytes payload;
    };
    const Case cases[] = {
        {0x03, {0, 104, 0}},  // bank 0 slot 104: past the last preset
        {0x19, {0x02, 0x02}}, // cabinet 258
        {0x1A, {2, 0, 0}},    // bank 2
        {0x1B, {1, 5, 0}},    // scratchpad 6
        {0x1F, {59, 0}},      // a block it does not offer
        {0x03, {}},           // no preset named at all
        {0x1A, {0, 1}},       // slot cut short
        {0x1F, {58}},         // block id cut short
    };
    for (auto& c : cases)
    {
        const auto replies = exchange (SimWire::frame (c.function, c.payload));
        // A refused request gets one status message in place of a dump. It names the function that
        // was refused, and its result is not 0.
        ASSERT_EQ (replies.size(), 1u);
        EXPECT_EQ (replies[0][5], 0x64);
        EXPECT_EQ (replies[0][6], c.function);
        EXPECT_NE (replies[0][7], 0);
    }
}

TEST_F (SimTransferTest, CabinetDumpCarriesTheImageAndItsName)
{
    const auto replies = request (0x19, {{1, 2}});
    // 1000 words at 256 a message make three full messages and one of 232.
    ASSERT_EQ (functionsOf (replies), (std::vector<std::uint8_t>{0x7A, 0x7B, 0x7B, 0x7B, 0x7B, 0x7C}));
    EXPECT_EQ (SimWire::getSeptets (replies[0], 6, 2), 1u);
    EXPECT_EQ (SimWire::getSeptets (replies[0], 8, 2), 1000u);
    // 8 bytes of frame, 2 septets of count and 256 words of 5 septets make 1290. The last message
    // has this full size although it counts only 232 words.
    EXPECT_EQ (replies[4].size(), 1290u);
    EXPECT_EQ (SimWire::getSeptets (replies[4], 6, 2), 232u);

    const auto words = dataWords (replies, 0x7B, 5);
    ASSERT_EQ (words.size(), 1000u);
    EXPECT_EQ (SimWire::getSeptets (replies[5], 6, 5), xorOf (words));
    Bytes nameBytes;
    // The name fills the first 8 words of the image, four characters in each, lowest byte first.
    for (size_t i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            nameBytes.push_back ((std::uint8_t) (words[i] >> (8 * b)));
    EXPECT_EQ (SimWire::getText (nameBytes, 0, 32), "User Cab 2");

    // An empty user slot: "Null data" (27) for 0x19 first, then a header announcing no words and a footer.
    const auto empty = request (0x19, {{100, 2}});
    ASSERT_EQ (functionsOf (empty), (std::vector<std::uint8_t>{0x64, 0x7A, 0x7C}));
    EXPECT_EQ (empty[0][6], 0x19);
    EXPECT_EQ (empty[0][7], 27);
    EXPECT_EQ (SimWire::getSeptets (empty[1], 8, 2), 0u);
}

TEST_F (SimTransferTest, CabinetImageFormatAndClearing)
{
    const auto replies = request (0x1A, {{1, 1}, {0, 2}});
    ASSERT_EQ (functionsOf (replies), (std::vector<std::uint8_t>{0x5A, 0x5B, 0x5B, 0x5C}));
    // This header has one septet of bank and two of slot before the count, so the count starts at
    // byte 9. Its 300 words go out as 256 and 44.
    EXPECT_EQ (SimWire::getSeptets (replies[0], 9, 3), 300u);
    EXPECT_EQ (replies[2].size(), 8u + 2u + 5u * 44u); // sized to its words
    EXPECT_EQ (SimWire::getSeptets (replies[3], 6, 5), xorOf (dataWords (replies, 0x5B, 5)));

    const auto cleared = request (0x1B, {{0, 1}, {3, 2}});
    ASSERT_EQ (cleared.size(), 1u);
    EXPECT_EQ (cleared[0][6], 0x1B);
    EXPECT_EQ (cleared[0][7], 0);
    // The acknowledgement alone does not show that the slot was cleared, so the name is asked for
    // as well.
    EXPECT_EQ (SimWire::getText (command (62, 12, 18, withInt32 ({3})).data, 0, 32), "<EMPTY>");
}

TEST_F (SimTransferTest, BlockDataHoldsEveryChannelOfEveryParameter)
{
    const auto replies = request (0x1F, {{58, 2}});
    // 4 channels x 152 parameters = 608 values: 256 + 256 + 96.
    ASSERT_EQ (functionsOf (replies), (std::vector<std::uint8_t>{0x74, 0x75, 0x75, 0x75, 0x76}));
    EXPECT_EQ (SimWire::getSeptets (replies[0], 6, 2), 58u);
    EXPECT_EQ (SimWire::getSeptets (replies[0], 8, 2), 608u);
    // The last message is cut to its 96 values: 8 + 2 + 288 = 298 bytes.
    EXPECT_EQ (replies[3].size(), 8u + 2u + 3u * 96u);
    EXPECT_EQ (dataWords (replies, 0x75, 3).size(), 608u);
    // 8 bytes are the bare frame: the closing message of block data has no payload and so no check
    // value.
    EXPECT_EQ (replies[4].size(), 8u);
}

TEST_F (SimTransferTest, PresetDumpSentBackIsAcknowledgedPerMessageAndApplied)
{
    // The payload of a rename is the preset number as a 32-bit integer, followed by 32 bytes of
    // text.
    SimWire::Bytes rename = withInt32 ({5});
    SimWire::putText (rename, "Crunch", 32);
    ASSERT_EQ (command (206, 11, 12, rename).status, 0);

    auto dump = request (0x03, {{0, 1}, {5, 1}, {0, 1}});
    ASSERT_EQ (dump.size(), 6u);
    // Aim it at preset 7 instead.
    Bytes header{0, 7};
    // Only the header names the target. The word count is copied from the old header, and the data
    // and footer stay valid because the footer's check does not cover the header.
    SimWire::putSeptets (header, SimWire::getSeptets (dump[0], 8, 3), 3);
    dump[0] = SimWire::frame (0x77, header);

    const auto acks = sendDump (dump);
    const std::vector<std::pair<int, int>> expected{{0x77, 0}, {0x78, 0}, {0x78, 0}, {0x78, 0}, {0x78, 0}, {0x79, 0}};
    EXPECT_EQ (acks, expected);
    EXPECT_EQ (presetName (7), "Crunch");
}

TEST_F (SimTransferTest, DamagedIncomingDumpsAreRefusedAndChangeNothing)
{
    auto dump = request (0x03, {{0, 1}, {5, 1}, {0, 1}});
    Bytes header{0, 7};
    // The header is good and points to preset 7, so its unchanged name at the end shows that none
    // of the damaged dumps was applied.
    SimWire::putSeptets (header, 4096, 3);
    dump[0] = SimWire::frame (0x77, header);

    // A footer off by one bit.
    auto badFooter = dump;
    Bytes footer;
    SimWire::putSeptets (footer, SimWire::getSeptets (dump[5], 6, 3) ^ 1, 3);
    badFooter[5] = SimWire::frame (0x79, footer);
    auto acks = sendDump (badFooter);
    // All six messages are answered even though the dump is bad; the refusal has to come with the
    // footer, where the check is made.
    ASSERT_EQ (acks.size(), 6u);
    EXPECT_NE (acks.back().second, 0);
    EXPECT_EQ (presetName (7), "Preset B4");

    // A data message missing.
    auto shortDump = dump;
    // Removes the second data message, so 3072 words arrive where the header announced 4096.
    shortDump.erase (shortDump.begin() + 2);
    acks = sendDump (shortDump);
    EXPECT_NE (acks.back().second, 0);

    // Data or a footer with no header before it.
    acks = sendDump ({dump[1], dump[5]});
    ASSERT_EQ (acks.size(), 2u);
    // The dump before this one was refused at its footer. These messages must not be taken as its
    // continuation, so a refused footer has to end the transfer as well.
    EXPECT_NE (acks[0].second, 0);
    EXPECT_NE (acks[1].second, 0);

    // A data message whose count runs past its own end.
    Bytes overlong;
    // The message counts 1000 words but has room for 10, so a reader that trusted the count would
    // run past its end.
    SimWire::putSeptets (overlong, 1000, 2);
    overlong.resize (2 + 3 * 10, 0);
    acks = sendDump ({dump[0], SimWire::frame (0x78, overlong)});
    ASSERT_EQ (acks.size(), 2u);
    EXPECT_NE (acks[1].second, 0);

    // An image whose CRC does not match, with a footer that does.
    auto image = imageWords (dataWords (dump, 0x78, 3));
    ASSERT_EQ (image.size(), SimPresetImage::imageWords);
    // One flipped bit in word 200, which lies in the compressed part of the image; that part
    // starts at byte 76, or word 38. dumpOfImage works out the footer from the damaged words, so
    // the transfer's own check passes.
    image[200] ^= 0x0100;
    acks = sendDump (dumpOfImage (image, 0, 7));
    ASSERT_EQ (acks.size(), 6u);
    EXPECT_NE (acks.back().second, 0);

    // A well-checked image that is not a preset (an unknown block in a slot).
    Bytes body (324, 0);
    // Seven 16-bit words, low byte first, put in front of the values; the last of them, 19,
    // matches the number of values that follow.
    for (const int w : {206, 0, 0, 0, 0, 1, 19})
        body.insert (body.end(), {static_cast<std::uint8_t> (w & 0xFF), static_cast<std::uint8_t> (w >> 8)});
    // Of the 19 values only number 15 is set. In block 206 that parameter is the first slot, and
    // 59 is a block the device does not offer.
    for (int i = 0; i < 19; ++i)
        body.insert (body.end(), {static_cast<std::uint8_t> (i == 15 ? 59 : 0), 0});
    body.insert (body.end(), {0, 0});
    // wrap gives the body a matching CRC and dumpOfImage a matching footer, so the refusal can
    // only come from what the image says.
    acks = sendDump (dumpOfImage (SimPresetImage::wrap ("Foreign", body), 0, 7));
    ASSERT_EQ (acks.size(), 6u);
    EXPECT_NE (acks.back().second, 0);
    EXPECT_EQ (presetName (7), "Preset B4");
}

TEST_F (SimTransferTest, CabinetAndBlockDataSentToTheDeviceAreApplied)
{
    // Copy user cabinet 0 into slot 50 by rewriting the header's number.
    auto cab = request (0x19, {{0, 2}});
    Bytes header;
    // The new number and the 1000 words of the image, two septets each, as in the header that this
    // one replaces.
    SimWire::putSeptets (header, 50, 2);
    SimWire::putSeptets (header, 1000, 2);
    cab[0] = SimWire::frame (0x7A, header);
    auto acks = sendDump (cab);
    ASSERT_EQ (acks.size(), cab.size());
    EXPECT_EQ (acks.back(), (std::pair<int, int>{0x7C, 0}));
    EXPECT_EQ (SimWire::getText (command (62, 12, 18, withInt32 ({50})).data, 0, 32), "User Cab 1");

    // Block data: change a value, take the data, restore the old value, send the data back.
    command (58, 12, 1, withFloat (8.0f));
    // The order matters: the data is taken while the block holds 8.0, and action 8 then puts the
    // parameter back to its default, so the value read at the end can only come from the dump.
    const auto data = request (0x1F, {{58, 2}});
    command (58, 12, 8);
    acks = sendDump (data);
    ASSERT_EQ (acks.size(), data.size());
    EXPECT_EQ (acks.back(), (std::pair<int, int>{0x76, 0}));
    // Values are set in display units and read back normalized: 8.0 reads as 0.8.
    EXPECT_NEAR (SimWire::getFloat (command (58, 12, 13).data, 4), 0.8f, 1e-4);

    // Fewer values than announced leaves the block alone.
    command (58, 12, 8);
    auto shortData = data;
    // Removes the first data message, so 352 values arrive instead of 608. The closing message has
    // no check value, so the count is what gives the loss away.
    shortData.erase (shortData.begin() + 1);
    acks = sendDump (shortData);
    EXPECT_NE (acks.back().second, 0);
    // 0.5 is the default that action 8 restored; 0.8 would mean that a part of the data had been
    // applied.
    EXPECT_FLOAT_EQ (SimWire::getFloat (command (58, 12, 13).data, 4), 0.5f);
}

TEST_F (SimTransferTest, EditBufferDumpRoundTrips)
{
    command (58, 12, 1, withFloat (2.0f));
    const auto dump = request (0x03, {{0x7F, 1}, {0, 1}, {0, 1}});
    ASSERT_EQ (dump.size(), 6u);
    // Resets the value after the dump was taken, so that only applying the dump can bring 0.2
    // back.
    command (58, 12, 8);
    const auto acks = sendDump (dump);
    EXPECT_EQ (acks.back(), (std::pair<int, int>{0x79, 0}));
    EXPECT_NEAR (SimWire::getFloat (command (58, 12, 13).data, 4), 0.2f, 1e-4);
}

// A preset loaded into the edit buffer plays, edited, under its own name; the current slot
// keeps its stored name, and that is what a name query answers.
TEST_F (SimTransferTest, AnEditBufferLoadRenamesNoSlot)
{
    SimWire::Bytes rename = withInt32 ({5});
    SimWire::putText (rename, "Loaded Tone", 32);
    ASSERT_EQ (command (206, 11, 12, rename).status, 0);
    auto dump = request (0x03, {{0, 1}, {5, 1}, {0, 1}});
    ASSERT_EQ (dump.size(), 6u);
    Bytes header{0x7F, 0};
    SimWire::putSeptets (header, SimWire::getSeptets (dump[0], 8, 3), 3);
    dump[0] = SimWire::frame (0x77, header);

    const auto current = device->inspect ([] (SimDeviceState& d) { return d.getCurrentPreset(); });
    const auto storedName = presetName (current);
    // The two names have to differ beforehand, or the checks below could not tell a renamed slot
    // from an untouched one.
    ASSERT_NE (storedName, "Loaded Tone");
    EXPECT_EQ (sendDump (dump).back(), (std::pair<int, int>{0x79, 0}));

    EXPECT_EQ (device->inspect ([] (SimDeviceState& d) { return d.getEditBuffer().name; }), "Loaded Tone");
    EXPECT_TRUE (device->inspect ([] (SimDeviceState& d) { return d.isEdited(); }));
    EXPECT_EQ (presetName (current), storedName);
    EXPECT_EQ (presetName (5), "Loaded Tone");
}

TEST_F (SimTransferTest, ModeSelectIsAcknowledged)
{
    const auto replies = exchange (SimWire::frame (0x12, {0x48}));
    ASSERT_EQ (replies.size(), 1u);
    // Compares the whole message, so the checksum and the end byte are covered along with the
    // result.
    EXPECT_EQ (replies[0], SimWire::frame (0x64, {0x12, 0}));
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.mode; }), 0x48);
}

TEST_F (SimTransferTest, PresetImagesHaveTheModel21Layout)
{
    SimWire::Bytes rename = withInt32 ({9});
    SimWire::putText (rename, "Layout Check", 32);
    ASSERT_EQ (command (206, 11, 12, rename).status, 0);
    const auto words = imageWords (dataWords (request (0x03, {{0, 1}, {9, 1}, {0, 1}}), 0x78, 3));
    ASSERT_EQ (words.size(), 4096u);
    EXPECT_EQ (words[1], 0xAA55);

    // The CRC of the image with its own word taken as 0, seeded with the marker.
    Bytes bytes;
    for (auto w : words)
        bytes.insert (bytes.end(), {static_cast<std::uint8_t> (w & 0xFF), static_cast<std::uint8_t> (w >> 8)});
    // The CRC is word 2 of the image, at bytes 4 and 5. It cannot cover itself, so both bytes are
    // zeroed before the sum is taken again.
    bytes[4] = bytes[5] = 0;
    EXPECT_EQ (SimPresetImage::crc16 (0xAA55, bytes.data(), bytes.size()), words[2]);
    const char* digits = "123456789";
    // A fixed input with a known result pins down the CRC routine itself. The check above uses the
    // same routine that made the image, so it would not notice a wrong polynomial.
    EXPECT_EQ (SimPresetImage::crc16 (0xAA55, reinterpret_cast<const std::uint8_t*> (digits), 9), 0x45CF);

    EXPECT_EQ (SimWire::getText (bytes, 8, 32), "Layout Check");
    // The name field takes bytes 8 to 39, and its last byte stays 0 as the terminator.
    EXPECT_EQ (bytes[39], 0);
    // Both lengths are in bytes. They sit at bytes 72 to 75, the compressed body follows at byte
    // 76, and together they have to fit the 8192 bytes of the image.
    const auto bodyLength = words[36], compressedLength = words[37];
    // A body has to be longer than its 324-byte preamble, or it would hold no blocks.
    EXPECT_GT (bodyLength, 324);
    EXPECT_LE (76u + compressedLength, 8192u);

    juce::String name;
    Bytes body;
    ASSERT_TRUE (SimPresetImage::unwrap (words, name, body));
    EXPECT_EQ (name, "Layout Check");
    EXPECT_EQ (body.size(), bodyLength);
    EXPECT_EQ (SimWire::getText (body, 4, 32), "Scene 1"); // the preamble holds the scene names

    // A fixed full tree: a leaf for every byte value, each code being the byte itself.
    EXPECT_EQ (compressedLength, (2559 + 8 * bodyLength + 7) / 8);
}

TEST_F (SimTransferTest, EveryPresetsImageFitsAndReadsBack)
{
    for (int number = 0; number < SimContent::numPresets; ++number)
    {
        // Builds each preset's image, applies it to the same preset and builds it again. The two
        // images must be equal word for word, so nothing an image carries may be lost or rounded
        // differently on the way through applyPresetImage.
        const auto words = device->inspect ([=] (SimDeviceState& s) { return s.presetImage (number); });
        ASSERT_EQ (words.size(), 4096u) << number;
        ASSERT_TRUE (device->inspect ([=] (SimDeviceState& s) { return s.applyPresetImage (number, words); }))
            << number;
        EXPECT_EQ (device->inspect ([=] (SimDeviceState& s) { return s.presetImage (number); }), words) << number;
    }
}
