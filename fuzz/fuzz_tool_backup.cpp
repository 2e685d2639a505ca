// The backup tool's texts from outside: SKIP_FW read from the settings file, and the name a
// downloaded firmware is saved under, made from the feed's address. Every entry kept names a
// model, the list reads back as written, and the name never leaves its folder.

#include "FuzzSupport.h"
#include "updates/tool/ToolFirmwareOffer.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    const auto text = fuzzText (data, size);

    const auto entries = ToolFirmwareOffer::loadSkipList (text);
    for (const auto& e : entries)
        if (e.modelId == 0)
            __builtin_trap();
    const auto written = ToolFirmwareOffer::formatSkipList (entries);
    if (ToolFirmwareOffer::formatSkipList (ToolFirmwareOffer::loadSkipList (written)) != written)
        __builtin_trap();

    const juce::File folder ("/tmp/zq3-fuzz-folder");
    const auto name = ToolFirmwareOffer::makeFirmwareFileName (text);
    if (name.isEmpty() || folder.getChildFile (name).getParentDirectory() != folder)
        __builtin_trap();
    return 0;
}
