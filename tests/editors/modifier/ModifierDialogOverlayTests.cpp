// The modifier dialog as an overlay: its views, buttons and keys, the controller editor it
// opens on the source's page, and the rules that keep typed and picked values safe.

#include "ModifierDialogTestSupport.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/picker/PickerWindow.h"
#include "controls/readouts/VekFxReadout.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <set>

using namespace modifiertest;

namespace
{
// Collects the distinct parameter ids of the view's controls. Controls with id -1 are bound to no
// parameter and are left out, and two controls on one parameter count once, so size comparisons
// below count parameters, not controls.
std::set<int> parametersOf (const ModifierDialog& d)
{
    std::set<int> ids;
    for (auto* control : d.getControls())
        if (control->getParameterId() != -1)
            ids.insert (control->getParameterId());
    return ids;
}

bool pressEscape (ModifierDialog& d) { return d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }

/** Types a text into a knob's readout and confirms it. */
void typeInto (ORBRotaryKnob& knob, const juce::String& text)
{
    // A failed ASSERT here leaves only this helper, and the calling test goes on. Callers that
    // expect nothing to be sent therefore need a second entry that does get through, to show that
    // typing works at all.
    auto& field = *knob.getValueField();
    ASSERT_TRUE (knob.beginTextEntry());
    auto* editor = field.getLabel()->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    // The argument false keeps the typed text instead of discarding it. The two dispatches that
    // follow must run in this order: the field delivers its change first, and only then does the
    // knob have something pending to pass to the dialog.
    field.getLabel()->hideEditor (false);
    field.dispatchPendingMessages();
    knob.dispatchPendingMessages();
}
} // namespace

TEST_F (ModifierDialogOnDevice, EscapeClosesTheControllerEditorFirstThenTheDialog)
{
    openWithModifier (7);
    auto& d = *dialog;
    d.buttonClicked (d.getSourceEditButton());
    ASSERT_TRUE (d.getControllerEditor().isVisible());

    // The first Escape is used up by the controller editor, so the dialog must stay visible with
    // its result still at resultOpened. Only the second one may set resultClosed.
    EXPECT_TRUE (pressEscape (d));
    EXPECT_FALSE (d.getControllerEditor().isVisible());
    EXPECT_TRUE (d.isVisible());
    EXPECT_EQ (d.getResult(), ModifierDialog::resultOpened);

    EXPECT_TRUE (pressEscape (d));
    EXPECT_FALSE (d.isVisible());
    EXPECT_EQ (d.getResult(), ModifierDialog::resultClosed);
    EXPECT_TRUE (d.getControls().isEmpty()) << "closing deletes the controls";

    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('a'))) << "other keys go on";
}

TEST_F (ModifierDialogOnDevice, TheCloseButtonWaitsForAnOpenTextEditor)
{
    openWithModifier (7);
    ASSERT_TRUE (tick (120));
    auto& d = *dialog;
    auto* rate = dynamic_cast<ORBRotaryKnob*> (d.findControl (26)); // MOD_RATE
    ASSERT_NE (rate, nullptr);
    ASSERT_TRUE (rate->beginTextEntry());
    ASSERT_TRUE (rate->isTextEditorOpen());

    d.buttonClicked (d.getCloseButton());
    EXPECT_TRUE (d.isVisible());
    // Escape still reports the key as handled although nothing closes, so it is not passed on to a
    // parent while the entry is open.
    EXPECT_TRUE (pressEscape (d));
    EXPECT_TRUE (d.isVisible()) << "Escape waits as well";

    rate->showTextEditor(); // cancels the entry
    ASSERT_FALSE (rate->isTextEditorOpen());
    d.buttonClicked (d.getCloseButton());
    EXPECT_FALSE (d.isVisible());
    EXPECT_EQ (d.getResult(), ModifierDialog::resultClosed);
}

TEST_F (ModifierDialogOnDevice, TheSourceEditButtonNamesAndOpensTheSourcesPage)
{
    struct Case
    {
        int source;
        const char* text; // null: hidden
        const char* page;
        bool wide;
    };
    // The rows run in sequence on one dialog, so each also tests the change from the row before.
    // The two sources without a page come first, 7 and 8 share a page, and 10 is the only one that
    // uses the wide rectangles.
    const Case cases[] = {
        {1, nullptr, nullptr, false},
        {6, nullptr, nullptr, false},
        {7, "Edit LFO", "LFO", false},
        {8, "Edit LFO", "LFO", false},
        {9, "Edit ADSR", "ADSR", false},
        {10, "Edit Sequencer", "Sequencer", true},
        {11, "Edit Envelope", "Envelope", false},
    };

    const int id = openWithModifier (7);
    auto& d = *dialog;
    for (const auto& c : cases)
    {
        // The source changes on the device and not in the dialog, so the dialog can learn of it
        // only by polling. Two ticks pass before the new source type and its button are checked.
        device->frontPanelEdit ([&] (SimDeviceState& s)
                                { s.setValue (id, ModifierDialog::sourceParameter, static_cast<float> (c.source)); });
        ASSERT_TRUE (tick (120));
        ASSERT_TRUE (tick (120));
        ASSERT_EQ (d.getSourceType(), c.source);
        auto* button = d.getSourceEditButton();
        EXPECT_EQ (button->isVisible(), c.text != nullptr) << c.source;
        // The handler is called directly, even while the button is hidden. Sources 1 and 6 thus
        // show that the handler itself refuses to open a page, not just that the button is out of
        // reach.
        d.buttonClicked (button);

        auto& editor = d.getControllerEditor();
        if (c.text == nullptr)
        {
            EXPECT_FALSE (editor.isVisible()) << c.source << " opens nothing";
            continue;
        }

        EXPECT_EQ (button->getText(), c.text);
        ASSERT_TRUE (editor.isVisible()) << c.source;
        EXPECT_EQ (editor.getTitleLabel()->getText(), juce::String ("Controllers: ") + c.page);
        EXPECT_EQ (editor.isShowingSequencerPage(), c.wide);
        // In a rectangle set, index 0 is the outer panel and index 2 the area of the embedded
        // page. The close button hangs off the panel's top right corner: for the panel at 259, 266
        // with width 1020, that is x 1279 - 30 = 1249 and y 266 + 6 = 272.
        EXPECT_EQ (editor.getEditor().getBounds(), editor.getCurrentRects()[2]);
        EXPECT_EQ (
            editor.getCloseButton()->getPosition(),
            juce::Point<int> (editor.getCurrentRects()[0].getRight() - 30, editor.getCurrentRects()[0].getY() + 6));
        ASSERT_NE (editor.getEditor().getPage(), nullptr);
        EXPECT_EQ (editor.getEditor().getPage()->name, c.page);
        EXPECT_EQ (editor.getEditor().getBlockId(), ID_CONTROL);
        EXPECT_FALSE (editor.getEditor().getControls().isEmpty());
        // This Escape closes just the controller editor, so the next row starts from the plain
        // dialog. Rows that opened nothing skip it through the continue above, because there
        // Escape would close the dialog itself and end the remaining cases.
        pressEscape (d);
    }

    // The two rectangle sets: the sequencer's is the wide one.
    auto& editor = d.getControllerEditor();
    // Both panels share their horizontal centre with the dialog's own panel: 167 + 1204 / 2 and
    // 259 + 1020 / 2 are both 769.
    EXPECT_EQ (editor.getSequencerRects()[0], juce::Rectangle<int> (167, 224, 1204, 475));
    EXPECT_EQ (editor.getPageRects()[0], juce::Rectangle<int> (259, 266, 1020, 390));
}

TEST_F (ModifierDialogOnDevice, WhileTheControllerEditorShowsOnlyTheSourceStaysEnabled)
{
    openWithModifier (7);
    ASSERT_TRUE (tick (120));
    auto& d = *dialog;
    d.buttonClicked (d.getSourceEditButton());
    ASSERT_TRUE (d.getControllerEditor().isVisible());

    // The dialog polls nothing of its own while the controller editor is shown.
    const auto before = logSize();
    // The tick returns once neither the dialog nor the embedded editor has a request outstanding,
    // so the log since the mark holds the complete traffic of this poll.
    ASSERT_TRUE (tick (120));
    for (const auto& c : commandsSince (before))
    {
        // (The controllers page itself asks for every value of the modifier blocks.)
        if (c.action != 23)
        {
            EXPECT_NE (c.effectId, d.getModifierId()) << "parameter " << c.parameterId;
        }
        EXPECT_FALSE (c.effectId == amp && c.action == 38) << "no modifier query";
    }

    // One comparison covers both directions: the source control must be enabled and every other
    // control disabled.
    for (auto* control : d.getControls())
        EXPECT_EQ (dynamic_cast<juce::Component*> (control)->isEnabled(), control == sourceControl())
            << control->getName();
    EXPECT_FALSE (d.getCloseButton()->isVisible());
    EXPECT_FALSE (d.getCloseButton()->isEnabled());

    d.getControllerEditor().buttonClicked (d.getControllerEditor().getCloseButton());
    EXPECT_FALSE (d.getControllerEditor().isVisible());
    // The controls are checked after a further tick, which gives the dialog an update with the
    // controller editor hidden.
    ASSERT_TRUE (tick (120));
    for (auto* control : d.getControls())
        EXPECT_TRUE (dynamic_cast<juce::Component*> (control)->isEnabled()) << control->getName();
    EXPECT_TRUE (d.getCloseButton()->isVisible());
}

TEST_F (ModifierDialogOnDevice, TheModifierKeyInTheControllerEditorExplainsAndOpensNoModifier)
{
    openWithModifier (7);
    auto& d = *dialog;
    d.buttonClicked (d.getSourceEditButton());
    auto& editor = d.getControllerEditor().getEditor();
    ORBRotaryKnob* knob = nullptr;
    for (auto* control : editor.getControls())
        if (auto* k = dynamic_cast<ORBRotaryKnob*> (control); k != nullptr && knob == nullptr)
            knob = k;
    ASSERT_NE (knob, nullptr);
    // The flag is set by hand so that the test does not depend on whether the first knob of the
    // page happens to take a modifier.
    knob->setHasModifier (true);
    // The dialog is already visible, so visibility could not reveal a wrongly opened modifier.
    // Opening one would go through a new target, which is why the target pair is kept and
    // compared.
    const auto target = std::make_pair (d.getTargetEffect(), d.getTargetParameter());

    ASSERT_TRUE (knob->keyPressed (juce::KeyPress ('m')));
    knob->dispatchPendingMessages();

    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (ui.getCalls()[0].text, FixedBlockEditor::controllerSourceInfo);
    EXPECT_EQ (std::make_pair (d.getTargetEffect(), d.getTargetParameter()), target) << "no modifier dialog opened";
    EXPECT_TRUE (d.getControllerEditor().isVisible());
}

TEST_F (ModifierDialogOnDevice, TheExpertViewAddsItsControlsToTheBasicOnes)
{
    auto& d = openForAmpKnob();
    ASSERT_FALSE (d.isExpertView());
    const auto basic = parametersOf (d);
    EXPECT_EQ (basic, (std::set<int>{10, 11, 12, 20, 22, 26}));
    // The panel is centred on 769, 461 by subtracting half its size: 756 / 2 = 378 and 450 / 2 =
    // 225, which puts its corner at 391, 236.
    EXPECT_EQ (d.getPanel (0), juce::Rectangle<int> (769 - 378, 461 - 225, 756, 450));
    EXPECT_EQ (d.getPanel (1), juce::Rectangle<int> (770 - 378, 488 - 225, 754, 422));

    d.getExpertButton()->setToggleState (true, juce::dontSendNotification); // as a click leaves it
    d.buttonClicked (d.getExpertButton());
    ASSERT_TRUE (d.isExpertView());
    const auto expert = parametersOf (d);
    for (int id : basic)
        EXPECT_EQ (expert.count (id), 1u) << id;
    // Together with the loop above, this makes the expert view a strict superset: the 6 basic
    // parameters plus 9 more give 15 distinct ids.
    EXPECT_EQ (expert.size(), basic.size() + 9);
    EXPECT_EQ (d.getPanel (0).getHeight(), 780);

    // Every control sits in the panel, below the title band, in keyboard order.
    int order = 0;
    for (auto* control : d.getControls())
    {
        auto* component = dynamic_cast<juce::Component*> (control);
        // Only the top left corner is tested, so a control that runs over the right or bottom edge
        // would still pass.
        EXPECT_TRUE (d.getPanel (0).contains (component->getBounds().getTopLeft())) << control->getName();
        EXPECT_GE (component->getY(), d.getPanel (0).getY() + ModifierDialog::titleHeight);
        // The order starts at 1 because JUCE reads an explicit focus order of 0 as none set. The
        // numbers must follow the sequence of getControls() without gaps.
        EXPECT_EQ (component->getExplicitFocusOrder(), ++order);
    }
    EXPECT_EQ (d.getExpertButton()->getPosition(), d.getPanel (0).getPosition() + juce::Point<int> (12, 36));
    EXPECT_EQ (d.getCloseButton()->getPosition(),
               juce::Point<int> (d.getPanel (0).getRight() - 30, d.getPanel (0).getY() + 6));
}

TEST_F (ModifierDialogOnDevice, MinimumAndMaximumCannotBeTypedInto)
{
    openWithModifier (7);
    auto& d = *dialog;
    for (const bool expert : {false, true})
    {
        d.setExpertView (expert);
        for (const int id : {ModifierDialog::minimumParameter, ModifierDialog::maximumParameter})
        {
            // The knob is looked up again in each pass, since a pointer from one view must not be
            // used after the switch to the other.
            auto* knob = dynamic_cast<ORBRotaryKnob*> (d.findControl (id));
            ASSERT_NE (knob, nullptr);
            auto* field = knob->getValueField();
            ASSERT_NE (field, nullptr);
            EXPECT_FALSE (field->isEditable());
            EXPECT_EQ (field->getTooltip(), ModifierDialog::minMaxTooltip);
            // The return value is ignored on purpose. What counts is that no text editor is open
            // afterwards.
            knob->beginTextEntry();
            EXPECT_FALSE (knob->isTextEditorOpen()) << "no road opens a text editor";
        }

        auto* rate = dynamic_cast<ORBRotaryKnob*> (d.findControl (26));
        ASSERT_NE (rate, nullptr);
        EXPECT_TRUE (rate->getValueField()->isEditable()) << "other knobs take typing";
    }
}

TEST_F (ModifierDialogOnDevice, SwitchingViewsWithThePickerOpenLeavesNoListenerBehind)
{
    openWithModifier (7);
    auto& d = *dialog;
    auto* source = sourceControl();
    juce::StringArray labels;
    juce::Array<juce::int16> values;
    // Five entries more than pickerThreshold make the list long enough for showList to use the
    // shared picker, which outlives the control that borrowed it.
    for (int i = 0; i < ZQ3DropDownCtrl::pickerThreshold + 5; ++i)
    {
        labels.add ("Source " + juce::String (i));
        values.add (static_cast<juce::int16> (i));
    }
    source->setValueLabels (labels, values);
    source->showList();
    ASSERT_TRUE (source->isPickerOpen());
    ASSERT_TRUE (host.picker->isVisible());

    // From here on the source pointer must not be used, because its control goes away with the
    // basic view.
    d.setExpertView (true);
    EXPECT_FALSE (host.picker->isVisible()) << "the list closed with its control";

    // A late result of the picker reaches nobody (AddressSanitizer watches).
    const auto before = logSize();
    // The change message is synchronous, so a listener still registered for the old control would
    // be called right here, before settle runs.
    host.picker->sendSynchronousChangeMessage();
    ASSERT_TRUE (settle());
    EXPECT_FALSE (isSentAny (commandsSince (before), ModifierDialog::sourceParameter));
}

TEST_F (ModifierDialogOnDevice, ATypedValueThatScalesToNoNumberIsNotSent)
{
    const int id = openWithModifier (7);
    ASSERT_TRUE (tick (120));
    auto& d = *dialog;
    auto* rate = dynamic_cast<ORBRotaryKnob*> (d.findControl (26));
    ASSERT_NE (rate, nullptr);
    ASSERT_TRUE (rate->isEnabled());

    // The definition's display scale divides what is typed.
    SimContent::Parameter tiny = *SimContent::findParameter (id, 26);
    // Only a local copy of the parameter is altered. It reaches the dialog's definitions as an
    // encoded record, the way a device reply would.
    tiny.displayScale = 1.0e-6f;
    const auto record = SimContent::definitionRecord (26, tiny);
    ASSERT_TRUE (effects.setDefinitionFromReply (static_cast<juce::int16> (id), 26, record.data(), (int)record.size()));

    auto before = logSize();
    // The typed 3e38 still fits a float, whose limit is about 3.4e38. Divided by 1e-6 it becomes
    // 3e44 and overflows, so the check has to look at the scaled value and not at the typed one.
    typeInto (*rate, "300000000000000000000000000000000000000");
    ASSERT_TRUE (settle());
    EXPECT_FALSE (isSentAny (commandsSince (before), 26)) << "3e44 is no float";

    before = logSize();
    // The same road with a usable number: 0.000002 / 1e-6 = 2, which is the value the device must
    // receive.
    typeInto (*rate, "0.000002");
    ASSERT_TRUE (settle());
    const auto sent = commandsSince (before);
    // Without this assertion the loop below would pass when nothing was sent.
    ASSERT_TRUE (isSentAny (sent, 26));
    for (const auto& c : sent)
        if (c.parameterId == 26)
        {
            EXPECT_EQ (c.effectId, id);
            EXPECT_EQ (c.action, 1);
            EXPECT_NEAR (SimWire::getFloat (c.data, 0), 2.0f, 1.0e-3f);
        }
}

TEST_F (ModifierDialogOnDevice, OpeningLimitsTheModifiersChannelToTheTargetsChannels)
{
    // The lambda looks the definition up on each call. A stored result would go on showing the old
    // maximum, as held does below.
    const auto channelMaximum = [this] { return effects.findParameterDefinition (ID_MODIFIER1, 27)->maximum; };
    ASSERT_FLOAT_EQ (channelMaximum(), 4.0f);
    const auto held = effects.findParameterDefinition (ID_MODIFIER1, 27);

    // This replaces the four channels that SetUp gave the amp block, so the limit has to drop from
    // 4 to 2.
    manager.placeBlock (0, amp, 2);
    openForAmpKnob();
    EXPECT_FLOAT_EQ (channelMaximum(), 2.0f);
    EXPECT_FLOAT_EQ (held->maximum, 4.0f) << "a definition in use is replaced, not changed";
    EXPECT_EQ (effects.findParameterDefinition (ID_MODIFIER1, 27)->getNumValueStrings(), held->getNumValueStrings());

    // A channel count the modifier cannot have, or a block the preset lacks, changes nothing.
    for (const int count : {0, 5, 300})
    {
        // Each count is placed before the dialog is shown again, as the limit is taken on opening.
        // A refused count leaves the 2 from the earlier opening in force and does not bring back
        // the 4.
        manager.placeBlock (0, amp, count);
        dialog->showForParameter (21, amp, ampKnob, "again");
        EXPECT_FLOAT_EQ (channelMaximum(), 2.0f) << count;
    }
    dialog->showForParameter (21, 70, 11, "not placed");
    EXPECT_FLOAT_EQ (channelMaximum(), 2.0f);
}

TEST_F (ModifierDialogOnDevice, ItsRequestsCarryTheModelOfTheEditorThatOpenedIt)
{
    auto& d = makeDialog();
    d.showForParameter (20, amp, ampKnob, "model 20");
    EXPECT_EQ (d.getRequestModelId(), 20);

    // An editor that does not know the model yet leaves the last one.
    d.showForParameter (0, amp, ampKnob, "model unknown");
    // Model 0 stands for unknown here and must not overwrite the 20 already held, while the known
    // model 21 below does replace it.
    EXPECT_EQ (d.getRequestModelId(), 20);

    d.showForParameter (21, amp, ampKnob, "model 21");
    EXPECT_EQ (d.getRequestModelId(), 21);
    ASSERT_TRUE (tick());
    // No modifier was connected to the knob in this test, so the answered requests leave the
    // modifier id at 0.
    EXPECT_EQ (d.getModifierId(), 0);
}
