/*
 * Decides whether a web address may be used, and joins relative references to a base address. An
 * address is split and validated first: characters, scheme, authority, host, then port, with the
 * host sorted into invalid, remote or loopback. The policy checks build on that split, allowing
 * plain http for loopback hosts alone and limiting where one address may lead to another. They
 * report through a text that is empty when the address is accepted. Joining is plain text work, so
 * its result still has to go through a check before use.
 */
#include "WebAddressRule.h"

#include <cstring>

namespace WebAddressRule
{
namespace
{
const char* const notAnAddress = "The address is not a valid web address.";

bool isHexDigit (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/** Anything but the characters an address may hold (letters, digits, "-._~", the delimiters
    ":/?#[]@!$&'()*+,;=" and '%' before two hex digits): curl, the service and the desktop's
    opener would each read such an address their own way. */
bool hasForbiddenCharacters (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '%')
        {
            // At the end of the text the first test meets the terminator and fails, so the second
            // never reads beyond it. The two digits are then visited by the loop as ordinary
            // characters.
            if (!isHexDigit (*(p + 1)) || !isHexDigit (*(p + 2)))
                return true;
            continue;
        }
        // The bound on c matters because strchr converts its argument to char: U+012E would
        // otherwise be cut to 0x2E and pass as '.'.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             (c < 0x80 && std::strchr ("-._~:/?#[]@!$&'()*+,;=", static_cast<int> (c)) != nullptr);
        if (!allowed)
            return true;
    }
    return false;
}

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

/** A dotted quad, strictly: four decimal parts of at most 255 without leading zeros (curl
    would read "0177.1" or "2130706433" as other addresses). */
bool parseIPv4 (const juce::String& text, juce::uint8 (&out)[4])
{
    juce::StringArray parts;
    // Empty tokens are kept, so "1.2.3." yields four parts and fails on the empty last one.
    parts.addTokens (text, ".", "");
    if (parts.size() != 4)
        return false;

    for (int i = 0; i < 4; ++i)
    {
        const auto& part = parts[i];
        // The length is limited before the conversion, so the value cannot overflow. On a failure,
        // earlier parts may already have been written to the output.
        if (part.isEmpty() || part.length() > 3 || !part.containsOnly ("0123456789") ||
            (part.length() > 1 && part[0] == '0'))
            return false;
        const int value = part.getIntValue();
        if (value > 255)
            return false;
        out[i] = static_cast<juce::uint8> (value);
    }
    return true;
}

// Appends the 16-bit groups of one side of an address. Empty text is valid and adds nothing, which
// is what lets "::" stand at either end.
bool parseIPv6Groups (const juce::String& text, juce::Array<int>& groups, bool allowV4Tail)
{
    if (text.isEmpty())
        return true;

    juce::StringArray items;
    items.addTokens (text, ":", "");
    for (int i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        if (allowV4Tail && i == items.size() - 1 && item.containsChar ('.'))
        {
            juce::uint8 v4[4];
            if (!parseIPv4 (item, v4))
                return false;
            groups.add ((v4[0] << 8) | v4[1]);
            groups.add ((v4[2] << 8) | v4[3]);
            continue;
        }
        if (item.isEmpty() || item.length() > 4 || !item.containsOnly ("0123456789abcdefABCDEF"))
            return false;
        groups.add (item.getHexValue32());
    }
    return true;
}

bool parseIPv6 (const juce::String& text, int (&out)[8])
{
    juce::Array<int> head, tail;
    const int gap = text.indexOf ("::");
    if (gap >= 0)
    {
        // Starting one character after the gap catches ":::" as well as a second "::".
        if (text.indexOf (gap + 1, "::") >= 0)
            return false;
        // At most seven written groups are accepted, so "::" has to stand for at least one zero
        // group. A dotted tail is allowed just on the right side, where it ends the address.
        if (!parseIPv6Groups (text.substring (0, gap), head, false) ||
            !parseIPv6Groups (text.substring (gap + 2), tail, true) || head.size() + tail.size() > 7)
            return false;
    }
    else if (!parseIPv6Groups (text, head, true) || head.size() != 8)
    {
        return false;
    }

    for (int i = 0; i < 8; ++i)
        out[i] = 0;
    // The head fills from the front and the tail from the back: "2001:db8::1" sets groups 0, 1 and
    // 7 and leaves the rest zero.
    for (int i = 0; i < head.size(); ++i)
        out[i] = head[i];
    for (int i = 0; i < tail.size(); ++i)
        out[8 - tail.size() + i] = tail[i];
    return true;
}

// Where a host leads: parse refuses invalid ones, and loopback is what permits plain http.
enum class HostKind
{
    invalid,
    remote,
    loopback
};

HostKind classifyIPv6 (const juce::String& text)
{
    int g[8];
    if (!parseIPv6 (text, g))
        return HostKind::invalid;

    const bool firstFiveZero = g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0 && g[4] == 0;
    if (firstFiveZero && g[5] == 0 && g[6] == 0)
    {
        // "::" reaches this computer and "::1" is loopback; other old compatible forms are refused.
        return g[7] == 1 ? HostKind::loopback : HostKind::invalid;
    }
    if (firstFiveZero && g[5] == 0xFFFF)
    {
        const int first = g[6] >> 8;
        return first == 127 ? HostKind::loopback : (first == 0 ? HostKind::invalid : HostKind::remote);
    }
    return HostKind::remote;
}

// Expects lower case, since the label test accepts no capitals; both callers convert first.
HostKind classifyName (juce::String host)
{
    // One trailing dot marks a fully qualified name. A second one leaves an empty label and is
    // refused below.
    if (host.endsWithChar ('.'))
        host = host.dropLastCharacters (1);
    if (host.isEmpty() || host.length() > 253)
        return HostKind::invalid;

    juce::StringArray labels;
    labels.addTokens (host, ".", "");
    for (const auto& label : labels)
        if (label.isEmpty() || label.length() > 63 || !label.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-") ||
            label.startsWithChar ('-') || label.endsWithChar ('-'))
            return HostKind::invalid;

    // A name whose last label is numeric is an IPv4 address, and only the plain form is taken.
    if (isDigit (labels[labels.size() - 1][0]))
    {
        juce::uint8 v4[4];
        if (!parseIPv4 (host, v4) || v4[0] == 0)
            return HostKind::invalid;
        return v4[0] == 127 ? HostKind::loopback : HostKind::remote;
    }

    if (host == "localhost" || host.endsWith (".localhost"))
        return HostKind::loopback;
    return HostKind::remote;
}
} // namespace

// Takes a bare host, without brackets or port: a ':' anywhere makes it read as IPv6. An invalid
// host gives false, the same as a remote one.
bool isLoopbackHost (const juce::String& host)
{
    const auto lower = host.toLowerCase();
    if (lower.containsChar (':'))
        return classifyIPv6 (lower) == HostKind::loopback;
    return classifyName (lower) == HostKind::loopback;
}

// Fills the parts and returns true, or clears them and gives a reason. It accepts http for remote
// hosts too; that rule belongs to check. On success the reason is not written.
bool parse (const juce::String& address, Parts& parts, juce::String& reason)
{
    parts = {};
    if (address.isEmpty())
    {
        reason = "No address is set.";
        return false;
    }
    if (hasForbiddenCharacters (address))
    {
        reason = "The address holds spaces or characters that no web address may hold.";
        return false;
    }

    // A missing colon gives -1, which jmax turns into an empty scheme; the test below then refuses
    // it together with a leading colon.
    const int colon = address.indexOfChar (':');
    const auto scheme = address.substring (0, juce::jmax (0, colon)).toLowerCase();
    if (colon <= 0 || !juce::CharacterFunctions::isLetter (scheme[0]) ||
        !scheme.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789+.-"))
    {
        reason = notAnAddress;
        return false;
    }
    if (scheme != "http" && scheme != "https")
    {
        reason = "Only https addresses can be opened (plain http only on this computer).";
        return false;
    }
    if (address.substring (colon + 1, colon + 3) != "//")
    {
        reason = notAnAddress;
        return false;
    }

    const int authorityStart = colon + 3;
    int authorityEnd = address.indexOfAnyOf ("/?#", authorityStart);
    if (authorityEnd < 0)
        authorityEnd = address.length();
    const auto authority = address.substring (authorityStart, authorityEnd).toLowerCase();

    // The host and port rules would refuse '@' anyway; testing it here gives the user a more
    // precise reason.
    if (authority.containsChar ('@'))
    {
        reason = "A web address may not hold a user name or password.";
        return false;
    }

    juce::String host, port;
    HostKind kind = HostKind::invalid;
    // A bracketed host needs its own branch because its colons are not port separators.
    if (authority.startsWithChar ('['))
    {
        const int close = authority.indexOfChar (']');
        if (close > 0)
        {
            host = authority.substring (1, close);
            const auto rest = authority.substring (close + 1);
            // Text other than a port after the bracket, as in "[::1]x", leaves the kind invalid.
            if (rest.isEmpty() || rest.startsWithChar (':'))
            {
                port = rest.isEmpty() ? juce::String() : rest.substring (1);
                kind = rest == ":" ? HostKind::invalid : classifyIPv6 (host);
            }
        }
    }
    else
    {
        const int portColon = authority.indexOfChar (':');
        host = portColon >= 0 ? authority.substring (0, portColon) : authority;
        port = portColon >= 0 ? authority.substring (portColon + 1) : juce::String();
        // A colon with no port after it is refused, not treated as the default port.
        kind = (portColon >= 0 && port.isEmpty()) ? HostKind::invalid : classifyName (host);
    }

    if (kind != HostKind::invalid && port.isNotEmpty())
    {
        // Five digits at most keep the conversion from overflowing. Malformed ports become 0 and
        // fail the range test along with a literal 0, while "70000" fails at the upper end.
        const int value = port.length() <= 5 && port.containsOnly ("0123456789") ? port.getIntValue() : 0;
        if (value < 1 || value > 65535)
            kind = HostKind::invalid;
        parts.port = value;
    }
    if (kind == HostKind::invalid)
    {
        reason = "The address names no valid host.";
        // The port may already have been stored, so a refusal clears the parts again.
        parts = {};
        return false;
    }

    parts.scheme = scheme;
    // The trailing dot is dropped so that "example.org." and "example.org" give the same host.
    parts.host = host.endsWithChar ('.') ? host.dropLastCharacters (1) : host;
    parts.loopback = kind == HostKind::loopback;
    return true;
}

// Returns an empty string when the address is allowed, otherwise the reason to show. The scheme
// comparison can be exact because parse has lowered its case.
juce::String check (const juce::String& address)
{
    Parts parts;
    juce::String reason;
    if (!parse (address, parts, reason))
        return reason;
    if (parts.scheme == "http" && !parts.loopback)
        return "Plain http is allowed only on this computer: the address must start with https.";
    return {};
}

// Checks an address that another one supplied. It has to pass on its own first, then may not step
// down from the origin's level of trust.
juce::String checkNamedBy (const juce::String& address, const juce::String& from)
{
    if (auto reason = check (address); reason.isNotEmpty())
        return reason;

    Parts to, origin;
    juce::String reason;
    // The result can be ignored: check has just parsed the same address successfully.
    parse (address, to, reason);
    if (!parse (from, origin, reason))
        return reason;

    // Remote http was refused above, so what this stops is an https origin leading to plain http
    // on this computer.
    if (origin.scheme == "https" && to.scheme == "http")
        return "The service sent the program from a secure address to an insecure one.";
    // A loopback origin may still name another loopback address.
    if (to.loopback && !origin.loopback)
        return "A service on the network may not send the program to an address on this computer.";
    return {};
}

juce::String resolve (const juce::String& base, const juce::String& reference)
{
    if (reference.isEmpty() || hasForbiddenCharacters (reference) || hasForbiddenCharacters (base))
        return {};

    // An absolute address: a scheme before any '/', '?' or '#'.
    const int colon = reference.indexOfChar (':');
    const int firstDelimiter = reference.indexOfAnyOf ("/?#");
    // The colon must come before the delimiters, or a relative path such as "a/b:c" would be taken
    // for an absolute address. Any scheme is returned here, not just http and https.
    if (colon > 0 && (firstDelimiter < 0 || colon < firstDelimiter) &&
        juce::CharacterFunctions::isLetter (reference[0]) &&
        reference.substring (0, colon).containsOnly (
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-"))
        return reference;

    const int baseColon = base.indexOfChar (':');
    if (baseColon <= 0 || base.substring (baseColon + 1, baseColon + 3) != "//")
        return {};

    // Has to come before the single '/' test, which would treat the host in "//b.org/c" as a path.
    if (reference.startsWith ("//"))
        return base.substring (0, baseColon + 1) + reference;

    int authorityEnd = base.indexOfAnyOf ("/?#", baseColon + 3);
    if (authorityEnd < 0)
        authorityEnd = base.length();
    const auto origin = base.substring (0, authorityEnd);

    int pathEnd = base.indexOfAnyOf ("?#", authorityEnd);
    if (pathEnd < 0)
        pathEnd = base.length();

    if (reference.startsWithChar ('/'))
        return origin + reference;
    if (reference.startsWithChar ('?'))
        return base.substring (0, pathEnd) + reference;
    if (reference.startsWithChar ('#'))
    {
        // Unlike the other forms, a fragment keeps the base's query.
        const int hash = base.indexOfChar ('#');
        return (hash >= 0 ? base.substring (0, hash) : base) + reference;
    }

    auto path = base.substring (authorityEnd, pathEnd);
    path = path.substring (0, path.lastIndexOfChar ('/') + 1);
    if (path.isEmpty())
        path = "/";
    return origin + path + reference;
}
} // namespace WebAddressRule
