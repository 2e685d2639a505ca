#include "device/manager/MostRecentPresetList.h"

#include <optional>

namespace
{
/** A piece of the stored form: optional blanks, an optional sign, then leading digits; anything
    after them is ignored. None without digits or outside 0 to 65535. */
std::optional<juce::int32> parsePresetNumber (const juce::String& piece)
{
    const auto text = piece.trim(); // owns the characters read below
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;
    int digits = 0;
    while (p.isDigit())
    {
        value = value * 10 + (p.getAndAdvance() - '0');
        if (value > 65535)
            return std::nullopt; // also stops before the value could overflow
        ++digits;
    }

    if (digits == 0 || (negative && value != 0))
        return std::nullopt;
    return static_cast<juce::int32> (value);
}
} // namespace

void MostRecentPresetList::addPreset (juce::int32 number)
{
    presets.removeAllInstancesOf (number);
    presets.insert (0, number);
    applyMaximum();
}

void MostRecentPresetList::setMaxNumberOfItems (int maximumEntries)
{
    maxEntries = juce::jmax (1, maximumEntries);
    applyMaximum();
}

void MostRecentPresetList::applyMaximum()
{
    if (presets.size() > maxEntries)
        presets.removeRange (maxEntries, presets.size() - maxEntries);
}

juce::String MostRecentPresetList::toString() const
{
    juce::String text;
    for (auto n : presets)
        text << n << ",";
    return text;
}

void MostRecentPresetList::restoreFromString (const juce::String& text)
{
    clear();

    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");

    // Added last to first, so that the first number of the text ends up at the front.
    for (int i = pieces.size(); --i >= 0;)
        if (const auto number = parsePresetNumber (pieces[i]))
            addPreset (*number);
}
