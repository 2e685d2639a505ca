/*
 * Screens XML text before JUCE's parser sees it and hands back the root element, or null for
 * anything refused. The three entry points funnel into one: bytes and files are first decoded to a
 * string, which then passes a chain of checks that stops at the first failure. The checks share no
 * state and work on the text alone, so they can be called separately. The number reader at the end
 * stands apart from that chain.
 */
#include "SafeXml.h"

#include "TextDecoding.h"

#include <cstring>
#include <string_view>

namespace SafeXml
{
// Surrogates are not tested for here; the decoder behind the byte and file entry points already
// replaces them.
bool hasOnlyXmlCharacters (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

// With "<?xml?><a><?x?></a>" the scan passes index 0, takes index 7 as the root and finds "<?" at
// 10, so the text is refused. The search is purely textual: a "<?" within a comment or CDATA
// section after that point counts too.
bool hasInstructionInsideRoot (const juce::String& text)
{
    // The root starts at the first '<' that opens neither an instruction nor a comment or
    // declaration; an instruction after that point makes JUCE's parser spin.
    int root = -1;
    for (int i = text.indexOfChar ('<'); i >= 0; i = text.indexOfChar (i + 1, '<'))
    {
        const auto next = text[i + 1];
        if (next != '?' && next != '!')
        {
            root = i;
            break;
        }
    }
    return root >= 0 && text.indexOf (root, "<?") >= 0;
}

bool hasWellFormedReferences (const juce::String& text)
{
    // The semicolon is part of each name, so "&amp" without one does not match.
    static const char* const named[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};

    for (int i = text.indexOfChar ('&'); i >= 0; i = text.indexOfChar (i + 1, '&'))
    {
        auto p = text.getCharPointer() + (i + 1);

        bool isNamed = false;
        for (auto* n : named)
            if (p.compareUpTo (juce::CharPointer_ASCII (n), (int)strlen (n)) == 0)
                isNamed = true;
        if (isNamed)
            continue;

        // Whatever is not a named reference has to be numeric, so a bare '&' or a custom entity
        // ends here.
        if (*p != '#')
            return false;
        ++p;

        const bool hex = (*p == 'x');
        if (hex)
            ++p;

        juce::int64 code = 0;
        int digits = 0;
        // The string's terminator is no digit either, so a reference without ';' returns false
        // instead of running past the end. Eight digits at most keep the sum well within 64 bits.
        // "&#x41;" gives 4, then 4 * 16 + 1 = 65.
        for (; *p != ';'; ++p)
        {
            const int d = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                              : (*p >= '0' && *p <= '9' ? static_cast<int> (*p - '0') : -1);
            if (d < 0 || ++digits > 8)
                return false;
            code = code * (hex ? 16 : 10) + d;
        }

        const bool allowedChar = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
                                 (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (digits == 0 || !allowedChar)
            return false;
    }
    return true;
}

bool nestsDeeperThan (const juce::String& text, int limit)
{
    // Scans the UTF-8 bytes: every marker is ASCII, and indexing a juce::String by
    // position would make a long document quadratic.
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // An unclosed construct yields the end of the text, which ends the scan.
    const auto skipPast = [&bytes] (size_t from, std::string_view end)
    {
        const auto at = bytes.find (end, from);
        return at == std::string_view::npos ? bytes.size() : at + end.size();
    };
    const auto startsAt = [&bytes] (size_t at, std::string_view what)
    { return bytes.substr (at, what.size()) == what; };

    int depth = 0;
    for (size_t i = bytes.find ('<'); i < bytes.size(); i = bytes.find ('<', i))
    {
        // The longer markers must be tested before "<!", which would match them too and stop at
        // the first '>' inside a comment or CDATA section.
        if (startsAt (i, "<!--"))
            i = skipPast (i + 4, "-->");
        else if (startsAt (i, "<![CDATA["))
            i = skipPast (i + 9, "]]>");
        else if (startsAt (i, "<?"))
            i = skipPast (i + 2, "?>");
        else if (startsAt (i, "<!"))
            i = skipPast (i + 2, ">");
        else if (startsAt (i, "</"))
        {
            --depth;
            i = skipPast (i + 2, ">");
        }
        else
        {
            // An opening tag: its end is the first '>' outside a quoted value.
            char quote = 0;
            size_t j = i + 1;
            for (; j < bytes.size(); ++j)
            {
                const char c = bytes[j];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            // A tag cut off by the end of the text counts as an opening one. With a limit of 2,
            // "<a><b><c>" returns true at the third tag, while "<a><b><c/>" stays at depth 2 and
            // passes.
            const bool selfClosing = j < bytes.size() && bytes[j - 1] == '/';
            if (!selfClosing && ++depth > limit)
                return true;
            i = j + 1;
        }
        if (i >= bytes.size())
            break;
    }
    return false;
}

juce::uint32 parseUnsigned32 (const juce::String& text)
{
    constexpr juce::uint64 most = 4294967295ull;
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    juce::uint64 value = 0;
    // Clamping at one above the maximum on each digit keeps the next multiplication by ten from
    // overflowing, however many digits follow. "4294967296" reaches that clamp and comes back as
    // 4294967295.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (most + 1, value * 10 + static_cast<juce::uint64> (*p - '0'));

    if (negative)
        return 0;
    return static_cast<juce::uint32> (juce::jmin (value, most));
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // The checks must stay ahead of the parser, since they refuse input it may not return from.
    // The nesting limit guards its recursion.
    if (text.isEmpty() || !hasOnlyXmlCharacters (text) || hasInstructionInsideRoot (text) ||
        !hasWellFormedReferences (text) || nestsDeeperThan (text, maxNestingDepth))
        return nullptr;

    juce::XmlDocument doc (text);
    return doc.getDocumentElement();
}

// Broken bytes and NULs arrive as U+FFFD, which the character check accepts, so they do not by
// themselves cause a refusal.
std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& utf8Bytes)
{
    return parse (TextDecoding::fromUtf8Lossy (utf8Bytes));
}

// An unreadable or oversized file gives the same nullptr as malformed XML; callers cannot tell
// them apart.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    juce::String text;
    return TextDecoding::readTextFile (file, text) ? parse (text) : nullptr;
}
} // namespace SafeXml
