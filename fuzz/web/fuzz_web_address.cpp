// Arbitrary text as an address to open and as a redirect's Location from a loopback and a
// remote reply: every address the rule lets through is https, or http to this computer, and
// one named by a reply reaches this computer only from it and never drops https.

#include "FuzzSupport.h"
#include "platform/web/WebAddressRule.h"

namespace
{
void requireAllowed (const juce::String& address, bool fromLoopback, bool fromHttps)
{
    WebAddressRule::Parts parts;
    juce::String reason;
    if (!WebAddressRule::parse (address, parts, reason))
        __builtin_trap();
    if (parts.scheme != "https" && !(parts.scheme == "http" && parts.loopback))
        __builtin_trap();
    if (parts.loopback && !fromLoopback)
        __builtin_trap();
    if (fromHttps && parts.scheme != "https")
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const auto text = fuzzText (data, size);

    if (WebAddressRule::check (text).isEmpty())
        requireAllowed (text, true, false);

    struct Base
    {
        const char* address;
        bool loopback;
        bool https;
    };
    const Base bases[] = {{"http://127.0.0.1:8080/vek/a?b=1", true, false},
                          {"https://localhost/x", true, true},
                          {"https://service.example/vek/presets/", false, true}};
    for (const auto& base : bases)
    {
        const auto next = WebAddressRule::resolve (base.address, text);
        if (next.isNotEmpty() && WebAddressRule::checkNamedBy (next, base.address).isEmpty())
            requireAllowed (next, base.loopback, base.https);
    }
    return 0;
}
