// The packed job arguments: what the manager packs is what the worker's task reads back,
// and the bits a task ignores stay ignored.

#include "device/jobs/JobArguments.h"

#include <gtest/gtest.h>

// The expected numbers pin the bit layout as well as the round trip: mode in bits 0 to 3, source
// slot in bits 4 to 7, target slot in bits 8 to 11. placeOnce from slot 2 to slot 3 gives 0 | 2 <<
// 4 | 3 << 8 = 0x320.
TEST (JobArguments, BlockMoveKeepsModeAndBothSlots)
{
    struct Case
    {
        BlockMove move;
        juce::int32 packed;
    };
    const Case cases[] = {
        {{BlockMoveMode::placeOnce, 2, 3}, 0x320},
        {{BlockMoveMode::stepThrough, 0, 2}, 0x201},
        {{BlockMoveMode::stepThrough, 3, 0}, 0x031},
        {{BlockMoveMode::placeOnce, 0x1F, 0x12}, 0x2F0}, // four bits a slot
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.move.pack(), c.packed);
        const auto back = BlockMove::unpack (c.packed);
        EXPECT_EQ (back.mode, c.move.mode) << c.packed;
        // The last case goes in as 0x1F and comes back as 0xF, so the expected slots are masked as
        // well.
        EXPECT_EQ (back.fromSlot, c.move.fromSlot & 0xF) << c.packed;
        EXPECT_EQ (back.toSlot, c.move.toSlot & 0xF) << c.packed;
    }
}

TEST (JobArguments, PairsAndScenesReadBackTheirFields)
{
    // 0x1FFFF needs 17 bits and the first field keeps 16, so it reads back as 0xFFFF.
    const auto pair = PackedPair::unpack (PackedPair{0x1FFFF, 3}.pack());
    EXPECT_EQ (pair.first, 0xFFFF);
    EXPECT_EQ (pair.second, 3);

    // A mask of "every scene" (255) reaches the task as the four scenes' bits.
    const auto all = SceneCopy::unpack (SceneCopy{2, 255}.pack());
    EXPECT_EQ (all.fromScene, 2);
    EXPECT_EQ (all.targetMask, 0xF);

    const auto bypass = BlockAndValue::unpack (BlockAndValue{70, 1}.pack());
    EXPECT_EQ (bypass.blockId, 70);
    EXPECT_EQ (bypass.value, 1);
}

TEST (JobArguments, ChannelJobsCarryTheAmpPart)
{
    for (const auto part : {AmpPart::withCabinet, AmpPart::ampOnly})
    {
        const auto read = BlockRead::unpack (BlockRead{58, part}.pack());
        EXPECT_EQ (read.blockId, 58);
        EXPECT_EQ (read.part, part);

        const auto reset = ChannelReset::unpack (ChannelReset{58, 255, part}.pack());
        EXPECT_EQ (reset.blockId, 58);
        EXPECT_EQ (reset.channel, 255);
        EXPECT_EQ (reset.part, part);

        const auto transfer = ChannelTransfer::unpack (ChannelTransfer{62, 3, 1, part}.pack());
        EXPECT_EQ (transfer.blockId, 62);
        EXPECT_EQ (transfer.first, 3);
        EXPECT_EQ (transfer.second, 1);
        EXPECT_EQ (transfer.part, part);
    }
    const ChannelTransfer copyOneToTwo{58, 1, 2, AmpPart::ampOnly};
    // The round trips above would still pass if pack and unpack moved a field together, so one
    // value is spelled out: block in the low 16 bits, channels from bits 16 and 20, amp part at
    // bit 24, together 0x0121003A.
    EXPECT_EQ (copyOneToTwo.pack(), 58 | (1 << 16) | (2 << 20) | (1 << 24));
}
