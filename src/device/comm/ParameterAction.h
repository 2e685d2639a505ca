#pragma once

#include "device/comm/ParameterMessage.h"

#include <juce_data_structures/juce_data_structures.h>

class ZQ3ComponentComm;

/** One undoable parameter change: performing it sends the new value, undoing it sends the
    old one back as a set. It refers to its panel weakly, so an undo whose panel is gone
    fails cleanly. */
class ParameterAction : public juce::UndoableAction
{
public:
    ParameterAction (ZQ3ComponentComm* target, const ParameterMessage& newMessage, bool coalesce, juce::int32 oldAction,
                     float oldValue);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 10; }

    const ParameterMessage& getNewMessage() const noexcept { return newMessage; }
    ParameterMessage getOldMessage() const noexcept;
    juce::uint32 getTimeStamp() const noexcept { return timeStamp; }

private:
    juce::WeakReference<ZQ3ComponentComm> target;
    ParameterMessage newMessage;
    bool coalesce = false;
    juce::int32 oldAction = 0;
    float oldValue = 0.0f;
    juce::uint32 timeStamp = 0;
};
