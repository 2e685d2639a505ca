#pragma once

#include <juce_core/juce_core.h>

/** What is pending for one slot of the manager's working copy until the user saves. */
enum SlotFlags : juce::uint32
{
    SLOT_EMPTY = 0x01,        // the location is to be emptied
    SLOT_MODIFIED = 0x02,     // the location's content is to be written
    SLOT_NAME_CHANGED = 0x04, // the location's name is to be written
    SLOT_MARKED = 0x10        // the location takes part in a bulk block operation
};

/** One device location (a preset or a user cabinet) as the manager holds it: any flag
    other than 0 is an unsaved change. */
struct SlotRecord
{
    juce::uint32 flags = 0;
    juce::String name;
    juce::uint8 colourTag = 0; // set for cabinets, whose names carry colour assignments
    juce::int32 colourKey = 0;
    juce::MemoryBlock data; // a preset dump or cabinet data; empty until fetched or set

    void reset()
    {
        flags = 0;
        name.clear();
        colourTag = 0;
        colourKey = 0;
        data.reset();
    }
};
