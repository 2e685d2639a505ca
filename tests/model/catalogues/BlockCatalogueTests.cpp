/*
 * Pins down the look-ups that turn a block id into its effect type, name, availability, and scene,
 * channel and tempo properties, and those that turn preset indexes into labels and back. The
 * functions share the id as key but differ in how they treat ids outside the catalogue, so the
 * cases cluster around the edges of id ranges. Outputs are filled with a marker beforehand
 * wherever it matters whether a failed call clears them or leaves them alone.
 */
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/PresetLocations.h"

#include <gtest/gtest.h>

TEST (BlockCatalogue, EffectTypeOfBlock)
{
    // Type 6 has no upper bound here: every id tried from 210 up to 65535 maps to it, while 209
    // just below gives 0. A type of 6 therefore does not prove that the block exists; 300 has the
    // type but lies past the last named id, 273.
    const std::pair<int, int> cases[] = {
        {0, 0},    {1, 1},    {3, 3},   {58, 10}, {62, 11}, {41, 45}, {178, 15},
        {207, 61}, {208, 62}, {209, 0}, {210, 6}, {273, 6}, {300, 6}, {65535, 6},
    };
    for (const auto& [block, type] : cases)
        EXPECT_EQ (effectTypeForBlock (static_cast<juce::uint16> (block)), type) << block;
}

TEST (BlockCatalogue, BlockNames)
{
    struct Case
    {
        int blockId;
        // Asks for the instance number to be dropped where the type has a single instance: 58
        // becomes "Amp" instead of "Amp 1", but 119 stays "Drive 2".
        bool drop;
        bool found;
        const char* name;
    };
    const Case cases[] = {
        {58, true, true, "Amp"},
        {58, false, true, "Amp 1"},
        {39, true, true, "Input"},     // "Input 3": a type of its own with one instance
        {41, true, true, "Input USB"}, // no trailing digit
        {119, true, true, "Drive 2"},  // two Drive instances: kept
        {118, true, true, "Drive 1"},
        {62, true, true, "Cab"},
        {63, true, true, "Cab"},
        {4, true, true, "Modifier 2"},        // sixteen modifiers
        {74, true, true, "Multitap Delay 1"}, // the device offers none: instances 0
        {250, true, true, "Shunt"},
        {273, false, true, "Shunt"},
        {208, true, true, "4CM"},
        {209, true, false, ""},
        {274, false, false, ""},
    };
    for (const auto& c : cases)
    {
        // An unknown id must empty the name as well as return false, so text left from an earlier
        // call cannot be shown for it.
        juce::String name = "stale";
        EXPECT_EQ (blockNameForId (static_cast<juce::uint16> (c.blockId), name, c.drop), c.found) << c.blockId;
        EXPECT_EQ (name, c.name) << c.blockId;
    }
}

TEST (BlockCatalogue, BlocksOfType)
{
    EXPECT_EQ (firstBlockIdOfType (10), 58);
    // Ids 210 to 273 are all shunts, yet the type is represented by its first id alone, both here
    // and in the list below.
    EXPECT_EQ (firstBlockIdOfType (6), 210);
    EXPECT_EQ (firstBlockIdOfType (45), 41);
    EXPECT_EQ (firstBlockIdOfType (63), -1);

    // The ids are appended: the 999 already in the array survives, so a caller wanting a fresh
    // list must clear it first.
    juce::Array<juce::int16> ids{999};
    getBlockIdsOfType (11, ids);
    EXPECT_EQ (ids, (juce::Array<juce::int16>{999, 62, 63, 64, 65}));

    ids.clear();
    getBlockIdsOfType (6, ids);
    EXPECT_EQ (ids, (juce::Array<juce::int16>{210}));
}

TEST (BlockCatalogue, Availability)
{
    // A block can have a type and a name and still be unavailable. Drive shows the limit: 118 and
    // 119 are its two instances, and 120 is refused. Shunts end at 273, although 274 would still
    // map to type 6.
    const std::pair<int, bool> cases[] = {
        {58, true},  {59, false}, {74, false}, {118, true},  {119, true}, {120, false}, {3, true},    {18, true},
        {19, false}, {210, true}, {273, true}, {274, false}, {41, true},  {201, true},  {209, false}, {98, false},
    };
    for (const auto& [block, available] : cases)
        EXPECT_EQ (isBlockAvailable (static_cast<juce::uint16> (block)), available) << block;
}

TEST (BlockCatalogue, SceneBypassAndChannelsDependOnModel)
{
    struct Case
    {
        int blockId;
        int model;
        bool bypass;
        bool channels;
    };
    // The two answers are independent: block 127 has channels but no scene bypass, and block 1 the
    // reverse. The model matters too, as 58 has both on 20 and 21 and neither on 16.
    const Case cases[] = {
        {2, 21, false, false},   {58, 21, true, true},    {58, 20, true, true},   {58, 16, false, false},
        {0, 21, false, false},   {250, 21, false, false}, {127, 21, false, true}, {183, 21, false, false},
        {190, 21, false, false}, {1, 21, true, false},    {45, 21, true, false},  {46, 21, true, true},
        {134, 21, true, false},  {138, 21, true, true},   {166, 21, true, false}, {178, 21, true, true},
        {186, 21, true, false},  {195, 21, true, true},   {205, 21, true, true},  {206, 21, true, false},
        {207, 21, true, true},   {208, 21, true, true},
    };
    for (const auto& c : cases)
    {
        const auto id = static_cast<juce::uint16> (c.blockId);
        EXPECT_EQ (supportsSceneBypass (id, c.model), c.bypass) << c.blockId << " model " << c.model;
        EXPECT_EQ (blockHasChannels (id, c.model), c.channels) << c.blockId << " model " << c.model;
    }
}

// The parameter id means nothing without the block: 19 is tempo-controlled on Delay 1 but not on
// Amp. All instances of a type share one list, which is why 19 and 59 are tried on different
// Delays.
TEST (BlockCatalogue, TempoParametersFollowTheBlockType)
{
    EXPECT_TRUE (isTempoControlledParameter (70, 19));  // Delay 1
    EXPECT_TRUE (isTempoControlledParameter (73, 59));  // Delay 4
    EXPECT_TRUE (isTempoControlledParameter (2, 83));   // Control
    EXPECT_TRUE (isTempoControlledParameter (181, 79)); // Plex Delay 4
    EXPECT_FALSE (isTempoControlledParameter (70, 20));
    EXPECT_FALSE (isTempoControlledParameter (58, 19)); // Amp: none
    EXPECT_FALSE (isTempoControlledParameter (0, 15));
    EXPECT_FALSE (isTempoControlledParameter (250, 15));
}

TEST (BlockCatalogue, TypeAndBypassParameters)
{
    EXPECT_EQ (typeParameterIdForBlock (58), 10);
    EXPECT_EQ (typeParameterIdForBlock (62), 24);
    EXPECT_EQ (typeParameterIdForBlock (76), 118);
    EXPECT_EQ (typeParameterIdForBlock (1), -1);
    EXPECT_EQ (typeParameterIdForBlock (0), -1);
    EXPECT_EQ (typeParameterIdForBlock (215), -1);
    // -1 means there is no such parameter, and it comes back even for Amp, which does support
    // scene bypass on model 21. The two questions must not stand in for each other.
    EXPECT_EQ (bypassParamIdForBlock (58), -1);
    EXPECT_EQ (bypassParamIdForBlock (0), -1);
}

TEST (BlockCatalogue, OlderModels)
{
    juce::String name;
    EXPECT_TRUE (blockNameForIdV3 (36, name));
    EXPECT_EQ (name, "Ircapture");
    // Shunts lie elsewhere in this numbering: 1024 to 1087, so 210, a shunt in the newer
    // catalogue, has no name here.
    EXPECT_TRUE (blockNameForIdV3 (1087, name));
    EXPECT_EQ (name, "Shunt");
    EXPECT_FALSE (blockNameForIdV3 (1088, name));
    EXPECT_EQ (name, "");
    EXPECT_FALSE (blockNameForIdV3 (210, name));
    EXPECT_TRUE (blockNameForIdV3 (58, name));
    EXPECT_EQ (name, "Amp 1"); // never drops the instance number

    struct Case
    {
        int blockId;
        // The yl column is checked against both the YL5 and the YL6 function, which agree on every
        // id listed. The wn7 column differs from v3 at the top: 207 and 208 have types of their
        // own, and shunts start at 210 instead of 1024.
        int v3, yl, wn7;
    };
    const Case cases[] = {
        {58, 10, 10, 10}, {201, 58, 58, 58}, {203, 59, 0, 59}, {206, 60, 0, 60}, {209, 60, 0, 0},
        {207, 60, 0, 61}, {208, 60, 0, 62},  {210, 0, 0, 6},   {1023, 0, 0, 6},  {1024, 6, 6, 6},
    };
    for (const auto& c : cases)
    {
        const auto id = static_cast<juce::uint16> (c.blockId);
        EXPECT_EQ (effectTypeForBlockV3 (id), c.v3) << c.blockId;
        EXPECT_EQ (effectTypeForBlockYL5 (id), c.yl) << c.blockId;
        EXPECT_EQ (effectTypeForBlockYL6 (id), c.yl) << c.blockId;
        EXPECT_EQ (effectTypeForBlockWN7 (id), c.wn7) << c.blockId;
    }
}

// The unit is found as a substring, so the order of the attempts decides: "10 msec" contains both
// "ms" and "sec". Text without a known unit gives an empty string.
TEST (BlockCatalogue, UnitsFoundInText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"120 BPM", "BPM"}, {"2.0 sec", "sec"}, {"350 ms", "ms"}, {"50 %", "%"}, {"-6.0 dB", "dB"},
        {"440 Hz", "Hz"},   {"12.5", ""},       {"", ""},         {"3 db", ""}, // case-sensitive
        {"10 msec", "sec"},                                                     // "sec" is tried before "ms"
    };
    for (const auto& [text, unit] : cases)
        EXPECT_EQ (findUnitInText (text), unit) << text;
}

TEST (PresetLocations, FormatAndParse)
{
    // Four presets share a letter, so the index is letter * 4 + digit - 1: B3 is 1 * 4 + 2 = 6,
    // and Z4 is 25 * 4 + 3 = 103, the last valid index.
    const std::pair<int, const char*> labels[] = {{0, "A1"}, {3, "A4"}, {4, "B1"}, {6, "B3"}, {103, "Z4"}};
    for (const auto& [index, label] : labels)
    {
        juce::String text;
        ASSERT_TRUE (formatPresetLocation (index, text));
        EXPECT_EQ (text, label);

        juce::uint16 parsed = 999;
        ASSERT_TRUE (parsePresetLocation (text, parsed));
        EXPECT_EQ (parsed, index);
    }

    // Unlike the block names, a failed format leaves the caller's text untouched.
    juce::String text = "kept";
    EXPECT_FALSE (formatPresetLocation (104, text));
    EXPECT_FALSE (formatPresetLocation (-1, text));
    EXPECT_EQ (text, "kept");
}

TEST (PresetLocations, ParseAcceptsOnlyLetterAndDigit)
{
    juce::uint16 index = 0;
    EXPECT_TRUE (parsePresetLocation (" b3 ", index));
    EXPECT_EQ (index, 6);
    EXPECT_TRUE (parsePresetLocation ("z4", index));
    EXPECT_EQ (index, 103);

    // Digits run from 1 to 4 and the whole trimmed text must be one letter and one digit, so "B5",
    // "B0" and "A12" all fail. The last entry is not ASCII, hence the explicit UTF-8 conversion.
    for (auto* bad : {"B5", "AB1", "B0", "1B", "", " ", "A", "A12", "#1", "Ä1"})
    {
        juce::uint16 out = 555;
        EXPECT_FALSE (parsePresetLocation (juce::String::fromUTF8 (bad), out)) << bad;
        EXPECT_EQ (out, 555) << bad;
    }
}

TEST (PresetLocations, NamesAndSlotNumbers)
{
    juce::StringArray names{"x"};
    // Names are added behind what the array holds; the two strings go before and after each label.
    makePresetLocationNames (5, {}, {}, names);
    EXPECT_EQ (names, (juce::StringArray{"x", "A1", "A2", "A3", "A4", "B1"}));

    names.clear();
    makePresetLocationNames (2, "[", "]", names);
    EXPECT_EQ (names, (juce::StringArray{"[A1]", "[A2]"}));

    juce::String slot;
    formatSlotNumber (0, slot);
    EXPECT_EQ (slot, "001");
    formatSlotNumber (127, slot);
    EXPECT_EQ (slot, "128");
    // Slots are shown counting from 1 and padded to three digits; the padding is a minimum, so 999
    // becomes "1000" uncut.
    formatSlotNumber (999, slot);
    EXPECT_EQ (slot, "1000");
}
