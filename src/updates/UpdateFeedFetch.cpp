/*
 * Fetches an update feed and its notes through the caller's WebRequest, and reads flags and
 * numbers from the feed's XML. A failed feed comes with a reason text, while failed notes just
 * come back empty.
 */
#include "updates/UpdateFeedFetch.h"

#include "platform/parsing/SafeXml.h"
#include "platform/parsing/TextDecoding.h"
#include "platform/web/WebAddressRule.h"

namespace UpdateFeedFetch
{
std::unique_ptr<juce::XmlElement> fetchXml (WebRequest& request, const juce::String& address, juce::String& reason)
{
    juce::MemoryBlock body;
    if (!request.get (address, body))
    {
        reason = request.getFailureReason();
        return nullptr;
    }
    auto xml = SafeXml::parse (body);
    if (xml == nullptr)
        reason = "The update feed is not readable XML.";
    return xml;
}

juce::String fetchNotes (WebRequest& request, const juce::String& notesUrl, const juce::String& feedAddress,
                         const juce::String& fallback)
{
    if (notesUrl.isEmpty())
        return fallback;
    // This address comes from the feed's content, so it is checked against the feed's own address
    // before any request.
    if (WebAddressRule::checkNamedBy (notesUrl, feedAddress).isNotEmpty())
        return {};

    juce::MemoryBlock body;
    if (!request.get (notesUrl, body))
        return {};
    const auto text = TextDecoding::fromUtf8Lossy (body);
    // A web page in place of plain notes would show as raw markup.
    return text.contains ("<html") ? fallback : text;
}

bool readFlag (const juce::XmlElement& element, const juce::String& name)
{
    return element.getBoolAttribute (name, false);
}

juce::uint32 readNumber (const juce::XmlElement& element, const juce::String& name)
{
    return SafeXml::parseUnsigned32 (element.getStringAttribute (name));
}
} // namespace UpdateFeedFetch
