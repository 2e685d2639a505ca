#pragma once

#include <juce_core/juce_core.h>

/* The arguments of the jobs whose worker task takes one packed number. Each record packs
   itself into the job's `argument` and is read back by the worker's task, so the two sides
   agree on the bits in one place. */

namespace JobArgumentBits
{
constexpr juce::uint32 low16 (int v) noexcept { return static_cast<juce::uint32> (v) & 0xFFFFu; }
constexpr int field (juce::int32 packed, int shift, juce::uint32 mask) noexcept
{
    return static_cast<int> ((static_cast<juce::uint32> (packed) >> shift) & mask);
}
} // namespace JobArgumentBits

/** How a dragged block reaches its slot. */
enum class BlockMoveMode : juce::int32
{
    placeOnce = 0,  // the destination slot takes the block at once
    stepThrough = 1 // the block walks slot by slot, the device shifting the blocks it passes
};

/** A block moved between two of the preset's effect slots. */
struct BlockMove
{
    BlockMoveMode mode = BlockMoveMode::placeOnce;
    int fromSlot = 0;
    int toSlot = 0;

    /** Mode in bits 0-3, source slot in bits 4-7, destination slot in bits 8-11. */
    constexpr juce::int32 pack() const noexcept
    {
        return static_cast<juce::int32> ((static_cast<juce::uint32> (mode) & 0xFu) |
                                         ((static_cast<juce::uint32> (fromSlot) & 0xFu) << 4) |
                                         ((static_cast<juce::uint32> (toSlot) & 0xFu) << 8));
    }
    static constexpr BlockMove unpack (juce::int32 packed) noexcept
    {
        using namespace JobArgumentBits;
        return {(field (packed, 0, 0x1u) != 0) ? BlockMoveMode::stepThrough : BlockMoveMode::placeOnce,
                field (packed, 4, 0xFu), field (packed, 8, 0xFu)};
    }
};

/** Whether a job on the amp's channels takes the amp alone or the amp with its cabinet. */
enum class AmpPart : juce::int32
{
    withCabinet = 0,
    ampOnly = 1
};

/** Two numbers of 16 bits: the first in bits 0-15, the second from bit 16. */
struct PackedPair
{
    int first = 0;
    int second = 0;

    constexpr juce::int32 pack() const noexcept
    {
        return static_cast<juce::int32> (JobArgumentBits::low16 (first) | (static_cast<juce::uint32> (second) << 16));
    }
    static constexpr PackedPair unpack (juce::int32 packed) noexcept
    {
        using namespace JobArgumentBits;
        return {field (packed, 0, 0xFFFFu), field (packed, 16, 0xFFFFu)};
    }
};

/** A scene copied onto the scenes of a mask (bit n for scene n). */
struct SceneCopy
{
    int fromScene = 0;
    int targetMask = 0;

    constexpr juce::int32 pack() const noexcept { return PackedPair{fromScene, targetMask}.pack(); }
    /** Only the four scenes' bits of the mask are read back. */
    static constexpr SceneCopy unpack (juce::int32 packed) noexcept
    {
        using namespace JobArgumentBits;
        return {field (packed, 0, 0xFFFFu), field (packed, 16, 0xFu)};
    }
};

/** A block and one number for it: a channel, or a bypass state. */
struct BlockAndValue
{
    int blockId = 0;
    int value = 0;

    constexpr juce::int32 pack() const noexcept { return PackedPair{blockId, value}.pack(); }
    static constexpr BlockAndValue unpack (juce::int32 packed) noexcept
    {
        const auto p = PackedPair::unpack (packed);
        return {p.first, p.second};
    }
};

/** A block read for the clipboard or the library; block 0 reads every placed block. */
struct BlockRead
{
    int blockId = 0;
    AmpPart part = AmpPart::withCabinet;

    constexpr juce::int32 pack() const noexcept
    {
        return static_cast<juce::int32> (JobArgumentBits::low16 (blockId) |
                                         ((static_cast<juce::uint32> (part) & 0xFFu) << 16));
    }
    static constexpr BlockRead unpack (juce::int32 packed) noexcept
    {
        using namespace JobArgumentBits;
        return {field (packed, 0, 0xFFFFu), field (packed, 16, 0xFFFFu) != 0 ? AmpPart::ampOnly : AmpPart::withCabinet};
    }
};

/** A block's channel (or every channel) reset to its defaults. */
struct ChannelReset
{
    int blockId = 0;
    int channel = 0;
    AmpPart part = AmpPart::withCabinet;

    /** Block in bits 0-15, channel in bits 16-23, the part in bits 24-31. */
    constexpr juce::int32 pack() const noexcept
    {
        return static_cast<juce::int32> (JobArgumentBits::low16 (blockId) |
                                         ((static_cast<juce::uint32> (channel) & 0xFFu) << 16) |
                                         ((static_cast<juce::uint32> (part) & 0xFFu) << 24));
    }
    static constexpr ChannelReset unpack (juce::int32 packed) noexcept
    {
        using namespace JobArgumentBits;
        return {field (packed, 0, 0xFFFFu), field (packed, 16, 0xFFu),
                field (packed, 24, 0xFFu) != 0 ? AmpPart::ampOnly : AmpPart::withCabinet};
    }
};

/** One channel of a block copied to another (or to all), or two channels swapped. */
struct ChannelTransfer
{
    int blockId = 0;
    int first = 0;
    int second = 0;
    AmpPart part = AmpPart::withCabinet;

    /** Block in bits 0-15, the two channels in bits 16-19 and 20-23, the part in bits 24-31. */
    constexpr juce::int32 pack() const noexcept
    {
        return static_cast<juce::int32> (
            JobArgumentBits::low16 (blockId) | ((static_cast<juce::uint32> (first) & 0xFu) << 16) |
            ((static_cast<juce::uint32> (second) & 0xFu) << 20) | ((static_cast<juce::uint32> (part) & 0xFFu) << 24));
    }
    static constexpr ChannelTransfer unpack (juce::int32 packed) noexcept
    {
        using namespace JobArgumentBits;
        return {field (packed, 0, 0xFFFFu), field (packed, 16, 0xFu), field (packed, 20, 0xFu),
                field (packed, 24, 0xFu) != 0 ? AmpPart::ampOnly : AmpPart::withCabinet};
    }
};
