#pragma once

#include "platform/web/WebRequest.h"

#include <juce_core/juce_core.h>

/** Fetching the update feeds and the notes they name. Feeds and notes are small texts:
    anything over a megabyte is refused. */
namespace UpdateFeedFetch
{
inline constexpr juce::int64 maxFeedBytes = 1 << 20;

/** `options` with the feeds' size cap. */
inline WebRequest::Options feedOptions (WebRequest::Options options)
{
    options.maxBytes = maxFeedBytes;
    return options;
}

/** The XML at `address`; nullptr, with `reason` set, when it cannot be fetched (any
    status but 200, too large, cancelled) or is not well-formed XML. */
std::unique_ptr<juce::XmlElement> fetchXml (WebRequest& request, const juce::String& address, juce::String& reason);

/** The notes at `notesUrl`, named by the feed read from `feedAddress`. An empty address
    gives `fallback`, as do notes holding "<html"; an address the rule refuses (for a
    name from a reply) or that cannot be fetched gives empty notes. */
juce::String fetchNotes (WebRequest& request, const juce::String& notesUrl, const juce::String& feedAddress,
                         const juce::String& fallback);

/** The framework's boolean attribute rule: true when the first non-blank character is
    1, t, T, y or Y. */
bool readFlag (const juce::XmlElement& element, const juce::String& name);

/** An unsigned number attribute read like atol, saturating (0 when missing). */
juce::uint32 readNumber (const juce::XmlElement& element, const juce::String& name);
} // namespace UpdateFeedFetch
