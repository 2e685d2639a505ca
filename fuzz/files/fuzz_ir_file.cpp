// The ".ir" reader on arbitrary bytes: it must never read past the image, and what it accepts
// must be finite samples within the image's size.

#include "FuzzSupport.h"
#include "data/cabinets/IrConverter.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    const juce::MemoryBlock blob (data, size);

    juce::String listed;
    const bool named = readIrFileName (blob, listed);
    if (named != (size >= 17))
        __builtin_trap(); // the listing reads any image of 17 bytes or more

    std::vector<double> samples;
    int count = 0;
    bool processed = false;
    juce::String name;
    if (!readIrFile (blob, samples, count, processed, name))
        return 0;

    if (count < 0 || samples.size() != static_cast<size_t> (count) || 176 + 4 * samples.size() > size || name != listed)
        __builtin_trap();
    for (auto s : samples)
        if (!std::isfinite (s))
            __builtin_trap(); // non-finite samples make the image unreadable
    return 0;
}
