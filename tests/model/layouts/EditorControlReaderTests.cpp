// Building a control record from an EditorControl element: every attribute, which
// controls are kept, and in which effect type parameter names resolve.

#include "LayoutTestSupport.h"
#include "model/layouts/LayoutVocabulary.h"

#include <functional>

namespace
{
// Checks how the attributes of one EditorControl element become a V3EditorControl record, or no
// record when the control is refused. readControl parses an attribute string, has a fresh
// TestLayoutManager build the record for an effect type and hands the caller sole ownership, so
// the tests share no state. They cover the defaults, the rule for keeping a control, and a table
// in which each row pairs attributes with a check of the fields they set.
constexpr int amp = 10;

// Names resolve as effect type 10 unless the caller passes another. Null means that the fixture
// did not parse or that the manager built no control, so a test that expects a record must check
// for null before reading it.
std::unique_ptr<V3EditorControl> readControl (const juce::String& attributes, int effectType = amp)
{
    TestLayoutManager manager;
    const auto element = parseFixture ("<EditorControl " + attributes + "/>");
    if (element == nullptr)
        return nullptr;
    auto control = manager.createEditorControl (effectType, *element);
    // A null control casts to null, so a refused control passes the next check and only a record
    // of another class fails it.
    auto* v3 = dynamic_cast<V3EditorControl*> (control.get());
    EXPECT_TRUE (control == nullptr || v3 != nullptr) << "the device builds V3 records";
    // Ownership moves from the base pointer to the returned one. Without the release both would
    // delete the same record.
    control.release();
    return std::unique_ptr<V3EditorControl> (v3);
}

TEST (EditorControlReader, DefaultsOfAPlainKnob)
{
    // DISTORT_DRIVE is 11 for effect type 10. Nothing else is given, so the other values below are
    // what absent attributes leave behind.
    const auto c = readControl ("type=\"knob\" parameterName=\"DISTORT_DRIVE\"");
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->controlType, 2);
    EXPECT_TRUE (c->hasParameter);
    EXPECT_EQ (c->parameterId, 11);
    // An absent row or column is -1, which keeps it apart from a real 0.
    EXPECT_EQ (c->row, -1);
    EXPECT_EQ (c->col, -1);
    EXPECT_EQ (c->flags, 0);
    EXPECT_FALSE (c->hasBlock || c->hasOffsetX || c->hasOffsetY || c->hasPosition || c->hasControllingParameter);
    EXPECT_FALSE (c->hasSecondaryParameter || c->hasModifierParameter || c->usesDynamicParameterId ||
                  c->hasLabelColour);
    // Codes and ids use -1 for none, while the direction and the offset start at 0.
    EXPECT_EQ (c->messageCode, -1);
    EXPECT_EQ (c->graphMarkerXParameterId, -1);
    EXPECT_EQ (c->graphMarkerYParameterId, -1);
    EXPECT_EQ (c->knobDirection, 0);
    EXPECT_EQ (c->parameterOffset, 0);
    EXPECT_EQ (c->knobColour, 0u);
    EXPECT_TRUE (c->graphIndices.empty() && c->lockParameterIds.empty());
}

TEST (EditorControlReader, WhichControlsAreKept)
{
    struct Case
    {
        const char* attributes;
        bool kept;
    };
    // A knob needs a name that resolves, whereas labelBold and spacer survive without one. The
    // last two rows differ only in effectName: CABINET_BANK1 is unknown to effect type 10, but
    // ID_CAB1 moves the lookup to the cabinet's names and the same knob is kept.
    const Case cases[] = {
        {"type=\"knob\" parameterName=\"DISTORT_DRIVE\"", true},
        {"type=\"knob\" parameterName=\"NOPE\"", false},
        {"type=\"knob\"", false},
        {"type=\"labelBold\" parameterName=\"NOPE\"", true},
        {"type=\"spacer\"", true},
        {"type=\"Knob\" parameterName=\"DISTORT_DRIVE\"", false}, // types compare exactly
        {"type=\"\" parameterName=\"DISTORT_DRIVE\"", false},
        {"parameterName=\"DISTORT_DRIVE\"", false},
        {"type=\"noSuchType\" parameterName=\"DISTORT_DRIVE\" name=\"x\"", false},
        {"type=\"knob\" parameterName=\"BLOCK_CHANNEL\"", true},  // the common table
        {"type=\"knob\" parameterName=\"CABINET_BANK1\"", false}, // another type's name
        {"type=\"knob\" effectName=\"ID_CAB1\" parameterName=\"CABINET_BANK1\"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (readControl (c.attributes) != nullptr, c.kept) << c.attributes;
}

TEST (EditorControlReader, EveryControlTypeWithoutAParameterIsKeptOnlyIfParameterless)
{
    // Walking the vocabulary means that a type added there is tested without a change here.
    for (const auto& type : LayoutVocabulary::controlTypeNames())
    {
        const auto c = readControl ("type=\"" + juce::String (type.name) + "\"");
        // The reader and isParameterlessControlType must agree both ways: a parameterless type
        // gives a record, and any other type gives none because no parameterName is supplied.
        EXPECT_EQ (c != nullptr, LayoutVocabulary::isParameterlessControlType (type.id)) << type.name;
        if (c != nullptr)
        {
            EXPECT_EQ (c->controlType, type.id) << type.name;
            EXPECT_FALSE (c->hasParameter);
            EXPECT_EQ (c->parameterId, -1);
        }
    }
}

TEST (EditorControlReader, AttributeTable)
{
    using Check = std::function<void (const V3EditorControl&)>;
    // Every row but the cabinet one extends this knob. DISTORT_TYPE resolves to 10, the base of
    // the offset rows, and the trailing space separates it from the attributes a row appends.
    const juce::String k ("type=\"knob\" parameterName=\"DISTORT_TYPE\" ");

    // A check runs only on a record that is not null, so each row also proves that its odd or
    // empty values do not cost the control itself.
    const std::pair<juce::String, Check> cases[] = {
        {k + "name=\"Gain\" nameLong=\"Input Gain\" disabledText=\"n/a\" label_font=\"Fonts/Roboto-Bold.ttf\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_EQ (c.name, "Gain");
             EXPECT_EQ (c.nameLong, "Input Gain");
             EXPECT_EQ (c.disabledText, "n/a");
             EXPECT_EQ (c.labelFont, "Fonts/Roboto-Bold.ttf");
         }},
        {k + "parameterOffset=\"-2\" dynamicParamId=\"true\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_EQ (c.parameterOffset, 0) << "a negative offset is ignored";
             EXPECT_TRUE (c.usesDynamicParameterId);
             // The ignored offset counts as 0, so the dynamic id is 10 + 0.
             EXPECT_EQ (c.dynamicParameterId, 10);
         }},
        {k + "parameterOffset=\"2\" dynamicParamId=\"1\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_EQ (c.parameterOffset, 2);
             // The dynamic id already includes the offset, 10 + 2, unlike parameterId.
             EXPECT_EQ (c.dynamicParameterId, 12);
             EXPECT_EQ (c.parameterId, 10) << "the offset is added when the control is built";
         }},
        {k + "parameterOffset=\"2\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_FALSE (c.usesDynamicParameterId);
             // The dynamic id is worked out only when dynamicParamId asks for it; an offset alone
             // leaves it at 0.
             EXPECT_EQ (c.dynamicParameterId, 0);
         }},
        {k + "secondaryParameterName=\"DISTORT_BASS\" modifierName=\"DISTORT_MID\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_TRUE (c.hasSecondaryParameter);
             EXPECT_EQ (c.secondaryParameterId, 12);
             EXPECT_TRUE (c.hasModifierParameter);
             EXPECT_EQ (c.modifierParameterId, 13);
         }},
        {k + "secondaryParameterName=\"NOPE\" modifierName=\"\"",
         [] (const V3EditorControl& c)
         {
             // An unknown name and an empty one are treated alike: the link is left out and the
             // control stays, whereas an unknown parameterName would refuse the knob.
             EXPECT_FALSE (c.hasSecondaryParameter);
             EXPECT_FALSE (c.hasModifierParameter);
         }},
        {juce::String (
             "type=\"knob\" effectName=\"ID_CAB1\" parameterName=\"CABINET_BANK2\" lock=\"CABINET_TYPE1, "
             "NOPE,CABINET_TYPE1\""
             " graphMarkerX=\"CABINET_LEVEL1\" graphMarkerY=\"DISTORT_TYPE\" controllingParamName=\"CABINET_TYPE2\""),
         [] (const V3EditorControl& c)
         {
             // ID_CAB1 stands for block 62, and the names in this element then resolve in the
             // cabinet. Id 11 below is CABINET_BANK2, although the same number is DISTORT_DRIVE
             // for effect type 10.
             EXPECT_TRUE (c.hasBlock);
             EXPECT_EQ (c.blockId, 62);
             EXPECT_EQ (c.parameterId, 11);
             // The unknown name is dropped without leaving a gap and the repeated one is kept
             // twice, so three entries give two ids.
             EXPECT_EQ (c.lockParameterIds, (std::vector<juce::int16>{12, 12}));
             EXPECT_EQ (c.graphMarkerXParameterId, 14);
             EXPECT_EQ (c.graphMarkerYParameterId, -1) << "an amp name does not resolve in the cabinet";
             EXPECT_EQ (c.controllingParameterId, 13);
         }},
        {k + "effectName=\"ID_NOPE\" lock=\"DISTORT_BASS\"",
         [] (const V3EditorControl& c)
         {
             // An unknown effectName leaves the lookup with the caller's effect type, which is why
             // DISTORT_BASS still resolves to 12.
             EXPECT_FALSE (c.hasBlock);
             EXPECT_EQ (c.blockId, 0);
             EXPECT_EQ (c.lockParameterIds, (std::vector<juce::int16>{12}));
         }},
        {k + "knobDirection=\"Reverse\"", [] (const V3EditorControl& c) { EXPECT_EQ (c.knobDirection, -1); }},
        {k + "knobDirection=\"BIPOLAR\"", [] (const V3EditorControl& c) { EXPECT_EQ (c.knobDirection, 1); }},
        {k + "knobDirection=\"forward\"", [] (const V3EditorControl& c) { EXPECT_EQ (c.knobDirection, 0); }},
        {k + "knobDirection=\"sideways\"", [] (const V3EditorControl& c) { EXPECT_EQ (c.knobDirection, 0); }},
        {k + "knobColor=\"orbYellow\" markerColor=\"FF112233\" sectionLabel_line_color=\"black\""
             " label_fontColor=\"white\" ctrl_label_color=\"#00ff00ff\"",
         [] (const V3EditorControl& c)
         {
             // Colours are held as ARGB and may be given by name or as eight hex digits, with or
             // without a leading #.
             EXPECT_EQ (c.knobColour, 0xFFFFBC00u);
             EXPECT_EQ (c.markerColour, 0xFF112233u);
             EXPECT_EQ (c.sectionLabelLineColour, 0xFF000000u);
             EXPECT_EQ (c.labelFontColour, 0xFFFFFFFFu);
             EXPECT_TRUE (c.hasLabelColour);
             EXPECT_EQ (c.labelColour, 0x00FF00FFu);
         }},
        {k + "ctrl_label_color=\"\" knobColor=\"\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_FALSE (c.hasLabelColour);
             EXPECT_EQ (c.knobColour, 0u);
         }},
        {k + "offsetX=\"\" offsetY=\"-5\" positionExact=\"10,20\"",
         [] (const V3EditorControl& c)
         {
             // An empty offset counts as absent, while the explicit 0 in the next row counts as
             // given, so readers must go by the flag and not by the number.
             EXPECT_FALSE (c.hasOffsetX);
             EXPECT_TRUE (c.hasOffsetY);
             EXPECT_EQ (c.offsetY, -5);
             EXPECT_TRUE (c.hasPosition);
             EXPECT_EQ (c.x, 10);
             EXPECT_EQ (c.y, 20);
         }},
        {k + "offsetX=\"0\" positionExact=\"\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_TRUE (c.hasOffsetX);
             EXPECT_EQ (c.offsetX, 0);
             EXPECT_FALSE (c.hasPosition);
         }},
        {k + "version_gtet=\"1,02\" version_lt=\"3\"",
         [] (const V3EditorControl& c)
         {
             // Both bounds together give 3. A version is split at the comma and its parts are read
             // as numbers: 1,02 becomes 1 and 2, and a bare 3 gets minor 0.
             EXPECT_EQ (c.flags, 3);
             EXPECT_EQ (c.gtetMajor, 1);
             EXPECT_EQ (c.gtetMinor, 2);
             EXPECT_EQ (c.ltMajor, 3);
             EXPECT_EQ (c.ltMinor, 0);
         }},
        {k + "version_lt=\"\" col=\"2\" row=\"abc\"",
         [] (const V3EditorControl& c)
         {
             // An empty bound is no bound at all, rather than a limit at version 0.
             EXPECT_EQ (c.flags, 0);
             EXPECT_EQ (c.col, 2);
             EXPECT_EQ (c.row, 0) << "a row that is not a number reads as 0";
         }},
        {k + "controllingParamName=\"DISTORT_TYPE\" controllingParamNot=\"true\" controllingParamValue=\"1, 2,,x\""
             " controllingParamStrValue=\"A, B\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_TRUE (c.hasControllingParameter);
             EXPECT_EQ (c.controllingParameterId, 10);
             EXPECT_TRUE (c.controllingNot);
             // Entries keep their positions: the space before 2 is skipped, and the empty entry
             // and the x both read as 0, giving four values.
             EXPECT_EQ (c.controllingValues, (std::vector<juce::int16>{1, 2, 0, 0}));
             // Strings, unlike the numbers, are not trimmed, so the second keeps its leading
             // space.
             EXPECT_EQ (c.controllingStrings, (std::vector<juce::String>{"A", " B"}));
         }},
        {k + "controllingParamName=\"NOPE\" controllingParamNot=\"1\" controllingParamValue=\"1\"",
         [] (const V3EditorControl& c)
         {
             // When the controlling name does not resolve, the negation and the values go with it,
             // so no condition is left without a parameter.
             EXPECT_FALSE (c.hasControllingParameter);
             EXPECT_FALSE (c.controllingNot);
             EXPECT_TRUE (c.controllingValues.empty());
         }},
        {k + "graphIndex=\"1, 2,3\" graphOScope=\"yes\" graphConcatenate=\"1\" min_dB=\"-60.5\" max_dB=\"6\""
             " useMarker=\"T\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_EQ (c.graphIndices, (std::vector<int>{1, 2, 3}));
             // The words yes, 1 and T in this row all read as true.
             EXPECT_TRUE (c.graphOScope);
             EXPECT_TRUE (c.graphConcatenate);
             EXPECT_FLOAT_EQ (c.minDb, -60.5f);
             EXPECT_FLOAT_EQ (c.maxDb, 6.0f);
             EXPECT_TRUE (c.useMarker);
         }},
        {k + "sectionLabel_col_count=\"3\" sectionLabel_pixel_count=\"120\" sectionLabel_line_width=\"1.5\""
             " label_fontSize=\"14.5\" label_width=\"80\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_EQ (c.sectionLabelColumnCount, 3);
             EXPECT_EQ (c.sectionLabelPixelCount, 120);
             EXPECT_FLOAT_EQ (c.sectionLabelLineWidth, 1.5f);
             EXPECT_FLOAT_EQ (c.labelFontSize, 14.5f);
             EXPECT_EQ (c.labelWidth, 80);
         }},
        {k + "dropdown_width=\"100\" dropdown_height=\"22\" dropdown_editable=\"1\" seperator_height=\"8\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_EQ (c.dropdownWidth, 100);
             EXPECT_EQ (c.dropdownHeight, 22);
             EXPECT_TRUE (c.dropdownEditable);
             // The attribute is matched as seperator_height, which is spelled differently from the
             // field.
             EXPECT_EQ (c.separatorHeight, 8);
         }},
        {k + "btnToggle=\"true\" alwaysOnTop=\"1\" dynamicParamInfo=\"y\" message=\"MESSAGE_TOGGLE\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_TRUE (c.buttonToggles);
             EXPECT_TRUE (c.alwaysOnTop);
             EXPECT_TRUE (c.showsDynamicInfo);
             EXPECT_EQ (c.messageCode, 7);
         }},
        {k + "btnToggle=\"no\" message=\"MESSAGE_NOPE\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_FALSE (c.buttonToggles);
             // An unknown message gives the same -1 as an absent one.
             EXPECT_EQ (c.messageCode, -1);
         }},
        {k + "message=\"MESSAGE_EXECUTE\" min_dB=\"1e999\" label_fontSize=\"huge\"",
         [] (const V3EditorControl& c)
         {
             EXPECT_EQ (c.messageCode, 24);
             // 1e999 is beyond the range of a double. Overflow and text that is not a number both
             // read as 0, not as infinity.
             EXPECT_FLOAT_EQ (c.minDb, 0.0f);
             EXPECT_FLOAT_EQ (c.labelFontSize, 0.0f);
         }},
    };

    for (const auto& [attributes, check] : cases)
    {
        const auto c = readControl (attributes);
        // This ends the whole test, because check dereferences the record; the rows after it are
        // then not run.
        ASSERT_NE (c, nullptr) << attributes;
        // Adds the row's attributes to a failure inside check, where the lambda's own line would
        // not show them.
        SCOPED_TRACE (attributes.toStdString());
        check (*c);
    }
}
} // namespace
