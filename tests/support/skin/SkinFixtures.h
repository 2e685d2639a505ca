#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <utility>
#include <vector>

/** Builds small skin archives in memory for tests. */
namespace SkinFixtures
{
/** PNG bytes of a w x h image filled with one colour. */
juce::MemoryBlock pngBytes (juce::Colour colour, int w = 4, int h = 4);

/** A tiny valid SVG document. */
juce::MemoryBlock svgBytes();

/** The bytes of an entry of the embedded editor skin (for a real TrueType font). */
juce::MemoryBlock embeddedSkinEntry (const juce::String& path);

/** A ZIP archive of (path, bytes) entries, in the given order. */
juce::MemoryBlock makeZip (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries);

juce::MemoryBlock textBytes (const juce::String& text);

/** A "__components.xml" root with the given engine version and archive name. */
juce::MemoryBlock skinTree (const juce::String& versionAttribute, const juce::String& archiveName = "resources.zip");
} // namespace SkinFixtures
