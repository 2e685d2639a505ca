/*
 * Builds the rows and the plain text of preset lists, and steps the list's mode while preset names
 * are still being fetched. The builders pair each trimmed name with a location label by position
 * and keep no state between calls.
 */
#include "PresetListItems.h"

#include "model/catalogues/PresetLocations.h"

namespace PresetListItems
{
namespace
{
juce::String labelAt (const juce::StringArray& labels, int index)
{
    return juce::isPositiveAndBelow (index, labels.size()) ? labels[index] : juce::String();
}
} // namespace

// With names incomplete, modeDisplay becomes modeDisplayAwaitingNames and `refresh` is set. The
// next call returns to modeDisplay without a refresh, whether or not the names are complete by
// then.
int advanceMode (int mode, bool namesComplete, bool& refresh) noexcept
{
    refresh = false;
    if (!namesComplete && mode != modeDisplayAwaitingNames && mode != modeSaveCopyAwaitingNames)
    {
        refresh = true;
        if (mode == modeDisplay)
            return modeDisplayAwaitingNames;
        if (mode == modeSaveCopy)
            return modeSaveCopyAwaitingNames;
        return mode;
    }
    if (mode == modeDisplayAwaitingNames)
        return modeDisplay;
    if (mode == modeSaveCopyAwaitingNames)
        return modeSaveCopy;
    return mode;
}

// Bands are four rows deep: 0 to 3 are true, 4 to 7 false, 8 to 11 true again.
bool isBandItem (int index) noexcept { return (index / 4) % 2 == 0; }

std::vector<Item> makePresetItems (const juce::StringArray& names, int currentPreset, bool currentEdited)
{
    juce::StringArray labels;
    makePresetLocationNames (names.size(), " ", " ", labels);

    std::vector<Item> items;
    items.reserve ((size_t)names.size());
    for (int i = 0; i < names.size(); ++i)
    {
        Item item;
        item.label = labelAt (labels, i);
        item.name = names[i].trim();
        item.index = i;
        item.band = isBandItem (i);
        // Tested before the empty name, so an edited current preset named "<EMPTY>" still gets the
        // edited colour and mark.
        if (i == currentPreset && currentEdited)
        {
            item.hasTextColour = true;
            item.textColour = editedText;
            item.editedMark = true;
        }
        else if (item.name == "<EMPTY>")
        {
            item.hasTextColour = true;
            item.textColour = emptySlotText;
        }
        items.push_back (item);
    }
    return items;
}

std::vector<Item> makeBankItems (const juce::StringArray& names, const juce::Array<int>& indices)
{
    juce::StringArray labels;
    makePresetLocationNames (names.size(), {}, "  ", labels);

    std::vector<Item> items;
    for (int i = 0; i < names.size(); ++i)
    {
        Item item;
        item.label = labelAt (labels, i);
        item.name = names[i].trim();
        // Falls back to the row's own position when `indices` is shorter than `names`.
        item.index = juce::isPositiveAndBelow (i, indices.size()) ? indices[i] : i;
        item.band = isBandItem (i);
        items.push_back (item);
    }
    return items;
}

juce::String makePresetNameList (const juce::StringArray& names)
{
    juce::StringArray labels;
    makePresetLocationNames (names.size(), {}, "  ", labels);

    juce::String text;
    for (int i = 0; i < names.size(); ++i)
        text << labelAt (labels, i) << "\t" << names[i].trim() << "\n";
    return text;
}
} // namespace PresetListItems
