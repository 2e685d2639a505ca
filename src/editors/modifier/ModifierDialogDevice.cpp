// The modifier dialog's side of the device: its polls, the modifier's id and values as
// they arrive, the curve of the modifier's graph and what the controls write.
#include "ModifierDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/ControllerEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/CurvePoints.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "skin/widgets/ORBGraphDisplay.h"

#include <cmath>
#include <limits>

namespace
{
// These are indexes into the configuration's polling intervals, not times; the interval in
// milliseconds is read on each tick.
constexpr int modifierModifierPollInterval = 4, modifierValuePollInterval = 2, modifierGraphPollInterval = 3;
// Timed polls go out while fewer than this many requests wait on the link: 49 still lets them
// through, 50 holds them back.
constexpr int modifierMaxWaitingRequests = 50;
// Both ends count: sources 7 and 11 show the edit button, 6 and 12 hide it.
constexpr int modifierFirstSourceWithPage = 7, modifierLastSourceWithPage = 11;

/** True when more than `interval` ms passed since `stamp`, or the stamp was cleared; the
    stamp then moves to now. */
bool modifierIsDue (juce::uint32& stamp, juce::uint32 now, juce::int32 interval) noexcept
{
    // An interval of 0 or less turns the poll off, even for a cleared stamp. With an interval of
    // 100, a stamp 100 ms old still waits and one 101 ms old is due.
    if (interval <= 0 || (stamp != 0 && std::abs (Clock::elapsed (stamp, now)) <= interval))
        return false;
    // Zero is kept for "cleared", so a clock reading of 0 is stored as 1.
    stamp = now == 0 ? 1 : now;
    return true;
}

} // namespace

//==============================================================================
void ModifierDialog::applyChannelMaximum()
{
    // The modifier's channel follows the target block's channels: one to four of them.
    BlockState state;
    // Without the block's state the maximum set earlier stays as it is.
    if (deviceManager == nullptr || effectManager == nullptr || !deviceManager->getBlockState (targetEffect, state))
        return;

    const int channels = state.getChannelCount();
    if (channels >= 1 && channels <= 4)
        effectManager->setParameterMaximum (ID_MODIFIER1, channelParameter, static_cast<float> (channels));
}

// One tick has a fixed order: the timed requests first, then the controller editor, then the base
// class's poll, and enablement last, so that it reflects whatever modifier and source are known by
// then.
void ModifierDialog::updateFromDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto now = Clock::nowMs();
    const bool editorShown = isControllerEditorShown();

    if (isVisible() && !editorShown)
    {
        // The marker on curve 0 shows a position within a modifier, so it is hidden while there is
        // none.
        if (auto* graph = findGraph (0))
            graph->setCurveMarkerVisible (0, modifierId != 0);

        const auto interval = [this] (int index)
        { return configuration != nullptr ? configuration->getPollingInterval (index) : 0; };
        // A missing link counts as free. The queue is looked at once per tick, so requests sent by
        // an earlier poll below do not hold back a later one in the same tick.
        const bool linkFree = link == nullptr || link->getNumWaitingRequests() < modifierMaxWaitingRequests;

        // This poll runs without a modifier too, since its answer is what sets modifierId. The
        // link is tested before modifierIsDue, which moves the stamp: on a busy link the stamp
        // stays put and the poll remains due.
        if (linkFree && modifierIsDue (lastModifierPoll, now, interval (modifierModifierPollInterval)))
            requestModifier (targetEffect, targetParameter);

        if (linkFree && modifierId != 0 && modifierIsDue (lastValuePoll, now, interval (modifierValuePollInterval)))
        {
            auto& tracker = getChangeCounters();
            for (auto* control : controls)
            {
                // Skips controls bound to no parameter and those the change counters do not
                // release for an update.
                if (control->getParameterId() == -1 || !tracker.canUpdateWidget (control))
                    continue;
                // The hold starts with the request and is cleared in applyParameterValue when a
                // value for this parameter arrives.
                control->editHold.start();
                requestParameterValue (modifierId, control->getParameterId() & 0xFFFF);
            }
            tracker.commitAll();
            pollChangeCounters();
        }

        if (linkFree && modifierId != 0 && modifierIsDue (lastGraphPoll, now, interval (modifierGraphPollInterval)))
        {
            // Unforced, so a curve whose request timer is still set is not asked for again.
            requestGraphStatus (false);
            requestKnobValue (modifierId, positionParameter);
        }
    }

    // The controller editor follows the device only while it is shown.
    if (editorShown)
        controllerEditor->getEditor().updateFromDevice();
    else
        controllerEditor->getEditor().poll();
    ZQ3ComponentComm::poll();

    // Repeated on each tick, so a changed modifier or source needs no enablement call of its own.
    applyEnablement();
}

// Sends none of the timed requests of updateFromDevice and leaves enablement alone.
void ModifierDialog::poll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    controllerEditor->getEditor().poll();
    ZQ3ComponentComm::poll();
}

void ModifierDialog::applyEnablement()
{
    const bool editorShown = isControllerEditorShown();
    auto* source = findControl (sourceParameter);
    // The source control is left out of the loop below, so it can still be used to create a
    // modifier when everything else is disabled. On a page without a source control, having a
    // modifier is enough.
    const bool enable = !editorShown && modifierId != 0 && (source == nullptr || source->getValue() != 0);

    for (auto* control : controls)
        if (control != source)
            if (auto* component = dynamic_cast<juce::Component*> (control))
                component->setEnabled (enable);

    if (closeButton != nullptr)
    {
        // The controller editor has its own close button, so this one gives way while that editor
        // is shown.
        closeButton->setEnabled (!editorShown);
        closeButton->setVisible (!editorShown);
    }
}

//==============================================================================
void ModifierDialog::onModifierValue (int effectId, int parameterId, juce::int32 value)
{
    // An answer about another parameter belongs to an earlier opening.
    if (effectId != targetEffect || parameterId != targetParameter)
        return;

    // Only a modifier block names a modifier: anything else is none.
    const auto reported = static_cast<juce::int16> (value >= ID_MODIFIER1 && value <= ID_MODIFIER16 ? value : 0);

    // The poll keeps reporting the same id; acting only on a change avoids requesting all
    // parameters again each time.
    if (reported != modifierId)
    {
        modifierId = reported;
        // When the modifier goes away the controls keep their old block id. The tests of
        // modifierId elsewhere then stop their values and, except for the source, their writes.
        if (modifierId != 0)
        {
            for (auto* control : controls)
                control->setBlockId (static_cast<juce::uint16> (modifierId));
            getChangeCounters().addId (modifierId);
            requestAllParameters (modifierId);
        }
    }

    if (modifierId != 0 && pendingSource.parameterId != noPendingSource)
    {
        // A copy is needed because pendingSource is reset before the send. Had source 3 been
        // chosen, {0, 10, action, 3} leaves as {modifierId, 10, action, 3}. Without the reset,
        // each later answer would send it again.
        auto message = pendingSource;
        message.effectId = modifierId;
        pendingSource = ParameterMessage{0, noPendingSource, 0, 0.0f};
        setParameter (message, false, nullptr);
    }
}

void ModifierDialog::onParameterIntValue (const ParameterValueInfo& info) { applyParameterValue (info); }

void ModifierDialog::onParameterValue (const ParameterValueInfo& info)
{
    applyParameterValue (info);

    // The source type and the edit button follow only this callback; onParameterIntValue updates
    // the controls but not these.
    if (info.parameterId != sourceParameter || modifierId == 0 || info.effectId != modifierId)
        return;

    sourceType = info.intValue;
    if (sourceEditButton == nullptr)
        return;

    if (sourceType >= modifierFirstSourceWithPage && sourceType <= modifierLastSourceWithPage)
    {
        // The button takes the first word of the value's text: "LFO 1" gives "Edit LFO", and a
        // text without a space is used whole.
        sourceEditButton->setLabelTextForAllStates ("Edit " +
                                                    info.text.trim().upToFirstOccurrenceOf (" ", false, false));
        sourceEditButton->setVisible (true);
        sourceEditButton->repaint();
    }
    else
    {
        sourceEditButton->setVisible (false);
    }
}

void ModifierDialog::applyParameterValue (const ParameterValueInfo& info)
{
    // After an edit, the next value to arrive, of whatever block, starts a forced reading of the
    // curves. If the queue is full the flag stays set and a later value tries again.
    if (refreshPending && (link == nullptr || link->getNumWaitingRequests() < modifierMaxWaitingRequests))
    {
        refreshPending = false;
        requestGraphStatus (true);
    }

    if (modifierId == 0 || info.effectId != modifierId)
        return;

    // The hold ends before the value is checked, so an answer that is not a number cannot leave
    // the control held.
    auto* control = findControl (info.parameterId);
    if (control != nullptr)
        control->editHold.clear();

    // A value that is not a number is not shown: the request is answered all the same.
    if (!std::isfinite (info.floatValue))
        return;

    if (control != nullptr)
        control->applyDeviceValue (info);

    // The marker moves even when the page has no control for the position.
    if (info.parameterId == positionParameter)
        if (auto* graph = findGraph (0))
        {
            if (auto* display = graph->getDisplay())
                display->ensureCurve (0);
            graph->setCurveMarkerPosition (0, info.floatValue);
            graph->repaint();
        }
}

//==============================================================================
void ModifierDialog::requestGraphStatus (bool forced)
{
    if (modifierId == 0)
        return;

    for (int curve = 0; curve < V3GraphCtrl::numIndexes; ++curve)
    {
        auto* graph = findGraph (curve);
        if (graph == nullptr)
            continue;
        // Clearing the timer first makes sure the test below cannot skip a forced request.
        if (forced)
            graph->setRequestTimer (curve, 0, false);
        if (graph->isRequestTimerSet (curve, 0))
            continue;
        requestChannelStatus (modifierId, curve);
        graph->setRequestTimer (curve, 0, true);
    }
}

void ModifierDialog::onChannelStatus (int effectId, int curve, juce::int32 status)
{
    if (modifierId == 0 || effectId != modifierId || !juce::isPositiveAndBelow (curve, V3GraphCtrl::numIndexes))
        return;

    auto* graph = findGraph (curve);
    // The status serves as a change mark: the points are fetched only when it differs from the one
    // stored for the curve.
    if (graph == nullptr || graph->getIndexValue (curve) == status)
        return;

    // Linked curves all take the new status at once, so the same status reported for another of
    // them does not fetch the points a second time.
    if (graph->isLinked())
        for (int i = 0; i < V3GraphCtrl::numIndexes; ++i)
            graph->setIndexValue (i, status);
    else
        graph->setIndexValue (curve, status);

    requestChannelData (modifierId, curve);
}

void ModifierDialog::onChannelData (int effectId, int curve, const juce::uint8* data, int size)
{
    if (modifierId == 0 || effectId != modifierId || !juce::isPositiveAndBelow (curve, V3GraphCtrl::numIndexes))
        return;

    if (auto* graph = findGraph (curve))
    {
        const auto arrived = CurvePoints::read (data, size);
        graph->setCurveData (curve, arrived.points.data(), arrived.count);
        graph->repaint();
    }
}

//==============================================================================
void ModifierDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    ORBEffectParam* control = nullptr;
    for (auto* c : controls)
        if (static_cast<juce::ChangeBroadcaster*> (c) == source)
            control = c;

    // A sender that is not one of the current controls, or is bound to no parameter, is ignored.
    if (control == nullptr || control->getParameterId() == -1)
        return;

    const auto code = control->getEventCode();
    const bool isSource = control->getParameterId() == sourceParameter;
    if (isSource)
        getChangeCounters().resetAll();

    // Without a modifier only the source may write: it creates the modifier.
    if (modifierId == 0 && !isSource)
        return;

    const auto parameterId = static_cast<juce::uint16> (control->getParameterId());

    switch (code)
    {
        case ORBEvent::clickOrToggle:
        case ORBEvent::valueChanged:
            sendControlValue (*control);
            break;

        case ORBEvent::stepUpFine:
        case ORBEvent::stepUpCoarse:
        case ORBEvent::stepDownFine:
        case ORBEvent::stepDownCoarse:
            setParameter ({modifierId, parameterId, ORBEvent::stepAction (static_cast<ORBEvent::Code> (code)), 0.0f},
                          true, nullptr);
            break;

        case ORBEvent::doubleClick:
            setParameter ({modifierId, parameterId, DeviceAction::setDefault, 0.0f}, false, nullptr);
            break;

        case ORBEvent::valueTyped:
        {
            auto value = control->getFloatValue();
            // A typed value is in display units: with a display scale of 100, 50 is sent as 0.5.
            // Before a modifier exists the definition is looked up under the first modifier block.
            if (effectManager != nullptr)
                if (const auto definition = effectManager->findParameterDefinition (
                        modifierId != 0 ? modifierId : static_cast<juce::int16> (ID_MODIFIER1),
                        static_cast<juce::int16> (parameterId));
                    definition != nullptr && definition->displayScale != 0.0f)
                    value /= definition->displayScale;

            // A typed value that scales to no number is not sent.
            if (!std::isfinite (value) || std::abs (value) > std::numeric_limits<float>::max())
                return;
            setParameter ({modifierId, parameterId, DeviceAction::set, static_cast<float> (value)}, false, nullptr);
            break;
        }

        default:
            // Returns rather than breaks, so an event that writes nothing does not ask for a new
            // curve.
            return;
    }

    // Taken up by applyParameterValue when the next value arrives, not here.
    refreshPending = true;
}

void ModifierDialog::sendControlValue (ORBEffectParam& control)
{
    // A control may have nothing to send; otherwise the message goes through the override below,
    // which treats the source specially.
    if (const auto sent = control.valueForDevice())
        setParameter ({modifierId, static_cast<juce::uint16> (control.getParameterId()), sent->action, sent->value},
                      true, nullptr);
}

void ModifierDialog::setParameter (const ParameterMessage& message, bool coalesce, juce::UndoManager* undoManager)
{
    // Only the source can create or remove a modifier; other parameters go straight to the base
    // class.
    if (message.parameterId != sourceParameter)
    {
        ZQ3ComponentComm::setParameter (message, coalesce, undoManager);
        return;
    }

    // Value 0 is the source "none".
    const bool chosen = message.value != 0.0f;

    if (chosen && modifierId != 0)
    {
        // The base class is named explicitly, since a plain call would come back to this override.
        ZQ3ComponentComm::setParameter (message, coalesce, undoManager);
    }
    else if (chosen)
    {
        // The parameter has no modifier yet: the device makes one, and the source follows
        // once it names it.
        requestConnectModifier (targetEffect, targetParameter);
        // Held until onModifierValue learns the new id and fills it in. A second choice made
        // before then replaces the first.
        pendingSource = message;
    }
    else if (modifierId != 0)
    {
        ZQ3ComponentComm::setParameter (message, coalesce, undoManager);
        // modifierId is not cleared here; it drops to 0 when the device reports no modifier for
        // the target.
        requestDisconnectModifier (modifierId);
    }
}
