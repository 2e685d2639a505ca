/*
 * Turns the description of one parameter into drop-down entries, trying three sources in turn:
 * fixed lists that need no definition, integer ranges computed from the definition's bounds, and
 * the definition's own texts. The builders append to one shared vector of 64-bit values and check
 * the range before they loop, so nothing has wrapped by the time build narrows to 16 bits. A
 * builder may fail after it has added something, which is why buildEntries clears the vector on
 * those paths. An empty list still counts as success.
 */
#include "ParameterValueList.h"

#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/texts/StringHelpers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
using Entry = ParameterValueList::Entry;

constexpr juce::int64 lowestValue = -32768;
constexpr juce::int64 highestValue = 32767;

const char* const noteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

bool fits (juce::int64 value) noexcept { return value >= lowestValue && value <= highestValue; }

/** A float bound truncated to an integer; false for one that is not finite or far beyond
    anything a 16-bit list can hold (so the conversion stays defined). */
bool truncated (double value, juce::int64& out) noexcept
{
    // NaN and infinity fail here too. The limit also leaves ample room in 64 bits for the small
    // shifts and counts that callers add to the result.
    if (!std::isfinite (value) || std::abs (value) > 1.0e15)
        return false;
    out = static_cast<juce::int64> (std::trunc (value));
    return true;
}

/** The integers first..last (none when last < first) whose values `first + shift` and
    `last + shift` fit 16 bits; the range then holds at most maxEntries. */
bool rangeFits (juce::int64 first, juce::int64 last, juce::int64 shift = 0) noexcept
{
    // Checking the two ends is enough because the values between them are consecutive. An empty
    // range passes, so its caller succeeds without adding entries.
    return last < first || (fits (first + shift) && fits (last + shift));
}

// Drops the fraction towards zero, so 2.9 gives "2" and -0.5 gives "0". Going through an integer
// keeps a decimal point out of the label.
juce::String numberText (double value)
{
    const auto t = std::trunc (value);
    if (std::abs (t) < 1.0e18)
        return juce::String (static_cast<juce::int64> (t));
    return juce::String (t, 0);
}

juce::StringArray definitionTexts (const ParameterDefinition& definition)
{
    juce::StringArray texts;
    // The cap bounds the loop whatever count the definition reports; fromDefinitionTexts then
    // checks whether the resulting values fit.
    const auto count = std::min<juce::int64> (definition.getNumValueStrings(), ParameterValueList::maxEntries);
    for (int i = 0; i < static_cast<int> (count); ++i)
    {
        juce::String text;
        definition.getValueString (i, text);
        texts.add (text);
    }
    return texts;
}

/** What a definition-based list reads of the definition. */
struct Bounds
{
    double minimum = 0.0, maximum = 0.0, scale = 1.0;
    // With a maximum of 10 and a scale of 0.5, hi is 5 while maxInt is 10. Each row in
    // buildRangeList picks the pair it counts over.
    juce::int64 lo = 0, hi = 0;         // trunc(scale x bound)
    juce::int64 minInt = 0, maxInt = 0; // trunc(bound)
};

bool readBounds (const ParameterDefinition& d, Bounds& b) noexcept
{
    b.minimum = d.minimum;
    b.maximum = d.maximum;
    // A display scale of zero means no scaling; multiplying by it would collapse both scaled
    // bounds to 0.
    b.scale = d.displayScale == 0.0f ? 1.0 : static_cast<double> (d.displayScale);
    if (!std::isfinite (b.scale))
        return false;
    return truncated (b.scale * b.minimum, b.lo) && truncated (b.scale * b.maximum, b.hi) &&
           truncated (b.minimum, b.minInt) && truncated (b.maximum, b.maxInt);
}

enum class Texts
{
    sorted,
    definitionOrder
};

// In definition order an entry's value is its index from 0 and the bounds play no part. In sorted
// order the value is bounds.lo plus the index the text had before sorting, so sorting moves the
// labels but never changes which value a label stands for.
bool fromDefinitionTexts (const ParameterDefinition& definition, const Bounds& bounds, Texts order,
                          std::vector<Entry>& entries)
{
    const auto texts = definitionTexts (definition);
    const auto n = static_cast<juce::int64> (texts.size());
    if (n == 0)
        return true;

    if (order == Texts::definitionOrder)
    {
        if (!rangeFits (0, n - 1))
            return false;
        for (int i = 0; i < texts.size(); ++i)
            entries.push_back ({texts[i], i});
        return true;
    }

    if (!rangeFits (bounds.lo, bounds.lo + n - 1))
        return false;

    std::vector<int> order_ (static_cast<size_t> (n));
    std::iota (order_.begin(), order_.end(), 0);
    // Sorts indices rather than texts, so each label keeps its original position for the value.
    // With lo = 0, the texts "Type 10", "Type 2" become "Type 2" = 1, then "Type 10" = 0. Case is
    // ignored, and texts that compare equal stay in definition order.
    std::stable_sort (order_.begin(), order_.end(),
                      [&texts] (int a, int b) { return texts[a].compareNatural (texts[b], false) < 0; });
    for (const auto i : order_)
        entries.push_back ({texts[i], bounds.lo + i});
    return true;
}

/** i = first..last with the label of `text (i)` and the value i + shift. */
template <typename TextOf>
bool fromRange (juce::int64 first, juce::int64 last, juce::int64 shift, TextOf text, std::vector<Entry>& entries)
{
    if (!rangeFits (first, last, shift))
        return false;
    for (auto i = first; i <= last; ++i)
        entries.push_back ({text (i), i + shift});
    return true;
}

// Rows whose texts are listed as the definition gives them, with values counted from 0 instead of
// from bounds.lo.
bool isDefinitionOrderRow (juce::int32 type, int id) noexcept
{
    switch (type)
    {
        case EffectType::global:
            return id == 63 || id == 156;
        case EffectType::modifier:
            return id == 10 || id == 30;
        case EffectType::amp:
            return id == 148 || id == 149;
        case EffectType::cabinet:
            return id == 65 || id == 66;
        case EffectType::reverb:
            return id == 47 || id == 48;
        case EffectType::plexDelay:
            return id == 92;
        case EffectType::pitchShifter:
            return id == 18;
        default:
            return false;
    }
}

// Rows whose labels keep the definition's own capitals although the parameter is not a selector.
// buildEntries asks only for lists taken from the definition's texts.
bool isTitleCaseOffRow (juce::int32 type, int id) noexcept
{
    switch (type)
    {
        case EffectType::global:
            return id == 151;
        case EffectType::modifier:
            return id == 10 || id == 30;
        case EffectType::multitapDelay:
            return id == 10 || id == 118;
        case EffectType::plexDelay:
            return id == 10 || id == 94;
        case EffectType::formant:
            return id == 10 || id == 11 || id == 12;
        case EffectType::drive:
            return id == 10 || id == 46;
        default:
            return false;
    }
}

/** The lists that need no definition. Returns true when the row is one of them. */
bool buildFixedList (juce::int32 type, int id, std::vector<Entry>& entries)
{
    // Tested before any effect type, so this id gives the four channels, values 0 to 3, in every
    // block.
    if (id == 2002)
    {
        for (int i = 0; i < 4; ++i)
            entries.push_back ({"Channel " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + i)), i});
        return true;
    }
    if (type == EffectType::controllers && id == 65530)
    {
        entries.push_back ({"Off", 0});
        // The value 1 is skipped: "Off" is 0 and the numbers from 2 up stand for themselves.
        for (int i = 2; i <= 16; ++i)
            entries.push_back ({juce::String (i), i});
        return true;
    }
    if (type == EffectType::cabinet && id == 33)
    {
        entries.push_back ({"Off", 0});
        entries.push_back ({"On", 1});
        return true;
    }
    if (type == EffectType::patch && id >= 80 && id <= 95)
    {
        for (int i = 1; i <= 16; ++i)
            entries.push_back ({juce::String (i), i});
        return true;
    }
    if (type == EffectType::patch && id >= 64 && id <= 79)
    {
        entries.push_back ({"None", 0});
        entries.push_back ({"PC", 1});
        // Values 0 and 1 are taken by "None" and "PC", so the numbers are shifted by two: "CC
        // #000" is 2 and "CC #127" is 129.
        for (int n = 0; n <= 127; ++n)
            entries.push_back ({juce::String::formatted ("CC #%03d", n), n + 2});
        return true;
    }
    return false;
}

/** The numeric and note lists built from the bounds; `handled` tells whether the row is one. */
bool buildRangeList (juce::int32 type, int id, const Bounds& b, juce::int64 key, bool& handled,
                     std::vector<Entry>& entries)
{
    // Set first so that a refused range also reports the row as handled; only falling through
    // every test clears it.
    handled = true;
    const auto plain = [] (juce::int64 i) { return juce::String (i); };
    // Only the label is scaled: with a scale of 10, i = 3 shows "30" and keeps the value 3.
    const auto scaled = [&b] (juce::int64 i) { return numberText (static_cast<double> (i) * b.scale); };

    if ((type == EffectType::reverb && (id == 24 || id == 27)) || (type == EffectType::plexDelay && id == 11))
        return fromRange (b.minInt, b.maxInt, 0, scaled, entries);
    // Labels count from one while values stay as they are, so value 0 shows "1".
    if (type == EffectType::multitapDelay && (id == 63 || id == 64))
        return fromRange (
            b.minInt, b.maxInt, 0, [] (juce::int64 i) { return juce::String (i + 1); }, entries);
    if ((type == EffectType::filter && id == 28) || (type == EffectType::drive && (id == 40 || id == 42)))
        return fromRange (b.minInt, b.maxInt, 0, plain, entries);
    if (type == EffectType::pitchShifter && id == 67)
        return fromRange (b.lo, b.hi, 0, plain, entries);
    // The key moves the label, not the value: with key 9, i = 4 gives (4 + 9) % 12 = 1, "C#",
    // stored as 4. With key -1, i = 0 gives 11, "B".
    if (type == EffectType::pitchShifter && id >= 68 && id <= 74)
    {
        // Taken in 0..11 whatever the signs of the bound and the key.
        const auto note = [key] (juce::int64 i) { return juce::String (noteNames[(((i + key % 12) % 12) + 12) % 12]); };
        return fromRange (b.lo, std::min<juce::int64> (b.hi, 11), 0, note, entries);
    }
    if (type == EffectType::modifier && id == 27)
    {
        // "All", then a letter per channel for i from min while i < max.
        juce::int64 last = 0;
        // The upper bound is exclusive: a maximum of 4 or of 3.5 both end at i = 3.
        if (!truncated (std::ceil (b.maximum) - 1.0, last))
            return false;
        // 'A' - ' ' is 33, so the lowest i allowed is -33, a blank; 0xD7FF is the last code before
        // the surrogates. An empty range skips the test and leaves "All" alone in the list.
        if (last >= b.minInt && (b.minInt < -('A' - ' ') || last > 0xD7FF - 'A'))
            return false; // no printable letter for such channels
        entries.push_back ({"All", 0});
        // The shift of 1 keeps value 0 for "All": i = 0 becomes "Chan A" with value 1.
        return fromRange (
            b.minInt, last, 1,
            [] (juce::int64 i)
            { return "Chan " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + i)); },
            entries);
    }
    handled = false;
    return true;
}
} // namespace

bool ParameterValueList::buildEntries (const ValueListSource& source, std::vector<Entry>& entries)
{
    entries.clear();
    const auto type = source.effectType;
    const int id = source.parameterId;

    bool titleCase = !source.isSelector;
    auto order = source.isTempoDriven ? Texts::definitionOrder : Texts::sorted;

    // Fixed lists come first, so they work with a null definition.
    bool built = buildFixedList (type, id, entries);
    if (!built)
    {
        if (source.definition == nullptr)
            return false;

        Bounds bounds;
        if (!readBounds (*source.definition, bounds))
            return false;

        bool handled = false;
        if (!buildRangeList (type, id, bounds, source.key, handled, entries))
        {
            entries.clear();
            return false;
        }

        if (!handled)
        {
            if (isTitleCaseOffRow (type, id))
                titleCase = false;
            if (isDefinitionOrderRow (type, id))
                order = Texts::definitionOrder;
            if (!fromDefinitionTexts (*source.definition, bounds, order, entries))
            {
                entries.clear();
                return false;
            }
        }
    }

    // Applies to lists from all three sources, not only to the definition's texts.
    if (titleCase)
        for (auto& e : entries)
            toTitleCase (e.label);
    return true;
}

bool ParameterValueList::build (const ValueListSource& source, juce::StringArray& prefixes, juce::StringArray& labels,
                                juce::Array<juce::int16>& values)
{
    // Cleared before building, so a false return leaves the outputs empty rather than holding an
    // earlier list.
    prefixes.clear();
    labels.clear();
    values.clear();

    std::vector<Entry> entries;
    if (!buildEntries (source, entries))
        return false;

    const int count = static_cast<int> (entries.size());
    prefixes.ensureStorageAllocated (count);
    labels.ensureStorageAllocated (count);
    values.ensureStorageAllocated (count);
    for (int i = 0; i < count; ++i)
    {
        prefixes.add (makePrefix (i, count));
        labels.add (entries[(size_t)i].label);
        values.add (static_cast<juce::int16> (entries[(size_t)i].value));
    }
    return true;
}

juce::String ParameterValueList::makePrefix (int index, int count)
{
    // The width comes from the count, not the index, so the prefixes of one list line up: with 120
    // entries, index 0 gives "001" and two blanks.
    const int width = juce::String (count).length();
    return juce::String (index + 1).paddedLeft ('0', width) + "  ";
}
