#pragma once

#include <juce_core/juce_core.h>

/** Parses XML that comes from outside (skins, layouts, settings, language and feed files).
    Text is decoded with TextDecoding first, and a document holding characters that XML
    does not allow (controls other than tab, CR and LF), a malformed character or entity
    reference, or a processing instruction inside the root element, is refused before it reaches JUCE's parser, which
   can loop forever on such input. */
namespace SafeXml
{
/** The root element, or nullptr when the text is not well-formed XML. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& utf8Bytes);
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

/** True when every character may appear in an XML 1.0 document. */
bool hasOnlyXmlCharacters (const juce::String& text);

/** True when a "<?" instruction follows the start of the root element. */
bool hasInstructionInsideRoot (const juce::String& text);

/** Deepest element nesting accepted; JUCE's parser recurses once per level, so a deep
    document would overflow the stack. Real documents nest a handful of levels. */
inline constexpr int maxNestingDepth = 256;

/** True when elements nest deeper than `limit`. Comments, CDATA, declarations and quoted
    attribute values are skipped; the count errs towards refusing. */
bool nestsDeeperThan (const juce::String& text, int limit);

/** A number as C's atol reads it (leading blanks, an optional sign, decimal digits up to
    the first other character; anything else 0), held within 0 to 4294967295: more
    digits saturate instead of wrapping, and a negative value gives 0. */
juce::uint32 parseUnsigned32 (const juce::String& text);

/** True when every '&' starts one of the five named references or a valid &#...; one. */
bool hasWellFormedReferences (const juce::String& text);
} // namespace SafeXml
