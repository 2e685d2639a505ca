#pragma once

#include <juce_core/juce_core.h>

/** The one rule for every address the program opens on the network: https anywhere, plain
    http only to this computer (127.0.0.0/8, ::1, localhost). Other schemes (curl would open
    file:, ftp: and more) and user names or passwords in the address are refused before
    anything connects. An address named by a reply (a redirect, a link in a feed) obeys the
    same rule, never drops from https to http, and may point at this computer only when
    the reply itself came from it. */
namespace WebAddressRule
{
/** The pieces of an address the rule looks at. */
struct Parts
{
    juce::String scheme; // lower case: "http" or "https"
    juce::String host;   // lower case, without brackets or a trailing dot
    int port = 0;        // 0 when the address gives none
    bool loopback = false;
};

/** Splits an address; false, with a reason fit for a message box, when it is malformed or
    breaks the rule's form (scheme, user info, host). */
bool parse (const juce::String& address, Parts& parts, juce::String& reason);

/** Empty when the program may open `address`; otherwise why not. */
juce::String check (const juce::String& address);

/** Empty when the program may follow `address`, named by a reply that came from `from`
    (an address that passed the rule); otherwise why not. */
juce::String checkNamedBy (const juce::String& address, const juce::String& from);

/** Resolves a reference from a reply (an absolute address, "//host/path", "/path",
    "?query" or a relative path) against the address of that reply. Empty when the
    reference is empty or holds characters no address may hold. */
juce::String resolve (const juce::String& base, const juce::String& reference);

/** True for "localhost" (and names under it), 127.0.0.0/8 and ::1, as written in an
    address's host (IPv6 without brackets). */
bool isLoopbackHost (const juce::String& host);
} // namespace WebAddressRule
