#pragma once

#include <juce_core/juce_core.h>

/** The update service's settings, read through the settings file's own lock (the check
    thread reads them too). Each is empty by default; a value that is missing, malformed or
    refused by the address rule reads as empty, and an empty one means not configured: no
    address is built and nothing is requested. */
namespace UpdateSettings
{
inline constexpr int feedSegmentLength = 14;

/** What the update checks say while the service is not configured. */
inline constexpr const char* notConfiguredText =
    "No update service is configured. Set UPDATE_SERVICE_URL and UPDATE_FEED_SEGMENT in the settings file "
    "to check for updates.";

/** Both the service's base and its segment are set and valid. */
bool isConfigured (const juce::PropertySet& settings);

/** UPDATE_SERVICE_URL without trailing "/", or empty. */
juce::String serviceBase (const juce::PropertySet& settings);

/** UPDATE_FEED_SEGMENT when it is exactly 14 lower-case letters, or empty. */
juce::String feedSegment (const juce::PropertySet& settings);

/** SUPPORT_URL when the address rule allows it, or empty. */
juce::String supportAddress (const juce::PropertySet& settings);

/** The folder stored under `key` when it is an absolute path that exists; otherwise the
    user's profile folder, which is stored in its place. */
juce::String folderOrHome (juce::PropertySet& settings, const juce::String& key);

/** The base address checked and trimmed as serviceBase does. */
juce::String normaliseBase (const juce::String& address);
} // namespace UpdateSettings
