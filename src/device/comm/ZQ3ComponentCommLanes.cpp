// The coalescing lanes and undoable changes of ZQ3ComponentComm.
#include "device/comm/ParameterAction.h"
#include "device/comm/ZQ3ComponentComm.h"

#include "link/transport/SysExTransaction.h"
#include "platform/Clock.h"

#include <cstdlib>

namespace
{
/** Steps, toggles and defaults: undoing one must set the old value, not repeat it. */
bool isRelativeAction (juce::int32 action) noexcept
{
    // The test relies on these action codes being contiguous, so a code numbered between increment
    // and setDefault counts as relative too.
    return action >= DeviceAction::increment && action <= DeviceAction::setDefault;
}
} // namespace

// Writes into the outgoing command that the other request builders share, so its fields hold only
// until the next command is built. The result can be null, and callers must check it before
// tracking it.
SysExTransaction* ZQ3ComponentComm::postParameterMessage (const ParameterMessage& message)
{
    outgoing.request.effectId = message.effectId;
    outgoing.request.parameterId = message.parameterId;
    outgoing.request.action = message.action;
    outgoing.request.dataLength = 4;
    setCommandFloat (outgoing.request, message.value);
    return postCommand();
}

void ZQ3ComponentComm::setParameter (const ParameterMessage& message, bool coalesce, juce::UndoManager* undoManager)
{
    if (undoManager != nullptr)
        setParameterWithUndo (undoManager, message, coalesce);
    else
        sendOrHold (message, 0, coalesce);
}

// A lane outside 0..numLanes-1 is refused before anything is sent. No undo step is recorded on
// this path.
bool ZQ3ComponentComm::setParameterOnLane (const ParameterMessage& message, int lane)
{
    if (!juce::isPositiveAndBelow (lane, numLanes))
        return false;

    return sendOrHold (message, lane, true);
}

// Lets one message per lane be in flight and keeps only the newest follow-up for the same target.
// With values 0.1, 0.2 and 0.3 in quick succession, 0.1 is posted, 0.2 is held and then
// overwritten by 0.3, and sendHeldParameters() posts 0.3 once releaseLanes() has freed the lane. A
// held message also returns true.
bool ZQ3ComponentComm::sendOrHold (const ParameterMessage& message, int laneIndex, bool mayHold)
{
    auto& lane = lanes[static_cast<size_t> (laneIndex)];

    if (mayHold && lane.inFlight != nullptr && lane.inFlightMessage.sameTarget (message))
    {
        // Raise the counter only when nobody holds it yet, and only once per lane.
        if (configuration != nullptr && configuration->getPollingSuspendCount() <= 0 && !lane.pollingPaused)
        {
            configuration->suspendPolling (false);
            lane.pollingPaused = true;
        }

        lane.held = message;
        return true;
    }

    auto* request = postParameterMessage (message);

    // A message for another target is posted even while the lane is busy, but the lane goes on
    // tracking the first one.
    if (lane.inFlight == nullptr && request != nullptr)
    {
        lane.inFlight = request;
        lane.inFlightMessage = message;
    }

    return request != nullptr;
}

// A negative lane clears all of them, and one past the end clears nothing.
void ZQ3ComponentComm::clearHeldParameter (int lane)
{
    if (lane >= numLanes)
        return;

    for (int i = 0; i < numLanes; ++i)
    {
        if (lane >= 0 && i != lane)
            continue;

        auto& l = lanes[static_cast<size_t> (i)];
        // An effectId of 0 marks the slot as empty, which is what sendHeldParameters() tests.
        l.held = {0, ParameterLane::emptyParameterId, 0, 0.0f};

        // Only a lane that paused polling itself resumes it, so the suspend count stays balanced.
        if (l.pollingPaused)
        {
            if (configuration != nullptr)
                configuration->suspendPolling (true);

            l.pollingPaused = false;
        }
    }
}

void ZQ3ComponentComm::sendHeldParameters()
{
    for (int i = 0; i < numLanes; ++i)
    {
        auto& lane = lanes[static_cast<size_t> (i)];

        if (lane.held.effectId == 0 || lane.inFlight != nullptr)
            continue;

        lane.inFlight = postParameterMessage (lane.held);
        // Copied before clearHeldParameter() overwrites the held message with the empty marker.
        lane.inFlightMessage = lane.held;
        clearHeldParameter (i);
    }
}

// The pointer is only compared, not followed. A held message stays in its lane until the next
// sendHeldParameters().
void ZQ3ComponentComm::releaseLanes (const SysExTransaction* finished)
{
    for (auto& lane : lanes)
        if (lane.inFlight == finished)
            lane.inFlight = nullptr;
}

void ZQ3ComponentComm::setParameterWithUndo (juce::UndoManager* undoManager, const ParameterMessage& message,
                                             bool coalesce)
{
    const int channel = channelSource != nullptr ? channelSource->getBlockChannel (message.effectId) : 0;
    const auto parameterId = static_cast<juce::int16> (message.parameterId);

    ParameterValueInfo current;
    EffectManager::DefinitionHandle definition;

    if (effectManager != nullptr)
    {
        // The old value has to be read before perform() runs, since the undo restores it.
        effectManager->getParameterValue (message.effectId, parameterId, channel, current);
        definition = effectManager->findParameterDefinition (message.effectId, parameterId);
    }

    if (undoManager == nullptr)
        return;

    juce::int32 oldAction = DeviceAction::setNorm;
    float oldValue = current.floatValue;

    // Parameters with value strings are undone by index instead of by normalised value. An
    // increment from entry 3 is undone with the action set and the value 3.0.
    if (definition != nullptr && definition->getNumValueStrings() > 0)
    {
        oldAction = isRelativeAction (message.action) ? DeviceAction::set : message.action;
        oldValue = static_cast<float> (current.intValue);
    }

    auto action = std::make_unique<ParameterAction> (this, message, coalesce, oldAction, oldValue);
    // Taken now, because release() below gives the action away to the undo manager.
    const auto stamp = action->getTimeStamp();

    // The same target within the merge window continues the last undo step; a gap of exactly
    // undoMergeWindowMs starts a new one.
    const bool joinsLastStep =
        lastUndoableChange.valid && lastUndoableChange.message.sameTarget (message) &&
        std::abs (static_cast<juce::int64> (Clock::elapsed (lastUndoableChange.timeStamp, stamp))) <
            static_cast<juce::int64> (undoMergeWindowMs);

    if (!joinsLastStep)
        undoManager->beginNewTransaction();

    undoManager->perform (action.release());

    lastUndoableChange.valid = true;
    lastUndoableChange.message = message;
    // The stamp moves with each change, so a long drag stays one step as long as no single gap
    // reaches the window.
    lastUndoableChange.timeStamp = stamp;
}
