#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Reads a fixed-size device text field: at most `fieldSize` bytes, ended early by a
    zero byte, bytes of 0x80 or more read as blanks. Never reads past the field. */
juce::String readDeviceTextField (const juce::uint8* field, int fieldSize);

/** The device's current preset as the polling thread reads it: 192 bytes, little-endian. */
struct PresetState
{
    static constexpr int size = 192;
    static constexpr int nameSize = 32;
    static constexpr int numSlots = 4;

    juce::int32 getPresetNumber() const noexcept { return readInt (0); }
    juce::int32 getEdited() const noexcept { return readInt (4); }
    juce::int32 getScene() const noexcept { return readInt (8); }
    juce::String getName() const { return readDeviceTextField (bytes.data() + 16, nameSize); }
    /** Scene 0 to 3. */
    juce::String getSceneName (int scene) const;
    /** The block id of FX slot 0 to 3, without the channel; 0 for an empty slot or a slot
        above 3. */
    juce::int32 getBlockId (int slot) const noexcept;
    /** The current channel (0 = A) of the block in FX slot 0 to 3; 0 for a slot above 3. */
    int getSlotChannel (int slot) const noexcept;

    void setPresetNumber (juce::int32 v) noexcept { writeInt (0, v); }
    void setEdited (juce::int32 v) noexcept { writeInt (4, v); }
    /** Writes a slot's word: the block id and its channel. */
    void setBlockId (int slot, juce::int32 id, int channel = 0) noexcept;
    void setName (const juce::String& name);

    std::array<juce::uint8, size> bytes{};

private:
    /** A slot's word holds the block id in its lower 16 bits and the block's current channel
        in its upper 16 bits. */
    static constexpr int slotWordsOffset = 176;
    static constexpr int slotChannelShift = 16;
    static constexpr juce::uint32 slotBlockIdMask = 0xFFFF;

    juce::uint32 readSlotWord (int slot) const noexcept;
    juce::int32 readInt (int offset) const noexcept;
    void writeInt (int offset, juce::int32 v) noexcept;
};

/** The state of one placed block: 54 bytes, little-endian. */
struct BlockState
{
    static constexpr int size = 54;

    juce::int16 getBlockId() const noexcept { return static_cast<juce::int16> (readU16 (0)); }
    juce::uint16 getParameterCount() const noexcept { return readU16 (2); }
    juce::String getName() const { return readDeviceTextField (bytes.data() + 4, 32); }
    juce::uint16 getChannel() const noexcept { return readU16 (50); }
    juce::uint16 getChannelCount() const noexcept { return readU16 (52); }

    void setBlockId (juce::int16 id) noexcept { writeU16 (0, static_cast<juce::uint16> (id)); }
    void setChannel (juce::uint16 channel) noexcept { writeU16 (50, channel); }
    void setParameterCount (juce::uint16 count) noexcept { writeU16 (2, count); }
    void setChannelCount (juce::uint16 count) noexcept { writeU16 (52, count); }

    /** The most channels and parameters a block of the catalogue has. Loops run over the
        counts a block reports, so larger ones are refused as damaged. */
    static int getMaxChannelCount() noexcept;
    static int getMaxParameterCount() noexcept;
    bool hasPlausibleCounts() const noexcept;

    std::array<juce::uint8, size> bytes{};

private:
    juce::uint16 readU16 (int offset) const noexcept;
    void writeU16 (int offset, juce::uint16 v) noexcept;
};

/** One model the manager may talk to. */
struct DeviceModelRecord
{
    juce::int32 modelId = 0;
    juce::int32 value = 0;
    std::array<juce::uint8, 8> bytes{};
};
