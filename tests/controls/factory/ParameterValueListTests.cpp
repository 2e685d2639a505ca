/*
 * Pins down the value lists that ParameterValueList::build makes for an effect type and parameter
 * id: the labels, their numbering prefixes and the 16-bit value behind each label. Depending on
 * the row, a list is fixed, counted out from the definition's bounds, or taken from the
 * definition's texts. The tests put a definition together by hand, run it through buildList and
 * compare the resulting arrays. The later tests cover missing, non-finite and oversized input,
 * where the builder has to refuse and leave the lists empty.
 */
#include "controls/factory/ParameterValueList.h"
#include "model/definitions/ParameterDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Builds a definition from just the fields the list builder is tested on. The texts are added in
// the given order, and that order is their index in the definition.
struct ListDefinition
{
    ListDefinition (float min, float max, float scale = 1.0f, const juce::StringArray& texts = {})
    {
        d.minimum = min;
        d.maximum = max;
        d.displayScale = scale;
        for (const auto& t : texts)
            d.addValueString (t);
    }
    ParameterDefinition d;
};

struct BuiltList
{
    bool ok = false;
    juce::StringArray prefixes, labels;
    juce::Array<juce::int16> values;
};

// Gathers the arguments into a ValueListSource and returns the success flag together with the
// three output arrays, so a test can check all of them from one call. A null definition is passed
// through as it is.
BuiltList buildList (juce::int32 type, int parameterId, const ParameterDefinition* definition, juce::int64 key = 0,
                     bool selector = false, bool tempo = false)
{
    ValueListSource source;
    source.effectType = type;
    source.parameterId = static_cast<juce::uint16> (parameterId);
    source.definition = definition;
    source.key = key;
    source.isSelector = selector;
    source.isTempoDriven = tempo;
    BuiltList l;
    l.ok = ParameterValueList::build (source, l.prefixes, l.labels, l.values);
    return l;
}

// Both ends are included, so 0 to 3 gives four values; a last below the first gives an empty
// array.
juce::Array<juce::int16> valueRange (int first, int last)
{
    juce::Array<juce::int16> v;
    for (int i = first; i <= last; ++i)
        v.add (static_cast<juce::int16> (i));
    return v;
}
} // namespace

TEST (ParameterValueList, PitchNotesFollowTheKeyWhateverItsSign)
{
    ListDefinition notes (0.0f, 11.0f);
    const auto key3 = buildList (23, 68, &notes.d, 3);
    ASSERT_TRUE (key3.ok);
    ASSERT_EQ (key3.labels.size(), 12);
    // The label is the note at value plus key, wrapped to 12: 0 + 3 is D#, and 11 + 3 = 14 wraps
    // to 2, which is D.
    EXPECT_EQ (key3.labels[0], "D#");
    EXPECT_EQ (key3.labels[11], "D");
    EXPECT_EQ (key3.values, valueRange (0, 11));

    const auto keyMinus1 = buildList (23, 74, &notes.d, -1);
    ASSERT_TRUE (keyMinus1.ok);
    // With key -1 the first sum is -1, which has to wrap to 11 (B) and not index before the table.
    EXPECT_EQ (keyMinus1.labels[0], "B");
    EXPECT_EQ (keyMinus1.labels[1], "C");

    // A negative lower bound still names every entry, from the end of the table.
    ListDefinition below (-2.0f, 20.0f);
    const auto negative = buildList (23, 70, &below.d, 0);
    ASSERT_TRUE (negative.ok);
    EXPECT_EQ (negative.values, valueRange (-2, 11)); // stops at 11
    EXPECT_EQ (negative.labels[0], "A#");
    EXPECT_EQ (negative.labels[1], "B");
    EXPECT_EQ (negative.labels[2], "C");
    for (const auto& l : negative.labels)
        EXPECT_FALSE (l.isEmpty());

    const auto hugeKey = buildList (23, 71, &notes.d, -1000000007);
    ASSERT_TRUE (hugeKey.ok);
    // Only the size is checked: a huge negative key must still leave a full octave of entries.
    EXPECT_EQ (hugeKey.labels.size(), 12);
}

TEST (ParameterValueList, FixedListsNeedNoDefinition)
{
    const auto controllers = buildList (2, 65530, nullptr);
    ASSERT_TRUE (controllers.ok);
    ASSERT_EQ (controllers.labels.size(), 16);
    // There is no entry for 1: after Off with value 0 the list goes on with 2, so the label at
    // index 1 reads "2".
    EXPECT_EQ (controllers.labels[0], "Off");
    EXPECT_EQ (controllers.values[0], 0);
    for (int i = 1; i < 16; ++i)
    {
        EXPECT_EQ (controllers.labels[i], juce::String (i + 1));
        EXPECT_EQ (controllers.values[i], i + 1);
    }

    const auto midi = buildList (60, 70, nullptr);
    ASSERT_TRUE (midi.ok);
    ASSERT_EQ (midi.labels.size(), 130);
    EXPECT_EQ (midi.labels[0], "None");
    EXPECT_EQ (midi.labels[1], "PC");
    const int cc7 = midi.labels.indexOf ("CC #007");
    // indexOf gives -1 for a missing text, so this has to stop the test before cc7 is used as an
    // index.
    ASSERT_GE (cc7, 0) << midi.labels.joinIntoString ("|");
    // None and PC come first, which puts controller 7 at value 9.
    EXPECT_EQ (midi.values[cc7], 9);
    // Prefixes count from 1 and are padded to the width of the longest number: three digits for
    // 130 entries, one digit for the four channels below.
    EXPECT_EQ (midi.prefixes[0], "001  ");
    EXPECT_EQ (midi.prefixes[129], "130  ");

    const auto switches = buildList (60, 95, nullptr);
    EXPECT_EQ (switches.values, valueRange (1, 16));
    EXPECT_EQ (switches.labels[15], "16");

    const auto channels = buildList (7, 2002, nullptr);
    EXPECT_EQ (channels.labels, juce::StringArray ({"Channel A", "Channel B", "Channel C", "Channel D"}));
    EXPECT_EQ (channels.values, valueRange (0, 3));
    EXPECT_EQ (channels.prefixes[3], "4  ");

    const auto onOff = buildList (11, 33, nullptr);
    EXPECT_EQ (onOff.labels, juce::StringArray ({"Off", "On"}));
}

TEST (ParameterValueList, NumericListsFromTheBounds)
{
    ListDefinition reverb (0.0f, 3.0f, 10.0f);
    const auto times = buildList (12, 24, &reverb.d);
    // Here the scale changes only the label: value 3 reads "30" but is still stored as 3.
    EXPECT_EQ (times.labels, juce::StringArray ({"0", "10", "20", "30"}));
    EXPECT_EQ (times.values, valueRange (0, 3));

    ListDefinition taps (0.0f, 2.0f);
    const auto multi = buildList (14, 63, &taps.d);
    // This row labels each value one higher than it is stored, so 0 reads "1".
    EXPECT_EQ (multi.labels, juce::StringArray ({"1", "2", "3"}));
    EXPECT_EQ (multi.values, valueRange (0, 2));

    ListDefinition semis (-1.0f, 1.0f, 12.0f);
    const auto pitch = buildList (23, 67, &semis.d);
    // Unlike the reverb row, this one scales the bounds themselves: -1 to 1 times 12 gives 25
    // values.
    EXPECT_EQ (pitch.values, valueRange (-12, 12)); // lo..hi, scaled

    ListDefinition modifierChannels (0.0f, 4.0f);
    const auto chans = buildList (3, 27, &modifierChannels.d);
    EXPECT_EQ (chans.labels, juce::StringArray ({"All", "Chan A", "Chan B", "Chan C", "Chan D"}));
    EXPECT_EQ (chans.values, valueRange (0, 4));

    // A scale of 0 counts as 1.
    ListDefinition unscaled (0.0f, 2.0f, 0.0f);
    EXPECT_EQ (buildList (15, 11, &unscaled.d).labels, juce::StringArray ({"0", "1", "2"}));
}

TEST (ParameterValueList, DefinitionTextsAreSortedNaturallyAndTitleCased)
{
    ListDefinition types (5.0f, 8.0f, 1.0f, {"type 10", "Type 2", "TYPE 1", "clean tone"});
    const auto sorted = buildList (13, 40, &types.d);
    ASSERT_TRUE (sorted.ok);
    // Natural order compares the numbers as numbers, so "Type 2" comes before "Type 10", and case
    // does not matter.
    EXPECT_EQ (sorted.labels, juce::StringArray ({"Clean Tone", "Type 1", "Type 2", "Type 10"}));
    // Each text keeps lo + its index in the definition.
    EXPECT_EQ (sorted.values, juce::Array<juce::int16> ({8, 7, 6, 5}));

    // Selectors keep the device's case but are still sorted.
    ListDefinition models (0.0f, 2.0f, 1.0f, {"USA lead", "Brit JCM", "brit 800"});
    const auto selector = buildList (10, 10, &models.d, 0, true);
    EXPECT_EQ (selector.labels, juce::StringArray ({"brit 800", "Brit JCM", "USA lead"}));
    EXPECT_EQ (selector.values, juce::Array<juce::int16> ({2, 1, 0}));

    // Tempo-driven parameters and the definition-order rows keep the device's order, valued by index.
    ListDefinition tempo (3.0f, 5.0f, 1.0f, {"none", "1/4", "1/8"});
    const auto inOrder = buildList (13, 19, &tempo.d, 0, false, true);
    EXPECT_EQ (inOrder.labels, juce::StringArray ({"None", "1/4", "1/8"}));
    // The lower bound of 3 plays no part here: the values are 0 to 2, not 3 to 5.
    EXPECT_EQ (inOrder.values, valueRange (0, 2));
    // This row gives index values without the tempo flag being set.
    EXPECT_EQ (buildList (1, 63, &tempo.d).values, valueRange (0, 2));

    // Rows that turn title case off.
    ListDefinition formant (0.0f, 1.0f, 1.0f, {"oo", "ah"});
    // Both rows leave the case alone, but the first still sorts while the second keeps the
    // definition's order.
    EXPECT_EQ (buildList (21, 11, &formant.d).labels, juce::StringArray ({"ah", "oo"}));
    EXPECT_EQ (buildList (3, 10, &formant.d).labels, juce::StringArray ({"oo", "ah"}));
}

TEST (ParameterValueList, ListsThatNeedADefinitionFailWithoutOne)
{
    for (auto [type, id] : {std::pair{13, 40}, {12, 24}, {23, 68}, {3, 27}, {1, 63}})
    {
        auto l = buildList (type, id, nullptr);
        EXPECT_FALSE (l.ok) << type << "/" << id;
        EXPECT_TRUE (l.labels.isEmpty());
    }
    ListDefinition empty (0.0f, 0.0f);
    const auto noTexts = buildList (13, 40, &empty.d);
    // A definition without texts is a success with an empty list, unlike the missing definition
    // above, which is a failure.
    EXPECT_TRUE (noTexts.ok);
    EXPECT_TRUE (noTexts.labels.isEmpty());
}

TEST (ParameterValueList, HostileDefinitionsGiveNoListAtOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float min, max, scale;
    };
    // The cases fail for different reasons: non-finite numbers, far too many entries, and values
    // that do not fit 16 bits. In "far below" both bounds are out of reach, so checking the upper
    // bound against the maximum alone would miss it.
    const Case cases[] = {
        {"NaN minimum", nan, 10.0f, 1.0f},        {"NaN maximum", 0.0f, nan, 1.0f},
        {"infinite scale", 0.0f, 1.0f, inf},      {"huge valueRange", -1.0e9f, 1.0e9f, 1.0f},
        {"beyond 16 bits", 0.0f, 70000.0f, 1.0f}, {"far below", -1.0e9f, -0.9e9f, 1.0f},
    };
    // Every row that loops over the bounds.
    const std::pair<int, int> rows[] = {{12, 24}, {15, 11}, {14, 63}, {24, 28}, {25, 40}, {23, 67}, {3, 27}};

    for (const auto& c : cases)
        for (const auto& [type, id] : rows)
        {
            ListDefinition d (c.min, c.max, c.scale);
            const auto l = buildList (type, id, &d.d);
            EXPECT_FALSE (l.ok) << c.what << " " << type << "/" << id;
            EXPECT_TRUE (l.labels.isEmpty() && l.values.isEmpty() && l.prefixes.isEmpty());
        }

    // The note list stops at 11, so only a lower bound out of reach refuses it.
    ListDefinition farBelow (-1.0e9f, 11.0f);
    EXPECT_FALSE (buildList (23, 68, &farBelow.d).ok);
    ListDefinition farAbove (0.0f, 1.0e9f);
    // The upper bound is cut to 11 before it can matter, so even 1e9 yields the normal twelve
    // notes.
    EXPECT_EQ (buildList (23, 68, &farAbove.d).values, valueRange (0, 11));

    // A large scale only changes the texts.
    ListDefinition scaled (0.0f, 2.0f, 1.0e9f);
    EXPECT_EQ (buildList (12, 27, &scaled.d).labels, juce::StringArray ({"0", "1000000000", "2000000000"}));

    // Bounds that are not finite refuse even a text list.
    ListDefinition notFinite (nan, 1.0f, 1.0f, {"a"});
    EXPECT_FALSE (buildList (13, 40, &notFinite.d).ok);

    // A sorted list whose lo + index passes 16 bits is refused, not wrapped.
    ListDefinition high (32767.0f, 32768.0f, 1.0f, {"a", "b"});
    // The first text gets 32767, the largest 16-bit value; the second would need 32768.
    EXPECT_FALSE (buildList (13, 40, &high.d).ok);

    // As many texts as a definition holds: more values than 16 bits from 0 allow.
    ListDefinition many (0.0f, 1.0f);
    // Stops early once the definition takes no more texts. From a lower bound of 0, the values run
    // out after 32768 entries.
    for (int i = 0; i < 70000; ++i)
        if (!many.d.addValueString ("t"))
            break;
    EXPECT_FALSE (buildList (13, 40, &many.d).ok);
    // This row numbers by index instead of from the lower bound, and the same limit has to hold
    // there.
    EXPECT_FALSE (buildList (1, 63, &many.d).ok);
}
