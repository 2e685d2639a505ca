/*
 * Pins down which web addresses the program may open, with tables that pair an input with its
 * verdict or result. One call judges an address by itself, another judges an address that a
 * previous one led to, and the rest resolve references and split an address into pieces. The two
 * judging calls answer with a reason for refusal, so an empty string means accepted. The tests
 * share no state and start no server.
 */
#include "platform/web/WebAddressRule.h"

#include <gtest/gtest.h>

namespace
{
TEST (WebAddressRule, OpensHttpsAnywhereAndHttpOnlyOnThisComputer)
{
    struct Case
    {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.9.9.9:8080/x", true},
        {"http://127.0.0.1/", true},
        {"http://[::1]:80/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://localhost/", true},
        {"http://LOCALHOST:9/a?b#c", true},
        {"http://a.localhost/", true},
        {"https://example.com/vek/", true},
        {"HTTPS://Example.COM", true},
        {"https://[2001:db8::1]:443/", true},
        {"https://93.184.216.34/", true},
        // http leaves this computer only as https
        {"http://localhost.example/", false},
        {"http://example.com/", false},
        {"http://128.0.0.1/", false},
        {"http://[2001:db8::1]/", false},
        // other schemes: curl would open them
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"javascript:alert(1)", false},
        {"https:/example.com", false},
        {"//example.com/", false},
        // user info
        {"https://user@example.com/", false},
        {"https://user:pw@example.com/", false},
        {"http://x@127.0.0.1/", false},
        // hosts that curl reads another way, or that reach this computer unnamed
        {"http://0177.0.0.1/", false},
        {"http://2130706433/", false},
        {"https://2130706433/", false},
        {"https://127.1/", false},
        {"http://0.0.0.0/", false},
        {"https://0.0.0.0/", false},
        {"http://[::]/", false},
        {"http://[::1%25lo]/", false},
        {"https://exa_mple.com/", false},
        {"https://-example.com/", false},
        {"https://example..com/", false},
        {"https://example.com:0/", false},
        {"https://example.com:99999/", false},
        {"https://example.com:/", false},
        {"https://[::1/", false},
        {"https://", false},
        {"", false},
        // characters no address may hold
        {"https://exa mple.com/", false},
        {" https://example.com/", false},
        {"https://example.com/\r\nX: y", false},
        {"https://example.com\\@evil.example/", false},
        {"https://b\xc3\xa4r.example/", false},
        {"https://support.example.com/$(touch${IFS}/tmp/x)", false},
        {"https://example.com/a\"b", false},
        {"https://example.com/`id`", false},
        {"https://example.com/a|b", false},
        {"https://example.com/a^b", false},
        {"https://example.com/<a>", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        // but every character an address may hold is taken
        {"https://example.com/a-b._~:@!$&'()*+,;=/%41?q=1&r=[2]#f", true},
    };

    for (const auto& c : cases)
    {
        // The row with \xc3\xa4 holds UTF-8 bytes, which the plain juce::String constructor does
        // not accept, so the text is decoded explicitly.
        const auto reason = WebAddressRule::check (juce::String::fromUTF8 (c.address));
        EXPECT_EQ (reason.isEmpty(), c.allowed) << c.address << ": " << reason;
    }
}

TEST (WebAddressRule, AnAddressNamedByAReplyMayNotDowngradeNorReachThisComputerFromOutside)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };
    // Once the first address is on this computer, the next may change port and spelling, or go out
    // over https. The last three rows start from plain http on this computer, so neither the
    // downgrade nor the outside-to-inside rule can be what refuses them.
    const Case cases[] = {
        {"http://127.0.0.1:5/a", "http://localhost:6/b", true},
        {"http://127.0.0.1:5/a", "http://[::1]:6/b", true},
        {"https://a.example/x", "https://b.example/y", true},
        {"http://127.0.0.1:5/a", "https://b.example/y", true},
        {"https://localhost/a", "https://127.0.0.1/b", true},
        // https to http
        {"https://a.example/x", "http://a.example/y", false},
        {"https://localhost/x", "http://localhost/y", false},
        // remote to this computer
        {"https://a.example/x", "https://127.0.0.1/y", false},
        {"https://a.example/x", "https://localhost/y", false},
        {"https://a.example/x", "https://[::1]/y", false},
        // and the rule itself
        {"http://127.0.0.1/a", "file:///etc/passwd", false},
        {"http://127.0.0.1/a", "ftp://127.0.0.1/x", false},
        {"http://127.0.0.1/a", "http://u:p@127.0.0.1/x", false},
    };

    for (const auto& c : cases)
    {
        // The target comes first and the address that named it second, the reverse of the table's
        // columns. Both are strings, so swapping them would still compile.
        const auto reason = WebAddressRule::checkNamedBy (c.to, c.from);
        EXPECT_EQ (reason.isEmpty(), c.allowed) << c.from << " -> " << c.to << ": " << reason;
    }
}

TEST (WebAddressRule, ResolvesReferencesAgainstTheReplysAddress)
{
    struct Case
    {
        const char* base;
        const char* reference;
        const char* expected;
    };
    // A plain reference replaces the last path segment and drops the query, so /a/b/c?q=1 with d
    // gives /a/b/d, while ?z keeps the path and replaces only the query. A base without a path
    // gains the slash. An empty result means that the reference could not be used.
    const Case cases[] = {
        {"http://127.0.0.1:5/a/b/c?q=1", "d", "http://127.0.0.1:5/a/b/d"},
        {"http://127.0.0.1:5/a/b/c?q=1", "d/e?x", "http://127.0.0.1:5/a/b/d/e?x"},
        {"http://127.0.0.1:5/a/b/c?q=1", "/x", "http://127.0.0.1:5/x"},
        {"http://127.0.0.1:5/a/b/c?q=1", "?z", "http://127.0.0.1:5/a/b/c?z"},
        {"http://127.0.0.1:5/a/b/c?q=1", "//h.example/p", "http://h.example/p"},
        {"http://127.0.0.1:5/a/b/c?q=1", "https://e.example/f", "https://e.example/f"},
        {"http://127.0.0.1:5", "x", "http://127.0.0.1:5/x"},
        {"http://127.0.0.1:5?q", "x", "http://127.0.0.1:5/x"},
        {"http://127.0.0.1:5/a", "", ""},
        {"http://127.0.0.1:5/a", "a b", ""},
        {"http://127.0.0.1:5/a", "x\n", ""},
    };

    // Resolving does not judge the result: //h.example/p yields an http address outside this
    // computer, which the rule itself would refuse. A caller therefore has to check what it gets
    // back.
    for (const auto& c : cases)
        EXPECT_EQ (WebAddressRule::resolve (c.base, c.reference), juce::String (c.expected))
            << c.base << " + " << c.reference;
}

TEST (WebAddressRule, ParseGivesTheRulesPieces)
{
    // Both variables are reused by the later calls, so the second group of expectations also shows
    // that values from the first address do not linger.
    WebAddressRule::Parts parts;
    juce::String reason;
    ASSERT_TRUE (WebAddressRule::parse ("HTTP://[::1]:8080/x", parts, reason)) << reason;
    EXPECT_EQ (parts.scheme, "http");
    // The brackets belong to the address syntax and are not part of the host.
    EXPECT_EQ (parts.host, "::1");
    EXPECT_EQ (parts.port, 8080);
    EXPECT_TRUE (parts.loopback);

    ASSERT_TRUE (WebAddressRule::parse ("https://Service.Example./", parts, reason)) << reason;
    // The host is lower-cased and loses its trailing dot, so different spellings of one name
    // compare equal.
    EXPECT_EQ (parts.host, "service.example");
    // Zero stands for no port in the address; the scheme's default is not filled in. The 8080 of
    // the previous parse is gone.
    EXPECT_EQ (parts.port, 0);
    EXPECT_FALSE (parts.loopback);

    EXPECT_FALSE (WebAddressRule::parse ("https://a@b/", parts, reason));
    EXPECT_TRUE (reason.isNotEmpty());
}
} // namespace
