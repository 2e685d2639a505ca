// What a control's user action sends: the value action by control class, the routing by
// effect type, steps, typed numbers, the context menu and "Set In Multiple Presets", the
// FlexiCab microphone's lanes and the double click.

#include "editors/frame/ActionTestSupport.h"

#include "controls/ControlTestSupport.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/cabinet/FlexiCabControl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/sliders/ORBSliderBar.h"
#include "controls/sliders/ORBSliderComponent.h"

using namespace editortest;

namespace
{

// Checks what the editor does with each user action by reading the messages its link recorded,
// with no device behind it. A test adopts a control for a block and parameter, marks the current
// end of the sent list, reports an event and compares what was sent since. Requests stay in flight
// until answerAll, which is how the tests see a newer value held back and then released. Actions
// that stay in the editor are checked through the value cache, the host's records, the batch
// setter or the recorded menus and questions. Answers to those menus and questions are set before
// the action, which uses them while it runs.
class ActionTest : public ::testing::Test
{
protected:
    ActionTest() { editor.showBlock (amp1); }

    // JUCE keeps the current modifier keys in a static, so a Shift set by one test would still be
    // held in the next.
    ~ActionTest() override { juce::ModifierKeys::currentModifiers = {}; }

    PlainControl& plain (juce::uint16 block, int parameter)
    {
        return editor.adopt (std::make_unique<PlainControl>(), block, parameter);
    }

    // The rotation range is part of the set-up because a knob without one sends 0 wherever it
    // stands.
    ORBRotaryKnob& knobAt (juce::uint16 block, int parameter, float normalised)
    {
        auto& k = editor.adopt (std::make_unique<ORBRotaryKnob>(), block, parameter);
        k.setRotationRange (270.0f);
        k.setNormalisedValue (normalised);
        return k;
    }

    ActionFixture f;
    // Refers into the fixture above, so it has to be declared after it.
    ActionEditor& editor = *f.editor;
};

// Counts by undoing, which empties the history and reverts the edits, so a test calls it last. The
// limit of 1000 ends the loop if undoing keeps adding steps.
int countUndoSteps (juce::UndoManager& undo)
{
    int steps = 0;
    while (undo.canUndo() && steps < 1000)
    {
        undo.undo();
        ++steps;
    }
    return steps;
}
} // namespace

//==============================================================================
TEST_F (ActionTest, AKnobSendsItsPlaceInItsRangeCoalescedAndUndoable)
{
    auto& knob = knobAt (amp1, 12, 0.2f);
    // The mark is an index into the link's sent messages, so later checks do not see what went
    // before.
    auto from = f.mark();
    editor.report (knob, ORBEvent::valueChanged);

    auto sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].block, amp1);
    EXPECT_EQ (sent[0].parameter, 12);
    EXPECT_EQ (sent[0].action, messageSetNorm);
    EXPECT_NEAR (sent[0].value, 0.2f, 1.0e-5f);
    // The undo step is there as soon as the value is sent, before any answer has come.
    EXPECT_TRUE (editor.getUndoManager().canUndo());

    // Turned on while the first value is in flight: only the newest goes, once answered.
    knob.setNormalisedValue (0.4f);
    editor.report (knob, ORBEvent::valueChanged);
    knob.setNormalisedValue (0.6f);
    editor.report (knob, ORBEvent::valueChanged);
    EXPECT_EQ (f.sentSince (from).size(), 1u);
    f.answerAll();
    sent = f.sentSince (from);
    // Three reports give two messages, 0.2 and 0.6: the waiting 0.4 was replaced before the answer
    // let it go.
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_NEAR (sent[1].value, 0.6f, 1.0e-5f);

    // A knob without a range sends 0.
    auto& flat = editor.adopt (std::make_unique<ORBRotaryKnob>(), amp1, 13);
    flat.setRotationRange (0.0f);
    from = f.mark();
    editor.report (flat, ORBEvent::valueChanged);
    sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].action, messageSetNorm);
    // Compared exactly, so a NaN from dividing by a range of 0 would fail here too.
    EXPECT_EQ (sent[0].value, 0.0f);
}

TEST_F (ActionTest, EachControlClassSendsItsOwnKindOfValue)
{
    auto& dropDown = editor.adopt (std::make_unique<ZQ3DropDownCtrl>(), amp1, 20);
    auto& toggle = editor.adopt (std::make_unique<V3ToggleCtrl>(), amp1, 21);
    auto& button = editor.adopt (std::make_unique<RectTextButton>(), amp1, 22);
    auto& other = plain (amp1, 23);
    auto& overridden = knobAt (amp1, 24, 0.5f);
    auto& slider = editor.adopt (std::make_unique<ORBSliderComponent>(), amp1, 25);

    // Makes the button one that toggles; its message then asks the device to toggle and carries 0,
    // not the button's own state.
    button.setClickingTogglesState (true);
    toggle.setupSvgButton (DrawableButtonProps());
    toggle.setToggleState (true);
    other.setValue (17);
    // A message code set on the control replaces the action its class would choose, but the value
    // stays the knob's position, 0.5.
    overridden.setMessageCode (messageDefault);

    const auto from = f.mark();
    // The drop-down reports through its own change message, which is delivered by hand here
    // because the test does not wait for a message loop.
    dropDown.setPendingValueAndNotify (7);
    dropDown.dispatchPendingMessages();
    editor.report (toggle, ORBEvent::clickOrToggle);
    editor.report (button, ORBEvent::clickOrToggle);
    editor.report (other, ORBEvent::valueChanged);
    editor.report (overridden, ORBEvent::valueChanged);
    editor.report (slider, ORBEvent::valueChanged);

    const auto sent = f.sentSince (from);
    // All six go out with none answered, because an unanswered request holds back later values of
    // its own parameter and not those of others.
    ASSERT_EQ (sent.size(), 6u);
    struct Expected
    {
        int parameter, action;
        float value;
    };
    // Listed in the order of the reports. The drop-down and the plain control send their value as
    // it is, 7 and 17, while the toggle and the slider send a position: 1 for on, 0 for a slider
    // not yet moved.
    const Expected expected[] = {{20, messageSet, 7.0f},  {21, messageSetNorm, 1.0f}, {22, messageToggle, 0.0f},
                                 {23, messageSet, 17.0f}, {24, messageDefault, 0.5f}, {25, messageSetNorm, 0.0f}};
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (expected[i].parameter);
        EXPECT_EQ (sent[i].parameter, expected[i].parameter);
        EXPECT_EQ (sent[i].action, expected[i].action);
        EXPECT_NEAR (sent[i].value, expected[i].value, 1.0e-5f);
    }
}

TEST_F (ActionTest, AMidiCcControlSendsARawControlChangeThatExpectsNoReply)
{
    auto& control = plain (amp1, 12);
    control.setMidiCc (130); // controller numbers are held to seven bits

    struct Case
    {
        int setting;
        juce::uint8 status;
    };

    // The channel setting counts from 1 and the status byte from 0, so 5 gives 0xB4 and 16 gives
    // 0xBF. Settings outside 1 to 16 are held to the nearest end: 0 acts as 1, and 17 as 16.
    for (const auto& c : {Case{0, 0xB0}, Case{1, 0xB0}, Case{5, 0xB4}, Case{16, 0xBF}, Case{17, 0xBF}})
    {
        SCOPED_TRACE (c.setting);
        f.comm.configuration.midiChannel = c.setting;
        const auto from = f.mark();
        editor.report (control, ORBEvent::valueChanged);

        // Looks at the recorded message itself, since a bare Control Change has no block,
        // parameter or action to compare.
        ASSERT_EQ (f.comm.link.sent.size(), from + 1);
        const auto& message = f.comm.link.sent[from];
        ASSERT_EQ (message.getRawDataSize(), 3);
        EXPECT_EQ (message.getRawData()[0], c.status);
        // 130 keeps its low seven bits: 130 - 128 = 2.
        EXPECT_EQ (message.getRawData()[1], 2);
        EXPECT_EQ (message.getRawData()[2], 0);
        ASSERT_NE (f.comm.link.at (from), nullptr);
        // With no reply to wait for, the message counts as done once sent and cannot hold up the
        // next one.
        EXPECT_EQ (f.comm.link.at (from)->getExpectedReplyCount(), 0);
    }
    // A Control Change is not an edit of a parameter, so it leaves no undo step.
    EXPECT_FALSE (editor.getUndoManager().canUndo());
}

//==============================================================================
TEST_F (ActionTest, EditorSideParametersReachTheirHandlersAndNeverTheDevice)
{
    // Where a type has both kinds, a row that sends stands beside rows that do not, often at
    // neighbouring ids: for type 53, 139 goes to the device and 140 stays in the editor. A routing
    // limit moved by one therefore fails here.
    struct Case
    {
        int type;
        int parameter;
        int requests; // function-1 requests the action sends
    };

    // Handlers with a visible effect are tested on their own; here the silent ones and the
    // parameters that still go to the device.
    const Case cases[] = {
        {2, 50, 1},  {2, 100, 0}, {2, 0xFFF5, 0}, {53, 139, 1}, {53, 140, 0}, {53, 0xFFF0, 0}, {55, 30, 1},
        {55, 31, 0}, {8, 23, 1},  {8, 24, 0},     {10, 152, 1}, {10, 153, 0}, {23, 140, 1},    {23, 141, 0},
        {46, 38, 1}, {46, 39, 0}, {60, 117, 1},   {60, 143, 0}, {38, 55, 1},  {11, 78, 1},     {11, 79, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + "/" + juce::String (c.parameter));
        // Type 2 is addressed by its fixed block 2, while the other types look up a block; the
        // assertion below makes sure the block really has the type under test.
        const auto block = c.type == 2 ? juce::uint16 (2) : blockOfType (c.type);
        ASSERT_EQ (effectTypeForBlock (block), c.type);
        editor.showBlock (block);
        auto& control = plain (block, c.parameter);
        const auto from = f.mark();
        editor.report (control, ORBEvent::valueChanged);
        // Answered before counting, so that a follow-up waiting behind the first request would be
        // counted too.
        f.answerAll();
        EXPECT_EQ (f.sentSince (from).size(), (size_t)c.requests);
    }
}

TEST_F (ActionTest, ABypassDrivenByAModifierShowsTheWarningAndSendsNothing)
{
    // The served device's types have no bypass parameter: this one has.
    EXPECT_EQ (bypassParamIdForBlock (amp1), -1);
    editor.bypassParameter = 19;
    auto& control = plain (amp1, 19);
    // The warning depends on the modifier being enabled; the same control with it switched off
    // sends as usual further down.
    control.setModifierEnabled (true);

    const auto from = f.mark();
    editor.report (control, ORBEvent::valueChanged);
    EXPECT_EQ (f.sentSince (from).size(), 0u);
    ASSERT_EQ (f.ui.getCalls().size(), 1u);
    EXPECT_EQ (f.ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (f.ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (f.ui.getCalls()[0].text, "This block's Bypass parameter is currently controlled by a modifier. Scene "
                                        "bypass states will have no effect until this modifier is removed.");

    // Without the modifier the bypass goes to the device.
    control.setModifierEnabled (false);
    editor.report (control, ORBEvent::valueChanged);
    EXPECT_EQ (f.sentSince (from).size(), 1u);
}

//==============================================================================
TEST_F (ActionTest, StepsSendTheirActionAndTheSynthShiftsAreNeverCoarse)
{
    auto& control = plain (amp1, 12);
    struct Case
    {
        int event, action;
    };
    for (const auto& c : {Case{ORBEvent::stepUpFine, messageIncr}, Case{ORBEvent::stepUpCoarse, messageIncrCoarse},
                          Case{ORBEvent::stepDownFine, messageDecr}, Case{ORBEvent::stepDownCoarse, messageDecrCoarse}})
    {
        const auto from = f.mark();
        editor.report (control, c.event);
        // Each case steps the same parameter, so the request is answered before the next case
        // starts.
        f.answerAll();
        const auto sent = f.sentSince (from);
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].action, c.action);
        EXPECT_EQ (sent[0].parameter, 12);
        // A step carries no value of its own: the action alone says which way and how far, and the
        // device works from what it holds.
        EXPECT_EQ (sent[0].value, 0.0f);
    }

    const auto synth = blockOfType (31);
    auto& shift2 = plain (synth, 24);
    auto from = f.mark();
    // Both coarse events must come out as plain steps. They are reported with no answer in between
    // and both are still sent, so a step is not replaced by a later one as a turned knob's value
    // is.
    editor.report (shift2, ORBEvent::stepUpCoarse);
    editor.report (shift2, ORBEvent::stepDownCoarse);
    f.answerAll();
    auto sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].action, messageIncr);
    EXPECT_EQ (sent[1].action, messageDecr);

    // A control past the type's parameters steps its secondary one; without one, nothing.
    auto& beyond = plain (amp1, 0x7F00);
    beyond.setSecondaryParameterId (14);
    auto& none = plain (amp1, 0x7F01);
    from = f.mark();
    editor.report (beyond, ORBEvent::stepUpFine);
    editor.report (none, ORBEvent::stepUpFine);
    sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].parameter, 14);
}

TEST_F (ActionTest, TypedNumbersAreSentOrKeptForSetAll)
{
    // A cabinet is typed from 1 and sent from 0.
    auto& cabType = editor.adopt (std::make_unique<TypedControl>(), cab1, 12);
    // A typed 3 therefore goes out as 2.
    cabType.typed = 3.0;
    auto from = f.mark();
    editor.report (cabType, ORBEvent::valueTyped);
    auto sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].action, messageSet);
    EXPECT_EQ (sent[0].value, 2.0f);

    // The sequencer's value readout stays in the editor.
    editor.showBlock (2);
    auto& valueAll = editor.adopt (std::make_unique<TypedControl>(), 2, 0xFFF9);
    valueAll.typed = 40.0;
    from = f.mark();
    editor.report (valueAll, ORBEvent::valueTyped);
    EXPECT_EQ (f.sentSince (from).size(), 0u);
    ParameterValueInfo stored;
    // The cache takes signed 16-bit ids, so 0xFFF9 is looked up as -7; without the cast the id
    // would not fit the type.
    ASSERT_TRUE (f.comm.effects.getParameterValue (2, (juce::int16)0xFFF9, 0, stored));
    // The readout is kept as typed / 100, so 40 becomes 0.4.
    EXPECT_FLOAT_EQ (stored.floatValue, 0.4f);

    // So do the four scene readouts; any other Controllers parameter is sent.
    for (int p = 0xFFF4; p <= 0xFFF7; ++p)
    {
        auto& sceneValue = editor.adopt (std::make_unique<TypedControl>(), 2, p);
        sceneValue.typed = 25.0;
        editor.report (sceneValue, ORBEvent::valueTyped);
        ASSERT_TRUE (f.comm.effects.getParameterValue (2, (juce::int16)p, 0, stored));
        EXPECT_FLOAT_EQ (stored.floatValue, 0.25f);
    }
    // The mark still dates from before the first readout, so this covers that one and all four
    // scene readouts.
    EXPECT_EQ (f.sentSince (from).size(), 0u);
    auto& ordinary = editor.adopt (std::make_unique<TypedControl>(), 2, 50);
    ordinary.typed = 6.0;
    editor.report (ordinary, ORBEvent::valueTyped);
    ASSERT_EQ (f.sentSince (from).size(), 1u);
    EXPECT_EQ (f.sentSince (from)[0].parameter, 50);
    from = f.mark();

    // "Set All" sends it to all 32 steps, each its own undo step.
    editor.getUndoManager().clearUndoHistory();
    auto& setAll = plain (2, 0xFFF8);
    editor.report (setAll, ORBEvent::clickOrToggle);
    sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 32u);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (sent[(size_t)i].block, 2);
        // The steps are parameters 34 to 65, sent in ascending order.
        EXPECT_EQ (sent[(size_t)i].parameter, 34 + i);
        EXPECT_EQ (sent[(size_t)i].action, messageSet);
        // No step has a definition in this test, so each takes the kept 0.4 unchanged.
        EXPECT_FLOAT_EQ (sent[(size_t)i].value, 0.4f);
    }
    // One undo step for each parameter means that undoing once takes back the last sequencer step
    // and not the whole "Set All".
    EXPECT_EQ (countUndoSteps (editor.getUndoManager()), 32);
}

// "Set All" gives each step the typed number as that step's own readout would send it:
// divided by its display scale, or on the 0 to 10 scale; a step without a definition
// takes the kept value (typed / 100).
TEST_F (ActionTest, SetAllScalesTheTypedValueByEachStepsDefinition)
{
    // Three definitions that turn the same typed 7 into different messages: divided by a scale of
    // 100 it is 0.07, with the default scale it stays 7, and on the 0 to 10 scale it is the
    // position 7 / 10 = 0.7.
    InfoReply percent;
    percent.displayScale = 100.0f;
    InfoReply plainScale;
    plainScale.maximum = 10.0f;
    InfoReply zeroToTen;
    zeroToTen.valueType = 5;
    ASSERT_TRUE (storeReply (f.comm.effects, 2, 34, percent));
    ASSERT_TRUE (storeReply (f.comm.effects, 2, 35, plainScale));
    ASSERT_TRUE (storeReply (f.comm.effects, 2, 36, zeroToTen));

    editor.showBlock (2);
    auto& value = editor.adopt (std::make_unique<TypedControl>(), 2, 0xFFF9);
    value.typed = 7.0;
    editor.report (value, ORBEvent::valueTyped);
    // Marked after the number was typed, so that only the button's messages are compared.
    const auto from = f.mark();
    editor.report (plain (2, 0xFFF8), ORBEvent::clickOrToggle);

    const auto sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 32u);
    struct Expected
    {
        int action;
        float value;
    };
    for (int i = 0; i < 32; ++i)
    {
        SCOPED_TRACE ("step " + juce::String (i + 1));
        // Step 1 and steps 4 to 32 both come to 0.07, but by different ways: the first through its
        // own display scale, the rest from the kept value. Only step 3 is sent as a position.
        const auto expected = i == 0   ? Expected{messageSet, 0.07f}
                              : i == 1 ? Expected{messageSet, 7.0f}
                              : i == 2 ? Expected{messageSetNorm, 0.7f}
                                       : Expected{messageSet, 0.07f};
        EXPECT_EQ (sent[(size_t)i].parameter, 34 + i);
        EXPECT_EQ (sent[(size_t)i].action, expected.action);
        EXPECT_FLOAT_EQ (sent[(size_t)i].value, expected.value);
    }
}

//==============================================================================
TEST_F (ActionTest, ShiftOnAFourChannelBlockOffersEachChannelAndAllChannels)
{
    f.publish ({(juce::int16)amp1}, 4);
    auto& knob = knobAt (amp1, 12, 0.5f);
    knob.setHasModifier (true);
    // Set before the report, because the keys are looked at while the event is handled.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    editor.report (knob, ORBEvent::contextMenu);

    ASSERT_EQ (f.ui.getCalls().size(), 1u);
    const auto lines = menuLines (f.ui.lastMenu);
    // In these lines ">" marks a submenu, "---" a separator and "#" the item's id.
    EXPECT_EQ (lines, juce::StringArray ({"Set In Multiple Presets>", "---", "Edit Modifier...#100"}));
    const auto* channels = subMenuNamed (f.ui.lastMenu, "Set In Multiple Presets");
    ASSERT_NE (channels, nullptr);
    // Ids 1 to 4 stand for channels 0 to 3, and 101 for all channels, which the batch setter is
    // given as -1.
    EXPECT_EQ (menuLines (*channels), juce::StringArray ({"Channel A...#1", "Channel B...#2", "Channel C...#3",
                                                          "Channel D...#4", "---", "All Channels...#101"}));

    // The shortcut text is not part of the lines compared above, so the item is looked up by its
    // id.
    for (juce::PopupMenu::MenuItemIterator it (f.ui.lastMenu); it.next();)
    {
        if (it.getItem().itemID == 100)
        {
            EXPECT_EQ (it.getItem().shortcutKeyDescription, "M");
        }
    }

    // A block of one channel gets the single item, and no modifier no second part.
    f.publish ({(juce::int16)amp1}, 1);
    knob.setHasModifier (false);
    editor.report (knob, ORBEvent::contextMenu);
    EXPECT_EQ (menuLines (f.ui.lastMenu), juce::StringArray ({"Set In Multiple Presets...#101"}));
}

TEST_F (ActionTest, WithoutShiftTheMenuOpensTheModifierEditorOrNothing)
{
    auto& control = plain (amp1, 12);
    control.ORBEffectParam::setName ("Input\nDrive");

    editor.report (control, ORBEvent::contextMenu);
    EXPECT_TRUE (f.host.modifierDialogs.isEmpty()) << "no modifier: nothing";
    EXPECT_TRUE (f.ui.getCalls().empty());

    control.setHasModifier (true);
    editor.report (control, ORBEvent::contextMenu);
    ASSERT_EQ (f.host.modifierDialogs.size(), 1);
    // The host's record begins with the block and the parameter, which shows that the dialog was
    // opened for this control.
    EXPECT_TRUE (f.host.modifierDialogs[0].startsWith ("58/12 Edit Modifier"));
    // The line break in the control's name becomes a space, so that the title stays on one line.
    EXPECT_TRUE (f.host.modifierDialogs[0].endsWith (" - Input Drive"));
    EXPECT_TRUE (f.ui.getCalls().empty()) << "no menu without Shift";
}

TEST_F (ActionTest, EditModifierTurnsTextEntryOnAndOpensTheEditor)
{
    f.publish ({(juce::int16)amp1}, 1);
    auto& control = plain (amp1, 12);
    control.setHasModifier (true);
    // Switched off first, so that the check below can only pass if the menu choice turned it on.
    control.setTextEntryEnabled (false);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // 100 is the id of "Edit Modifier...".
    f.ui.answerMenu (100);
    editor.report (control, ORBEvent::contextMenu);
    EXPECT_TRUE (control.isTextEntryEnabled());
    EXPECT_EQ (f.host.modifierDialogs.size(), 1);
}

TEST_F (ActionTest, SetInMultiplePresetsHandsTheCachedValueAndChannelToTheBatchSetter)
{
    f.publish ({(juce::int16)amp1}, 4, 2);
    // Each entry has a position and a whole value that differ from each other and from the knob's
    // own 0.2, so the checks below show which one was taken.
    f.cache (amp1, 12, 0.75f, 9, 2);
    f.cache (amp1, 20, 0.1f, 5, 2);
    auto& knob = knobAt (amp1, 12, 0.2f);
    auto& dropDown = editor.adopt (std::make_unique<ZQ3DropDownCtrl>(), amp1, 20);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    f.ui.answerMenu (101);
    editor.report (knob, ORBEvent::contextMenu);
    auto* setter = editor.getBatchSetter();
    ASSERT_NE (setter, nullptr);
    EXPECT_EQ (setter->getTarget().effectId, amp1);
    EXPECT_EQ (setter->getTarget().parameterId, 12);
    EXPECT_EQ (setter->getTarget().valueKind, ZQ3ParamBatchSetter::valueKindFloat);
    // The setter holds one unsigned word for either kind, so a position travels as the bits of its
    // float and a whole value as the number itself.
    EXPECT_EQ (setter->getValue(), ZQ3ParamBatchSetter::floatBits (0.75f)) << "the cached value, not the knob's";
    EXPECT_EQ (setter->getChannel(), -1);

    // The second item is channel 1 counted from 0.
    f.ui.answerMenu (2);
    editor.report (dropDown, ORBEvent::contextMenu);
    // The same setter is given a new target, so a pointer fetched earlier stays good but shows the
    // latest choice.
    EXPECT_EQ (editor.getBatchSetter(), setter) << "made once";
    EXPECT_EQ (setter->getTarget().parameterId, 20);
    EXPECT_EQ (setter->getTarget().valueKind, ZQ3ParamBatchSetter::valueKindInteger);
    EXPECT_EQ (setter->getValue(), 5u);
    EXPECT_EQ (setter->getChannel(), 1) << "Channel B...";
}

TEST_F (ActionTest, SetInMultiplePresetsHandsOnAPositionForWhatSendsPositionsElseTheValue)
{
    f.publish ({(juce::int16)amp1}, 4);
    // The two numbers in each entry lead to different results: parameter 30 must hand on its
    // position 0.6 and not 39321, parameter 31 its value 64 and not 0.5.
    f.cache (amp1, 30, 0.6f, 39321);
    f.cache (amp1, 31, 0.5f, 64);
    auto& bar = editor.adopt (createSliderBar (SliderBarProps()), amp1, 30);
    auto& other = plain (amp1, 31);

    // A bar slider sends positions: its cached position goes on, not a whole number of it.
    editor.setInMultiplePresets (&bar, -1);
    auto* setter = editor.getBatchSetter();
    ASSERT_NE (setter, nullptr);
    EXPECT_EQ (setter->getTarget().parameterId, 30);
    EXPECT_EQ (setter->getTarget().valueKind, ZQ3ParamBatchSetter::valueKindFloat);
    EXPECT_EQ (setter->getValue(), ZQ3ParamBatchSetter::floatBits (0.6f));

    // A control that sets its value hands on the cached value, not the whole part of its
    // position (which is 0 for everything short of the end).
    editor.setInMultiplePresets (&other, -1);
    EXPECT_EQ (setter->getTarget().parameterId, 31);
    EXPECT_EQ (setter->getTarget().valueKind, ZQ3ParamBatchSetter::valueKindInteger);
    EXPECT_EQ (setter->getValue(), 64u);
}

TEST_F (ActionTest, WithoutACachedValueNothingStartsAndTheValueIsAskedFor)
{
    f.publish ({(juce::int16)amp1}, 4);
    auto& knob = knobAt (amp1, 12, 0.2f);

    const auto from = f.mark();
    editor.setInMultiplePresets (&knob, -1);
    // The knob's own 0.2 is not used as a substitute: without a cached value the action ends after
    // sending the request, before a setter is made.
    EXPECT_EQ (editor.getBatchSetter(), nullptr);
    const auto sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].parameter, 12);
    EXPECT_EQ (sent[0].action, messageGet);
}

TEST_F (ActionTest, UnsavedEditsAreAskedAboutFirstAndCancelStartsNothing)
{
    // The last argument marks the preset as having unsaved edits, which is what brings up the
    // question.
    f.publish ({(juce::int16)amp1}, 4, 0, true);
    f.cache (amp1, 12, 0.5f, 0);
    auto& knob = knobAt (amp1, 12, 0.5f);

    f.ui.answerBool (false);
    const auto from = f.mark();
    editor.setInMultiplePresets (&knob, 0);
    ASSERT_EQ (f.ui.getCalls().size(), 1u);
    const auto& question = f.ui.getCalls()[0];
    EXPECT_EQ (question.kind, "okCancel");
    EXPECT_EQ (question.title, "ZQ3-Edit");
    EXPECT_EQ (question.text, "Warning: If you use Set in Multiple Presets your unsaved changes will be discarded.\n"
                              "Do you wish to continue?\n\n"
                              "The current preset has unsaved changes.If you continue these will be lost.");
    EXPECT_EQ (editor.getBatchSetter(), nullptr);
    // Cancelling must come before anything is sent, or the unsaved edits could already be
    // affected.
    EXPECT_EQ (f.sentSince (from).size(), 0u);

    f.ui.answerBool (true);
    editor.setInMultiplePresets (&knob, 0);
    ASSERT_NE (editor.getBatchSetter(), nullptr);
    // A channel passed in directly counts from 0, unlike the menu's ids, so 0 is the first channel
    // and not "all".
    EXPECT_EQ (editor.getBatchSetter()->getChannel(), 0);
}

//==============================================================================
TEST_F (ActionTest, TheFlexiCabMicrophoneStreamsOnTwoLanesAndADoubleClickResetsIt)
{
    editor.showBlock (cab1);
    auto& mic = editor.adopt (std::make_unique<FlexiCabControl>(), cab1, 69);
    mic.setSecondaryParameterId (71);
    // The area is 100 by 100 from the origin, so a point maps straight to positions: (25, 75)
    // gives 0.25 across and 0.75 down.
    mic.setupMic (juce::Colours::red, 10, 4, {0, 0, 100, 100}, true);
    const auto dragTo = [&mic] (juce::Point<float> p)
    {
        auto& handle = *mic.getHandle();
        // The target point is given in the microphone control's coordinates, but a mouse event is
        // relative to the handle it falls on, so the handle's current position is taken off first.
        mic.mouseDrag (ControlTest::mouseAt (handle, p - handle.getPosition().toFloat()));
        mic.dispatchPendingMessages(); // the editor hears the drag
    };

    auto from = f.mark();
    dragTo ({25.0f, 75.0f});
    auto sent = f.sentSince (from);
    // One drag makes two requests, the primary parameter across and the secondary one down.
    // Neither waits for the other, since each has its own lane.
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].parameter, 69);
    EXPECT_EQ (sent[0].action, messageSetNorm);
    EXPECT_NEAR (sent[0].value, 0.25f, 0.02f);
    EXPECT_EQ (sent[1].parameter, 71);
    EXPECT_NEAR (sent[1].value, 0.75f, 0.02f);

    // Dragged on while both are in flight: each lane holds its newest value.
    dragTo ({50.0f, 75.0f});
    EXPECT_EQ (f.sentSince (from).size(), 2u);
    // Lane 0 belongs to the horizontal parameter and holds the new 0.5 until its first request is
    // answered.
    EXPECT_NEAR (editor.getLane (0).held.value, 0.5f, 0.02f);
    // Releases the held positions and answers them too, so that the double click starts with
    // nothing in flight.
    f.answerAll();

    from = f.mark();
    editor.report (mic, ORBEvent::doubleClick);
    f.answerAll();
    sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].action, messageDefault);
    EXPECT_EQ (sent[1].action, messageDefault);
    // Neither the drag nor the reset leaves an undo step, unlike the same actions on a knob.
    EXPECT_FALSE (editor.getUndoManager().canUndo());
}

TEST_F (ActionTest, ADoubleClickRestoresTheDefaultUndoablyAndTheGlobalMixIsSent)
{
    auto& knob = knobAt (amp1, 12, 0.3f);
    auto from = f.mark();
    editor.report (knob, ORBEvent::doubleClick);
    auto sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].action, messageDefault);
    // The action asks the device to restore its own default, so no default value is sent.
    EXPECT_EQ (sent[0].value, 0.0f);
    EXPECT_TRUE (editor.getUndoManager().canUndo());

    knob.setSecondaryParameterId (40);
    knob.createGlobalMixButton (nullptr, nullptr, nullptr, {0, 0, 10, 10});
    knob.setSecondaryValue (1);
    f.answerAll();
    from = f.mark();
    // The second value has its own event and goes to parameter 40 as a plain set; the knob's own
    // parameter 12 is not sent again.
    editor.report (knob, ORBEvent::secondaryValue);
    sent = f.sentSince (from);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].parameter, 40);
    EXPECT_EQ (sent[0].action, messageSet);
    EXPECT_EQ (sent[0].value, 1.0f);
}

// The second value reaches the device through the control's own answer: a knob's Global Mix
// goes to its secondary parameter, undoably; a control without a second value, or a knob
// without a secondary parameter, sends nothing.
TEST_F (ActionTest, ASecondaryValueGoesToTheSecondaryParameterOfAControlThatHasOne)
{
    auto& knob = knobAt (amp1, 12, 0.3f);
    knob.setSecondaryParameterId (41);
    knob.createGlobalMixButton (nullptr, nullptr, nullptr, {0, 0, 10, 10});
    // This control has a secondary parameter but no second value, and the knob below has no
    // secondary parameter, so each lacks one of the two things needed.
    auto& other = plain (amp1, 13);
    other.setSecondaryParameterId (42);
    auto& single = knobAt (amp1, 14, 0.3f);

    // Off is tested as well as on, because a 0 must be sent as a value and not be taken for
    // "nothing to send".
    for (const int state : {1, 0})
    {
        SCOPED_TRACE (state);
        knob.setSecondaryValue (static_cast<juce::int16> (state));
        f.answerAll();
        const auto from = f.mark();
        editor.report (knob, ORBEvent::secondaryValue);
        const auto sent = f.sentSince (from);
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].block, amp1);
        EXPECT_EQ (sent[0].parameter, 41);
        EXPECT_EQ (sent[0].action, messageSet);
        EXPECT_EQ (sent[0].value, static_cast<float> (state));
        EXPECT_TRUE (editor.getUndoManager().canUndo());
    }

    f.answerAll();
    // Marked once for both controls, so a message from either one fails the check.
    const auto from = f.mark();
    editor.report (other, ORBEvent::secondaryValue);
    editor.report (single, ORBEvent::secondaryValue);
    EXPECT_EQ (f.sentSince (from).size(), 0u);
}

TEST_F (ActionTest, TheFrameIsToldOfEveryEventOfAControlWithAParameter)
{
    auto& control = plain (amp1, 12);
    editor.report (control, ORBEvent::valueChanged);
    // Focus changes no value, yet it counts as an event for the frame.
    editor.report (control, ORBEvent::focus);
    EXPECT_EQ (f.host.controlEvents, 2);

    // An id of -1 means the control has no parameter: the frame is not told, so the count stays at
    // 2, and nothing is sent.
    auto& label = plain (amp1, -1);
    const auto from = f.mark();
    editor.report (label, ORBEvent::valueChanged);
    EXPECT_EQ (f.host.controlEvents, 2);
    EXPECT_EQ (f.sentSince (from).size(), 0u);
}

TEST_F (ActionTest, APageThatGoesWhileItsMenuOrQuestionShowsIsLeftAlone)
{
    f.publish ({(juce::int16)amp1}, 4, 0, true);
    f.cache (amp1, 12, 0.5f, 0);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // The menu's choice arrives after the page was cleared. (The actions are called as the
    // hub calls them; the test does not delete a control inside its own change message.)
    auto* knob = &knobAt (amp1, 12, 0.5f);
    // Runs while the menu is open and deletes the knob, so the choice comes back for a control
    // that no longer exists. The action must notice this before it touches the control again.
    f.ui.whileMenuShows = [this] { editor.clearControls (true, true); };
    f.ui.answerMenu (101);
    const auto from = f.mark();
    editor.showControlMenu (knob);
    EXPECT_EQ (editor.getBatchSetter(), nullptr);
    // The one recorded call is the menu itself.
    EXPECT_TRUE (f.ui.getCalls().size() == 1u) << "no question for a control that has gone";

    // The same for the question about unsaved edits.
    f.ui.whileMenuShows = nullptr;
    // The first knob was deleted with its page, so the old pointer must not be used again and a
    // new knob is adopted.
    knob = &knobAt (amp1, 12, 0.5f);
    f.ui.whileAsking = [this] { editor.clearControls (true, true); };
    f.ui.answerMenu (101);
    // The question is answered with yes, so the missing control is the only thing left that can
    // stop the batch setter.
    f.ui.answerBool (true);
    editor.showControlMenu (knob);
    EXPECT_EQ (editor.getBatchSetter(), nullptr);
    // The mark was taken before the first menu, so this covers both the menu and the question.
    EXPECT_EQ (f.sentSince (from).size(), 0u);

    // A cabinet copy menu whose page went sends nothing.
    f.ui.whileAsking = nullptr;
    editor.showBlock (cab1);
    f.cache (cab1, 10, 0.0f, 3);
    auto& copyMenu = plain (cab1, 0xFF0F);
    f.ui.whileMenuShows = [this] { editor.clearControls (true, true); };
    // An item is chosen, so that an empty result cannot come from a dismissed menu.
    f.ui.answerMenu (1);
    editor.getCabinetBehaviour().handleControl (copyMenu);
    EXPECT_EQ (f.sentSince (from).size(), 0u);
}
