#pragma once

#include <juce_core/juce_core.h>

/** One entry of a static vocabulary table. Tables end with an entry whose id is -1
    and are searched from the start; the first match wins. */
struct IdText
{
    juce::int32 id;
    const char* text;
};

/** The text of the first entry with `id`; `out` is emptied first and stays empty
    when the table has no such entry. */
void textForId (juce::String& out, const IdText* table, juce::int32 id);
