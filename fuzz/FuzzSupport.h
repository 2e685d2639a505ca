#pragma once

// Shared by the fuzz targets: JUCE started once per process.

#include "platform/parsing/TextDecoding.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

/** Starts JUCE once per process. The framework's list of objects deleted at shutdown is a
    static made on first use: painting text first makes it after the initialiser, so it would
    be destroyed before the initialiser's destructor empties it at exit. An entry made first
    makes the list outlive the framework. */
inline void ensureJuceForFuzzing()
{
    struct MadeBeforeTheFramework : juce::DeletedAtShutdown
    {
    };
    static const bool listFirst = (new MadeBeforeTheFramework(), true);
    (void)listFirst;
    static juce::ScopedJuceInitialiser_GUI juce;
}

inline juce::String fuzzText (const std::uint8_t* data, std::size_t size)
{
    // The program decodes all outside text this way before parsing it.
    return TextDecoding::fromUtf8Lossy (data, size);
}
