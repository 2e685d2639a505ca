#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Names that carry one colour. */
struct ColorGroup
{
    juce::int32 colourKey = 0;
    juce::StringArray names;
};

/** The colour groups of one list kind: 0 preset names, 11 cabinet names, otherwise the
    effect type whose value list a picker shows. */
struct ColorTypeEntry
{
    juce::int32 listKind = 0;
    std::vector<ColorGroup> groups;
};

/** The user's colour marks on presets, cabinets and picker entries, per list kind and
    colour, with its small binary file form. */
class ColorAssignments
{
public:
    static constexpr juce::int32 cabinetListKind = 11;

    ColorAssignments() = default;

    /** Key 0 removes the name; any other key moves the name into that key's group. Empty
        names, and "EMPTY" among cabinets, are ignored. */
    void setColour (juce::int32 listKind, const juce::String& name, juce::int32 colourKey);

    /** The key of the first group of the kind that lists the name, or 0. */
    juce::int32 getColour (juce::int32 listKind, const juce::String& name) const;

    void clear();

    /** Reads the file form. A damaged or truncated form is refused as a whole: the store
        keeps what it held and false is returned. */
    bool loadFromMemory (const void* data, size_t size);

    /** Appends the file form to the block. */
    void saveToMemory (juce::MemoryBlock& out) const;

    juce::uint16 getVersion() const noexcept { return version; }
    const std::vector<ColorTypeEntry>& getEntries() const noexcept { return entries; }

    /** Moves on with every change made through setColour or clear, so that the owner can
        tell whether the user changed anything since the last load. */
    juce::uint32 getChangeCount() const noexcept { return changeCount; }

private:
    static void assign (ColorTypeEntry& entry, const juce::String& name, juce::int32 colourKey);

    juce::uint16 version = 1;
    std::vector<ColorTypeEntry> entries;
    juce::uint32 changeCount = 0;
};
