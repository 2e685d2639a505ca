#pragma once

#include <juce_core/juce_core.h>

class ParameterDefinition;

/** What the value list of one parameter is built from: its effect type and id, its
    definition (null when the device gave none) and the facts the factory looks up. */
struct ValueListSource
{
    juce::int32 effectType = 0;
    juce::uint16 parameterId = 0;
    const ParameterDefinition* definition = nullptr;
    bool isSelector = false;    // the parameter that selects the block's model
    bool isTempoDriven = false; // its texts stay in definition order
    juce::int64 key = 0;        // the Pitch Shifter's key (parameter 111), for its note lists
};

/** The drop-down list of a list parameter: labels with their 16-bit values and numbered
    prefixes ("01  ", ...). The special lists of a few effect types are made here; every
    other list comes from the definition's value texts, naturally sorted unless the
    parameter keeps definition order, and title-cased unless it is a selector. */
class ParameterValueList
{
public:
    /** The most entries a list may have: every 16-bit value once. */
    static constexpr juce::int64 maxEntries = 65536;

    /** One entry before the values are narrowed to 16 bits. */
    struct Entry
    {
        juce::String label;
        juce::int64 value = 0;
    };

    /** Builds the entries; false, with no entries, when the list needs the definition and
        there is none, when the bounds or the scale are not finite, or when a value would not
        fit 16 bits (signed) or the list would pass maxEntries. Hostile bounds are refused
        before any loop runs. */
    static bool buildEntries (const ValueListSource& source, std::vector<Entry>& entries);

    /** buildEntries, then the parallel lists the drop-downs take. The outputs are replaced. */
    static bool build (const ValueListSource& source, juce::StringArray& prefixes, juce::StringArray& labels,
                       juce::Array<juce::int16>& values);

    /** The 1-based item number zero-padded to the width of `count`, and two blanks. */
    static juce::String makePrefix (int index, int count);
};
