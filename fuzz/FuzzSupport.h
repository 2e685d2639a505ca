#pragma once

// Shared by the fuzz targets: JUCE started once per process.

#include "platform/TextDecoding.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

inline void ensureJuceForFuzzing() { static juce::ScopedJuceInitialiser_GUI juce; }

inline juce::String fuzzText (const std::uint8_t* data, std::size_t size)
{
    // The program decodes all outside text this way before parsing it.
    return TextDecoding::fromUtf8Lossy (data, size);
}
