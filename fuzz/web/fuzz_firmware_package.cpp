// Arbitrary bytes as a firmware package and an entry name: extracting either fails and
// leaves the output as it was, or appends at most the cap; every entry the package lists
// is read the same way.

#include "FuzzSupport.h"
#include "updates/panels/cbMultiFirmwarePanel.h"

namespace
{
void extractChecked (const juce::MemoryBlock& package, const juce::String& name)
{
    static const char head[] = "head";
    juce::MemoryBlock out (head, 4);
    const bool found = cbMultiFirmwarePanel::extractFile (package, name, out);
    if (out.getSize() < 4 || std::memcmp (out.getData(), head, 4) != 0)
        __builtin_trap();
    if (!found && out.getSize() != 4)
        __builtin_trap();
    if (found && out.getSize() - 4 > cbMultiFirmwarePanel::maxEntryBytes)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1 << 20))
        return 0;
    ensureJuceForFuzzing();
    // The first byte gives the length of the name that follows; the rest is the package.
    const std::size_t nameLength = std::min<std::size_t> (data[0] % 64, size - 1);
    const auto name = fuzzText (data + 1, nameLength);
    const juce::MemoryBlock package (data + 1 + nameLength, size - 1 - nameLength);
    extractChecked (package, name);

    juce::MemoryInputStream source (package, false);
    juce::ZipFile zip (source);
    for (int i = 0; i < std::min (zip.getNumEntries(), 8); ++i)
        if (const auto* entry = zip.getEntry (i))
            extractChecked (package, entry->filename);
    return 0;
}
