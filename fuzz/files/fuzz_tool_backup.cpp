// The backup tool's texts and names from outside. The first byte picks the half:
// - even: the naming of a received file on arbitrary replies: whatever name the bytes carry
//   (a preset's or a cab's, with separators, dots, controls or bytes past 7-bit), the path is
//   a ".syx" file directly inside the receive folder;
// - odd: SKIP_FW read from the settings file and the name a downloaded firmware is saved
//   under, made from the feed's address: every entry kept names a model, the list reads back
//   as written, and the name never leaves its folder.

#include "FuzzSupport.h"
#include "updates/tool/backup/ToolBackupSession.h"
#include "updates/tool/device/ZQ3Device.h"
#include "updates/tool/firmware/ToolFirmwareOffer.h"

namespace
{
const juce::File& fuzzReceiveFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("zq3-fuzz-backup-" + juce::String (juce::Time::currentTimeMillis()));
        f.createDirectory();
        return f;
    }();
    return folder;
}

void fuzzBackupFileName (const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    static ZQ3Device device;
    static ToolBackupSession session (nullptr, device, {});
    const auto& folder = fuzzReceiveFolder();
    session.setReceiveFolder (folder.getFullPathName());

    const juce::String prefix = (data[0] & 2) != 0 ? "ZQ3-" : "";
    const juce::MemoryBlock bytes (data + 2, size - 2);
    const auto file = session.makeBackupFileName (bytes, prefix);

    if (file.getParentDirectory() != folder)
        __builtin_trap(); // the name left the receive folder
    const auto name = file.getFileName();
    if (!name.endsWith (".syx") || name.length() <= 4 || name.containsAnyOf ("/\\"))
        __builtin_trap();
    if (prefix.isNotEmpty() && !name.startsWith (prefix))
        __builtin_trap();
}

void fuzzSkipListAndFirmwareName (const std::uint8_t* data, std::size_t size)
{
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
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    if (size < 1)
        return 0;
    if ((data[0] & 1) == 0)
        fuzzBackupFileName (data, size);
    else
        fuzzSkipListAndFirmwareName (data + 1, size - 1);
    return 0;
}
