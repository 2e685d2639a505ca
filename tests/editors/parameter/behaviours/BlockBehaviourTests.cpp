// The behaviours of particular blocks, through the editor's control events: scene MIDI,
// cabinet copy and alignment, tap learning, the sequencer's grid, the harmony readouts, the
// output page and "Zero All".

#include "editors/frame/ActionTestSupport.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/sliders/ORBSliderComponent.h"
#include "editors/parameter/behaviours/PitchBehaviour.h"
#include "editors/parameter/behaviours/TapLearningBehaviour.h"
#include "model/catalogues/EffectCatalogue.h"
#include "skin/widgets/ORBLabelComponent.h"

using namespace editortest;

namespace
{

// Runs block-specific behaviours end to end: a test shows a block, gives the editor the controls
// that the behaviour looks for, reports an event on one of them and compares the commands that
// were sent. What a behaviour copies or restores comes from the value cache or from the adopted
// controls, so these are filled before the click. Menu answers are also queued beforehand, because
// the menu opens and is answered inside the click. Several tests end by checking whether the
// action can be undone.
class BlockButtonTest : public ::testing::Test
{
protected:
    // The editor takes ownership of the control, and the test keeps only the reference.
    PlainControl& plain (juce::uint16 block, int parameter)
    {
        return editor.adopt (std::make_unique<PlainControl>(), block, parameter);
    }

    /** Clicks a control and answers the requests it sent. */
    std::vector<SentCommand> click (ORBEffectParam& control)
    {
        // The mark is taken before the event, so commands from earlier steps of the same test are
        // left out of the result.
        const auto from = f.mark();
        editor.report (control, ORBEvent::clickOrToggle);
        return f.sentSince (from);
    }

    int tapCount()
    {
        // A cast to a reference throws std::bad_cast when another behaviour is registered for the
        // type, so the test fails instead of reading a wrong object.
        return dynamic_cast<TapLearningBehaviour&> (editor.behaviourFor (EffectType::tenTapDelay)).getTapCount();
    }

    ActionFixture f;
    // Bound to the fixture's editor, so f has to be declared, and thereby constructed, first.
    ActionEditor& editor = *f.editor;
};

// Keeps the order of sending, so comparing the result also checks which command went first.
std::vector<int> parametersOf (const std::vector<SentCommand>& sent)
{
    std::vector<int> out;
    for (const auto& s : sent)
        out.push_back (s.parameter);
    return out;
}

// Both ends are included: range (27, 36) gives ten numbers. A first above last gives an empty
// list.
std::vector<int> range (int first, int last)
{
    std::vector<int> out;
    for (int q = first; q <= last; ++q)
        out.push_back (q);
    return out;
}
} // namespace

//==============================================================================
TEST_F (BlockButtonTest, SceneMidiTestButtonsSendTheSceneAndMessageToTheExecuteParameter)
{
    const auto patch = blockOfType (60);
    editor.showBlock (patch);

    struct Case
    {
        int parameter;
        // The low byte is the scene and the high byte the message, both counted from 0, with 0xFF
        // for all messages. Scene 3 message 2 is 1 * 256 + 2 = 258, and scene 4 all is 0xFF03 =
        // 65283. The buttons fit the same scheme with four messages a scene: 122 + 2 * 4 + 1 =
        // 131.
        float value;
    };
    // Scene 3 message 2; scene 4 all; scene 1 message 1; scene 1 all.
    for (const auto& c : {Case{131, 258.0f}, Case{121, 65283.0f}, Case{122, 0.0f}, Case{118, 65280.0f}})
    {
        SCOPED_TRACE (c.parameter);
        // The click sends no value for the button itself, only the one command to parameter 112.
        const auto sent = click (plain (patch, c.parameter));
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].block, patch);
        EXPECT_EQ (sent[0].parameter, 112);
        EXPECT_EQ (sent[0].action, messageSet);
        EXPECT_EQ (sent[0].value, c.value);
    }

    const auto cleared = click (plain (patch, 142));
    // Clearing covers 48 parameters, which are three runs of sixteen starting at 64, 80 and 96:
    // the types, the channels and the values of the scene messages.
    EXPECT_EQ (parametersOf (cleared), range (64, 111));
    for (const auto& s : cleared)
        EXPECT_EQ (s.action, messageDefault);
    EXPECT_FALSE (editor.getUndoManager().canUndo());
}

// Copying and pasting work on the values held by the page's controls. Scene 1 uses the first four
// parameters of each run and scene 2 the next four, so a paste from one to the other shifts each
// parameter by 4.
TEST_F (BlockButtonTest, CopyInOneSceneAndPasteInAnotherMovesTheSceneMessages)
{
    const auto patch = blockOfType (60);
    editor.showBlock (patch);

    // Scene 1's types, channels and values on the page.
    for (int i = 0; i < 4; ++i)
    {
        // The three groups get different number ranges, so a value pasted into the wrong group or
        // the wrong position shows up in the comparison.
        plain (patch, 64 + i).setValue (static_cast<juce::int16> (1 + i));
        plain (patch, 80 + i).setValue (static_cast<juce::int16> (10 + i));
        plain (patch, 96 + i).setValue (static_cast<juce::int16> (100 + i));
    }
    auto& menu1 = plain (patch, 138);
    auto& menu2 = plain (patch, 139);

    // Paste is offered greyed while nothing was copied.
    EXPECT_TRUE (click (menu2).empty());
    // Each line is the item's text followed by # and its id; the ids 1, 2 and 3 are the answers
    // queued below.
    EXPECT_EQ (menuLines (f.ui.lastMenu), juce::StringArray ({"Copy#1", "Paste#2(grey)", "---", "Clear#3"}));

    f.ui.answerMenu (1);
    EXPECT_TRUE (click (menu1).empty());
    // Four messages with three values each. Copying only fills this store and sends nothing.
    EXPECT_EQ (editor.getCopiedValues().size(), 12);

    f.ui.answerMenu (2);
    const auto pasted = click (menu2);
    std::vector<int> expected;
    // 68, 84 and 100 are scene 2's first type, channel and value: 64 + 4, 80 + 4 and 96 + 4.
    for (int base : {68, 84, 100})
        for (int i = 0; i < 4; ++i)
            expected.push_back (base + i);
    EXPECT_EQ (parametersOf (pasted), expected);
    const float values[] = {1, 2, 3, 4, 10, 11, 12, 13, 100, 101, 102, 103};
    for (size_t i = 0; i < pasted.size(); ++i)
    {
        EXPECT_EQ (pasted[i].action, messageSet);
        EXPECT_EQ (pasted[i].value, values[i]);
    }

    f.ui.answerMenu (3);
    const auto cleared = click (menu2);
    EXPECT_EQ (parametersOf (cleared), expected);
    for (const auto& s : cleared)
        EXPECT_EQ (s.action, messageDefault);
}

//==============================================================================
TEST_F (BlockButtonTest, CopyToCab2SendsTheNormalisedValuesThenBankBeforeType)
{
    editor.showBlock (cab1);
    // The order of both arrays is the expected order of sending. Each parameter of cabinet 2 has
    // the number of its cabinet 1 counterpart plus one.
    const int normalised[] = {75, 20, 41, 69, 71, 22, 16, 59, 61, 53, 55};
    const int integers[] = {10, 12, 65, 67};
    // Each cached value is derived from its own number, so it identifies its source: parameter 75
    // holds 0.75, which must arrive at 76.
    for (int q : normalised)
        f.cache (cab1, q, static_cast<float> (q) / 100.0f, 0);
    // The integer parameters hold their number plus one: 10 holds 11, which must arrive at
    // parameter 11. The normalised value stays 0, so sending the wrong one of the two would be
    // noticed.
    for (int q : integers)
        f.cache (cab1, q, 0.0f, q + 1);

    auto& copyMenu = plain (cab1, 0xFF0F);
    f.ui.answerMenu (1);
    const auto sent = click (copyMenu);
    EXPECT_EQ (menuLines (f.ui.lastMenu), juce::StringArray ({"Copy to Cab 2#1", "Copy from Cab 2#2"}));

    ASSERT_EQ (sent.size(), 15u);
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_EQ (sent[i].parameter, normalised[i] + 1);
        EXPECT_EQ (sent[i].action, messageSetNorm);
        EXPECT_FLOAT_EQ (sent[i].value, static_cast<float> (normalised[i]) / 100.0f);
    }
    // The integers follow the eleven normalised values, starting with the bank (10) and then the
    // type (12).
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (sent[11 + i].parameter, integers[i] + 1);
        EXPECT_EQ (sent[11 + i].action, messageSet);
        EXPECT_EQ (sent[11 + i].value, static_cast<float> (integers[i] + 1));
    }
    EXPECT_FALSE (editor.getUndoManager().canUndo());

    // The second cabinet's menu copies the other way.
    for (int q : {76, 11})
        f.cache (cab1, q, 0.5f, 3);
    auto& copyMenu2 = plain (cab1, 0xFF10);
    f.ui.answerMenu (1);
    // Only 76 and 11 were cached for cabinet 2, so two values go back. This also shows that the
    // fifteen values sent before did not enter the cache; otherwise they would all be copied back
    // here.
    const auto back = click (copyMenu2);
    EXPECT_EQ (menuLines (f.ui.lastMenu), juce::StringArray ({"Copy to Cab 1#1", "Copy from Cab 1#2"}));
    EXPECT_EQ (parametersOf (back), (std::vector<int>{75, 10})) << "only the values the page read";
}

// Leaves parameters 75 and 10 out of the cache. A missing value has to be skipped, as sending 0 in
// its place would overwrite a setting of the other cabinet.
TEST_F (BlockButtonTest, ACabinetValueThePageNeverReadIsNotCopiedAsZero)
{
    editor.showBlock (cab1);
    // Everything but the bank and the blend of cabinet 1.
    for (int q : {20, 41, 69, 71, 22, 16, 59, 61, 53, 55})
        f.cache (cab1, q, 0.25f, 0);
    for (int q : {12, 65, 67})
        f.cache (cab1, q, 0.0f, 4);

    f.ui.answerMenu (1);
    const auto sent = click (plain (cab1, 0xFF0F));
    // Thirteen of the fifteen targets remain, in their usual order; 76 and 11 are missing because
    // their sources were never read.
    EXPECT_EQ (parametersOf (sent), (std::vector<int>{21, 42, 70, 72, 23, 17, 60, 62, 54, 56, 13, 66, 68}));

    // The answer 0 is a menu closed without a choice.
    f.ui.answerMenu (0);
    EXPECT_TRUE (click (plain (cab1, 0xFF10)).empty()) << "a dismissed menu sends nothing";
}

// The switch lives only in the editor's value cache: a click writes the new state to all four
// channels there, updates the button and its edit hold, and sends no command.
TEST_F (BlockButtonTest, TheAlignmentSwitchToggledTwiceRestoresEveryChannelAndSendsNothing)
{
    editor.showBlock (cab1);
    f.publish ({(juce::int16)cab1}, 4, 2);
    f.cache (cab1, 0xFF0C, 0.0f, 0, 2);

    // A real toggle button is needed because the test reads back the toggle state that the
    // behaviour sets.
    class Switch : public juce::ToggleButton, public ORBEffectParam_Impl
    {
    public:
        void nameChanged() override {}
    };
    auto& button = editor.adopt (std::make_unique<Switch>(), cab1, 0xFF0C);

    // Returns -1 when the channel has no stored value, so a channel that was left out cannot pass
    // for one that is off.
    const auto storedOn = [this] (int channel)
    {
        ParameterValueInfo info;
        return f.comm.effects.getParameterValue ((juce::int16)cab1, (juce::int16)0xFF0C, channel, info) ? info.intValue
                                                                                                        : -1;
    };

    EXPECT_TRUE (click (button).empty());
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ (storedOn (channel), 1);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.editHold.currentValue, 1);
    EXPECT_EQ (button.editHold.replyCount, 1);

    EXPECT_TRUE (click (button).empty());
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ (storedOn (channel), 0);
    EXPECT_FALSE (button.getToggleState());
    // The hold remembers the value before the second click, which was on.
    EXPECT_EQ (button.editHold.previousValue, 1);
}

TEST_F (BlockButtonTest, ACabinetTypeOrNameClickOpensThePickerOnItsCabinet)
{
    // The host's picker has to exist before a click asks for it.
    f.host.picker = std::make_unique<PickerWindow> (1538, 922, "PickerWindow", &f.comm.configuration, nullptr, nullptr);
    editor.showBlock (cab1);

    struct Case
    {
        int parameter;
        int request;
        int bank, number;
    };
    // The type control of cabinet 1 leads to the bank and number parameters 10 and 12, and 0xFF05
    // to cabinet 2's 11 and 13. For 0xFF02 the request is the control's own parameter, with no
    // bank or number.
    for (const auto& c : {Case{12, 0xFF00, 10, 12}, Case{0xFF05, 0xFF01, 11, 13}, Case{0xFF02, 0xFF02, 0, 0}})
    {
        SCOPED_TRACE (c.parameter);
        auto& control = plain (cab1, c.parameter);
        EXPECT_TRUE (click (control).empty()) << "the control's own value is not sent";
        const auto& picker = editor.getCabPicker();
        // The mask compares only the low 16 bits. A number such as 0xFF00 is negative when held as
        // a signed 16-bit value, and the mask turns it back into 0xFF00.
        EXPECT_EQ (picker.requestParameter & 0xFFFF, c.request);
        EXPECT_EQ (picker.focusParameter & 0xFFFF, c.parameter);
        EXPECT_EQ (picker.bankParameter, c.bank);
        EXPECT_EQ (picker.numberParameter, c.number);
    }

    // Any other cabinet parameter takes the value action.
    EXPECT_EQ (click (plain (cab1, 30)).size(), 1u);
}

//==============================================================================
TEST_F (BlockButtonTest, TapsSetTheIntervalsAndALateTapStartsOver)
{
    const auto tenTap = blockOfType (38);
    editor.showBlock (tenTap);
    auto& learn = plain (tenTap, 56);

    f.clock.setMs (1000);
    std::vector<SentCommand> sent;
    // The taps fall at 1000, 1500, 2000 and 2500 ms, and the clock ends at 3000. sent is
    // overwritten on each round, so only the commands of the fourth tap are looked at below.
    for (int tap = 0; tap < 4; ++tap)
    {
        sent = click (learn);
        f.clock.advance (500);
    }

    // A tap sends all ten times, not just the new one: four taps make three intervals of 0.5 s,
    // and the other seven are 0.
    EXPECT_EQ (parametersOf (sent), range (27, 36));
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ (sent[i].action, messageSet);
        EXPECT_FLOAT_EQ (sent[i].value, i < 3 ? 0.5f : 0.0f);
    }
    EXPECT_EQ (tapCount(), 4);

    // More than 10 s after the first tap: a new sequence of one tap.
    f.clock.advance (9000);
    sent = click (learn);
    // A single tap has no interval yet, so all the times sent are 0.
    EXPECT_EQ (tapCount(), 1);
    for (const auto& s : sent)
        EXPECT_EQ (s.value, 0.0f);

    // The reset zeroes all ten times.
    sent = click (plain (tenTap, 0xFFF0));
    EXPECT_EQ (parametersOf (sent), range (27, 36));
    EXPECT_EQ (tapCount(), 0);
}

TEST_F (BlockButtonTest, TapIntervalsHoldAcrossTheCountersWrap)
{
    const auto tenTap = blockOfType (38);
    editor.showBlock (tenTap);
    auto& learn = plain (tenTap, 56);

    // The counter starts 700 ms before its highest value. Adding 1000 wraps it to 299, and the
    // unsigned difference 299 - (2^32 - 701) is again 1000 ms, which gives the 1.0 s expected
    // below.
    f.clock.setMs (0xFFFFFFFFu - 700u);
    click (learn);
    f.clock.advance (1000); // past the wrap
    const auto sent = click (learn);
    ASSERT_EQ (sent.size(), 10u);
    EXPECT_FLOAT_EQ (sent[0].value, 1.0f);
    EXPECT_EQ (tapCount(), 2) << "the wrap does not look like 10 s";
}

//==============================================================================
TEST_F (BlockButtonTest, GridHighlightColoursEveryGthStepAndADoubleClickClearsIt)
{
    editor.showBlock (2);
    std::vector<ORBSliderComponent*> steps;
    // The thirty-two steps take the parameters 34 to 65.
    for (int i = 0; i < 32; ++i)
        steps.push_back (&editor.adopt (std::make_unique<ORBSliderComponent>(), 2, 34 + i));
    auto& grid = editor.adopt (std::make_unique<ZQ3DropDownCtrl>(), 2, 0xFFFA);

    const auto from = f.mark();
    grid.setPendingValueAndNotify (4);
    // Delivers the pending change at once, so the test does not need to run the message loop.
    grid.dispatchPendingMessages();
    // With a grid of 4 the steps 0, 4, 8 and so on up to 28 are coloured; the others keep colour
    // 0, which is fully transparent.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (steps[(size_t)i]->getBackgroundColour(), juce::Colour (i % 4 == 0 ? 0xFF393939u : 0u)) << i;
    EXPECT_EQ (grid.getValue(), 4);
    ParameterValueInfo stored;
    // The grid value is kept in the cache only. The count at the end confirms that neither
    // choosing nor clearing it sent anything.
    ASSERT_TRUE (f.comm.effects.getParameterValue (2, (juce::int16)0xFFFA, 0, stored));
    EXPECT_EQ (stored.intValue, 4);

    editor.report (grid, ORBEvent::doubleClick);
    for (auto* step : steps)
        EXPECT_EQ (step->getBackgroundColour(), juce::Colour (0u));
    EXPECT_EQ (grid.getValue(), 0);
    ASSERT_TRUE (f.comm.effects.getParameterValue (2, (juce::int16)0xFFFA, 0, stored));
    EXPECT_EQ (stored.intValue, 0);
    EXPECT_EQ (f.sentSince (from).size(), 0u);
}

//==============================================================================

TEST_F (BlockButtonTest, AHarmonyReadoutSelectsTheLabelItsNumberStarts)
{
    const auto pitch = blockOfType (23);
    editor.showBlock (pitch);
    InfoReply reply;
    reply.stringsWord = 1;
    // The reply creates the parameter's definition, whose labels are then replaced by the test's
    // own list.
    ASSERT_TRUE (storeReply (f.comm.effects, (juce::int16)pitch, 14, reply));
    auto definition = f.comm.effects.findParameterDefinition ((juce::int16)pitch, 14);
    ASSERT_NE (definition, nullptr);
    definition->clearValueStrings();
    // Two labels start with 7, so that the test can tell which one is chosen.
    for (auto* label : {"-12 Oct", "-7 5th", "+3 min", "7 5th", "7 alt", "12 Oct"})
        definition->addValueString (label);

    auto& readout = editor.adopt (std::make_unique<TypedControl>(), pitch, 14);

    struct Case
    {
        double typed;
        float index;
    };
    // 7 picks index 3, the first of the two labels with that number. 3.9 loses its fraction and
    // picks "+3 min". Numbers beyond the labels pick the end on their side, even 1.0e12, which
    // does not fit an int. 5 lies within the range but starts no label, and gives index 0.
    for (const auto& c : {Case{7.0, 3.0f}, Case{3.9, 2.0f}, Case{-12.0, 0.0f}, Case{40.0, 5.0f}, Case{-40.0, 0.0f},
                          Case{5.0, 0.0f}, Case{1.0e12, 5.0f}, Case{-1.0e12, 0.0f}})
    {
        SCOPED_TRACE (c.typed);
        readout.typed = c.typed;
        const auto from = f.mark();
        editor.report (readout, ORBEvent::valueTyped);
        const auto sent = f.sentSince (from);
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (sent[0].parameter, 14);
        EXPECT_EQ (sent[0].action, messageSet);
        EXPECT_EQ (sent[0].value, c.index);
    }
    // A typed value can be undone, unlike the button actions of the other blocks.
    EXPECT_TRUE (editor.getUndoManager().canUndo());
}

// Labels come as free text, so the parser must cope with a sign, no digits at all and more digits
// than fit. No digits gives 0, and too many give the nearest limit of int.
TEST_F (BlockButtonTest, LeadingIntegersSaturateInsteadOfOverflowing)
{
    struct Case
    {
        const char* label;
        int value;
    };
    for (const auto& c : {Case{"12 Oct", 12}, Case{"-7", -7}, Case{"+3rd", 3}, Case{"Unison", 0}, Case{"", 0},
                          Case{"-", 0}, Case{"99999999999999999999 up", std::numeric_limits<int>::max()},
                          Case{"-99999999999999999999", std::numeric_limits<int>::min()}})
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (PitchBehaviour::leadingInteger (c.label), c.value);
    }
}

// Each "set all" button reads the value readout of its own scale and sends that number to those of
// the scale's shift parameters that have a control on the page.
TEST_F (BlockButtonTest, PitchScaleSetAllSendsTheValueToTheShownCustomShifts)
{
    const auto pitch = blockOfType (23);
    editor.showBlock (pitch);
    auto& value = editor.adopt (std::make_unique<TypedControl>(), pitch, 0xFFF1);
    value.typed = 5.0;
    // 126 and 127 are neighbours but belong to different scales: the first button stops at 126 and
    // the second one starts at 127.
    for (int q : {115, 117, 126, 127})
        plain (pitch, q);

    auto sent = click (plain (pitch, 0xFFF0));
    EXPECT_EQ (parametersOf (sent), (std::vector<int>{115, 117, 126}));
    for (const auto& s : sent)
    {
        EXPECT_EQ (s.action, messageSet);
        EXPECT_EQ (s.value, 5.0f);
    }

    // The second scale has no value readout on the page: 0.
    sent = click (plain (pitch, 0xFFF2));
    // Only 127 of the second scale was put on the page, so a single command goes out.
    EXPECT_EQ (parametersOf (sent), (std::vector<int>{127}));
    EXPECT_EQ (sent[0].value, 0.0f);
}

//==============================================================================
TEST_F (BlockButtonTest, ZeroButtonsRestoreTheirBandsToDefaults)
{
    struct Case
    {
        int type;
        int parameter;
        std::vector<int> bands;
    };
    // The button's parameter depends on the block type: type 46 uses 0xFFF1, because its 0xFFF0
    // opens the levels help.
    const Case cases[] = {{8, 0xFFF0, range (10, 19)}, {10, 0xFFF0, range (62, 69)}, {46, 0xFFF1, range (28, 37)}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const auto block = blockOfType (c.type);
        editor.showBlock (block);
        const auto sent = click (plain (block, c.parameter));
        // The bands are restored one command each, in ascending order, without needing controls
        // for them on the page.
        EXPECT_EQ (parametersOf (sent), c.bands);
        for (const auto& s : sent)
        {
            EXPECT_EQ (s.block, block);
            EXPECT_EQ (s.action, messageDefault);
            EXPECT_EQ (s.value, 1.0f);
        }
    }
    EXPECT_FALSE (editor.getUndoManager().canUndo());
}

// The click sends nothing to the device; the behaviour describes a box and two texts, and the
// host, which is a recorder here, would draw them.
TEST_F (BlockButtonTest, TheLevelsHelpAsksTheHostForItsBoxAndTexts)
{
    const auto output = blockOfType (46);
    editor.showBlock (output);
    EXPECT_TRUE (click (plain (output, 0xFFF0)).empty());

    ASSERT_EQ (f.host.helpShown, 1);
    const auto& box = f.host.helpBox;
    EXPECT_EQ (box.bounds, juce::Rectangle<float> (346.0f, 208.0f, 846.0f, 506.0f));
    EXPECT_EQ (box.radius, 20.0f);
    EXPECT_EQ (box.fillColour, 0xFF212121u);
    EXPECT_EQ (box.strokeWidth, 2.0f);
    EXPECT_EQ (box.strokeColour, 0xFF545454u);

    ASSERT_EQ (f.host.helpTexts.size(), 2);
    const auto& body = f.host.helpTexts[0];
    // The text area is the box drawn in by 50 on every side: 346 + 50 = 396, 208 + 50 = 258, 846 -
    // 100 = 746 and 506 - 100 = 406.
    EXPECT_EQ (body.area, juce::Rectangle<float> (396.0f, 258.0f, 746.0f, 406.0f));
    EXPECT_TRUE (body.text.getText().startsWith ("Setting Levels\n\nINTERNAL LEVELS "));
    EXPECT_TRUE (body.text.getText().endsWith ("lower the knob or reduce the levels inside your presets."));
    // Runs of one style merge: the title, a bold lead, plain text, a bold lead, plain text.
    ASSERT_EQ (body.text.getNumAttributes(), 5);
    const bool bold[] = {true, true, false, true, false};
    const float heights[] = {36.0f, 20.0f, 20.0f, 20.0f, 20.0f};
    const char* starts[] = {"Setting Levels", "\n\nINTERNAL LEVELS ", " are determined",
                            "\n\nANALOG LEVELS: ", "The top - panel"};
    // Each run is found by its start position in the whole text, so a boundary that moves by one
    // character fails the comparison.
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        const auto& run = body.text.getAttribute (i);
        EXPECT_EQ (run.font.isBold(), bold[i]);
        EXPECT_EQ (run.font.getHeight(), heights[i]);
        EXPECT_TRUE (body.text.getText().substring (run.range.getStart()).startsWith (starts[i]));
    }
    for (int i = 0; i < body.text.getNumAttributes(); ++i)
        EXPECT_EQ (body.text.getAttribute (i).colour, juce::Colour (0xFFD9D9D9));

    const auto& hint = f.host.helpTexts[1];
    EXPECT_EQ (hint.text.getText(), "(Click or ESC to close)");
    // The hint lies along the bottom of the text area: 646 + 18 = 664, the same as 258 + 406.
    EXPECT_EQ (hint.area, juce::Rectangle<float> (396.0f, 646.0f, 746.0f, 18.0f));
    EXPECT_EQ (hint.text.getAttribute (0).font.getHeight(), 15.0f);
    EXPECT_EQ (hint.text.getJustification(), juce::Justification (juce::Justification::centred));
}

//==============================================================================
TEST_F (BlockButtonTest, AModifierOfTheListOpensTheEditorOfWhatItModulates)
{
    editor.showBlock (2);
    // The label reacts only on the page whose button reads "Modifiers", so that name is put on
    // button 3 and page 3 is made the last one shown for this block's type.
    editor.getPageButton (3).button->setButtonText ("Modifiers");
    editor.setLastPageIndex (effectTypeForBlock (2), 3);

    const juce::uint16 modifier = 3; // the first modifier block
    auto& label = editor.adopt (std::make_unique<ORBLabelComponent>(), modifier, 10);
    f.cache (modifier, 10, 0.0f, 5);
    // Parameters 18 and 19 of a modifier hold the block and the parameter that it modulates. The
    // dialog title begins with this pair.
    f.cache (modifier, 18, 0.0f, amp1);
    f.cache (modifier, 19, 0.0f, 12);

    editor.report (label, ORBEvent::focus);
    ASSERT_EQ (f.host.modifierDialogs.size(), 1);
    EXPECT_TRUE (f.host.modifierDialogs[0].startsWith ("58/12 Edit Modifier"));

    // An unconnected modifier, or another page, opens nothing.
    f.cache (modifier, 19, 0.0f, 0xFFFF);
    editor.report (label, ORBEvent::focus);
    // The connection is restored first, so that the page is the only reason left for the next
    // event to open nothing.
    f.cache (modifier, 19, 0.0f, 12);
    editor.setLastPageIndex (effectTypeForBlock (2), 0);
    editor.report (label, ORBEvent::focus);
    EXPECT_EQ (f.host.modifierDialogs.size(), 1);
}
