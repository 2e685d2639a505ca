// Arbitrary bytes as the software feed and as the firmware feed (notes stubbed): the
// readers never crash, and a Linux user is never handed another system's installer.

#include "FuzzSupport.h"
#include "platform/parsing/SafeXml.h"
#include "updates/ORBAutoUpdate.h"
#include "updates/ORBFirmwareUpdate.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1 << 16))
        return 0;
    auto xml = SafeXml::parse (fuzzText (data, size));
    if (xml == nullptr)
        return 0;

    const auto notes = [] (const juce::String& url, const juce::String& fallback)
    { return url.isEmpty() ? fallback : url; };
    const auto info = ORBAutoUpdate::readUpdateFeed (*xml, {}, notes);
    if (auto* version = xml->getChildByName ("VERSION"))
        if (auto* url = version->getChildByName ("URL"))
            if (info.downloadUrl != url->getStringAttribute ("linux"))
                __builtin_trap();

    FirmwareUpdateInfo entry;
    for (int model : {0, 16, 20})
        ORBFirmwareUpdate::readFirmwareFeed (*xml, static_cast<juce::uint16> (model), entry, notes);
    return 0;
}
