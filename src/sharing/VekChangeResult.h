#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One result of a sharing search, copied from its reply object. Fields that do not belong
    to the result's kind stay empty or false. */
struct VekChangeResult
{
    juce::int32 id = -1;
    juce::String author;
    juce::String name;
    juce::String date;
    juce::int32 downloads = -1;
    juce::String fw;         // presets
    juce::String genre;      // presets
    juce::String artist;     // presets
    juce::String song;       // presets
    juce::String instrument; // presets
    juce::String cabtype;    // cabinets
    bool lumora = false;     // cabinets
    bool timbrefit = false;
    bool live = false; // cabinets
    juce::String description;
    juce::String filename;
};

/** One page of a search as the browser keeps it: the reply's totals, its results array (the
    table reads its cells from these objects) and one record per element. A failed search
    has ok false and a reason, which an empty page never has. */
struct VekChangePage
{
    bool ok = false;
    juce::String failureReason;
    juce::int32 totalPages = 0;
    juce::int32 totalResults = 0;
    /** Always an array once parsed; empty when the tab is cleared. */
    juce::var results;
    std::vector<VekChangeResult> records;
};
