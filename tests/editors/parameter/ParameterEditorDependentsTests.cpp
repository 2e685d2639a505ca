// The dependent controls of a page: each rule of the effect types as device values arrive.

#include "editors/frame/FollowTestSupport.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/sliders/ORBSliderComponent.h"
#include "skin/widgets/ORBGraphDisplay.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <limits>

using namespace editortest;

namespace
{
// Fixture of the rule tests. A test shows a block, adopts bare controls under chosen parameter
// ids, then calls deliver() and looks at the other controls. No layout is needed, since the rules
// find controls by block and parameter.
class DependentsTest : public ::testing::Test
{
protected:
    /** The value arrives: cached and written into the controls bound to it. */
    void deliver (juce::uint16 block, int parameter, int value, const juce::String& text = {}, float floatValue = -1.0f)
    {
        // Caching comes before applying because a rule may depend on a second parameter that has
        // no control of its own, as parameter 31 does in the swap test.
        ParameterValueInfo info;
        info.effectId = static_cast<juce::int16> (block);
        info.parameterId = static_cast<juce::int16> (parameter);
        info.intValue = value;
        // A negative argument means that the integer value is used. A truly negative float
        // therefore cannot be sent this way; the meter test fills its own info for that.
        info.floatValue = floatValue < 0.0f ? static_cast<float> (value) : floatValue;
        info.text = text;
        f.comm.effects.setParameterValue (0, info);
        editor.applyValueToControls (nullptr, info);
    }

    // The editor takes ownership; the reference stays usable only while the editor holds the
    // control.
    PlainControl& plain (juce::uint16 block, int parameter)
    {
        return editor.adopt (std::make_unique<PlainControl>(), block, parameter);
    }

    static float alphaOf (ORBEffectParam* c) { return dynamic_cast<juce::Component*> (c)->getAlpha(); }

    FollowFixture f;
    // Initialised from f, so f has to be declared first.
    FollowEditor& editor = f.makeFollowEditor();
};

// Ids of the first cabinet slot's controls. They follow no pattern, so they are listed one by one.
const int firstSlot[] = {14, 16, 20, 41, 18, 10, 12, 0xFF04, 53, 55, 59, 61, 57, 65, 67, 69, 71};
} // namespace

// Parameter 22 works as a mute: 1 dims the slot, hides curve 0 and lights the button, and 0 undoes
// it all. Parameter 15 shows that the second slot is left alone.
TEST_F (DependentsTest, ACabinetSlotSwitchedOffDimsItsControlsHidesItsCurveAndLightsItsSwitch)
{
    editor.showBlock (cab1);
    std::vector<PlainControl*> slot;
    for (int p : firstSlot)
        slot.push_back (&plain (cab1, p));
    auto& other = plain (cab1, 15); // of the second slot
    auto& button = editor.adopt (std::make_unique<ORBPaintedButton> (0, 0, 20, 20), cab1, 22);
    auto& graph = editor.adopt (std::make_unique<V3GraphCtrl>(), cab1, 0xFFFF);
    graph.applyProps (GraphProps());
    // The curves must exist before the value arrives, otherwise there would be nothing to hide.
    graph.enableIndexes ({0, 1});

    deliver (cab1, 22, 1);
    // JUCE stores a component's alpha in eight bits, so 0.5 comes back slightly off; hence the
    // tolerance here and in the tests below.
    for (auto* c : slot)
        EXPECT_NEAR (c->getAlpha(), 0.5f, 0.01f) << c->getParameterId();
    EXPECT_NEAR (other.getAlpha(), 1.0f, 0.01f);
    EXPECT_TRUE (button.getToggleState());
    ASSERT_NE (graph.getDisplay()->getCurve (0), nullptr);
    EXPECT_FALSE (graph.getDisplay()->getCurve (0)->visible);

    deliver (cab1, 22, 0);
    for (auto* c : slot)
        EXPECT_NEAR (c->getAlpha(), 1.0f, 0.01f) << c->getParameterId();
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (graph.getDisplay()->getCurve (0)->visible);
}

// Parameter 32 holds the count and 34 to 65 are the 32 steps. With a count of 5, steps 0 to 4 stay
// at full alpha and 5 to 31 drop to 0.66; 0 and 32 cover none and all in use.
TEST_F (DependentsTest, TheControllersStepCountDimsTheStepsAboveIt)
{
    editor.showBlock (ID_CONTROL);
    std::vector<ORBSliderComponent*> steps;
    for (int i = 0; i < 32; ++i)
        steps.push_back (&editor.adopt (std::make_unique<ORBSliderComponent>(), ID_CONTROL, 34 + i));
    plain (ID_CONTROL, 32); // the rules run for the controls that show the value

    for (int count : {0, 5, 32})
    {
        SCOPED_TRACE (count);
        deliver (ID_CONTROL, 32, count);
        for (int i = 0; i < 32; ++i)
            EXPECT_NEAR (steps[(size_t)i]->getAlpha(), i < count ? 1.0f : 0.66f, 0.01f) << i;
    }
}

// Covers three separate rules. Parameter 133 dims at zero, the reverse of the cabinet's switch,
// while 35 and 146 disable one control each when they are not zero.
TEST_F (DependentsTest, AmplifierRules)
{
    editor.showBlock (amp1);
    std::vector<PlainControl*> dimmed;
    for (int p : {62, 63, 64, 65, 66, 67, 68, 69, 99, 0xFFF0})
        dimmed.push_back (&plain (amp1, p));
    for (int p : {133, 35, 146})
        plain (amp1, p); // the rules run for the controls that show the value

    deliver (amp1, 133, 0);
    for (auto* c : dimmed)
        EXPECT_NEAR (c->getAlpha(), 0.5f, 0.01f) << c->getParameterId();
    deliver (amp1, 133, 1);
    for (auto* c : dimmed)
        EXPECT_NEAR (c->getAlpha(), 1.0f, 0.01f) << c->getParameterId();

    // 35 disables the control of parameter 0 while non-zero.
    auto& zero = plain (amp1, 0);
    deliver (amp1, 35, 1);
    EXPECT_FALSE (zero.isEnabled());
    deliver (amp1, 35, 0);
    EXPECT_TRUE (zero.isEnabled());

    // 146 disables 135 while non-zero.
    auto& list = plain (amp1, 135);
    deliver (amp1, 146, 2);
    EXPECT_FALSE (list.isEnabled());
    deliver (amp1, 146, 0);
    EXPECT_TRUE (list.isEnabled());
}

// On page 0 both controls stay visible whatever 31 says. On another page 31 picks one: 1 shows
// parameter 30, 0 shows parameter 140.
TEST_F (DependentsTest, AmplifierParameter30SwapsWithParameter140ByParameter31OffTheFirstPage)
{
    editor.showBlock (amp1);
    auto& p30 = plain (amp1, 30);
    auto& p140 = plain (amp1, 140);

    editor.setPageNumber (0);
    deliver (amp1, 31, 1);
    deliver (amp1, 30, 4);
    EXPECT_TRUE (p30.isVisible());
    EXPECT_TRUE (p140.isVisible());

    editor.setPageNumber (1);
    // Sent again because the rule runs when 30 arrives; changing the page number or parameter 31
    // alone does not run it here.
    deliver (amp1, 30, 4);
    EXPECT_TRUE (p30.isVisible());
    EXPECT_FALSE (p140.isVisible());

    deliver (amp1, 31, 0);
    deliver (amp1, 30, 4);
    EXPECT_FALSE (p30.isVisible());
    EXPECT_TRUE (p140.isVisible());
}

// The level is 1 / sqrt(value): 4 gives 0.5 and 16 gives 0.25. Zero, negative numbers and NaN have
// no usable result and must give 0, not infinity or NaN.
TEST_F (DependentsTest, TheAmplifierMeterOf127ShowsOneOverTheRootAndZeroForNoPositiveNumber)
{
    editor.showBlock (amp1);
    auto& meter = editor.adopt (makeMeter(), amp1, 127);

    struct Case
    {
        float value, shown;
    };
    for (const auto& c : {Case{4.0f, 0.5f}, Case{16.0f, 0.25f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        SCOPED_TRACE (c.value);
        ParameterValueInfo info;
        info.effectId = (juce::int16)amp1;
        info.parameterId = 127;
        info.floatValue = c.value;
        // Calls the rule directly with the meter as the changed control, since deliver() would
        // replace the -1 by the integer value.
        editor.updateDependentControls (&meter, info);
        EXPECT_FLOAT_EQ (meter.getMeter()->getLevel(), c.shown);
    }
}

// The same rule holds for two block types under different parameter ids, so one loop runs both.
TEST_F (DependentsTest, PitchAndMultiDelayListsFollowTheirTextAndAnEmptyTextDisables)
{
    const auto pitch = static_cast<juce::uint16> (firstBlockIdOfType (23));
    const auto multiDelay = static_cast<juce::uint16> (firstBlockIdOfType (14));
    ASSERT_GT (pitch, 0);
    ASSERT_GT (multiDelay, 0);

    for (const auto& [block, parameter] : {std::pair<juce::uint16, int>{pitch, 70}, {multiDelay, 63}})
    {
        SCOPED_TRACE (parameter);
        editor.showBlock (block);
        auto& list = editor.adopt (std::make_unique<ZQ3DropDownCtrl>(), block, parameter);
        list.setValueLabels ({"One", "Two"}, {0, 1});
        deliver (block, parameter, 1, "Two");
        EXPECT_TRUE (list.isEnabled());
        deliver (block, parameter, 0, "");
        EXPECT_FALSE (list.isEnabled());
    }
}

// Parameters 24 to 27 stand for scenes 0 to 3, so scene 2 belongs to parameter 26, the knob at
// index 2.
TEST_F (DependentsTest, AnOutputKnobOfTheCurrentSceneIsCyanAndTheOthersGrey)
{
    const auto output = static_cast<juce::uint16> (firstBlockIdOfType (46));
    ASSERT_GT (output, 0);
    editor.showBlock (output);
    editor.setScene (2);
    std::vector<ORBRotaryKnob*> knobs;
    for (int p = 24; p <= 27; ++p)
    {
        knobs.push_back (&editor.adopt (std::make_unique<ORBRotaryKnob>(), output, p));
        // The rule colours the knob's label, so there must be one before the values arrive.
        knobs.back()->createLabel ({0, 0, 50, 12}, juce::Justification::centred, juce::Font (12.0f),
                                   juce::Colours::white, 12.0f);
    }

    for (int p = 24; p <= 27; ++p)
        deliver (output, p, 0);

    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE (knobs[(size_t)i]->getLabel(), nullptr);
        EXPECT_EQ (knobs[(size_t)i]->getLabel()->findColour (juce::Label::textColourId).getARGB(),
                   i == 2 ? 0xff00ffffu : 0xff999999u)
            << i;
    }
}

// Switch 64 + n governs 80 + n and 96 + n. With n = 3, parameter 67 enables or disables 83 and 99,
// while 84 belongs to the next switch and must not react.
TEST_F (DependentsTest, PatchControlSwitchesEnableTheirPairs)
{
    const auto patch = static_cast<juce::uint16> (firstBlockIdOfType (60));
    ASSERT_GT (patch, 0);
    editor.showBlock (patch);
    auto& first = plain (patch, 80 + 3);
    auto& second = plain (patch, 96 + 3);
    auto& untouched = plain (patch, 80 + 4);
    plain (patch, 64 + 3);

    deliver (patch, 64 + 3, 0);
    EXPECT_FALSE (first.isEnabled());
    EXPECT_FALSE (second.isEnabled());
    EXPECT_TRUE (untouched.isEnabled());
    deliver (patch, 64 + 3, 1);
    EXPECT_TRUE (first.isEnabled());
    EXPECT_TRUE (second.isEnabled());
}

// Two near misses: 134 has no rule for an amp, and 133 has one for the amp but arrives for a
// cabinet.
TEST_F (DependentsTest, AValueOfAnUnlistedTypeOrParameterChangesNothing)
{
    editor.showBlock (amp1);
    auto& c = plain (amp1, 62);
    plain (amp1, 134);
    plain (cab1, 133);
    // 0.8 is neither the dimmed 0.5 nor the full 1.0, so a rule that ran in either direction would
    // show.
    c.setAlpha (0.8f);
    deliver (amp1, 134, 0);
    deliver (cab1, 133, 0);
    EXPECT_NEAR (c.getAlpha(), 0.8f, 0.01f);
}
