#pragma once

#include <juce_core/juce_core.h>

/** The device's preset locations are labelled "A1" to "Z4": a letter per four presets. */
inline constexpr int presetLocationCount = 104;

/** Slot numbers as shown: index 0 reads "001". */
void formatSlotNumber (int index, juce::String& text);

/** The label of a location index; false, leaving `text` alone, outside 0 to 103. */
bool formatPresetLocation (int index, juce::String& text);

/** Reads a label such as " b3 " (6); false, leaving `index` alone, for anything else. */
bool parsePresetLocation (const juce::String& text, juce::uint16& index);

/** Appends prefix + label + suffix for the first `count` locations. */
void makePresetLocationNames (int count, const juce::String& prefix, const juce::String& suffix,
                              juce::StringArray& names);
