/*
 * Carries out and reverts one parameter change by calling setParameter on the panel, as long as
 * the panel still exists.
 */
#include "device/comm/ParameterAction.h"

#include "device/comm/ZQ3ComponentComm.h"
#include "platform/Clock.h"

ParameterAction::ParameterAction (ZQ3ComponentComm* targetComm, const ParameterMessage& message, bool shouldCoalesce,
                                  juce::int32 previousAction, float previousValue)
    : target (targetComm)
    , newMessage (message)
    , coalesce (shouldCoalesce)
    , oldAction (previousAction)
    , oldValue (previousValue)
    , timeStamp (Clock::nowMs())
{
}

ParameterMessage ParameterAction::getOldMessage() const noexcept
{
    return {newMessage.effectId, newMessage.parameterId, oldAction, oldValue};
}

bool ParameterAction::perform()
{
    auto* comm = target.get();

    if (comm == nullptr)
        return false;

    // The null undo manager makes this a plain send; passing one would record the change again
    // from inside its own execution.
    comm->setParameter (newMessage, coalesce, nullptr);
    return true;
}

bool ParameterAction::undo()
{
    auto* comm = target.get();

    if (comm == nullptr)
        return false;

    // Sent without coalescing, so the old value is not held behind an equal request.
    comm->setParameter (getOldMessage(), false, nullptr);
    return true;
}
