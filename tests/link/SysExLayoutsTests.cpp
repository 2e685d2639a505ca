// Field-layout look-ups and the sizes builders take from them.

#include "link/wire/SysExLayouts.h"

#include <gtest/gtest.h>

// Offsets count from the start of the whole message, F0 included, and the payload begins at byte
// 6, after the function byte at index 5. For model 21, two septets at 6 and 7 come before field 2,
// which therefore starts at 8.
TEST (SysExLayouts, LookUps)
{
    const auto* header = SysExLayouts::presetDumpHeader (21);
    EXPECT_EQ (layoutFieldOffset (header, 2), 8);
    EXPECT_EQ (layoutFieldSeptets (header, 2), 3);
    // A field id the table does not hold gives -1 from both look-ups, so a caller must test the
    // result before using it as an index or a width.
    EXPECT_EQ (layoutFieldOffset (header, 3), -1);
    EXPECT_EQ (layoutFieldSeptets (header, 3), -1);

    // The 0x38 table starts at field 1.
    EXPECT_EQ (layoutFieldOffset (SysExLayouts::notification38(), 0), -1);
    // The look-up goes by field id, not by position in the table: field 1 here and field 2 of the
    // 0x39 table both sit on the first payload byte.
    EXPECT_EQ (layoutFieldOffset (SysExLayouts::notification38(), 1), 6);
    EXPECT_EQ (layoutFieldOffset (SysExLayouts::notification39(), 2), 6);

    // A null table is a valid argument: the look-ups answer -1, but the size answers 0.
    EXPECT_EQ (layoutFieldOffset (nullptr, 0), -1);
    EXPECT_EQ (layoutFieldSeptets (nullptr, 0), -1);
    EXPECT_EQ (layoutPayloadSize (nullptr), 0);
}

TEST (SysExLayouts, PayloadSizesPerGeneration)
{
    struct Case
    {
        const char* name;
        const SysExFieldLayout* table;
        int size;
    };
    // The models are picked on both sides of a layout change: 16 takes the longer 0x77 header and
    // 15 the shorter. For 0x7A, models 6 and 20 share a size while 9 between them has its own, so
    // a single model threshold cannot select the table.
    const Case cases[] = {
        {"0x03 third", SysExLayouts::presetRequest (21), 3},
        {"0x03 older", SysExLayouts::presetRequest (8), 2},
        {"0x46 request", SysExLayouts::bundleRequest(), 2},
        {"0x77 third", SysExLayouts::presetDumpHeader (16), 5},
        {"0x77 older", SysExLayouts::presetDumpHeader (15), 4},
        {"0x78 third", SysExLayouts::presetDumpData (21), 3074},
        {"0x78 older", SysExLayouts::presetDumpData (3), 194},
        {"0x79", SysExLayouts::presetDumpFooter(), 3},
        {"0x19 models 6-8", SysExLayouts::cabinetRequest (7), 2},
        {"0x19 other older", SysExLayouts::cabinetRequest (3), 1},
        {"0x19 third", SysExLayouts::cabinetRequest (21), 2},
        {"0x7A models 6-8", SysExLayouts::cabinetDumpHeader (6), 4},
        {"0x7A other older", SysExLayouts::cabinetDumpHeader (9), 3},
        {"0x7A third", SysExLayouts::cabinetDumpHeader (20), 4},
        {"0x7B third", SysExLayouts::cabinetDumpData (21), 1282},
        {"0x7B older", SysExLayouts::cabinetDumpData (2), 162},
        {"0x7C", SysExLayouts::cabinetDumpFooter(), 5},
        {"0x68 third", SysExLayouts::cabinetImageData (18), 1282},
        {"0x1F", SysExLayouts::blockDataRequest(), 2},
        {"0x74 older", SysExLayouts::blockDataHeader (5), 5},
        {"0x74 third", SysExLayouts::blockDataHeader (21), 4},
        {"0x75 third", SysExLayouts::blockDataValues (21), 770},
        {"0x75 older", SysExLayouts::blockDataValues (5), 194},
        {"0x08", SysExLayouts::versionReply(), 6},
        {"0x47", SysExLayouts::systemInfoReply(), 10},
        {"0x64", SysExLayouts::statusReply(), 2},
        {"0x51", SysExLayouts::transferStart(), 3},
        {"0x32", SysExLayouts::notification32(), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ (layoutPayloadSize (c.table), c.size) << c.name;
}

// The offsets agree with the 0x7A sizes tested above. Model 4 has one septet at 6 and the count at
// 7 and 8, three in all; model 21 has two septets at 6 and 7 and the count at 8 and 9, four in
// all.
TEST (SysExLayouts, FieldPositionsOfTheCabinetHeaders)
{
    struct Case
    {
        int model;
        // Index within the model's own table: the count is field 2 for model 7 but field 1 for
        // model 21, though both place it at offset 8.
        int field;
        int offset;
        int septets;
    };
    const Case cases[] = {
        {7, 2, 8, 2},  // bank, slot, count
        {4, 1, 7, 2},  // cabinet number, count
        {21, 1, 8, 2}, // two-septet cabinet number, count
        {21, 0, 6, 2},
    };
    for (const auto& c : cases)
    {
        const auto* table = SysExLayouts::cabinetDumpHeader (c.model);
        EXPECT_EQ (layoutFieldOffset (table, c.field), c.offset) << c.model;
        EXPECT_EQ (layoutFieldSeptets (table, c.field), c.septets) << c.model;
    }
}
