#pragma once

#include <juce_core/juce_core.h>

/** One row of a text table; a table ends with id -1. */
struct LocalisedTextEntry
{
    juce::int32 id;
    const char* text;
};

/** One row of the language table; the table ends with number -1. */
struct LocalisedLanguageEntry
{
    juce::int32 language;
    const char* fileName;
};

/** Text id to key, and text id to built-in English text: ids 0 to 118. */
extern const LocalisedTextEntry localisedTextKeys[];
extern const LocalisedTextEntry localisedTextDefaults[];

/** Language number to language file name. */
extern const LocalisedLanguageEntry localisedLanguages[];
