#pragma once

#include <juce_core/juce_core.h>

/** The presets used last, most recent first, each at most once. */
class MostRecentPresetList
{
public:
    explicit MostRecentPresetList (int maximumEntries = 10)
        : maxEntries (juce::jmax (1, maximumEntries))
    {
    }
    virtual ~MostRecentPresetList() = default;

    /** Moves the number to the front, dropping earlier occurrences and entries beyond
        the maximum. */
    void addPreset (juce::int32 number);
    /** Removes every occurrence of the number. */
    void removePreset (juce::int32 number) { presets.removeAllInstancesOf (number); }
    /** The number of entries kept, never below 1; entries beyond it are dropped. */
    void setMaxNumberOfItems (int maximumEntries);
    void clear()
    {
        presets.clearQuick();
        presets.minimiseStorageOverheads();
    }

    /** "5,3,1," for 5, 3, 1: every number followed by a comma. */
    juce::String toString() const;
    /** Replaces the list from that form. The text comes from the settings file: pieces
        without digits, and numbers outside 0 to 65535 (no preset number), are dropped. */
    void restoreFromString (const juce::String& text);

    const juce::Array<juce::int32>& getPresets() const noexcept { return presets; }
    int getMaximum() const noexcept { return maxEntries; }

private:
    void applyMaximum();

    juce::Array<juce::int32> presets;
    int maxEntries;
};
