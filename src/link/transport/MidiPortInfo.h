#pragma once

#include <juce_core/juce_core.h>

/** One entry of a port list. An empty entry stands for no port. */
struct MidiPortInfo
{
    juce::String name;          // shown to the user, used to find the port again
    juce::String alternateName; // a second name to match; lists built here repeat the name
    juce::String identifier;    // what the back end opens the device by
    int type = 0;               // 0 a MIDI device; 1 a comm port (never listed, never opened)

    bool isEmpty() const noexcept { return name.isEmpty() && alternateName.isEmpty() && identifier.isEmpty(); }
};
