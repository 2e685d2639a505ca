// The colour-assignment store and its file form: round trips, the empty file, and damaged
// or hostile files that must leave the store as it was.

#include "model/catalogues/ColorAssignments.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
juce::MemoryBlock saved (const ColorAssignments& store)
{
    juce::MemoryBlock block;
    store.saveToMemory (block);
    return block;
}

// Exclusive-or of the bytes, cut to seven bits, so the result lies between 0 and 127. For the
// empty file the six bytes 01 00 00 00 00 00 give 01, its seventh byte.
juce::uint8 checksum (const juce::uint8* bytes, size_t n)
{
    juce::uint8 sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum ^= bytes[i];
    return static_cast<juce::uint8> (sum & 0x7F);
}

/** Rewrites the final checksum so that only the inner damage is seen. */
void fixOuterChecksum (juce::MemoryBlock& block)
{
    // Needs at least one byte: with an empty block the size minus one would wrap round. The
    // truncation test skips size 0 for that reason.
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[block.getSize() - 1] = checksum (bytes, block.getSize() - 1);
}

// Writes the low byte first on any machine. The value goes through an unsigned type so that
// negative numbers shift predictably: -5 becomes FB FF FF FF.
void putInt32 (juce::MemoryBlock& block, size_t offset, juce::int32 v)
{
    const auto u = static_cast<juce::uint32> (v);
    for (size_t i = 0; i < 4; ++i)
        static_cast<juce::uint8*> (block.getData())[offset + i] = static_cast<juce::uint8> (u >> (8 * i));
}

// "Clean Lead" and "Crunch" share one list and one colour, so the saved file contains a group with
// two names as well as several lists.
ColorAssignments sample()
{
    ColorAssignments store;
    store.setColour (0, "Clean Lead", 0xFF0000);
    store.setColour (0, "Crunch", 0xFF0000);
    store.setColour (11, "4x12 Green", 0x00FF00);
    store.setColour (23, "Tape", 0x0000FF);
    return store;
}

void expectSameContent (const ColorAssignments& a, const ColorAssignments& b)
{
    // The sizes are asserted because the loops index both stores by the same number. Entries and
    // groups are compared by position, so a different order counts as a difference. A failed
    // assertion leaves this helper but not the test that called it.
    ASSERT_EQ (a.getEntries().size(), b.getEntries().size());
    for (size_t e = 0; e < a.getEntries().size(); ++e)
    {
        const auto& x = a.getEntries()[e];
        const auto& y = b.getEntries()[e];
        EXPECT_EQ (x.listKind, y.listKind);
        ASSERT_EQ (x.groups.size(), y.groups.size());
        for (size_t g = 0; g < x.groups.size(); ++g)
        {
            EXPECT_EQ (x.groups[g].colourKey, y.groups[g].colourKey);
            EXPECT_EQ (x.groups[g].names, y.groups[g].names);
        }
    }
}
} // namespace

TEST (ColourAssignments, EmptyStoreIsTheSevenByteFile)
{
    const auto block = saved (ColorAssignments());
    // Two bytes of version, low byte first, then four bytes of entry count, then the checksum.
    const juce::uint8 expected[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    ASSERT_EQ (block.getSize(), sizeof (expected));
    EXPECT_EQ (memcmp (block.getData(), expected, sizeof (expected)), 0);

    // Starts from a filled store to show that a successful load replaces the old content and does
    // not merge with it.
    ColorAssignments store = sample();
    EXPECT_TRUE (store.loadFromMemory (expected, sizeof (expected)));
    EXPECT_EQ (store.getVersion(), 1);
    EXPECT_TRUE (store.getEntries().empty());
}

TEST (ColourAssignments, SetMovesRemovesAndIgnores)
{
    ColorAssignments store;
    // Neither the name "EMPTY" nor an empty name is stored, and no entry is left behind for list
    // 11 or list 0.
    store.setColour (11, "EMPTY", 5);
    store.setColour (0, "", 5);
    EXPECT_TRUE (store.getEntries().empty());

    store.setColour (0, "Lead", 5);
    store.setColour (0, "Lead", 9);
    EXPECT_EQ (store.getColour (0, "Lead"), 9);
    // Group 0 was made for colour 5. A name has one colour per list, so setting 9 takes it out of
    // that group and puts it in a second one.
    EXPECT_FALSE (store.getEntries()[0].groups[0].names.contains ("Lead"));
    EXPECT_EQ (store.getColour (0, "lead"), 0); // case-sensitive
    EXPECT_EQ (store.getColour (11, "Lead"), 0);

    // Colour 0 removes the name. It is also the answer for a name that was never set, so 0 cannot
    // serve as a colour of its own.
    store.setColour (0, "Lead", 0);
    EXPECT_EQ (store.getColour (0, "Lead"), 0);
    EXPECT_EQ (store.getEntries()[0].groups.size(), 2u); // emptied groups stay

    ColorAssignments reloaded;
    const auto block = saved (store);
    ASSERT_TRUE (reloaded.loadFromMemory (block.getData(), block.getSize()));
    ASSERT_EQ (reloaded.getEntries()[0].groups.size(), 2u);
    EXPECT_TRUE (reloaded.getEntries()[0].groups[1].names.isEmpty());
}

TEST (ColourAssignments, RandomStoresSurviveARoundTrip)
{
    // A fixed seed repeats the same stores on every run. The engine's sequence is set by the C++
    // standard; the plain remainders below avoid the library distributions, whose results may
    // differ between implementations.
    std::mt19937 random (20261216);
    for (int round = 0; round < 50; ++round)
    {
        ColorAssignments store;
        const int operations = static_cast<int> (random() % 40);
        for (int i = 0; i < operations; ++i)
        {
            juce::String name;
            const auto length = 1 + random() % 12;
            // Characters 32 to 126, the printable ASCII range, including the space.
            for (size_t c = 0; c < length; ++c)
                name += juce::String::charToString (static_cast<juce::juce_wchar> (32 + random() % 95));

            // Lists 0, 11, 22 and 33 with four colours, one of which is 0, so the sequence removes
            // names as well as adding and moving them.
            store.setColour (static_cast<juce::int32> (random() % 4) * 11, name,
                             static_cast<juce::int32> (random() % 4) * 0x111111);
        }

        const auto block = saved (store);
        ColorAssignments reloaded;
        ASSERT_TRUE (reloaded.loadFromMemory (block.getData(), block.getSize())) << round;
        expectSameContent (store, reloaded);
        // Saving the reloaded store must give the same bytes, so the order of groups and names has
        // to survive too.
        EXPECT_EQ (saved (reloaded), block);
    }
}

TEST (ColourAssignments, AnyChangedByteWithoutItsChecksumIsRefusedWhole)
{
    const auto good = saved (sample());
    // Stops before the last byte, which is the file checksum itself.
    for (size_t i = 0; i + 1 < good.getSize(); ++i)
    {
        auto bad = good;
        // Flipping the lowest bit of one byte always changes the checksum, as the mask 0x7F keeps
        // that bit.
        static_cast<juce::uint8*> (bad.getData())[i] ^= 0x01;

        ColorAssignments store = sample();
        store.setColour (5, "kept", 1);
        EXPECT_FALSE (store.loadFromMemory (bad.getData(), bad.getSize())) << i;
        EXPECT_EQ (store.getColour (5, "kept"), 1) << i; // nothing of the damaged file, nothing lost
    }
}

TEST (ColourAssignments, TruncatedFilesAreRefused)
{
    const auto good = saved (sample());
    for (size_t size = 0; size < good.getSize(); ++size)
    {
        // With the last byte rewritten as a matching checksum, the refusal has to come from the
        // lengths and counts inside the file.
        juce::MemoryBlock cut (good.getData(), size);
        if (size > 0)
            fixOuterChecksum (cut);

        ColorAssignments store;
        store.setColour (0, "kept", 3);
        EXPECT_FALSE (store.loadFromMemory (cut.getData(), cut.getSize())) << size;
        EXPECT_EQ (store.getColour (0, "kept"), 3) << size;
    }

    ColorAssignments store;
    EXPECT_FALSE (store.loadFromMemory (nullptr, 7));
}

struct TamperCase
{
    const char* name;
    size_t offset;     // where the int32 is written
    juce::int32 value; // what is written there
};

void PrintTo (const TamperCase& c, std::ostream* os) { *os << c.name; }

class TamperedColourFile : public ::testing::TestWithParam<TamperCase>
{
};

// Layout of the one-entry, one-group, one-name file below:
// 0 version | 2 entry count | 6 record length | 10 list kind | 14 group count | 18 key |
// 22 name count | 26 name length | 30 "Lead" | 34 record checksum | 35 file checksum
TEST_P (TamperedColourFile, HostileCountsAndLengthsAreRefusedWithTheStoreKept)
{
    ColorAssignments one;
    one.setColour (0, "Lead", 7);
    auto block = saved (one);
    // The offsets are fixed numbers, valid for exactly this size: 30 bytes up to the name, 4 for
    // "Lead" and 2 checksums.
    ASSERT_EQ (block.getSize(), 36u);

    putInt32 (block, GetParam().offset, GetParam().value);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    // The record's checksum covers the 24 bytes from 10 to 33. Offsets 2 and 6 lie before them, so
    // those cases leave it valid. It is rewritten before the file checksum, which covers it.
    if (GetParam().offset >= 10)
        bytes[34] = checksum (bytes + 10, 24); // a well-formed record checksum: only the count lies
    fixOuterChecksum (block);

    ColorAssignments store;
    store.setColour (0, "kept", 3);
    EXPECT_FALSE (store.loadFromMemory (block.getData(), block.getSize()));
    EXPECT_EQ (store.getColour (0, "kept"), 3);
    EXPECT_EQ (store.getColour (0, "Lead"), 0);
}

// Some values miss by the smallest step. A name length of 5 from offset 30 reaches byte 34, one
// past the record's content, and a second name would have to begin where that content ends.
INSTANTIATE_TEST_SUITE_P (
    Table, TamperedColourFile,
    ::testing::Values (TamperCase{"entryCountHuge", 2, 0x7FFFFFFF}, TamperCase{"entryCountNegative", 2, -1},
                       TamperCase{"entryCountTwo", 2, 2}, TamperCase{"recordLengthPastEnd", 6, 1000},
                       TamperCase{"recordLengthNegative", 6, -5}, TamperCase{"groupCountHuge", 14, 1 << 30},
                       TamperCase{"nameCountNegative", 22, -1}, TamperCase{"nameCountTwo", 22, 2},
                       TamperCase{"nameLengthPastRecord", 26, 5}, TamperCase{"nameLengthHuge", 26, 0x7FFFFFF0}));

TEST (ColourAssignments, NameTextStopsAtAZeroByte)
{
    ColorAssignments one;
    one.setColour (0, "Lead", 7);
    auto block = saved (one);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    // The stored name length stays 4, so the record still adds up; just the text is shortened to
    // "Le".
    bytes[32] = 0; // "Le\0d"
    bytes[34] = checksum (bytes + 10, 24);
    fixOuterChecksum (block);

    ColorAssignments store;
    ASSERT_TRUE (store.loadFromMemory (block.getData(), block.getSize()));
    EXPECT_EQ (store.getColour (0, "Le"), 7);
}
