// The layout model on its own: version gates, the choice of variant, look-ups by name and
// the controlling-value rules of pages and tables.

#include "model/layouts/EffectLayout.h"

#include <gtest/gtest.h>

namespace
{
// When a major is -1 the minor beside it is ignored. The last pair is the version being tested.
struct GateCase
{
    int gtetMajor, gtetMinor; // -1: no gate
    int ltMajor, ltMinor;     // -1: no gate
    int major, minor;
    bool valid;
};

// Holds no state; TEST_P needs a fixture class that carries the parameter type.
class VersionGates : public ::testing::TestWithParam<GateCase>
{
};

TEST_P (VersionGates, IsValidFor)
{
    const auto& c = GetParam();
    VersionControl node;
    // A gate is set only when the row has one, since calling the setter is what makes it count.
    if (c.gtetMajor >= 0)
        node.setMinimumVersion (c.gtetMajor, c.gtetMinor);
    if (c.ltMajor >= 0)
        node.setVersionLimit (c.ltMajor, c.ltMinor);

    EXPECT_EQ (node.isValidFor (c.major, c.minor), c.valid);
}

// The minor decides only when the majors are equal: 1.99 is below 2.1, and 2.0 is at least 1.2.
// The lower bound is inclusive and the upper one exclusive, so 2.1 itself fails the limit of 2.1.
INSTANTIATE_TEST_SUITE_P (Layout, VersionGates,
                          ::testing::Values (
                              // no gate
                              GateCase{-1, 0, -1, 0, 0, 0, true},
                              // at least 1.2
                              GateCase{1, 2, -1, 0, 1, 2, true}, GateCase{1, 2, -1, 0, 2, 0, true},
                              GateCase{1, 2, -1, 0, 1, 1, false}, GateCase{1, 2, -1, 0, 0, 99, false},
                              // below 2.1
                              GateCase{-1, 0, 2, 1, 2, 0, true}, GateCase{-1, 0, 2, 1, 2, 1, false},
                              GateCase{-1, 0, 2, 1, 3, 0, false}, GateCase{-1, 0, 2, 1, 1, 99, true},
                              // 1.x only
                              GateCase{1, 0, 2, 0, 1, 0, true}, GateCase{1, 0, 2, 0, 1, 50, true},
                              GateCase{1, 0, 2, 0, 0, 9, false}, GateCase{1, 0, 2, 0, 2, 0, false},
                              // parts compare unsigned: a negative number is a very large one
                              GateCase{1, 0, -1, 0, -1, 0, true}, GateCase{-1, 0, 2, 0, 1, -1, true},
                              GateCase{1, 5, -1, 0, 1, -1, true}));

// Each setter adds its own bit and leaves the other alone, in either order. The parameterised
// tests run under the suite name Layout/VersionGates, so this plain test forms a suite of its own.
TEST (VersionGates, FlagsRecordWhichGatesArePresent)
{
    VersionControl node;
    EXPECT_EQ (node.flags, 0);
    node.setVersionLimit (3, 0);
    EXPECT_EQ (node.flags, VersionControl::hasVersionLimit);
    node.setMinimumVersion (1, 0);
    EXPECT_EQ (node.flags, VersionControl::hasMinimumVersion | VersionControl::hasVersionLimit);
    // Pins the numbers behind the two constants, since LayoutFileReaderTests compares flags with a
    // plain 3.
    EXPECT_EQ (node.flags, 3);
}

/** A layout whose variants are given as {name, values, minimum major or -1}. */
struct VariantSetup
{
    const char* name;
    std::vector<int> values;
    int minimumMajor = -1;
};

// Variants are added in the order given, and that order matters because several look-up rules take
// the first candidate. Names within one setup have to differ, ignoring case, or addVariant refuses
// the later one and the check below fails.
std::unique_ptr<EffectLayout> makeLayout (const std::vector<VariantSetup>& setups)
{
    auto layout = std::make_unique<EffectLayout> (10, "Amp");
    for (const auto& s : setups)
    {
        auto v = std::make_unique<EffectVariant>();
        v->name = s.name;
        v->values = s.values;
        // The gate is always on a whole major version: 3 means at least 3.0.
        if (s.minimumMajor >= 0)
            v->setMinimumVersion (s.minimumMajor, 0);
        EXPECT_TRUE (layout->addVariant (std::move (v))) << s.name;
    }
    return layout;
}

// Turns a null result into a name, so the tables can list "no variant" like any other answer and a
// failure prints readable text.
juce::String nameOf (const EffectVariant* v) { return v != nullptr ? v->name : juce::String ("<none>"); }

// Variants outside their version gate are dropped first. Of the rest, the first that lists the key
// wins, then the first without values, then simply the first. The look-up for any version follows
// the same steps without dropping anything.
TEST (FindVariant, ChoiceTable)
{
    struct Case
    {
        const char* what;
        std::vector<VariantSetup> variants;
        int key, major;
        const char* expected;
        const char* expectedAnyVersion;
    };
    // Take key 5 at version 2.0 with A {5} from 3.0 on and B without values: A is dropped, so B is
    // the answer, while the look-up for any version still finds A. If all are dropped there is no
    // fallback and the result is null.
    const Case cases[] = {
        {"the variant listing the key", {{"A", {1, 2}}, {"B", {3}}}, 3, 1, "B", "B"},
        {"the first listing it wins", {{"A", {3}}, {"B", {3}}}, 3, 1, "A", "A"},
        {"no match: the variant without values, even after others",
         {{"A", {1}}, {"B", {2}}, {"C", {}}},
         9,
         1,
         "C",
         "C"},
        {"no match: the first without values", {{"A", {}}, {"B", {}}}, 9, 1, "A", "A"},
        {"a match beats an earlier variant without values", {{"A", {}}, {"B", {9}}}, 9, 1, "B", "B"},
        {"no match, all with values: the first kept", {{"A", {1}}, {"B", {2}}}, 9, 1, "A", "A"},
        {"the version drops the matching variant", {{"A", {5}, 3}, {"B", {}}}, 5, 2, "B", "A"},
        {"the first kept is after a dropped one", {{"A", {1}, 3}, {"B", {2}}}, 9, 2, "B", "A"},
        {"every variant dropped", {{"A", {5}, 3}, {"B", {}, 4}}, 5, 2, "<none>", "A"},
        {"no variants", {}, 1, 1, "<none>", "<none>"},
    };

    for (const auto& c : cases)
    {
        const auto layout = makeLayout (c.variants);
        EXPECT_EQ (nameOf (layout->findVariant (c.key, c.major, 0)), c.expected) << c.what;
        EXPECT_EQ (nameOf (layout->findVariantAnyVersion (c.key)), c.expectedAnyVersion) << c.what;
    }
}

// An unknown name gives null, and so does the empty name when the layout has no variants to be
// first.
TEST (FindVariant, ByNameIgnoresCaseAndEmptyMeansFirst)
{
    const auto layout = makeLayout ({{"Clean", {}}, {"Lead", {}}});
    EXPECT_EQ (nameOf (layout->findVariantByName ("")), "Clean");
    EXPECT_EQ (nameOf (layout->findVariantByName ("LEAD")), "Lead");
    EXPECT_EQ (nameOf (layout->findVariantByName ("Crunch")), "<none>");
    EXPECT_EQ (nameOf (EffectLayout (1, "Global").findVariantByName ("")), "<none>");
}

// The refusal uses the same name match as findVariantByName, where an empty name stands for the
// first variant. An unnamed variant can therefore be added only while the layout is empty.
TEST (FindVariant, AddVariantRefusesNullAndNamesAlreadyHeld)
{
    auto layout = makeLayout ({{"Clean", {}}});
    EXPECT_FALSE (layout->addVariant (nullptr));

    auto sameName = std::make_unique<EffectVariant>();
    sameName->name = "CLEAN";
    EXPECT_FALSE (layout->addVariant (std::move (sameName)));

    auto unnamed = std::make_unique<EffectVariant>();
    EXPECT_FALSE (layout->addVariant (std::move (unnamed))) << "an empty name matches the first variant";
    EXPECT_EQ (layout->getVariantCount(), 1);

    EffectLayout empty (1, "Global");
    EXPECT_TRUE (empty.addVariant (std::make_unique<EffectVariant>())) << "the first unnamed variant is taken";
}

TEST (EffectVariantPages, LookUps)
{
    EffectVariant variant;
    // Page numbers need not be unique: Main and Extra share 0, and both are returned in the order
    // they were added.
    const std::pair<const char*, int> pages[] = {{"Main", 0}, {"EQ", 1}, {"Extra", 0}};
    for (const auto& [name, number] : pages)
    {
        auto page = std::make_unique<EffectPage>();
        page->name = name;
        page->pageNum = number;
        variant.addPage (std::move (page));
    }
    // A null page is ignored, so the count stays at 3.
    variant.addPage (nullptr);
    ASSERT_EQ (variant.getPageCount(), 3);

    std::vector<EffectPage*> numbered;
    variant.getPagesWithNumber (0, numbered);
    ASSERT_EQ (numbered.size(), 2u);
    EXPECT_EQ (numbered[0]->name, "Main");
    EXPECT_EQ (numbered[1]->name, "Extra");

    EXPECT_EQ (variant.findPage ("EQ"), variant.getPage (1));
    EXPECT_EQ (variant.findPage ("eq"), nullptr) << "page names compare exactly";
    EXPECT_EQ (variant.getPage (-1), nullptr);
    EXPECT_EQ (variant.getPage (3), nullptr);

    variant.addValue (4);
    // A value already held is not added again, which leaves 4 and -2.
    variant.addValue (4);
    variant.addValue (-2);
    EXPECT_EQ (variant.getValueCount(), 2);
    EXPECT_TRUE (variant.hasValue (-2));
    EXPECT_FALSE (variant.hasValue (5));
}

// With a controlling parameter, an empty value list matches everything and a filled one matches
// its members. The same numbers are put into a page and a table, so the two cannot drift apart
// unnoticed.
TEST (ControllingValues, PagesAndTablesFollowOneRule)
{
    struct Case
    {
        juce::int16 parameterId;
        std::vector<juce::int16> values;
        int value;
        bool matches;
    };
    // 65537 is cut to 1 and 65535 to -1 before the comparison, matching how the values are stored.
    const Case cases[] = {
        {-1, {}, 0, false},     {-1, {1, 2}, 1, false}, // no controlling parameter: never, whatever the values
        {5, {}, 123, true},     {5, {1, 2}, 2, true},
        {5, {1, 2}, 3, false},  {5, {1}, 65537, true}, // compared as 16 bits
        {5, {-1}, 65535, true},
    };
    for (const auto& c : cases)
    {
        EffectPage page;
        page.parameterId = c.parameterId;
        page.values = c.values;
        ControlTable table;
        table.parameterId = c.parameterId;
        table.values = c.values;
        EXPECT_EQ (page.matchesControllingValue (c.value), c.matches) << c.parameterId << " " << c.value;
        EXPECT_EQ (table.matchesControllingValue (c.value), c.matches) << c.parameterId << " " << c.value;
    }
}

// Each entry is the parameter number in the upper 16 bits and the block in the lower 16, so 5 and
// 62 give 5 * 65536 + 62 = 327742.
TEST (ControllingValues, CollectTableParametersPacksParameterAndBlock)
{
    EffectPage page;
    // The table with -1 has no parameter and is skipped. The one with -6 shows that other negative
    // numbers are still packed: -6 is FFFA in 16 bits, which gives FFFA0002 with block 2.
    const std::pair<juce::int16, juce::int16> tables[] = {{5, 62}, {-1, 58}, {-6, 2}, {20, 0}};
    for (const auto& [parameter, block] : tables)
    {
        auto t = std::make_unique<ControlTable>();
        t->parameterId = parameter;
        t->blockId = block;
        page.tables.push_back (std::move (t));
    }

    // Starts with an entry to show that results are appended and earlier contents stay.
    std::vector<int> out{7};
    page.collectTableParameters (out);
    EXPECT_EQ (out, (std::vector<int>{7, (5 << 16) | 62, static_cast<int> (0xFFFA0002u), 20 << 16}));
}
} // namespace
