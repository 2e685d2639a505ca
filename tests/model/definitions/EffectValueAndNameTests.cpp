// The effect manager's last values per block and channel, parameter names from the layout
// files and the texts that describe modifiers.

#include "EffectTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "skin/SkinParsers.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::int16 ampBlock = ID_DISTORT1;

//==============================================================================
TEST (StoredValues, SetAndGetPerBlockAndChannel)
{
    ZQ3EffectManager manager;
    // Channels 0 and 1 get different texts for the same parameter, so a store that mixed up
    // channels would return the wrong one.
    ASSERT_TRUE (manager.setParameterValue (0, valueInfo (ampBlock, 11, 5, "5.0", 0.5f)));
    ASSERT_TRUE (manager.setParameterValue (1, valueInfo (ampBlock, 11, 7, "7.0")));
    ASSERT_TRUE (manager.setParameterValue (3, valueInfo (ampBlock, 12, 1, "On")));
    ASSERT_TRUE (manager.setParameterValue (0, valueInfo (ampBlock, 11, 6, "6.0"))) << "replaces";
    ASSERT_TRUE (manager.setParameterValue (0, valueInfo (ID_CONTROL, -6, 2, "two"))) << "editor-side value";

    struct Case
    {
        juce::int16 block, parameter;
        int channel;
        const char* text; // nullptr: nothing stored
    };
    // Each row that expects nothing differs from a stored entry in one part of the key: another
    // channel or the next block id. Channels 4 and -1 lie just outside the valid range of 0 to 3.
    const Case cases[] = {
        {ampBlock, 11, 0, "6.0"},   {ampBlock, 11, 1, "7.0"},    {ampBlock, 11, 2, nullptr},
        {ampBlock, 12, 3, "On"},    {ampBlock, 12, 0, nullptr},  {ampBlock + 1, 11, 0, nullptr},
        {ampBlock, 11, 4, nullptr}, {ampBlock, 11, -1, nullptr}, {ID_CONTROL, -6, 0, "two"},
    };
    for (const auto& c : cases)
    {
        // Prefilled with a value and text that are never stored, so a failed read that still wrote
        // to its output is caught below.
        auto out = valueInfo (1, 1, 99, "untouched");
        EXPECT_EQ (manager.getParameterValue (c.block, c.parameter, c.channel, out), c.text != nullptr)
            << c.block << "/" << c.parameter << "/" << c.channel;
        if (c.text != nullptr)
        {
            EXPECT_EQ (out.text, c.text);
            EXPECT_EQ (std::make_pair (out.effectId, out.parameterId), std::make_pair (c.block, c.parameter));
        }
        else
        {
            EXPECT_EQ (out.text, "untouched");
            EXPECT_EQ (out.intValue, 99);
        }
    }
}

TEST (StoredValues, BlockZeroShuntsAndBadChannelsAreRefused)
{
    ZQ3EffectManager manager;
    // Rows that test a block id use a valid channel, and the amp rows use a channel outside 0 to
    // 3, so each refusal has a single cause.
    const std::pair<juce::int16, int> refused[] = {
        {0, 0}, {firstShuntBlockId, 0}, {215, 0}, {lastShuntBlockId, 1}, {ampBlock, 4}, {ampBlock, -1}, {ampBlock, 99},
    };
    for (const auto& [block, channel] : refused)
    {
        EXPECT_FALSE (manager.setParameterValue (channel, valueInfo (block, 11, 1, "x"))) << block << "/" << channel;
        ParameterValueInfo out;
        // Reading all four channels also catches a refused value that landed elsewhere, for
        // instance channel 4 wrapped round to 0 or -1 held at 0.
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_FALSE (manager.getParameterValue (block, 11, ch, out)) << block << "/" << ch;
    }
    // The id just past the last shunt block is accepted, which fixes the upper end of the refused
    // range.
    EXPECT_TRUE (manager.setParameterValue (0, valueInfo (lastShuntBlockId + 1, 11, 1, "x")));
}

// An empty text is filled from the value strings; the strings belong to the integers from
// the truncated minimum up.
TEST (StoredValues, AnEmptyTextComesFromTheValueStringOfTheValue)
{
    struct Case
    {
        float minimum;
        juce::int32 intValue;
        const char* storedText;
        const char* text;
    };
    // The string index is the value minus the truncated minimum. With -2.0, value 0 gives index 2,
    // "C"; with -2.5, cut to -2, value 2 gives index 4, "E". An index outside 0 to 4 leaves the
    // text empty. The last row has a text of its own, which is kept although value 2 has the
    // string "C".
    const Case cases[] = {
        {0.0f, 2, "", "C"},   {0.0f, 0, "", "A"},  {0.0f, 5, "", ""},  {0.0f, -1, "", ""}, {-2.0f, 0, "", "C"},
        {-2.0f, -2, "", "A"}, {-2.5f, 2, "", "E"}, {1.0f, 1, "", "A"}, {1.0f, 0, "", ""},  {0.0f, 2, "kept", "kept"},
    };

    for (const auto& c : cases)
    {
        ZQ3EffectManager manager;
        // A whole minimum makes the range span five integers, one for each string. The range -2.5
        // to 1.5 truncates to -2 to 1, yet value 2 is still expected to find "E": the lookup
        // depends on the strings present, not on the maximum.
        ASSERT_TRUE (storeReply (manager, ampBlock, 20, InfoReply{10, 0, c.minimum, c.minimum + 4, 1, 0, 1, 0}));
        for (const auto* s : {"A", "B", "C", "D", "E"})
            manager.addValueString (ampBlock, 20, s);
        ASSERT_TRUE (manager.setParameterValue (2, valueInfo (ampBlock, 20, c.intValue, c.storedText)));

        ParameterValueInfo out;
        ASSERT_TRUE (manager.getParameterValue (ampBlock, 20, 2, out));
        EXPECT_EQ (out.text, c.text) << c.minimum << " " << c.intValue;
        EXPECT_EQ (out.intValue, c.intValue);
    }

    // Without a definition the text stays empty.
    ZQ3EffectManager manager;
    ASSERT_TRUE (manager.setParameterValue (0, valueInfo (ampBlock, 21, 0)));
    ParameterValueInfo out;
    ASSERT_TRUE (manager.getParameterValue (ampBlock, 21, 0, out));
    EXPECT_TRUE (out.text.isEmpty());
}

//==============================================================================
/** The device's layout manager with the real block catalogue, reading a fixture file. */
struct Layouts
{
    explicit Layouts (const juce::String& effectLayouts)
        : manager ([] (int block) { return (int)effectTypeForBlock ((juce::uint16)block); }, parseSkinColour)
    {
        // The vocabulary goes in before the parse. The fixtures name parameters by words such as
        // DISTORT_DRIVE, while the tests ask for them by number, here 11.
        manager.registerVocabulary();
        const auto root = juce::parseXML ("<CONFIG name=\"ZQ3-Edit\" version=\"1\"><EffectLayouts>" + effectLayouts +
                                          "</EffectLayouts></CONFIG>");
        // EXPECT instead of ASSERT, because GoogleTest's fatal assertions contain a return
        // statement that a constructor does not allow. The test therefore runs on after malformed
        // XML, and the check below keeps the null root from being dereferenced.
        EXPECT_NE (root, nullptr);
        if (root != nullptr)
            manager.parseEffectLayouts (*root);
    }

    ZQ3EffectLayoutManager manager;
};

// Nothing is escaped, so a name can carry an XML character reference. The amp's drive knob uses
// one for a line break, which the name tests expect back as a space.
juce::String knob (const juce::String& parameter, const juce::String& name)
{
    return "<EditorControl type=\"knob\" parameterName=\"" + parameter + "\" name=\"" + name + "\"/>";
}

// The attributes go into the opening tag as they stand, which is how one page of the Clean variant
// gets its version_gtet condition.
juce::String page (const juce::String& attributes, const juce::String& content)
{
    return "<Page layout=\"LAYOUT_MIXER2\" " + attributes + ">" + content + "</Page>";
}

// In the Clean variant the gated page stands first, so its drive name wins once the firmware shows
// it. DISTORT_BASS occurs both in a Parameters row and in a Mixer row, under different names,
// which reveals the search order. Controllers has one variant without a name, and its run knobs
// are the parameters on either side of the numbered sequencer steps.
const juce::String ampLayouts =
    "<EditorControls name=\"Amp\"><EffectVariants>"
    "<EffectVariant name=\"Clean\">" +
    page ("version_gtet=\"2,0\"", knob ("DISTORT_DRIVE", "New Drive")) +
    page ({}, knob ("DISTORT_DRIVE", "Drive&#10;Level") + "<Parameters><Row>" + knob ("DISTORT_BASS", "Row Bass") +
                  "</Row></Parameters><Mixer><Row>" + knob ("DISTORT_BASS", "Mixer Bass") +
                  knob ("DISTORT_MID", "Mid") + "</Row></Mixer>") +
    "</EffectVariant>"
    "<EffectVariant name=\"Lead\">" +
    page ({}, knob ("DISTORT_DRIVE", "Gain")) +
    "</EffectVariant></EffectVariants></EditorControls>"
    "<EditorControls name=\"Delay\"><EffectVariants>"
    "<EffectVariant name=\"Digital\">" +
    page ({}, knob ("DELAY_TIME", "Time")) + "</EffectVariant><EffectVariant name=\"Tape\">" +
    page ({}, knob ("DELAY_TIME", "Tape Time")) +
    "</EffectVariant></EffectVariants></EditorControls>"
    "<EditorControls name=\"Controllers\"><EffectVariants><EffectVariant>" +
    page ({}, knob ("CONTROLLERS_SEQ1", "Seq") + knob ("CONTROLLERS_LFO1RUN", "LFO Run") +
                  knob ("CONTROLLERS_SEQRUN", "Seq Run")) +
    "</EffectVariant></EffectVariants></EditorControls>";

TEST (ParameterNames, FromTheVariantAndPagesTheFirmwareShows)
{
    Layouts layouts (ampLayouts);
    ASSERT_EQ (layouts.manager.getEffectLayoutCount(), 3);

    struct Case
    {
        const char* what;
        int major, minor;
        const char* ampType;   // stored text of the amp's type parameter; nullptr: none
        const char* delayType; // likewise for the delay's parameter 11
        juce::int16 block, parameter;
        const char* name; // nullptr: not found
    };
    // Major version 0x42 is 0x40 plus 2, so it counts as 2 and the page gated at 2.0 shows. Type
    // texts match without regard to case: "lead" finds Lead. An unknown text such as "Plexi" falls
    // back to the first variant, but a variant that matched gets no such fallback: Lead has no
    // bass knob, so parameter 12 is not found there. Parameters 33 and 66 enclose the steps 34 to
    // 65 and still take their names from the layout.
    const Case cases[] = {
        {"first variant, old firmware", 1, 9, nullptr, nullptr, ampBlock, 11, "Drive Level"},
        {"gated page shown", 2, 0, nullptr, nullptr, ampBlock, 11, "New Drive"},
        {"beta bit ignored", 0x42, 0, nullptr, nullptr, ampBlock, 11, "New Drive"},
        {"variant by type text", 1, 0, "lead", nullptr, ampBlock, 11, "Gain"},
        {"unknown variant: the first", 1, 0, "Plexi", nullptr, ampBlock, 11, "Drive Level"},
        {"rows before the mixer", 1, 0, nullptr, nullptr, ampBlock, 12, "Row Bass"},
        {"mixer row", 1, 0, nullptr, nullptr, ampBlock, 13, "Mid"},
        {"not on any page", 1, 0, nullptr, nullptr, ampBlock, 14, nullptr},
        {"not in the variant", 1, 0, "Lead", nullptr, ampBlock, 12, nullptr},
        {"delay variant from parameter 11", 1, 0, nullptr, "Tape", 70, 12, "Tape Time"},
        {"no layout for the type", 1, 0, nullptr, nullptr, ID_CAB1, 11, nullptr},
        {"unknown block", 1, 0, nullptr, nullptr, 209, 11, nullptr},
        {"sequencer neighbour before", 1, 0, nullptr, nullptr, ID_CONTROL, 33, "Seq Run"},
        {"sequencer neighbour after", 1, 0, nullptr, nullptr, ID_CONTROL, 66, "LFO Run"},
    };

    for (const auto& c : cases)
    {
        // A new manager for each row keeps a type text stored by one row from choosing the variant
        // in the next.
        ZQ3EffectManager effects;
        effects.setFirmwareVersion (c.major, c.minor);
        // The integer is 0 in every row, so only the stored text can select the variant.
        if (c.ampType != nullptr)
            effects.setParameterValue (0, valueInfo (ampBlock, 10, 0, c.ampType));
        // Only parameter 11 chooses the delay's variant; parameter 10 must not.
        effects.setParameterValue (0, valueInfo (70, 10, 0, "Digital"));
        if (c.delayType != nullptr)
            effects.setParameterValue (0, valueInfo (70, 11, 0, c.delayType));

        juce::String name ("unchanged");
        EXPECT_EQ (effects.getParameterName (c.block, c.parameter, &layouts.manager, name), c.name != nullptr)
            << c.what;
        EXPECT_EQ (name, c.name != nullptr ? c.name : "unchanged") << c.what;
    }
}

TEST (ParameterNames, SequencerStepsAreNumberedWithoutTheLayout)
{
    Layouts layouts (ampLayouts);
    ZQ3EffectManager effects;
    // The step number is the parameter minus 33: 34 gives 1, 40 gives 7 and 65 gives 32.
    const std::pair<juce::int16, const char*> cases[] = {
        {34, "Sequencer 1"}, {40, "Sequencer 7"}, {65, "Sequencer 32"}};
    for (const auto& [parameter, expected] : cases)
    {
        juce::String name;
        // The result is false although the name has been filled in, so a caller that looks only at
        // the result misses the step's name.
        EXPECT_FALSE (effects.getParameterName (ID_CONTROL, parameter, &layouts.manager, name)) << parameter;
        EXPECT_EQ (name, expected);
        // Emptied so that the second call, without a layout manager, has to write the name itself.
        name.clear();
        EXPECT_FALSE (effects.getParameterName (ID_CONTROL, parameter, nullptr, name)) << parameter;
        EXPECT_EQ (name, expected);
    }

    juce::String name ("unchanged");
    // For a parameter that is not a sequencer step, false does mean that the name was left alone.
    EXPECT_FALSE (effects.getParameterName (ampBlock, 11, nullptr, name)) << "no layouts";
    EXPECT_EQ (name, "unchanged");
}

//==============================================================================
TEST (ModifierText, FromTheModifierBlocksLastValues)
{
    Layouts layouts (ampLayouts);
    // The number in the text is the block id minus 2: block 3 reads 01 and block 18 reads 16.
    constexpr juce::int16 mod = 3;

    struct Case
    {
        const char* what;
        juce::int16 block;
        std::vector<std::pair<juce::int16, juce::int32>> values; // parameter, integer value
        const char* text;
    };
    // Parameter 10 holds the source, 18 the target block and 19 the target parameter. Source 0
    // ends the text at "Not Used" even when a target is stored, while source 9, which has no
    // string, reads "Not Used" but keeps the target. Block 4 gets an instance number because there
    // are several modifiers. Parameter 14 is on no amp page, so the brackets are left out.
    const Case cases[] = {
        {"nothing stored", mod, {}, "01 : Not Used"},
        {"no source", mod, {{10, 0}, {18, ampBlock}, {19, 11}}, "01 : Not Used"},
        {"source only", mod, {{10, 2}}, "01 : LFO 2"},
        {"source without a string", mod, {{10, 9}, {18, ampBlock}}, "01 : Not Used : Amp"},
        {"source and block", mod, {{10, 1}, {18, ampBlock}}, "01 : LFO 1 : Amp"},
        {"single instance: no number", mod, {{10, 1}, {18, 70}}, "01 : LFO 1 : Delay"},
        {"block of several instances", mod, {{10, 1}, {18, 4}}, "01 : LFO 1 : Modifier 2"},
        {"source, block and parameter", mod, {{10, 1}, {18, ampBlock}, {19, 11}}, "01 : LFO 1 : Amp (Drive Level)"},
        {"parameter without a name", mod, {{10, 1}, {18, ampBlock}, {19, 14}}, "01 : LFO 1 : Amp"},
        {"last modifier", 18, {{10, 2}}, "16 : LFO 2"},
    };

    for (const auto& c : cases)
    {
        ZQ3EffectManager effects;
        // A minimum of 0 makes the string index equal to the source value: 1 is "LFO 1" and 2 is
        // "LFO 2". The values stored below carry no text, so the source names must come from these
        // strings.
        ASSERT_TRUE (storeReply (effects, c.block, 10, InfoReply{10, 0, 0, 3, 1, 0, 1, 0}));
        for (const auto* s : {"None", "LFO 1", "LFO 2"})
            effects.addValueString (c.block, 10, s);
        for (const auto& [parameter, v] : c.values)
            ASSERT_TRUE (effects.setParameterValue (0, valueInfo (c.block, parameter, v)));
        // Other channels do not count.
        effects.setParameterValue (1, valueInfo (c.block, 10, 1));

        juce::String text;
        EXPECT_TRUE (effects.getModifierDescription (c.block, &layouts.manager, text)) << c.what;
        EXPECT_EQ (text, c.text) << c.what;
    }

    // Without a definition of the source the source stays "Not Used".
    ZQ3EffectManager effects;
    effects.setParameterValue (0, valueInfo (mod, 10, 1));
    juce::String text;
    EXPECT_TRUE (effects.getModifierDescription (mod, nullptr, text));
    EXPECT_EQ (text, "01 : Not Used");
}

/** Keeps the base class's modifier records and their export. */
class RecordedModifiers : public EffectManager
{
public:
    // Refuses each reply, so no definition can come in this way.
    bool setDefinitionFromReply (juce::int16, juce::int16, const juce::uint8*, int) override { return false; }
};

TEST (ModifierText, TheBaseClassDescribesAndExportsItsEmptyRecords)
{
    TempFolder temp;
    RecordedModifiers base;

    juce::String text ("unchanged");
    // Ids 2 and 19 lie directly below and above the modifier blocks 3 to 18; both are refused and
    // the text is kept.
    EXPECT_FALSE (base.getModifierDescription (2, nullptr, text));
    EXPECT_FALSE (base.getModifierDescription (19, nullptr, text));
    EXPECT_EQ (text, "unchanged");
    // An empty record still counts as a success. It prints NULL for the block and empty brackets
    // for the parameter, unlike the device's manager, which says "Not Used".
    EXPECT_TRUE (base.getModifierDescription (18, nullptr, text));
    EXPECT_EQ (text, "16 :  : NULL ()");

    const auto file = temp.file ("sub/modifiers.csv");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Old content shows whether the export replaces the file: if it appended, the header would not
    // be the first line.
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_TRUE (base.exportModifierTable (file));
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    // One header, then numEntries lines for each modifier. A wrong count stops the test here,
    // before the lines are indexed. Blank lines were removed above, so a final line break does not
    // matter.
    ASSERT_EQ (lines.size(), 1 + EffectManager::modifierCount * ModifierRecord::numEntries);
    EXPECT_EQ (lines[0], "Modifier Id, Effect Id, Parameter Id, Modifier Param, Modifier Value, Modifier String");
    // The table numbers modifiers from 1 to 16, not by their block ids 3 to 18.
    EXPECT_EQ (lines[1], "1,NULL,0,,0,");
    EXPECT_EQ (lines[lines.size() - 1], "16,NULL,0,,0,");

    // The device's manager keeps no such records and writes nothing.
    ZQ3EffectManager device;
    const auto other = temp.file ("device.csv");
    EXPECT_FALSE (device.exportModifierTable (other));
    EXPECT_FALSE (other.exists());
}
} // namespace
