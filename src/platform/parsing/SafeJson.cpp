/*
 * Parses outside JSON in two steps: a scan refuses text that nests too deep or holds an overlong
 * integer, and only then does JUCE's recursive parser see it. The scan also reports escaped
 * surrogates, and then the strings in the result are decoded again. The typed getters tolerate a
 * value that is not an object, and integers go through toInt32(), which clamps instead of
 * wrapping.
 */
#include "SafeJson.h"

#include "TextDecoding.h"

#include <cmath>
#include <limits>

namespace SafeJson
{
namespace
{
/** JUCE's parser adds up an integer's digits in an int64 without a check. */
constexpr int maxIntegerDigits = 18;

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

/** Scans outside strings as JUCE's parser reads them: strings open with a double or a single
    quote and end at the same quote. Also notes escaped surrogates, which JUCE writes as invalid
    UTF-8. */
bool scan (const juce::String& text, int limit, bool& hasEscapedSurrogate)
{
    hasEscapedSurrogate = false;
    int depth = 0;
    juce::juce_wchar quote = 0; // the open string's quote, 0 outside strings
    juce::juce_wchar previous = 0, beforePrevious = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = *p;
        if (quote != 0)
        {
            ++p;
            // The character after a backslash is consumed with it, so an escaped quote does not
            // end the string.
            if (c == '\\')
            {
                const auto escaped = *p;
                if (escaped == 0)
                    break;
                ++p;
                if (escaped == 'u')
                {
                    const auto first = juce::CharacterFunctions::toLowerCase (*p);
                    const auto second = juce::CharacterFunctions::toLowerCase (*(p + 1));
                    if (first == 'd' && (second == '8' || second == '9' || (second >= 'a' && second <= 'f')))
                        hasEscapedSurrogate = true;
                }
            }
            else if (c == quote)
            {
                quote = 0;
            }
            continue;
        }

        if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '-')
        {
            // The parser takes whatever follows a minus (after spaces) as the number's first
            // digit, even a quote that would hide the rest from this scan.
            auto next = p + 1;
            while (juce::CharacterFunctions::isWhitespace (*next))
                ++next;
            if (!isDigit (*next))
                return false;
        }
        else if (c == '[' || c == '{')
        {
            // Counted before the comparison: with a limit of 32, the 32nd open bracket passes and
            // the 33rd refuses the text.
            if (++depth > limit)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
        else if (isDigit (c) && !isDigit (previous))
        {
            // Digits after '.', 'e' or an exponent's sign are read as a double: no limit there.
            const bool fractionOrExponent =
                previous == '.' || previous == 'e' || previous == 'E' ||
                ((previous == '+' || previous == '-') && (beforePrevious == 'e' || beforePrevious == 'E'));
            if (!fractionOrExponent)
            {
                int digits = 0;
                // A run is measured once, from its first digit, leading zeros included. Eighteen
                // nines still fit an int64, whose maximum has 19 digits, so the 19th digit refuses
                // the text.
                for (auto q = p; isDigit (*q); ++q)
                    if (++digits > maxIntegerDigits)
                        return false;
            }
        }

        beforePrevious = previous;
        previous = c;
        ++p;
    }
    return true;
}

// Arrays and objects are changed in place, while a string comes back as a new value that the
// caller must store. Property names are not touched. The recursion goes no deeper than the nesting
// the scan let through.
juce::var redecodeStrings (const juce::var& value)
{
    if (value.isString())
    {
        const auto s = value.toString();
        return TextDecoding::fromUtf8Lossy (s.toRawUTF8(), s.getNumBytesAsUTF8());
    }
    if (auto* array = value.getArray())
    {
        for (auto& element : *array)
            element = redecodeStrings (element);
    }
    else if (auto* object = value.getDynamicObject())
    {
        auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
            if (auto* v = properties.getVarPointerAt (i))
                *v = redecodeStrings (*v);
    }
    return value;
}

juce::int32 clampDouble (double d)
{
    // Must come first: NaN fails both comparisons below and would reach the cast, which is
    // undefined for it. Otherwise the fraction is cut off, so -2.9 gives -2, and 3e9 gives
    // 2147483647.
    if (!std::isfinite (d))
        return 0;
    if (d >= static_cast<double> (std::numeric_limits<juce::int32>::max()))
        return std::numeric_limits<juce::int32>::max();
    if (d <= static_cast<double> (std::numeric_limits<juce::int32>::min()))
        return std::numeric_limits<juce::int32>::min();
    return static_cast<juce::int32> (d);
}

juce::int32 clampInt64 (juce::int64 v)
{
    return static_cast<juce::int32> (juce::jlimit<juce::int64> (std::numeric_limits<juce::int32>::min(),
                                                                std::numeric_limits<juce::int32>::max(), v));
}

// Reads the leading digits and ignores other text after them, so "12abc" gives 12. A fraction or
// exponent sends the whole text through a double instead: "1.5e3" gives 1500.
juce::int32 parseIntText (const juce::String& text)
{
    const auto t = text.trim();
    auto p = t.getCharPointer();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!isDigit (*p))
        return clampDouble (t.getDoubleValue());

    juce::int64 value = 0;
    // Capping at 2^32 after each digit keeps the sum from overflowing however long the text is.
    // The cap lies outside int32 with either sign, so "99999999999" stops at 4294967296 and is
    // clamped to 2147483647.
    for (; isDigit (*p); ++p)
        value = juce::jmin<juce::int64> (value * 10 + (*p - '0'), juce::int64 (1) << 32);
    if (!p.isEmpty() && (*p == '.' || *p == 'e' || *p == 'E'))
        return clampDouble (t.getDoubleValue());
    return clampInt64 (negative ? -value : value);
}
} // namespace

bool isWithinLimits (const juce::String& text, int limit)
{
    bool surrogates = false;
    return scan (text, limit, surrogates);
}

juce::var parse (const juce::String& text)
{
    bool surrogates = false;
    if (text.isEmpty() || !scan (text, maxDepth, surrogates))
        return {};

    juce::var result;
    if (juce::JSON::parse (text, result).failed())
        return {};
    // The walk over the whole result is made only when the scan saw an escaped surrogate.
    return surrogates ? redecodeStrings (result) : result;
}

juce::var parse (const juce::MemoryBlock& utf8Bytes) { return parse (TextDecoding::fromUtf8Lossy (utf8Bytes)); }

juce::int32 toInt32 (const juce::var& value)
{
    if (value.isInt())
        return static_cast<juce::int32> (value);
    if (value.isInt64())
        return clampInt64 (static_cast<juce::int64> (value));
    if (value.isDouble())
        return clampDouble (static_cast<double> (value));
    if (value.isBool())
        return static_cast<bool> (value) ? 1 : 0;
    if (value.isString())
        return parseIntText (value.toString());
    return 0;
}

juce::int32 getInt32 (const juce::var& object, const juce::Identifier& key)
{
    auto* o = object.getDynamicObject();
    // A missing key yields a void var, which toInt32() turns into 0.
    return o != nullptr ? toInt32 (o->getProperty (key)) : 0;
}

juce::String getString (const juce::var& object, const juce::Identifier& key)
{
    auto* o = object.getDynamicObject();
    if (o == nullptr)
        return {};
    const auto& value = o->getProperty (key);
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();
    return {};
}

bool getBool (const juce::var& object, const juce::Identifier& key)
{
    auto* o = object.getDynamicObject();
    if (o == nullptr)
        return false;
    const auto& value = o->getProperty (key);
    // Strings are judged by their text, not their number: "2" is false, although the number 2 is
    // true.
    if (value.isString())
    {
        const auto t = value.toString().trim();
        return t == "1" || t.equalsIgnoreCase ("true");
    }
    return toInt32 (value) != 0;
}
} // namespace SafeJson
