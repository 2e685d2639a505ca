/*
 * Hands received MIDI messages to the owning port manager, dropping them while none is set.
 */
#include "link/transport/ORBMidiInputCallback.h"

#include "link/transport/MidiPortManager.h"

void ORBMidiInputCallback::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // One atomic load, so test and call see the same pointer.
    if (auto* manager = owner.load())
        manager->appendReceived (message);
}
