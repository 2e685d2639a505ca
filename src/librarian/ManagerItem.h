#pragma once

#include <juce_core/juce_core.h>

/** One unit of a manager worker's work: one slot of the window's list. */
struct ManagerItem
{
    int slotIndex = 0;      // the slot's position in the window's list: the key of every look-up
    int number = 0;         // the preset number, or for cabinets bank x 256 + slot
    juce::MemoryBlock data; // a preset dump or cabinet image to write; the dump read
    int renameFlag = 0;     // non-zero: the preset gets `name` after it was written
    juce::String name;
    bool done = false; // the item's work succeeded

    // The name the device reports for the location once written (with a cabinet's kind),
    // which its owner hands on to the device manager's lists.
    bool nameRead = false;
    juce::String deviceName;
    juce::int32 deviceKind = 255;
};
