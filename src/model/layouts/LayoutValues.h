#pragma once

#include "EffectPage.h"

#include <utility>

/** How the layout readers turn attribute texts into values, and find elements whose names
    match without regard to case. Every reader is total: bad text gives the documented
    default, never an error. */
namespace LayoutValues
{
/** Like the C library's atol (leading blanks, optional sign, decimal digits, anything else
    ends it; no digits give 0), but held to the 32-bit range. */
int readInteger (const juce::String& text);

/** A decimal number; 0 for text that is not one or does not fit a float. */
float readDecimal (const juce::String& text);

/** True when the first non-blank character is 1, t, T, y or Y. */
bool readBoolean (const juce::String& text);

/** Every hex digit adds four bits, other characters are skipped; the low 32 bits. */
juce::uint32 readHexColour (const juce::String& text);

/** Tokens split at commas, semicolons and white space: the first two as integers
    ("1,02" is (1, 2), "11.3" is (11, 0)); missing ones 0. */
std::pair<int, int> readPair (const juce::String& text);

/** The same split into four decimal numbers x, y, width, height. */
LayoutRect readPlacement (const juce::String& text);

/** Tokens split at any of the separators, trimmed, empty ones dropped. */
juce::StringArray splitTokens (const juce::String& text, const char* separators);

/** Comma-separated pieces as they are, empty ones included; none for empty text. */
juce::StringArray splitCommaPieces (const juce::String& text);

/** Integers of the tokens split at the separators, each kept once, in order. */
std::vector<int> readDistinctIntegers (const juce::String& text, const char* separators);

/** Each trimmed comma-separated piece as an integer (an empty piece as 0). */
std::vector<int> readIntegerPieces (const juce::String& text);

/** Sets the node's gates from "version_gtet" and "version_lt", each only when not empty. */
void readVersionGates (const juce::XmlElement& element, VersionControl& node);

/** "controllingParamValue" as integer pieces and "controllingParamStrValue" as text pieces. */
void readControllingLists (const juce::XmlElement& element, std::vector<juce::int16>& values,
                           std::vector<juce::String>& strings);

/** A 64-bit intermediate held to the 32-bit range. */
int clampToInt (juce::int64 value) noexcept;

/** Children of an element with that tag name, ignoring case. */
std::vector<const juce::XmlElement*> childrenNamed (const juce::XmlElement& parent, const char* tagName);
const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, const char* tagName);
} // namespace LayoutValues
