/*
 * Turns attribute texts of the layout XML into numbers, flags, colours, lists and version gates,
 * and finds child elements by tag. The list, pair and rectangle readers split the text first and
 * pass each token to readInteger or readDecimal, so those two decide what bad text becomes.
 * Reading past the end of a juce::StringArray gives an empty string, which they turn into 0; that
 * is how missing parts get their default. No state is kept between calls.
 */
#include "LayoutValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr const char* pairSeparators = ",; \t\r\n";

bool isBlank (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

namespace LayoutValues
{
int clampToInt (juce::int64 value) noexcept
{
    return static_cast<int> (
        std::clamp<juce::int64> (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int readInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    // The terminating null is not a blank, so this stops on empty text too.
    while (isBlank (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    // Past 2^32 the clamp gives the same answer, so stop growing there.
    constexpr juce::int64 ceiling = juce::int64 (1) << 32;
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // The value entering each round is at most 2^32, so ten times it plus a digit fits 64 bits
        // however many digits follow.
        value = std::min (ceiling, value * 10 + (p.getAndAdvance() - '0'));
    }
    return clampToInt (negative ? -value : value);
}

float readDecimal (const juce::String& text)
{
    const double value = text.getDoubleValue();
    // Tested before the cast, because converting a double outside the float range is undefined;
    // 1e39 therefore gives 0, not the largest float.
    if (!std::isfinite (value) || std::abs (value) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float> (value);
}

bool readBoolean (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank (*p))
        ++p;
    const auto c = *p;
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

juce::uint32 readHexColour (const juce::String& text)
{
    juce::uint32 value = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        // Characters that are not hex digits give a negative value: "#FF8000" skips the # and ends
        // as 0x00FF8000. Beyond eight digits the earliest ones are shifted out.
        const int digit = juce::CharacterFunctions::getHexDigitValue (*p);
        if (digit >= 0)
            value = (value << 4) | static_cast<juce::uint32> (digit);
    }
    return value;
}

juce::StringArray splitTokens (const juce::String& text, const char* separators)
{
    juce::StringArray tokens;
    // The empty last argument turns quoting off, so quotation marks do not protect a separator.
    tokens.addTokens (text, separators, "");
    tokens.trim();
    tokens.removeEmptyStrings();
    return tokens;
}

juce::StringArray splitCommaPieces (const juce::String& text)
{
    juce::StringArray pieces;
    if (text.isNotEmpty())
        pieces.addTokens (text, ",", "");
    return pieces;
}

std::pair<int, int> readPair (const juce::String& text)
{
    const auto tokens = splitTokens (text, pairSeparators);
    return {readInteger (tokens[0]), readInteger (tokens[1])};
}

LayoutRect readPlacement (const juce::String& text)
{
    const auto tokens = splitTokens (text, pairSeparators);
    return {readDecimal (tokens[0]), readDecimal (tokens[1]), readDecimal (tokens[2]), readDecimal (tokens[3])};
}

std::vector<int> readDistinctIntegers (const juce::String& text, const char* separators)
{
    std::vector<int> values;
    for (const auto& token : splitTokens (text, separators))
    {
        const int v = readInteger (token);
        // Compares parsed numbers, not texts, so "1" and "01" count as one value.
        if (std::find (values.begin(), values.end(), v) == values.end())
            values.push_back (v);
    }
    return values;
}

std::vector<int> readIntegerPieces (const juce::String& text)
{
    std::vector<int> values;
    // Empty pieces keep their place: "3,,5" gives 3, 0, 5.
    for (const auto& piece : splitCommaPieces (text))
        values.push_back (readInteger (piece.trim()));
    return values;
}

void readVersionGates (const juce::XmlElement& element, VersionControl& node)
{
    const auto minimum = element.getStringAttribute ("version_gtet");
    if (minimum.isNotEmpty())
    {
        // Text made only of blanks is not empty, so it still sets a gate, at (0, 0).
        const auto [major, minor] = readPair (minimum);
        node.setMinimumVersion (major, minor);
    }

    const auto limit = element.getStringAttribute ("version_lt");
    if (limit.isNotEmpty())
    {
        const auto [major, minor] = readPair (limit);
        node.setVersionLimit (major, minor);
    }
}

void readControllingLists (const juce::XmlElement& element, std::vector<juce::int16>& values,
                           std::vector<juce::String>& strings)
{
    // Both lists are appended to, leaving what they already hold. Number pieces are trimmed, but
    // text pieces keep their blanks: "A, B" gives "A" and " B".
    for (const int v : readIntegerPieces (element.getStringAttribute ("controllingParamValue")))
        values.push_back (static_cast<juce::int16> (v));
    for (const auto& piece : splitCommaPieces (element.getStringAttribute ("controllingParamStrValue")))
        strings.push_back (piece);
}

// The pointers are borrowed from the parent's tree and must not outlive it.
std::vector<const juce::XmlElement*> childrenNamed (const juce::XmlElement& parent, const char* tagName)
{
    std::vector<const juce::XmlElement*> result;
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tagName))
            result.push_back (child);
    return result;
}

const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, const char* tagName)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tagName))
            return child;
    return nullptr;
}
} // namespace LayoutValues
