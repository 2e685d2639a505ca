#pragma once

#include <juce_core/juce_core.h>

/** Parses JSON that comes from outside (service replies). The bytes are decoded with
    TextDecoding first; text nested deeper than JUCE's recursive parser can safely take, or
    holding an integer too long for its 64-bit arithmetic, is refused before it gets there.
    Strings that escaped surrogates left as invalid text are decoded again. */
namespace SafeJson
{
/** Arrays and objects may nest this deep. */
constexpr int maxDepth = 32;

/** The parsed object or array, or a void var when the text is empty, not JSON or refused. */
juce::var parse (const juce::String& text);
juce::var parse (const juce::MemoryBlock& utf8Bytes);

/** True when the brackets outside strings nest at most `limit` deep and every integer
    literal fits the parser's arithmetic. */
bool isWithinLimits (const juce::String& text, int limit = maxDepth);

/** A number (or a numeric string) as int32: clamped to its range, non-finite and anything
    else 0. */
juce::int32 toInt32 (const juce::var& value);

/** The property `key` of an object as int32 (see toInt32); 0 when missing. */
juce::int32 getInt32 (const juce::var& object, const juce::Identifier& key);

/** The property `key` as text: strings as they are, numbers and booleans written out,
    anything else (missing, arrays, objects) empty. */
juce::String getString (const juce::var& object, const juce::Identifier& key);

/** The property `key` as a flag: true, a non-zero number, or "1"/"true". */
bool getBool (const juce::var& object, const juce::Identifier& key);
} // namespace SafeJson
