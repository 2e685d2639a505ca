/*
 * Pins down the simulator's message format byte by byte, then checks that encoding and decoding
 * agree. Commands are built in layers: numbers become 7-bit septets, data bytes are packed into
 * septets, and a frame adds header, checksum and end byte. Fixed examples cover the layers, a
 * seeded round trip covers whole commands, and malformed messages must be refused.
 */
#include "sim/SimWire.h"

#include <gtest/gtest.h>

#include <random>

using SimWire::Bytes;

TEST (SimWire, FramingMatchesTheProtocolExamples)
{
    // An empty payload: 8 bytes, checksum over the six header bytes.
    const auto empty = SimWire::frame (0x08, {});
    // The XOR of the header bytes is 0x92, and the mask keeps 0x12 because bytes inside a MIDI
    // system exclusive message must stay below 0x80.
    const Bytes expected{0xF0, 0x00, 0x5E, 0x21, 0x15, 0x08, (0xF0 ^ 0x5E ^ 0x21 ^ 0x15 ^ 0x08) & 0x7F, 0xF7};
    EXPECT_EQ (empty, expected);
    EXPECT_TRUE (SimWire::isValidMakerMessage (empty));

    auto broken = empty;
    broken[6] ^= 1;
    EXPECT_FALSE (SimWire::isValidMakerMessage (broken));

    Bytes septets;
    // Low septet first: 300 = 2 * 128 + 44, giving 0x2C then 0x02.
    SimWire::putSeptets (septets, 300, 2);
    EXPECT_EQ (septets, (Bytes{0x2C, 0x02}));
    EXPECT_EQ (SimWire::getSeptets ({0xAC, 0x82}, 0, 2), 300u); // bit 7 ignored
    EXPECT_EQ (SimWire::getSeptets ({0x2C}, 0, 2), 0u);         // past the end reads 0
}

TEST (SimWire, PackingMatchesTheProtocolExamples)
{
    EXPECT_EQ (SimWire::packBits ({0x00, 0x00, 0x80, 0x3F}), (Bytes{0x00, 0x00, 0x10, 0x03, 0x78}));
    // Bits run from the highest down: byte 1 gives septet 0 and its last bit opens the next one as
    // 0x40. Seven bytes fill eight septets exactly; other sizes round up, so 8 bytes take 10.
    EXPECT_EQ (SimWire::packBits ({1, 2, 3, 4, 5, 6, 7}), (Bytes{0x00, 0x40, 0x40, 0x30, 0x20, 0x14, 0x0C, 0x07}));
    EXPECT_EQ (SimWire::packBits ({0xE9, 0x07, 0x00, 0x00}), (Bytes{0x74, 0x41, 0x60, 0x00, 0x00}));
    EXPECT_EQ (SimWire::packBits (Bytes (8, 0)).size(), 10u);
    EXPECT_EQ (SimWire::packBits (Bytes (1024, 0)).size(), 1171u);
}

TEST (SimWire, CommandWithoutDataIsEighteenBytes)
{
    SimWire::Command c;
    c.effectId = 16384 + 58; // only the low 14 bits travel
    c.parameterId = 2022;
    c.action = 13;
    const auto m = SimWire::encodeCommand (c);
    // Eight framing bytes plus five two-septet fields, the last being the data length.
    ASSERT_EQ (m.size(), 18u);
    EXPECT_EQ (m[5], 0x01);
    EXPECT_EQ (m[6], 58);
    EXPECT_EQ (m[7], 0);
    EXPECT_EQ (m[8], 2022 & 0x7F);
    EXPECT_EQ (m[9], 2022 >> 7);
    EXPECT_EQ (m[10], 13);
}

TEST (SimWire, RandomCommandsSurviveEncodeAndDecode)
{
    std::mt19937 random (1234);
    for (int i = 0; i < 300; ++i)
    {
        SimWire::Command c;
        c.effectId = (int)(random() % 16384);
        c.parameterId = (int)(random() % 16384);
        c.action = (int)(random() % 66);
        c.status = (int)(random() % 4);
        c.data.resize (random() % 1025);
        for (auto& b : c.data)
            b = (std::uint8_t)random();

        SimWire::Command back;
        ASSERT_TRUE (SimWire::decodeCommand (SimWire::encodeCommand (c), back));
        EXPECT_EQ (back.effectId, c.effectId);
        EXPECT_EQ (back.parameterId, c.parameterId);
        EXPECT_EQ (back.action, c.action);
        EXPECT_EQ (back.status, c.status);
        EXPECT_EQ (back.data, c.data);
    }
}

TEST (SimWire, DecodingRefusesMessagesThatClaimMoreThanTheyHold)
{
    SimWire::Command c;
    c.effectId = 58;
    c.data = Bytes (10, 0x55);
    auto m = SimWire::encodeCommand (c);

    SimWire::Command out;
    auto truncated = Bytes (m.begin(), m.begin() + 20);
    truncated.push_back (0);
    truncated.push_back (0xF7);
    EXPECT_FALSE (SimWire::decodeCommand (truncated, out));

    // A length field of 2000 with a valid checksum is still refused.
    Bytes payload;
    for (int field : {58, 0, 13, 0, 2000})
        SimWire::putSeptets (payload, (std::uint32_t)field, 2);
    // 2000 bytes pack into 2286 septets, so the data is there in full and the length itself is
    // what gets refused.
    payload.resize (payload.size() + 2286, 0);
    EXPECT_FALSE (SimWire::decodeCommand (SimWire::frame (0x01, payload), out));

    EXPECT_FALSE (SimWire::decodeCommand (SimWire::frame (0x08, Bytes (12, 0)), out));
    EXPECT_FALSE (SimWire::decodeCommand ({0xF0, 0xF7}, out));
}

TEST (SimWire, TextsArePaddedAndReadBackWithTopBitBytesAsBlanks)
{
    Bytes b;
    SimWire::putText (b, "Clean", 8);
    EXPECT_EQ (b, (Bytes{'C', 'l', 'e', 'a', 'n', ' ', ' ', ' '}));
    // The marked byte reads as a blank inside the text, while the padding at the end is dropped.
    b[1] = 0x80 | 'l';
    EXPECT_EQ (SimWire::getText (b, 0, 8), "C ean");
    EXPECT_EQ (SimWire::getText (b, 6, 100), "");
}
