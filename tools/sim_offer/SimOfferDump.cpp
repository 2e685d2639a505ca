// Writes what the simulated device offers as JSON: its blocks and, per effect type, the
// definition of every parameter (value type, range, scale, value texts, modifier flag).
// tools/make_layout_files.py builds the layout pages from it.
// Usage: zq3_sim_offer OUTPUT.json

#include "sim/SimContent.h"

#include <iostream>
#include <map>

namespace
{
// The JSON writer adds the surrounding quotes and escapes quotes, backslashes and control
// characters, so callers insert the result as it stands.
juce::String quoted (const juce::String& text) { return juce::JSON::toString (juce::var (text)); }

// Fixed six decimals: 0.5 becomes 0.500000, and anything finer is rounded away.
juce::String number (float value) { return juce::String (static_cast<double> (value), 6); }

juce::String parameterJson (int id, const SimContent::Parameter& p)
{
    juce::StringArray texts;
    for (const auto& t : p.valueStrings)
        texts.add (quoted (t));

    // Only the lowest flag bit decides "modifier": flags 3 gives true, flags 2 gives false. A
    // parameter without value texts gets an empty array.
    return "{\"id\": " + juce::String (id) + ", \"valueType\": " + juce::String (p.valueType) +
           ", \"min\": " + number (p.minimum) + ", \"max\": " + number (p.maximum) +
           ", \"scale\": " + number (p.displayScale) + ", \"modifier\": " + ((p.flags & 1) != 0 ? "true" : "false") +
           ", \"values\": [" + texts.joinIntoString (", ") + "]}";
}

juce::String offerJson()
{
    juce::StringArray blocks;
    std::map<int, const SimContent::Block*> firstOfType;
    for (const auto& b : SimContent::blocks())
    {
        blocks.add ("    {\"id\": " + juce::String (b.id) + ", \"type\": " + juce::String (b.effectType) +
                    ", \"name\": " + quoted (b.name) + ", \"channels\": " + juce::String (b.channels) + "}");
        // emplace keeps the first block of a type and ignores later ones, so that block's
        // parameters stand for the whole type. The stored pointers are read after this loop, so
        // the blocks must outlive it.
        firstOfType.emplace (b.effectType, &b);
    }

    juce::StringArray types;
    for (const auto& [type, block] : firstOfType)
    {
        juce::StringArray parameters;
        // Indexes without a definition are skipped, so the ids written can have gaps.
        for (int p = 0; p < block->parameterCount; ++p)
            if (const auto* definition = SimContent::findParameter (block->id, p))
                parameters.add ("      " + parameterJson (p, *definition));

        // JSON keys must be strings, hence the quoted type number; the map yields types in
        // ascending order.
        types.add ("    \"" + juce::String (type) + "\": [\n" + parameters.joinIntoString (",\n") + "\n    ]");
    }

    return "{\n  \"blocks\": [\n" + blocks.joinIntoString (",\n") + "\n  ],\n  \"parameters\": {\n" +
           types.joinIntoString (",\n") + "\n  }\n}\n";
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: zq3_sim_offer OUTPUT.json\n";
        return 2;
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    // The directory comes first; if that fails, no JSON is built. The text is written as UTF-8
    // without a byte order mark, with "\n" line endings on every platform.
    if (!target.getParentDirectory().createDirectory() || !target.replaceWithText (offerJson(), false, false, "\n"))
    {
        std::cerr << "zq3_sim_offer: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
