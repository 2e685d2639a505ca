#include "device/manager/MostRecentPresetList.h"

void MostRecentPresetList::addPreset (juce::int32 number)
{
    presets.removeAllInstancesOf (number);
    presets.insert (0, number);
    if (presets.size() > maxEntries)
        presets.removeRange (maxEntries, presets.size() - maxEntries);
}

juce::String MostRecentPresetList::toText() const
{
    juce::String text;
    for (auto n : presets)
        text << n << ",";
    return text;
}

void MostRecentPresetList::fromText (const juce::String& text)
{
    presets.clear();

    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");

    // Added last to first, so that the first number of the text ends up at the front.
    for (int i = pieces.size(); --i >= 0;)
    {
        const auto piece = pieces[i].trim();
        if (piece.isEmpty() || !piece.containsOnly ("-0123456789"))
            continue;
        addPreset (piece.getIntValue());
    }
}
