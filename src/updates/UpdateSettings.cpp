/*
 * Turns stored settings into values that are ready to use. The address and segment readers give an
 * empty string for anything that fails their checks, so callers need only test for emptiness.
 * folderOrHome() is the one function here that also writes a setting.
 */
#include "updates/UpdateSettings.h"

#include "model/settings/GlobalConfiguration.h"
#include "platform/Folders.h"
#include "platform/web/WebAddressRule.h"

namespace UpdateSettings
{
juce::String normaliseBase (const juce::String& address)
{
    auto base = address.trim();
    // Paths are appended to the base, so it can hold no query or fragment.
    if (base.isEmpty() || base.containsAnyOf ("?#") || WebAddressRule::check (base).isNotEmpty())
        return {};
    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);
    return base;
}

juce::String serviceBase (const juce::PropertySet& settings)
{
    return normaliseBase (settings.getValue (SettingKeys::updateServiceUrl));
}

juce::String feedSegment (const juce::PropertySet& settings)
{
    const auto segment = settings.getValue (SettingKeys::updateFeedSegment);
    // The length needs its own test, because containsOnly() also accepts an empty string.
    if (segment.length() != feedSegmentLength || !segment.containsOnly ("abcdefghijklmnopqrstuvwxyz"))
        return {};
    return segment;
}

bool isConfigured (const juce::PropertySet& settings)
{
    return serviceBase (settings).isNotEmpty() && feedSegment (settings).isNotEmpty();
}

juce::String supportAddress (const juce::PropertySet& settings)
{
    const auto address = settings.getValue (SettingKeys::supportUrl).trim();
    return WebAddressRule::check (address).isEmpty() ? address : juce::String();
}

juce::String folderOrHome (juce::PropertySet& settings, const juce::String& key)
{
    const auto stored = settings.getValue (key);
    // The path must be known to be absolute before a juce::File is made from it.
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).exists())
        return stored;
    const auto home = Folders::userHome().getFullPathName();
    settings.setValue (key, home);
    return home;
}
} // namespace UpdateSettings
