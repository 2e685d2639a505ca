/*
 * Checks library blocks from the record in memory to the file on disk: setters and copies, the
 * byte format of versions 1 to 5, and reading and writing through real paths. ImageBuilder puts
 * file images together field by field, and finish() has to come last because its checksum covers
 * everything before it. Images made by the writer are parsed back and compared with
 * expectSameContent, while hand-made ones let a test state old versions and broken lengths
 * directly. The edge cases share one parameterised test that compares result codes. Random content
 * comes from seeded generators, so failures can be repeated.
 */
#include "data/BlockFile.h"
#include "data/LibraryBlock.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Takes ints so that character literals and values above 127 need no casts; each value is cut to
// its low eight bits.
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock b;
    for (auto v : values)
    {
        const auto byte = static_cast<juce::uint8> (v);
        b.append (&byte, 1);
    }
    return b;
}

// Builds hand-made file images; finish() appends the checksum.
struct ImageBuilder
{
    // Returns the builder itself, as the other writers do, so that a file reads as one chain of
    // fields in file order.
    ImageBuilder& u8 (int v)
    {
        const auto b = static_cast<juce::uint8> (v);
        image.append (&b, 1);
        return *this;
    }
    ImageBuilder& u16 (int v) { return u8 (v & 0xFF).u8 ((v >> 8) & 0xFF); }
    // Least significant byte first, like u16. The 64-bit parameter takes negative and very large
    // values without a cast: -1 is written as FF FF FF FF and 0x7FFFFFFF as FF FF FF 7F.
    ImageBuilder& i32 (juce::int64 v)
    {
        for (int i = 0; i < 4; ++i)
            u8 (static_cast<int> ((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes no length. Where the format wants one, the caller writes it first, and can make it
    // disagree with the bytes on purpose.
    ImageBuilder& raw (const juce::MemoryBlock& b)
    {
        image.append (b.getData(), b.getSize());
        return *this;
    }
    ImageBuilder& text (const char* s)
    {
        // The length goes first and the ending zero is not stored: "Clean" becomes 05 00 00 00 and
        // five characters. Since strlen stops at a zero byte, a text with a zero inside has to be
        // written with i32 and raw.
        const auto n = std::strlen (s);
        i32 (static_cast<juce::int64> (n));
        image.append (s, n);
        return *this;
    }
    // Version, model 21, firmware 2.5, uuid bytes 1..16, effect type.
    ImageBuilder& header (int version, int effectType)
    {
        // Fixed size: 2 + 2 + 1 + 1 bytes, 16 for the uuid and 4 for the effect type, 26 in all.
        // Tests that read an image at fixed offsets count from this.
        u16 (version).u16 (21).u8 (2).u8 (5);
        for (int i = 1; i <= 16; ++i)
            u8 (i);
        return i32 (effectType);
    }
    juce::MemoryBlock finish() const
    {
        // Works on a copy, so the builder is not changed. The checksum is the XOR of all bytes,
        // cut to seven bits: 05 and 80 give 85, stored as 05.
        auto out = image;
        juce::uint8 x = 0;
        for (size_t i = 0; i < out.getSize(); ++i)
            x ^= static_cast<const juce::uint8*> (out.getData())[i];
        const auto sum = static_cast<juce::uint8> (x & 0x7F);
        out.append (&sum, 1);
        return out;
    }
    juce::MemoryBlock image;
};

// Compares what a block file can hold. The path, library id, type name and modified mark are left
// out because a block read back from a file would differ in them.
void expectSameContent (const LibraryBlock& a, const LibraryBlock& b)
{
    EXPECT_EQ (a.modelId, b.modelId);
    EXPECT_EQ (a.firmwareMajor, b.firmwareMajor);
    EXPECT_EQ (a.firmwareMinor, b.firmwareMinor);
    EXPECT_EQ (a.uuid, b.uuid);
    EXPECT_EQ (a.effectType, b.effectType);
    EXPECT_EQ (a.channelOnly, b.channelOnly);
    EXPECT_EQ (a.channel, b.channel);
    EXPECT_EQ (a.name, b.name);
    EXPECT_EQ (a.description, b.description);
    EXPECT_EQ (a.extraEffectTypes, b.extraEffectTypes);
    // ASSERT stops before the loop could index past the shorter array. It leaves just this
    // function; the calling test goes on.
    ASSERT_EQ (a.dataChunks.size(), b.dataChunks.size());
    for (int i = 0; i < a.dataChunks.size(); ++i)
        EXPECT_EQ (*a.dataChunks[i], *b.dataChunks[i]) << "data chunk " << i;
    ASSERT_EQ (a.taggedChunks.size(), b.taggedChunks.size());
    for (int i = 0; i < a.taggedChunks.size(); ++i)
    {
        EXPECT_EQ (a.taggedChunks[i]->effectId, b.taggedChunks[i]->effectId);
        EXPECT_EQ (a.taggedChunks[i]->channel, b.taggedChunks[i]->channel);
        EXPECT_EQ (a.taggedChunks[i]->data, b.taggedChunks[i]->data);
    }
}

TEST (LibraryBlockRecord, NewRecordAndMarkingSetters)
{
    LibraryBlock block;
    // A random UUID carries the version 4 in the high half of byte 6 and the variant bits 10 at
    // the top of byte 8.
    const auto* raw = block.uuid.getRawData();
    EXPECT_EQ (raw[6] >> 4, 4);
    EXPECT_EQ (raw[8] >> 6, 2);
    EXPECT_TRUE (block.timestampInFileName);
    EXPECT_FALSE (block.modified);
    EXPECT_FALSE (block.channelOnly);
    EXPECT_EQ (block.effectType, 0);
    EXPECT_NE (LibraryBlock().uuid, block.uuid);

    const auto before = block.uuid;
    block.generateUuid();
    EXPECT_NE (block.uuid, before);

    block.setName ("Crunch");
    EXPECT_TRUE (block.modified);
    // The mark is cleared between the calls so that each setter is seen to set it by itself.
    block.modified = false;
    block.setChannelOnly (true, 2);
    EXPECT_TRUE (block.modified && block.channelOnly && block.channel == 2);
    block.modified = false;
    block.setDeviceVersion (21, 3, 4);
    EXPECT_TRUE (block.modified);
    EXPECT_EQ (block.modelId, 21);
    EXPECT_EQ (block.firmwareMajor, 3);
    EXPECT_EQ (block.firmwareMinor, 4);
}

TEST (LibraryBlockRecord, DataChunks)
{
    LibraryBlock block;
    juce::MemoryBlock out;
    EXPECT_FALSE (block.getDataChunk (0, out));

    block.addDataChunk (bytesOf ({1, 2}), false);
    // An empty chunk still takes a place in the list, yet getDataChunk reports it as false, the
    // same answer as for an index out of range.
    block.addDataChunk ({}, false);
    EXPECT_FALSE (block.modified);
    EXPECT_TRUE (block.getDataChunk (0, out));
    EXPECT_EQ (out, bytesOf ({1, 2}));
    EXPECT_FALSE (block.getDataChunk (1, out)); // empty
    EXPECT_FALSE (block.getDataChunk (-1, out));

    // Replaces the whole list: two chunks before, one after. The second argument decides whether
    // the record is marked as modified.
    block.setDataChunk (bytesOf ({9}), true);
    EXPECT_TRUE (block.modified);
    EXPECT_EQ (block.getNumDataChunks(), 1);

    // The form with two arguments leaves the effect id at 0; the 7 is not taken as one.
    block.addTaggedChunk (7, bytesOf ({5}));
    block.addTaggedChunk (62, 1, bytesOf ({6}));
    ASSERT_NE (block.getTaggedChunk (1), nullptr);
    EXPECT_EQ (block.getTaggedChunk (0)->effectId, 0);
    EXPECT_EQ (block.getTaggedChunk (1)->effectId, 62);
    EXPECT_EQ (block.getTaggedChunk (2), nullptr);

    block.modified = false;
    // Clearing the data chunks marks the record only on request, and clearing the tagged chunks
    // does not mark it at all.
    block.clearDataChunks (false);
    block.clearTaggedChunks();
    EXPECT_EQ (block.getNumDataChunks(), 0);
    EXPECT_EQ (block.getNumTaggedChunks(), 0);
    EXPECT_FALSE (block.modified);
}

TEST (LibraryBlockRecord, AssignmentCopiesEverythingAndMarksModified)
{
    LibraryBlock source;
    source.setDeviceVersion (21, 1, 2);
    source.libraryId = 44;
    source.filePath = "/x/y.blk";
    source.effectType = 10;
    source.sourceEffectId = 58;
    source.extraEffectTypes.add (11);
    source.setChannelOnly (true, 3);
    source.name = "Lead";
    source.description = "warm";
    source.typeName = "Amp";
    source.timestampInFileName = false;
    source.addDataChunk (bytesOf ({1}), false);
    source.addTaggedChunk (62, 4, bytesOf ({2, 3}));
    // Cleared so that the mark found on the copy must come from the assignment and was not copied
    // from the source.
    source.modified = false;

    LibraryBlock copy;
    // A chunk already in the target shows that assignment replaces the list instead of adding to
    // it.
    copy.addDataChunk (bytesOf ({99}), false);
    copy = source;
    expectSameContent (copy, source);
    EXPECT_EQ (copy.libraryId, 44);
    EXPECT_EQ (copy.filePath, "/x/y.blk");
    EXPECT_EQ (copy.sourceEffectId, 58);
    EXPECT_EQ (copy.typeName, "Amp");
    EXPECT_FALSE (copy.timestampInFileName);
    EXPECT_TRUE (copy.modified);

    // The copy owns its chunks.
    source.dataChunks[0]->fillWith (0x55);
    EXPECT_EQ (*copy.dataChunks[0], bytesOf ({1}));
}

TEST (LibraryBlockRecord, CopyDataFromTakesOnlyTheChunks)
{
    LibraryBlock source;
    source.addDataChunk (bytesOf ({1, 2}), false);
    source.addDataChunk ({}, false);
    source.addTaggedChunk (62, 4, bytesOf ({3}));
    source.name = "Other";

    LibraryBlock target;
    target.name = "Mine";
    // Must be gone after the copy, which replaces the tagged chunks as well as the data chunks.
    target.addTaggedChunk (9, bytesOf ({8}));
    target.copyDataFrom (source);

    EXPECT_EQ (target.name, "Mine");
    EXPECT_FALSE (target.modified);
    ASSERT_EQ (target.getNumDataChunks(), 2);
    EXPECT_TRUE (target.dataChunks[1]->isEmpty());
    ASSERT_EQ (target.getNumTaggedChunks(), 1);
    // The source chunk had effect id 62. copyDataFrom keeps the channel and the data but resets
    // the id to 0, unlike assignment, which keeps it.
    EXPECT_EQ (target.getTaggedChunk (0)->effectId, 0);
    EXPECT_EQ (target.getTaggedChunk (0)->channel, 4);
    EXPECT_EQ (target.getTaggedChunk (0)->data, bytesOf ({3}));
}

juce::String randomText (juce::Random& r)
{
    juce::String s;
    const auto n = r.nextInt (40);
    // Zero is left out because it ends a text, and 255 is the limit because the file stores one
    // byte per character.
    for (int i = 0; i < n; ++i)
        s += static_cast<juce::juce_wchar> (1 + r.nextInt (255)); // code points 1..255
    return s;
}

juce::MemoryBlock randomBytes (juce::Random& r, int maxSize)
{
    // The + 1 makes maxSize itself possible; size 0 occurs too, which covers empty chunks.
    juce::MemoryBlock b (static_cast<size_t> (r.nextInt (maxSize + 1)));
    r.fillBitsRandomly (b.getData(), b.getSize());
    return b;
}

void fillRandomly (LibraryBlock& block, juce::Random& r)
{
    // The fields are set directly and cover their whole ranges, negative numbers included. The
    // uuid is left as the constructor made it, so it is the one part that does not follow from the
    // seed.
    block.modelId = static_cast<juce::uint16> (r.nextInt (0x10000));
    block.firmwareMajor = static_cast<juce::uint8> (r.nextInt (256));
    block.firmwareMinor = static_cast<juce::uint8> (r.nextInt (256));
    block.effectType = r.nextInt();
    block.channelOnly = r.nextBool();
    block.channel = r.nextInt();
    block.name = randomText (r);
    block.description = randomText (r);
    // The count is drawn once, in the loop's start, and gives 0 to 3 chunks; drawing it in the
    // condition would change it on each pass.
    for (int i = r.nextInt (4); --i >= 0;)
        block.addDataChunk (randomBytes (r, 300), false);
    for (int i = r.nextInt (4); --i >= 0;)
        block.addTaggedChunk (static_cast<juce::uint16> (r.nextInt (0x10000)),
                              static_cast<juce::uint16> (r.nextInt (0x10000)), randomBytes (r, 100));
    for (int i = r.nextInt (3); --i >= 0;)
        block.extraEffectTypes.add (r.nextInt());
}

TEST (BlockFileFormat, RandomBlocksSurviveTheCurrentFormat)
{
    juce::Random r (20261216);
    for (int round = 0; round < 200; ++round)
    {
        LibraryBlock written;
        fillRandomly (written, r);
        const auto image = makeBlockFileImage (written);
        // The version is stored low byte first, so byte 0 alone shows that the writer used version
        // 5.
        EXPECT_EQ (static_cast<const juce::uint8*> (image.getData())[0], 5);

        LibraryBlock read;
        ASSERT_EQ (parseBlockFile (read, image), blockFileOkay) << "round " << round;
        expectSameContent (read, written);
    }
}

TEST (BlockFileFormat, Version1KeepsFirstChunkAndFixedSizeRecords)
{
    juce::Random r (7);
    LibraryBlock written;
    fillRandomly (written, r);
    // Comes after the random fill, which would overwrite the model again; the chunks are cleared
    // below for the same reason.
    written.setDeviceVersion (8, 9, 1);
    written.dataChunks.clear();
    written.addDataChunk (bytesOf ({1, 2, 3}), false);
    written.addDataChunk (bytesOf ({4}), false);
    written.taggedChunks.clear();
    written.addTaggedChunk (62, 3, bytesOf ({10, 11}));
    // Version 1 keeps tagged data in records of 68 bytes. One chunk is shorter and one longer, to
    // cover both padding and cutting.
    juce::MemoryBlock long80 (80);
    long80.fillWith (0x22);
    written.addTaggedChunk (62, 3, long80);

    const auto image = makeBlockFileImageV1 (written);
    LibraryBlock read;
    ASSERT_EQ (parseBlockFile (read, image), blockFileOkay);
    EXPECT_EQ (read.name, written.name);
    EXPECT_EQ (read.effectType, written.effectType);
    EXPECT_FALSE (read.channelOnly);
    // Version 1 has room for one data chunk, so the second one written is lost.
    ASSERT_EQ (read.getNumDataChunks(), 1);
    EXPECT_EQ (*read.dataChunks[0], bytesOf ({1, 2, 3}));
    ASSERT_EQ (read.getNumTaggedChunks(), 2);
    for (auto* chunk : read.taggedChunks)
    {
        // The records hold no effect id and no channel. The id comes back as 0 and the channel as
        // 0xFFFF, although 62 and 3 were set.
        EXPECT_EQ (chunk->effectId, 0);
        EXPECT_EQ (chunk->channel, 0xFFFF);
        EXPECT_EQ (chunk->data.getSize(), 68u);
    }
    EXPECT_EQ (read.taggedChunks[0]->data[1], 11);
    EXPECT_EQ (read.taggedChunks[0]->data[2], 0);     // padded
    EXPECT_EQ (read.taggedChunks[1]->data[67], 0x22); // cut at 68
}

TEST (BlockFileFormat, OlderVersions2And3)
{
    // Version 3: channel fields, one data chunk, tagged chunks without effect ids.
    const auto v3 = ImageBuilder()
                        .header (3, 10)
                        .i32 (1)
                        .i32 (2)
                        .text ("Clean")
                        .text ("")
                        .i32 (0)
                        .i32 (1)
                        .u16 (5)
                        .i32 (2)
                        .raw (bytesOf ({7, 8}))
                        .finish();
    // After the header the image holds 1 and 2 for channelOnly and channel, two texts, a data
    // chunk of length 0, then one tagged chunk with channel 5 and a length of 2.
    LibraryBlock b3;
    ASSERT_EQ (parseBlockFile (b3, v3), blockFileOkay);
    EXPECT_EQ (b3.modelId, 21);
    EXPECT_EQ (b3.uuid.getRawData()[15], 16);
    EXPECT_EQ (b3.effectType, 10);
    EXPECT_TRUE (b3.channelOnly);
    EXPECT_EQ (b3.channel, 2);
    EXPECT_EQ (b3.name, "Clean");
    ASSERT_EQ (b3.getNumDataChunks(), 1);
    // The chunk has no count in this version, just a length, so a length of 0 still gives one
    // chunk, an empty one.
    EXPECT_TRUE (b3.dataChunks[0]->isEmpty());
    ASSERT_EQ (b3.getNumTaggedChunks(), 1);
    EXPECT_EQ (b3.getTaggedChunk (0)->effectId, 0);
    EXPECT_EQ (b3.getTaggedChunk (0)->channel, 5);
    EXPECT_EQ (b3.getTaggedChunk (0)->data, bytesOf ({7, 8}));

    // Version 2: one reserved field instead of the channel fields.
    const auto v2 =
        ImageBuilder().header (2, 11).i32 (77).text ("Cab").text ("d").i32 (1).raw (bytesOf ({3})).i32 (0).finish();
    LibraryBlock b2;
    ASSERT_EQ (parseBlockFile (b2, v2), blockFileOkay);
    // The 77 in the reserved field must be skipped and must not end up in either channel field.
    EXPECT_FALSE (b2.channelOnly);
    EXPECT_EQ (b2.channel, 0);
    EXPECT_EQ (b2.description, "d");
    EXPECT_EQ (*b2.dataChunks[0], bytesOf ({3}));

    // Version 4 has no extra effect types: one more field is one too many.
    LibraryBlock b4;
    // The last three zeros are the data chunk count, the tagged chunk count and one field more. In
    // version 5 the third would be a valid count of extra effect types; here it is left over.
    const auto v4 = ImageBuilder().header (4, 1).i32 (0).i32 (0).text ("x").text ("").i32 (0).i32 (0).i32 (0).finish();
    EXPECT_EQ (parseBlockFile (b4, v4), blockFileInvalidFormat);
}

// Not every image is refused: expected may be blockFileOkay, for odd files that the parser has to
// accept.
struct BadImage
{
    const char* what;
    juce::MemoryBlock image;
    int expected;
};

// GoogleTest finds this by the namespace of its argument, so it must stay next to BadImage.
// Without it a failing case would be printed as raw bytes and not by name.
void PrintTo (const BadImage& c, std::ostream* os) { *os << c.what; }

class BlockFileEdges : public ::testing::TestWithParam<BadImage>
{
};

TEST_P (BlockFileEdges, GiveTheirResultCode)
{
    LibraryBlock block;
    EXPECT_EQ (parseBlockFile (block, GetParam().image), GetParam().expected);
}

juce::MemoryBlock withBadChecksum()
{
    auto image = ImageBuilder().header (5, 1).finish();
    // Everything else in the image is valid up to this byte, so the checksum is the one reason for
    // the result.
    static_cast<juce::uint8*> (image.getData())[image.getSize() - 1] ^= 1;
    return image;
}

// A version-1 file with a record count and the bytes after it.
juce::MemoryBlock v1Records (juce::int64 count, size_t bytesAfter)
{
    // Records are 68 bytes each. With count 3 and 68 bytes two records are missing and the file is
    // refused; with count 1 and 70 bytes two bytes are left over, which version 1 accepts and
    // version 5 does not.
    return ImageBuilder()
        .header (1, 1)
        .i32 (0)
        .text ("")
        .text ("")
        .i32 (0)
        .i32 (count)
        .raw (juce::MemoryBlock (bytesAfter))
        .finish();
}

// Writes the header and both channel fields, so body starts at the name. The checksum is added
// after body, and a broken field is therefore reported as a format error and not as a bad
// checksum.
juce::MemoryBlock v5Fields (std::function<void (ImageBuilder&)> body)
{
    ImageBuilder b;
    b.header (5, 1).i32 (0).i32 (0);
    body (b);
    return b.finish();
}

// A single zero byte is its own right checksum, the XOR of nothing, so that file gets as far as
// the version check. A huge chunk count with nothing behind it is accepted because the data ends
// exactly between two fields. The huge tagged count has one more byte behind it, which begins a
// record that cannot be completed. A count must therefore never be trusted as a size to reserve or
// to loop over without watching the end.
INSTANTIATE_TEST_SUITE_P (
    Cases, BlockFileEdges,
    ::testing::Values (
        BadImage{"empty", {}, blockFileInvalidFormat},
        BadImage{"one zero byte", bytesOf ({0}), blockFileIncompatibleVersion},
        BadImage{"bad checksum", withBadChecksum(), blockFileBadChecksum},
        BadImage{"version 6", ImageBuilder().header (6, 1).finish(), blockFileIncompatibleVersion},
        BadImage{"version 0", ImageBuilder().header (0, 1).finish(), blockFileIncompatibleVersion},
        BadImage{"extra byte before checksum",
                 v5Fields ([] (ImageBuilder& b) { b.text ("a").text ("").i32 (0).i32 (0).i32 (0).u8 (0); }),
                 blockFileInvalidFormat},
        BadImage{"negative name length", v5Fields ([] (ImageBuilder& b) { b.i32 (-1); }), blockFileInvalidFormat},
        BadImage{"name longer than the file",
                 v5Fields (
                     [] (ImageBuilder& b) {
                         // The length promises 1000 characters but two follow, so the length has
                         // to be compared with what is left before any text is read.
                         b.i32 (1000).raw (bytesOf ({65, 66}));
                     }),
                 blockFileInvalidFormat},
        BadImage{"negative chunk length", v5Fields ([] (ImageBuilder& b) { b.text ("").text ("").i32 (1).i32 (-5); }),
                 blockFileInvalidFormat},
        BadImage{"huge chunk count, nothing behind it",
                 v5Fields ([] (ImageBuilder& b) { b.text ("").text ("").i32 (0x7FFFFFFF); }), blockFileOkay},
        BadImage{"chunk longer than the file",
                 v5Fields ([] (ImageBuilder& b) { b.text ("").text ("").i32 (1).i32 (0x7FFFFFFF).u8 (1); }),
                 blockFileInvalidFormat},
        BadImage{"huge tagged count",
                 v5Fields ([] (ImageBuilder& b) { b.text ("").text ("").i32 (0).i32 (0x7FFFFFFF).u8 (3); }),
                 blockFileInvalidFormat},
        BadImage{"version 1 with more records than bytes", v1Records (3, 68), blockFileInvalidFormat},
        BadImage{"version 1 with a negative record count", v1Records (-1, 0), blockFileInvalidFormat},
        BadImage{"version 1 with bytes after its records", v1Records (1, 70), blockFileOkay}));

TEST (BlockFileFormat, FileEndingAfterTheIdentifierKeepsDefaults)
{
    ImageBuilder b;
    // 22 bytes up to the end of the uuid, without the effect type. The end of the data here counts
    // as a complete file, and the fields that would follow keep the values of a new record.
    b.u16 (5).u16 (21).u8 (1).u8 (2);
    for (int i = 0; i < 16; ++i)
        b.u8 (0xA0 + i);
    LibraryBlock block;
    ASSERT_EQ (parseBlockFile (block, b.finish()), blockFileOkay);
    EXPECT_EQ (block.uuid.getRawData()[0], 0xA0);
    EXPECT_EQ (block.effectType, 0);
    EXPECT_TRUE (block.name.isEmpty());
    EXPECT_EQ (block.getNumDataChunks(), 0);
}

TEST (BlockFileFormat, NamesAreOneBytePerCharacter)
{
    // A zero byte ends the text, but the whole length is passed.
    const auto image = v5Fields (
        [] (ImageBuilder& b) {
            // The stored length of 5 includes the zero and "CD". If the parser moved on only to
            // the zero byte, the description would start in the wrong place.
            b.i32 (5).raw (bytesOf ({'A', 'B', 0, 'C', 'D'})).text ("after").i32 (0).i32 (0).i32 (0);
        });
    LibraryBlock block;
    ASSERT_EQ (parseBlockFile (block, image), blockFileOkay);
    EXPECT_EQ (block.name, "AB");
    EXPECT_EQ (block.description, "after");

    LibraryBlock accented;
    // One character that takes two bytes in UTF-8, so a writer that used UTF-8 would store a
    // length of 2 here.
    accented.name = juce::String::charToString (static_cast<juce::juce_wchar> (0xE9));
    const auto written = makeBlockFileImage (accented);
    const auto* bytes = static_cast<const juce::uint8*> (written.getData());
    // The name length follows the 26 header bytes and two channel fields of four bytes: 26 + 8 =
    // 34. The text itself starts at 38.
    EXPECT_EQ (bytes[34], 1); // length
    EXPECT_EQ (bytes[38], 0xE9);
    LibraryBlock read;
    ASSERT_EQ (parseBlockFile (read, written), blockFileOkay);
    EXPECT_EQ (read.name, accented.name);
}

TEST (BlockFileOnDisk, ReadingPathsThatAreNotFiles)
{
    TempFolder temp;
    LibraryBlock block;
    EXPECT_EQ (block.readBlockFile (temp.get().getFullPathName()), blockFileInvalidFormat);
    // The path is remembered even though reading failed.
    EXPECT_EQ (block.filePath, temp.get().getFullPathName());
    EXPECT_EQ (block.readBlockFile (temp.file ("missing.blk").getFullPathName()), blockFileInvalidFormat);
    EXPECT_EQ (block.readBlockFile ({}), blockFileInvalidFormat);

    const auto empty = temp.file ("empty.blk");
    ASSERT_TRUE (empty.create());
    EXPECT_EQ (block.readBlockFile (empty.getFullPathName()), blockFileInvalidFormat);
}

TEST (BlockFileOnDisk, WritesByModelIntoANewFolderAndReadsBack)
{
    TempFolder temp;
    LibraryBlock block;
    block.setDeviceVersion (21, 4, 1);
    block.name = "Drive";
    block.addDataChunk (bytesOf ({1, 2}), false);

    // Neither of the two folders in this path exists yet; writeToFile has to create them.
    const auto path = temp.file ("Library/Drive/Drive.blk").getFullPathName();
    ASSERT_TRUE (block.writeToFile (path));
    EXPECT_EQ (block.filePath, path);
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (juce::File (path).loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, makeBlockFileImage (block));

    LibraryBlock read;
    ASSERT_EQ (read.readBlockFile (path), blockFileOkay);
    expectSameContent (read, block);

    LibraryBlock older;
    // The model decides the format: model 8 gets a version 1 file, model 21 the current version.
    older.setDeviceVersion (8, 1, 0);
    const auto olderPath = temp.file ("old.blk").getFullPathName();
    ASSERT_TRUE (older.writeToFile (olderPath));
    juce::MemoryBlock olderOnDisk;
    ASSERT_TRUE (juce::File (olderPath).loadFileAsData (olderOnDisk));
    EXPECT_EQ (olderOnDisk, makeBlockFileImageV1 (older));
}

TEST (BlockFileOnDisk, FailedWriteTellsTheUserAndKeepsTheOldFile)
{
    // Created before the write so that it can record the message; the block is never handed it.
    ScriptedUiServices ui;
    TempFolder temp;
    const auto target = temp.file ("Kept.blk");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // The target's folder cannot be created because a file has its name.
    const auto blocker = temp.file ("NotAFolder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    LibraryBlock block;
    EXPECT_FALSE (block.writeToFile (blocker.getChildFile ("b.blk").getFullPathName()));
    // ASSERT, because the lines below read the first call and there must be one. It also checks
    // that a failed write tells the user once.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].title, "Library Write");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    // Unlike a failed read, a failed write leaves the path empty, so the record does not claim a
    // file that was never written.
    EXPECT_TRUE (block.filePath.isEmpty());

    // Writing over a file that is a folder fails without harm to anything.
    EXPECT_FALSE (block.writeToFile (temp.get().getFullPathName()));
    EXPECT_EQ (target.loadFileAsString(), "old");
}
} // namespace
