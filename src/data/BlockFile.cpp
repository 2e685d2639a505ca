/*
 * Reads block files of versions 1 to 5 and writes versions 1 and 5. A file is a 16-bit version,
 * little-endian fields and one closing checksum byte. readBlockFileInto loads the bytes;
 * parseBlockFile checks the checksum, then the version, and a parser for that version pulls the
 * fields through a FieldReader in file order. Writing runs the other way: an ImageWriter builds
 * the whole image in memory before writeImage saves it. Parsers fill the block as they go and
 * append to its lists, so a failed read can leave it partly filled and a reused block keeps its
 * earlier chunks.
 */
#include "data/BlockFile.h"

#include "data/LibraryBlock.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/definitions/StreamReading.h"
#include "model/texts/StringHelpers.h"
#include "platform/RegularFile.h"
#include "platform/UiServices.h"

namespace
{
// Version 1 stores each tagged chunk as a record of this fixed size, with no length in front;
// parseVersion1 and makeBlockFileImageV1 both rely on it.
constexpr int channelRecordBytes = 68;

/** Reads fields in order up to the checksum byte. A field that would reach the
    checksum byte is skipped without moving, as the format requires. */
class FieldReader
{
public:
    // Keeps a pointer into `bytes` without copying, so the memory block must outlive the reader.
    explicit FieldReader (const juce::MemoryBlock& bytes)
        : data (static_cast<const juce::uint8*> (bytes.getData()))
        , end (static_cast<juce::int64> (bytes.getSize()) - 1)
    {
    }

    // In a file of 12 bytes `end` is 11: a 4-byte field fits at position 7 but not at 8. The sum
    // is taken in 64 bits, so a 32-bit length from the file cannot overflow it.
    bool fits (juce::int64 numBytes) const noexcept { return numBytes >= 0 && pos + numBytes <= end; }

    bool take (void* dest, juce::int64 numBytes)
    {
        if (!fits (numBytes))
            return false;
        std::memcpy (dest, data + pos, static_cast<size_t> (numBytes));
        pos += numBytes;
        return true;
    }

    // The bytes go through a local buffer, and a field that doesn't fit returns before `value` is
    // touched, so callers can preset a default.
    template <typename T>
    bool takeLittleEndian (T& value)
    {
        juce::uint8 b[sizeof (T)];
        if (!take (b, sizeof (T)))
            return false;
        juce::MemoryInputStream field (b, sizeof (T), false);
        return StreamReading::readLittleEndian (field, value);
    }

    /** A skipped field leaves `block` alone. */
    bool takeBlock (juce::MemoryBlock& block, juce::int64 numBytes)
    {
        if (!fits (numBytes))
            return false;
        block.replaceAll (data + pos, static_cast<size_t> (numBytes));
        pos += numBytes;
        return true;
    }

    /** False for a negative or oversized length, which makes the file invalid. */
    bool takeString (juce::String& text)
    {
        juce::int32 n = 0;
        if (!takeLittleEndian (n))
            return true; // skipped: the text keeps its default
        if (n < 0 || !fits (n))
            return false;

        juce::String result;
        // Text ends at the first zero byte, yet the position moves past the full length: a length
        // of 8 holding "Lead" and four zeros gives "Lead" and advances 8. Each byte becomes the
        // character with the same code.
        for (juce::int64 i = 0; i < n && data[pos + i] != 0; ++i)
            result += static_cast<juce::juce_wchar> (data[pos + i]);
        text = result;
        pos += n;
        return true;
    }

    /** A record that may reach the last byte of the file (format 1 has no end check). */
    bool takeRecord (juce::MemoryBlock& block, juce::int64 numBytes)
    {
        if (numBytes < 0 || pos + numBytes > end + 1)
            return false;
        block.replaceAll (data + pos, static_cast<size_t> (numBytes));
        pos += numBytes;
        return true;
    }

    juce::int64 position() const noexcept { return pos; }
    juce::int64 fileLength() const noexcept { return end + 1; }
    bool endsExactly() const noexcept { return pos + 1 == end + 1; }

    void setPosition (juce::int64 p) noexcept { pos = p; }

private:
    const juce::uint8* data;
    juce::int64 end; // index of the checksum byte
    // Starts behind the two version bytes, which parseBlockFile has already decoded.
    juce::int64 pos = 2;
};

void takeHeader (FieldReader& in, LibraryBlock& block)
{
    in.takeLittleEndian (block.modelId);
    in.takeLittleEndian (block.firmwareMajor);
    in.takeLittleEndian (block.firmwareMinor);
    juce::uint8 raw[16];
    if (in.take (raw, sizeof (raw)))
        block.uuid = juce::Uuid (raw);
    in.takeLittleEndian (block.effectType);
}

void takeChannelFields (FieldReader& in, LibraryBlock& block)
{
    juce::int32 flag = 0;
    if (in.takeLittleEndian (flag))
        block.channelOnly = flag != 0;
    in.takeLittleEndian (block.channel);
}

// A chunk list: a count, then per chunk a length and its bytes. A loop pass that reads
// nothing cannot read anything in a later pass either, so it ends the list.
bool takeDataChunks (FieldReader& in, LibraryBlock& block)
{
    juce::int32 count = 0;
    in.takeLittleEndian (count);
    for (juce::int32 i = 0; i < count; ++i)
    {
        const auto before = in.position();
        juce::int32 k = 0;
        // A negative length fails the file, while one beyond the remaining bytes makes takeBlock
        // skip: the chunk is then added empty, as its length field did move the position.
        if (in.takeLittleEndian (k) && k < 0)
            return false;
        auto chunk = std::make_unique<juce::MemoryBlock>();
        in.takeBlock (*chunk, k);
        // Without this stop a count in the billions, in a file that has already run out, would go
        // on adding empty chunks.
        if (in.position() == before)
            break;
        block.dataChunks.add (chunk.release());
    }
    return true;
}

// Versions 4 and 5 put an effect id before the channel; in versions 2 and 3 it is absent and the
// chunk keeps its default.
bool takeTaggedChunks (FieldReader& in, LibraryBlock& block, bool withEffectId)
{
    juce::int32 count = 0;
    in.takeLittleEndian (count);
    for (juce::int32 i = 0; i < count; ++i)
    {
        const auto before = in.position();
        auto chunk = std::make_unique<TaggedChunk>();
        if (withEffectId)
            in.takeLittleEndian (chunk->effectId);
        in.takeLittleEndian (chunk->channel);
        juce::int32 k = 0;
        if (in.takeLittleEndian (k) && k < 0)
            return false;
        in.takeBlock (chunk->data, k);
        if (in.position() == before)
            break;
        block.taggedChunks.add (chunk.release());
    }
    return true;
}

// Adds one chunk even when its length is zero or missing, so the list gains an entry whenever this
// succeeds.
bool takeSingleDataChunk (FieldReader& in, LibraryBlock& block)
{
    juce::int32 k = 0;
    if (in.takeLittleEndian (k) && k < 0)
        return false;
    auto chunk = std::make_unique<juce::MemoryBlock>();
    in.takeBlock (*chunk, k);
    block.dataChunks.add (chunk.release());
    return true;
}

int parseVersion2To5 (FieldReader& in, LibraryBlock& block, int version)
{
    takeHeader (in, block);
    if (version >= 3)
    {
        takeChannelFields (in, block);
    }
    else
    {
        // Version 2 has a 32-bit field here whose value is read only to move past it.
        juce::int32 reserved = 0;
        in.takeLittleEndian (reserved);
    }

    if (!in.takeString (block.name) || !in.takeString (block.description))
        return blockFileInvalidFormat;

    if (version >= 4)
    {
        if (!takeDataChunks (in, block) || !takeTaggedChunks (in, block, true))
            return blockFileInvalidFormat;
    }
    else
    {
        if (!takeSingleDataChunk (in, block) || !takeTaggedChunks (in, block, false))
            return blockFileInvalidFormat;
    }

    if (version == 5)
    {
        juce::int32 count = 0;
        in.takeLittleEndian (count);
        for (juce::int32 i = 0; i < count; ++i)
        {
            juce::int32 type = 0;
            if (!in.takeLittleEndian (type))
                break;
            block.extraEffectTypes.add (type);
        }
    }

    return in.endsExactly() ? blockFileOkay : blockFileInvalidFormat;
}

int parseVersion1 (FieldReader& in, LibraryBlock& block)
{
    takeHeader (in, block);
    juce::int32 reserved = 0;
    in.takeLittleEndian (reserved);

    if (!in.takeString (block.name) || !in.takeString (block.description) || !takeSingleDataChunk (in, block))
        return blockFileInvalidFormat;

    juce::int32 records = 0;
    in.takeLittleEndian (records);
    // The 64-bit product cannot overflow, and checking the total first rejects a bad count before
    // any record is added. At position 100, 2 records need a file of at least 236 bytes.
    if (records < 0 || in.fileLength() < in.position() + static_cast<juce::int64> (channelRecordBytes) * records)
        return blockFileInvalidFormat;

    for (juce::int32 i = 0; i < records; ++i)
    {
        auto chunk = std::make_unique<TaggedChunk>();
        // No channel is read for a version 1 record, so each chunk gets this same value.
        chunk->channel = 0xFFFF;
        if (!in.takeRecord (chunk->data, channelRecordBytes))
            return blockFileInvalidFormat;
        block.taggedChunks.add (chunk.release());
    }
    return blockFileOkay;
}

// XORs the bytes and keeps the low 7 bits: 0x85 and 0x03 give 0x86, stored as 0x06. A file whose
// last byte has its top bit set therefore never matches.
juce::uint8 checksumOf (const void* data, size_t numBytes)
{
    juce::uint8 x = 0;
    const auto* p = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < numBytes; ++i)
        x ^= p[i];
    return static_cast<juce::uint8> (x & 0x7F);
}

class ImageWriter
{
public:
    // The argument's type sets the width, so callers cast sizes and flags to a 32-bit integer. The
    // low byte goes first: a 16-bit 0x1234 becomes 34 12.
    template <typename T>
    void put (T value)
    {
        const auto v = static_cast<juce::uint64> (value);
        for (size_t i = 0; i < sizeof (T); ++i)
        {
            const auto b = static_cast<juce::uint8> (v >> (8 * i));
            image.append (&b, 1);
        }
    }

    void putBytes (const void* data, size_t numBytes) { image.append (data, numBytes); }

    void putString (const juce::String& text)
    {
        juce::MemoryBlock bytes;
        // One byte per character keeps the stored length equal to the character count; codes above
        // 0xFF become a question mark and can't be recovered on reading.
        for (auto c : text)
        {
            const auto b = static_cast<juce::uint8> (c <= 0xFF ? c : '?');
            bytes.append (&b, 1);
        }
        put (static_cast<juce::int32> (bytes.getSize()));
        putBytes (bytes.getData(), bytes.getSize());
    }

    void putHeader (juce::uint16 version, const LibraryBlock& block)
    {
        put (version);
        put (block.modelId);
        put (block.firmwareMajor);
        put (block.firmwareMinor);
        putBytes (block.uuid.getRawData(), 16);
        put (block.effectType);
    }

    juce::MemoryBlock finish()
    {
        // The checksum covers everything before it, version included, so nothing may be added
        // afterwards. The image is moved out, which makes this the writer's last call.
        put (checksumOf (image.getData(), image.getSize()));
        return std::move (image);
    }

private:
    juce::MemoryBlock image;
};

// The block takes the new path only once the write has succeeded; a failure shows the error and
// leaves filePath as it was.
bool writeImage (LibraryBlock& block, const juce::String& path, const juce::MemoryBlock& image)
{
    juce::String error;
    if (!writeMemoryBlockToFile (error, path, image))
    {
        UiServices::get().showMessageAsync (UiServices::Icon::warning, "Library Write", error);
        return false;
    }
    block.filePath = path;
    return true;
}
} // namespace

bool blockFileUsesVersion1 (juce::uint16 modelId) noexcept
{
    switch (modelId)
    {
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

int parseBlockFile (LibraryBlock& block, const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return blockFileInvalidFormat;

    const auto size = bytes.getSize();
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    if (checksumOf (data, size - 1) != data[size - 1])
        return blockFileBadChecksum;

    // A version needs two bytes plus the checksum, so shorter input counts as version 0 and is
    // refused as incompatible. Bytes 05 00 give version 5.
    const int version = size < 3 ? 0 : (data[0] | (data[1] << 8));
    if (version < 1 || version > 5)
        return blockFileIncompatibleVersion;

    FieldReader in (bytes);
    return version == 1 ? parseVersion1 (in, block) : parseVersion2To5 (in, block, version);
}

int readBlockFileInto (LibraryBlock& block, const juce::String& path)
{
    if (path.isEmpty())
        return blockFileInvalidFormat;

    // juce::File expects an absolute path, so a relative one is resolved against the working
    // directory.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                        : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    juce::MemoryBlock bytes;
    // Just the unreadable case reports a failed open; a missing file gives the same code as an
    // oversized or malformed one.
    switch (RegularFile::read (file, bytes, maxBlockFileBytes))
    {
        case RegularFile::ReadResult::ok:
            break;
        case RegularFile::ReadResult::unreadable:
            return blockFileOpenFailed;
        case RegularFile::ReadResult::missing:
        case RegularFile::ReadResult::notRegular:
        case RegularFile::ReadResult::tooLarge:
            return blockFileInvalidFormat;
    }
    if (bytes.isEmpty())
        return blockFileInvalidFormat;

    return parseBlockFile (block, bytes);
}

// The order of the calls is the layout parseVersion2To5 expects for version 5, so a change to one
// needs the same change in the other. Version 5 is written whatever version the block was read
// from.
juce::MemoryBlock makeBlockFileImage (const LibraryBlock& block)
{
    ImageWriter out;
    out.putHeader (5, block);
    out.put (static_cast<juce::int32> (block.channelOnly ? 1 : 0));
    out.put (block.channel);
    out.putString (block.name);
    out.putString (block.description);

    out.put (static_cast<juce::int32> (block.dataChunks.size()));
    for (const auto* chunk : block.dataChunks)
    {
        out.put (static_cast<juce::int32> (chunk->getSize()));
        out.putBytes (chunk->getData(), chunk->getSize());
    }

    out.put (static_cast<juce::int32> (block.taggedChunks.size()));
    for (const auto* chunk : block.taggedChunks)
    {
        out.put (chunk->effectId);
        out.put (chunk->channel);
        out.put (static_cast<juce::int32> (chunk->data.getSize()));
        out.putBytes (chunk->data.getData(), chunk->data.getSize());
    }

    out.put (static_cast<juce::int32> (block.extraEffectTypes.size()));
    for (auto type : block.extraEffectTypes)
        out.put (type);

    return out.finish();
}

// Version 1 has room for less: the channel fields, data chunks after the first, the tagged chunks'
// effect ids and channels, and the extra effect types are not written.
juce::MemoryBlock makeBlockFileImageV1 (const LibraryBlock& block)
{
    ImageWriter out;
    out.putHeader (1, block);
    out.put (static_cast<juce::int32> (0));
    out.putString (block.name);
    out.putString (block.description);

    if (const auto* first = block.dataChunks.getFirst())
    {
        out.put (static_cast<juce::int32> (first->getSize()));
        out.putBytes (first->getData(), first->getSize());
    }
    else
    {
        out.put (static_cast<juce::int32> (0));
    }

    out.put (static_cast<juce::int32> (block.taggedChunks.size()));
    for (const auto* chunk : block.taggedChunks)
    {
        // Zero-filled so that a short chunk is padded to the record size, while a long one is cut:
        // 50 bytes gain 18 zeros, 80 lose 12.
        juce::uint8 record[channelRecordBytes] = {};
        std::memcpy (record, chunk->data.getData(),
                     juce::jmin (chunk->data.getSize(), static_cast<size_t> (channelRecordBytes)));
        out.putBytes (record, sizeof (record));
    }

    return out.finish();
}

bool writeBlockFile (LibraryBlock& block, const juce::String& path)
{
    return writeImage (block, path, makeBlockFileImage (block));
}

bool writeBlockFileV1 (LibraryBlock& block, const juce::String& path)
{
    return writeImage (block, path, makeBlockFileImageV1 (block));
}

juce::String blockErrorText (const LibraryBlock& block, int code)
{
    switch (code)
    {
        case blockFileOkay:
            return "Okay";
        case blockFileOpenFailed:
            return "Unable to open file";
        case blockFileInvalidFormat:
            return "Invalid file format";
        case blockFileIncompatibleVersion:
            return "Incompatible file version";
        case blockFileBadChecksum:
            return "Not a valid block file (bad checksum)";
        case blockFileInvalidEffectType:
            return "Invalid effect type Id";
        case blockFileInvalidXYState:
            return "Invalid XY state value";
        case blockFileWrongDevice:
            return "The block's device Id did not match the connected device's Id.";
        case blockFileWrongFirmware:
        {
            FirmwareVersionInfo info;
            info.modelId = static_cast<juce::uint8> (block.modelId);
            info.major = block.firmwareMajor;
            info.minor = block.firmwareMinor;
            // The minor number counts as hundredths: major 2 and minor 4 give 2.04.
            info.version = static_cast<float> (block.firmwareMajor) + static_cast<float> (block.firmwareMinor) / 100.0f;
            juce::String modelText, versionText;
            info.getModelAndVersionText (modelText, versionText);
            // The version record holds 8 bits of model id; a wider one is named by number.
            if (block.modelId > 0xFF)
                modelText = "Device Id " + juce::String (block.modelId);
            return "The block was saved using " + modelText + " firmware version " + versionText +
                   " and is not compatible with the connected device's firmware.";
        }
        case blockFileIncompatibleEffectType:
            return "Effect type is incompatible with the connected device.";
        default:
            return juce::String::formatted ("Unknown error (0x%x)", code);
    }
}
