// Library blocks saved on model 20: their data sequence translated into the served device's
// layout, refused when it cannot be, and the result accepted by the simulated device.

#include "LibraryFolderFixture.h"
#include "presets/Gen3TestData.h"

#include "data/BlockFile.h"
#include "data/presets/Gen3TranslationData.h"
#include "link/messages/BlockDataMessages.h"
#include "sim/SimDeviceState.h"

#include <gtest/gtest.h>

using namespace librarytest;

namespace
{
constexpr juce::uint16 ampBlock = 58; // four channels on models 20 and 21; 152 parameters on 21

// Appends the raw message with its F0 and F7, so that the sequence can be cut into messages again.
void append (juce::MemoryBlock& out, const juce::MidiMessage& m)
{
    out.append (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
}

/** A block-data sequence as model 20 sends it, values counting up from 1. */
juce::MemoryBlock model20Dump (juce::uint16 blockId, int valueCount)
{
    // Counting from 1 keeps 0 free: a zero in a translated block then means a parameter the source
    // did not give. The checks in here are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    juce::MemoryBlock out;
    juce::MidiMessage m;
    BlockDataHeader header;
    header.blockId = blockId;
    header.valueCount = static_cast<juce::uint16> (valueCount);
    EXPECT_TRUE (buildBlockDataHeader (m, header, 20));
    append (out, m);
    // The header announces the total, while each message carries at most 256 values: 600 go out as
    // 256, 256 and 88. The numbering runs on across messages, so the second one starts with 257.
    for (int first = 0; first < valueCount; first += 256)
    {
        BlockDataValues values;
        values.count = juce::jmin (256, valueCount - first);
        for (int i = 0; i < values.count; ++i)
            values.values.add (static_cast<juce::uint16> (first + i + 1));
        EXPECT_TRUE (buildBlockDataValues (m, values, 20));
        append (out, m);
    }
    EXPECT_TRUE (buildBlockDataEnd (m, 20));
    append (out, m);
    return out;
}

/** The messages of a sequence, split at each F7. */
std::vector<juce::MidiMessage> messagesOf (const juce::MemoryBlock& blob)
{
    std::vector<juce::MidiMessage> messages;
    const auto* b = static_cast<const juce::uint8*> (blob.getData());
    size_t start = 0;
    for (size_t i = 0; i < blob.getSize(); ++i)
        if (b[i] == 0xF7)
        {
            // The length includes the F7 itself. Bytes after the last F7 belong to no message and
            // are left out.
            messages.emplace_back (b + start, static_cast<int> (i + 1 - start));
            start = i + 1;
        }
    return messages;
}

// The library and its folder come from the base class and exist before the constructor body runs,
// which then sets model 21 as the device that blocks are translated for.
struct Gen3BlockDumpTest : public ::testing::Test, protected LibraryFolder
{
    Gen3BlockDumpTest() { library.setConnectedDevice (21, 5, 1); }

    // Saves the dump as the block's single data chunk and marks the file as made on model 20. That
    // recorded version is what makes loading translate the chunk.
    juce::String writeModel20Block (const juce::MemoryBlock& dump)
    {
        LibraryBlock block;
        block.setDeviceVersion (20, 1, 3);
        block.effectType = 10;
        block.name = "Crunch";
        block.addDataChunk (dump, false);
        const auto path = folder().getChildFile ("Crunch.blk").getFullPathName();
        EXPECT_TRUE (writeBlockFile (block, path));
        return path;
    }
};
} // namespace

TEST_F (Gen3BlockDumpTest, ValuesThatDoNotFillTheChannelsAreRefused)
{
    Gen3TranslationData::ScopedInstall install (gen3test::smallData());
    const BlockVersion version{20, 1, 3};
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        {"7 values for 4 channels", model20Dump (ampBlock, 7)},
        {"a block model 20 does not know", model20Dump (126 + 1000, 8)},
        {"too short", juce::MemoryBlock ("\xF0\x00\x5E", 3)},
        {"another maker", juce::MemoryBlock ("\xF0\x00\x5F\x21\x14\x74\x00\xF7", 8)},
    };
    // Seven values cannot be shared evenly among four channels, and block id 1126 is unknown to
    // model 20. The raw cases pass their length because a zero byte inside would end a C string
    // early; the last of them differs from a right start in its fourth byte, 5F instead of 5E.
    for (auto& c : cases)
    {
        // Translation rewrites its argument, so each case works on a copy and keeps the original
        // to show that a refused dump comes back unchanged.
        auto bytes = c.bytes;
        EXPECT_EQ (library.translateBlockDump (version, bytes), blockFileIncompatibleEffectType) << c.what;
        EXPECT_TRUE (bytes == c.bytes) << c.what;
    }
}

TEST_F (Gen3BlockDumpTest, FourChannelsComeOutInMessagesOf256Values)
{
    // The test data is what makes this translation possible: with the shipped data a dump of the
    // same block and size is refused, as a later test checks.
    Gen3TranslationData::ScopedInstall install (gen3test::smallData());
    auto bytes = model20Dump (ampBlock, 4 * 150);
    ASSERT_EQ (library.translateBlockData ({20, 1, 3}, bytes), blockFileOkay);

    const auto messages = messagesOf (bytes);
    // Four channels of 152 parameters are 608 values: a header, messages of 256, 256 and 96
    // values, and the end message.
    ASSERT_EQ (messages.size(), 5u);
    for (auto& m : messages)
        EXPECT_EQ (m.getRawData()[4], 21); // framed for the served device
    BlockDataHeader header;
    ASSERT_TRUE (parseBlockDataHeader (messages[0], header));
    EXPECT_EQ (header.blockId, ampBlock);
    EXPECT_EQ (header.valueCount, 4 * 152);
    const int counts[] = {256, 256, 96};
    for (int i = 0; i < 3; ++i)
    {
        BlockDataValues values;
        ASSERT_TRUE (parseBlockDataValues (messages[(size_t)i + 1], values));
        EXPECT_EQ (values.count, counts[i]);
    }
    EXPECT_TRUE (isBlockDataEnd (messages[4]));

    BlockData block;
    ASSERT_TRUE (parseBlockDataBlob (bytes, block));
    ASSERT_EQ (block.values.size(), 608);
    // Each channel grows from 150 to 152 values, so its start moves. For channel 2 the source
    // values 301 to 450 land at indexes 304 to 453, and indexes 454 and 455 have no source.
    for (int channel = 0; channel < 4; ++channel)
    {
        EXPECT_EQ (block.values[channel * 152], channel * 150 + 1); // parameter 0 of each channel
        EXPECT_EQ (block.values[channel * 152 + 149], channel * 150 + 150);
        EXPECT_EQ (block.values[channel * 152 + 151], 0); // not given by the source
    }
}

TEST_F (Gen3BlockDumpTest, ShippedDataRefusesModel20BlocksWithALogLine)
{
    ASSERT_TRUE (started);
    const auto path = writeModel20Block (model20Dump (ampBlock, 600));
    int code = -1;
    juce::String message;
    // An id of 0 means that no block was loaded; the reason is given in code and message, and the
    // same text must reach the log file in the library folder.
    EXPECT_EQ (library.loadBlockFile (path, code, message), 0);
    EXPECT_EQ (code, blockFileIncompatibleEffectType);
    EXPECT_EQ (message, path + ": Effect type is incompatible with the connected device.");
    EXPECT_TRUE (library.hasLoggedErrors());
    const auto log = folder().getChildFile (BlockLibraryManager::logFileName).loadFileAsString();
    EXPECT_TRUE (log.contains (message)) << log;
}

TEST_F (Gen3BlockDumpTest, ATranslatedBlockLoadsAndTheDeviceTakesItsValues)
{
    ASSERT_TRUE (started);
    // Has to come before the load, because the translation happens inside loadBlockFile.
    Gen3TranslationData::ScopedInstall install (gen3test::smallData());
    const auto path = writeModel20Block (model20Dump (ampBlock, 600));
    int code = -1;
    juce::String message;
    const auto id = library.loadBlockFile (path, code, message);
    ASSERT_NE (id, 0) << message;
    EXPECT_EQ (code, blockFileOkay);

    juce::MemoryBlock data;
    ASSERT_TRUE (library.getBlock (0)->getDataChunk (0, data));
    BlockData block;
    ASSERT_TRUE (parseBlockDataBlob (data, block));
    SimDeviceState device;
    std::vector<std::uint16_t> values;
    // The parsed values are copied into the 16-bit vector that the simulated device takes. It must
    // accept them and then hold the same number, so the translated layout has the size the device
    // expects for this block.
    for (auto v : block.values)
        values.push_back (static_cast<std::uint16_t> (v));
    EXPECT_TRUE (device.applyBlockData (block.blockId, values));
    EXPECT_EQ (device.blockData (block.blockId).size(), values.size());
}
