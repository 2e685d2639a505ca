// The modifier dialog against the simulated ZQ3: a modifier is created, edited and removed
// from the dialog, and what the dialog shows follows the device.

#include "ModifierDialogTestSupport.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/readouts/VekFxReadout.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/widgets/ORBGraphDisplay.h"
#include "skin/widgets/ORBLabelComponent.h"

using namespace modifiertest;

namespace
{
// Matches on block, parameter and action and ignores the data, so a test that cares about the
// value sent has to look at the device or decode the command itself. One match is enough; repeats
// are not noticed.
bool isSent (const std::vector<SimWire::Command>& commands, int block, int parameter, int action)
{
    for (const auto& c : commands)
        if (c.effectId == block && c.parameterId == parameter && c.action == action)
            return true;
    return false;
}

/** Index of the first command of that kind, or -1. */
int indexOf (const std::vector<SimWire::Command>& commands, int block, int parameter, int action)
{
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].effectId == block && commands[i].parameterId == parameter && commands[i].action == action)
            return static_cast<int> (i);
    return -1;
}

// Action numbers as they appear in the recorded commands. Connect is addressed to the modified
// block's parameter, while disconnect is addressed to the modifier's own block id.
constexpr int actionSet = 1, actionUpdateUi = 23, actionGetModifier = 38, actionConnect = 39, actionDisconnect = 40;
} // namespace

TEST_F (ModifierDialogOnDevice, OpeningForAParameterWithoutModifierEnablesOnlyTheSource)
{
    auto& d = openForAmpKnob();
    EXPECT_TRUE (d.isVisible());
    EXPECT_EQ (d.getResult(), ModifierDialog::resultOpened);
    EXPECT_EQ (d.getTitleLabel()->getText(), "Edit Modifier: Amp - Drive");
    // Opening alone does not tell the dialog whether a modifier exists. The tick lets the question
    // go out and the device's answer come in.
    ASSERT_TRUE (tick());

    EXPECT_TRUE (isSent (deviceCommands (*device), amp, ampKnob, actionGetModifier));
    EXPECT_EQ (d.getModifierId(), 0);
    ASSERT_NE (sourceControl(), nullptr);
    EXPECT_TRUE (sourceControl()->isEnabled());
    EXPECT_EQ (sourceControl()->getValue(), 0) << "the source shows none";
    EXPECT_FALSE (d.getSourceEditButton()->isVisible());

    // Counted so that the loop cannot pass by finding no other controls.
    int others = 0;
    for (auto* control : d.getControls())
        if (control != sourceControl())
        {
            ++others;
            EXPECT_FALSE (dynamic_cast<juce::Component*> (control)->isEnabled()) << control->getName();
        }
    EXPECT_GE (others, 3) << "minimum, maximum and the graph at least";
}

TEST_F (ModifierDialogOnDevice, ChoosingASourceConnectsFirstAndSendsTheSourceOnceTheModifierIsKnown)
{
    auto& d = openForAmpKnob();
    ASSERT_TRUE (tick());
    const auto before = logSize();

    // There is no modifier block to address yet, so the choice of 7 is held as pending while the
    // connect request is on its way.
    choose (*sourceControl(), 7);
    // Nothing but the connect request went out: the source waits for the modifier.
    EXPECT_EQ (d.getPendingSource().parameterId, ModifierDialog::sourceParameter);
    // Carries the whole exchange: the connect request, the device's answer with the new modifier's
    // id, and then the pending source sent to that id.
    ASSERT_TRUE (settle());

    const auto sent = commandsSince (before);
    const int connect = indexOf (sent, amp, ampKnob, actionConnect);
    ASSERT_GE (connect, 0);
    const int id = d.getModifierId();
    ASSERT_GE (id, ID_MODIFIER1);
    ASSERT_LE (id, ID_MODIFIER16);
    // The id comes from the device, so the dialog's view is compared with the device's own record
    // for this parameter.
    EXPECT_EQ (id, device->inspect ([] (SimDeviceState& s) { return s.getModifier (amp, ampKnob); }));

    const int source = indexOf (sent, id, ModifierDialog::sourceParameter, actionSet);
    ASSERT_GE (source, 0) << "the source is sent to the new modifier";
    // The order matters because the source is addressed to the modifier's id, which is known only
    // after the connect has been answered.
    EXPECT_LT (connect, source);
    EXPECT_TRUE (isSent (sent, id, PseudoParameter::allValues, actionUpdateUi)) << "all its values are asked for";
    EXPECT_EQ (d.getPendingSource().parameterId, ModifierDialog::noPendingSource);
    EXPECT_FLOAT_EQ (device->inspect ([id] (SimDeviceState& s) { return s.getValue (id, 10); }), 7.0f);

    // Its values are read and the other controls come alive.
    ASSERT_TRUE (tick (120));
    EXPECT_EQ (sourceControl()->getValue(), 7);
    for (auto* control : d.getControls())
        EXPECT_TRUE (dynamic_cast<juce::Component*> (control)->isEnabled()) << control->getName();
    EXPECT_TRUE (d.getSourceEditButton()->isVisible());
    // The button's text follows the source type: 7 gives "Edit LFO" here, and 10 gives "Edit
    // Sequencer" in a later test.
    EXPECT_EQ (d.getSourceEditButton()->getText(), "Edit LFO");
}

TEST_F (ModifierDialogOnDevice, ANewModifierShowsTheDefaultsOfItsDefinitionsInTheExpertView)
{
    auto& d = openForAmpKnob();
    // Switched before the first tick, so the expert controls are in place when the new modifier's
    // values arrive.
    d.setExpertView (true);
    ASSERT_TRUE (tick());
    choose (*sourceControl(), 1);
    ASSERT_TRUE (settle());
    const int id = d.getModifierId();
    ASSERT_NE (id, 0);
    ASSERT_TRUE (tick (120));
    ASSERT_TRUE (tick (120));

    // Every control shows what the device shows for its parameter's default: a knob its
    // text, a list its entry, a switch its state.
    int shown = 0;
    for (auto* control : d.getControls())
    {
        const int parameter = control->getParameterId();
        // Controls without a parameter have no default to compare, and the source was just set to
        // 1, so it no longer shows its own.
        if (parameter == -1 || parameter == ModifierDialog::sourceParameter)
            continue;
        const auto* definition = SimContent::findParameter (id, parameter);
        ASSERT_NE (definition, nullptr) << parameter;
        // The expected text is worked out from the parameter's definition and not written down
        // here, so the check follows the simulated device's content.
        const auto expected = SimContent::displayText (*definition, definition->defaultValue);
        if (auto* knob = dynamic_cast<ORBRotaryKnob*> (control))
            EXPECT_EQ (knob->getValueText(), expected) << parameter;
        else if (auto* list = dynamic_cast<ZQ3DropDownCtrl*> (control))
            EXPECT_EQ (list->getDisplayedText(), expected) << parameter;
        else if (auto* toggle = dynamic_cast<V3ToggleCtrl*> (control))
            EXPECT_EQ (toggle->getToggleState(), definition->defaultValue >= 0.5f) << parameter;
        else
            continue;
        // Reached only by knobs, lists and switches. Other kinds of control, such as the graph,
        // leave the loop body earlier and are not counted.
        ++shown;
    }
    // Without the count, a control that was missing or of an unexpected kind would go unnoticed.
    EXPECT_EQ (shown, 14) << "the expert view's controls besides the source";

    // A missing knob reads "(none)". If both range knobs were missing, their texts would be equal
    // and the comparison below would fail.
    const auto text = [&d] (int parameter)
    {
        auto* knob = dynamic_cast<ORBRotaryKnob*> (d.findControl (parameter));
        return knob != nullptr ? knob->getValueText() : juce::String ("(none)");
    };
    EXPECT_NE (text (ModifierDialog::minimumParameter), text (ModifierDialog::maximumParameter))
        << "a new modifier spans a range";
    auto* autoEngage = dynamic_cast<ZQ3DropDownCtrl*> (d.findControl (20));
    ASSERT_NE (autoEngage, nullptr) << "Auto Engage is a choice";
    EXPECT_EQ (autoEngage->getDisplayedText(), "Off");
}

TEST_F (ModifierDialogOnDevice, SettingTheSourceToNoneSendsTheValueThenDisconnects)
{
    const int id = openWithModifier (9);
    auto& d = *dialog;
    ASSERT_EQ (d.getModifierId(), id);
    ASSERT_TRUE (tick (120));
    // Shown to be enabled first, so that finding it disabled later is really the result of the
    // disconnect.
    ASSERT_TRUE (componentFor (ModifierDialog::minimumParameter)->isEnabled());
    const auto before = logSize();

    choose (*sourceControl(), 0);
    ASSERT_TRUE (settle());
    const auto sent = commandsSince (before);
    const int value = indexOf (sent, id, ModifierDialog::sourceParameter, actionSet);
    const int disconnect = indexOf (sent, id, 0, actionDisconnect);
    ASSERT_GE (value, 0);
    ASSERT_GE (disconnect, 0);
    // The value has to go first, since it is addressed to the modifier, which no longer belongs to
    // the parameter after the disconnect.
    EXPECT_LT (value, disconnect);
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getModifier (amp, ampKnob); }), 0);

    // The source reads none at once, and the device soon reports no modifier.
    ASSERT_TRUE (tick (120));
    EXPECT_FALSE (componentFor (ModifierDialog::minimumParameter)->isEnabled());
    EXPECT_FALSE (componentFor (ModifierDialog::maximumParameter)->isEnabled());
    EXPECT_TRUE (sourceControl()->isEnabled());
    EXPECT_EQ (d.getModifierId(), 0);

    // None chosen again without a modifier sends nothing at all.
    const auto after = logSize();
    // Choosing a real source in this state would start a connect. Choosing none must not, or a
    // modifier would be created just to be removed.
    choose (*sourceControl(), 0);
    ASSERT_TRUE (settle());
    for (const auto& c : commandsSince (after))
        EXPECT_NE (c.parameterId, ModifierDialog::sourceParameter) << "action " << c.action;
    EXPECT_FALSE (isSent (commandsSince (after), amp, ampKnob, actionConnect));
}

TEST_F (ModifierDialogOnDevice, AnExistingModifiersValuesArePolledAndShown)
{
    // The modifier is made on the device before the dialog opens, so what the dialog shows must
    // have been read and cannot come from its own edits.
    const int id = device->inspect (
        [] (SimDeviceState& s)
        {
            const int m = s.connectModifier (amp, ampKnob);
            s.setValue (m, ModifierDialog::sourceParameter, 10.0f);
            s.setValue (m, ModifierDialog::minimumParameter, 0.25f);
            return m;
        });
    openForAmpKnob();
    ASSERT_TRUE (tick());
    ASSERT_TRUE (tick (120));
    auto& d = *dialog;
    ASSERT_EQ (d.getModifierId(), id);
    // Controls address the block id they carry, so after the modifier is found they must all point
    // to it and not to the amp.
    for (auto* control : d.getControls())
        EXPECT_EQ (control->getBlockId(), id) << control->getName();

    auto* minimum = dynamic_cast<ORBRotaryKnob*> (d.findControl (ModifierDialog::minimumParameter));
    ASSERT_NE (minimum, nullptr);
    // The tolerance leaves room for rounding in the knob.
    EXPECT_NEAR (minimum->getNormalisedValue(), 0.25f, 0.02f);
    EXPECT_TRUE (isSent (deviceCommands (*device), id, ModifierDialog::minimumParameter, 13));
    EXPECT_EQ (sourceControl()->getValue(), 10);
    EXPECT_EQ (d.getSourceType(), 10);
    EXPECT_EQ (d.getSourceEditButton()->getText(), "Edit Sequencer");

    // A change on the device's front panel shows at the next value poll.
    device->frontPanelEdit ([id] (SimDeviceState& s) { s.setValue (id, ModifierDialog::minimumParameter, 0.75f); });
    ASSERT_TRUE (tick (120));
    ASSERT_TRUE (tick (120));
    EXPECT_NEAR (minimum->getNormalisedValue(), 0.75f, 0.02f);
}

TEST_F (ModifierDialogOnDevice, OnlyAModifierBlockIdNamesAModifier)
{
    const int id = openWithModifier (7);
    auto& d = *dialog;
    ASSERT_EQ (d.getModifierId(), id);

    // An answer about another parameter belongs to an earlier opening.
    d.onModifierValue (amp, ampKnob + 1, 5);
    EXPECT_EQ (d.getModifierId(), id);

    // Taken once before the loop, so the check in each pass covers the commands sent since the
    // first false id.
    const auto before = logSize();
    // None of these lies in the range of modifier block ids. Taking one as a modifier would send
    // requests to an unrelated block.
    for (const int bogus : {200, 2, 19, -3})
    {
        d.onModifierValue (amp, ampKnob, bogus);
        EXPECT_EQ (d.getModifierId(), 0) << bogus;
        ASSERT_TRUE (settle());
        for (const auto& c : commandsSince (before))
            EXPECT_NE (c.effectId, bogus) << "nothing is asked of block " << bogus;
        // Puts the real id back, so the next false one again has a modifier to clear.
        d.onModifierValue (amp, ampKnob, id);
        ASSERT_EQ (d.getModifierId(), id);
    }

    d.onModifierValue (amp, ampKnob, 200);
    ASSERT_TRUE (settle());
    device->setLatencyMs (1000); // the next poll's answer stays out until the clock moves that far
    // Moves the clock by 40 against a latency of 1000, so no new answer can arrive. The controls
    // must be disabled from the cleared id alone.
    advance (40);
    d.updateFromDevice(); // enablement follows before the device answers again
    EXPECT_FALSE (componentFor (ModifierDialog::maximumParameter)->isEnabled());
}

TEST_F (ModifierDialogOnDevice, AChangedCurveIsFetchedAndDrawnAnUnchangedOneIsNot)
{
    const int id = openWithModifier (7);
    ASSERT_TRUE (tick (120));
    ASSERT_TRUE (tick (120));
    V3GraphCtrl* graph = nullptr;
    // Picks the graph by whether its index 0 is enabled, because that is the index whose curve and
    // status are checked below.
    for (auto* control : dialog->getControls())
        if (auto* g = dynamic_cast<V3GraphCtrl*> (control); g != nullptr && g->isIndexEnabled (0))
            graph = g;
    ASSERT_NE (graph, nullptr);
    ASSERT_NE (graph->getDisplay(), nullptr);

    const auto* curve = graph->getDisplay()->getCurve (0);
    ASSERT_NE (curve, nullptr);
    EXPECT_EQ (curve->count, 32);
    const auto status = device->inspect ([id] (SimDeviceState& s) { return s.curveStatus (id, 0); });
    // The graph stores the curve's status as the value of index 0. Comparing it with a newly read
    // status tells whether the points must be fetched again.
    EXPECT_EQ (graph->getIndexValue (0), status);
    // Kept to compare with the curve drawn after the change.
    const auto drawn = curve->values;

    // The status is asked again once its hold runs out; unchanged, no points are fetched.
    auto before = logSize();
    // 3100 is long enough for the hold to run out. The status request shows that the check took
    // place, and the absent data request shows that an equal status ends it there.
    ASSERT_TRUE (tick (3100));
    EXPECT_TRUE (isSent (commandsSince (before), id, PseudoParameter::channelStatus0, 13));
    EXPECT_FALSE (isSent (commandsSince (before), id, PseudoParameter::channelData0, 13));

    // A value that shapes the curve changes its status: the new points are fetched and drawn.
    device->frontPanelEdit ([id] (SimDeviceState& s) { s.setValue (id, ModifierDialog::maximumParameter, 0.3f); });
    // Moves the starting point forward, so the status request of the unchanged round is not
    // counted for this one.
    before = logSize();
    ASSERT_TRUE (tick (3100));
    EXPECT_TRUE (isSent (commandsSince (before), id, PseudoParameter::channelData0, 13));
    EXPECT_NE (graph->getIndexValue (0), status);
    // The curve is asked for again instead of using the earlier pointer, which may not survive the
    // redraw.
    EXPECT_NE (graph->getDisplay()->getCurve (0)->values, drawn);
}

TEST_F (ModifierDialogOnDevice, AnEditRefreshesTheCurveWithoutWaitingForItsHold)
{
    const int id = openWithModifier (7);
    ASSERT_TRUE (tick (120));
    ASSERT_TRUE (tick (120));
    auto* maximum = dynamic_cast<ORBRotaryKnob*> (dialog->findControl (ModifierDialog::maximumParameter));
    ASSERT_NE (maximum, nullptr);

    const auto before = logSize();
    maximum->setNormalisedValue (0.2f);
    // Setting the knob's value only moves it. The notification acts as the user's edit, which
    // sends the value and marks the curve for a refresh.
    maximum->notify (ORBEvent::valueChanged, true, 0);
    EXPECT_TRUE (dialog->isRefreshPending());
    ASSERT_TRUE (settle());
    // A tick of 40, against the 3100 used to outlast the hold in the test before. The status and
    // data requests therefore come from the edit.
    ASSERT_TRUE (tick (40));
    const auto sent = commandsSince (before);
    EXPECT_TRUE (isSent (sent, id, ModifierDialog::maximumParameter, 2)) << "MESSAGE_SET_NORM";
    EXPECT_TRUE (isSent (sent, id, PseudoParameter::channelStatus0, 13));
    EXPECT_TRUE (isSent (sent, id, PseudoParameter::channelData0, 13));
    // The flag is cleared once the refresh is done; if it stayed set, the curve would keep being
    // asked for.
    EXPECT_FALSE (dialog->isRefreshPending());
}

TEST_F (ModifierDialogOnDevice, ThePositionMovesTheMarkerWhichShowsOnlyWhileAModifierExists)
{
    const int id = openWithModifier (7);
    device->frontPanelEdit ([id] (SimDeviceState& s) { s.setValue (id, ModifierDialog::positionParameter, 0.25f); });
    ASSERT_TRUE (tick (120));
    ASSERT_TRUE (tick (120));
    V3GraphCtrl* graph = nullptr;
    for (auto* control : dialog->getControls())
        if (auto* g = dynamic_cast<V3GraphCtrl*> (control); g != nullptr && g->isIndexEnabled (0))
            graph = g;
    ASSERT_NE (graph, nullptr);
    const auto* curve = graph->getDisplay()->getCurve (0);
    ASSERT_NE (curve, nullptr);
    EXPECT_TRUE (curve->markerShown);
    // 0.25 of 32 points is 8, counted from 0.
    EXPECT_EQ (curve->markerIndex, 8) << "a quarter across 32 points";

    device->frontPanelEdit ([id] (SimDeviceState& s) { s.setValue (id, ModifierDialog::positionParameter, 1.0f); });
    // A tick of 40 is enough for the marker to follow, where the tests of ordinary values use 120.
    ASSERT_TRUE (tick (40));
    // The end of the range must land on the last of the 32 points, index 31, and not one past it.
    EXPECT_EQ (graph->getDisplay()->getCurve (0)->markerIndex, 31);

    // The modifier goes: the marker with it.
    device->frontPanelEdit ([id] (SimDeviceState& s) { s.disconnectModifier (id); });
    // This tick brings the news that the modifier is gone, as the next check confirms. The marker
    // is checked after one more.
    ASSERT_TRUE (tick (40));
    ASSERT_EQ (dialog->getModifierId(), 0);
    ASSERT_TRUE (tick (40));
    EXPECT_FALSE (graph->getDisplay()->getCurve (0)->markerShown);
}

TEST_F (ModifierDialogOnDevice, AKnobSendsItsPlaceNotTheWholeUnitNearestIt)
{
    constexpr int slopeParameter = 16; // MOD_SLOPE, 0..4
    int id = 0;
    // The id comes back through the second argument, and the return value tells whether opening
    // worked, so it is checked before the id is used.
    ASSERT_TRUE (openExpertWithModifier (7, id));
    auto& d = *dialog;
    auto* slope = dynamic_cast<ORBRotaryKnob*> (d.findControl (slopeParameter));
    ASSERT_NE (slope, nullptr);

    // At 0.3 of its travel the knob's whole unit is 1 of 0..4, a quarter of the range; the
    // device takes the knob's place, as every page's knob sends it.
    slope->setNormalisedValue (0.3f);
    // 0.3 of the range 0..4 is 1.2, which the knob holds as 1. Sending that whole unit would give
    // 1 / 4 = 0.25, well outside the tolerance below.
    ASSERT_EQ (slope->getValue(), 1);
    const auto before = logSize();
    slope->notify (ORBEvent::valueChanged, true, 0);
    ASSERT_TRUE (settle());
    int sent = 0;
    for (const auto& c : commandsSince (before))
        if (c.effectId == id && c.parameterId == slopeParameter && c.action == 2)
        {
            ++sent;
            // The value is read from the start of the command's data, where action 2 carries the
            // normalised position as a float.
            EXPECT_NEAR (SimWire::getFloat (c.data, 0), 0.3f, 1.0e-5f);
        }
    // Exactly one command: this catches a knob that sends twice, and also a loop that matched
    // nothing.
    EXPECT_EQ (sent, 1);
}

TEST_F (ModifierDialogOnDevice, TheResetToggleFollowsTheDeviceAndSendsItsState)
{
    constexpr int resetParameter = 21; // MOD_PCRESET
    int id = 0;
    ASSERT_TRUE (openExpertWithModifier (7, id));
    auto& d = *dialog;
    auto* reset = dynamic_cast<V3ToggleCtrl*> (d.findControl (resetParameter));
    ASSERT_NE (reset, nullptr);
    // Starts off, so the state seen after the front panel edit must have come from the device.
    EXPECT_FALSE (reset->getToggleState());

    // Switched on at the device: the toggle shows it at the next value poll.
    device->frontPanelEdit ([id] (SimDeviceState& s) { s.setValue (id, resetParameter, 1.0f); });
    ASSERT_TRUE (tick (120));
    ASSERT_TRUE (tick (120));
    EXPECT_TRUE (reset->getToggleState());

    // Switched off in the dialog: the device takes the toggle's state.
    reset->setToggleState (false);
    // As with the knobs, the notification stands for the user's click and is what sends the new
    // state.
    reset->notify (ORBEvent::clickOrToggle, true, 0);
    ASSERT_TRUE (settle());
    // The device held 1 until now, so reading 0 shows that the toggle's state arrived.
    EXPECT_EQ (device->inspect ([id] (SimDeviceState& s) { return s.getValue (id, resetParameter); }), 0.0f);
}
