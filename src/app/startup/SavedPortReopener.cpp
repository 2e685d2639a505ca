#include "SavedPortReopener.h"

#include "platform/Clock.h"

#include <cstdlib>

bool SavedPortReopener::tick (MidiProcessing& link, DeviceLockHolder& holder, SavedPortChoice& choice)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (link.arePortsOpen())
        return false;
    const auto now = Clock::nowMs();
    if (attempted && std::llabs (static_cast<long long> (Clock::elapsed (lastAttempt, now))) <= 1000)
        return false;
    attempted = true;
    lastAttempt = now;

    releaseDeviceLock (holder);

    const auto usable = [] (const juce::String& name) { return name.isNotEmpty() && name != "<< none >>"; };
    bool opened = false;
    if (!link.isInputOpen())
    {
        if (choice.openByIndex)
            opened |= link.openInputPort (choice.inputIndex);
        else if (usable (choice.inputName))
            opened |= link.openInputPortByName (choice.inputName);
    }
    if (!link.isOutputOpen())
    {
        if (choice.openByIndex)
            opened |= link.openOutputPort (choice.outputIndex);
        else if (usable (choice.outputName))
            opened |= link.openOutputPortByName (choice.outputName);
    }
    if (!opened)
        return false;

    // The finder's choice by index holds until a port opened: with two units of one name, a
    // try that found no port must not leave the next one opening the first unit by name.
    choice.openByIndex = false;
    return link.startProcessing (true, true);
}
