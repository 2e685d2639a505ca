// Model names, firmware texts, preset counts, translatability and .syx file kinds.

#include "DumpFixtures.h"
#include "LinkTestHelpers.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceModels.h"

#include <gtest/gtest.h>

using namespace linktest;

// The table has no stored length: the row whose modelId is -1 ends it. The loops here stop only at
// that row, so a row added after it would go unchecked, and a table without it would be read past
// its end.
TEST (DeviceModels, TableOrderAndNames)
{
    std::vector<int> ids;
    for (auto* row = deviceModelTable; row->modelId != -1; ++row)
        ids.push_back (row->modelId);
    // Ids are compared in table order, unsorted: 10 stands between 5 and 6. Moving a row therefore
    // fails the test even when no row is added or lost.
    EXPECT_EQ (ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 10, 6, 7, 8, 16, 17, 18, 20, 21}));
    EXPECT_STREQ (findDeviceModelName (21), "ZQ3");
    // 9 lies inside the range of ids in use but has no row, so the lookup must answer with a null
    // pointer and not with a neighbour's name.
    EXPECT_EQ (findDeviceModelName (9), nullptr);

    // The third generation as the sharing client's product list and the preset translator's
    // log name them.
    EXPECT_STREQ (findDeviceModelName (20), "WN7");
    EXPECT_STREQ (findDeviceModelName (16), "V3");
    EXPECT_STREQ (findDeviceModelName (17), "YL5");
    EXPECT_STREQ (findDeviceModelName (18), "YL6");

    // Every name is the one model's: no row repeats a name or names another model's.
    juce::StringArray names;
    for (auto* row = deviceModelTable; row->modelId != -1; ++row)
    {
        EXPECT_FALSE (names.contains (row->name)) << row->name;
        names.add (row->name);
    }
    for (auto* row = deviceModelTable; row->modelId != -1; ++row)
    {
        if (row->modelId != 21)
        {
            EXPECT_NE (juce::String (row->name), "ZQ3") << row->modelId;
        }
    }
}

// The major number is not always printed as it stands. By these rows 0x42 (66) prints as 2 with
// the beta suffix, which is 66 - 64. On model 7 a major of 31 prints as "Orvan 1" and 25 as
// "Veltrix 5", while 18 stays 18. Model 3 at 30 is still "Veltrix 10", and model 5 at 25 gets no
// prefix. The minor number is padded to two digits, so 5 prints as 05.
TEST (DeviceModels, ModelAndVersionTexts)
{
    struct Case
    {
        int model;
        juce::uint32 major, minor;
        bool known;
        const char* version;
    };
    const Case cases[] = {
        {21, 0x42, 5, true, "2.05 - beta"}, {21, 3, 0, true, "3.00"},         {16, 12, 34, true, "12.34"},
        {7, 31, 2, true, "Orvan 1.02"},     {7, 25, 2, true, "Veltrix 5.02"}, {3, 30, 0, true, "Veltrix 10.00"},
        {7, 18, 8, true, "18.08"},          {6, 20, 0, true, "20.00"},        {5, 25, 1, true, "25.01"},
        {9, 1, 50, false, "1.50"},
    };
    for (const auto& c : cases)
    {
        FirmwareVersionInfo info;
        info.modelId = static_cast<juce::uint8> (c.model);
        info.major = c.major;
        info.minor = c.minor;
        // The float is filled from the raw major number, so the first row holds 66.05 here while
        // its expected text begins with 2.05.
        info.version = static_cast<float> (c.minor) / 100.0f + static_cast<float> (c.major);
        juce::String model, version;
        EXPECT_EQ (info.getModelAndVersionText (model, version), c.known) << c.model;
        EXPECT_EQ (version, c.version) << c.model << " " << c.major;
        // An id without a row makes the call return false, yet both texts are still filled: the
        // version as usual, and the model as a fallback built from the id.
        if (!c.known)
        {
            EXPECT_EQ (model, "Device Id 9");
        }
    }
}

// The cases fall into three groups. Some models have a fixed count, and model 8 keeps its 512 even
// when the system info says 1024. Model 6 changes with firmware, from 512 at 15.3 to 768 at 15.4.
// Models 16 and 21 take the count from the system info but differ without one: model 16 falls back
// to 512 for both null and zero, while model 21 gives -1 for null and passes zero through.
TEST (DeviceModels, PresetCounts)
{
    DeviceSystemInfo system;
    system.presetCount = 1024;
    DeviceSystemInfo zero;

    struct Case
    {
        int model;
        juce::uint32 major, minor;
        const DeviceSystemInfo* info;
        int expected;
    };
    const Case cases[] = {
        {3, 0, 0, nullptr, 384},   {5, 0, 0, nullptr, 128},  {10, 0, 0, nullptr, 128}, {6, 15, 3, nullptr, 512},
        {6, 15, 4, nullptr, 768},  {7, 16, 0, nullptr, 768}, {8, 0, 0, &system, 512},  {17, 0, 0, nullptr, 512},
        {16, 0, 0, &system, 1024}, {16, 0, 0, &zero, 512},   {16, 0, 0, nullptr, 512}, {21, 0, 0, &system, 1024},
        {21, 0, 0, nullptr, -1},   {21, 0, 0, &zero, 0},
    };
    for (const auto& c : cases)
    {
        FirmwareVersionInfo info;
        info.modelId = static_cast<juce::uint8> (c.model);
        info.major = c.major;
        info.minor = c.minor;
        EXPECT_EQ (info.getNumPresets (c.info), c.expected) << c.model << " " << c.major << "." << c.minor;
    }
}

// One info object is reused throughout, so a field set for one check carries over to the next:
// major is still 20 when models 8 and 21 are tried. Model 3 switches at major 20, from a fixed 100
// to the reported value2.
TEST (DeviceModels, SecondaryCounts)
{
    DeviceSystemInfo system;
    system.value1 = 40000;
    system.value2 = 30000;
    FirmwareVersionInfo info;

    info.modelId = 3;
    info.major = 19;
    EXPECT_EQ (info.getSecondaryCount (&system), 100);
    info.major = 20;
    EXPECT_EQ (info.getSecondaryCount (&system), 30000);
    info.modelId = 8;
    EXPECT_EQ (info.getSecondaryCount (nullptr), 512);
    info.modelId = 21;
    EXPECT_EQ (info.getSecondaryCount (&system), 0);
    // The sum is cut to 16 bits: 40000 + 30000 = 70000, and 70000 - 65536 = 4464.
    EXPECT_EQ (info.getTotalSecondaryCount (&system), (40000 + 30000) & 0xFFFF);
    EXPECT_EQ (info.getTotalSecondaryCount (nullptr), 4096);
}

// Both tables share one struct. In the second, translatable holds the expected family answer and
// needed holds the expected "different" flag.
TEST (DeviceModels, TranslationAndFamilies)
{
    struct Case
    {
        int a, b;
        bool translatable, needed;
    };
    // Equal ids are translatable with no work needed, even for 9, which has no row in the model
    // table.
    const Case translations[] = {{20, 21, true, true}, {21, 21, true, false}, {5, 10, false, false},
                                 {3, 16, true, true},  {9, 9, true, false},   {21, 4, false, false}};
    for (const auto& c : translations)
    {
        // The flag starts as the opposite of the expected value, so a call that returns true
        // without writing it fails. When the call returns false, the flag is not checked.
        bool needed = !c.needed;
        EXPECT_EQ (canTranslatePresetModels (c.a, c.b, needed), c.translatable) << c.a << "," << c.b;
        if (c.translatable)
        {
            EXPECT_EQ (needed, c.needed);
        }
    }

    const Case families[] = {{5, 10, true, true},  {3, 6, false, false},   {6, 3, true, true},
                             {18, 17, true, true}, {21, 20, false, false}, {7, 7, true, false}};
    for (const auto& c : families)
    {
        bool different = !c.needed;
        EXPECT_EQ (isSameModelFamily (c.a, c.b, different), c.translatable) << c.a << "," << c.b;
        if (c.translatable)
        {
            EXPECT_EQ (different, c.needed);
        }
    }
}

namespace
{
// Two zero words make the shortest useful dump: header, one data message and footer. The bank is a
// parameter because the same dump counts as a preset or as a system file depending on bank and
// model.
Bytes presetDump (int model, int bank = 1)
{
    // The round brackets matter: they ask for two elements of value 0, whereas braces would list
    // the elements 2 and 0.
    return joined (makePresetDump (std::vector<juce::uint16> (2, 0), model, bank, 0));
}

// The two forms differ in their function bytes, 7A, 7B, 7C against 5A, 5B, 5C. Both must be
// recognised as one cabinet, and the bank case below mixes them.
Bytes cabDump (int model, bool imageFormat = false)
{
    const auto m = static_cast<juce::uint8> (model);
    if (imageFormat)
        return concat (
            {frame (m, 0x5A, {0, 0, 0, 0, 0, 0}), frame (m, 0x5B, {0, 0}), frame (m, 0x5C, {0, 0, 0, 0, 0})});
    return concat ({frame (m, 0x7A, {1, 0, 0, 0}), frame (m, 0x7B, {0, 0}), frame (m, 0x7C, {0, 0, 0, 0, 0})});
}

juce::MemoryBlock blob (const Bytes& b) { return juce::MemoryBlock (b.data(), b.size()); }
} // namespace

TEST (SysExFileClassification, EveryKind)
{
    // This message alone separates two of the cases below: a preset followed by two cabinets is
    // presetWithCabinets behind it and none without it.
    const auto bundle = frame (21, 0x46, {1, 0});
    // None of these bytes is 0xF0, so they cannot start a message, and a preset followed by them
    // must still count as one.
    const Bytes junk{0x00, 0x01, 0x7F};

    struct Case
    {
        const char* name;
        Bytes file;
        SysExFileKind expected;
    };
    // The first message's model decides what is counted: a model 21 preset followed by a model 20
    // one stays a single preset. Bank 3 means a system file on model 3 but a preset on model 21.
    // Headers and footers must balance, so two headers with one footer give none. In the
    // hand-written bytes 0x21 (33) belongs to the maker prefix, while a plain 21 (0x15) is the
    // model.
    const Case cases[] = {
        {"empty", {}, SysExFileKind::none},
        {"five bytes", {0xF0, 0x00, 0x5E, 0x21, 21}, SysExFileKind::none},
        {"another maker", {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x01, 0xF7}, SysExFileKind::none},
        {"cabinet", cabDump (21), SysExFileKind::cabinet},
        {"cabinet, image format", cabDump (21, true), SysExFileKind::cabinet},
        {"cabinet bank", concat ({cabDump (21), cabDump (21), cabDump (21, true)}), SysExFileKind::cabinetBank},
        {"preset", presetDump (21), SysExFileKind::preset},
        {"preset bank", concat ({presetDump (21), presetDump (21)}), SysExFileKind::presetBank},
        {"system by transfer start", concat ({frame (5, 0x61, {0, 1, 0}), frame (5, 0x62)}), SysExFileKind::system},
        {"system by bank 3 on model 3", presetDump (3, 3), SysExFileKind::system},
        {"system by bank 6 on model 7", presetDump (7, 6), SysExFileKind::system},
        {"bank 3 on model 21 is a preset", presetDump (21, 3), SysExFileKind::preset},
        {"preset with cabinets", concat ({bundle, presetDump (21), cabDump (21), cabDump (21)}),
         SysExFileKind::presetWithCabinets},
        {"the same without the bundle header", concat ({presetDump (21), cabDump (21), cabDump (21)}),
         SysExFileKind::none},
        {"preset bank with cabinets", concat ({bundle, presetDump (21), cabDump (21), bundle, presetDump (21)}),
         SysExFileKind::presetBankWithCabinets},
        {"two headers, one footer", concat ({presetDump (21), frame (21, 0x77, {1, 1, 0, 0, 0})}), SysExFileKind::none},
        {"firmware", concat ({frame (21, 0x7D, {1}), frame (21, 0x7E, {1}), frame (21, 0x7F, {2})}),
         SysExFileKind::firmware},
        {"junk padded preset", concat ({presetDump (21), junk}), SysExFileKind::preset},
        {"another model's preset is not counted", concat ({presetDump (21), presetDump (20)}), SysExFileKind::preset},
        {"mixed models, the first decides", concat ({cabDump (20), presetDump (21)}), SysExFileKind::cabinet},
        // A first model byte with its top bit set is no model: nothing matches it, however
        // the masked byte (0x95 & 0x7F is 21) would read.
        {"model byte 0x95 before model-21 presets",
         concat ({{0xF0, 0x00, 0x5E, 0x21, 0x95, 0x77, 0xF7}, presetDump (21)}), SysExFileKind::none},
        {"model byte 0x80 before a model-0 preset",
         concat ({{0xF0, 0x00, 0x5E, 0x21, 0x80, 0x77, 0xF7}, presetDump (0)}), SysExFileKind::none},
        {"model byte 0xFD", concat ({{0xF0, 0x00, 0x5E, 0x21, 0xFD, 0x77, 0xF7}, presetDump (125)}),
         SysExFileKind::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ (classifySysExFile (blob (c.file)), c.expected) << c.name;
}

TEST (SysExFileClassification, Description)
{
    juce::String text;
    describeSysExFile (blob (presetDump (21)), text);
    EXPECT_EQ (text, "Device:        ZQ3\nFile Type:    Preset File");

    // The maker prefix is right here but model 9 has no name, so the device text is empty. The
    // next input lacks the prefix altogether and gets the "unknown device" text instead.
    describeSysExFile (blob ({0xF0, 0x00, 0x5E, 0x21, 9, 0x77}), text);
    EXPECT_EQ (text, "Device:        \nFile Type:    <unknown file type>");

    describeSysExFile (blob ({1, 2, 3}), text);
    EXPECT_EQ (text, "Device:        <unknown device>\nFile Type:    <unknown file type>");
}
