/*
 * Reads and writes the fields of two raw device records in place, so the byte arrays hold the only
 * copy of the state. Numbers are assembled byte by byte, low byte first, whatever the host's byte
 * order. A slot's id and channel share one word, which is always written whole. Block counts are
 * judged against maxima taken from the effect catalogue.
 */
#include "device/manager/DeviceStateRecords.h"

#include "model/catalogues/EffectCatalogue.h"

juce::String readDeviceTextField (const juce::uint8* field, int fieldSize)
{
    juce::String text;
    if (field == nullptr)
        return text;

    // The bound is tested before the byte is read, so a field filled to its end needs no zero.
    for (int i = 0; i < fieldSize && field[i] != 0; ++i)
        text += (field[i] >= 0x80) ? ' ' : static_cast<char> (field[i]);

    return text;
}

juce::String PresetState::getSceneName (int scene) const
{
    if (scene < 0 || scene > 3)
        return {};
    // Scene 3 starts at 48 + 3 * 32 = 144 and ends at 175, just before the slot words at 176.
    return readDeviceTextField (bytes.data() + 48 + scene * nameSize, nameSize);
}

juce::uint32 PresetState::readSlotWord (int slot) const noexcept
{
    return (slot >= 0 && slot < numSlots) ? static_cast<juce::uint32> (readInt (slotWordsOffset + slot * 4)) : 0;
}

juce::int32 PresetState::getBlockId (int slot) const noexcept
{
    return static_cast<juce::int32> (readSlotWord (slot) & slotBlockIdMask);
}

int PresetState::getSlotChannel (int slot) const noexcept
{
    return static_cast<int> (readSlotWord (slot) >> slotChannelShift);
}

void PresetState::setBlockId (int slot, juce::int32 id, int channel) noexcept
{
    // Id 58 on channel 2 is stored as 0x0002003A. The mask keeps a negative id's sign bits out of
    // the channel half.
    if (slot >= 0 && slot < numSlots)
        writeInt (slotWordsOffset + slot * 4,
                  static_cast<juce::int32> ((static_cast<juce::uint32> (channel) << slotChannelShift) |
                                            (static_cast<juce::uint32> (id) & slotBlockIdMask)));
}

void PresetState::setName (const juce::String& name)
{
    auto* field = bytes.data() + 16;
    // Clearing first leaves no tail of a longer old name. A name of 32 bytes or more is cut and
    // gets no closing zero.
    std::fill (field, field + nameSize, juce::uint8 (0));
    const auto utf8 = name.toRawUTF8();
    for (int i = 0; i < nameSize && utf8[i] != 0; ++i)
        field[i] = static_cast<juce::uint8> (utf8[i]);
}

juce::int32 PresetState::readInt (int offset) const noexcept
{
    juce::uint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[(size_t)(offset + i)];
    return static_cast<juce::int32> (v);
}

void PresetState::writeInt (int offset, juce::int32 value) noexcept
{
    auto v = static_cast<juce::uint32> (value);
    for (int i = 0; i < 4; ++i, v >>= 8)
        bytes[(size_t)(offset + i)] = static_cast<juce::uint8> (v & 0xFF);
}

juce::uint16 BlockState::readU16 (int offset) const noexcept
{
    return static_cast<juce::uint16> (bytes[(size_t)offset] | (bytes[(size_t)offset + 1] << 8));
}

void BlockState::writeU16 (int offset, juce::uint16 v) noexcept
{
    bytes[(size_t)offset] = static_cast<juce::uint8> (v & 0xFF);
    bytes[(size_t)offset + 1] = static_cast<juce::uint8> (v >> 8);
}

namespace
{
struct CatalogueMaxima
{
    int channels = 0;
    int parameters = 0;
};

CatalogueMaxima findCatalogueMaxima() noexcept
{
    CatalogueMaxima m;
    // A record with a negative type ends the table; without a table both maxima stay 0.
    for (const auto* r = getEffectTypeRecords(); r != nullptr && r->type >= 0; ++r)
    {
        m.channels = juce::jmax (m.channels, static_cast<int> (r->channels));
        m.parameters = juce::jmax (m.parameters, static_cast<int> (r->parameterCount));
    }
    return m;
}

const CatalogueMaxima& catalogueMaxima() noexcept
{
    // Scanned once, on first use, so later changes to the table would go unnoticed.
    static const CatalogueMaxima maxima = findCatalogueMaxima();
    return maxima;
}
} // namespace

int BlockState::getMaxChannelCount() noexcept { return catalogueMaxima().channels; }

int BlockState::getMaxParameterCount() noexcept { return catalogueMaxima().parameters; }

bool BlockState::hasPlausibleCounts() const noexcept
{
    return getChannelCount() <= getMaxChannelCount() && getParameterCount() <= getMaxParameterCount();
}
