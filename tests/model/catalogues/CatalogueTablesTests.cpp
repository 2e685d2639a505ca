// The static vocabularies: sizes, order and sampled rows, checked against the
// device's documented tables.

#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Counts the rows before the end row, which is not included. The table must have an end row, or
// the loop runs past its memory. The test for it is passed in because the tables mark their end in
// different fields: id, effectType or type.
template <typename Entry, typename IsEnd>
int countEntries (const Entry* table, IsEnd isEnd)
{
    int n = 0;
    while (!isEnd (table[n]))
        ++n;
    return n;
}

int countIdTexts (const IdText* t)
{
    return countEntries (t, [] (const IdText& e) { return e.id == -1; });
}

int countPairs (const BlockTypePair* t)
{
    return countEntries (t, [] (const BlockTypePair& e) { return e.effectType == -1; });
}

// An id without a row leaves the string empty, so "" can mean a missing row as well as a row with
// empty text. Id 209 is such a missing row.
juce::String nameIn (const IdText* table, int id)
{
    juce::String s;
    textForId (s, table, id);
    return s;
}

// Returns the type from the first row with this block id. The fallback is -100 because 0 is a real
// type and -1 marks the end of the table, so a missing row cannot be mistaken for either.
int typeIn (const BlockTypePair* table, int blockId)
{
    for (auto* p = table; p->effectType != -1; ++p)
        if (p->blockId == blockId)
            return p->effectType;
    return -100;
}
} // namespace

TEST (BlockTables, NameAndTypeTablesShareOneOrder)
{
    auto* names = getBlockNameTable();
    auto* types = getBlockTypeTable();
    // These are assertions because the checks below index the tables directly up to row 209; with
    // a shorter table they would read past its end.
    ASSERT_EQ (countIdTexts (names), 210);
    ASSERT_EQ (countPairs (types), 210);

    // Up to 207 the row number equals the block id. The last two rows break that pattern: row 208
    // holds id 210 and row 209 holds id 208.
    for (int i = 0; i < 208; ++i)
    {
        EXPECT_EQ (names[i].id, i);
        EXPECT_EQ (types[i].blockId, i);
    }
    // The first shunt sits before 4CM.
    EXPECT_EQ (names[208].id, 210);
    EXPECT_STREQ (names[208].text, "Shunt");
    EXPECT_EQ (types[208].blockId, 210);
    EXPECT_EQ (types[208].effectType, 6);
    // Id 208 is in row 209, so code that needs a given block must search by id and not use the id
    // as an index.
    EXPECT_EQ (names[209].id, 208);
    EXPECT_STREQ (names[209].text, "4CM");
    EXPECT_EQ (types[209].blockId, 208);
    EXPECT_EQ (types[209].effectType, 62);
}

TEST (BlockTables, SampledRows)
{
    struct Row
    {
        int blockId;
        int type;
        const char* name;
    };
    // Each row is looked up by id, so its place in the table does not matter here. The block names
    // differ from the effect type names: type 2 is "Control" here and "Controllers" in the type
    // records, and the first cab is "Cab" without a number while the next is "Cab 2".
    const Row rows[] = {
        {0, 0, "NULL"},
        {1, 1, "Global"},
        {2, 2, "Control"},
        {3, 3, "Modifier 1"},
        {34, 3, "Modifier 32"},
        {35, 4, "Tuner"},
        {36, 5, "IR Capture"},
        {37, 41, "Input 1"},
        {41, 45, "Input USB"},
        {42, 46, "Output 1"},
        {45, 49, "Output 4"},
        {49, 7, "Compressor 4"},
        {58, 10, "Amp 1"},
        {62, 11, "Cab"},
        {63, 11, "Cab 2"},
        {65, 11, "Cab 4"},
        {74, 14, "Multitap Delay 1"},
        {102, 40, "Volume/Pan 1"},
        {106, 22, "Tremolo/Panner 1"},
        {110, 23, "Pitch 1"},
        {119, 25, "Drive 2"},
        {154, 37, "Multiband Comp. 1"},
        {161, 38, "Ten-Tap Delay 4"},
        {173, 51, "Timbrefit 4"},
        {178, 15, "Plex Delay 1"},
        {189, 30, "Feedback Return 4"},
        {190, 53, "MIDI Block"},
        {194, 54, "Multiplexer 4"},
        {195, 55, "IR Player 1"},
        {199, 56, "Foot Controller"},
        {200, 57, "Preset TK"},
        {201, 58, "Performance"},
        {205, 59, "Dynamic Distortion 4"},
        {206, 60, "Patch Control"},
        {207, 61, "Ctrl"},
        {208, 62, "4CM"},
    };

    for (const auto& r : rows)
    {
        EXPECT_EQ (nameIn (getBlockNameTable(), r.blockId), r.name) << r.blockId;
        EXPECT_EQ (typeIn (getBlockTypeTable(), r.blockId), r.type) << r.blockId;
    }
    // 209 lies between 4CM at 208 and the first shunt at 210, and has no row of its own.
    EXPECT_EQ (nameIn (getBlockNameTable(), 209), "");
}

TEST (BlockTables, EveryInstancedRangeIsNumberedInOrder)
{
    // Ranges of four blocks of one type named base + " 1" to " 4".
    const std::map<int, const char*> firstIds = {
        {46, "Compressor"},
        {50, "Graphic EQ"},
        {66, "Reverb"},
        {86, "Rotary"},
        {98, "Formant"},
        {126, "Mixer"},
        {138, "Megatap Delay"},
        {146, "Gate/Expander"},
        {150, "Ring Modulator"},
        {166, "Looper"},
        {174, "Realtime Analyzer"},
        {182, "Feedback Send"},
    };
    for (const auto& [first, base] : firstIds)
    {
        // The type comes from the first block of the range, so this test shows that the four
        // agree, not which type they have. If the first id had no row, the type would be -100 and
        // the name check would fail.
        const auto type = typeIn (getBlockTypeTable(), first);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (nameIn (getBlockNameTable(), first + k), juce::String (base) + " " + juce::String (k + 1));
            EXPECT_EQ (typeIn (getBlockTypeTable(), first + k), type);
        }
    }
}

TEST (BlockTables, OlderModelMaps)
{
    // Ids 0 to 201 equal the served map in all four.
    for (int i = 0; i <= 201; ++i)
    {
        const auto id = static_cast<juce::uint16> (i);
        const auto served = typeIn (getBlockTypeTable(), i);
        EXPECT_EQ (effectTypeForBlockV3 (id), served) << i;
        EXPECT_EQ (effectTypeForBlockYL5 (id), served) << i;
        EXPECT_EQ (effectTypeForBlockYL6 (id), served) << i;
        EXPECT_EQ (effectTypeForBlockWN7 (id), served) << i;
    }
    // This map parts from the served one after 206: the served table gives 60, 61 and 62 for ids
    // 206, 207 and 208, while here 206 to 209 are all 60.
    for (int i = 202; i <= 205; ++i)
        EXPECT_EQ (effectTypeForBlockV3 ((juce::uint16)i), 59);
    for (int i = 206; i <= 209; ++i)
        EXPECT_EQ (effectTypeForBlockV3 ((juce::uint16)i), 60);
    // Above 201 this map answers 0, the type of the "NULL" block, up to and including 1023.
    for (int i = 202; i <= 1023; ++i)
        EXPECT_EQ (effectTypeForBlockYL5 ((juce::uint16)i), 0) << i;

    // Model 16's names: the served ones for 0 to 205 except two, and its own shunt.
    for (int i = 0; i <= 210; ++i)
    {
        // Declared inside the loop so that a name found for one id cannot be left over and pass
        // for the next.
        juce::String v3;
        const bool found = blockNameForIdV3 ((juce::uint16)i, v3);
        // The served names for the two exceptions are "IR Capture" for 36 and "Cab" for 62. From
        // 206 on no name is found, which includes 210, a shunt in the served table.
        if (i == 36)
            EXPECT_EQ (v3, "Ircapture");
        else if (i == 62)
            EXPECT_EQ (v3, "Cab 1");
        else if (i <= 205)
            EXPECT_EQ (v3, nameIn (getBlockNameTable(), i)) << i;
        else
            EXPECT_FALSE (found) << i;
    }
    juce::String name;
    // In this model the shunt's name belongs to id 1024 and not to 210.
    EXPECT_TRUE (blockNameForIdV3 (1024, name));
    EXPECT_EQ (name, "Shunt");
}

TEST (EffectTables, TypeRecords)
{
    auto* records = getEffectTypeRecords();
    // The 63 records are types 0 to 62. The loop below indexes them directly, so a wrong count has
    // to stop the test here.
    ASSERT_EQ (countEntries (records, [] (const EffectTypeRecord& r) { return r.type == -1; }), 63);

    for (int i = 0; i < 63; ++i)
    {
        // The row number equals the type. A record inserted in the middle would shift the rows
        // after it and fail here.
        EXPECT_EQ (records[i].type, i);
        // In this table the further parameter slots and the bypass parameter hold -1 in every
        // record, so a record that gains a real id there also needs a change in this test.
        for (auto id : records[i].furtherParameterIds)
            EXPECT_EQ (id, -1);
        EXPECT_EQ (records[i].bypassParameterId, -1);
    }

    struct Row
    {
        int type;
        const char* name;
        int instances, channels, parameters, typeParameter;
    };
    // The instances column does not count the block ids of a type. Modifier has 16 here although
    // block 34 is named "Modifier 32", and Multitap Delay has 0 although block 74 is "Multitap
    // Delay 1". The channel count varies too: 0 for the shunt, 2 for Megatap Delay and 6 for
    // Multiplexer.
    const Row rows[] = {
        {0, "NULL", 1, 1, 0, -1},
        {1, "Global", 1, 1, 173, -1},
        {2, "Controllers", 1, 4, 99, -1},
        {3, "Modifier", 16, 1, 35, 10},
        {6, "Shunt", 64, 0, 0, -1},
        {8, "Graphic EQ", 1, 4, 23, 20},
        {10, "Amp", 1, 4, 152, 10},
        {11, "Cabinet", 1, 4, 78, 24},
        {14, "Multitap Delay", 0, 4, 123, 118},
        {15, "Plex Delay", 0, 4, 98, 94},
        {22, "Tremolo / Panner", 1, 4, 25, 10},
        {25, "Drive", 2, 4, 50, 10},
        {26, "Enhancer", 1, 4, 18, 14},
        {27, "", 0, 0, 0, -1},
        {33, "Megatap Delay", 0, 2, 37, 32},
        {35, "Gate / Expander", 1, 4, 23, 19},
        {37, "Multiband Compressor", 0, 4, 41, -1},
        {40, "Volume / Pan", 1, 4, 21, 15},
        {45, "Input USB", 1, 4, 18, -1},
        {49, "Output 4", 1, 4, 38, -1},
        {54, "Multiplexer", 0, 6, 17, -1},
        {58, "Performance", 1, 1, 360, -1},
        {59, "Dynamic Distortion", 0, 4, 24, 23},
        {60, "Patch", 1, 1, 117, -1},
        {61, "Effect Ctrl", 1, 1, 0, -1},
        {62, "4CM", 1, 1, 0, -1},
    };
    for (const auto& r : rows)
    {
        auto* rec = findEffectTypeRecord (r.type);
        // A missing record ends the whole test here, before the pointer is used; later rows are
        // then not checked.
        ASSERT_NE (rec, nullptr) << r.type;
        EXPECT_STREQ (rec->name, r.name);
        EXPECT_EQ (rec->instances, r.instances) << r.type;
        EXPECT_EQ (rec->channels, r.channels) << r.type;
        EXPECT_EQ (rec->parameterCount, r.parameters) << r.type;
        EXPECT_EQ (rec->typeParameterId, r.typeParameter) << r.type;
    }
    // 63 is one past the last type. -1 is the type stored in the end row, and a search for it must
    // not return that row as a record.
    EXPECT_EQ (findEffectTypeRecord (63), nullptr);
    EXPECT_EQ (findEffectTypeRecord (-1), nullptr);
}

TEST (EffectTables, DisplayNames)
{
    auto* names = getEffectTypeDisplayNames();
    // Two rows fewer than there are type records: the loop at the end shows that types 60 and 62
    // have none.
    ASSERT_EQ (countIdTexts (names), 61);

    // These texts are separate from the record names. Type 10 is "Amplifier" here and "Amp" in its
    // record, and type 35 is "Gate-Expander" where the record has "Gate / Expander". For 0, 6 and
    // 27 an empty text is expected, which is also what nameIn gives for a missing row.
    const std::pair<int, const char*> rows[] = {
        {0, ""},
        {6, ""},
        {27, ""},
        {2, "Controllers"},
        {10, "Amplifier"},
        {14, "Multi Delay"},
        {22, "Tremolo-Panner"},
        {35, "Gate-Expander"},
        {40, "Volume-Pan"},
        {45, "Input USB"},
        {59, "Dynamic Distortion"},
        {61, "Ctrl"},
    };
    for (const auto& [type, text] : rows)
        EXPECT_EQ (nameIn (names, type), text) << type;

    for (int i = 0; names[i].id != -1; ++i)
    {
        EXPECT_NE (names[i].id, 60);
        EXPECT_NE (names[i].id, 62);
    }
}

TEST (EffectTables, TempoParametersPerType)
{
    // Grouping by type drops the order between types but keeps the table's order within each one.
    // That order is compared as well: type 2 must give 15, 83, 31 and not a sorted list.
    std::map<int, std::vector<int>> byType;
    int n = 0;
    for (auto* p = getTempoParameterTable(); p->effectType != -1; ++p, ++n)
        byType[p->effectType].push_back (p->parameterId);

    // 43 is the sum of the list lengths below, so a row added to the table changes both this
    // number and one of the lists.
    EXPECT_EQ (n, 43);
    const std::map<int, std::vector<int>> expected = {
        {2, {15, 83, 31}},
        {12, {64}},
        {13, {19, 33, 54, 55, 59}},
        {14, {15, 16, 17, 18, 37, 38, 73}},
        {15, {36, 37, 38, 39, 40, 41, 42, 43, 79}},
        {16, {13, 31}},
        {17, {12}},
        {18, {14}},
        {19, {14}},
        {22, {15}},
        {23, {53, 54, 55, 56, 57, 58, 109}},
        {24, {40}},
        {38, {14, 19, 47, 48}},
    };
    EXPECT_EQ (byType, expected);
}

TEST (EffectTables, Units)
{
    // These codes are not interchangeable with those of ORBEffectParam::unitTextForCode. Code 10
    // is "BPM" here but "cm" there, and 9 is "mm" here but has no text there.
    auto* units = getUnitTable();
    // Stops the test before the loop indexes rows that may not exist.
    ASSERT_EQ (countIdTexts (units), 12);
    const char* expected[] = {"", "dB", "Hz", "sec", "ms", "%", "deg", "ct", "pF", "mm", "BPM", "meters"};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (units[i].id, i);
        EXPECT_STREQ (units[i].text, expected[i]);
    }
}

// Each effect-type name against the record of its number, so the names cannot drift from the
// table the device's types are read with.
TEST (EffectTables, TypeNamesMatchTheirRecords)
{
    struct Row
    {
        EffectType::Type type;
        const char* recordName;
    };
    // The rows follow the numbers of the enumerators, because the loop compares each value with
    // its position. A new type therefore needs its row at the place of its number, not just at the
    // end of a related group.
    const Row rows[] = {
        {EffectType::none, "NULL"},
        {EffectType::global, "Global"},
        {EffectType::controllers, "Controllers"},
        {EffectType::modifier, "Modifier"},
        {EffectType::tuner, "Tuner"},
        {EffectType::irCapture, "IR Capture"},
        {EffectType::shunt, "Shunt"},
        {EffectType::compressor, "Compressor"},
        {EffectType::graphicEq, "Graphic EQ"},
        {EffectType::parametricEq, "Parametric EQ"},
        {EffectType::amp, "Amp"},
        {EffectType::cabinet, "Cabinet"},
        {EffectType::reverb, "Reverb"},
        {EffectType::delay, "Delay"},
        {EffectType::multitapDelay, "Multitap Delay"},
        {EffectType::plexDelay, "Plex Delay"},
        {EffectType::chorus, "Chorus"},
        {EffectType::flanger, "Flanger"},
        {EffectType::rotary, "Rotary"},
        {EffectType::phaser, "Phaser"},
        {EffectType::wahwah, "Wahwah"},
        {EffectType::formant, "Formant"},
        {EffectType::tremoloPanner, "Tremolo / Panner"},
        {EffectType::pitchShifter, "Pitch Shifter"},
        {EffectType::filter, "Filter"},
        {EffectType::drive, "Drive"},
        {EffectType::enhancer, "Enhancer"},
        {EffectType::unused27, ""},
        {EffectType::mixer, "Mixer"},
        {EffectType::feedbackSend, "Feedback Send"},
        {EffectType::feedbackReturn, "Feedback Return"},
        {EffectType::synth, "Synth"},
        {EffectType::vocoder, "Vocoder"},
        {EffectType::megatapDelay, "Megatap Delay"},
        {EffectType::crossover, "Crossover"},
        {EffectType::gateExpander, "Gate / Expander"},
        {EffectType::ringModulator, "Ring Modulator"},
        {EffectType::multibandCompressor, "Multiband Compressor"},
        {EffectType::tenTapDelay, "Ten-Tap Delay"},
        {EffectType::resonator, "Resonator"},
        {EffectType::volumePan, "Volume / Pan"},
        {EffectType::input1, "Input 1"},
        {EffectType::input2, "Input 2"},
        {EffectType::input3, "Input 3"},
        {EffectType::input4, "Input 4"},
        {EffectType::inputUsb, "Input USB"},
        {EffectType::output1, "Output 1"},
        {EffectType::output2, "Output 2"},
        {EffectType::output3, "Output 3"},
        {EffectType::output4, "Output 4"},
        {EffectType::looper, "Looper"},
        {EffectType::timbreFit, "Timbre Fit"},
        {EffectType::realtimeAnalyzer, "Realtime Analyzer"},
        {EffectType::sceneMidi, "Scene MIDI"},
        {EffectType::multiplexer, "Multiplexer"},
        {EffectType::irPlayer, "IR Player"},
        {EffectType::footController, "Foot Controller"},
        {EffectType::presetTk, "Preset TK"},
        {EffectType::performance, "Performance"},
        {EffectType::dynamicDistortion, "Dynamic Distortion"},
        {EffectType::patch, "Patch"},
        {EffectType::effectCtrl, "Effect Ctrl"},
        {EffectType::fourCableMixer, "4CM"},
    };
    // The same 63 as the record count in TypeRecords, so this list is meant to change together
    // with the record table.
    ASSERT_EQ (std::size (rows), 63u);
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        // Ties the enumerator's value to its position before the name is compared. EffectType::amp
        // stands at position 10, so its value must be 10, and the record found for 10 must be
        // named "Amp". Two enumerators with swapped values would fail here.
        EXPECT_EQ (static_cast<size_t> (rows[i].type), i);
        const auto* record = findEffectTypeRecord (rows[i].type);
        ASSERT_NE (record, nullptr) << rows[i].recordName;
        EXPECT_STREQ (record->name, rows[i].recordName) << i;
    }
}
