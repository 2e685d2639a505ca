/*
 * Keeps a colour key for names, separately per list kind, and converts the whole set to and from a
 * checksummed byte block. An entry stands for one list kind and holds groups, each a colour key
 * with its names; key 0 means no colour. Both setColour and loading place names through assign,
 * which keeps a name in at most one group of an entry. Loading builds a separate list and replaces
 * the current one only when every record has parsed, so a failed load changes nothing.
 */
#include "ColorAssignments.h"

#include <optional>

namespace
{
// XOR of all bytes, cut to seven bits: 0x81 and 0x03 give 0x82, stored as 0x02. An empty range
// gives 0.
juce::uint8 checksumOf (const juce::uint8* bytes, size_t count) noexcept
{
    juce::uint8 sum = 0;

    for (size_t i = 0; i < count; ++i)
        sum ^= bytes[i];

    return static_cast<juce::uint8> (sum & 0x7F);
}

void appendInt32 (juce::MemoryOutputStream& out, juce::int32 v)
{
    out.writeInt (v); // little-endian
}

/** Reads from a byte range whose last byte is a checksum: nothing may be read from it. */
class Reader
{
public:
    // Borrows the bytes, which must outlive the reader. Callers pass the size without the checksum
    // byte.
    Reader (const juce::uint8* d, size_t payloadSize) noexcept
        : data (d)
        , size (payloadSize)
    {
    }

    // Cannot wrap below zero, because each read checks the space before it moves `pos`.
    size_t remaining() const noexcept { return size - pos; }

    std::optional<juce::int32> readInt32() noexcept
    {
        if (remaining() < 4)
            return std::nullopt;

        const auto v = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (data + pos));
        pos += 4;
        return v;
    }

    std::optional<juce::uint16> readUInt16() noexcept
    {
        if (remaining() < 2)
            return std::nullopt;

        const auto v = juce::ByteOrder::littleEndianShort (data + pos);
        pos += 2;
        return v;
    }

    /** A count or length from the file, refused when negative or larger than the bytes
        left could hold at `minBytesPerItem` each. */
    std::optional<size_t> readCount (size_t minBytesPerItem) noexcept
    {
        const auto v = readInt32();

        if (!v || *v < 0)
            return std::nullopt;

        const auto n = static_cast<juce::uint64> (*v);

        // Multiplied in 64 bits so that a large count cannot wrap past the test. With 100 bytes
        // left and 8 per item, 12 passes (96) and 13 is refused (104). This also bounds the loops
        // that run on the count.
        if (n * static_cast<juce::uint64> (minBytesPerItem) > static_cast<juce::uint64> (remaining()))
            return std::nullopt;

        return static_cast<size_t> (n);
    }

    // Null means too few bytes. A request for 0 bytes succeeds without moving, even at the end.
    const juce::uint8* take (size_t n) noexcept
    {
        if (remaining() < n)
            return nullptr;

        const auto* p = data + pos;
        pos += n;
        return p;
    }

private:
    const juce::uint8* data;
    size_t size;
    size_t pos = 0;
};

// The size test comes first, since size - 1 would wrap for an empty range.
bool hasValidChecksum (const juce::uint8* bytes, size_t size) noexcept
{
    return size >= 1 && checksumOf (bytes, size - 1) == bytes[size - 1];
}

/** Parses one entry record (its checksum byte included); nothing on any damage. */
std::optional<ColorTypeEntry> parseRecord (const juce::uint8* bytes, size_t size,
                                           void (*assign) (ColorTypeEntry&, const juce::String&, juce::int32))
{
    if (!hasValidChecksum (bytes, size))
        return std::nullopt;

    Reader in (bytes, size - 1);
    ColorTypeEntry entry;

    const auto kind = in.readInt32();
    // A group takes at least 8 bytes, its key and its name count; a name below takes at least the
    // 4 of its length.
    const auto groupCount = in.readCount (8);

    if (!kind || !groupCount)
        return std::nullopt;

    entry.listKind = *kind;

    for (size_t g = 0; g < *groupCount; ++g)
    {
        const auto key = in.readInt32();
        const auto nameCount = in.readCount (4);

        if (!key || !nameCount)
            return std::nullopt;

        // Key 0 creates no group, but its names still go through assign, which takes them out of
        // any earlier group.
        if (*key != 0)
        {
            // An emptied group is kept, as the writer keeps it.
            bool found = false;

            for (auto& group : entry.groups)
                found = found || group.colourKey == *key;

            if (!found)
                entry.groups.push_back ({*key, {}});
        }

        for (size_t n = 0; n < *nameCount; ++n)
        {
            const auto length = in.readCount (1);
            const auto* text = length ? in.take (*length) : nullptr;

            if (!length || (text == nullptr && *length > 0))
                return std::nullopt;

            juce::String name;

            // Each byte becomes one character. A zero byte ends the name early, yet take has
            // already passed the full length, so the next read stays aligned.
            for (size_t i = 0; i < *length && text[i] != 0; ++i)
                name += juce::String::charToString (static_cast<juce::juce_wchar> (text[i]));

            assign (entry, name, *key);
        }
    }

    return entry;
}
} // namespace

//==============================================================================
void ColorAssignments::assign (ColorTypeEntry& entry, const juce::String& name, juce::int32 colourKey)
{
    // Removal comes first, so moving a name from key 3 to key 5 leaves it only under 5. Stopping
    // at the first hit is enough because a name is in one group at most.
    for (auto& group : entry.groups)
    {
        const auto index = group.names.indexOf (name);

        if (index >= 0)
        {
            group.names.remove (index);
            break;
        }
    }

    // Key 0 ends here with the name removed; a group emptied this way stays in the entry.
    if (colourKey == 0)
        return;

    for (auto& group : entry.groups)
    {
        if (group.colourKey == colourKey)
        {
            group.names.addIfNotAlreadyThere (name);
            return;
        }
    }

    entry.groups.push_back ({colourKey, juce::StringArray (name)});
}

void ColorAssignments::setColour (juce::int32 listKind, const juce::String& name, juce::int32 colourKey)
{
    if (name.isEmpty() || (listKind == cabinetListKind && name == "EMPTY"))
        return;

    // Counts accepted calls, even when the colour ends up the same.
    ++changeCount;

    for (auto& entry : entries)
    {
        if (entry.listKind == listKind)
        {
            assign (entry, name, colourKey);
            return;
        }
    }

    entries.push_back ({listKind, {}});
    assign (entries.back(), name, colourKey);
}

juce::int32 ColorAssignments::getColour (juce::int32 listKind, const juce::String& name) const
{
    for (const auto& entry : entries)
    {
        if (entry.listKind != listKind)
            continue;

        for (const auto& group : entry.groups)
            if (group.names.contains (name))
                return group.colourKey;

        // Stops at the first entry of this kind, the same one setColour would change.
        return 0;
    }

    return 0;
}

void ColorAssignments::clear()
{
    entries.clear();
    ++changeCount;
}

//==============================================================================
void ColorAssignments::saveToMemory (juce::MemoryBlock& out) const
{
    juce::MemoryOutputStream body;
    body.writeShort (static_cast<short> (version));
    appendInt32 (body, static_cast<juce::int32> (entries.size()));

    for (const auto& entry : entries)
    {
        juce::MemoryOutputStream record;
        appendInt32 (record, entry.listKind);
        appendInt32 (record, static_cast<juce::int32> (entry.groups.size()));

        for (const auto& group : entry.groups)
        {
            appendInt32 (record, group.colourKey);
            appendInt32 (record, group.names.size());

            for (const auto& name : group.names)
            {
                // The length in characters equals the bytes written, one per character; above 0xFF
                // only the low byte is kept.
                appendInt32 (record, name.length());

                for (auto p = name.getCharPointer(); !p.isEmpty();)
                    record.writeByte (static_cast<char> (p.getAndAdvance() & 0xFF));
            }
        }

        // Comes before the record's size is written, so that size includes the checksum. One group
        // with the name "AB" gives 8 + 8 + 6 + 1 = 23 bytes.
        record.writeByte (
            static_cast<char> (checksumOf (static_cast<const juce::uint8*> (record.getData()), record.getDataSize())));
        appendInt32 (body, static_cast<juce::int32> (record.getDataSize()));
        body.write (record.getData(), record.getDataSize());
    }

    // Covers everything before it, the records' own checksums included. With no entries the block
    // is 2 + 4 + 1 = 7 bytes.
    body.writeByte (
        static_cast<char> (checksumOf (static_cast<const juce::uint8*> (body.getData()), body.getDataSize())));
    out.append (body.getData(), body.getDataSize());
}

bool ColorAssignments::loadFromMemory (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || !hasValidChecksum (bytes, size))
        return false;

    Reader in (bytes, size - 1);
    const auto fileVersion = in.readUInt16();
    const auto entryCount = in.readCount (4);

    if (!fileVersion || !entryCount)
        return false;

    std::vector<ColorTypeEntry> loaded;

    for (size_t e = 0; e < *entryCount; ++e)
    {
        const auto length = in.readCount (1);
        const auto* record = length ? in.take (*length) : nullptr;

        // Covers an unreadable length as well as too few bytes. A length of 0 gets past this and
        // is refused by the checksum test in parseRecord.
        if (record == nullptr)
            return false;

        auto entry = parseRecord (record, *length, &ColorAssignments::assign);

        if (!entry)
            return false;

        loaded.push_back (std::move (*entry));
    }

    // Reached only when nothing failed. Any version number is accepted and goes back out with the
    // next save; changeCount stays as it was.
    version = *fileVersion;
    entries = std::move (loaded);
    return true;
}
