// The layout vocabulary: table sizes, order where order decides a look-up, shared and
// empty parameter tables, and parameter-name resolution.

#include "LayoutTestSupport.h"
#include "model/layouts/LayoutVocabulary.h"

namespace
{
using namespace LayoutVocabulary;

// Gives the ids in row order, unsorted, so that a test can compare the order of the rows
// themselves.
std::vector<int> idsOf (VocabularyTable table)
{
    std::vector<int> ids;
    for (const auto& e : table)
        ids.push_back (e.id);
    return ids;
}

// The sizes count rows, not distinct names: "Input" fills several of the 60 effect type rows, and
// each of them counts.
TEST (LayoutVocabulary, NameTablesHaveTheirSizes)
{
    EXPECT_EQ (effectTypeNames().size(), 60u);
    EXPECT_EQ (layoutTypeNames().size(), 13u);
    EXPECT_EQ (blockIdNames().size(), 210u);
    EXPECT_EQ (controlTypeNames().size(), 93u);
    EXPECT_EQ (messageNames().size(), 2u);
    EXPECT_EQ (commonParameterNames().size(), 10u);
}

// An id names one row, but a name look-up stops at the first row that matches. Going from id to
// name and back can therefore end elsewhere: 45 gives "Input", and "Input" gives 42.
TEST (LayoutVocabulary, EffectTypesAreNumberedOneToSixtyAndRepeatedNamesReachTheFirst)
{
    int expected = 1;
    for (const auto& e : effectTypeNames())
        EXPECT_EQ (e.id, expected++) << e.name;

    EXPECT_STREQ (findName (effectTypeNames(), 41), "Input1/Instr");
    EXPECT_STREQ (findName (effectTypeNames(), 45), "Input");
    EXPECT_STREQ (findName (effectTypeNames(), 57), "PresetTK");
    EXPECT_EQ (findId (effectTypeNames(), "Input"), 42);
    EXPECT_EQ (findId (effectTypeNames(), "Output"), 46);
    EXPECT_EQ (findId (effectTypeNames(), "PatchCtrl"), 60);
    EXPECT_EQ (findId (effectTypeNames(), "amp"), std::nullopt) << "names compare exactly";
}

// A row's position is not a substitute for its id. In the block table the two agree up to 207,
// then row 208 holds id 210 and row 209 holds id 208. Id 209 has no row, so its name look-up gives
// null.
TEST (LayoutVocabulary, OrderOfTheNumberedTables)
{
    EXPECT_EQ (idsOf (layoutTypeNames()), (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 7, 8, 9, 12, 13, 11}));

    const auto blocks = idsOf (blockIdNames());
    for (int i = 0; i <= 207; ++i)
        ASSERT_EQ (blocks[static_cast<size_t> (i)], i);
    EXPECT_EQ (blocks[208], 210);
    EXPECT_EQ (blocks[209], 208);
    EXPECT_STREQ (blockIdNames()[207].name, "ID_CTRL");
    EXPECT_STREQ (blockIdNames()[208].name, "ID_SHUNT");
    EXPECT_STREQ (blockIdNames()[209].name, "ID_4CM");
    EXPECT_EQ (findName (blockIdNames(), 209), nullptr);

    const auto controls = idsOf (controlTypeNames());
    // Starts one row behind id 87. From there 93 stands before 88 to 92, and 55 and 56 close the
    // table. Together with the 54 rows checked at the front, these 8 leave 31 of the 93 rows in
    // between, the last of them being 87.
    const auto afterReadout = std::find (controls.begin(), controls.end(), 87) + 1;
    EXPECT_EQ (std::vector<int> (afterReadout, controls.end()), (std::vector<int>{93, 88, 89, 90, 91, 92, 55, 56}));
    EXPECT_EQ (std::vector<int> (controls.begin(), controls.begin() + 54),
               []
               {
                   std::vector<int> v;
                   for (int i = 1; i <= 54; ++i)
                       v.push_back (i);
                   return v;
               }());
}

TEST (LayoutVocabulary, SampleRows)
{
    struct Row
    {
        VocabularyTable table;
        const char* name;
        int id;
    };
    // Ids may be negative or far larger than their table: CABINET_PICKER1 is -256 and
    // BLOCK_CHANNEL is 2002. A negative id is thus a valid result, and findId reports an unknown
    // name by an empty optional instead.
    const Row rows[] = {
        {blockIdNames(), "ID_NULL", 0},
        {blockIdNames(), "ID_DISTORT1", 58},
        {blockIdNames(), "ID_CAB1", 62},
        {blockIdNames(), "ID_FBRETURN1", 186},
        {blockIdNames(), "ID_MIDIBLOCK", 190},
        {blockIdNames(), "ID_PRESET_TK", 200},
        {blockIdNames(), "ID_PERFORM", 201},
        {blockIdNames(), "ID_PATCHCTRL", 206},
        {controlTypeNames(), "spacer", 1},
        {controlTypeNames(), "knob", 2},
        {controlTypeNames(), "dropdown1LFO-Off", 27},
        {controlTypeNames(), "meterGainHeadroom", 57},
        {controlTypeNames(), "graph_cabSpeaker", 84},
        {controlTypeNames(), "emptyControl", 93},
        {messageNames(), "MESSAGE_EXECUTE", 24},
        {messageNames(), "MESSAGE_TOGGLE", 7},
        {commonParameterNames(), "BLOCK_LEVEL", 0},
        {commonParameterNames(), "BLOCK_OUTBOOSTDB", 8},
        {commonParameterNames(), "BLOCK_CHANNEL", 2002},
        {parameterNames (1), "GLOBAL_TUNER_SOURCE", 83},
        {parameterNames (1), "GLOBAL_EXT_STARTVAL_BEGIN+1", 124},
        {parameterNames (1), "GLOBAL_HOMEPAGE_STYLE", 172},
        {parameterNames (2), "CONTROLLERS_SEQ_GRID_HILITE", -6},
        {parameterNames (10), "DISTORT_TYPE", 10},
        {parameterNames (10), "DISTORT_DRIVE2", 81},
        {parameterNames (10), "DISTORT_ZEROEQ", -16},
        {parameterNames (11), "CABINET_PICKER1", -256},
        {parameterNames (11), "CABINET_COPY_MENU2", -240},
        {parameterNames (23), "PITCH_NUMSTEPS", 77},
        {parameterNames (38), "TENTAP_LEARN_RESET", -16},
        {parameterNames (46), "OUTPUT_VUL", 22},
        {parameterNames (46), "OUTPUT_ZEROEQ", -15},
        {parameterNames (53), "MIDIBLOCK_SEND_MSG", 138},
        {parameterNames (60), "PATCH_SCENE_OUTPUT1", 59},
        {parameterNames (60), "PATCH_ROUTING_SLOT2", 20},
        {parameterNames (60), "PATCH_AMP_CHA_COLOR", 113},
        {parameterNames (60), "PATCH_SCENE_MIDI_CLEAR", 142},
    };
    for (const auto& r : rows)
        EXPECT_EQ (findId (r.table, r.name), r.id) << r.name;
}

TEST (LayoutVocabulary, ParameterTablesHaveTheirSizes)
{
    // Effect type, entries; types 4, 6 and 27 have no table and 56 to 58 an empty one.
    const std::pair<int, size_t> sizes[] = {
        {1, 109},  {2, 97},  {3, 25},   {4, 0},   {5, 3},   {6, 0},   {7, 32},  {8, 13},  {9, 27},  {10, 143}, {11, 85},
        {12, 63},  {13, 80}, {14, 113}, {15, 87}, {16, 25}, {17, 26}, {18, 14}, {19, 28}, {20, 20}, {21, 5},   {22, 15},
        {23, 134}, {24, 31}, {25, 40},  {26, 8},  {27, 0},  {28, 17}, {29, 2},  {30, 6},  {31, 35}, {32, 67},  {33, 27},
        {34, 15},  {35, 13}, {36, 6},   {37, 31}, {38, 49}, {39, 34}, {40, 11}, {41, 8},  {42, 8},  {43, 8},   {44, 8},
        {45, 8},   {46, 18}, {47, 18},  {48, 18}, {49, 18}, {50, 24}, {51, 22}, {52, 6},  {53, 5},  {54, 7},   {55, 20},
        {56, 0},   {57, 0},  {58, 0},   {59, 14}, {60, 85}, {0, 0},   {61, 0},  {-1, 0},
    };
    // Types outside 1 to 60 are asked for as well (0, 61 and -1). They give an empty table, so a
    // caller can look up a name for such a type without checking the range first.
    for (const auto& [type, size] : sizes)
        EXPECT_EQ (parameterNames (type).size(), size) << "effect type " << type;
}

// Comparing data() shows that the types use the same storage and not equal copies. A row changed
// for type 41 therefore changes for 42 to 45 too, and one changed for 46 changes for 47 to 49.
TEST (LayoutVocabulary, InputsAndOutputsShareOneTableEach)
{
    for (int type = 42; type <= 45; ++type)
        EXPECT_EQ (parameterNames (type).data(), parameterNames (41).data()) << type;
    for (int type = 47; type <= 49; ++type)
        EXPECT_EQ (parameterNames (type).data(), parameterNames (46).data()) << type;
    EXPECT_NE (parameterNames (41).data(), parameterNames (46).data());
}

TEST (LayoutVocabulary, ARepeatedParameterNameKeepsBothRows)
{
    const auto global = parameterNames (1);
    // The names are char pointers, so they are wrapped in a String to compare the text; a plain ==
    // would compare addresses.
    const auto repeats =
        std::count_if (global.begin(), global.end(),
                       [] (const VocabularyEntry& e) { return juce::String (e.name) == "GLOBAL_TK_HOLD_TIMEOUT"; });
    EXPECT_EQ (repeats, 2);
    // With two rows of this name, the look-up gives the id of the first. Swapping the rows could
    // change the result.
    EXPECT_EQ (findId (global, "GLOBAL_TK_HOLD_TIMEOUT"), 57);
}

TEST (LayoutVocabulary, ParameterlessControlTypes)
{
    std::vector<int> parameterless;
    for (const auto& e : controlTypeNames())
        if (isParameterlessControlType (e.id))
            parameterless.push_back (e.id);
    // The control type table is not in id order (93 comes before 88, and 55 after 92), so the
    // collected ids are sorted before they are compared.
    std::sort (parameterless.begin(), parameterless.end());

    // The list holds these 8 ids and the 17 from 68 to 84. Ids 62, 65 and 67 lie among them but
    // are left out, so those control types do count as having a parameter.
    std::vector<int> expected{1, 58, 59, 60, 61, 63, 64, 66};
    for (int i = 68; i <= 84; ++i)
        expected.push_back (i);
    EXPECT_EQ (parameterless, expected);
}

// The type's own table comes first, then the common one, and -1 means that neither has the name.
// Other types' tables are not searched, so COMP_THRESH is found for type 7 but not for type 10.
// Callers must compare with -1 itself and not test for a negative value, since -6 is the real id
// of CONTROLLERS_SEQ_GRID_HILITE.
TEST (LayoutVocabulary, GetParameterIdSearchesTheTypeThenTheCommonTable)
{
    TestLayoutManager manager;
    struct Case
    {
        int effectType;
        const char* name;
        int id;
    };
    const Case cases[] = {
        {7, "COMP_THRESH", 10},      // the type's own table
        {10, "DISTORT_TYPE", 10},    // a different name with the same number in another type
        {10, "COMP_THRESH", -1},     // another type's name
        {10, "BLOCK_CHANNEL", 2002}, // the common table behind the type's own
        {7, "BLOCK_BYPASS", 3},
        {4, "BLOCK_LEVEL", 0}, // no table of its own: common only
        {4, "DISTORT_TYPE", -1},
        {27, "BLOCK_MIX", 1},
        {57, "BLOCK_PAN", 2},         // an empty table
        {99, "BLOCK_SCENEIGNORE", 6}, // outside the types
        {0, "BLOCK_KILLDRY", 7},
        {43, "INPUT_TYPE", 15}, // a shared table
        {48, "OUTPUT_VUR", 23},
        {2, "CONTROLLERS_SEQ_GRID_HILITE", -6},
        {10, "distort_type", -1}, // exact compare
        {10, "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (manager.getParameterId (c.effectType, c.name), c.id) << c.effectType << " " << c.name;
}

// The manager's own lists must keep the row order of the tables, because nameToId also takes the
// first match: "Input" gives 42 although 44 has that name too. Misses look different here than in
// the tables: nameToId gives -1 and idToName an empty string, where findId gives an empty optional
// and findName gives null.
TEST (LayoutVocabulary, RegistrationFollowsTableOrder)
{
    TestLayoutManager manager;
    EXPECT_EQ (manager.getEffectTypeNames().size(), 60u);
    EXPECT_EQ (manager.getBlockIdNames().size(), 210u);
    EXPECT_EQ (manager.getLayoutTypeNames().size(), 13u);
    EXPECT_EQ (EffectLayoutManager::nameToId (manager.getEffectTypeNames(), "Input"), 42);
    EXPECT_EQ (EffectLayoutManager::idToName (manager.getEffectTypeNames(), 44), "Input");
    EXPECT_EQ (EffectLayoutManager::nameToId (manager.getBlockIdNames(), "ID_4CM"), 208);
    EXPECT_EQ (EffectLayoutManager::nameToId (manager.getLayoutTypeNames(), "LAYOUT_AMP_CAB"), 11);
    EXPECT_EQ (EffectLayoutManager::nameToId (manager.getLayoutTypeNames(), "LAYOUT_NONE"), -1);
    EXPECT_EQ (EffectLayoutManager::idToName (manager.getBlockIdNames(), 209), "");
}
} // namespace
