// The control binding: timed holds, event delivery, hover text, step events, units,
// ranges and value labels.

#include "model/definitions/ORBEffectParam_Impl.h"
#include "platform/Clock.h"
#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** A binding that counts the notifications a control relies on. */
class CountingBinding : public ORBEffectParam_Impl
{
public:
    void nameChanged() override { ++nameCalls; }
    void unitsChanged() override { ++unitCalls; }
    void rangeChanged() override { ++rangeCalls; }
    void directionChanged() override { ++directionCalls; }
    // Counts the call and then runs the base version, so the tooltip is still updated as in a real
    // control.
    void updateTooltip() override
    {
        ++tooltipCalls;
        ORBEffectParam_Impl::updateTooltip();
    }

    int nameCalls = 0, unitCalls = 0, rangeCalls = 0, directionCalls = 0, tooltipCalls = 0;
};

/** A binding that is also a component, as the real controls are. */
class ComponentBinding : public juce::Component, public ORBEffectParam_Impl
{
public:
    void nameChanged() override {}
};

class EventRecorder : public juce::ChangeListener
{
public:
    // Takes the code from the binding at the moment of the callback, because a JUCE change message
    // carries nothing but its source.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        codes.add (dynamic_cast<ORBEffectParam*> (source)->getEventCode());
    }

    juce::Array<int> codes;
};

/** Sets the held modifier keys for the scope. */
struct HeldKeys
{
    // The keys are global state in JUCE. The old value is stored before the constructor's body
    // overwrites it.
    explicit HeldKeys (int flags)
        : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }
    // Puts the old keys back, so that later tests do not run with keys still held.
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};
} // namespace

//==============================================================================
TEST (TimedFlag, HoldsForItsDurationInclusiveAndThenStaysClear)
{
    ManualClock clock (5000);
    ScopedClock scoped (clock);

    TimedFlag flag;
    EXPECT_FALSE (flag.isSet());
    flag.start();

    clock.advance (3000);
    EXPECT_TRUE (flag.isSet());
    clock.advance (1);
    EXPECT_FALSE (flag.isSet());
    // By age alone the flag would count as held again, since the clock is back at its start. Once
    // seen as expired it needs a new start().
    clock.setMs (5000); // even when the clock reads the start again, an expired flag stays clear
    EXPECT_FALSE (flag.isSet());
}

TEST (TimedFlag, AgesCorrectlyAcrossTheCounterWrap)
{
    ManualClock clock (0xFFFFFF00u);
    ScopedClock scoped (clock);

    TimedFlag flag;
    flag.duration = 500;
    flag.start();
    // The counter wraps after 256 ms, so the clock reads 244. Unsigned subtraction of the start
    // still gives an age of 500, which a plain comparison of the two times would get wrong.
    clock.advance (500); // past the wrap
    EXPECT_TRUE (flag.isSet());
    clock.advance (1);
    EXPECT_FALSE (flag.isSet());
}

//==============================================================================
TEST (ControlBinding, AsynchronousNotificationsCoalesceToTheLastCode)
{
    CountingBinding binding;
    EventRecorder recorder;
    binding.addChangeListener (&recorder);

    // Three notifications before the message loop runs lead to a single callback. The binding
    // holds one code and one value, so the listener sees those of the last call, stepUpFine with
    // 7.
    binding.notify (ORBEvent::valueChanged, false, 0);
    binding.notify (ORBEvent::valueChanged, false, 0);
    binding.notify (ORBEvent::stepUpFine, false, 7);
    EXPECT_TRUE (recorder.codes.isEmpty()); // nothing before the message loop runs

    // Change messages are delivered by the message loop, so it has to be run here while waiting.
    ASSERT_TRUE (waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return !recorder.codes.isEmpty();
        }));
    // Runs the loop once more, so that a second callback, if one were queued, would arrive before
    // the count is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    ASSERT_EQ (recorder.codes.size(), 1);
    EXPECT_EQ (recorder.codes[0], ORBEvent::stepUpFine);
    EXPECT_EQ (binding.getEventValue(), 7);

    // The recorder is destroyed before the binding, which holds a plain pointer to it, so it has
    // to be taken off first.
    binding.removeChangeListener (&recorder);
}

TEST (ControlBinding, SynchronousNotificationsArriveAtOnceEachWithItsCode)
{
    CountingBinding binding;
    EventRecorder recorder;
    binding.addChangeListener (&recorder);

    // The second argument asks for delivery inside the call. Nothing is merged then, and no
    // message loop is needed.
    binding.notify (ORBEvent::focus, true, 0);
    binding.notify (ORBEvent::doubleClick, true, 0);
    EXPECT_EQ (recorder.codes, juce::Array<int> ({ORBEvent::focus, ORBEvent::doubleClick}));

    binding.removeChangeListener (&recorder);
}

//==============================================================================
struct HoverCase
{
    const char* name;
    const char* tooltip;
    const char* value;
    bool hasModifier;
    bool modifierEnabled;
    const char* expected;
};

void PrintTo (const HoverCase& c, std::ostream* os) { *os << c.expected; }

class HoverText : public ::testing::TestWithParam<HoverCase>
{
};

TEST_P (HoverText, JoinsNameValueAndModifierStateIntoTheTitle)
{
    const auto& c = GetParam();
    ComponentBinding binding;
    // The base is named because juce::Component has a setName too, and the plain call would be
    // ambiguous.
    binding.ORBEffectParam::setName (c.name);
    binding.setTooltipText (c.tooltip);
    binding.setValueText (c.value);
    binding.setHasModifier (c.hasModifier);
    binding.setModifierEnabled (c.modifierEnabled);

    EXPECT_EQ (binding.composeTooltip(), c.expected);
    // The same text is also set as the component's title, which JUCE passes to screen readers.
    EXPECT_EQ (binding.getTitle(), c.expected);
}

// A tooltip text replaces the name. Each line break character becomes one space, so "\r\n" leaves
// two. A value follows after a colon. The modifier state appears just when the control has a
// modifier: in the "Input gain" case it is enabled but not mentioned. With name and value empty
// the text still starts with the comma.
INSTANTIATE_TEST_SUITE_P (
    Table, HoverText,
    ::testing::Values (HoverCase{"Gain", "", "", false, false, "Gain"},
                       HoverCase{"Ga\nin", "", "3.0 dB", true, false, "Ga in: 3.0 dB, Modifier Disabled"},
                       HoverCase{"Ga\r\nin", "", "3.0 dB", true, true, "Ga  in: 3.0 dB, Modifier Enabled"},
                       HoverCase{"Gain", "Input\rgain", "", false, true, "Input gain"},
                       HoverCase{"Gain", "", "7", false, false, "Gain: 7"},
                       HoverCase{"", "", "", true, false, ", Modifier Disabled"}));

TEST (ControlBinding, SettersNotifyOnlyOnRealChanges)
{
    CountingBinding binding;

    binding.setName ("Level");
    binding.setName ("Level");
    EXPECT_EQ (binding.nameCalls, 1);
    // The name is part of the hover text, so a real change of name also updates the tooltip, once.
    EXPECT_EQ (binding.tooltipCalls, 1);

    binding.setFirstDisplayFlag (true); // already true
    binding.setSecondDisplayFlag (true);
    // The one call comes from the second flag, which was false before.
    EXPECT_EQ (binding.directionCalls, 1);

    // The flag is set before both calls to show that setRange clears it even when the range stays
    // the same. The return value tells whether the range changed, and rangeChanged follows it.
    binding.setRangeFlag (true);
    EXPECT_TRUE (binding.setRange (-10.0f, 10.0f));
    binding.setRangeFlag (true);
    EXPECT_FALSE (binding.setRange (-10.0f, 10.0f));
    EXPECT_EQ (binding.rangeCalls, 1);
    EXPECT_FALSE (binding.isRangeFlagSet()); // cleared by every setRange
}

TEST (ControlBinding, UnitsComeFromTheTableAndUnknownCodesEmptyTheText)
{
    // The codes have gaps: 9 has no row, and after 10 comes 14. A code without a row gives an
    // empty text, as does -1.
    const std::pair<int, const char*> rows[] = {{0, ""},         {1, "dB"},  {2, "Hz"}, {3, "sec"}, {4, "ms"},
                                                {5, "%"},        {6, "deg"}, {7, "ct"}, {8, "pF"},  {10, "cm"},
                                                {14, "SAMPLES"}, {9, ""},    {-1, ""}};

    for (const auto& [code, text] : rows)
        EXPECT_EQ (ORBEffectParam::unitTextForCode (code), text) << code;

    CountingBinding binding;
    binding.setUnits (9); // no row, and the text is already empty
    // The code is stored even if it has no text.
    EXPECT_EQ (binding.getUnitCode(), 9);
    EXPECT_EQ (binding.unitCalls, 0);

    binding.setUnits (1);
    binding.setUnits (1);
    EXPECT_EQ (binding.unitCalls, 1);
    // unitsChanged follows the text and not the code. From "" to "dB" is one call, repeating 1
    // adds none, and going to 9 empties the text for the second.
    binding.setUnits (9);
    EXPECT_EQ (binding.getUnitText(), "");
    EXPECT_EQ (binding.unitCalls, 2);
}

//==============================================================================
struct StepCase
{
    int stepMode;
    int heldKeys;
    bool up;
    int expected;
};

void PrintTo (const StepCase& c, std::ostream* os)
{
    *os << "mode" << c.stepMode << "_keys" << c.heldKeys << (c.up ? "_up" : "_down");
}

class StepEventCode : public ::testing::TestWithParam<StepCase>
{
};

TEST_P (StepEventCode, FollowsModeAndSwapsOnCtrlAlone)
{
    const auto& c = GetParam();
    CountingBinding binding;
    binding.setStepMode (c.stepMode);
    // A named object, because the keys are held for as long as it lives and must still be down in
    // the next line.
    HeldKeys keys (c.heldKeys);
    EXPECT_EQ (binding.getStepEventCode (c.up), c.expected);
}

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// Mode 1 gives 5 for up and 7 for down, mode 2 gives 6 and 8. Ctrl swaps the pairs, so mode 1 with
// Ctrl and up gives 6. With Shift held as well there is no swap and the result is 5 again. Mode 3
// uses the pair of mode 2, and Ctrl does not swap it: down still gives 8.
INSTANTIATE_TEST_SUITE_P (Table, StepEventCode,
                          ::testing::Values (StepCase{1, 0, true, 5}, StepCase{1, 0, false, 7}, StepCase{2, 0, true, 6},
                                             StepCase{2, 0, false, 8}, StepCase{1, ctrl, true, 6},
                                             StepCase{1, ctrl, false, 8}, StepCase{2, ctrl, true, 5},
                                             StepCase{2, ctrl, false, 7}, StepCase{1, ctrl | shift, true, 5},
                                             StepCase{3, 0, true, 6}, StepCase{3, ctrl, false, 8}));

TEST (ControlBinding, KeyCombinationsMatchExactly)
{
    CountingBinding binding;
    {
        // The first combination is Alt alone. The match is exact, so adding Shift below breaks it.
        HeldKeys keys (juce::ModifierKeys::altModifier);
        EXPECT_TRUE (binding.isFirstKeyComboHeld());
        EXPECT_FALSE (binding.isSecondKeyComboHeld());
    }
    {
        HeldKeys keys (juce::ModifierKeys::altModifier | shift);
        EXPECT_FALSE (binding.isFirstKeyComboHeld());
    }
    {
        // JUCE keeps mouse buttons and keys in the same flags. The buttons are left out of the
        // comparison, so this counts as no key held, which is the third combination.
        HeldKeys keys (juce::ModifierKeys::leftButtonModifier); // mouse buttons do not count
        EXPECT_TRUE (binding.isThirdKeyComboHeld());
    }
}

//==============================================================================
TEST (ControlBinding, ControllingRuleWithAndWithoutInversion)
{
    CountingBinding plain;
    // Without a controlling parameter no value matches, not even 0.
    EXPECT_FALSE (plain.matchesControllingValue (0));

    CountingBinding controlled;
    // The control depends on parameter 12 having the value 1 or 3. The last argument turns the
    // answer round, so in the inverted case 3 fails and 2 matches.
    controlled.setControllingParameter (12, {1, 3}, {}, false);
    EXPECT_TRUE (controlled.matchesControllingValue (3));
    EXPECT_FALSE (controlled.matchesControllingValue (2));

    CountingBinding inverted;
    inverted.setControllingParameter (12, {1, 3}, {}, true);
    EXPECT_FALSE (inverted.matchesControllingValue (3));
    EXPECT_TRUE (inverted.matchesControllingValue (2));
}

TEST (ControlBinding, ValueLabelsPadMissingValuesAndFindTheFirstMatch)
{
    CountingBinding binding;
    // One value for three labels: the missing ones become 0, giving 4, 0, 0. "Low" and "High" then
    // share the value 0, and a search for 0 stops at the first, index 1.
    binding.setValueLabels ({"Off", "Low", "High"}, {4});

    juce::Array<juce::int16> values;
    binding.getValueLabelValues (values);
    EXPECT_EQ (values, juce::Array<juce::int16> ({4, 0, 0}));
    EXPECT_EQ (binding.indexOfValueLabel (0), 1);
    EXPECT_EQ (binding.getLabelForValue (0), "Low");
    EXPECT_EQ (binding.indexOfValueLabel (9), -1);
    EXPECT_EQ (binding.getLabelForValue (9), "");

    // The list passed in already has an entry. A result of 3 and not 4 shows that it is replaced,
    // not added to.
    juce::Array<ValueLabel> copy{ValueLabel{1, "stale", nullptr}};
    binding.getValueLabelList (copy);
    EXPECT_EQ (copy.size(), 3);
    EXPECT_EQ (copy[0].label, "Off");
}

TEST (ControlBinding, LockParametersAndMidiControllerAreKeptOnce)
{
    CountingBinding binding;
    binding.addLockParameter (5);
    binding.addLockParameter (5);
    EXPECT_EQ (binding.getLockParameterIds().size(), 1);
    EXPECT_TRUE (binding.hasLockParameter (5));

    juce::int16 cc = 99;
    // With no controller set the call returns false and leaves the caller's variable alone, so 99
    // is still there.
    EXPECT_FALSE (binding.getMidiCc (cc));
    EXPECT_EQ (cc, 99);
    binding.setMidiCc (64);
    EXPECT_TRUE (binding.getMidiCc (cc));
    EXPECT_EQ (cc, 64);
}

TEST (ControlBinding, LabelHitTestPrefersTheNameLabel)
{
    struct LabelledBinding : public ComponentBinding
    {
        juce::Component* getNameLabel() override { return &label; }
        juce::Component label;
    };

    // Builds a mouse event whose target is the given component. Position, pressure and times are
    // fillers, as the test varies nothing but the target.
    const auto at = [] (juce::Component& c)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, juce::Time(), {}, juce::Time(), 1, false);
    };

    ComponentBinding bare;
    juce::Component other;
    // Without a name label the control itself is the place to hit.
    EXPECT_TRUE (bare.hitTestLabel (at (bare)));
    EXPECT_FALSE (bare.hitTestLabel (at (other)));

    LabelledBinding labelled;
    EXPECT_TRUE (labelled.hitTestLabel (at (labelled.label)));
    // Once there is a name label it takes over, and an event on the control itself no longer
    // counts.
    EXPECT_FALSE (labelled.hitTestLabel (at (labelled)));
}
