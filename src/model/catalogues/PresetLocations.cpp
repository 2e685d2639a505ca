/*
 * Converts between preset location indexes, which count from 0, and labels made of a letter and a
 * digit from 1 to 4.
 */
#include "PresetLocations.h"

namespace
{
constexpr int locationsPerLetter = 4;

juce::String locationLabel (int index)
{
    // Index 6 gives 'A' + 1 and 1 + 2, so "B3"; index 103 gives "Z4". The range is left to the
    // callers.
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + index / locationsPerLetter)) +
           juce::String (1 + index % locationsPerLetter);
}
} // namespace

void formatSlotNumber (int index, juce::String& text) { text = juce::String::formatted ("%03d", index + 1); }

bool formatPresetLocation (int index, juce::String& text)
{
    // A negative index would make a label such as "A0".
    if (index < 0 || index >= presetLocationCount)
        return false;

    text = locationLabel (index);
    return true;
}

bool parsePresetLocation (const juce::String& text, juce::uint16& index)
{
    const auto t = text.trim();
    if (t.length() != 2)
        return false;

    const auto letter = t[0];
    const auto digit = t[1];

    int letterIndex;
    if (letter >= 'A' && letter <= 'Z')
        letterIndex = static_cast<int> (letter - 'A');
    else if (letter >= 'a' && letter <= 'z')
        letterIndex = static_cast<int> (letter - 'a');
    else
        return false;

    if (digit < '1' || digit > '4')
        return false;

    // Reverses locationLabel: "b3" gives 1 * 4 + 2 = 6, and "Z4" gives the highest index, 25 * 4 +
    // 3 = 103.
    index = static_cast<juce::uint16> (letterIndex * locationsPerLetter + static_cast<int> (digit - '1'));
    return true;
}

void makePresetLocationNames (int count, const juce::String& prefix, const juce::String& suffix,
                              juce::StringArray& names)
{
    // A count of zero or less adds nothing.
    for (int i = 0; i < count; ++i)
        names.add (prefix + locationLabel (i) + suffix);
}
