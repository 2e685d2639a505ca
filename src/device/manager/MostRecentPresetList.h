#pragma once

#include <juce_core/juce_core.h>

/** The presets used last, most recent first. */
class MostRecentPresetList
{
public:
    explicit MostRecentPresetList (int maximumEntries = 10)
        : maxEntries (juce::jmax (0, maximumEntries))
    {
    }
    virtual ~MostRecentPresetList() = default;

    /** Moves the number to the front, dropping earlier occurrences and entries beyond
        the maximum. */
    void addPreset (juce::int32 number);
    void clear() { presets.clear(); }

    /** "5,3,1," for 5, 3, 1: every number followed by a comma. */
    juce::String toText() const;
    /** Replaces the list from that form; empty and non-numeric pieces are skipped. */
    void fromText (const juce::String& text);

    const juce::Array<juce::int32>& getPresets() const noexcept { return presets; }
    int getMaximum() const noexcept { return maxEntries; }

private:
    juce::Array<juce::int32> presets;
    int maxEntries;
};
