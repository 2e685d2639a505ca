#pragma once

// The tool's firmware offer as its tests build it: an offer whose updater opens no window and
// waits on the tests' short time-outs, the firmware files the feed serves, and the download
// polled to its end.

#include "updates/ORBFirmwareUpdate.h"
#include "updates/UpdateTestSupport.h"
#include "updates/tool/firmware/ToolFirmwareOffer.h"

#include "sim/SimWire.h"
#include "support/processes/WaitUntil.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace tooloffer
{
/** Where the feed of the firmware for the ZQ3 is served. */
inline const std::string feedPath = "/svc/rss/firmware/firmware.xml";

inline juce::MemoryBlock blockOf (const SimWire::Bytes& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

/** A block as the body the server sends. */
inline std::string bodyOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** A firmware file of kind 11 for `model`: a start, the data messages and an end. */
inline juce::MemoryBlock firmwareFile (std::initializer_list<SimWire::Bytes> data, std::uint8_t model = 21)
{
    SimWire::Bytes all;
    const auto add = [&] (std::uint8_t function, const SimWire::Bytes& payload)
    {
        const auto m = SimWire::frame (function, payload, model);
        all.insert (all.end(), m.begin(), m.end());
    };
    add (0x7D, {1, 2, 3, 4});
    for (const auto& payload : data)
        add (0x7E, payload);
    add (0x7F, {17, 18});
    return blockOf (all);
}

/** How many requests the server got for `path`. */
inline size_t requestsFor (const LoopbackHttpServer& server, const std::string& path)
{
    size_t n = 0;
    for (const auto& r : server.getRequests())
        n += r.target == path ? 1 : 0;
    return n;
}

/** The offer without the "Firmware Update" window, on the tests' short time-outs. */
class WindowlessOffer : public ToolFirmwareOffer
{
public:
    WindowlessOffer (Host& offerHost, const SkinManager* skin, juce::PropertySet* tool, juce::PropertySet& feedSet,
                     MidiProcessing* offerLink = nullptr, juce::Component* offerOwner = nullptr)
        : ToolFirmwareOffer (offerHost, skin, tool, &feedSet, offerLink, offerOwner,
                             UpdateServiceFixture::shortTimeouts())
        , feed (feedSet)
    {
    }

    using ToolFirmwareOffer::getUpdater;
    int windowsLaunched = 0;

protected:
    std::unique_ptr<ORBFirmwareUpdate> createUpdater (juce::uint8 model, juce::uint32 major, juce::uint32 minor,
                                                      const juce::String& text) override
    {
        return std::make_unique<ORBFirmwareUpdate> (model, major, minor, text, &feed,
                                                    UpdateServiceFixture::shortTimeouts());
    }
    void launchDownloadWindow() override { ++windowsLaunched; }

private:
    juce::PropertySet& feed;
};

/** Lets the offer's download run, polling it as the download window would, until `ended`. */
inline bool pollDownloadUntil (WindowlessOffer& offer, const std::function<bool()>& ended)
{
    return waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            if (auto* u = offer.getUpdater())
                u->pollDownload();
            return ended();
        },
        std::chrono::milliseconds (20000 * ZQ3_TEST_TIME_FACTOR));
}
} // namespace tooloffer
